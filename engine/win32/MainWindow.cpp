#include "engine/win32/MainWindow.h"

#include "engine/win32/Engine.h"
#include "framework/win32/Application.h"
#include "hooklib/HookMessages.h"

HWND g_mainWindow = nullptr;
HWND g_mainDialog = nullptr;

namespace {

constexpr UINT kTrayMenuFirst = 4097;
constexpr UINT kTrayMenuLast = 4101;

void OnWindowEvent(UINT message, HWND window, LPARAM lParam) {
    // The hooks post no further move report of the window while its mark is set; it goes before
    // the window's place is read, so a move from now on is reported again. Removed even while
    // the profile is disabled, or the window would never be reported again.
    if (message == HM_WINDOWPOSCHANGED) RemovePropA(window, PW_MOVE_REPORT_PROP);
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
        case HM_WINDOWPOSCHANGED:
            // The move that shows a window held back while hidden is its first report.
            if (!MatchHeldWindowIfShown(window)) RememberWindow(window, REPLAY_MARK);
            break;
    }
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            g_mainWindow = window;
            break;
        case WM_DESTROY:
        case WM_QUIT:
            RestoreAllTrayWindows();
            PostQuitMessage(0);
            break;
        case WM_ENDSESSION:
        case FM_SAVE:
            SaveAll();
            break;
        case WM_DISPLAYCHANGE:
            OnDisplayChange();
            break;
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
            if (wParam != WM_NCDESTROY && ProfileEnabled())
                MatchHeldWindowIfShown(reinterpret_cast<HWND>(lParam));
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
    return CApplication::FrameworkWindowProc(window, message, wParam, lParam);
}
