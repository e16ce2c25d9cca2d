// The elevated start task through the system's Task Scheduler interface. Wine's scheduler keeps
// the task's actions and drops the log-on trigger and the run level (it has neither): what is
// checked here is what it keeps.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "framework/ElevatedStartTask.h"
#include "framework/win32/ElevatedStart.h"

namespace {

constexpr char kProduct[] = "PanewrightTaskTest";

std::string ThisProgram() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

TEST(ElevatedStart, RegisteredReadBackAndRemoved) {
    ASSERT_TRUE(RemoveElevatedStart(kProduct)) << "no task is no failure";
    std::string xml;
    EXPECT_FALSE(ReadElevatedStart(kProduct, &xml));

    const std::string program = ThisProgram();
    ASSERT_TRUE(RegisterElevatedStart(kProduct, program.c_str(), "-AUTOSTART"));
    ASSERT_TRUE(ReadElevatedStart(kProduct, &xml));
    const char* const settings[] = {
        "<Description>Starts PanewrightTaskTest at log-on with administrator rights.</Description>",
        "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>",
        "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
        "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
        "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>",
    };
    for (const char* setting : settings)
        EXPECT_NE(xml.find(setting), std::string::npos) << setting << " in\n" << xml;
    if (xml.find("<Command>") != std::string::npos) {
        // Windows gives the action back (Wine 8 does not keep actions).
        EXPECT_TRUE(TaskStartsProgram(xml, program)) << xml;
        EXPECT_NE(xml.find("HighestAvailable"), std::string::npos) << xml;
    }

    // Registering again replaces the task rather than failing on the name.
    EXPECT_TRUE(RegisterElevatedStart(kProduct, program.c_str(), "-AUTOSTART"));

    EXPECT_TRUE(RemoveElevatedStart(kProduct));
    EXPECT_FALSE(ReadElevatedStart(kProduct, &xml)) << "still registered after the removal";
    EXPECT_TRUE(RemoveElevatedStart(kProduct)) << "removing twice";
}

}  // namespace
