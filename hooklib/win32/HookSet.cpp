#include "hooklib/win32/HookSet.h"

namespace {

struct Slot {
    int type;
    const char* procName;
    uint32_t maskBit;
};
// In installation order: the call-window-return hook goes in before the mouse hook.
const Slot kSlots[4] = {
    {WH_SHELL, "_ShellProc@12", HOOKSET_SHELL},
    {WH_CALLWNDPROC, "_CallWndProc@12", HOOKSET_CALLWND},
    {WH_CALLWNDPROCRET, "_CallWndProcRet@12", HOOKSET_CALLWNDRET_MOUSE},
    {WH_MOUSE, "_MouseProc@12", HOOKSET_CALLWNDRET_MOUSE},
};

// How long after a thread's hooks were set its new windows are still reported by the watcher.
constexpr DWORD kFreshHooksMs = 2000;

// How long the message hooks of a thread met through its first window wait: long enough for the
// program to show that window and for the placer's move to be handled (the program's first look
// at a held window lasts as long), and the timer that ends the waits.
constexpr DWORD kMessageHooksWaitMs = 250;
constexpr UINT kWaitTimerMs = 50;

// The events watched, one out-of-context hook each (a range would bring every hide, reorder and
// destruction of every control on the desktop too).
constexpr DWORD kWatchedEvents[3] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, EVENT_OBJECT_FOCUS};

// The hook set whose watcher runs; event procedures carry no context of their own.
CHookSet* g_watching;

using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);

IsWow64Fn IsWow64Function() {
    static IsWow64Fn function = reinterpret_cast<IsWow64Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    return function;
}

// A process has this process's bitness when both or neither run under WOW64. A system without
// IsWow64Process has one bitness only. A process that cannot be opened is left alone, as a global
// hook would leave it.
bool SameBitness(DWORD processId) {
    if (processId == GetCurrentProcessId()) return true;
    IsWow64Fn isWow64 = IsWow64Function();
    if (!isWow64) return true;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (!process) return false;
    BOOL self = FALSE, other = FALSE;
    bool known = isWow64(GetCurrentProcess(), &self) && isWow64(process, &other);
    CloseHandle(process);
    return known && !self == !other;
}

// Posts a report to the running program's main window, found by its class and title.
void PostToProgram(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND main = FindWindowA(PW_MAIN_WINDOW_CLASS, PW_MAIN_WINDOW_TITLE))
        PostMessageA(main, message, wParam, lParam);
}

}  // namespace

bool IsTopLevel(HWND window) {
    return GetAncestor(window, GA_PARENT) == GetDesktopWindow();
}

CHookSet::~CHookSet() {
    Apply(nullptr, 0);
}

void CALLBACK CHookSet::OnWaitTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_watching) g_watching->CompleteWaitingThreads();
}

void CHookSet::CompleteWaitingThreads() {
    const DWORD now = GetTickCount();
    bool waiting = false;
    for (Thread& thread : threads_) {
        if (!thread.shellOnly) continue;
        if (now - thread.hookedAt >= kMessageHooksWaitMs) {
            thread.shellOnly = false;
            ApplyToThread(thread);
        } else {
            waiting = true;
        }
    }
    if (!waiting) EndWaitTimer();
}

void CHookSet::EndWaitTimer() {
    if (waitTimer_) KillTimer(nullptr, waitTimer_);
    waitTimer_ = 0;
}

bool CHookSet::Apply(HMODULE library, uint32_t mask) {
    library_ = library;
    mask_ = mask;
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        procedures_[i] = nullptr;
        if (!(mask & kSlots[i].maskBit)) continue;
        if (library)
            procedures_[i] = reinterpret_cast<HOOKPROC>(
                reinterpret_cast<void*>(GetProcAddress(library, kSlots[i].procName)));
        if (!procedures_[i]) ok = false;
    }

    if (!Watch(mask != 0)) ok = false;
    // A new mask is applied below to every thread in full, waiting or not.
    for (Thread& thread : threads_) thread.shellOnly = false;
    EndWaitTimer();

    if (mask) EnumWindows(HookWindowThread, reinterpret_cast<LPARAM>(this));
    for (size_t i = 0; i < threads_.size();) {
        ApplyToThread(threads_[i]);
        bool unhooked = true;
        for (HHOOK hook : threads_[i].hooks) unhooked = unhooked && !hook;
        if (unhooked) {
            Release(threads_[i]);
            threads_.erase(threads_.begin() + i);
        } else {
            ++i;
        }
    }
    return ok;
}

bool CHookSet::Watch(bool on) {
    if (!on) {
        for (HWINEVENTHOOK& watcher : watchers_) {
            if (watcher) UnhookWinEvent(watcher);
            watcher = nullptr;
        }
        if (g_watching == this) g_watching = nullptr;
        return true;
    }
    if (g_watching && g_watching != this) return false;
    for (int i = 0; i < 3; ++i)
        if (!watchers_[i])
            watchers_[i] = SetWinEventHook(kWatchedEvents[i], kWatchedEvents[i], nullptr,
                                           OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    // Without the show watchers a first window waits for the program's look at held windows;
    // without the creation watcher no new thread is ever hooked.
    if (watchers_[0]) g_watching = this;
    return watchers_[0] != nullptr;
}

void CHookSet::ApplyToThread(Thread& thread) {
    for (int i = 0; i < 4; ++i) {
        HHOOK& hook = thread.hooks[i];
        const bool wanted = procedures_[i] && (i == 0 || !thread.shellOnly);
        if (wanted && !hook) {
            // A thread that ended or that this process may not hook keeps none; that is no
            // failure of the hook set, as a global hook would not reach it either.
            hook = SetWindowsHookExA(kSlots[i].type, procedures_[i], library_, thread.id);
        } else if (!wanted && hook) {
            UnhookWindowsHookEx(hook);
            hook = nullptr;
        }
    }
}

void CHookSet::Release(Thread& thread) {
    for (HHOOK& hook : thread.hooks) {
        if (hook) UnhookWindowsHookEx(hook);
        hook = nullptr;
    }
    if (thread.handle) CloseHandle(thread.handle);
    thread.handle = nullptr;
}

CHookSet::Thread* CHookSet::Find(DWORD threadId) {
    // A thread id is reused once its thread has ended: an ended thread's entry goes (its hooks
    // went with the thread).
    for (size_t i = 0; i < threads_.size();) {
        Thread& thread = threads_[i];
        if (thread.handle && WaitForSingleObject(thread.handle, 0) == WAIT_OBJECT_0) {
            CloseHandle(thread.handle);
            threads_.erase(threads_.begin() + i);
        } else if (thread.id == threadId) {
            return &thread;
        } else {
            ++i;
        }
    }
    return nullptr;
}

CHookSet::Thread* CHookSet::HookThreadOf(HWND window, bool firstWindow) {
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(window, &processId);
    if (!threadId) return nullptr;
    if (Thread* known = Find(threadId)) return known;
    if (!SameBitness(processId)) return nullptr;
    Thread thread = {};
    thread.id = threadId;
    thread.handle = OpenThread(SYNCHRONIZE, FALSE, threadId);
    thread.hookedAt = GetTickCount();
    // Without a shell hook there is nothing to set first, and without the timer nothing would
    // end the wait.
    if (firstWindow && procedures_[0] && !waitTimer_)
        waitTimer_ = SetTimer(nullptr, 0, kWaitTimerMs, OnWaitTimer);
    thread.shellOnly = firstWindow && procedures_[0] && waitTimer_;
    ApplyToThread(thread);
    bool hooked = false;
    for (HHOOK hook : thread.hooks) hooked = hooked || hook;
    if (!hooked) {
        Release(thread);
        return nullptr;
    }
    threads_.push_back(thread);
    return &threads_.back();
}

BOOL CALLBACK CHookSet::HookWindowThread(HWND window, LPARAM self) {
    reinterpret_cast<CHookSet*>(self)->HookThreadOf(window);
    return TRUE;
}

void CALLBACK CHookSet::OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                      LONG child, DWORD, DWORD eventTime) {
    if (!g_watching || !window) return;
    if (event == EVENT_OBJECT_CREATE && object == OBJID_WINDOW && child == CHILDID_SELF)
        g_watching->WindowCreated(window, eventTime);
    else if (event == EVENT_OBJECT_SHOW && object == OBJID_WINDOW && child == CHILDID_SELF)
        g_watching->WindowShown(window);
    else if (event == EVENT_OBJECT_FOCUS)  // the focus may be on a control of the window
        g_watching->WindowShown(GetAncestor(window, GA_ROOT));
}

void CHookSet::WindowCreated(HWND window, DWORD eventTime) {
    if (!mask_ || !IsTopLevel(window)) return;
    Thread* thread = HookThreadOf(window, true);
    if (!thread || !(mask_ & HOOKSET_SHELL) || !thread->hooks[0]) return;
    // The shell hook of a thread reports the windows the thread makes once the thread knows of
    // the hook; a thread learns of new hooks only when it next asks for messages (Wine), so the
    // windows it makes in one go with its first one, learned from this event, would be missed.
    // Those are reported here as the shell hook would have: unowned top-level windows made
    // before the thread's hooks were set or soon after. One of them may then be reported twice,
    // which only makes the program match it once more.
    if (static_cast<LONG>(eventTime - thread->hookedAt) > static_cast<LONG>(kFreshHooksMs)) return;
    if (GetWindow(window, GW_OWNER)) return;
    PostToProgram(HM_WINDOWCREATED, reinterpret_cast<WPARAM>(window), 0);
}

// The show of a hooked thread's top-level window, marked as seen here (SHOWN_SEEN) rather than
// reported by a hook: a fresh thread does not know of its hooks yet. The program matches the
// window then only if it holds it back as hidden, and otherwise ignores the report, so the tray's
// bookkeeping still follows the hooks' own reports alone.
void CHookSet::WindowShown(HWND window) {
    if (!mask_ || !window || !IsTopLevel(window) || !IsWindowVisible(window)) return;
    if (GetWindow(window, GW_OWNER) || !Find(GetWindowThreadProcessId(window, nullptr))) return;
    PostToProgram(HM_WINDOWSHOWN, SHOWN_SEEN, reinterpret_cast<LPARAM>(window));
}
