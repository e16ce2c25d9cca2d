// The test world's crash reporter (set up in every Wine prefix of the project): a program that
// crashes ends at once instead of waiting for a debugger, and its modules and the rest of its
// memory are reported with their addresses, so that a crash in a run can be placed: in the module
// it happened in, or in memory of the program's own where no code should run.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

const char kReports[] = "C:\\windows\\temp\\panewright-crash-reports.txt";

struct Crash {
    DWORD id = 0;
    DWORD exitCode = 0;
    std::string caption;
    std::string report;  // this process's report, without its last line
};

// Starts the test window with ARGUMENTS, lets it crash and waits for its whole report. The
// expected report is not left for the run's log, which shows unexpected ones.
Crash CrashAndReport(const std::string& arguments) {
    Crash crash;
    std::string earlier;
    const bool hadReports = ReadFileBytes(kReports, &earlier);
    TestWindowProcess program;
    EXPECT_TRUE(program.Start(Bits(), arguments));
    if (!program.Window()) return crash;
    char caption[300] = "";
    GetWindowTextA(program.Window(), caption, sizeof(caption));
    crash.caption = caption;
    crash.id = program.Process().Id();
    EXPECT_TRUE(program.Process().WaitForExit(20000)) << "the crashed program still runs";
    crash.exitCode = program.Process().ExitCode();
    const std::string header = "crash report: process " + std::to_string(crash.id) + ",";
    std::string text;
    EXPECT_TRUE(WaitFor([&] {
        if (!ReadFileBytes(kReports, &text)) return false;
        const size_t at = text.find(header);
        if (at == std::string::npos) return false;
        const size_t end = text.find(header + " end", at);
        if (end == std::string::npos) return false;
        crash.report = text.substr(at, end - at);
        return true;
    })) << "reports:\n"
        << text;
    if (hadReports)
        WriteFileBytes(kReports, earlier);
    else
        DeleteFileA(kReports);
    return crash;
}

// Through the emulator the modules cannot be listed from outside the crashed process; there the
// processes log their module loads instead, and only the report itself is looked for.
TEST(CrashReport, ACrashedProgramEndsAndIsReportedWithItsModules) {
    const char* emulated = std::getenv("PW_I386_EMULATED");
    const bool modulesListed = Bits() == 64 || !emulated || !*emulated;
    const Crash crash = CrashAndReport("title=Crashing crash=100");
    EXPECT_EQ(crash.exitCode, static_cast<DWORD>(STATUS_ILLEGAL_INSTRUCTION));
    if (modulesListed) {
        EXPECT_NE(crash.report.find("TestWindow"), std::string::npos) << crash.report;
        EXPECT_NE(crash.report.find("ntdll.dll"), std::string::npos) << crash.report;
    }
}

// A jump through a bad pointer ends in memory that is no module's: the memory list names the
// region the crash address lies in, so that the report tells it from a crash in code. The
// memory is listed through the emulator too.
TEST(CrashReport, ACrashInTheProgramsOwnMemoryIsPlacedInItsMemoryList) {
    const Crash crash = CrashAndReport("title=Crashing crash=100 crashin=data");
    EXPECT_EQ(crash.exitCode, static_cast<DWORD>(STATUS_ACCESS_VIOLATION))
        << "read-write memory is not executable";
    const size_t at = crash.caption.find(" at ");
    ASSERT_NE(at, std::string::npos) << crash.caption;
    const unsigned long long address = std::strtoull(crash.caption.c_str() + at + 4, nullptr, 16);
    const size_t memory = crash.report.find("its memory");
    ASSERT_NE(memory, std::string::npos) << crash.report;
    std::istringstream lines(crash.report.substr(memory));
    std::string line, placed;
    while (std::getline(lines, line)) {
        unsigned long long from = 0, to = 0;
        char kind[16] = "", protection[8] = "";
        if (std::sscanf(line.c_str(), " %llx-%llx %15s %7s", &from, &to, kind, protection) == 4 &&
            from <= address && address < to)
            placed = std::string(kind) + " " + protection;
    }
    EXPECT_EQ(placed, "private rw-") << "address " << std::hex << address << " in:\n"
                                     << crash.report;
}

}  // namespace
