// The hook procedures of the hook library, called directly in this process with hand-made hook
// data: what each one posts to the main window and what it passes on or swallows.
#include <gtest/gtest.h>

#include "hooklib/HookMessages.h"
#include "tests/win/support/HookListener.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

using HookFn = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);

class HookProcs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(HookListener::Get().Window(), nullptr);
        library_ = LoadLibraryA((DistDir() + "\\Panewright.dll").c_str());
        ASSERT_NE(library_, nullptr) << "no hook library in " << DistDir();
        shell_ = Proc("_ShellProc@12");
        callWnd_ = Proc("_CallWndProc@12");
        callWndRet_ = Proc("_CallWndProcRet@12");
        mouse_ = Proc("_MouseProc@12");
        ASSERT_TRUE(shell_ && callWnd_ && callWndRet_ && mouse_);
        HookListener::Get().Clear();
    }
    void TearDown() override { FreeLibrary(library_); }

    HookFn Proc(const char* name) {
        return reinterpret_cast<HookFn>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
    }

    // Each test uses window values of its own: the library's de-duplication state lives as long
    // as it stays loaded in this process.
    static HWND NewWindowValue() {
        static ULONG_PTR next = 0x7F0000;
        next += 0x10;
        return reinterpret_cast<HWND>(next);
    }

    LRESULT CallWnd(HWND window, UINT message) {
        CWPSTRUCT call = {0, 0, message, window};
        return callWnd_(HC_ACTION, 0, reinterpret_cast<LPARAM>(&call));
    }
    LRESULT CallWndRet(HWND window, UINT message, WINDOWPOS* pos) {
        CWPRETSTRUCT call = {0, reinterpret_cast<LPARAM>(pos), 0, message, window};
        return callWndRet_(HC_ACTION, 0, reinterpret_cast<LPARAM>(&call));
    }
    LRESULT Mouse(UINT message, HWND window, UINT hitTest) {
        MOUSEHOOKSTRUCT mouse = {};
        mouse.hwnd = window;
        mouse.wHitTestCode = hitTest;
        return mouse_(HC_ACTION, message, reinterpret_cast<LPARAM>(&mouse));
    }

    HMODULE library_ = nullptr;
    HookFn shell_ = nullptr, callWnd_ = nullptr, callWndRet_ = nullptr, mouse_ = nullptr;
};

}  // namespace

TEST_F(HookProcs, ShellProcReportsEachCreatedAndDestroyedWindowOnce) {
    HWND a = NewWindowValue(), b = NewWindowValue();
    shell_(HSHELL_WINDOWCREATED, W(a), 0);
    shell_(HSHELL_WINDOWCREATED, W(a), 0);
    shell_(HSHELL_WINDOWCREATED, W(b), 0);
    shell_(HSHELL_WINDOWDESTROYED, W(a), 0);
    shell_(HSHELL_WINDOWDESTROYED, W(a), 0);
    shell_(HSHELL_WINDOWACTIVATED, W(b), 0);
    HookListener& listener = HookListener::Get();
    EXPECT_EQ(listener.Count(HM_WINDOWCREATED, W(a), 0), 1) << listener.Describe();
    EXPECT_EQ(listener.Count(HM_WINDOWCREATED, W(b), 0), 1) << listener.Describe();
    EXPECT_EQ(listener.Count(HM_WINDOWDESTROYED, W(a), 0), 1) << listener.Describe();
    EXPECT_EQ(listener.CountFor(HM_WINDOWDESTROYED, b), 0) << listener.Describe();
    // A window created again after another one is reported again.
    shell_(HSHELL_WINDOWCREATED, W(a), 0);
    EXPECT_EQ(listener.Count(HM_WINDOWCREATED, W(a), 0), 2) << listener.Describe();
}

TEST_F(HookProcs, NegativeCodesArePassedOnWithoutLookingAtTheData) {
    HWND a = NewWindowValue();
    // A negative code carries no hook data the procedure may read: a null pointer must be fine.
    shell_(-1, W(a), 0);
    callWnd_(-1, 0, 0);
    callWndRet_(-1, 0, 0);
    EXPECT_EQ(mouse_(-1, WM_NCRBUTTONDOWN, 0), 0);
    EXPECT_EQ(HookListener::Get().CountFor(HM_WINDOWCREATED, a), 0);
}

TEST_F(HookProcs, CallWndProcReportsClosingAndMovesOnly) {
    struct Case {
        UINT message;
        UINT expected;  // 0: nothing posted
    } cases[] = {
        {WM_CLOSE, HM_WINDOWCLOSING},
        {WM_WINDOWPOSCHANGED, HM_WINDOWPOSCHANGED},
        {WM_WINDOWPOSCHANGING, 0},
        {WM_SIZE, 0},
        {WM_DESTROY, 0},
    };
    HookListener& listener = HookListener::Get();
    for (const Case& c : cases) {
        HWND window = NewWindowValue();
        EXPECT_EQ(CallWnd(window, c.message), 0);
        for (UINT message : {HM_WINDOWCLOSING, HM_WINDOWPOSCHANGED})
            EXPECT_EQ(listener.Count(message, W(window), 0), message == c.expected ? 1 : 0)
                << "message " << std::hex << c.message << ": " << listener.Describe();
    }
}

// A window moved again and again (a drag) is reported once until the program has handled the
// report, which it shows by removing the window's mark, and the quiet time after it has passed; child windows are never reported, a mark
// left by an earlier run of the program does not silence a window, and the final destroy takes
// the mark away.
TEST_F(HookProcs, CallWndProcReportsAMovingWindowOnceUntilTheProgramHandledIt) {
    HookListener& listener = HookListener::Get();
    HWND window = CreateWindowExA(0, "STATIC", "moving", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND stale = CreateWindowExA(0, "STATIC", "stale", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "child", WS_CHILD, 0, 0, 10, 10, window, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(window && stale && child);

    for (int i = 0; i < 5; ++i) CallWnd(window, WM_WINDOWPOSCHANGED);
    EXPECT_EQ(GetPropA(window, PW_MOVE_REPORT_PROP), listener.Window());
    // The listener handles the report as the program does and removes the mark.
    EXPECT_EQ(listener.Count(HM_WINDOWPOSCHANGED, W(window), 0), 1) << listener.Describe();
    EXPECT_EQ(GetPropA(window, PW_MOVE_REPORT_PROP), nullptr);
    // The program reads the place only after the settle time, so a move in the quiet time after
    // a report may go unreported; past it, the next move is reported again.
    Sleep(PW_MOVE_QUIET_MS + 20);
    CallWnd(window, WM_WINDOWPOSCHANGED);
    CallWnd(window, WM_WINDOWPOSCHANGED);
    EXPECT_EQ(listener.Count(HM_WINDOWPOSCHANGED, W(window), 0), 2) << listener.Describe();

    CallWnd(child, WM_WINDOWPOSCHANGED);
    EXPECT_EQ(listener.CountFor(HM_WINDOWPOSCHANGED, child), 0) << listener.Describe();
    EXPECT_EQ(GetPropA(child, PW_MOVE_REPORT_PROP), nullptr);

    SetPropA(stale, PW_MOVE_REPORT_PROP, reinterpret_cast<HANDLE>(0x1230));
    CallWnd(stale, WM_WINDOWPOSCHANGED);
    EXPECT_EQ(listener.Count(HM_WINDOWPOSCHANGED, W(stale), 0), 1) << listener.Describe();

    Sleep(PW_MOVE_QUIET_MS + 20);
    CallWnd(window, WM_WINDOWPOSCHANGED);
    ASSERT_NE(GetPropA(window, PW_MOVE_REPORT_PROP), nullptr);
    CallWnd(window, WM_NCDESTROY);
    EXPECT_EQ(GetPropA(window, PW_MOVE_REPORT_PROP), nullptr);
    DestroyWindow(child);
    DestroyWindow(window);
    DestroyWindow(stale);
}

TEST_F(HookProcs, CallWndProcRetReportsShownAndFinalDestroy) {
    HookListener& listener = HookListener::Get();
    WINDOWPOS shown = {};
    shown.flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
    WINDOWPOS moved = {};
    moved.flags = SWP_NOSIZE | SWP_NOZORDER;

    HWND a = NewWindowValue(), b = NewWindowValue(), c = NewWindowValue();
    CallWndRet(a, WM_WINDOWPOSCHANGED, &shown);
    CallWndRet(b, WM_WINDOWPOSCHANGED, &moved);
    CallWndRet(c, WM_NCDESTROY, nullptr);
    CallWndRet(c, WM_DESTROY, nullptr);
    EXPECT_EQ(listener.Count(HM_WINDOWSHOWN, 0, L(a)), 1) << listener.Describe();
    EXPECT_EQ(listener.CountFor(HM_WINDOWSHOWN, b), 0) << listener.Describe();
    EXPECT_EQ(listener.Count(HM_WINDOWSHOWN, WM_NCDESTROY, L(c)), 1) << listener.Describe();
    EXPECT_EQ(listener.CountFor(HM_WINDOWSHOWN, c), 1) << listener.Describe();
}

// A right click on a minimize button: the press is swallowed, and only a release on the same
// window's minimize button asks for the tray; anything in between cancels the gesture.
TEST_F(HookProcs, MouseProcTurnsAMinimizeButtonRightClickIntoOneRequest) {
    enum Target { A, B };
    struct Step {
        UINT message;
        Target target;
        UINT hitTest;
        LRESULT result;  // 1: swallowed
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool requested;  // HM_MINBUTTONRCLICK for window A
    } cases[] = {
        {"press and release on the minimize button",
         {{WM_NCRBUTTONDOWN, A, HTMINBUTTON, 1}, {WM_NCRBUTTONUP, A, HTMINBUTTON, 1}},
         true},
        {"release over the caption",
         {{WM_NCRBUTTONDOWN, A, HTMINBUTTON, 1},
          {WM_NCRBUTTONUP, A, HTCAPTION, 0},
          {WM_NCRBUTTONUP, A, HTMINBUTTON, 0}},
         false},
        {"release over another window's minimize button",
         {{WM_NCRBUTTONDOWN, A, HTMINBUTTON, 1}, {WM_NCRBUTTONUP, B, HTMINBUTTON, 0}},
         false},
        {"release in the client area",
         {{WM_NCRBUTTONDOWN, A, HTMINBUTTON, 1},
          {WM_RBUTTONUP, A, HTCLIENT, 0},
          {WM_NCRBUTTONUP, A, HTMINBUTTON, 0}},
         false},
        {"press elsewhere on the frame first",
         {{WM_NCRBUTTONDOWN, A, HTCAPTION, 0}, {WM_NCRBUTTONUP, A, HTMINBUTTON, 0}},
         false},
        {"release without a press", {{WM_NCRBUTTONUP, A, HTMINBUTTON, 0}}, false},
        {"mouse moves do not cancel",
         {{WM_NCRBUTTONDOWN, A, HTMINBUTTON, 1},
          {WM_NCMOUSEMOVE, A, HTMINBUTTON, 0},
          {WM_MOUSEMOVE, A, HTCLIENT, 0},
          {WM_NCRBUTTONUP, A, HTMINBUTTON, 1}},
         true},
        {"a quick second press arrives as a double click",
         {{WM_NCRBUTTONDOWN, A, HTMINBUTTON, 1},
          {WM_NCRBUTTONUP, A, HTCAPTION, 0},
          {WM_NCRBUTTONDBLCLK, A, HTMINBUTTON, 1},
          {WM_NCRBUTTONUP, A, HTMINBUTTON, 1}},
         true},
        {"left button on the minimize button is passed on",
         {{WM_NCLBUTTONDOWN, A, HTMINBUTTON, 0}, {WM_NCLBUTTONUP, A, HTMINBUTTON, 0}},
         false},
    };
    HookListener& listener = HookListener::Get();
    for (const Case& c : cases) {
        HWND windows[] = {NewWindowValue(), NewWindowValue()};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(Mouse(step.message, windows[step.target], step.hitTest), step.result)
                << c.name << ", step " << i;
        }
        EXPECT_EQ(listener.Count(HM_MINBUTTONRCLICK, 0, L(windows[A])), c.requested ? 1 : 0)
            << c.name << ": " << listener.Describe();
        EXPECT_EQ(listener.CountFor(HM_MINBUTTONRCLICK, windows[B]), 0)
            << c.name << ": " << listener.Describe();
    }
}
