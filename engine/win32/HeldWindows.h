// The list of windows reported while hidden and matched once shown.
#pragma once
#include <windows.h>

// How the held list looks whether a window is shown (IsWindowVisible). Tests put a function here
// that shows the window at a chosen look, to see that a show between two looks is not lost.
extern BOOL(WINAPI* g_heldWindowVisible)(HWND window);

// Whether the window manager cloaks the window (DWMWA_CLOAKED, Windows 8 and later; false where
// the system cannot tell). Tests put a function here to cloak and uncloak a window at will.
extern bool (*g_windowCloaked)(HWND window);
// Whether a report of the window is held until the window manager uncloaks it (for tests).
bool IsHeldWhileCloaked(HWND window);
// An uncloaked window: a window held while cloaked is handled as a window just shown.
void OnWindowUncloaked(HWND window);
