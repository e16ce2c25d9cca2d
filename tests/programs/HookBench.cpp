// Hook overhead benchmark: this program's own message round trips (SendMessage to its own
// window) and window moves (SetWindowPos on its own window) per second, under hooks.
//
// In one process, three conditions side by side: no hooks, a hook library whose procedures only
// pass every call on, and Panewright's hook library (all four hooks, as with every switch on),
// each set for the whole desktop by this process. A hidden window of class "NRXWindow" titled
// "Panewright" on a thread of its own receives what Panewright's procedures post and handles a
// move report as the program does (removes the window's report mark, reads its place), so the
// procedures do their full work and the posted messages never pile up here. Prints the rates and
// the ratio ours/minimal:
//   HookBench minimal=PATH panewright=PATH [seconds=S] [rounds=N]
//
// Across processes, for hooks set by other processes (of either bitness), scripts/bench-hooks
// runs the other modes:
//   HookBench measure [seconds=S] [rounds=N] [await=report] [expect=LIBRARY]
//       the rates under whatever hooks are set now; one line "sends MEDIAN MIN MAX moves MEDIAN
//       MIN MAX" over the rounds. await=report first waits until Panewright's hooks report a
//       move of this program's window, so its hooks are known to be on this thread; expect=
//       names a hook library that should have been loaded here (a note says when it was not).
//   HookBench host hooks=PATH stop=FILE
//       sets the library's four hooks for the desktop, prints "ready" and keeps them, with a
//       message loop, until FILE exists.
//   HookBench host program stop=FILE
//       runs the program folder's Panewright on a data folder of its own with every hook switch
//       on, prints "ready" once it answers (and its 64-bit helper, where it needs one, is up),
//       and asks it to quit once FILE exists.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Records.h"
#include "hooklib/HookMessages.h"
#include "tests/programs/ProgramArguments.h"
#include "tests/win/support/TestSupport.h"

namespace {

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return wParam + 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window whose messages and moves are measured, shown without taking the focus.
HWND ShowBenchWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PwHookBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "PwHookBench", "Hook benchmark", WS_OVERLAPPEDWINDOW, 100, 100,
                                  300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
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

// --- across processes --------------------------------------------------------------------

constexpr UINT kQuitRequest = 33795;  // the program's quit request
constexpr UINT_PTR kStopPollMs = 100;

void Ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

// A message loop, as a hooking program has: hooks that cannot run in another process are called
// through this thread. Returns once the stop file exists.
void RunUntil(const char* stopFile) {
    UINT_PTR timer = SetTimer(nullptr, 0, kStopPollMs, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr &&
            GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES)
            break;
        DispatchMessageA(&message);
    }
    KillTimer(nullptr, timer);
}

int HostHooks(const char* hookPath, const char* stopFile) {
    HMODULE library = LoadLibraryA(hookPath);
    if (!library) {
        std::fprintf(stderr, "cannot load %s\n", hookPath);
        return 1;
    }
    Hooks hooks;
    if (!hooks.Install(library)) {
        std::fprintf(stderr, "cannot install the hooks of %s\n", hookPath);
        hooks.Remove();
        return 1;
    }
    Ready();
    RunUntil(stopFile);
    hooks.Remove();
    return 0;
}

std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

int HostProgram(const char* stopFile) {
    using namespace pwtest;
    ProgramUnderTest program;
    SettingsRecord settings;
    BuildDefaultSettings(settings, false, "Default");
    settings.compatibilityMode = 1;
    settings.trayIcon = 1;
    settings.minimizeToTray = 1;
    auto profile = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*profile, "Panewright");
    if (!WriteFileBytes(program.DataFolder().File("Options.nxp"),
                        Bytes(&settings, sizeof(settings))) ||
        !WriteFileBytes(program.DataFolder().File("Profile-Default.nxp"),
                        Bytes(profile.get(), sizeof(ProfileRecord)))) {
        std::fprintf(stderr, "cannot write the data folder %s\n",
                     program.DataFolder().Path().c_str());
        return 1;
    }
    if (!program.Start("-MINIMIZE")) {
        std::fprintf(stderr, "cannot start %s\\Panewright.exe\n", DistDir().c_str());
        return 1;
    }
    // A start under the emulator on a loaded machine takes many seconds.
    HWND main = program.WaitForMainWindow(120000);
    DWORD_PTR result;
    if (!main || !SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result)) {
        if (!program.Process().Running())
            std::fprintf(stderr, "Panewright ended with exit code %lu\n",
                         program.Process().ExitCode());
        else
            std::fprintf(stderr, "Panewright's main window %s\n",
                         main ? "did not answer" : "did not appear");
        return 1;
    }
    // The program answers once its start is over, the hand-shake with its helper included (the
    // helper acknowledges a hook mask once its hooks match it); the helper's window is looked
    // for besides, so that a helper that never came is told.
    if (ProgramNeedsHelper() && !WaitForWindow(PW_HELPER_WINDOW_CLASS, nullptr, 0, 60000)) {
        std::fprintf(stderr, "Panewright's 64-bit helper did not start\n");
        return 1;
    }
    std::printf("program %s\\Panewright.exe, %s\n", DistDir().c_str(),
                ProgramNeedsHelper() ? "with its 64-bit helper" : "without a helper");
    Ready();
    RunUntil(stopFile);
    PostMessageA(main, kQuitRequest, 0, 0);
    program.Process().WaitForExit(20000);
    return 0;
}

void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    do {
        DrainOwnQueue();
        Sleep(1);
    } while (GetTickCount() - start < ms);
}

// Panewright's hooks mark a window whose move report waits for the program; the mark seen on
// this program's window right after a move shows that its hooks are on this thread.
bool AwaitMoveReport(HWND window, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (int i = 0; GetTickCount() - start < timeoutMs; ++i) {
        SetWindowPos(window, nullptr, 100 + (i & 1) * 10, 100, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (GetPropA(window, PW_MOVE_REPORT_PROP)) return true;
        Pump(50);
    }
    return false;
}

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

int MeasureOnly(double seconds, int rounds, bool awaitReport, const char* expectedLibrary) {
    HWND window = ShowBenchWindow();
    // Hooks set for this thread by another process, or set for the desktop, take effect when
    // this thread next asks for messages; a program that hooks new windows' threads learns of
    // this one a moment after it was made.
    Pump(500);
    if (awaitReport && !AwaitMoveReport(window, 30000))
        std::printf("note: no move report seen; Panewright's hooks may not be on this thread\n");
    Pump(200);
    std::vector<double> sends, moves;
    for (int round = 0; round < rounds; ++round) {
        Rates rates = Measure(window, seconds);
        sends.push_back(rates.sends);
        moves.push_back(rates.moves);
    }
    // A hook set for the desktop whose library this process can load is called in this process.
    if (*expectedLibrary && !GetModuleHandleA(expectedLibrary))
        std::printf("note: %s was not loaded here; its hooks were not called in this process\n",
                    expectedLibrary);
    Spread s = SpreadOf(sends), m = SpreadOf(moves);
    std::printf("sends %.0f %.0f %.0f moves %.0f %.0f %.0f\n", s.median, s.low, s.high, m.median,
                m.low, m.high);
    DestroyWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = std::atof(Argument(argc, argv, "seconds", "1.5"));
    int rounds = std::atoi(Argument(argc, argv, "rounds", "3"));
    if (argc > 1 && std::strcmp(argv[1], "host") == 0) {
        const char* stopFile = Argument(argc, argv, "stop", nullptr);
        const char* hookPath = Argument(argc, argv, "hooks", nullptr);
        bool program = argc > 2 && std::strcmp(argv[2], "program") == 0;
        if (stopFile && program) return HostProgram(stopFile);
        if (stopFile && hookPath) return HostHooks(hookPath, stopFile);
        std::fprintf(stderr, "usage: HookBench host hooks=PATH|program stop=FILE\n");
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "measure") == 0) {
        const char* await = Argument(argc, argv, "await", "");
        const char* expect = Argument(argc, argv, "expect", "");
        if (seconds <= 0 || rounds < 1 || (*await && std::strcmp(await, "report") != 0)) {
            std::fprintf(stderr,
                         "usage: HookBench measure [seconds=S] [rounds=N] [await=report] "
                         "[expect=LIBRARY]\n");
            return 2;
        }
        return MeasureOnly(seconds, rounds, *await != 0, expect);
    }
    const char* minimalPath = Argument(argc, argv, "minimal", nullptr);
    const char* oursPath = Argument(argc, argv, "panewright", nullptr);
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

    HWND window = ShowBenchWindow();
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
