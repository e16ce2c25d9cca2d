// The harness's two-monitor display (scripts/test runs the tests named TwoMonitors... on it):
// a primary monitor of 1280x1024 at 0,0 and a second one of 1024x768 at 1280,0 that comes and
// goes as a dock makes it.
#pragma once
#include <windows.h>

#include <vector>

namespace pwtest {

constexpr RECT kPrimaryMonitor = {0, 0, 1280, 1024};
constexpr RECT kSecondMonitor = {1280, 0, 2304, 768};

// Whether this run has that display (the harness names its layout program in PW_DISPLAY_LAYOUT).
bool HasDisplayLayouts();
// Undocks (1) or docks (2): the harness switches the second monitor, this process waits until
// it sees that many monitors, and every top-level window is then sent WM_DISPLAYCHANGE, as
// Windows does. Wine 8 sends none for a change made outside its programs: its desktop thread
// only reads the new layout (winex11's RandR event handler resizes the desktop window and
// nothing more), so the test harness stands in for the system here.
bool SetMonitorCount(int count);
// The monitors' rectangles as the system reports them now.
std::vector<RECT> MonitorRects();
// Whether the rectangle lies wholly inside the other.
bool Inside(const RECT& inner, const RECT& outer);

}  // namespace pwtest
