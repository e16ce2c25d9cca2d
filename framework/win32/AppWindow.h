// What the application object needs of the top-level windows it keeps (the framework windows,
// which the user-interface toolkit implements above the framework): their handle and number, the
// flag word, and the few steps it takes on all of them at a second start, a display change, the
// end of a session and shutdown.
#pragma once
#include <windows.h>

#include <cstdint>

#include "framework/Monitors.h"

class CAppWindow {
  public:
    virtual ~CAppWindow() = default;

    virtual HWND Window() const = 0;
    virtual int Number() const = 0;
    virtual uint32_t Flags() const = 0;
    virtual const RECT& NormalRect() const = 0;

    // "(NRX)Win{n}": the normal rectangle, the flag word, transparency and click-through.
    virtual void WritePositionRecord() const = 0;
    // Leaves click-through mode (a second start shows the program's windows).
    virtual void LeaveClickThrough() = 0;
    // Moves to the scaled place after a display change, without showing the window.
    virtual void MoveTo(const PwRect& rect) = 0;
};
