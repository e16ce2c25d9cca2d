// A start by the autostart shortcut while "Start with Windows" is off ends at once: no main
// window, no tray icon, no hooks, exit code 0.
#include <gtest/gtest.h>

#include <string>

#include "engine/Records.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

void WriteOptions(const TempFolder& data, bool startWithWindows) {
    SettingsRecord settings = {};
    BuildDefaultSettings(settings, false, "Default");
    settings.startWithWindows = startWithWindows ? 1 : 0;
    ASSERT_TRUE(
        WriteFileBytes(data.File("Options.nxp"),
                       std::string(reinterpret_cast<const char*>(&settings), sizeof(settings))));
}

}  // namespace

TEST(AutostartStart, EndsAtOnceWhenStartWithWindowsIsOff) {
    ProgramUnderTest program;
    WriteOptions(program.DataFolder(), false);
    ASSERT_TRUE(program.Start("-WAITFORDATAPATH -AUTOSTART -MINIMIZE"));
    ASSERT_TRUE(program.Process().WaitForExit());
    EXPECT_EQ(program.Process().ExitCode(), 0u);
    EXPECT_EQ(FindTopWindow("NRXWindow", "Panewright", program.Process().Id()), nullptr);
    // The silent end saves nothing of the engine: no profile was written.
    EXPECT_FALSE(FileExists(program.DataFolder().File("Profile-Default.nxp")));
}

TEST(AutostartStart, RunsWhenStartWithWindowsIsOn) {
    ProgramUnderTest program;
    WriteOptions(program.DataFolder(), true);
    ASSERT_TRUE(program.Start("-WAITFORDATAPATH -AUTOSTART -MINIMIZE"));
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, 33795, 0, 0);
    ASSERT_TRUE(program.Process().WaitForExit());
    EXPECT_EQ(program.Process().ExitCode(), 0u);
}
