#include "engine/win32/MainWindow.h"

#include <algorithm>
#include <vector>

#include "engine/win32/ElevatedWindows.h"
#include "engine/win32/Engine.h"
#include "framework/win32/Application.h"
#include "framework/win32/DpiAwareness.h"
#include "hooklib/HookMessages.h"
#include "ui/win32/FrameworkWindow.h"

HWND g_mainWindow = nullptr;
HWND g_mainDialog = nullptr;

namespace {

constexpr UINT kTrayMenuFirst = 4097;
constexpr UINT kTrayMenuLast = 4101;

// Windows whose move reports wait for their settle time, and the timer that ends it.
std::vector<HWND> g_movedWindows;
UINT_PTR g_moveTimer = 0;

// The hooks post no further move report of a window while its mark is set, nor for a while after
// each report they post. The mark goes before the window's place is read, so a move from then on
// is reported again; it is removed even while the profile is disabled, or the window would never
// be reported again. Places are read only after the settle time, which every move the hooks left
// unreported happened before.
void CALLBACK SettleMoveReports(HWND, UINT, UINT_PTR, DWORD) noexcept {
    PerMonitorAwareScope physicalPixels;
    if (g_moveTimer) KillTimer(nullptr, g_moveTimer);
    g_moveTimer = 0;
    std::vector<HWND> windows;
    windows.swap(g_movedWindows);
    for (HWND window : windows) {
        RemovePropA(window, PW_MOVE_REPORT_PROP);
        if (ProfileEnabled()) RememberWindow(window, REPLAY_MARK);
    }
}

void OnMoveReport(HWND window) {
    // The move that shows a window held back while hidden is its first report: matched at once.
    if (ProfileEnabled()) MatchHeldWindowIfShown(window);
    if (std::find(g_movedWindows.begin(), g_movedWindows.end(), window) == g_movedWindows.end())
        g_movedWindows.push_back(window);
    if (!g_moveTimer) g_moveTimer = SetTimer(nullptr, 0, PW_MOVE_SETTLE_MS, SettleMoveReports);
    // Without a timer the report is settled now rather than never.
    if (!g_moveTimer) SettleMoveReports(nullptr, 0, 0, 0);
}

void DropMoveReport(HWND window) {
    g_movedWindows.erase(std::remove(g_movedWindows.begin(), g_movedWindows.end(), window),
                         g_movedWindows.end());
}

// The hook procedures run inside the target program, in that program's own scale awareness, so
// any coordinates they could read there would be in its view, not ours. Their reports therefore
// carry window handles only (and a mark), and everything about the window's place is read here,
// in physical pixels, when the report is handled: never a rectangle from the report itself.
void OnWindowEvent(UINT message, HWND window, LPARAM lParam) {
    PerMonitorAwareScope physicalPixels;
    if (message == HM_WINDOWPOSCHANGED) {
        OnMoveReport(window);
        return;
    }
    if (message == HM_WINDOWDESTROYED) {
        DropMoveReport(window);
        ForgetElevatedWindow(window);
    }
    if (!ProfileEnabled()) return;
    switch (message) {
        case HM_WINDOWCREATED:
            MatchAndApply(window, lParam);
            break;
        case HM_WINDOWDESTROYED:
            ForgetHeldWindow(window);
            RememberWindow(window, lParam);
            break;
        case HM_WINDOWCLOSING:
            RememberWindow(window, lParam);
            break;
    }
}

}  // namespace

void ReadMovedWindows() {
    SettleMoveReports(nullptr, 0, 0, 0);
}

void FinishWindowWork() {
    SettleMoveReports(nullptr, 0, 0, 0);
    RestoreAllTrayWindows();
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            g_mainWindow = window;
            PerMonitorAwareScope physicalPixels;
            StartDisplayWatch();
            break;
        }
        case WM_DESTROY:
        case WM_QUIT:
            FinishWindowWork();
            PostQuitMessage(0);
            break;
        case WM_ENDSESSION:
        case FM_SAVE:
            SettleMoveReports(nullptr, 0, 0, 0);
            SaveAll();
            break;
        case WM_DISPLAYCHANGE: {
            PerMonitorAwareScope physicalPixels;
            OnDisplayChange();
            break;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) >= kTrayMenuFirst && LOWORD(wParam) <= kTrayMenuLast)
                OnTrayWindowCommand(LOWORD(wParam));
            break;
        case WM_HOTKEY:
            OnHotKey(wParam);
            break;
        case HM_WINDOWCREATED:
        case HM_WINDOWDESTROYED:
        case HM_WINDOWCLOSING:
        case HM_WINDOWPOSCHANGED:
            OnWindowEvent(message, reinterpret_cast<HWND>(wParam), lParam);
            break;
        case HM_MINBUTTONRCLICK:
            MinimizeToTray(reinterpret_cast<HWND>(lParam));
            break;
        case HM_WINDOWSHOWN:
            if (wParam != WM_NCDESTROY && ProfileEnabled()) {
                PerMonitorAwareScope physicalPixels;
                MatchHeldWindowIfShown(reinterpret_cast<HWND>(lParam));
            }
            if (wParam != SHOWN_SEEN)
                OnTrayWindowShown(reinterpret_cast<HWND>(lParam), wParam == WM_NCDESTROY);
            break;
        case HM_TRAYNOTIFY:
            OnTrayNotify(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
            break;
        case FM_APP_TRAY:
            OnAppTrayIcon(wParam, lParam);
            break;
        case FM_HELP:
            OnHelpRequest(reinterpret_cast<const char*>(wParam));
            break;
        case FM_SHOW:
            OnShowRequest(wParam);
            break;
        case FM_TASKBAR_CREATED:
            OnTaskbarCreated();
            break;
        case FM_QUIT:
            PostMessageA(window, WM_QUIT, 0, 0);
            break;
    }
    return FrameworkWindowProc(window, message, wParam, lParam);
}
