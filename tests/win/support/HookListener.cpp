/*
 * Records the hook messages posted to one window of the test process and lets tests count them or
 * wait for them. Messages reach events_ only when the thread that made the window takes them from
 * its queue, so the methods that read the record call Drain first and belong on that thread.
 * WindowProc fills the record, and Clear empties it between the steps of a test. Messages outside
 * the hook range go on to the window's earlier procedure or to the default one.
 */
#include "tests/win/support/HookListener.h"

#include <cstdio>

#include "hooklib/HookMessages.h"
#include "tests/win/support/TestSupport.h"

namespace pwtest {

namespace {
// WindowProc is static and gets no object, so it finds the listener here. It is set before the
// window is made because CreateWindowExA already calls WindowProc.
HookListener* g_listener;

bool IsHookMessage(UINT message) {
    // Both ends belong to the range: 0x800C is recorded, 0x800D is passed on.
    return message >= 0x8000 && message <= 0x800C;
}
}  // namespace

HookListener& HookListener::Get() {
    static HookListener listener;
    return listener;
}

HookListener::HookListener() {
    g_listener = this;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = PW_MAIN_WINDOW_CLASS;
    // The framework may have registered the class in this process already; then the window is
    // made with that class and subclassed.
    bool ownClass = RegisterClassA(&windowClass) != 0;
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, PW_MAIN_WINDOW_CLASS,
                              PW_MAIN_WINDOW_TITLE, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              instance, nullptr);
    // SetWindowLongPtrA returns the procedure it replaces, and WindowProc hands on to it what it
    // does not record. With a class registered here previous_ stays null and DefWindowProcA takes
    // those messages.
    if (window_ && !ownClass)
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
    if (window_)
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT CALLBACK HookListener::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window is compared too, since other windows of the same class may share this procedure.
    if (IsHookMessage(message) && g_listener && window == g_listener->window_) {
        // Like the program, a handled move report takes the window's report mark away, so the
        // hooks report the window's next move.
        if (message == HM_WINDOWPOSCHANGED)
            RemovePropA(reinterpret_cast<HWND>(wParam), PW_MOVE_REPORT_PROP);
        g_listener->events_.push_back({message, wParam, lParam});
        return 0;
    }
    if (g_listener && g_listener->previous_)
        return CallWindowProcA(g_listener->previous_, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

void HookListener::Drain() {
    MSG message;
    // The null filter takes messages for all windows of this thread, so the test's own windows are
    // served as well.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void HookListener::Clear() {
    // A message left in the queue would otherwise be recorded after the clearing and pass for a
    // new one.
    Drain();
    events_.clear();
}

int HookListener::Count(UINT message, WPARAM wParam, LPARAM lParam) {
    Drain();
    int count = 0;
    for (const HookEvent& event : events_)
        if (event.message == message && event.wParam == wParam && event.lParam == lParam) ++count;
    return count;
}

int HookListener::CountFor(UINT message, HWND window) {
    Drain();
    auto value = reinterpret_cast<ULONG_PTR>(window);
    int count = 0;
    // A message that names the window in both parameters counts once.
    for (const HookEvent& event : events_)
        if (event.message == message &&
            (event.wParam == value || static_cast<ULONG_PTR>(event.lParam) == value))
            ++count;
    return count;
}

bool HookListener::WaitFor(UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
    // The qualified name reaches the free function, which the member hides. An event recorded
    // earlier satisfies the wait at once, so call Clear before waiting for a new one.
    return pwtest::WaitFor([&] { return Count(message, wParam, lParam) > 0; }, timeoutMs);
}

bool HookListener::MoveUntilReported(HWND window, int x, int y, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (int step = 0; GetTickCount() - start < timeoutMs; ++step) {
        // The steps go to x, x + 1, x, x + 1, so each try after the first changes the position;
        // the same place again would be no move to report. The window may end at either place.
        SetWindowPos(window, nullptr, x + step % 2, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (WaitFor(HM_WINDOWPOSCHANGED, reinterpret_cast<WPARAM>(window), 0, 100)) return true;
    }
    return false;
}

std::string HookListener::Describe() {
    Drain();
    std::string text;
    for (const HookEvent& event : events_) {
        char line[96];
        // A zero prints without the 0x prefix, as in "HM_WINDOWCLOSING(0x1a2, 0) ".
        std::snprintf(line, sizeof(line), "%s(%#llx, %#llx) ", HookMessageName(event.message),
                      static_cast<unsigned long long>(event.wParam),
                      static_cast<unsigned long long>(event.lParam));
        text += line;
    }
    return text.empty() ? "(no hook messages)" : text;
}

const char* HookMessageName(UINT message) {
    switch (message) {
        case HM_WINDOWCREATED:
            return "HM_WINDOWCREATED";
        case HM_WINDOWDESTROYED:
            return "HM_WINDOWDESTROYED";
        case HM_WINDOWPOSCHANGED:
            return "HM_WINDOWPOSCHANGED";
        case HM_WINDOWCLOSING:
            return "HM_WINDOWCLOSING";
        case HM_MINBUTTONRCLICK:
            return "HM_MINBUTTONRCLICK";
        case HM_WINDOWSHOWN:
            return "HM_WINDOWSHOWN";
        case HM_TRAYNOTIFY:
            return "HM_TRAYNOTIFY";
        // The recorded range is wider than this list, so a recorded message can show as "?".
        default:
            return "?";
    }
}

}  // namespace pwtest
