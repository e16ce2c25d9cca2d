// The program starts, keeps its hidden main window and ends on the quit request.
#include <gtest/gtest.h>

#include "framework/win32/Application.h"
#include "framework/win32/MessageLoop.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

TEST(Startup, QuitRequestEndsTheProgramWithExitCodeZero) {
    ProgramUnderTest program;
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "no hidden window of class NRXWindow titled Panewright";
    EXPECT_FALSE(IsWindowVisible(main));

    PostMessageA(main, FM_QUIT, 0, 0);
    ASSERT_TRUE(program.Process().WaitForExit());
    EXPECT_EQ(program.Process().ExitCode(), 0u);
    EXPECT_EQ(FindTopWindow("NRXWindow", "Panewright", program.Process().Id()), nullptr);
    EXPECT_FALSE(IsWindow(main));
}

TEST(MessageLoop, PumpForReturnsFalseAndPostsQuitAgain) {
    ASSERT_TRUE(InitAppForTests());
    PostQuitMessage(7);
    EXPECT_FALSE(PumpFor(50, 1));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "WM_QUIT was not posted again for the outer loop";
    EXPECT_EQ(message.wParam, 7u);
}

static int g_dispatched;
static void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) { ++g_dispatched; }

TEST(MessageLoop, PumpForKeepsDispatchingUntilItsTimer) {
    ASSERT_TRUE(InitAppForTests());
    g_dispatched = 0;
    UINT_PTR other = SetTimer(nullptr, 0, 5, CountTimer);
    DWORD start = GetTickCount();
    EXPECT_TRUE(PumpFor(200, 1));
    KillTimer(nullptr, other);
    EXPECT_GE(GetTickCount() - start, 150u);
    EXPECT_GT(g_dispatched, 0) << "other messages were not dispatched during the wait";
}
