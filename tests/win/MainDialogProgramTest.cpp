// The main dialog of the real program: it opens at a normal start and on a second start, stays
// closed with "-PROFILE", and lists a window that opens while it is shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "framework/win32/Application.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

constexpr int kListId = 1003;

class MainDialogProgram : public ::testing::Test {
  protected:
    void TearDown() override {
        if (!program_.Process().Running()) return;
        if (HWND main = program_.WaitForMainWindow(1000)) PostMessageA(main, FM_QUIT, 0, 0);
        EXPECT_TRUE(program_.Process().WaitForExit());
    }
    HWND Dialog(DWORD timeoutMs = 20000) {
        return WaitForWindow("#32770", "Panewright", program_.Process().Id(), timeoutMs);
    }
    // The list box of the dialog's list control: messages without pointers cross processes.
    static HWND ListBox(HWND dialog) {
        HWND container = GetDlgItem(dialog, kListId);
        return container ? FindWindowExA(container, nullptr, "ListBox", nullptr) : nullptr;
    }
    static int Rows(HWND dialog) {
        HWND list = ListBox(dialog);
        return list ? static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) : -1;
    }
    static void SecondStart(const std::string& arguments) {
        ChildProcess second;
        ASSERT_TRUE(second.Start("\"" + DistDir() + "\\Panewright.exe\" " + arguments));
        ASSERT_TRUE(second.WaitForExit());
    }

    ProgramUnderTest program_;
};

TEST_F(MainDialogProgram, OpensAtStartAndListsAWindowThatOpensMeanwhile) {
    ASSERT_TRUE(program_.Start());
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr) << "a start without -MINIMIZE opens the main dialog";
    ASSERT_TRUE(WaitFor([&] { return ListBox(dialog) != nullptr; })) << "the list never came";
    const int before = Rows(dialog);

    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwDialogShown \"title=Shown while open\""));
    EXPECT_TRUE(WaitFor([&] { return Rows(dialog) > before; }))
        << "rows before " << before << ", now " << Rows(dialog);

    // OK closes it; a second start without arguments opens it again.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    SecondStart("");
    HWND again = Dialog();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ListBox(again) != nullptr; }));
    EXPECT_GE(Rows(again), before + 1) << "the remembered window is listed";
}

TEST_F(MainDialogProgram, StaysClosedWithAProfileOption) {
    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    EXPECT_EQ(Dialog(1500), nullptr) << "started minimized";
    SecondStart("-PROFILE Default");
    EXPECT_EQ(Dialog(1500), nullptr) << "a second start with -PROFILE only switches";
    SecondStart("");
    EXPECT_NE(Dialog(), nullptr);
}

}  // namespace
