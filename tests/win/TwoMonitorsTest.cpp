// The real program on a desk whose second monitor comes and goes, as a laptop's does in its
// dock: screen triggers switch profiles on undocking and docking whatever layout the program
// started on, a window meant for a monitor that is gone is placed where the user can reach it,
// a window meant for the second monitor lands there exactly, and a dialog opened over a window on
// the second monitor stands inside it. These run only on the harness's two-monitor display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ProfileTriggers.h"
#include "framework/win32/Application.h"
#include "resources/resource.h"
#include "tests/win/support/DisplayLayout.h"
#include "tests/win/support/ProgramProfiles.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

class TwoMonitors : public ProgramProfilesTest {
  protected:
    void SetUp() override {
        if (!HasDisplayLayouts()) GTEST_SKIP() << "needs the harness's two-monitor display";
    }
    void TearDown() override {
        Quit();
        if (HasDisplayLayouts()) SetMonitorCount(1);
    }
    // The start is over once a sent message is answered by the loop.
    HWND StartProgram(const std::string& arguments) {
        if (!program_.Start(arguments)) return nullptr;
        HWND main = program_.WaitForMainWindow();
        if (main) Settle(main, 20000);
        return main;
    }
    // For failure messages: whether the program's loop answers, and the monitors this process
    // sees.
    std::string ProgramState() {
        HWND main = program_.WaitForMainWindow(0);
        const DWORD start = GetTickCount();
        const bool answers = main && Settle(main, 5000);
        return std::string(!main     ? "no main window"
                           : answers ? "the program answers in " +
                                           std::to_string(GetTickCount() - start) + " ms"
                                     : "the program does not answer in 5 s") +
               ", " + std::to_string(GetSystemMetrics(SM_CMONITORS)) + " monitors here";
    }
};

// Profiles "Laptop" and "Docked" whose screen triggers name the virtual screen of one monitor and
// of both, each checked at start.
class TwoMonitorsDock : public TwoMonitors, public ::testing::WithParamInterface<int> {};

TEST_P(TwoMonitorsDock, UndockingAndDockingSwitchProfilesAndMoveOpenWindows) {
    const int startCount = GetParam();
    ASSERT_TRUE(SetMonitorCount(startCount));
    auto laptop = NewProfile();
    AddPlacingTemplate(*laptop, "PwDockClass", 100, 120, 400, 300);
    laptop->trigger = {0, 0, 1, 1, 0, 0, 1280, 1024};
    WriteProfile("Laptop", *laptop);
    auto docked = NewProfile();
    AddPlacingTemplate(*docked, "PwDockClass", 1400, 150, 420, 310);
    docked->trigger = {0, 0, 1, 1, 0, 0, 2304, 1024};
    WriteProfile("Docked", *docked);
    WriteOptions(startCount == 1 ? "Docked" : "Laptop");  // the trigger decides, not the option

    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwDockClass x=10 y=20 w=200 h=150"));
    ASSERT_NE(StartProgram("-MINIMIZE"), nullptr);
    auto expectLayout = [&](int count, const char* when) {
        if (count == 1)
            EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 100, 120, 400, 300); }))
                << when << ", one monitor: " << Describe(window.Window());
        else
            EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 1400, 150, 420, 310); }))
                << when << ", two monitors: " << Describe(window.Window());
    };
    expectLayout(startCount, "at start");
    const int other = 3 - startCount;
    ASSERT_TRUE(SetMonitorCount(other));
    expectLayout(other, "after the first change");
    ASSERT_TRUE(SetMonitorCount(startCount));
    expectLayout(startCount, "after the change back");
    EXPECT_EQ(CurrentProfileAfterQuit(), startCount == 1 ? "Laptop" : "Docked");
}

INSTANTIATE_TEST_SUITE_P(StartLayouts, TwoMonitorsDock, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Undocked" : "Docked");
                         });

// "Laptop" and "Docked" as above. "Laptop" places the test windows; "Docked" remembers them: a
// window opens where its program puts it and then stands where the user last moved it.
class TwoMonitorsKeep : public TwoMonitors {
  protected:
    static constexpr const char* kClass = "PwKeepClass";
    void WriteDockProfiles(bool dockedRemembers) {
        auto laptop = NewProfile();
        AddPlacingTemplate(*laptop, kClass, 100, 120, 400, 300);
        laptop->trigger = {0, 0, 1, 1, 0, 0, 1280, 1024};
        WriteProfile("Laptop", *laptop);
        auto docked = NewProfile();
        if (dockedRemembers)
            AddRememberingTemplate(*docked, kClass, 0, 0, 0, 0);
        else
            AddPlacingTemplate(*docked, kClass, 1400, 150, 400, 300);
        docked->trigger = {0, 0, 1, 1, 0, 0, 2304, 1024};
        WriteProfile("Docked", *docked);
        WriteOptions("Docked");
    }
    bool OpenWindow(TestWindowProcess& window, const char* title, int x) {
        return window.Start(Bits(), std::string("class=") + kClass + " title=\"" + title +
                                        "\" x=" + std::to_string(x) + " y=20 w=200 h=150");
    }
    // As a user moves a window: well after the program met or placed it (a move that comes at
    // once may be the window's own program taking its place back).
    static void MoveLikeAUser(HWND window, int x, int y) {
        Sleep(kAfterPlacementMs);
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    static constexpr DWORD kAfterPlacementMs = 2500;
};

// Docked, two windows are moved onto the second monitor and learned. Undocking loads "Laptop",
// docking loads "Docked" again: the window open throughout, and the one closed while undocked and
// opened again, stand where they were moved, though the program never saved "Docked" itself.
TEST_F(TwoMonitorsKeep, ADockRoundTripKeepsThePlacesLearnedWhileDocked) {
    ASSERT_TRUE(SetMonitorCount(2));
    WriteDockProfiles(true);
    TestWindowProcess open, reopened;
    ASSERT_TRUE(OpenWindow(open, "Keep Open", 10));
    ASSERT_TRUE(OpenWindow(reopened, "Keep Reopened", 30));
    ASSERT_NE(StartProgram("-MINIMIZE"), nullptr);
    MoveLikeAUser(open.Window(), 1400, 150);
    MoveLikeAUser(reopened.Window(), 1500, 300);
    ASSERT_TRUE(WaitFor([&] {
        return StoredAt("Docked", "Keep Open", 1400, 150) &&
               StoredAt("Docked", "Keep Reopened", 1500, 300);
    })) << "the places learned while docked never reached the data folder";

    ASSERT_TRUE(SetMonitorCount(1));
    ASSERT_TRUE(WaitFor([&] { return IsPlaced(open.Window(), 100, 120, 400, 300); }))
        << "undocked: " << Describe(open.Window()) << "; " << ProgramState();
    PostMessageA(reopened.Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(reopened.Process().WaitForExit());

    ASSERT_TRUE(SetMonitorCount(2));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(open.Window(), 1400, 150, 200, 150); }))
        << "docked again, the window open throughout: " << Describe(open.Window()) << "; "
        << ProgramState();
    TestWindowProcess again;
    ASSERT_TRUE(OpenWindow(again, "Keep Reopened", 30));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(again.Window(), 1500, 300, 200, 150); }))
        << "docked again, the window opened again: " << Describe(again.Window());
    EXPECT_EQ(CurrentProfileAfterQuit(), "Docked");
}

// When a monitor goes, Windows moves its windows onto the one left before the display change
// is reported. That move is not the user's: the docked place stays what the user made it.
TEST_F(TwoMonitorsKeep, TheSystemsMovesWhileUndockingAreNotLearned) {
    ASSERT_TRUE(SetMonitorCount(2));
    WriteDockProfiles(true);
    TestWindowProcess window;
    ASSERT_TRUE(OpenWindow(window, "Keep Docked", 10));
    ASSERT_NE(StartProgram("-MINIMIZE"), nullptr);
    MoveLikeAUser(window.Window(), 1400, 150);
    ASSERT_TRUE(WaitFor([&] { return StoredAt("Docked", "Keep Docked", 1400, 150); }));

    ASSERT_TRUE(SetMonitorCount(1, [&] {
        SetWindowPos(window.Window(), nullptr, 1080, 150, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }));
    ASSERT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 100, 120, 400, 300); }))
        << "undocked: " << Describe(window.Window()) << "; " << ProgramState();
    auto docked = StoredEntry("Docked", "Keep Docked");
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(int{docked->x}, 1400) << "the system's move was learned";

    ASSERT_TRUE(SetMonitorCount(2));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 1400, 150, 200, 150); }))
        << "docked again: " << Describe(window.Window()) << "; " << ProgramState();
}

// A monitor that sleeps and wakes within the settle time: no profile is applied, no window moves.
TEST_F(TwoMonitorsKeep, AMonitorThatBlinksMovesNoWindow) {
    ASSERT_TRUE(SetMonitorCount(2));
    // "Docked" places its windows and does not learn: applying it again would move the window
    // back from where the user put it.
    WriteDockProfiles(false);
    TestWindowProcess window;
    ASSERT_TRUE(OpenWindow(window, "Keep Blink", 10));
    // A loaded machine may need seconds to switch a monitor off and on: the program under test
    // waits longer for the layout to hold still than a desk's 2 s.
    constexpr DWORD kSettleMs = 10000;
    SetEnvironmentVariableA("PW_DISPLAY_SETTLE_MS", std::to_string(kSettleMs).c_str());
    HWND main = StartProgram("-MINIMIZE");
    SetEnvironmentVariableA("PW_DISPLAY_SETTLE_MS", nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 1400, 150, 400, 300); }))
        << Describe(window.Window());
    MoveLikeAUser(window.Window(), 1500, 200);
    ASSERT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 1500, 200, 400, 300); }));

    const DWORD start = GetTickCount();
    ASSERT_TRUE(SetMonitorCount(1));
    ASSERT_TRUE(SetMonitorCount(2));
    const DWORD blink = GetTickCount() - start;
    // The harness switches monitors in well under a second; one that took longer than the settle
    // time made two changes, not a blink, and this run shows nothing about blinks.
    if (blink >= kSettleMs - 500)
        GTEST_SKIP() << "the monitor came back after " << blink << " ms here: not a blink";
    // Both changes and the settle time after the last are over once this has passed.
    Sleep(kSettleMs + 3000);
    ASSERT_TRUE(Settle(program_.WaitForMainWindow(), 5000)) << ProgramState();
    EXPECT_TRUE(IsPlaced(window.Window(), 1500, 200, 400, 300))
        << "after the blink: " << Describe(window.Window());
    EXPECT_EQ(CurrentProfileAfterQuit(), "Docked");
}

// A template that puts its windows on the second monitor: undocked, the window lands on the
// monitor left, size kept, moved no farther than needed; docked again, the next window lands on
// the second monitor exactly, and the template still holds its place.
TEST_F(TwoMonitors, AWindowMeantForAGoneMonitorIsPlacedInSight) {
    ASSERT_TRUE(SetMonitorCount(1));
    auto profile = NewProfile();
    const int index = profile->templateCount;
    AddPlacingTemplate(*profile, "PwGoneClass", 1500, 200, 400, 300);
    WriteProfile("Default", *profile);
    WriteOptions("Default");
    ASSERT_NE(StartProgram("-MINIMIZE"), nullptr);

    TestWindowProcess undocked;
    ASSERT_TRUE(undocked.Start(Bits(), "class=PwGoneClass x=10 y=20 w=200 h=150"));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(undocked.Window(), 880, 200, 400, 300); }))
        << Describe(undocked.Window());
    EXPECT_TRUE(Inside(WindowRect(undocked.Window()), kPrimaryMonitor));

    ASSERT_TRUE(SetMonitorCount(2));
    TestWindowProcess docked;
    ASSERT_TRUE(docked.Start(Bits(), "class=PwGoneClass x=10 y=20 w=200 h=150"));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(docked.Window(), 1500, 200, 400, 300); }))
        << Describe(docked.Window()) << "; " << ProgramState();

    Quit();
    auto saved = ReadProfile("Default");
    ASSERT_NE(saved, nullptr);
    ASSERT_GT(saved->templateCount, index);
    EXPECT_EQ(saved->templates[index].x, 1500);
    EXPECT_EQ(saved->templates[index].y, 200);
}

// The Options dialog opens centred over the main dialog; with the main dialog on the monitor
// docked after the start, the dialog stands inside that monitor, pushed in from its right edge.
TEST_F(TwoMonitors, ADialogOverAWindowOnTheSecondMonitorStandsInsideIt) {
    ASSERT_TRUE(SetMonitorCount(1));
    WriteOptions("Default");
    ASSERT_TRUE(program_.Start());
    HWND mainDialog = WaitForWindow("#32770", "Panewright", program_.Process().Id());
    ASSERT_NE(mainDialog, nullptr);
    ASSERT_TRUE(SetMonitorCount(2));

    RECT own = WindowRect(mainDialog);
    // Partly past the second monitor's right edge, as a user may leave it.
    const int left = kSecondMonitor.right - (own.right - own.left) / 2;
    SetWindowPos(mainDialog, nullptr, left, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(WaitFor([&] { return WindowRect(mainDialog).left == left; }))
        << "the main dialog stays at " << Describe(mainDialog) << "; " << ProgramState();
    PostMessageA(GetDlgItem(mainDialog, IDC_MAIN_OPTIONS), BM_CLICK, 0, 0);
    HWND options = WaitForWindow("#32770", "Options", program_.Process().Id());
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(options) != FALSE; }));
    RECT r = WindowRect(options);
    EXPECT_TRUE(Inside(r, kSecondMonitor))
        << "Options at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    EXPECT_EQ(r.right, kSecondMonitor.right);
    SendDlgItemMessageA(options, IDCANCEL, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(options); }));
}

// Fills the stack below the caller with copies of a handle, as earlier calls leave their locals.
__attribute__((noinline)) void LeaveOnTheStack(HANDLE handle) {
    volatile HANDLE copies[8192];
    for (auto& copy : copies) copy = handle;
}

// Changing the monitors starts a Unix program, for which Wine hands back handles taken from
// stale stack contents; a handle of the test that was left there must stay open (once one was
// closed it was the registry's root key, and the test's program could no longer be started).
TEST_F(TwoMonitors, ChangingTheMonitorsClosesNoHandleOfTheTest) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    for (int count : {2, 1}) {
        LeaveOnTheStack(event);
        ASSERT_TRUE(SetMonitorCount(count));
        DWORD flags = 0;
        ASSERT_TRUE(GetHandleInformation(event, &flags))
            << "the event was closed by the change to " << count << " monitor(s)";
    }
    CloseHandle(event);
}

}  // namespace
