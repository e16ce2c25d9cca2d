// The message loop's state below the toolkit: a quit that waits, the modal depth of framework
// dialogs, and the monitor tables. The loop itself, which gives messages to the toolkit's windows
// and menus first, is ui/win32/MessagePump.h.
#pragma once
#include <windows.h>

#include "framework/Monitors.h"

// Whether a WM_QUIT waits in this thread's queue (left there for the loop that ends on it).
bool QuitPending();
// Framework modal dialogs opened (+1) or closed (-1); never below 0. Every framework window is
// told the new depth.
void ChangeModalDepth(bool entering);

// Monitor table 0 measured afresh.
void MeasureMonitors();
// The monitor rectangle for a point, from table 0 (now) or 1 (before the last display change).
RECT MonitorRect(int x, int y, int table);
// The work area of every monitor, measured now (not from the table), at most max of them; the
// count.
int ListWorkAreas(PwRect* areas, int max);
// Centres the window on its parent (or the desktop) inside the parent's monitor; with a
// rectangle only computes the position into its left and top.
void CentreWindow(HWND window, RECT* rect = nullptr);
