// The 64-bit helper and the program's side of the hand-shake with it: the helper installs the
// hooks the mask names in 64-bit processes, acknowledges every change and ends on WM_QUIT; the
// program finds it, waits for its answer without freezing, and starts it from the program folder.
#include <gtest/gtest.h>

#include "framework/win32/Application.h"
#include "hooklib/HookMessages.h"
#include "hooklib/win32/Hooks.h"
#include "tests/win/support/HookListener.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// The helper as built, with its hook library beside it.
std::string HelperFolder() {
    return std::string(PW_BUILD_ROOT) + "\\win64";
}

LRESULT SendMask(HWND helper, uint32_t mask) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(helper, HM_SETHOOKS, mask, 0, SMTO_NORMAL, 10000, &answer)) return 0;
    return static_cast<LRESULT>(answer);
}

// A process found by its window and ended by its id when the test ends, pass or fail.
class ProcessOfWindow {
  public:
    explicit ProcessOfWindow(HWND window) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        if (id)
            process_ =
                OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, id);
    }
    ~ProcessOfWindow() {
        if (!process_) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
    ProcessOfWindow(const ProcessOfWindow&) = delete;
    ProcessOfWindow& operator=(const ProcessOfWindow&) = delete;
    bool Valid() const { return process_ != nullptr; }
    bool WaitForExit() {
        return pwtest::WaitFor([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; });
    }

  private:
    HANDLE process_ = nullptr;
};

class Helper64 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(HookListener::Get().Window(), nullptr);
        ASSERT_EQ(FindHelperWindow(), nullptr) << "a helper is left over from before";
        HookListener::Get().Clear();
    }

    // Starts the helper as a child of the test and waits for its window.
    HWND StartHelperProcess() {
        if (!helper_.Start("\"" + HelperFolder() + "\\Panewright64.exe\"")) return nullptr;
        return WaitForWindow(PW_HELPER_WINDOW_CLASS, nullptr, helper_.Id());
    }

    ChildProcess helper_;
};

}  // namespace

TEST_F(Helper64, AcknowledgesEachMaskAndReportsWindowsOfItsProcesses) {
    HWND helper = StartHelperProcess();
    ASSERT_NE(helper, nullptr) << "no window of class " PW_HELPER_WINDOW_CLASS;
    EXPECT_FALSE(IsWindowVisible(helper));
    HookListener& listener = HookListener::Get();

    ASSERT_EQ(SendMask(helper, HOOKSET_SHELL), static_cast<LRESULT>(HOOKS_ACK));
    TestWindowProcess notepad;
    ASSERT_TRUE(notepad.Start(64, "class=Notepad \"title=Untitled - Notepad\""));
    HWND window = notepad.Window();
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWCREATED, W(window), 0)) << listener.Describe();

    ASSERT_EQ(SendMask(helper, HOOKSET_SHELL | HOOKSET_CALLWND), static_cast<LRESULT>(HOOKS_ACK));
    SetWindowPos(window, nullptr, 140, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWPOSCHANGED, W(window), 0)) << listener.Describe();

    ASSERT_EQ(SendMask(helper, HOOKSET_SHELL | HOOKSET_CALLWND | HOOKSET_CALLWNDRET_MOUSE),
              static_cast<LRESULT>(HOOKS_ACK));
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWSHOWN, 0, L(window))) << listener.Describe();

    // Back to the shell hook alone: moves are no longer reported.
    ASSERT_EQ(SendMask(helper, HOOKSET_SHELL), static_cast<LRESULT>(HOOKS_ACK));
    int moves = listener.CountFor(HM_WINDOWPOSCHANGED, window);
    SetWindowPos(window, nullptr, 180, 190, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(listener.WaitFor(HM_WINDOWDESTROYED, W(window), 0)) << listener.Describe();
    EXPECT_EQ(listener.CountFor(HM_WINDOWPOSCHANGED, window), moves) << listener.Describe();
    EXPECT_EQ(listener.CountFor(HM_WINDOWCLOSING, window), 0) << listener.Describe();

    // The program's shutdown: the empty set, then WM_QUIT sent to the window.
    EXPECT_EQ(SendMask(helper, 0), static_cast<LRESULT>(HOOKS_ACK));
    DWORD_PTR ignored;
    SendMessageTimeoutA(helper, WM_QUIT, 0, 0, SMTO_NORMAL, 10000, &ignored);
    ASSERT_TRUE(helper_.WaitForExit());
    EXPECT_EQ(helper_.ExitCode(), 0u);
    EXPECT_EQ(FindHelperWindow(), nullptr);

    TestWindowProcess later;
    ASSERT_TRUE(later.Start(64, "title=Later"));
    EXPECT_EQ(listener.CountFor(HM_WINDOWCREATED, later.Window()), 0)
        << "a hook outlived the helper: " << listener.Describe();
}

TEST_F(Helper64, EndsWithoutAWindowWhenItsHookLibraryIsMissing) {
    TempFolder folder;
    std::string copy = folder.File("Panewright64.exe");
    ASSERT_TRUE(CopyFileA((HelperFolder() + "\\Panewright64.exe").c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(helper_.Start("\"" + copy + "\""));
    ASSERT_TRUE(helper_.WaitForExit());
    EXPECT_NE(helper_.ExitCode(), 0u);
    EXPECT_EQ(FindHelperWindow(), nullptr);
}

// The program's side: TellHelper and StopHelper against the real helper.
TEST_F(Helper64, ProgramHandshakeIsAcknowledgedAndStopHelperEndsIt) {
    ASSERT_TRUE(InitAppForTests());
    HWND helper = StartHelperProcess();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(FindHelperWindow(), helper);
    EXPECT_TRUE(TellHelper(HOOKSET_SHELL | HOOKSET_CALLWNDRET_MOUSE));
    EXPECT_TRUE(TellHelper(0));

    // Every mask change of the program's own hooks goes to the helper as well.
    HMODULE library = LoadLibraryA((DistDir() + "\\Panewright.dll").c_str());
    ASSERT_NE(library, nullptr);
    SetHookLibrary(library);
    UseHelper(true);
    for (uint32_t mask : {HOOKSET_SHELL, HOOKSET_SHELL | HOOKSET_CALLWNDRET_MOUSE,
                          HOOKSET_SHELL | HOOKSET_CALLWND, 0u})
        EXPECT_TRUE(SetHookMask(mask)) << "mask " << mask;

    StopHelper();
    EXPECT_TRUE(helper_.WaitForExit());
    EXPECT_EQ(helper_.ExitCode(), 0u);
    // With the helper gone a change is not acknowledged; the program's own hooks still follow it.
    EXPECT_FALSE(SetHookMask(HOOKSET_SHELL));
    EXPECT_EQ(InstalledHookMask(), HOOKSET_SHELL);
    UseHelper(false);
    EXPECT_TRUE(SetHookMask(0));
    SetHookLibrary(nullptr);
    FreeLibrary(library);
}

// The program's hooks and the helper's at once, the helper's set last as at every start: windows
// of the program's bitness and 64-bit windows are each reported, created, moved, closing and
// destroyed. (Hooks of both bitnesses in one global chain hid the program's windows: the system
// could not load the helper's library standing first in that chain into a 32-bit process.)
TEST_F(Helper64, WindowsOfBothBitnessesAreReportedBesideTheHelper) {
    ASSERT_TRUE(InitAppForTests());
    HWND helper = StartHelperProcess();
    ASSERT_NE(helper, nullptr);
    HMODULE library = LoadLibraryA((DistDir() + "\\Panewright.dll").c_str());
    ASSERT_NE(library, nullptr);
    SetHookLibrary(library);
    UseHelper(true);
    EXPECT_TRUE(SetHookMask(HOOKSET_SHELL | HOOKSET_CALLWND));

    HookListener& listener = HookListener::Get();
    TestWindowProcess own, wide;
    ASSERT_TRUE(own.Start(Bits(), "title=Own x=120 y=130"));
    ASSERT_TRUE(wide.Start(64, "title=Wide x=140 y=150"));
    for (TestWindowProcess* test : {&own, &wide}) {
        HWND window = test->Window();
        EXPECT_TRUE(listener.WaitFor(HM_WINDOWCREATED, W(window), 0)) << listener.Describe();
        EXPECT_TRUE(listener.MoveUntilReported(window, 200, 210)) << listener.Describe();
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(listener.WaitFor(HM_WINDOWCLOSING, W(window), 0)) << listener.Describe();
        EXPECT_TRUE(listener.WaitFor(HM_WINDOWDESTROYED, W(window), 0)) << listener.Describe();
    }

    EXPECT_TRUE(SetHookMask(0));
    StopHelper();
    EXPECT_TRUE(helper_.WaitForExit());
    UseHelper(false);
    SetHookLibrary(nullptr);
    FreeLibrary(library);
}

// Without an acknowledgment the hand-shake fails after its attempts instead of hanging: no helper
// at all, a window of the helper's class that answers something else, and one that never answers.
TEST_F(Helper64, HandshakeFailsWithoutAnAcknowledgment) {
    ASSERT_TRUE(InitAppForTests());
    struct Case {
        const char* name;
        const char* arguments;  // of the stand-in helper window; null: none
    } cases[] = {
        {"no helper", nullptr},
        {"answers 0", "class=pwhelper64window hidden=1"},
        {"hung", "class=PWHelper64Window hidden=1 hang=0"},
    };
    // The program's bounds (201 attempts 50 ms apart, a second per answer, 20 s in all) scaled
    // down; the hung helper still meets the bound on the whole before its attempts run out.
    HandshakeBounds bounds;
    bounds.attempts = 21;
    bounds.answerTimeoutMs = 500;
    bounds.limitMs = 2000;
    for (const Case& c : cases) {
        TestWindowProcess standIn;
        if (c.arguments) {
            ASSERT_TRUE(standIn.Start(64, c.arguments)) << c.name;
            EXPECT_EQ(FindHelperWindow(), standIn.Window()) << c.name << ": class not matched";
        }
        EXPECT_FALSE(TellHelper(HOOKSET_SHELL, bounds)) << c.name;
    }
}

TEST_F(Helper64, StartHelperStartsTheHelperFromTheProgramFolder) {
    ASSERT_TRUE(InitAppForTests());
    INT_PTR result = StartHelper(HelperFolder().c_str());
    EXPECT_GT(result, 32);
    HWND helper = WaitForWindow(PW_HELPER_WINDOW_CLASS, nullptr);
    ASSERT_NE(helper, nullptr);
    ProcessOfWindow process(helper);
    ASSERT_TRUE(process.Valid());
    EXPECT_TRUE(TellHelper(HOOKSET_SHELL));
    StopHelper();
    EXPECT_TRUE(process.WaitForExit());
    UseHelper(false);
}

// Where the helper is needed but cannot be started the program ends with 5007; that path starts
// with this result.
TEST_F(Helper64, StartHelperReportsAMissingHelper) {
    TempFolder empty;
    std::string tooLong(300, 'a');
    for (const std::string& folder : {empty.Path(), "C:\\" + tooLong}) {
        INT_PTR result = StartHelper(folder.c_str());
        EXPECT_LE(result, 32) << folder;
        EXPECT_GT(result, 0) << folder;
    }
    EXPECT_EQ(FindHelperWindow(), nullptr);
    UseHelper(false);
}

// The program with a helper at its side: a 64-bit build of the program starts none but hands its
// hook set to one that runs, so the hand-shake of the real start-up and shutdown is seen here.
// Each new window of a 64-bit process is then reported by the program's hooks and by the
// helper's (at least twice); after the program ends, the helper holds no hooks any more.
TEST_F(Helper64, ProgramHandsItsHookSetToARunningHelper) {
    if (ProgramNeedsHelper()) GTEST_SKIP() << "the program under test starts a helper of its own";
    HWND helper = StartHelperProcess();
    ASSERT_NE(helper, nullptr);
    HookListener& listener = HookListener::Get();
    // While the program starts, the listener must not look like a running instance of it.
    SetWindowTextA(listener.Window(), "");
    ProgramUnderTest program;
    bool started = program.Start("-MINIMIZE");
    HWND main = started ? program.WaitForMainWindow() : nullptr;
    SetWindowTextA(listener.Window(), PW_MAIN_WINDOW_TITLE);
    ASSERT_TRUE(started);
    ASSERT_NE(main, nullptr);

    TestWindowProcess first;
    ASSERT_TRUE(first.Start(64, "title=First"));
    EXPECT_TRUE(WaitFor([&] {
        return listener.Count(HM_WINDOWCREATED, W(first.Window()), 0) >= 2;
    })) << listener.Describe();

    PostMessageA(main, FM_QUIT, 0, 0);
    ASSERT_TRUE(program.Process().WaitForExit());
    EXPECT_EQ(program.Process().ExitCode(), 0u);
    EXPECT_TRUE(helper_.Running()) << "the program ended a helper it did not start";

    TestWindowProcess later;
    ASSERT_TRUE(later.Start(64, "title=Later"));
    EXPECT_EQ(listener.CountFor(HM_WINDOWCREATED, later.Window()), 0)
        << "the helper kept its hooks after the program's shutdown: " << listener.Describe();
}
