// Cloaked windows on real windows: Wine cloaks nothing, so the test puts its own answer behind
// the engine's cloak query and sends the window manager's uncloak event itself.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/HeldWindows.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/Application.h"
#include "hooklib/HookMessages.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "ui/win32/FrameworkWindow.h"

using namespace pwtest;

namespace {

std::set<HWND> g_cloakedForTest;

bool CloakedForTest(HWND window) {
    return g_cloakedForTest.count(window) != 0;
}

constexpr DWORD kEventObjectUncloaked = 0x8018;

class CloakedWindowsTest : public ::testing::Test {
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
        g_cloakedForTest.clear();
        g_windowCloaked = CloakedForTest;
    }

    void TearDown() override {
        Pump(50);
        g_profile.enabled = 0;
        g_windowCloaked = saved_;
    }

    static void Pump(DWORD ms) {
        const DWORD start = GetTickCount();
        WaitFor([&] { return GetTickCount() - start >= ms; }, ms + 1000);
    }

    // A template that puts every window of the class at one place.
    static void PlaceClassAt(const char* windowClass, int x, int y, int width, int height) {
        WindowEntry& entry = g_profile.templates[g_profile.templateCount++];
        std::memset(&entry, 0, sizeof(entry));
        SetClass(entry, windowClass, MM_MATCHES);
        entry.actionFlags = AF_MOVE | AF_SIZE;
        entry.x = x;
        entry.y = y;
        entry.width = width;
        entry.height = height;
    }

    static bool IsAt(HWND window, int left, int top) {
        const RECT rect = WindowRect(window);
        return rect.left == left && rect.top == top;
    }

    static bool Entered(HWND window) {
        for (int i = 0; i < g_profile.windowCount; ++i)
            if (g_profile.windows[i].hwnd == HandleValue(window)) return true;
        return false;
    }

    static void Uncloak(HWND window) {
        g_cloakedForTest.erase(window);
        NotifyWinEvent(kEventObjectUncloaked, window, OBJID_WINDOW, CHILDID_SELF);
    }

  private:
    bool (*saved_)(HWND) = g_windowCloaked;
};

// A window reported while cloaked (a frame made ready before it is shown, a window opened on
// another desktop) is neither placed nor listed until the window manager uncloaks it; then it
// is placed as a window just shown.
TEST_F(CloakedWindowsTest, CloakedWindowIsHeldThenPlacedWhenUncloaked) {
    PlaceClassAt("PwCloaked", 240, 160, 420, 300);
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwCloaked title=Cloaked x=100 y=100 w=300 h=200"));
    HWND window = process.Window();
    ASSERT_TRUE(Settle(window));
    g_cloakedForTest.insert(window);

    SendMessageA(g_mainWindow, HM_WINDOWCREATED, W(window), 0);
    SendMessageA(g_mainWindow, HM_WINDOWSHOWN, 0, L(window));
    Pump(300);
    EXPECT_TRUE(IsHeldWhileCloaked(window));
    EXPECT_EQ(g_profile.windowCount, 0) << "a cloaked window was listed";
    EXPECT_TRUE(IsAt(window, 100, 100)) << "a cloaked window was placed";

    Uncloak(window);
    EXPECT_TRUE(WaitFor([&] { return Entered(window) && IsAt(window, 240, 160); }))
        << "not placed after the uncloak";
    EXPECT_FALSE(IsHeldWhileCloaked(window));
    const RECT rect = WindowRect(window);
    EXPECT_EQ(rect.right - rect.left, 420);
}

// A remembered window that the user sends to another desktop keeps its entry; a re-application
// of the profile does not place it while it is away, its place is not learned from there, and its
// return leaves it where it was.
TEST_F(CloakedWindowsTest, RememberedWindowAwayKeepsItsEntryAndIsNotPlaced) {
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwAway title=Away x=100 y=100 w=300 h=200"));
    HWND window = process.Window();
    ASSERT_TRUE(Settle(window));
    MatchAndApply(window, 0);  // the default entry: last position and size
    ASSERT_TRUE(Entered(window));
    ASSERT_EQ(+g_profile.windows[0].x, 100);
    const int count = g_profile.windowCount;

    g_cloakedForTest.insert(window);
    SetWindowPos(window, nullptr, 500, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Settle(window));
    SendMessageA(g_mainWindow, HM_WINDOWPOSCHANGED, W(window), 0);
    ReadMovedWindows();
    EXPECT_EQ(+g_profile.windows[0].x, 100) << "a place was learned while away";

    ReapplyAllWindows();
    Pump(300);
    EXPECT_TRUE(IsAt(window, 500, 50)) << "placed while away";
    EXPECT_TRUE(Entered(window)) << "the entry lost its window";
    EXPECT_EQ(g_profile.windowCount, count);

    Uncloak(window);
    Pump(300);
    EXPECT_TRUE(IsAt(window, 500, 50)) << "placed on its return";
    EXPECT_TRUE(Entered(window));

    // Back on screen, the same re-application places it.
    ReapplyAllWindows();
    EXPECT_TRUE(WaitFor([&] { return IsAt(window, 100, 100); }));
}

}  // namespace
