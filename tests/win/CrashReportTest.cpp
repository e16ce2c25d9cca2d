// The test world's crash reporter (set up in every Wine prefix of the project): a program that
// crashes ends at once instead of waiting for a debugger, and its modules are reported with their
// addresses, so that a crash in a run can be placed in the module it happened in.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// Through the emulator the modules cannot be listed from outside the crashed process; there the
// processes log their module loads instead, and only the report itself is looked for.
TEST(CrashReport, ACrashedProgramEndsAndIsReportedWithItsModules) {
    const char* emulated = std::getenv("PW_I386_EMULATED");
    const bool modulesListed = Bits() == 64 || !emulated || !*emulated;
    const std::string reports = "C:\\windows\\temp\\panewright-crash-reports.txt";
    std::string earlier;
    const bool hadReports = ReadFileBytes(reports, &earlier);
    TestWindowProcess program;
    ASSERT_TRUE(program.Start(Bits(), "title=Crashing crash=100"));
    const DWORD id = program.Process().Id();
    EXPECT_TRUE(program.Process().WaitForExit(20000)) << "the crashed program still runs";
    EXPECT_EQ(program.Process().ExitCode(), static_cast<DWORD>(STATUS_ILLEGAL_INSTRUCTION));
    std::string text;
    const std::string header = "crash report: process " + std::to_string(id) + ",";
    EXPECT_TRUE(WaitFor([&] {
        if (!ReadFileBytes(reports, &text) || text.find(header) == std::string::npos)
            return false;
        const size_t at = text.find(header);
        return !modulesListed || (text.find("TestWindow", at) != std::string::npos &&
                                  text.find("ntdll.dll", at) != std::string::npos);
    })) << "reports:\n"
        << text;
    // The expected report is not left for the run's log, which shows unexpected ones.
    if (hadReports)
        WriteFileBytes(reports, earlier);
    else
        DeleteFileA(reports.c_str());
}

}  // namespace
