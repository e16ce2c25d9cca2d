// Quit benchmark: how long the program takes to end after a quit request when its Windows list
// holds few entries and when it is full. For each case the real program starts on a fresh data
// folder; a storm process opens and shows windows "Storm K - PwStorm" one after another as fast
// as it can and keeps them; once the program has handled them all (its processor time stands
// still), the quit request is posted and the time until the process has ended is taken. The
// entries are counted in the profile the program saved on the way out. The difference between the
// two cases is what the full list costs beyond the saves. Timings depend on the machine and its
// load; nothing is asserted.
//   QuitBench [windows=N]          N: windows of the full case (default 4500: more than the list
//                                  holds)
//   QuitBench storm count=N        the storm process, started by the benchmark itself
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Records.h"
#include "tests/programs/BenchTime.h"
#include "tests/programs/ProgramArguments.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

constexpr UINT kQuitRequest = 33795;  // the program's quit request
constexpr char kStormClass[] = "PwStorm";
constexpr char kStormDoneTitle[] = "Storm done - PwStorm";



LRESULT CALLBACK StormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && GetWindowTextLengthA(window) == sizeof(kStormDoneTitle) - 1) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The storm: count windows, each shown at once and kept, then a last window that says so.
int RunStorm(int count) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = StormProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kStormClass;
    RegisterClassA(&windowClass);
    for (int i = 1; i <= count; ++i) {
        char title[64];
        std::snprintf(title, sizeof(title), "Storm %d - PwStorm", i);
        HWND window = CreateWindowExA(0, kStormClass, title, WS_OVERLAPPEDWINDOW, 20 + i % 200,
                                      20 + i % 150, 300, 200, nullptr, nullptr,
                                      windowClass.hInstance, nullptr);
        if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
        PumpWaiting();
    }
    CreateWindowExA(0, kStormClass, kStormDoneTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                    windowClass.hInstance, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}

ULONGLONG ProcessorTimeMs(HANDLE process) {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
    auto value = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000;
    };
    return value(kernel) + value(user);
}

// Waits until the process has used less than 5 % of one processor over a whole second.
void WaitUntilIdle(HANDLE process) {
    ULONGLONG before = ProcessorTimeMs(process);
    for (int i = 0; i < 600; ++i) {
        Sleep(1000);
        ULONGLONG after = ProcessorTimeMs(process);
        if (after - before < 50) return;
        before = after;
    }
}

std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

struct QuitResult {
    int opened = 0;
    int entries = -1;
    double quitMs = -1;
};

QuitResult MeasureQuit(int windows) {
    QuitResult result;
    result.opened = windows;
    ProgramUnderTest program;
    SettingsRecord settings;
    BuildDefaultSettings(settings, false, "Default");
    auto profile = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*profile, "Panewright");
    if (!WriteFileBytes(program.DataFolder().File("Options.nxp"),
                        Bytes(&settings, sizeof(settings))) ||
        !WriteFileBytes(program.DataFolder().File("Profile-Default.nxp"),
                        Bytes(profile.get(), sizeof(ProfileRecord))) ||
        !program.Start("-MINIMIZE"))
        return result;
    HWND main = program.WaitForMainWindow();
    DWORD_PTR answer;
    if (!main || !SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &answer))
        return result;

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof(self));
    ChildProcess storm;
    if (!storm.Start("\"" + std::string(self) + "\" storm count=" + std::to_string(windows)))
        return result;
    HWND done = WaitForWindow(kStormClass, kStormDoneTitle, storm.Id(), 600000);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE,
                                 program.Process().Id());
    if (!done || !process) return result;
    WaitUntilIdle(process);

    double start = NowMs();
    PostMessageA(main, kQuitRequest, 0, 0);
    if (WaitForSingleObject(process, 120000) == WAIT_OBJECT_0) result.quitMs = NowMs() - start;
    CloseHandle(process);
    PostMessageA(done, WM_CLOSE, 0, 0);
    storm.WaitForExit(60000);

    std::string saved;
    if (ReadFileBytes(program.DataFolder().File("Profile-Default.nxp"), &saved) &&
        saved.size() == sizeof(ProfileRecord))
        result.entries = reinterpret_cast<const ProfileRecord*>(saved.data())->windowCount;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "storm") == 0)
        return RunStorm(std::atoi(Argument(argc, argv, "count", "0")));
    int windows = std::atoi(Argument(argc, argv, "windows", "4500"));
    if (windows < 1) {
        std::fprintf(stderr, "usage: QuitBench [windows=N]\n");
        return 2;
    }
    const int cases[] = {10, windows};
    std::printf("%16s %16s %24s\n", "windows opened", "entries listed", "quit request to end (ms)");
    for (int count : cases) {
        QuitResult result = MeasureQuit(count);
        std::printf("%16d %16d %24.0f\n", result.opened, result.entries, result.quitMs);
        std::fflush(stdout);
    }
    std::printf("(%s storm process; the entries are read from the profile saved at the end)\n",
                sizeof(void*) == 8 ? "64-bit" : "32-bit");
    return 0;
}
