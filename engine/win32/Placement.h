// How a placed window is read and kept at its place, for the engine's placement and recording.
#pragma once
#include <windows.h>

#include "framework/Monitors.h"

// The window's normal (restored) rectangle in screen coordinates: where it stands when neither
// minimized nor maximized, the place it returns to otherwise. False when it is no window, or when
// the system does not tell the normal rectangle of a minimized or maximized window.
bool NormalRectOnScreen(HWND window, PwRect* rect);

// Watches the window that was just given its place (screen coordinates; before: its rectangle
// when the placement was asked for) for a moment and places it again when its own program moves
// or sizes it; a move or size by the user, or a change of its show state, ends the watch and
// stands. A window placed anew is watched anew.
void WatchPlacedWindow(HWND window, const PwRect& place, const PwRect& before);
// Whether the window is watched after a placement (for tests).
bool IsWatchingPlacement(HWND window);
// True when the window's place now is its own program's doing right after it was placed (the
// watch is on and the window is not at its place, or the program's move outlasted the watch and
// the window still stands there): a remembering entry must not learn it. A place the user chose
// is never such a move.
bool IsProgramsOwnMoveAfterPlacement(HWND window);
