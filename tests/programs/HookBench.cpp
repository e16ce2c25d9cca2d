// Hook overhead benchmark. Measures this program's own message round trips (SendMessage to its
// own window) and window moves (SetWindowPos on its own window) per second under three
// conditions: no hooks, a hook library whose procedures only pass every call on, and Panewright's
// hooks (all four, as with every switch on). Prints the rates and the ratio ours/minimal.
//   HookBench minimal=PATH panewright=PATH [seconds=S] [rounds=N]
// The hooks are installed for the whole desktop, as the program does; a hidden window of class
// "NRXWindow" titled "Panewright" on a thread of its own receives what Panewright's procedures
// post and handles a move report as the program does (removes the window's report mark, reads its
// place), so the procedures do their full work and the posted messages never pile up here.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hooklib/HookMessages.h"

namespace {

const char* Argument(int argc, char** argv, const char* name, const char* fallback) {
    size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return argv[i] + length + 1;
    return fallback;
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return wParam + 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HM_WINDOWPOSCHANGED) {
        HWND moved = reinterpret_cast<HWND>(wParam);
        RemovePropA(moved, PW_MOVE_REPORT_PROP);
        RECT place;
        GetWindowRect(moved, &place);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI ListenerThread(LPVOID ready) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ListenerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "NRXWindow";
    RegisterClassA(&windowClass);
    CreateWindowExA(WS_EX_TOOLWINDOW, "NRXWindow", "Panewright", WS_POPUP, 0, 0, 0, 0, nullptr,
                    nullptr, windowClass.hInstance, nullptr);
    SetEvent(static_cast<HANDLE>(ready));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}

void DrainOwnQueue() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

// Operations per second of one kind, run for about the given time.
template <typename Operation>
double Rate(double seconds, Operation operation) {
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    long count = 0;
    for (;;) {
        for (int i = 0; i < 100; ++i) operation(count++);
        DrainOwnQueue();
        QueryPerformanceCounter(&now);
        if (Seconds(start, now) >= seconds) break;
    }
    return count / Seconds(start, now);
}

struct Rates {
    double sends;
    double moves;
};

struct Hooks {
    HHOOK handles[4] = {};
    bool Install(HMODULE library) {
        const struct {
            int type;
            const char* name;
        } procs[] = {{WH_SHELL, "_ShellProc@12"},
                     {WH_CALLWNDPROC, "_CallWndProc@12"},
                     {WH_CALLWNDPROCRET, "_CallWndProcRet@12"},
                     {WH_MOUSE, "_MouseProc@12"}};
        for (int i = 0; i < 4; ++i) {
            auto proc = reinterpret_cast<HOOKPROC>(
                reinterpret_cast<void*>(GetProcAddress(library, procs[i].name)));
            handles[i] = proc ? SetWindowsHookExA(procs[i].type, proc, library, 0) : nullptr;
            if (!handles[i]) return false;
        }
        return true;
    }
    void Remove() {
        for (HHOOK& hook : handles)
            if (hook) UnhookWindowsHookEx(hook), hook = nullptr;
    }
};

Rates Measure(HWND window, double seconds) {
    Rates rates;
    rates.sends = Rate(seconds, [&](long i) { SendMessageA(window, WM_USER, i, 0); });
    rates.moves = Rate(seconds, [&](long i) {
        SetWindowPos(window, nullptr, 100 + (i & 1) * 10, 100, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
    return rates;
}

}  // namespace

int main(int argc, char** argv) {
    const char* minimalPath = Argument(argc, argv, "minimal", nullptr);
    const char* oursPath = Argument(argc, argv, "panewright", nullptr);
    double seconds = std::atof(Argument(argc, argv, "seconds", "1.5"));
    int rounds = std::atoi(Argument(argc, argv, "rounds", "3"));
    if (!minimalPath || !oursPath || seconds <= 0 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: HookBench minimal=PATH panewright=PATH [seconds=S] [rounds=N]\n");
        return 2;
    }
    HMODULE minimal = LoadLibraryA(minimalPath);
    HMODULE ours = LoadLibraryA(oursPath);
    if (!minimal || !ours) {
        std::fprintf(stderr, "cannot load %s\n", minimal ? oursPath : minimalPath);
        return 1;
    }

    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, ListenerThread, ready, 0, nullptr));
    WaitForSingleObject(ready, 10000);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PwHookBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "PwHookBench", "Hook benchmark", WS_OVERLAPPEDWINDOW, 100, 100,
                                  300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    DrainOwnQueue();

    const char* names[] = {"no hooks", "minimal hooks", "Panewright hooks"};
    HMODULE libraries[] = {nullptr, minimal, ours};
    Rates best[3] = {};
    // Rounds interleave the conditions so a slow spell of a shared machine hits all of them.
    for (int round = 0; round < rounds; ++round) {
        for (int c = 0; c < 3; ++c) {
            Hooks hooks;
            if (libraries[c] && !hooks.Install(libraries[c])) {
                std::fprintf(stderr, "cannot install the hooks of %s\n", names[c]);
                hooks.Remove();
                return 1;
            }
            Rates rates = Measure(window, seconds);
            hooks.Remove();
            if (rates.sends > best[c].sends) best[c].sends = rates.sends;
            if (rates.moves > best[c].moves) best[c].moves = rates.moves;
        }
    }

    std::printf("%-18s %16s %16s\n", "condition", "SendMessage/s", "window moves/s");
    for (int c = 0; c < 3; ++c)
        std::printf("%-18s %16.0f %16.0f\n", names[c], best[c].sends, best[c].moves);
    std::printf("ratio ours/minimal %16.3f %16.3f\n", best[2].sends / best[1].sends,
                best[2].moves / best[1].moves);
    std::printf("(%s build; best of %d rounds of %.1f s per condition)\n",
                sizeof(void*) == 8 ? "64-bit" : "32-bit", rounds, seconds);
    DestroyWindow(window);
    return 0;
}
