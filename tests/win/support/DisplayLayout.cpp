#include "tests/win/support/DisplayLayout.h"

#include <cstdlib>
#include <string>

#include "tests/win/support/TestSupport.h"

namespace pwtest {

static const char* LayoutProgram() {
    const char* program = std::getenv("PW_DISPLAY_LAYOUT");
    return program && *program ? program : nullptr;
}

bool HasDisplayLayouts() {
    return LayoutProgram() != nullptr;
}

bool SetMonitorCount(int count, const std::function<void()>& beforeBroadcast) {
    const char* program = LayoutProgram();
    if (!program) return false;
    // Wine starts a Unix program by its path as it is, and gives no process handle for it: the
    // end is seen by the monitors it leaves. It then fills the handles and ids from whatever
    // its own stack held (seen: a thread handle 0x0063f9c6), so they are never closed: closing
    // one closed an unrelated handle of this process, such as the registry's cached root key,
    // and every later registry call of the test failed with error 6.
    std::string command = "\"" + std::string(program) + "\" " + (count == 1 ? "one" : "two");
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return false;
    if (!WaitFor([&] { return GetSystemMetrics(SM_CMONITORS) == count; })) return false;
    if (beforeBroadcast) beforeBroadcast();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    DWORD_PTR result;
    SendMessageTimeoutA(HWND_BROADCAST, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height),
                        SMTO_ABORTIFHUNG, 5000, &result);
    return true;
}

static BOOL CALLBACK AddMonitorRect(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // A monitor that cannot be queried is left out, and TRUE keeps the enumeration going.
    if (GetMonitorInfoA(monitor, &info))
        reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
    return TRUE;
}

std::vector<RECT> MonitorRects() {
    std::vector<RECT> rects;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitorRect, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace pwtest
