// The window rules on real windows: the engine runs in this process behind a main window of its
// own; the windows it acts on belong to separate test programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Records.h"
#include "engine/Actions.h"
#include "engine/win32/Engine.h"
#include "engine/win32/HeldWindows.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/Placement.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/Application.h"
#include "hooklib/HookMessages.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"
#include "ui/win32/FrameworkWindow.h"

using namespace pwtest;

namespace {

bool IsAt(HWND window, int left, int top) {
    RECT rect = WindowRect(window);
    return rect.left == left && rect.top == top;
}

bool IsAt(HWND window, const RECT& place) {
    RECT rect = WindowRect(window);
    return EqualRect(&rect, &place) != FALSE;
}

std::string Describe(HWND window) {
    RECT r = WindowRect(window);
    char text[160];
    std::snprintf(text, sizeof(text), "%ld,%ld %ldx%ld%s%s", r.left, r.top, r.right - r.left,
                  r.bottom - r.top, IsIconic(window) ? " minimized" : "",
                  IsZoomed(window) ? " maximized" : "");
    return text;
}

// Lines of a test program's log that equal the text (the program writes text mode: "\r\n").
int LogLines(const std::string& path, const char* text) {
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) return 0;
    int count = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == text) ++count;
        start = end + 1;
    }
    return count;
}

// The window programs of both widths that this machine runs: the watch acts on either alike.
std::vector<int> TargetWidths() {
    std::vector<int> widths = {Bits()};
    const int other = Bits() == 64 ? 32 : 64;
    if (!TestWindowExe(other).empty() && FileExists(TestWindowExe(other))) widths.push_back(other);
    return widths;
}

class WindowRulesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InitAppForTests());
        if (!g_mainWindow) {
            // Not titled "Panewright", so hook messages of a real program under test never
            // come here.
            CreateMainWindow(0, MainWindowProc, "Panewright engine test", 1, 0x10000400);
        }
        ASSERT_NE(g_mainWindow, nullptr);
    }

    void SetUp() override {
        BuildDefaultSettings(g_settings, false, "Default");
        BuildDefaultProfile(g_profile, "Panewright");
    }

    void TearDown() override {
        // Replays of this test's delay threads must not reach the next test's lists.
        PumpFor(50);
        g_profile.enabled = 0;
    }

    static void PumpFor(DWORD ms) {
        DWORD start = GetTickCount();
        WaitFor([&] { return GetTickCount() - start >= ms; }, ms + 1000);
    }

    static WindowEntry& AddTemplate(const char* caption, const char* windowClass, uint32_t flags) {
        WindowEntry& entry = g_profile.templates[g_profile.templateCount++];
        std::memset(&entry, 0, sizeof(entry));
        SetCaption(entry, caption, MM_MATCHES);
        SetClass(entry, windowClass, MM_MATCHES);
        entry.actionFlags = flags;
        return entry;
    }

    static void Report(HWND window) {
        PostMessageA(g_mainWindow, HM_WINDOWCREATED, reinterpret_cast<WPARAM>(window), 0);
    }

    static int FrontEntryOf(HWND window) {
        return g_profile.windowCount > 0 && g_profile.windows[0].hwnd == HandleValue(window) ? 1
                                                                                             : 0;
    }
};

TEST_F(WindowRulesTest, NewNotepadWindowIsRememberedAndPlacedWhenItAppearsAgain) {
    const std::string args = "class=Notepad \"title=Untitled - Notepad\" x=100 y=100 w=400 h=300";
    HWND first;
    {
        TestWindowProcess process;
        ASSERT_TRUE(process.Start(Bits(), args));
        first = process.Window();
        Report(first);
        ASSERT_TRUE(WaitFor([&] { return FrontEntryOf(first) == 1; }));
        const WindowEntry& entry = g_profile.windows[0];
        EXPECT_EQ(g_profile.windowCount, 1);
        EXPECT_STREQ(entry.caption, "Untitled - Notepad");
        EXPECT_STREQ(entry.windowClass, "Notepad");
        EXPECT_NE(std::strstr(entry.program, "TestWindow"), nullptr) << entry.program;
        EXPECT_EQ(+entry.actionFlags, 0x40Fu);
        EXPECT_EQ(+entry.lastState, STATE_NORMAL);
        RECT rect = WindowRect(first);
        EXPECT_EQ(+entry.x, rect.left);
        EXPECT_EQ(+entry.width, rect.right - rect.left);

        // The user moves it and closes it: the entry remembers where it was.
        SetWindowPos(first, nullptr, 320, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PostMessageA(g_mainWindow, HM_WINDOWCLOSING, reinterpret_cast<WPARAM>(first), 0);
        ASSERT_TRUE(WaitFor([] { return g_profile.windows[0].hwnd == 0; }));
        EXPECT_EQ(+g_profile.windows[0].x, 320);
        EXPECT_EQ(+g_profile.windows[0].y, 210);
    }

    TestWindowProcess again;
    ASSERT_TRUE(again.Start(Bits(), args));
    ASSERT_TRUE(IsAt(again.Window(), 100, 100));
    Report(again.Window());
    EXPECT_TRUE(WaitFor([&] { return IsAt(again.Window(), 320, 210); }))
        << "left " << WindowRect(again.Window()).left;
    EXPECT_EQ(g_profile.windowCount, 1) << "the same entry serves the window again";
    EXPECT_EQ(FrontEntryOf(again.Window()), 1);
}

TEST_F(WindowRulesTest, LastPositionFollowsTheWindowOnTheVirtualScreenOnly) {
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwFollow \"title=Follow me\" x=100 y=100"));
    HWND window = process.Window();
    Report(window);
    ASSERT_TRUE(WaitFor([&] { return FrontEntryOf(window) == 1; }));
    ASSERT_EQ(+g_profile.windows[0].actionFlags, 0x0Fu) << "a default entry";

    struct Move {
        const char* name;
        int x, y;
        int expectX, expectY;
    } moves[] = {
        {"on screen", 250, 180, 250, 180},
        {"partly off-screen", -100, -50, -100, -50},
        {"entirely outside", 6000, 6000, -100, -50},
    };
    for (const Move& m : moves) {
        SetWindowPos(window, nullptr, m.x, m.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_TRUE(WaitFor([&] { return IsAt(window, m.x, m.y); })) << m.name;
        // As a hook reports it: the mark, then the report; the engine removes the mark when it
        // reads the place, after the settle time.
        SetPropA(window, PW_MOVE_REPORT_PROP, g_mainWindow);
        PostMessageA(g_mainWindow, HM_WINDOWPOSCHANGED, reinterpret_cast<WPARAM>(window), 0);
        ASSERT_TRUE(WaitFor([&] { return GetPropA(window, PW_MOVE_REPORT_PROP) == nullptr; }))
            << m.name;
        EXPECT_EQ(+g_profile.windows[0].x, m.expectX) << m.name;
        EXPECT_EQ(+g_profile.windows[0].y, m.expectY) << m.name;
        EXPECT_EQ(+g_profile.windows[0].hwnd, HandleValue(window)) << "a move keeps the window";
    }
}

TEST_F(WindowRulesTest, CloseWithExecuteRunsTheCommandAndClosesTheWindow) {
    TempFolder folder;
    std::string marker = folder.File("ran.txt");
    WindowEntry& entry = AddTemplate("Close me", "PwCloseTarget", AF_CLOSE | AF_EXECUTE);
    std::snprintf(entry.command, sizeof(entry.command), "cmd.exe;/c echo ran> \"%s\"",
                  marker.c_str());
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwCloseTarget \"title=Close me\""));
    Report(process.Window());
    EXPECT_TRUE(WaitFor([&] { return FileExists(marker); })) << "the command did not run";
    EXPECT_TRUE(process.Process().WaitForExit()) << "the window was not closed";
    EXPECT_EQ(g_profile.windowCount, 0) << "a closed window is not remembered";
}

TEST_F(WindowRulesTest, TimeDelayPlacesTheWindowAgainLater) {
    WindowEntry& entry = AddTemplate("Delayed", "PwDelayTarget", AF_MOVE | AF_SIZE | AF_TIME_DELAY);
    entry.x = 200;
    entry.y = 150;
    entry.width = 320;
    entry.height = 240;
    // Longer than the watch after the placement, so the delay alone places the window again.
    entry.timeDelayMs = 2500;
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwDelayTarget title=Delayed x=100 y=100"));
    HWND window = process.Window();
    Report(window);
    ASSERT_TRUE(WaitFor([&] { return IsAt(window, 200, 150); })) << "not placed at creation";
    RECT rect = WindowRect(window);
    EXPECT_EQ(rect.right - rect.left, 320);
    ASSERT_TRUE(WaitFor([&] { return !IsWatchingPlacement(window); }));

    // The window is moved after the watch; the delayed application puts it back.
    SetWindowPos(window, nullptr, 420, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(IsAt(window, 420, 330));
    EXPECT_TRUE(WaitFor([&] { return IsAt(window, 200, 150); })) << "not placed again";
    // The window entry made from the template keeps its window after the delayed application.
    PumpFor(100);
    EXPECT_EQ(FrontEntryOf(window), 1);
    EXPECT_EQ(g_profile.windowCount, 1);
}

TEST_F(WindowRulesTest, WaitForTextChangeRematchesAndReleasesTheOldEntry) {
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=Notepad \"title=Untitled - Notepad\""));
    HWND window = process.Window();
    Report(window);
    ASSERT_TRUE(WaitFor([&] { return FrontEntryOf(window) == 1; }));
    ASSERT_EQ(+g_profile.windows[0].actionFlags & AF_TEXT_DELAY, uint32_t{AF_TEXT_DELAY});

    SetWindowTextA(window, "a.txt - Notepad");
    ASSERT_TRUE(WaitFor([] { return g_profile.windowCount == 2; })) << "no re-match";
    EXPECT_STREQ(g_profile.windows[0].caption, "a.txt - Notepad");
    EXPECT_EQ(+g_profile.windows[0].hwnd, HandleValue(window));
    EXPECT_EQ(+g_profile.windows[0].actionFlags, 0x0Fu) << "template 2 without its delays";
    EXPECT_STREQ(g_profile.windows[1].caption, "Untitled - Notepad");
    EXPECT_EQ(+g_profile.windows[1].hwnd, 0u) << "the old entry was not released";
}

TEST_F(WindowRulesTest, IgnoreIfExistsLeavesASecondWindowAlone) {
    TestWindowProcess first;
    ASSERT_TRUE(first.Start(Bits(), "class=PwSolo title=Solo x=100 y=100"));
    Report(first.Window());
    ASSERT_TRUE(WaitFor([&] { return FrontEntryOf(first.Window()) == 1; }));
    WindowEntry& entry = g_profile.windows[0];
    entry.actionFlags = AF_MOVE | AF_SIZE | AF_IGNORE_IF_EXISTS;
    entry.x = 500;
    entry.y = 400;

    TestWindowProcess second;
    ASSERT_TRUE(second.Start(Bits(), "class=PwSolo title=Solo x=120 y=130"));
    MatchAndApply(second.Window(), 0);
    ASSERT_TRUE(Settle(second.Window()));
    EXPECT_TRUE(IsAt(second.Window(), 120, 130));
    EXPECT_EQ(g_profile.windowCount, 1);
    EXPECT_EQ(FrontEntryOf(first.Window()), 1);

    // Without a window of its own the entry takes the next one.
    entry.hwnd = 0;
    MatchAndApply(second.Window(), 0);
    EXPECT_TRUE(WaitFor([&] { return IsAt(second.Window(), 500, 400); }));
}

// Wine reports windows at creation, hidden ones included; they are matched only once shown.
TEST_F(WindowRulesTest, HiddenWindowIsMatchedOnlyOnceShown) {
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwHidden title=Hidden hidden=1"));
    HWND window = process.Window();
    MatchAndApply(window, 0);
    EXPECT_EQ(g_profile.windowCount, 0);
    PumpFor(200);
    EXPECT_EQ(g_profile.windowCount, 0) << "a hidden window was taken";
    EXPECT_FALSE(IsWindowVisible(window));

    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_TRUE(WaitFor([&] { return FrontEntryOf(window) == 1; }));
}

// The report of the show (a move report from the call-window hook, a shown report from the
// call-window-return hook) matches a window held back while hidden at once, without waiting for
// anything else; a report while it is still hidden leaves it held, and a destroyed one is gone.
TEST_F(WindowRulesTest, HeldWindowIsMatchedWhenItsShowIsReported) {
    struct Case {
        const char* name;
        UINT message;
    } cases[] = {{"move report", HM_WINDOWPOSCHANGED}, {"shown report", HM_WINDOWSHOWN}};
    auto report = [](UINT message, HWND window) {
        if (message == HM_WINDOWSHOWN)
            SendMessageA(g_mainWindow, message, 0, L(window));
        else
            SendMessageA(g_mainWindow, message, W(window), 0);
    };
    for (const Case& c : cases) {
        SetUp();
        TestWindowProcess process;
        ASSERT_TRUE(process.Start(Bits(), "class=PwHeld title=Held hidden=1")) << c.name;
        HWND window = process.Window();
        MatchAndApply(window, 0);
        report(c.message, window);
        EXPECT_EQ(g_profile.windowCount, 0) << c.name << ": a hidden window was taken";

        ShowWindow(window, SW_SHOWNORMAL);
        ASSERT_TRUE(Settle(window) && IsWindowVisible(window)) << c.name;
        report(c.message, window);  // handled before this returns: no timer has run
        EXPECT_EQ(FrontEntryOf(window), 1) << c.name;
    }

    TestWindowProcess gone;
    ASSERT_TRUE(gone.Start(Bits(), "class=PwGone title=Gone hidden=1"));
    SetUp();
    MatchAndApply(gone.Window(), 0);
    SendMessageA(g_mainWindow, HM_WINDOWDESTROYED, W(gone.Window()), 0);
    ShowWindow(gone.Window(), SW_SHOWNORMAL);
    ASSERT_TRUE(Settle(gone.Window()));
    SendMessageA(g_mainWindow, HM_WINDOWSHOWN, 0, L(gone.Window()));
    EXPECT_EQ(g_profile.windowCount, 0) << "a window reported destroyed was still held";
}

// Wine also reports windows that no program shows as its own: each thread's "Default IME" window
// and an input method's windows. They are not held back, so even when one is shown it is neither
// matched nor listed.
TEST_F(WindowRulesTest, InputMethodWindowsAreNotHeld) {
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwWithIme title=WithIme"));
    HWND defaultIme = FindTopWindow("IME", nullptr, process.Process().Id());

    WNDCLASSA imeClass = {};
    imeClass.style = CS_IME;
    imeClass.lpfnWndProc = DefWindowProcA;
    imeClass.hInstance = GetModuleHandleA(nullptr);
    imeClass.lpszClassName = "PwInputMethodUi";
    RegisterClassA(&imeClass);
    HWND inputMethodUi = CreateWindowExA(0, "PwInputMethodUi", "Composition", WS_POPUP, 0, 0, 100,
                                         50, nullptr, nullptr, imeClass.hInstance, nullptr);

    struct Case {
        const char* name;
        HWND window;
    } cases[] = {{"the Default IME window", defaultIme},
                 {"an input method's window", inputMethodUi}};
    for (const Case& c : cases) {
        SetUp();
        ASSERT_NE(c.window, nullptr) << c.name;
        ASSERT_FALSE(IsWindowVisible(c.window)) << c.name;
        MatchAndApply(c.window, 0);
        ShowWindow(c.window, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(Settle(c.window) && IsWindowVisible(c.window)) << c.name;
        SendMessageA(g_mainWindow, HM_WINDOWSHOWN, 0, L(c.window));
        PumpFor(200);  // the held list's poll would have matched it by now
        EXPECT_EQ(g_profile.windowCount, 0) << c.name << " was held and then taken";
        ShowWindow(c.window, SW_HIDE);
    }
    DestroyWindow(inputMethodUi);
}

// The hooks post no further move report of a window while its mark is set; handling a report
// removes the mark, also while the profile is disabled, or the window would fall silent.
TEST_F(WindowRulesTest, MoveReportRemovesTheWindowsReportMark) {
    HWND window = CreateWindowExA(0, "STATIC", "marked", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    for (int enabled : {1, 0}) {
        g_profile.enabled = enabled;
        SetPropA(window, PW_MOVE_REPORT_PROP, g_mainWindow);
        SendMessageA(g_mainWindow, HM_WINDOWPOSCHANGED, W(window), 0);
        EXPECT_TRUE(WaitFor([&] { return GetPropA(window, PW_MOVE_REPORT_PROP) == nullptr; }))
            << "enabled " << enabled;
    }
    DestroyWindow(window);
}

// At the first start the program opens a folder window to learn the Explorer caption: that
// window is closed and not remembered.
TEST_F(WindowRulesTest, FirstExplorerWindowTeachesItsCaptionAndIsClosed) {
    g_settings.learnExplorerCaption = 1;
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=CabinetWClass \"title=File Explorer\""));
    Report(process.Window());
    EXPECT_TRUE(WaitFor([] { return g_settings.learnExplorerCaption == 0; }));
    EXPECT_STREQ(g_settings.explorerCaption, "File Explorer");
    EXPECT_TRUE(process.Process().WaitForExit()) << "the folder window was not closed";
    EXPECT_EQ(g_profile.windowCount, 0);
}

// The view code asks the shell for its folder windows; a window the shell does not list (and a
// shell without these objects, as under Wine) leaves the recorded view as it was.
TEST_F(WindowRulesTest, ExplorerViewOfAWindowTheShellDoesNotKnowStaysAsRecorded) {
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=CabinetWClass title=Folder"));
    WindowEntry entry = {};
    entry.actionFlags = AF_VIEW_MODE;
    entry.viewMode = 4;
    entry.iconSize = 48;
    ReadExplorerView(process.Window(), entry);
    WriteExplorerView(process.Window(), entry);
    EXPECT_EQ(+entry.viewMode, 4);
    EXPECT_EQ(+entry.iconSize, 48);
}

// The held list looks once at a held window's visibility: a window shown right after a look that
// found it hidden stays held and is matched at the next look.
BOOL WINAPI ShowAtFirstLook(HWND window);
HWND g_showAtFirstLook;

BOOL WINAPI ShowAtFirstLook(HWND window) {
    if (window != g_showAtFirstLook) return IsWindowVisible(window);
    g_showAtFirstLook = nullptr;
    BOOL visible = IsWindowVisible(window);
    ShowWindow(window, SW_SHOWNOACTIVATE);  // shown between this look and any later one
    return visible;
}

TEST_F(WindowRulesTest, WindowShownRightAfterALookIsStillMatched) {
    struct Restore {
        ~Restore() {
            g_heldWindowVisible = IsWindowVisible;
            g_showAtFirstLook = nullptr;
        }
    } restore;
    WindowEntry& entry = AddTemplate("Shown late", "PwShownLate", AF_MOVE | AF_SIZE);
    entry.x = 240;
    entry.y = 170;
    entry.width = 360;
    entry.height = 260;
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwShownLate \"title=Shown late\" hidden=1"));
    HWND window = process.Window();
    g_showAtFirstLook = window;
    g_heldWindowVisible = ShowAtFirstLook;
    MatchAndApply(window, 0);
    ASSERT_EQ(g_profile.windowCount, 0);
    EXPECT_TRUE(WaitFor([&] { return FrontEntryOf(window) == 1; }, 5000))
        << "the window shown between two looks was dropped unmatched";
    EXPECT_EQ(g_showAtFirstLook, nullptr) << "the held list never looked";
    EXPECT_TRUE(WaitFor(
        [&] {
            return IsAt(window, {240, 170, 600, 430});
        },
        5000))
        << Describe(window);
}

// Whatever state a window is matched in, it is placed from the rectangle it returns to: what an
// entry leaves out (the place of a size-only entry, the size of a move-only one) is the window's
// normal one, and the never-out-of-sight check judges that, not the minimized or maximized
// rectangle.
TEST_F(WindowRulesTest, MinimizedAndMaximizedWindowsArePlacedFromTheirNormalRectangle) {
    struct State {
        const char* name;
        const char* start;
        int change;
    } states[] = {
        {"normal", "", 0},
        {"started minimized", "show=min", 0},
        {"started maximized", "show=max", 0},
        {"minimized later", "", SW_MINIMIZE},
        {"maximized later", "", SW_MAXIMIZE},
    };
    // The window is made at 100,100, 400 x 300.
    struct Kind {
        const char* name;
        uint32_t flags;
        int x, y, width, height;
        RECT expected;
    } kinds[] = {
        {"move only", AF_MOVE, 260, 190, 640, 480, {260, 190, 660, 490}},
        {"size only", AF_SIZE, 260, 190, 320, 240, {100, 100, 420, 340}},
        {"move and size", AF_MOVE | AF_SIZE, 260, 190, 320, 240, {260, 190, 580, 430}},
        {"move only, out of sight", AF_MOVE, 9000, 190, 640, 480, {0, 190, 400, 490}},
    };
    // Out of sight to the right: brought back to the work area's right edge, its size kept.
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    kinds[3].expected = {work.right - 400, 190, work.right, 490};
    int n = 0;
    for (const State& state : states)
        for (const Kind& kind : kinds) {
            SetUp();
            char caption[32], windowClass[32];
            std::snprintf(caption, sizeof(caption), "Placed %d", ++n);
            std::snprintf(windowClass, sizeof(windowClass), "PwPlaced%d", n);
            WindowEntry& entry = AddTemplate(caption, windowClass, kind.flags);
            entry.x = kind.x;
            entry.y = kind.y;
            entry.width = kind.width;
            entry.height = kind.height;
            const std::string what = std::string(state.name) + ", " + kind.name;
            TestWindowProcess process;
            ASSERT_TRUE(process.Start(Bits(), std::string("class=") + windowClass +
                                                  " \"title=" + caption + "\" " + state.start))
                << what;
            HWND window = process.Window();
            if (state.change) ShowWindow(window, state.change);
            ASSERT_TRUE(Settle(window)) << what;
            ASSERT_EQ(state.change == SW_MINIMIZE || std::strcmp(state.start, "show=min") == 0,
                      IsIconic(window) != FALSE)
                << what;
            Report(window);
            const bool placed = WaitFor(
                [&] {
                    return !IsIconic(window) && !IsZoomed(window) && IsAt(window, kind.expected);
                },
                5000);
            EXPECT_TRUE(placed) << what << ": " << Describe(window);
        }
}

// A window recorded while minimized or maximized records the normal place it returns to.
TEST_F(WindowRulesTest, MinimizedOrMaximizedWindowRecordsItsNormalPlace) {
    struct Case {
        const char* name;
        int show;
        int32_t state;
    } cases[] = {{"maximized", SW_MAXIMIZE, STATE_MAXIMIZED},
                 {"minimized", SW_MINIMIZE, STATE_MINIMIZED}};
    for (const Case& c : cases) {
        SetUp();
        TestWindowProcess process;
        ASSERT_TRUE(process.Start(Bits(), "class=PwRecordNormal \"title=Record normal\""));
        HWND window = process.Window();
        Report(window);
        ASSERT_TRUE(WaitFor([&] { return FrontEntryOf(window) == 1; })) << c.name;
        ASSERT_EQ(+g_profile.windows[0].x, 100) << c.name;
        // Moved and sized unseen (no move reports here), then minimized or maximized.
        SetWindowPos(window, nullptr, 150, 120, 420, 310, SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(window, c.show);
        ASSERT_TRUE(Settle(window)) << c.name;
        // Windows tells the normal rectangle of another process's window; Wine reports the
        // current one instead, and then the entry keeps the place it had.
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        ASSERT_TRUE(GetWindowPlacement(window, &placement)) << c.name;
        RECT now = WindowRect(window);
        const bool told = !EqualRect(&now, &placement.rcNormalPosition);
        SendMessageA(g_mainWindow, HM_WINDOWCLOSING, W(window), 0);
        const WindowEntry& entry = g_profile.windows[0];
        EXPECT_EQ(+entry.lastState, c.state) << c.name;
        const RECT expected = told ? RECT{150, 120, 570, 430} : RECT{100, 100, 500, 400};
        EXPECT_EQ(+entry.x, expected.left) << c.name << (told ? "" : ", normal place not told");
        EXPECT_EQ(+entry.y, expected.top) << c.name;
        EXPECT_EQ(+entry.width, expected.right - expected.left) << c.name;
        EXPECT_EQ(+entry.height, expected.bottom - expected.top) << c.name;
    }
}

// Programs that restore their own saved place a moment after their first show: the window stands
// at the rule's place once they are done, whatever the width of the program.
TEST_F(WindowRulesTest, WindowThatItsProgramMovesRightAfterTheShowIsPlacedAgain) {
    struct Case {
        const char* selfMoves;
        int count;
    } cases[] = {{"100", 1}, {"300", 1}, {"800", 1}, {"100,300", 2}};
    const RECT place = {200, 150, 520, 390};
    for (int bits : TargetWidths())
        for (const Case& c : cases) {
            SetUp();
            const std::string what = std::to_string(bits) + "-bit, moves at " + c.selfMoves;
            WindowEntry& entry = AddTemplate("Moves itself", "PwMovesItself", AF_MOVE | AF_SIZE);
            entry.x = 200;
            entry.y = 150;
            entry.width = 320;
            entry.height = 240;
            TempFolder folder;
            const std::string log = folder.File("log.txt");
            TestWindowProcess process;
            ASSERT_TRUE(
                process.Start(bits, std::string("class=PwMovesItself \"title=Moves itself\" "
                                                "selfmove=") +
                                        c.selfMoves + " \"log=" + log + "\""))
                << what;
            HWND window = process.Window();
            Report(window);
            ASSERT_TRUE(WaitFor([&] { return LogLines(log, "SELFMOVE") == c.count; })) << what;
            // Once the watch is over nothing moves the window any more.
            ASSERT_TRUE(WaitFor([&] { return !IsWatchingPlacement(window); })) << what;
            ASSERT_TRUE(Settle(window)) << what;
            EXPECT_TRUE(IsAt(window, place)) << what << ": " << Describe(window);
        }
}

// A program that moves its window back every time is placed again no more often than the bound,
// then left alone; its place is its own doing, not the user's, so the remembering entry does not
// learn it.
TEST_F(WindowRulesTest, ProgramThatFightsBackIsLeftAloneAfterTheBoundAndNotLearned) {
    WindowEntry& entry = g_profile.windows[0];
    std::memset(&entry, 0, sizeof(entry));
    SetCaption(entry, "Fights back", MM_MATCHES);
    SetClass(entry, "PwFightsBack", MM_MATCHES);
    entry.actionFlags = AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE;
    entry.lastState = STATE_NORMAL;
    entry.x = 300;
    entry.y = 200;
    entry.width = 400;
    entry.height = 300;
    g_profile.windowCount = 1;
    TempFolder folder;
    const std::string log = folder.File("log.txt");
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(),
                              "class=PwFightsBack \"title=Fights back\" selfmove=50 "
                              "fightback=1 \"log=" +
                                  log + "\""));
    HWND window = process.Window();
    Report(window);
    ASSERT_TRUE(WaitFor([&] { return LogLines(log, "SELFMOVE") == 1; }));
    ASSERT_TRUE(WaitFor([&] { return !IsWatchingPlacement(window); }));
    // The program's answer to the last placement comes 30 ms after it.
    EXPECT_TRUE(WaitFor([&] { return IsAt(window, 640, 420); })) << Describe(window);
    const int placements = LogLines(log, "MOVEDBACK");
    EXPECT_GE(placements, 1) << "the program was never placed";
    // The first placement may come before or after the program's first move.
    EXPECT_LE(placements, 1 + kMaxPlacementRepeats);
    PumpFor(300);
    EXPECT_EQ(LogLines(log, "MOVEDBACK"), placements) << "placed again after the watch";
    EXPECT_TRUE(IsAt(window, 640, 420)) << Describe(window);

    SendMessageA(g_mainWindow, HM_WINDOWCLOSING, W(window), 0);
    EXPECT_EQ(+entry.hwnd, 0u);
    EXPECT_EQ(+entry.x, 300) << "the program's own place was learned";
    EXPECT_EQ(+entry.y, 200);
}

// A point of the window's caption bar, found by asking the window itself.
bool CaptionPoint(HWND window, POINT* point) {
    RECT rect = WindowRect(window);
    for (int y = rect.top + 1; y < rect.top + 60 && y < rect.bottom; y += 2)
        for (int x = rect.left + 40; x < rect.right - 80; x += 10) {
            DWORD_PTR hit = 0;
            if (!SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 5000,
                                     &hit))
                return false;
            if (hit == HTCAPTION) {
                *point = {x, y};
                return true;
            }
        }
    return false;
}

// The user drags the window away right after it was placed: the drag wins and is remembered.
TEST_F(WindowRulesTest, UsersDragRightAfterThePlacementWinsAndIsRemembered) {
    WindowEntry& entry = g_profile.windows[0];
    std::memset(&entry, 0, sizeof(entry));
    SetCaption(entry, "Dragged", MM_MATCHES);
    SetClass(entry, "PwDragged", MM_MATCHES);
    entry.actionFlags = AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE;
    entry.lastState = STATE_NORMAL;
    entry.x = 300;
    entry.y = 200;
    entry.width = 400;
    entry.height = 300;
    g_profile.windowCount = 1;
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwDragged title=Dragged"));
    HWND window = process.Window();
    Report(window);
    ASSERT_TRUE(WaitFor([&] { return IsAt(window, 300, 200); })) << Describe(window);
    ASSERT_TRUE(IsWatchingPlacement(window));
    PumpFor(200);

    POINT from;
    ASSERT_TRUE(CaptionPoint(window, &from)) << "no caption bar to drag";
    const POINT to = {from.x + 150, from.y + 100};
    MoveMouse(from);
    PumpFor(100);
    MouseButtonAt(from, MOUSEEVENTF_LEFTDOWN);
    PumpFor(100);
    MoveMouse({from.x + 75, from.y + 50});
    PumpFor(50);
    MoveMouse(to);
    ASSERT_TRUE(WaitFor([&] { return IsAt(window, 450, 300); }, 5000)) << Describe(window);
    MouseButtonAt(to, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitFor([&] { return !IsWatchingPlacement(window); }));
    PumpFor(300);
    EXPECT_TRUE(IsAt(window, 450, 300)) << "the drag was undone: " << Describe(window);

    SendMessageA(g_mainWindow, HM_WINDOWCLOSING, W(window), 0);
    EXPECT_EQ(+entry.x, 450) << "the user's place was not learned";
    EXPECT_EQ(+entry.y, 300);
}

// An engine thread with a window of its own, so the test can see whether it still answers.
class EngineThread {
  public:
    static constexpr UINT kApply = WM_APP + 1;
    EngineThread() {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(ready_, 20000);
    }
    ~EngineThread() {
        if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
        // A thread stuck in a hung window cannot be joined; the process ends it.
        WaitForSingleObject(thread_, 2000);
        CloseHandle(thread_);
        CloseHandle(ready_);
    }
    HWND Window() const { return window_; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kApply) {
            MatchAndApply(reinterpret_cast<HWND>(wParam), 0);
            return g_profile.windowCount;
        }
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static DWORD WINAPI Run(void* parameter) {
        EngineThread* self = static_cast<EngineThread*>(parameter);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PwEngineThread";
        RegisterClassA(&windowClass);
        self->window_ = CreateWindowExA(0, "PwEngineThread", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                        windowClass.hInstance, nullptr);
        SetEvent(self->ready_);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        return 0;
    }
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    HWND window_ = nullptr;
};

TEST_F(WindowRulesTest, HungWindowDoesNotFreezeTheEngine) {
    WindowEntry& entry =
        AddTemplate("Hung", "PwHungTarget", AF_MOVE | AF_SIZE | AF_RESTORE | AF_ACTIVATE);
    entry.x = 300;
    entry.y = 200;
    entry.width = 300;
    entry.height = 200;
    TestWindowProcess process;
    ASSERT_TRUE(process.Start(Bits(), "class=PwHungTarget title=Hung hang=300"));
    HWND hung = process.Window();
    DWORD_PTR result = 0;
    ASSERT_TRUE(WaitFor([&] {
        return !SendMessageTimeoutA(hung, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &result);
    })) << "the test window never stopped answering";

    EngineThread engine;
    ASSERT_NE(engine.Window(), nullptr);
    result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(engine.Window(), EngineThread::kApply,
                                    reinterpret_cast<WPARAM>(hung), 0, SMTO_NORMAL, 15000, &result))
        << "applying an entry to a hung window blocked the engine";
    EXPECT_EQ(result, 1u) << "the hung window got its entry";
    EXPECT_TRUE(SendMessageTimeoutA(engine.Window(), WM_NULL, 0, 0, SMTO_NORMAL, 15000, &result));
}

}  // namespace
