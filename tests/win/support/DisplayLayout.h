// The harness's two-monitor display (scripts/test runs the tests named TwoMonitors... on it):
// a primary monitor of 1280x1024 at 0,0 and a second one of 1024x768 at 1280,0 that comes and
// goes as a dock makes it.
#pragma once
#include <windows.h>

#include <functional>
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
// nothing more), so the test harness stands in for the system here. beforeBroadcast, when given,
// runs once the monitors have changed and before the message goes out: what Windows does to the
// windows then (it moves those of a gone monitor onto the ones left).
bool SetMonitorCount(int count, const std::function<void()>& beforeBroadcast = nullptr);
// The monitors' rectangles as the system reports them now.
std::vector<RECT> MonitorRects();
// Whether the rectangle lies wholly inside the other.
bool Inside(const RECT& inner, const RECT& outer);

}  // namespace pwtest
