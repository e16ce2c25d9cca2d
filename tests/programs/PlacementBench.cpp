// Placement benchmark: how long after ShowWindow returns a new window stands where a rule puts
// it. In one run, side by side:
//   floor       a shell hook that only posts each new window to a host process, which moves it
//               at once (hook, post, asynchronous move: the least any placer costs);
//   Panewright  the real program with a template for the same window, once with the switches of
//               a first start and once with the shell hook alone.
// Each placer is timed in two cases:
//   new process   every window is the first window of a program just started (a new process and
//                 a new thread, as when the user opens a program): the common case;
//   warm thread   the windows come one after another from one thread that already made windows.
// Each window is of class "Notepad", titled "Untitled - Notepad", made at (10, 10), and timed from
// the return of ShowWindow until its own place is (321, 123). Prints median, best and worst per
// placer and case, and the ratio of the medians to the floor's in the same case.
// Then, for Panewright with the switches of a first start, windows whose program moves them to a
// saved place of its own 100, 300 or 800 ms after the show (or at 100 and at 300 ms), and a
// program that moves its window back every time: the share of windows at the rule's place 2 s
// after the show, and the placements each window got beyond the first. Timings depend on the
// machine and its load; nothing is asserted.
//   PlacementBench floor=PATH [windows=N] [program=FOLDER]
//                                              PATH: the floor's hook library (FloorHooks.dll);
//                                              FOLDER: the program folder to run Panewright from
//                                              (the shipped 32-bit program places 64-bit windows
//                                              through its helper); the test build's by default
//   PlacementBench host floor=PATH             the floor's host, started by the benchmark itself
//   PlacementBench window                      one window in a new process; the exit code is the
//                                              time in microseconds, or kMissed
//   PlacementBench selfmove MOVES [fightback]  one window whose program moves it itself at the
//                                              times MOVES (ms after the show, comma-separated),
//                                              and back every time with fightback; the exit code
//                                              is 1 when it stands at the rule's place 2 s after
//                                              the show, plus twice the placements it got
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Records.h"
#include "tests/programs/BenchTime.h"
#include "tests/programs/ProgramArguments.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

constexpr int kTargetX = 321;
constexpr int kTargetY = 123;
constexpr UINT kQuitRequest = 33795;  // the program's quit request
constexpr char kHostClass[] = "PwFloorHost";
constexpr DWORD kMissed = 0xFFFFFFFF;

// --- the floor's host ------------------------------------------------------------------------

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        HWND created = reinterpret_cast<HWND>(wParam);
        char name[16] = {};
        GetClassNameA(created, name, sizeof(name));
        if (std::strcmp(name, "Notepad") == 0)
            SetWindowPos(created, nullptr, kTargetX, kTargetY, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
        return 0;
    }
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunHost(const char* hookPath) {
    HMODULE library = LoadLibraryA(hookPath);
    auto proc = library ? reinterpret_cast<HOOKPROC>(
                              reinterpret_cast<void*>(GetProcAddress(library, "_ShellProc@12")))
                        : nullptr;
    if (!proc) return 1;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kHostClass;
    RegisterClassA(&windowClass);
    CreateWindowExA(WS_EX_TOOLWINDOW, kHostClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                    windowClass.hInstance, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_SHELL, proc, library, 0);
    if (!hook) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    UnhookWindowsHookEx(hook);
    return 0;
}

// --- the windows being placed ----------------------------------------------------------------

// A window whose program restores a saved place of its own after the show.
constexpr int kSavedX = 600;
constexpr int kSavedY = 400;
constexpr UINT_PTR kMoveBackTimer = 3;
constexpr UINT_PTR kFirstSelfMoveTimer = 10;
struct SelfMover {
    bool fightBack = false;
    bool movedItself = false;
    bool moving = false;
    int placements = 0;  // moves to the rule's place, by someone else
} g_selfMover;

bool At(HWND window, int x, int y) {
    RECT rect;
    return GetWindowRect(window, &rect) && rect.left == x && rect.top == y;
}

void MoveToSavedPlace(HWND window) {
    g_selfMover.moving = true;
    SetWindowPos(window, nullptr, kSavedX, kSavedY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    g_selfMover.moving = false;
    g_selfMover.movedItself = true;
}

LRESULT CALLBACK SelfMoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SelfMover& m = g_selfMover;
    if (message == WM_TIMER && wParam >= kFirstSelfMoveTimer) {
        KillTimer(window, wParam);
        MoveToSavedPlace(window);
        return 0;
    }
    if (message == WM_TIMER && wParam == kMoveBackTimer) {
        KillTimer(window, wParam);
        if (!At(window, kSavedX, kSavedY)) MoveToSavedPlace(window);
        return 0;
    }
    if (message == WM_WINDOWPOSCHANGED && !m.moving) {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOMOVE) && pos->x == kTargetX && pos->y == kTargetY) ++m.placements;
        if (m.fightBack && m.movedItself && !At(window, kSavedX, kSavedY))
            SetTimer(window, kMoveBackTimer, 30, nullptr);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        PumpWaiting();
        Sleep(1);
    }
}


// Milliseconds from ShowWindow's return until the window stands at the target, or -1 when it
// was not placed within two seconds.
double ShowOne() {
    HWND window = CreateWindowExA(0, "Notepad", "Untitled - Notepad", WS_OVERLAPPEDWINDOW, 10, 10,
                                  400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return -1;
    ShowWindow(window, SW_SHOWNORMAL);
    double shown = NowMs(), placedAfter = -1;
    while (NowMs() - shown < 2000) {
        RECT rect;
        GetWindowRect(window, &rect);
        if (rect.left == kTargetX && rect.top == kTargetY) {
            placedAfter = NowMs() - shown;
            break;
        }
        PumpWaiting();
    }
    DestroyWindow(window);
    return placedAfter;
}

void RegisterWindowClass() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "Notepad";
    RegisterClassA(&windowClass);
}

// The body of the "selfmove" mode.
DWORD RunSelfMovingWindow(const char* moves, bool fightBack) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = SelfMoverProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "Notepad";
    RegisterClassA(&windowClass);
    g_selfMover.fightBack = fightBack;
    HWND window = CreateWindowExA(0, "Notepad", "Untitled - Notepad", WS_OVERLAPPEDWINDOW, 10, 10,
                                  400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return kMissed;
    ShowWindow(window, SW_SHOWNORMAL);
    const double shown = NowMs();
    UINT_PTR timer = kFirstSelfMoveTimer;
    for (const char* at = moves; *at; ++timer) {
        SetTimer(window, timer, static_cast<UINT>(std::atoi(at)), nullptr);
        const char* comma = std::strchr(at, ',');
        if (!comma) break;
        at = comma + 1;
    }
    while (NowMs() - shown < 2000) {
        PumpWaiting();
        Sleep(1);
    }
    const bool placed = At(window, kTargetX, kTargetY);
    DestroyWindow(window);
    return (placed ? 1 : 0) | static_cast<DWORD>(g_selfMover.placements) << 1;
}

// The body of the "window" mode: a program just started shows its first window.
DWORD RunWindowProcess() {
    RegisterWindowClass();
    double time = ShowOne();
    return time < 0 ? kMissed : static_cast<DWORD>(time * 1000);
}

std::string SelfPath() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof(self));
    return self;
}

// One window: in this thread, or as the first window of a new process.
double PlaceOne(bool newProcess) {
    double time = -1;
    if (!newProcess) {
        time = ShowOne();
    } else {
        ChildProcess child;
        if (child.Start("\"" + SelfPath() + "\" window") && child.WaitForExit(10000) &&
            child.ExitCode() != kMissed)
            time = child.ExitCode() / 1000.0;
    }
    PumpFor(150);  // the placer's reports of this window are over before the next one
    return time;
}

struct Summary {
    std::string name;
    std::vector<double> times;
    int missed = 0;
    double Median() const {
        if (times.empty()) return -1;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

struct Measured {
    Summary newProcess, warmThread;
};

Summary MeasureCase(const std::string& name, bool newProcess, int windows) {
    Summary summary;
    summary.name = name + (newProcess ? ", new process" : ", warm thread");
    // The first window of each case is left out: it pays for loading the hook library into this
    // process, and for the first start of the window program.
    PlaceOne(newProcess);
    for (int i = 0; i < windows; ++i) {
        double time = PlaceOne(newProcess);
        if (time < 0)
            ++summary.missed;
        else
            summary.times.push_back(time);
    }
    return summary;
}

Measured Measure(const std::string& name, int windows) {
    return {MeasureCase(name, true, windows), MeasureCase(name, false, windows)};
}

Measured NotStarted(const std::string& name) {
    Measured failed;
    failed.newProcess.name = failed.warmThread.name = name + " (not started)";
    return failed;
}

Measured MeasureFloor(const char* hookPath, int windows) {
    ChildProcess host;
    if (!host.Start("\"" + SelfPath() + "\" host floor=\"" + hookPath + "\""))
        return NotStarted("floor");
    HWND hostWindow = WaitForWindow(kHostClass, nullptr, host.Id(), 10000);
    if (!hostWindow) return NotStarted("floor");
    PumpFor(300);
    Measured summary = Measure("floor", windows);
    PostMessageA(hostWindow, WM_CLOSE, 0, 0);
    host.WaitForExit(5000);
    return summary;
}

std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

// Runs the body while the real program runs with a template that moves the window to the
// target; false when the program could not be started.
template <typename Body>
bool WithPanewright(bool compatibility, const char* folder, Body body) {
    ProgramUnderTest program;
    if (folder) program.programFolder = folder;
    SettingsRecord settings;
    BuildDefaultSettings(settings, false, "Default");
    settings.compatibilityMode = compatibility ? 1 : 0;
    auto profile = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*profile, "Panewright");
    profile->templateCount = 1;
    WindowEntry& entry = profile->templates[0];
    std::memset(&entry, 0, sizeof(entry));
    SetCaption(entry, "Untitled - Notepad", MM_MATCHES);
    SetClass(entry, "Notepad", MM_MATCHES);
    SetProgram(entry, "", MM_CONTAINS);
    entry.actionFlags = AF_MOVE;
    entry.x = kTargetX;
    entry.y = kTargetY;
    if (!WriteFileBytes(program.DataFolder().File("Options.nxp"),
                        Bytes(&settings, sizeof(settings))) ||
        !WriteFileBytes(program.DataFolder().File("Profile-Default.nxp"),
                        Bytes(profile.get(), sizeof(ProfileRecord))))
        return false;
    if (!program.Start("-MINIMIZE")) return false;
    HWND main = program.WaitForMainWindow();
    DWORD_PTR result;
    if (!main || !SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result))
        return false;
    PumpFor(300);
    body();
    PostMessageA(main, kQuitRequest, 0, 0);
    program.Process().WaitForExit(10000);
    return true;
}

Measured MeasurePanewright(const char* name, bool compatibility, const char* folder, int windows) {
    Measured summary;
    if (!WithPanewright(compatibility, folder, [&] { summary = Measure(name, windows); }))
        return NotStarted(name);
    return summary;
}

struct SelfMoveCase {
    const char* name;
    const char* moves;
    bool fightBack;
    int atPlace = 0, windows = 0, missed = 0;
    std::vector<int> extra;  // placements beyond the first, per window
};

void MeasureSelfMoving(std::vector<SelfMoveCase>& cases, const char* folder, int windows) {
    const bool started = WithPanewright(true, folder, [&] {
        for (SelfMoveCase& c : cases)
            for (int i = 0; i < windows; ++i) {
                ChildProcess child;
                std::string command = "\"" + SelfPath() + "\" selfmove " + c.moves;
                if (c.fightBack) command += " fightback";
                DWORD code = kMissed;
                if (child.Start(command) && child.WaitForExit(20000)) code = child.ExitCode();
                PumpFor(150);
                if (code == kMissed) {
                    ++c.missed;
                    continue;
                }
                ++c.windows;
                c.atPlace += code & 1;
                const int placements = static_cast<int>(code >> 1);
                c.extra.push_back(placements > 0 ? placements - 1 : 0);
            }
    });
    if (!started)
        for (SelfMoveCase& c : cases) c.missed = windows;
}

void PrintSelfMoving(const std::vector<SelfMoveCase>& cases) {
    std::printf("%-48s %12s %14s %7s\n", "window moved by its own program (Panewright)",
                "at place 2 s", "extra: median", "max");
    for (const SelfMoveCase& c : cases) {
        if (c.windows == 0) {
            std::printf("%-48s %12s %14s %7s (missed %d)\n", c.name, "-", "-", "-", c.missed);
            continue;
        }
        std::vector<int> sorted = c.extra;
        std::sort(sorted.begin(), sorted.end());
        char share[32];
        std::snprintf(share, sizeof(share), "%d/%d %3.0f%%", c.atPlace, c.windows,
                      100.0 * c.atPlace / c.windows);
        std::printf("%-48s %12s %14d %7d\n", c.name, share, sorted[sorted.size() / 2],
                    sorted.back());
    }
}

void Print(const Summary& s) {
    if (s.times.empty()) {
        std::printf("%-48s %8s %8s %8s %7d\n", s.name.c_str(), "-", "-", "-", s.missed);
        return;
    }
    auto [best, worst] = std::minmax_element(s.times.begin(), s.times.end());
    std::printf("%-48s %8.2f %8.2f %8.2f %7d\n", s.name.c_str(), s.Median(), *best, *worst,
                s.missed);
}

void PrintRatio(const Summary& placer, const Summary& floor) {
    if (floor.Median() > 0 && placer.Median() >= 0)
        std::printf("ratio %-42s %8.2f\n", (placer.name + "/floor").c_str(),
                    placer.Median() / floor.Median());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "window") == 0) return static_cast<int>(RunWindowProcess());
    if (argc > 2 && std::strcmp(argv[1], "selfmove") == 0)
        return static_cast<int>(
            RunSelfMovingWindow(argv[2], argc > 3 && std::strcmp(argv[3], "fightback") == 0));
    const char* floorPath = Argument(argc, argv, "floor", nullptr);
    if (argc > 1 && std::strcmp(argv[1], "host") == 0) return floorPath ? RunHost(floorPath) : 2;
    int windows = std::atoi(Argument(argc, argv, "windows", "7"));
    const char* folder = Argument(argc, argv, "program", nullptr);
    if (!floorPath || windows < 1) {
        std::fprintf(stderr, "usage: PlacementBench floor=PATH [windows=N] [program=FOLDER]\n");
        return 2;
    }
    RegisterWindowClass();

    Measured results[] = {
        MeasureFloor(floorPath, windows),
        MeasurePanewright("Panewright, first-start switches", true, folder, windows),
        MeasurePanewright("Panewright, shell hook alone", false, folder, windows),
    };
    std::printf("%-48s %8s %8s %8s %7s\n", "placer (ms after ShowWindow)", "median", "best",
                "worst", "missed");
    for (const Measured& m : results) Print(m.newProcess);
    for (const Measured& m : results) Print(m.warmThread);
    for (int i = 1; i < 3; ++i) {
        PrintRatio(results[i].newProcess, results[0].newProcess);
        PrintRatio(results[i].warmThread, results[0].warmThread);
    }
    std::printf("(%s windows placed by the program in %s; %d windows per placer and case; one "
                "frame at 60 Hz is 16.7 ms)\n",
                sizeof(void*) == 8 ? "64-bit" : "32-bit", folder ? folder : DistDir().c_str(),
                windows);

    std::vector<SelfMoveCase> selfMoving = {
        {"at 100 ms after the show", "100", false},
        {"at 300 ms", "300", false},
        {"at 800 ms", "800", false},
        {"at 100 and at 300 ms", "100,300", false},
        {"at 100 ms, then back every time (fights back)", "100", true},
    };
    MeasureSelfMoving(selfMoving, folder, windows);
    PrintSelfMoving(selfMoving);
    std::printf(
        "(first-start switches; a window that fights back is left where its program puts "
        "it once the bound is reached)\n");
    return 0;
}
