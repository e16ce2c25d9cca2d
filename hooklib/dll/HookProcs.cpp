// The hook procedures. The system maps this library into every hooked process and calls these on
// foreign threads, for every message: they only compare, post and pass on. No C runtime, no
// allocation, no locks, nothing that can block. State is per process (no shared section) and
// unsynchronised: a lost de-duplication only makes the program match a window once more.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "hooklib/HookMessages.h"

namespace {

HWND g_mainWindow;
HWND g_lastCreated;
HWND g_lastDestroyed;
HWND g_pendingRightClick;

HWND FindMainWindow() {
    return FindWindowA(PW_MAIN_WINDOW_CLASS, PW_MAIN_WINDOW_TITLE);
}

// False when the call must simply be passed on: a negative code, or no main window to report to.
bool LookUpMainWindow(int code) {
    if (code < 0) return false;
    if (!g_mainWindow) g_mainWindow = FindMainWindow();
    return g_mainWindow != nullptr;
}

// Posts to the program's main window. Window handles are 32 bits wide across processes, so a
// 64-bit process posts the same values. A post that fails because the main window is gone (the
// program ended abruptly and was started again while this library stayed loaded here) looks the
// main window up once more: otherwise this process's windows would never be reported again.
bool PostToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_mainWindow && PostMessageA(g_mainWindow, message, wParam, lParam)) return true;
    HWND found = FindMainWindow();
    if (!found || found == g_mainWindow) return false;
    g_mainWindow = found;
    return PostMessageA(found, message, wParam, lParam) != FALSE;
}

// The last move report this process posted: the window's handle in the low half, the tick count
// of the post in the high half, in one word so that threads never see one without the other.
std::atomic<uint64_t> g_lastMoveReport{0};

// A window that moves continuously (a drag) is sent WM_WINDOWPOSCHANGED on every step. While one
// move report of a window waits for the program, no further one is posted: the program removes
// the window's mark and then reads its place, so the last place is always recorded. The mark
// holds the main window the report went to, so a mark left behind by an earlier run of the
// program counts for nothing. Nor is one posted in the quiet time after this process reported
// the same window (PW_MOVE_QUIET_MS): the program reads the place later than that for certain.
// Child windows are not reported: only top-level windows have entries.
void ReportMove(HWND window) {
    if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) return;
    const DWORD now = GetTickCount();
    const uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    const uint64_t last = g_lastMoveReport.load(std::memory_order_relaxed);
    if (static_cast<uint32_t>(last) == handle &&
        now - static_cast<DWORD>(last >> 32) < PW_MOVE_QUIET_MS)
        return;
    // A mark whose main window is gone was left by a run that ended before it handled the
    // report: it waits for nothing.
    if (GetPropA(window, PW_MOVE_REPORT_PROP) == g_mainWindow && IsWindow(g_mainWindow)) return;
    SetPropA(window, PW_MOVE_REPORT_PROP, g_mainWindow);
    const HWND before = g_mainWindow;
    if (!PostToMain(HM_WINDOWPOSCHANGED, reinterpret_cast<WPARAM>(window), 0)) {
        RemovePropA(window, PW_MOVE_REPORT_PROP);
        return;
    }
    if (g_mainWindow != before) SetPropA(window, PW_MOVE_REPORT_PROP, g_mainWindow);
    g_lastMoveReport.store(static_cast<uint64_t>(now) << 32 | handle, std::memory_order_relaxed);
}

}  // namespace

extern "C" {

BOOL WINAPI DllEntry(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

LRESULT CALLBACK PwShellProc(int code, WPARAM wParam, LPARAM lParam) {
    if (LookUpMainWindow(code)) {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HSHELL_WINDOWCREATED && window != g_lastCreated) {
            g_lastCreated = window;
            PostToMain(HM_WINDOWCREATED, wParam, 0);
        } else if (code == HSHELL_WINDOWDESTROYED && window != g_lastDestroyed) {
            g_lastDestroyed = window;
            PostToMain(HM_WINDOWDESTROYED, wParam, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK PwCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
    if (LookUpMainWindow(code)) {
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        WPARAM window = reinterpret_cast<WPARAM>(call->hwnd);
        if (call->message == WM_CLOSE)
            PostToMain(HM_WINDOWCLOSING, window, 0);
        else if (call->message == WM_WINDOWPOSCHANGED)
            ReportMove(call->hwnd);
        else if (call->message == WM_NCDESTROY &&
                 !(GetWindowLongPtrA(call->hwnd, GWL_STYLE) & WS_CHILD))
            RemovePropA(call->hwnd, PW_MOVE_REPORT_PROP);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK PwCallWndProcRet(int code, WPARAM wParam, LPARAM lParam) {
    if (LookUpMainWindow(code)) {
        const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        LPARAM window = reinterpret_cast<LPARAM>(call->hwnd);
        if (call->message == WM_WINDOWPOSCHANGED) {
            const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
            if (pos && (pos->flags & SWP_SHOWWINDOW)) PostToMain(HM_WINDOWSHOWN, 0, window);
        } else if (call->message == WM_NCDESTROY) {
            PostToMain(HM_WINDOWSHOWN, WM_NCDESTROY, window);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A right press on a minimize button is swallowed; the matching release on the same window's
// minimize button asks the program to hide that window to the tray. A second press soon after
// the first arrives as a double click (frame messages always get double clicks); it starts the
// gesture too, or a quick retry would open the window menu instead.
LRESULT CALLBACK PwMouseProc(int code, WPARAM wParam, LPARAM lParam) {
    if (LookUpMainWindow(code)) {
        const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        switch (wParam) {
            case WM_NCRBUTTONDOWN:
            case WM_NCRBUTTONDBLCLK:
                if (mouse->wHitTestCode == HTMINBUTTON) {
                    g_pendingRightClick = mouse->hwnd;
                    return 1;
                }
                g_pendingRightClick = nullptr;
                break;
            case WM_NCRBUTTONUP:
                if (mouse->wHitTestCode == HTMINBUTTON && mouse->hwnd == g_pendingRightClick) {
                    g_pendingRightClick = nullptr;
                    PostToMain(HM_MINBUTTONRCLICK, 0, reinterpret_cast<LPARAM>(mouse->hwnd));
                    return 1;
                }
                g_pendingRightClick = nullptr;
                break;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                g_pendingRightClick = nullptr;
                break;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"
