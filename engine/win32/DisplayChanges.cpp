// Display changes: the screen triggers wait until the monitors have held still, and what moves
// meanwhile is not learned (the rules are in engine/DisplaySettle.h).
#include <windows.h>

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

// Every further change starts the settle time again.
void StartSettleTimer() {
    if (g_settleTimer) KillTimer(nullptr, g_settleTimer);
    g_settleTimer = SetTimer(nullptr, 0, kDisplaySettleMs, OnLayoutSettled);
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
