// The list of windows reported while hidden and matched once shown.
#pragma once
#include <windows.h>

// How the held list looks whether a window is shown (IsWindowVisible). Tests put a function here
// that shows the window at a chosen look, to see that a show between two looks is not lost.
extern BOOL(WINAPI* g_heldWindowVisible)(HWND window);
