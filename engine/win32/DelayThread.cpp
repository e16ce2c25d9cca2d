#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstring>
#include <new>

#include "engine/Actions.h"
#include "engine/EntryList.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/WindowRules.h"
#include "hooklib/HookMessages.h"

namespace {

constexpr DWORD kDelayPollMs = 10;

// A window held back as hidden is looked at often, for a short while after it was reported: a
// program just started shows its first window right after making it, before its thread knows of
// the hooks that would report the show. One thread that lasts does the looking, woken when a
// window is added (a thread started for each window added its own start to the time until the
// window was placed). Later shows are left to the hooks and to the held list's slower poll. The
// thread looks at a few windows at a time; a window beyond them waits for that poll.
constexpr DWORD kFirstLookMs = 250;
constexpr DWORD kFirstLookPollMs = 1;
constexpr int kMaxFirstLooks = 8;

struct FirstLook {
    HWND window;
    DWORD startTick;
};

// Shared between the user-interface thread, which adds windows, and the looking thread.
struct FirstLooks {
    CRITICAL_SECTION lock;
    HANDLE wake;  // auto-reset: a window was added
    HWND mainWindow;
    FirstLook windows[kMaxFirstLooks];
    int count;
};
FirstLooks* g_firstLooks;

DWORD WINAPI FirstLookThreadProc(void* parameter) noexcept {
    FirstLooks& looks = *static_cast<FirstLooks*>(parameter);
    for (;;) {
        FirstLook windows[kMaxFirstLooks];
        EnterCriticalSection(&looks.lock);
        const int count = looks.count;
        const HWND mainWindow = looks.mainWindow;
        std::memcpy(windows, looks.windows, sizeof(windows));
        LeaveCriticalSection(&looks.lock);
        if (count == 0) {
            WaitForSingleObject(looks.wake, INFINITE);
            continue;
        }
        HWND done[kMaxFirstLooks];
        int doneCount = 0;
        const DWORD now = GetTickCount();
        for (int i = 0; i < count; ++i) {
            HWND window = windows[i].window;
            const bool shown = IsWindowVisible(window) != FALSE;
            if (shown)
                PostMessageA(mainWindow, HM_WINDOWSHOWN, SHOWN_SEEN,
                             reinterpret_cast<LPARAM>(window));
            if (shown || !IsWindow(window) || now - windows[i].startTick >= kFirstLookMs)
                done[doneCount++] = window;
        }
        if (doneCount > 0) {
            EnterCriticalSection(&looks.lock);
            for (int d = 0; d < doneCount; ++d)
                for (int i = 0; i < looks.count; ++i)
                    if (looks.windows[i].window == done[d]) {
                        looks.windows[i] = looks.windows[--looks.count];
                        break;
                    }
            LeaveCriticalSection(&looks.lock);
        }
        // A window added meanwhile is looked at at once.
        WaitForSingleObject(looks.wake, kFirstLookPollMs);
    }
}

// Owned and freed by its thread; shares nothing with the user-interface thread.
struct DelayRequest {
    char caption[kCaptionSize];
    uint32_t actionFlags;
    int32_t timeout;
    uint32_t startTick;
    uint16_t templateIndex;  // 0xFFFF: none
    HWND window;
    HWND mainWindow;  // where the replay goes
};

struct ExecuteRequest {
    char caption[kCaptionSize];
    uint32_t actionFlags;
    char command[kCommandSize];
    uint32_t startTick;
    HWND window;
};

DWORD WINAPI DelayThreadProc(void* parameter) noexcept {
    DelayRequest* request = static_cast<DelayRequest*>(parameter);
    for (;;) {
        uint32_t elapsed = GetTickCount() - request->startTick;
        bool changed = false;
        if (request->actionFlags & AF_TEXT_DELAY) {
            char caption[kCaptionSize];
            ReadWindowCaption(request->window, caption);
            changed = std::strcmp(caption, request->caption) != 0;
        }
        DelayStep step = NextDelayStep(request->actionFlags, request->timeout, elapsed, changed);
        if (step == DelayStep::PostReplay)
            PostMessageA(request->mainWindow, HM_WINDOWCREATED,
                         reinterpret_cast<WPARAM>(request->window),
                         static_cast<LPARAM>(ReplayMark(request->templateIndex)));
        if (step != DelayStep::Wait) break;
        Sleep(kDelayPollMs);
    }
    delete request;
    return 0;
}

DWORD WINAPI ExecuteThreadProc(void* parameter) noexcept {
    ExecuteRequest* request = static_cast<ExecuteRequest*>(parameter);
    char command[kCommandSize];
    std::memcpy(command, request->command, sizeof(command));
    command[sizeof(command) - 1] = '\0';
    delete request;
    char file[kCommandSize];
    char parameters[kCommandSize];
    bool hasParameters = SplitCommand(command, file, sizeof(file), parameters, sizeof(parameters));
    // The shell may hand the request to COM objects of its own.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ShellExecuteA(nullptr, "open", file, hasParameters ? parameters : nullptr, nullptr,
                  SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}

template <typename Request>
bool StartThread(LPTHREAD_START_ROUTINE procedure, Request* request) {
    HANDLE thread = CreateThread(nullptr, 0, procedure, request, 0, nullptr);
    if (thread)
        CloseHandle(thread);
    else
        delete request;
    return thread != nullptr;
}

}  // namespace

void StartDelayThread(HWND window, const WindowEntry& entry, int32_t timeoutMs, int templateIndex) {
    DelayRequest* request = new (std::nothrow) DelayRequest{};
    if (!request) return;
    ReadWindowCaption(window, request->caption);
    request->actionFlags = entry.actionFlags;
    request->timeout = timeoutMs;
    request->startTick = GetTickCount();
    request->templateIndex = static_cast<uint16_t>(templateIndex);
    request->window = window;
    request->mainWindow = g_mainWindow;
    StartThread(DelayThreadProc, request);
}

void StartExecuteThread(HWND window, const WindowEntry& entry) {
    ExecuteRequest* request = new (std::nothrow) ExecuteRequest{};
    if (!request) return;
    ReadWindowCaption(window, request->caption);
    request->actionFlags = entry.actionFlags;
    std::memcpy(request->command, entry.command, sizeof(request->command));
    request->command[sizeof(request->command) - 1] = '\0';
    request->startTick = GetTickCount();
    request->window = window;
    StartThread(ExecuteThreadProc, request);
}

void StartFirstLook(HWND window) {
    if (!g_firstLooks) {
        FirstLooks* looks = new (std::nothrow) FirstLooks{};
        if (!looks) return;
        InitializeCriticalSection(&looks->lock);
        looks->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        looks->mainWindow = g_mainWindow;
        HANDLE thread = looks->wake ? CreateThread(nullptr, 0, FirstLookThreadProc, looks, 0, nullptr)
                                    : nullptr;
        if (!thread) {
            if (looks->wake) CloseHandle(looks->wake);
            DeleteCriticalSection(&looks->lock);
            delete looks;
            return;
        }
        CloseHandle(thread);
        g_firstLooks = looks;  // lasts as long as the process
    }
    FirstLooks& looks = *g_firstLooks;
    bool added = false;
    EnterCriticalSection(&looks.lock);
    looks.mainWindow = g_mainWindow;
    if (looks.count < kMaxFirstLooks) {
        looks.windows[looks.count++] = {window, GetTickCount()};
        added = true;
    }
    LeaveCriticalSection(&looks.lock);
    if (added) SetEvent(looks.wake);
}
