// Windows of programs that run as administrator. Wine runs every program at one integrity level,
// so the test tells the engine the levels through its seams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Elevation.h"
#include "engine/Records.h"
#include "engine/win32/ElevatedWindows.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/Application.h"
#include "framework/win32/TrayIcon.h"
#include "hooklib/HookMessages.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "ui/win32/FrameworkWindow.h"

using namespace pwtest;

namespace {

std::vector<HWND> g_elevatedForTest;
std::vector<std::string> g_balloons;

int IntegrityForTest(HWND window) {
    for (HWND elevated : g_elevatedForTest)
        if (elevated == window) return kIntegrityHigh;
    return kIntegrityMedium;
}

int OwnIntegrityForTest() {
    return kIntegrityMedium;
}

void WatchBalloons(DWORD message, const NOTIFYICONDATAA& data, BOOL) {
    if (message == NIM_MODIFY && (data.uFlags & NIF_INFO))
        g_balloons.push_back(std::string(data.szInfoTitle) + "|" + data.szInfo);
}

class ElevatedWindowsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InitAppForTests());
        if (!g_mainWindow)
            CreateMainWindow(0, MainWindowProc, "Panewright engine test", 1, 0x10000400);
        ASSERT_NE(g_mainWindow, nullptr);
    }
    void SetUp() override {
        BuildDefaultSettings(g_settings, false, "Default");
        BuildDefaultProfile(g_profile, "Panewright");
        g_windowIntegrity = IntegrityForTest;
        g_ownIntegrity = OwnIntegrityForTest;
        SetNotifyIconObserver(WatchBalloons);
    }
    void TearDown() override {
        SetNotifyIconObserver(nullptr);
        g_windowIntegrity = savedWindow_;
        g_ownIntegrity = savedOwn_;
        g_profile.enabled = 0;
    }

  private:
    int (*savedWindow_)(HWND) = g_windowIntegrity;
    int (*savedOwn_)() = g_ownIntegrity;
};

// Each window of a program above this one is noted once; the balloon says it once in the session;
// a window of a program at our level is not noted; a window that goes is forgotten.
TEST_F(ElevatedWindowsTest, EachElevatedWindowIsNotedAndTheBalloonShownOnce) {
    TestWindowProcess first, second, plain;
    ASSERT_TRUE(first.Start(Bits(), "class=PwAdmin title=Admin1"));
    ASSERT_TRUE(second.Start(Bits(), "class=PwAdmin title=Admin2"));
    ASSERT_TRUE(plain.Start(Bits(), "class=PwPlain title=Plain"));
    g_elevatedForTest = {first.Window(), second.Window()};

    MatchAndApply(first.Window(), 0);
    MatchAndApply(first.Window(), 0);
    MatchAndApply(second.Window(), 0);
    MatchAndApply(plain.Window(), 0);

    EXPECT_TRUE(RunsAsAdministrator(first.Window()));
    EXPECT_TRUE(RunsAsAdministrator(second.Window()));
    EXPECT_FALSE(RunsAsAdministrator(plain.Window()));
    ASSERT_EQ(g_balloons.size(), 1u) << "one balloon in a session";
    EXPECT_NE(g_balloons[0].find("runs as administrator"), std::string::npos) << g_balloons[0];
    EXPECT_NE(g_balloons[0].find("Start with administrator rights"), std::string::npos);
    EXPECT_EQ(g_balloons[0].find("%s"), std::string::npos) << g_balloons[0];
    // The window is listed all the same, so the list can say why it is not placed.
    EXPECT_GE(g_profile.windowCount, 3);

    SendMessageA(g_mainWindow, HM_WINDOWDESTROYED, W(first.Window()), 0);
    EXPECT_FALSE(RunsAsAdministrator(first.Window())) << "a gone window's handle stays noted";
    EXPECT_TRUE(RunsAsAdministrator(second.Window()));
}

}  // namespace
