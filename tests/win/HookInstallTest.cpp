// The installing side with real system-wide hooks: the hook set mask decides which window events
// of other processes reach the main window, it changes at run time, and the real program's hooks
// report windows and go away with it.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/win32/Application.h"
#include "hooklib/HookMessages.h"
#include "hooklib/win32/Hooks.h"
#include "tests/win/support/HookListener.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"

using namespace pwtest;

namespace {

const char kNotepad[] = "class=Notepad \"title=Untitled - Notepad\"";

// Installs the hooks from the test process, as the program does, with the listener standing in for
// the program's main window.
class HookInstall : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppForTests());
        ASSERT_NE(HookListener::Get().Window(), nullptr);
        library_ = LoadLibraryA((DistDir() + "\\Panewright.dll").c_str());
        ASSERT_NE(library_, nullptr);
        SetHookLibrary(library_);
        UseHelper(false);
        HookListener::Get().Clear();
    }
    void TearDown() override {
        EXPECT_TRUE(SetHookMask(0));
        SetHookLibrary(nullptr);
        FreeLibrary(library_);
    }

    // Closes the window as its close button does (the window procedure sends itself WM_CLOSE) and
    // waits for the report of its end: every hook message its process posted before is then in
    // the listener's record.
    void CloseAndWaitForDestroyed(TestWindowProcess& test) {
        PostMessageA(test.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(HookListener::Get().WaitFor(HM_WINDOWDESTROYED, W(test.Window()), 0))
            << HookListener::Get().Describe();
        EXPECT_TRUE(test.Process().WaitForExit());
    }

    static void Move(HWND window, int x, int y) {
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HMODULE library_ = nullptr;
};

}  // namespace

TEST_F(HookInstall, ShellHookAloneReportsCreationAndDestructionButNoMoves) {
    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL));
    EXPECT_EQ(InstalledHookMask(), HOOKSET_SHELL);
    TestWindowProcess notepad;
    ASSERT_TRUE(notepad.Start(Bits(), kNotepad));
    HookListener& listener = HookListener::Get();
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWCREATED, W(notepad.Window()), 0)) << listener.Describe();

    Move(notepad.Window(), 150, 160);
    CloseAndWaitForDestroyed(notepad);
    EXPECT_EQ(listener.CountFor(HM_WINDOWPOSCHANGED, notepad.Window()), 0) << listener.Describe();
    EXPECT_EQ(listener.CountFor(HM_WINDOWCLOSING, notepad.Window()), 0) << listener.Describe();
    EXPECT_EQ(listener.Count(HM_WINDOWDESTROYED, W(notepad.Window()), 0), 1) << listener.Describe();
}

// A window open when the hooks are installed: its thread gets every hook at once.
TEST_F(HookInstall, CompatibilityHookReportsMovesAndClosing) {
    TestWindowProcess notepad;
    ASSERT_TRUE(notepad.Start(Bits(), kNotepad));
    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL | HOOKSET_CALLWND));
    HookListener& listener = HookListener::Get();

    Move(notepad.Window(), 170, 180);
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWPOSCHANGED, W(notepad.Window()), 0))
        << listener.Describe();
    CloseAndWaitForDestroyed(notepad);
    EXPECT_EQ(listener.Count(HM_WINDOWCLOSING, W(notepad.Window()), 0), 1) << listener.Describe();
}

// A program started later gets its shell hook with its first window and the hooks called for its
// messages a moment later (so that loading the hook library does not delay the first window's
// place): its moves are reported from then on, and its closing is.
TEST_F(HookInstall, ANewProgramGetsItsMessageHooksSoonAfterItsFirstWindow) {
    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL | HOOKSET_CALLWND));
    TestWindowProcess notepad;
    ASSERT_TRUE(notepad.Start(Bits(), kNotepad));
    HookListener& listener = HookListener::Get();
    ASSERT_TRUE(listener.WaitFor(HM_WINDOWCREATED, W(notepad.Window()), 0)) << listener.Describe();

    // A move during the wait goes unreported; the wait is a quarter of a second.
    EXPECT_TRUE(listener.MoveUntilReported(notepad.Window(), 170, 180))
        << "no move reported 10 s after the window was made: " << listener.Describe();
    CloseAndWaitForDestroyed(notepad);
    EXPECT_EQ(listener.Count(HM_WINDOWCLOSING, W(notepad.Window()), 0), 1) << listener.Describe();
}

// Switching minimize-to-tray on and off at run time adds and removes the call-window-return and
// mouse hooks without touching the others; the empty mask leaves no hook at all.
TEST_F(HookInstall, MaskChangesTakeEffectAtOnce) {
    HookListener& listener = HookListener::Get();
    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL));
    TestWindowProcess first;
    ASSERT_TRUE(first.Start(Bits(), "title=First"));
    HWND window = first.Window();
    ASSERT_TRUE(listener.WaitFor(HM_WINDOWCREATED, W(window), 0)) << listener.Describe();

    auto hideAndShow = [&] {
        ShowWindow(window, SW_HIDE);
        ShowWindow(window, SW_SHOWNOACTIVATE);
    };
    hideAndShow();
    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL | HOOKSET_CALLWNDRET_MOUSE));
    EXPECT_EQ(InstalledHookMask(), HOOKSET_SHELL | HOOKSET_CALLWNDRET_MOUSE);
    hideAndShow();
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWSHOWN, 0, L(window))) << listener.Describe();
    int shownWhileOn = listener.Count(HM_WINDOWSHOWN, 0, L(window));

    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL));
    hideAndShow();
    CloseAndWaitForDestroyed(first);
    EXPECT_EQ(listener.Count(HM_WINDOWSHOWN, 0, L(window)), shownWhileOn)
        << "the call-window-return hook outlived its switch: " << listener.Describe();
    EXPECT_EQ(listener.Count(HM_WINDOWSHOWN, WM_NCDESTROY, L(window)), 0) << listener.Describe();

    ASSERT_TRUE(SetHookMask(0));
    EXPECT_EQ(InstalledHookMask(), 0u);
    TestWindowProcess second;
    ASSERT_TRUE(second.Start(Bits(), "title=Second"));
    // The window exists and was shown before its program wrote its handle, so a report of it
    // would already be queued.
    EXPECT_EQ(listener.CountFor(HM_WINDOWCREATED, second.Window()), 0) << listener.Describe();
}

TEST_F(HookInstall, AMissingHookLibraryFailsOnceAndIsNotRetriedForTheSameMask) {
    SetHookLibrary(nullptr);
    EXPECT_FALSE(SetHookMask(HOOKSET_SHELL | HOOKSET_CALLWND));
    EXPECT_TRUE(SetHookMask(HOOKSET_SHELL | HOOKSET_CALLWND)) << "same mask: nothing to do";
    EXPECT_TRUE(SetHookMask(0));
    SetHookLibrary(library_);
    EXPECT_TRUE(SetHookMask(HOOKSET_SHELL));
}

TEST(HookSetMaskRule, FollowsTheSwitches) {
    struct Case {
        bool enable, compatibility, tray;
        uint32_t mask;
    } cases[] = {
        {false, true, true, 0},
        {true, false, false, HOOKSET_SHELL},
        {true, true, false, HOOKSET_SHELL | HOOKSET_CALLWND},
        {true, false, true, HOOKSET_SHELL | HOOKSET_CALLWNDRET_MOUSE},
        {true, true, true, HOOKSET_SHELL | HOOKSET_CALLWND | HOOKSET_CALLWNDRET_MOUSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HookSetMask(c.enable, c.compatibility, c.tray), c.mask)
            << c.enable << c.compatibility << c.tray;
}

namespace {

int CountLines(const std::string& text, const char* line) {
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

}  // namespace

// Real mouse input: a right click on another program's minimize button never reaches that
// window and asks for the tray once; a press there released over the caption asks for nothing.
TEST_F(HookInstall, RightClickOnAMinimizeButtonIsSwallowedAndReported) {
    TempFolder folder;
    std::string log = folder.File("mouse.log");
    TestWindowProcess test;
    ASSERT_TRUE(test.Start(Bits(), "x=200 y=200 w=400 h=300 \"log=" + log + "\""));
    // Installed after the window was made, so that its thread gets the mouse hook at once.
    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL | HOOKSET_CALLWNDRET_MOUSE));
    HWND window = test.Window();
    SetForegroundWindow(window);
    POINT button;
    ASSERT_TRUE(MinimizeButtonPoint(window, &button))
        << "no HTMINBUTTON on the caption (does the prefix draw its own captions?)";
    RECT rect;
    GetWindowRect(window, &rect);
    POINT caption = {(rect.left + rect.right) / 2, button.y};
    // Real input goes to whatever window stands at the point: both points must show this one.
    HWND there = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        SetForegroundWindow(window);
        for (POINT point : {button, caption})
            if ((there = GetAncestor(WindowFromPoint(point), GA_ROOT)) != window) return false;
        return true;
    })) << "the window is covered by "
        << TopWindowText(there);

    HookListener& listener = HookListener::Get();
    MouseButtonAt(button, MOUSEEVENTF_RIGHTDOWN);
    MouseButtonAt(caption, MOUSEEVENTF_RIGHTUP);
    // The release over the caption reaches the window.
    std::string text;
    EXPECT_TRUE(WaitFor([&] {
        return ReadFileBytes(log, &text) && text.find("NCRBUTTONUP 2") != std::string::npos;
    })) << "log: "
        << text;

    // Pressed again at once, the press is a double click to the system.
    MouseButtonAt(button, MOUSEEVENTF_RIGHTDOWN);
    MouseButtonAt(button, MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(listener.WaitFor(HM_MINBUTTONRCLICK, 0, L(window))) << listener.Describe();
    EXPECT_EQ(listener.CountFor(HM_MINBUTTONRCLICK, window), 1) << listener.Describe();

    ReadFileBytes(log, &text);
    EXPECT_EQ(CountLines(text, "NCRBUTTONDOWN"), 0) << "a press reached the window: " << text;
    EXPECT_EQ(CountLines(text, "NCRBUTTONUP 8"), 0) << "the release reached the window: " << text;
    EXPECT_EQ(CountLines(text, "NCRBUTTONUP 2"), 1) << text;
    EXPECT_TRUE(IsWindowVisible(window));
}

// With the tray switch off there is no mouse hook: the window sees the click as usual.
TEST_F(HookInstall, WithoutTheTraySwitchTheWindowGetsItsRightClick) {
    ASSERT_TRUE(SetHookMask(HOOKSET_SHELL));
    TempFolder folder;
    std::string log = folder.File("mouse.log");
    TestWindowProcess test;
    ASSERT_TRUE(test.Start(Bits(), "x=220 y=220 w=400 h=300 \"log=" + log + "\""));
    SetForegroundWindow(test.Window());
    POINT button;
    ASSERT_TRUE(MinimizeButtonPoint(test.Window(), &button));
    RightClickAt(button);
    std::string text;
    EXPECT_TRUE(WaitFor([&] {
        return ReadFileBytes(log, &text) && text.find("NCRBUTTONUP 8") != std::string::npos;
    })) << "log: "
        << text;
    EXPECT_EQ(HookListener::Get().CountFor(HM_MINBUTTONRCLICK, test.Window()), 0);
}

// The real program installs the hooks at start and takes them away when
// it ends.
TEST(ProgramHooks, ProgramReportsNewWindowsWhileItRuns) {
    HookListener& listener = HookListener::Get();
    ASSERT_NE(listener.Window(), nullptr);
    listener.Clear();
    // While the program starts, the listener must not look like a running instance of it.
    SetWindowTextA(listener.Window(), "");
    ProgramUnderTest program;
    bool started = program.Start("-MINIMIZE");
    HWND main = started ? program.WaitForMainWindow() : nullptr;
    SetWindowTextA(listener.Window(), PW_MAIN_WINDOW_TITLE);
    ASSERT_TRUE(started);
    ASSERT_NE(main, nullptr);

    TestWindowProcess notepad;
    ASSERT_TRUE(notepad.Start(Bits(), kNotepad));
    // The topmost listener is found before the program's own main window.
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWCREATED, W(notepad.Window()), 0)) << listener.Describe();
    PostMessageA(notepad.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWDESTROYED, W(notepad.Window()), 0))
        << listener.Describe();

    PostMessageA(main, FM_QUIT, 0, 0);
    ASSERT_TRUE(program.Process().WaitForExit());
    EXPECT_EQ(program.Process().ExitCode(), 0u);

    TestWindowProcess later;
    ASSERT_TRUE(later.Start(Bits(), kNotepad));
    EXPECT_EQ(listener.CountFor(HM_WINDOWCREATED, later.Window()), 0)
        << "a hook outlived the program: " << listener.Describe();
}
