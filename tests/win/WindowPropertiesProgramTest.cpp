// End to end, as a user works: in the running program's main dialog a test program's window is
// opened in Window Properties, given a fixed place and size and turned into a template; the
// next window of that program lands there. Everything goes through the dialogs' controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "framework/win32/Application.h"
#include "resources/resource.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

class WindowPropertiesProgram : public ::testing::Test {
  protected:
    void TearDown() override {
        if (!program_.Process().Running()) return;
        if (HWND main = program_.WaitForMainWindow(1000)) PostMessageA(main, FM_QUIT, 0, 0);
        EXPECT_TRUE(program_.Process().WaitForExit());
    }
    HWND Find(const char* caption, DWORD timeoutMs = 20000) {
        return WaitForWindow("#32770", caption, program_.Process().Id(), timeoutMs);
    }
    static HWND ListBox(HWND dialog) {
        HWND container = GetDlgItem(dialog, IDC_MAIN_LIST);
        return container ? FindWindowExA(container, nullptr, "ListBox", nullptr) : nullptr;
    }
    static std::string Text(HWND dialog, int id) {
        char text[300] = {};
        GetDlgItemTextA(dialog, id, text, sizeof(text));
        return text;
    }
    static void Check(HWND dialog, int id) {
        if (SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) != BST_CHECKED)
            SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
    }
    static void Choose(HWND dialog, int id, int item) {
        SendDlgItemMessageA(dialog, id, CB_SETCURSEL, item, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    // Opens Window Properties on each row in turn until one shows the window class; that
    // dialog is returned open. The engine may add rows meanwhile (the dialogs it meets are windows
    // too), which can move the wanted row past the one just tried, so the rows are walked again
    // a few times, with the count read anew at each row.
    HWND OpenPropertiesOf(HWND mainDialog, const char* windowClass) {
        HWND list = ListBox(mainDialog);
        for (int pass = 0; pass < 3; ++pass)
            for (int row = 0; row < static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++row)
                if (HWND found = TryRow(mainDialog, list, row, windowClass)) return found;
        return nullptr;
    }
    // Opens the row's properties: the dialog when it shows the class, else null (closed again).
    HWND TryRow(HWND mainDialog, HWND list, int row, const char* windowClass) {
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        SendMessageA(list, LB_SETSEL, TRUE, row);
        // Posted: the button's click runs the modal dialog inside the program.
        PostMessageA(GetDlgItem(mainDialog, IDC_MAIN_PROPERTIES), BM_CLICK, 0, 0);
        // The dialog is shown once its controls are filled.
        HWND properties = Find(" Window Properties");
        if (!properties || !WaitFor([&] { return IsWindowVisible(properties) != FALSE; }))
            return nullptr;
        if (Text(properties, IDC_PROP_CLASS) == windowClass) return properties;
        SendDlgItemMessageA(properties, IDCANCEL, BM_CLICK, 0, 0);
        WaitFor([&] { return !IsWindow(properties); });
        return nullptr;
    }

    ProgramUnderTest program_;
};

TEST_F(WindowPropertiesProgram, ATemplateMadeInTheDialogsPlacesTheNextWindow) {
    ASSERT_TRUE(program_.Start());
    HWND mainDialog = Find("Panewright");
    ASSERT_NE(mainDialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ListBox(mainDialog) != nullptr; }));

    const char* arguments = "class=PwPlacedByTemplate \"title=Placed by a template\"";
    {
        HWND list = ListBox(mainDialog);
        const LRESULT before = SendMessageA(list, LB_GETCOUNT, 0, 0);
        TestWindowProcess first;
        ASSERT_TRUE(first.Start(Bits(), arguments));
        ASSERT_TRUE(WaitFor([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) > before; }))
            << "the window is never listed";

        HWND properties = OpenPropertiesOf(mainDialog, "PwPlacedByTemplate");
        ASSERT_NE(properties, nullptr) << "no row opens the test window's entry";
        EXPECT_EQ(Text(properties, IDC_PROP_CURRENT_CAPTION), "Placed by a template");
        Check(properties, IDC_PROP_MOVE);
        Choose(properties, IDC_PROP_POSITION, 1);  // "This position"
        SetDlgItemTextA(properties, IDC_PROP_X, "237");
        SetDlgItemTextA(properties, IDC_PROP_Y, "161");
        Check(properties, IDC_PROP_SIZE);
        Choose(properties, IDC_PROP_SIZE_SOURCE, 1);  // "This size"
        SetDlgItemTextA(properties, IDC_PROP_WIDTH, "345");
        SetDlgItemTextA(properties, IDC_PROP_HEIGHT, "222");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(properties, IDC_PROP_X)));
        SendDlgItemMessageA(properties, IDC_PROP_TEMPLATE, BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(properties); }));
        first.Process().Kill();
        ASSERT_TRUE(first.Process().WaitForExit());
    }

    TestWindowProcess second;
    ASSERT_TRUE(second.Start(Bits(), arguments));
    EXPECT_TRUE(WaitFor([&] {
        const RECT r = WindowRect(second.Window());
        return r.left == 237 && r.top == 161 && r.right - r.left == 345 && r.bottom - r.top == 222;
    })) << "the window stands at "
        << WindowRect(second.Window()).left << "," << WindowRect(second.Window()).top;
}

}  // namespace
