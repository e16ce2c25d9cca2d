// The main dialog of the real program: it opens at a normal start and on a second start, stays
// closed with "-PROFILE", lists a window that opens while it is shown, and is used with the
// keyboard alone.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "framework/win32/Application.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"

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
    // A shown dialog that the main dialog owns.
    struct OwnedSearch {
        HWND owner, found;
    };
    static BOOL CALLBACK FindOwned(HWND window, LPARAM data) {
        auto* search = reinterpret_cast<OwnedSearch*>(data);
        char name[16] = {};
        GetClassNameA(window, name, sizeof(name));
        if (lstrcmpA(name, "#32770") != 0 || GetWindow(window, GW_OWNER) != search->owner ||
            !IsWindowVisible(window))
            return TRUE;
        search->found = window;
        return FALSE;
    }
    static HWND OwnedDialog(HWND owner) {
        OwnedSearch search = {owner, nullptr};
        EnumWindows(FindOwned, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    static HWND Focus(HWND dialog) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
        return info.hwndFocus;
    }
    // Key strokes go to the foreground window, and a test window just shown may still take the
    // foreground when Wine handles its activation: the dialog is brought back until it stays
    // there, with the focus on its list, for a quarter second.
    static bool InFrontWithTheListFocused(HWND dialog) {
        return WaitFor([&] {
            if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
            for (int look = 0; look < 5; ++look, Sleep(50))
                if (GetForegroundWindow() != dialog || Focus(dialog) != ListBox(dialog))
                    return false;
            return true;
        });
    }
    static int SelectedRow(HWND dialog) {
        HWND list = ListBox(dialog);
        int row = -1;
        if (list && SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 1)
            SendMessageA(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&row));
        return row;
    }
    // Real key strokes, to whatever window has the focus; Shift held with shift.
    static void Press(WORD key, bool shift = false) {
        INPUT keys[4] = {};
        int n = 0;
        auto add = [&](WORD vk, bool up) {
            keys[n].type = INPUT_KEYBOARD;
            keys[n].ki.wVk = vk;
            keys[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            ++n;
        };
        if (shift) add(VK_SHIFT, false);
        add(key, false);
        add(key, true);
        if (shift) add(VK_SHIFT, true);
        SendInput(n, keys, sizeof(INPUT));
    }
    // A key pressed while the modifier keys are held (VK_CONTROL, VK_SHIFT, VK_MENU for Alt).
    static void Chord(std::initializer_list<WORD> held, WORD key) {
        std::vector<INPUT> keys;
        auto add = [&](WORD vk, bool up) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = vk;
            input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            keys.push_back(input);
        };
        for (WORD vk : held) add(vk, false);
        add(key, false);
        add(key, true);
        for (auto vk = std::rbegin(held); vk != std::rend(held); ++vk) add(*vk, true);
        SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    }
    static HWND ShownMenu() {
        HWND menu = FindWindowA("#32768", nullptr);
        return menu && IsWindowVisible(menu) ? menu : nullptr;
    }
    static int Tab(HWND dialog) {
        return static_cast<int>(SendDlgItemMessageA(dialog, 1002, TCM_GETCURSEL, 0, 0));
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

    // "About" opens the program information dialog over it; its OK closes it again.
    PostMessageA(dialog, WM_COMMAND, 4, 0);
    HWND about = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (about = OwnedDialog(dialog)) != nullptr; }))
        << "no information dialog";
    if (about) {
        PostMessageA(about, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }));
    }

    // OK closes it; a second start without arguments opens it again.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    SecondStart("");
    HWND again = Dialog();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ListBox(again) != nullptr; }));
    EXPECT_GE(Rows(again), before + 1) << "the remembered window is listed";
}

// Closing a dialog leaves the program answering at once. Under Wine on a display without a window
// manager, hiding a shown window waited about two seconds for one, with the program's thread
// stalled; the test display has Wine's windows unmanaged, as a desktop would look after them.
// The bound lies far below that wait and far above a loaded machine's answer.
TEST_F(MainDialogProgram, ClosingEachDialogLeavesTheProgramAnswering) {
    ASSERT_TRUE(program_.Start());
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    HWND main = program_.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ListBox(dialog) != nullptr; }));
    // The time from the close request until the main window answers a sent message.
    auto answerAfter = [&](HWND window, WPARAM command) {
        DWORD_PTR result;
        SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
        const DWORD start = GetTickCount();
        PostMessageA(window, WM_COMMAND, command, 0);
        WaitFor([&] { return !IsWindowVisible(window); }, 10000);
        SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
        return GetTickCount() - start;
    };
    const struct {
        WPARAM button;
        const char* name;
        WPARAM close;
    } opened[] = {
        {3, "Options", IDCANCEL}, {1058, "Profile Trigger", IDCANCEL}, {4, "About", IDOK}};
    for (const auto& o : opened) {
        PostMessageA(dialog, WM_COMMAND, o.button, 0);
        HWND owned = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (owned = OwnedDialog(dialog)) != nullptr; })) << o.name;
        EXPECT_LT(answerAfter(owned, o.close), 1000u) << o.name;
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(owned); })) << o.name;
    }
    EXPECT_LT(answerAfter(dialog, IDCANCEL), 1000u) << "the main dialog";
}

// Arrows select rows, Delete removes them and Enter opens their properties, Tab and Shift+Tab walk
// the controls, Escape is Cancel and Enter without a selected row is OK.
TEST_F(MainDialogProgram, KeyboardAloneSelectsRemovesWalksCancelsAndConfirms) {
    ASSERT_TRUE(program_.Start());
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    TestWindowProcess first, second;
    ASSERT_TRUE(first.Start(Bits(), "class=PwKeysOne \"title=Keys one\""));
    ASSERT_TRUE(second.Start(Bits(), "class=PwKeysTwo \"title=Keys two\""));
    ASSERT_TRUE(WaitFor([&] { return Rows(dialog) >= 2; })) << "rows " << Rows(dialog);
    ASSERT_TRUE(InFrontWithTheListFocused(dialog))
        << "the dialog stays in front with the focus on the list";
    HWND list = ListBox(dialog);

    Press(VK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return SelectedRow(dialog) >= 0; })) << "Down selects a row";
    Press(VK_HOME);
    ASSERT_TRUE(WaitFor([&] { return SelectedRow(dialog) == 0; }));
    Press(VK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return SelectedRow(dialog) == 1; })) << "Down moves on";
    // The engine may still be adding the windows it met; the count is taken once it holds.
    int rows = -1, same = 0;
    ASSERT_TRUE(WaitFor([&] {
        const int now = Rows(dialog);
        same = now == rows ? same + 1 : 0;
        rows = now;
        Sleep(100);
        return same >= 10;
    }));
    Press(VK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return Rows(dialog) == rows - 1; }))
        << "Delete removes the selected entry: rows " << Rows(dialog) << " of " << rows;

    // Enter on a selected row opens its properties, as a double click does; Escape closes them
    // and gives the focus back to the list.
    Press(VK_HOME);
    ASSERT_TRUE(WaitFor([&] { return SelectedRow(dialog) == 0; }));
    Press(VK_RETURN);
    HWND properties = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (properties = OwnedDialog(dialog)) != nullptr; }))
        << "Enter on a row opens no dialog";
    char title[64] = {};
    GetWindowTextA(properties, title, sizeof(title));
    EXPECT_NE(std::string(title).find("Window Properties"), std::string::npos) << title;
    EXPECT_TRUE(IsWindow(dialog)) << "Enter on a row is not OK";
    Press(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(properties); })) << "Escape closes the properties";
    ASSERT_TRUE(WaitFor([&] { return Focus(dialog) == list; })) << "the list has the focus again";
    EXPECT_EQ(Rows(dialog), rows - 1) << "Escape there was Cancel of the properties only";

    Press(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return Focus(dialog) == GetDlgItem(dialog, IDOK); }))
        << "Tab goes from the list to OK";
    Press(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return Focus(dialog) == GetDlgItem(dialog, 5); })) << "then to Apply";
    Press(VK_TAB, true);
    Press(VK_TAB, true);
    EXPECT_TRUE(WaitFor([&] { return Focus(dialog) == list; })) << "Shift+Tab walks back";

    // Escape is Cancel, which writes nothing; Enter is OK, which saves.
    const std::string options = program_.DataFolder().File("Options.nxp");
    DeleteFileA(options.c_str());
    Press(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "Escape closes the dialog";
    EXPECT_FALSE(FileExists(options)) << "Escape was Cancel: nothing saved";
    SecondStart("");
    dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ListBox(dialog) != nullptr; }));
    DeleteFileA(options.c_str());
    ASSERT_TRUE(InFrontWithTheListFocused(dialog));
    SendMessageA(ListBox(dialog), LB_SETSEL, FALSE, -1);
    Press(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "Enter without a selected row is OK";
    EXPECT_TRUE(FileExists(options)) << "OK wrote the settings";
}

// With the keyboard alone: Ctrl+Tab turns to the Templates page and back, Alt+N makes a new
// rule there and opens its properties, Enter is their OK, Delete removes the rule again; Shift+F10
// and the menu key open the list's context menu and Escape closes it.
TEST_F(MainDialogProgram, KeyboardAloneTurnsPagesMakesAndDeletesARuleAndOpensTheContextMenu) {
    ASSERT_TRUE(program_.Start());
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ListBox(dialog) != nullptr; }));
    ASSERT_TRUE(InFrontWithTheListFocused(dialog));
    ASSERT_EQ(Tab(dialog), 0);

    Chord({VK_CONTROL}, VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return Tab(dialog) == 1; })) << "Ctrl+Tab turns to Templates";
    Chord({VK_CONTROL, VK_SHIFT}, VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return Tab(dialog) == 0; })) << "Ctrl+Shift+Tab turns back";
    Chord({VK_CONTROL}, VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return Tab(dialog) == 1; }));
    ASSERT_TRUE(WaitFor([&] { return Focus(dialog) == ListBox(dialog); }))
        << "the focus stays in the list";
    const int before = Rows(dialog);

    Chord({VK_MENU}, 'N');
    HWND properties = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (properties = OwnedDialog(dialog)) != nullptr; }))
        << "Alt+N is New, which opens the new rule's properties";
    char title[64] = {};
    GetWindowTextA(properties, title, sizeof(title));
    EXPECT_NE(std::string(title).find("Window Properties"), std::string::npos) << title;
    Press(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(properties); })) << "Enter is OK";
    ASSERT_TRUE(WaitFor([&] { return Rows(dialog) == before + 1; }))
        << "rows " << Rows(dialog) << ", before " << before;

    ASSERT_TRUE(InFrontWithTheListFocused(dialog));
    ASSERT_TRUE(WaitFor([&] { return SelectedRow(dialog) >= 0; })) << "the new rule is selected";
    Press(VK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return Rows(dialog) == before; })) << "Delete removes it";

    for (const bool menuKey : {false, true}) {
        ASSERT_TRUE(InFrontWithTheListFocused(dialog));
        if (menuKey)
            Press(VK_APPS);
        else
            Chord({VK_SHIFT}, VK_F10);
        EXPECT_TRUE(WaitFor([&] { return ShownMenu() != nullptr; }))
            << (menuKey ? "the menu key" : "Shift+F10") << " opens the context menu";
        Press(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return ShownMenu() == nullptr; })) << "Escape closes it";
    }
    EXPECT_TRUE(IsWindow(dialog)) << "Escape closed only the menu";
}

TEST_F(MainDialogProgram, StaysClosedMinimizedAndWithAProfileOptionOpensFromTheTrayIcon) {
    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    EXPECT_EQ(Dialog(1500), nullptr) << "started minimized";
    SecondStart("-PROFILE Default");
    EXPECT_EQ(Dialog(1500), nullptr) << "a second start with -PROFILE only switches";
    // A left click on the program's tray icon opens it.
    PostMessageA(program_.WaitForMainWindow(), FM_APP_TRAY, 0, WM_LBUTTONDOWN);
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr) << "the tray icon's left click opens the dialog";
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    SecondStart("");
    EXPECT_NE(Dialog(), nullptr);
}

// Pictures of the dialog on both tabs with the windows of real test programs: run by
// scripts/screenshot-main-dialog, which takes a picture each time this test holds a tab.
TEST_F(MainDialogProgram, DISABLED_ShowsBothTabs) {
    ASSERT_NE(std::getenv("PW_SCREENSHOT_DIR"), nullptr);
    ASSERT_TRUE(program_.Start());
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // The test windows stand at the foot of the screen, below the dialog at any DPI.
    const std::string y = " y=" + std::to_string(GetSystemMetrics(SM_CYSCREEN) - 200);
    TestWindowProcess windows[3];
    ASSERT_TRUE(windows[0].Start(
        Bits(), "class=ReportViewer \"title=Quarterly report.pdf\" x=10 w=300 h=180" + y));
    ASSERT_TRUE(windows[1].Start(
        Bits(), "class=NotepadLike \"title=Shopping list - Notepad\" x=330 w=300 h=180" + y));
    ASSERT_TRUE(windows[2].Start(
        Bits(), "class=TerminalWindow \"title=Build console\" x=650 w=300 h=180" + y));
    ASSERT_TRUE(WaitFor([&] { return Rows(dialog) >= 3; }));
    SetForegroundWindow(dialog);
    Sleep(500);
    const char* names[2] = {"windows", "templates"};
    for (int tab = 0; tab < 2; ++tab) {
        if (tab == 1) {
            // A real click on the "Templates" tab, right of the "Windows" tab. The tabs grow
            // with the DPI, and the control is in another process, where its item rectangles
            // cannot be asked for: clicks go right along the tab row until one selects it.
            const RECT tabs = WindowRect(GetDlgItem(dialog, 1002));
            HDC screen = GetDC(nullptr);
            const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
            const auto selected = [&] {
                return SendDlgItemMessageA(dialog, 1002, TCM_GETCURSEL, 0, 0) == 1;
            };
            for (LONG x = tabs.left + 100 * dpi / 96; x < tabs.right && !selected();
                 x += 10 * dpi / 96) {
                LeftClickAt({x, tabs.top + 10 * dpi / 96});
                WaitFor(selected, 1000);
            }
            ASSERT_TRUE(selected());
            MoveMouse({0, 0});
            Sleep(500);
        }
        ASSERT_TRUE(
            HoldForScreenshot(std::string("main-dialog-") + names[tab], WindowRect(dialog)));
    }
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace
