// Windows of programs that run above this one (as administrator): noted once per window, shown
// in the main dialog's list and, the first time in a session, in the tray icon's balloon.
#pragma once
#include <windows.h>

// String record of the texts: column 0 the list's notice, 1 the balloon's title, 2 its text
// (a format with the product name twice).
constexpr UINT kStringElevated = 5040;

// Looks at the window after the engine acted on it: callFailed and error tell how a window call
// on it ended (error: GetLastError right after it). Notes the window when it runs above this
// program (engine/Elevation.h).
void CheckElevatedTarget(HWND window, bool callFailed, DWORD error);
// Whether the window was noted this session.
bool RunsAsAdministrator(HWND window);
// The window went.
void ForgetElevatedWindow(HWND window);

// The integrity level of the window's process and of this program, or kIntegrityUnknown. Tests put
// their own functions here: Wine runs every program at one level.
extern int (*g_windowIntegrity)(HWND window);
extern int (*g_ownIntegrity)();
