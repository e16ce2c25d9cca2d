// Looking at notification icons and clicking real caption buttons, for the tray tests.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace pwtest {

// Whether the shell holds a notification icon of that window and id: changing nothing in it
// succeeds only for an icon that is there.
bool NotifyIconExists(HWND owner, UINT id);
// Removes an icon behind its owner's back, as a restarted shell would have forgotten it.
bool ForgetNotifyIcon(HWND owner, UINT id);

// A point of the window's minimize button, found by asking the window itself.
bool MinimizeButtonPoint(HWND window, POINT* point);
// Real mouse input: the cursor moved to the point (screen coordinates).
void MoveMouse(POINT point);
// Real mouse input: one press or release (MOUSEEVENTF_LEFTDOWN and the like) at the point.
void MouseButtonAt(POINT point, DWORD button);
// Real mouse input: a left or right click (press and release) at the point.
void LeftClickAt(POINT point);
void RightClickAt(POINT point);
// Real keyboard input: the key pressed and released.
void PressKey(WORD key);

// Every notification icon call of this process, as the shell answered it.
struct NotifyCall {
    DWORD message;
    HWND owner;
    UINT id;
    UINT flags;
    HICON icon;
    std::string tip;
    BOOL result;
};
class NotifyRecorder {
  public:
    NotifyRecorder();
    ~NotifyRecorder();
    std::vector<NotifyCall>& Calls();
    // Called on every call as it is recorded (on the thread that made it).
    void (*onCall)(const NotifyCall& call) = nullptr;
};

// The engine's main window in this process (framework window 0 with the engine's procedure),
// made once; its title is not the product's, so a program under test never takes it for a running
// instance. Null when the application object could not be initialised.
HWND InProcessMainWindow();

// Sends a thread's pending messages through its window procedures.
void PumpMessages();

}  // namespace pwtest
