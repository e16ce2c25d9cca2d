// The program starts, keeps its hidden main window and ends on the quit request.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "framework/win32/Application.h"
#include "framework/win32/MessageLoop.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "ui/win32/MessagePump.h"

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

namespace {

// Visible top-level folder windows of the shell (Explorer's class on Windows, the file manager's
// under Wine).
// A named callback: on i686 a lambda does not convert to the stdcall WNDENUMPROC.
BOOL CALLBACK AddFolderWindow(HWND window, LPARAM list) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    if (IsWindowVisible(window) &&
        (!std::strcmp(name, "CabinetWClass") || !std::strcmp(name, "ExplorerWClass")))
        reinterpret_cast<std::set<HWND>*>(list)->insert(window);
    return TRUE;
}

std::set<HWND> FolderWindows() {
    std::set<HWND> found;
    EnumWindows(AddFolderWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

// The first start opens the program folder to learn the Explorer caption. Whether the caption
// is learned or the learning gives up (as under Wine, whose folder windows are of another class),
// the folder window that the start opened does not stay open. The program runs from a folder of
// its own here, so the folder window it opens is new and known by the folder's name.
TEST(Startup, FolderWindowOfTheExplorerCaptionLearningIsNotLeftOpen) {
    TempFolder folder, data;
    for (const char* file : {"Panewright.exe", "Panewright.dll"})
        ASSERT_TRUE(CopyFileA((DistDir() + "\\" + file).c_str(), folder.File(file).c_str(), FALSE));
    // The 32-bit program on 64-bit Windows does not start without its helper beside it.
    for (const char* file : {"Panewright64.exe", "Panewright64.dll"})
        CopyFileA((DistDir() + "\\" + file).c_str(), folder.File(file).c_str(), FALSE);
    const std::string name = folder.Path().substr(folder.Path().rfind('\\') + 1);
    auto folderWindow = [&] {
        for (HWND window : FolderWindows()) {
            char caption[MAX_PATH] = {};
            GetWindowTextA(window, caption, sizeof(caption));
            if (std::strstr(caption, name.c_str())) return window;
        }
        return static_cast<HWND>(nullptr);
    };
    ASSERT_TRUE(WriteInstallRecord(folder.Path(), data.Path()));
    ChildProcess program;
    ASSERT_TRUE(program.Start("\"" + folder.File("Panewright.exe") + "\" -MINIMIZE"));
    HWND main = WaitForWindow("NRXWindow", "Panewright", program.Id());
    ASSERT_NE(main, nullptr);
    HWND opened = nullptr;
    WaitFor([&] { return (opened = folderWindow()) != nullptr; });
    ASSERT_NE(opened, nullptr) << "the start opened no folder window";
    EXPECT_TRUE(WaitFor([&] { return folderWindow() == nullptr; }))
        << "the folder window opened by the start stays open";
    EXPECT_TRUE(program.Running());

    PostMessageA(main, FM_QUIT, 0, 0);
    EXPECT_TRUE(program.WaitForExit());
    DeleteInstallRecord();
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
static void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) {
    ++g_dispatched;
}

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
