// The real program and its 64-bit helper on 64-bit Windows: the program starts the helper from
// its folder, windows of both bitnesses are reported while they run, the helper and every hook go
// when the program ends (killed included), and a missing helper ends the start with 5007.
// The 64-bit build of the program (used where 32-bit code cannot run) believes it runs on 32-bit
// Windows and starts no helper; there the tests about the helper are skipped.
#include <gtest/gtest.h>

#include <string>

#include "framework/win32/Application.h"
#include "hooklib/HookMessages.h"
#include "hooklib/win32/Hooks.h"
#include "tests/win/support/HookListener.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"

using namespace pwtest;

namespace {

class ProgramHelper : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(HookListener::Get().Window(), nullptr);
        ASSERT_EQ(FindHelperWindow(), nullptr) << "a helper is left over from before";
        HookListener::Get().Clear();
    }

    // Starts the program and waits until its hooks are set: the application's tray icon comes
    // after them. While the program starts, the listener must not look like a running instance.
    HWND StartProgram() {
        HookListener& listener = HookListener::Get();
        SetWindowTextA(listener.Window(), "");
        bool started = program_.Start("-MINIMIZE");
        HWND main = started ? program_.WaitForMainWindow() : nullptr;
        SetWindowTextA(listener.Window(), PW_MAIN_WINDOW_TITLE);
        if (!main || !WaitFor([&] { return NotifyIconExists(main, 0); })) return nullptr;
        return main;
    }

    // New windows of the program's bitness and 64-bit ones; each is reported (or not) as created.
    void ExpectNewWindowsReported(bool reported) {
        HookListener& listener = HookListener::Get();
        TestWindowProcess own, wide;
        ASSERT_TRUE(own.Start(Bits(), "title=Own"));
        ASSERT_TRUE(wide.Start(64, "title=Wide"));
        for (TestWindowProcess* test : {&own, &wide}) {
            if (reported) {
                EXPECT_TRUE(listener.WaitFor(HM_WINDOWCREATED, W(test->Window()), 0))
                    << listener.Describe();
            } else {
                // Its report would have been posted before the window's handle was written;
                // closing it and waiting for its end lets every hook have its say.
                PostMessageA(test->Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
                EXPECT_TRUE(test->Process().WaitForExit());
                listener.Drain();
                EXPECT_EQ(listener.CountFor(HM_WINDOWCREATED, test->Window()), 0)
                    << "a hook outlived the program: " << listener.Describe();
                EXPECT_EQ(listener.CountFor(HM_WINDOWDESTROYED, test->Window()), 0)
                    << "a hook outlived the program: " << listener.Describe();
            }
        }
    }

    ProgramUnderTest program_;
};

}  // namespace

TEST_F(ProgramHelper, StartsItsHelperAndEndsItAtQuit) {
    if (!ProgramNeedsHelper()) GTEST_SKIP() << "the program under test starts no helper here";
    HWND main = StartProgram();
    ASSERT_NE(main, nullptr);
    HWND helper = FindHelperWindow();
    ASSERT_NE(helper, nullptr) << "no helper window of class " PW_HELPER_WINDOW_CLASS;
    ExpectNewWindowsReported(true);

    PostMessageA(main, FM_QUIT, 0, 0);
    ASSERT_TRUE(program_.Process().WaitForExit());
    EXPECT_EQ(program_.Process().ExitCode(), 0u);
    EXPECT_TRUE(WaitFor([] { return FindHelperWindow() == nullptr; })) << "the helper stayed";
    ExpectNewWindowsReported(false);
}

// The helper's file is missing from the program folder: the start ends with message 5007 before
// the main window exists, and exit code 5007.
TEST_F(ProgramHelper, MissingHelperEndsTheStartWith5007) {
    if (!ProgramNeedsHelper()) GTEST_SKIP() << "the program under test starts no helper here";
    TempFolder folder;
    for (const char* name : {"Panewright.exe", "Panewright.dll"})
        ASSERT_TRUE(CopyFileA((DistDir() + "\\" + name).c_str(), folder.File(name).c_str(), FALSE))
            << name;
    TempFolder data;
    ASSERT_TRUE(WriteInstallRecord(folder.Path(), data.Path()));
    // The listener must not look like a running instance, or the start hands over and ends.
    HookListener& listener = HookListener::Get();
    SetWindowTextA(listener.Window(), "");
    ChildProcess program;
    bool started = program.Start("\"" + folder.File("Panewright.exe") + "\" -MINIMIZE");
    HWND box = started ? WaitForWindow(nullptr, "Panewright", program.Id()) : nullptr;
    SetWindowTextA(listener.Window(), PW_MAIN_WINDOW_TITLE);
    ASSERT_TRUE(started);
    ASSERT_NE(box, nullptr) << "no message box titled Panewright";
    EXPECT_EQ(FindTopWindow("NRXWindow", nullptr, program.Id()), nullptr);
    EXPECT_TRUE(program.Running()) << "the process waits for the message to be read";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 5007u);
    EXPECT_EQ(FindHelperWindow(), nullptr);
    DeleteInstallRecord();
}

// A killed program cannot take its hooks away: none of them may reach a later window, and its
// helper ends by itself.
TEST_F(ProgramHelper, KilledProgramLeavesNoHookAndNoHelper) {
    HWND main = StartProgram();
    ASSERT_NE(main, nullptr);
    if (ProgramNeedsHelper()) {
        ASSERT_NE(FindHelperWindow(), nullptr);
    }
    ExpectNewWindowsReported(true);

    program_.Process().Kill();
    ASSERT_TRUE(program_.Process().WaitForExit());
    EXPECT_TRUE(WaitFor([] { return FindHelperWindow() == nullptr; })) << "the helper stayed";
    ExpectNewWindowsReported(false);
}
