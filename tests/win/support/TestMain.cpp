#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The keeper of a test session (scripts/test starts one per Wine session): Wine closes a desktop,
// and its shell with the notification area, a second after its last user has gone, and between
// two tests there is such a second. A test that starts just then joins a desktop whose shell is
// already told to end and loses it a moment later: its tray icons and the system's display
// updates go with the shell. The keeper stays a user of the desktop until the session ends.
// It also starts the shell itself, outside every test's job: the shell is started by the first
// process that needs the desktop, and a program a test started would take the shell into the
// job that ends with the test.
int HoldDesktop() {
    GetDesktopWindow();
    for (int i = 0; i < 200 && !FindWindowA("Shell_TrayWnd", nullptr); ++i) Sleep(100);
    std::printf("desktop held%s\n", FindWindowA("Shell_TrayWnd", nullptr) ? "" : " (no shell)");
    std::fflush(stdout);
    for (;;) Sleep(INFINITE);
}

// A region's protection as read, write (c: copy on write) and execute.
const char* ProtectionText(DWORD protection) {
    switch (protection & 0xff) {
        case PAGE_NOACCESS: return "---";
        case PAGE_READONLY: return "r--";
        case PAGE_READWRITE: return "rw-";
        case PAGE_WRITECOPY: return "rc-";
        case PAGE_EXECUTE: return "--x";
        case PAGE_EXECUTE_READ: return "r-x";
        case PAGE_EXECUTE_READWRITE: return "rwx";
        case PAGE_EXECUTE_WRITECOPY: return "rcx";
        default: return "?";
    }
}

// The committed regions that no module holds, one line each: range, kind, protection. Wine has
// the crashed process answer the query itself, so the list is made through the emulator too.
void ReportMemory(FILE* to, DWORD id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id);
    if (!process) {
        std::fprintf(to, "  (memory not listed: error %lu)\n", GetLastError());
        return;
    }
    MEMORY_BASIC_INFORMATION region;
    const char* at = nullptr;
    while (VirtualQueryEx(process, at, &region, sizeof(region)) == sizeof(region)) {
        const char* end = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (end <= at) break;
        if (region.State == MEM_COMMIT && region.Type != MEM_IMAGE) {
            const auto base = reinterpret_cast<ULONG_PTR>(region.BaseAddress);
            std::fprintf(to, "  %08llX-%08llX %s %s%s\n", static_cast<unsigned long long>(base),
                         static_cast<unsigned long long>(base + region.RegionSize),
                         region.Type == MEM_MAPPED ? "mapped" : "private",
                         ProtectionText(region.Protect),
                         region.Protect & PAGE_GUARD ? " guard" : "");
        }
        at = end;
    }
    CloseHandle(process);
}

// The crash reporter of the project's Wine prefixes, which Wine starts for a process that met an
// exception nobody handled, in place of its debugger (that one could not attach here: "Can't
// attach process: error 5"). Wine has already said where the crash happened ("Unhandled ... at
// address ..."); the report adds the crashed process's modules with their address ranges and its
// committed memory outside them, so that the address can be placed: in a module, or in memory of
// the program's own (a heap, a stack) where no code should run. It is added to the file that its
// command line names (scripts/wine-exec prints it; Wine passes the crashed process's environment
// on damaged), else written to the error output. The event tells the crashed process to go on
// ending.
int ReportCrash(const char* processId, const char* event, const char* path) {
    const DWORD id = std::strtoul(processId, nullptr, 10);
    FILE* out = path ? std::fopen(path, "a") : nullptr;
    FILE* to = out ? out : stderr;
    if (path && !out) std::fprintf(to, "crash report: %s not opened\n", path);
    std::fprintf(to, "crash report: process %lu, its modules:\n", id);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, id);
    MODULEENTRY32 module = {sizeof(module)};
    if (snapshot == INVALID_HANDLE_VALUE) {
        // Through the emulator the process's memory cannot be read from outside; there the
        // test logs have each process's module loads.
        std::fprintf(to, "  (not listed: error %lu; see the modules' loads in the log)\n",
                     GetLastError());
    } else {
        for (BOOL more = Module32First(snapshot, &module); more;
             more = Module32Next(snapshot, &module)) {
            const auto base = reinterpret_cast<ULONG_PTR>(module.modBaseAddr);
            std::fprintf(to, "  %08llX-%08llX %s\n", static_cast<unsigned long long>(base),
                         static_cast<unsigned long long>(base + module.modBaseSize),
                         module.szExePath);
        }
        CloseHandle(snapshot);
    }
    std::fprintf(to, "crash report: process %lu, its memory outside the modules:\n", id);
    ReportMemory(to, id);
    std::fprintf(to, "crash report: process %lu, end\n", id);
    if (out) std::fclose(out);
    SetEvent(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(std::strtoul(event, nullptr, 10))));
    return 0;
}

// Holds a file open as a program's loader does between opening a library and mapping it (read
// access, others may read and delete it), until the process is ended: the setup program's tests
// replace a library that another process has open so.
int HoldOpen(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("not opened: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("held open\n");
    std::fflush(stdout);
    for (;;) Sleep(INFINITE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--hold-desktop") == 0) return HoldDesktop();
    if (argc == 3 && std::strcmp(argv[1], "--hold-open") == 0) return HoldOpen(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--crash-report") == 0)
        return ReportCrash(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
