// Display changes: the screen triggers wait until the monitors have held still, and what moves
// meanwhile is not learned (the rules are in engine/DisplaySettle.h).
#include <windows.h>

#include <cstdlib>

#include "engine/DisplaySettle.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "framework/win32/DpiAwareness.h"

namespace {

DisplaySettle g_display;
UINT_PTR g_settleTimer;

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) noexcept {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info))
        reinterpret_cast<MonitorLayout*>(data)->push_back(
            {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom});
    return TRUE;
}

// Always in physical pixels: a layout read in another awareness would differ from the settled one
// on monitors of mixed scale and look like a change.
MonitorLayout CurrentLayout() {
    PerMonitorAwareScope physicalPixels;
    MonitorLayout layout;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&layout));
    return layout;
}

void CALLBACK OnLayoutSettled(HWND, UINT, UINT_PTR, DWORD) noexcept {
    if (g_settleTimer) KillTimer(nullptr, g_settleTimer);
    g_settleTimer = 0;
    if (g_display.OnSettled(CurrentLayout())) CheckScreenTriggers(false);
}

// The settle time; PW_DISPLAY_SETTLE_MS in the environment lengthens it (up to a minute), for
// tests on machines too busy to switch a monitor off and on again within the usual time.
UINT SettleTimeMs() {
    static const UINT time = [] {
        char value[16] = {};
        const DWORD length = GetEnvironmentVariableA("PW_DISPLAY_SETTLE_MS", value, sizeof(value));
        const long asked =
            length > 0 && length < sizeof(value) ? std::strtol(value, nullptr, 10) : 0;
        return static_cast<UINT>(asked > static_cast<long>(kDisplaySettleMs) && asked <= 60000
                                     ? asked
                                     : kDisplaySettleMs);
    }();
    return time;
}

// Every further change starts the settle time again.
void StartSettleTimer() {
    if (g_settleTimer) KillTimer(nullptr, g_settleTimer);
    g_settleTimer = SetTimer(nullptr, 0, SettleTimeMs(), OnLayoutSettled);
    // Without a timer the layout is taken as settled now rather than never.
    if (!g_settleTimer) OnLayoutSettled(nullptr, 0, 0, 0);
}

}  // namespace

void StartDisplayWatch() {
    g_display.Start(CurrentLayout());
}

void OnDisplayChange() {
    if (g_display.OnChange(CurrentLayout())) StartSettleTimer();
}

bool DisplayAllowsLearning() {
    bool startTimer = false;
    const bool allowed = g_display.MayLearn(CurrentLayout(), &startTimer);
    if (startTimer) StartSettleTimer();
    return allowed;
}
