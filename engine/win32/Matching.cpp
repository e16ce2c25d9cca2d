#include "engine/win32/Engine.h"

// Window matching: a created window is matched against the Windows and Templates lists and acted
// on; a closed, destroyed or moved window has its place remembered. Not built yet.
void MatchAndApply(HWND, LPARAM) {}
void RememberWindow(HWND, LPARAM) {}
