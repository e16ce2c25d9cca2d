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

// A window held back as hidden is looked at by a thread of its own, often, for a short while
// after it was reported: a program just started shows its first window right after making it,
// before its thread knows of the hooks that would report the show. Later shows are left to the
// hooks and to the held list's slower poll. The threads are few at any time; a window beyond
// them waits for that poll.
constexpr DWORD kFirstLookMs = 250;
constexpr DWORD kFirstLookPollMs = 1;
constexpr LONG kMaxFirstLooks = 8;
LONG volatile g_firstLooks;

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

struct FirstLookRequest {
    HWND window;
    HWND mainWindow;
    DWORD startTick;
};

DWORD WINAPI FirstLookThreadProc(void* parameter) noexcept {
    FirstLookRequest* request = static_cast<FirstLookRequest*>(parameter);
    while (IsWindow(request->window) && GetTickCount() - request->startTick < kFirstLookMs) {
        if (IsWindowVisible(request->window)) {
            PostMessageA(request->mainWindow, HM_WINDOWSHOWN, SHOWN_SEEN,
                         reinterpret_cast<LPARAM>(request->window));
            break;
        }
        Sleep(kFirstLookPollMs);
    }
    delete request;
    InterlockedDecrement(&g_firstLooks);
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
    if (InterlockedIncrement(&g_firstLooks) <= kMaxFirstLooks) {
        FirstLookRequest* request =
            new (std::nothrow) FirstLookRequest{window, g_mainWindow, GetTickCount()};
        if (request && StartThread(FirstLookThreadProc, request)) return;
    }
    InterlockedDecrement(&g_firstLooks);
}
