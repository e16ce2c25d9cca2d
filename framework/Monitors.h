// Monitor arithmetic: which monitor a point belongs to, and where a window is centred.
#pragma once
#include <cstdint>

struct PwRect {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct PwPoint {
    int x, y;
};

// Index of the monitor for the point (x, y): with one monitor (or none) that one; else the first
// containing the point; else the one with a corner nearest to the point (squared distance, the
// first strictly smaller below 1 000 000 wins, monitor 0 otherwise).
int PickMonitor(const PwRect* monitors, int count, int x, int y);

// Top-left position that centres a window of the given size on the reference rectangle, pushed
// inside the monitor. When a bound pair is reversed (window larger than the monitor) the two
// bounds swap.
PwPoint CentreInMonitor(const PwRect& reference, int width, int height, const PwRect& monitor);

// A rectangle scaled from one monitor's size to another's, its place kept relative to the
// monitor's origin, each coordinate rounded half up.
PwRect ScaleBetweenMonitors(const PwRect& rect, const PwRect& oldMonitor, const PwRect& newMonitor);

// Where to put a window meant for `target` so that the user can still reach it. The target is
// reachable when the work areas together show a good part of its caption bar (the top
// captionHeight rows): at least half of those rows, over a quarter of the window's width but no
// less than two caption heights (the whole width for narrower windows). A reachable target comes
// back unchanged, partly off-screen or not. Otherwise the window goes onto the work area nearest
// to the target (the largest overlap, else the smallest gap), keeping its size where it fits and
// shrunk to the work area where it does not, moved no farther than needed. No work areas, or an
// empty target: unchanged.
PwRect ReachablePlace(const PwRect& target, const PwRect* workAreas, int count, int captionHeight);

// A window's normal (restored) rectangle as the system keeps it for a top-level window that is no
// tool window: in workspace coordinates, whose origin is the top-left corner of the work area of
// the window's monitor. Moved into screen coordinates by that work area's offset within its
// monitor (a taskbar at the left or top edge); saturated at the int range.
PwRect WorkspaceToScreen(const PwRect& rect, const PwRect& monitor, const PwRect& workArea);

// The value held to the int range.
int SaturateToInt(int64_t value);
