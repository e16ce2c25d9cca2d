// The main dialog in this process, on the engine's live records: opening, the buttons and check
// boxes through their controls, sorting, the special templates, the profile box, resizing and
// the column widths that outlive the dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "dialogs/MainListRows.h"
#include "dialogs/win32/MainDialog.h"
#include "dialogs/win32/MainDialogTransfer.h"
#include "engine/Records.h"
#include "engine/win32/MainDialogSeam.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/ProgramProfiles.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"
#include "ui/win32/FrameworkWindow.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/List.h"

using namespace pwtest;

namespace {

// The tests work on process-wide records: they write g_profile and g_settings directly before
// Open(), drive the dialog with messages, and read the same globals afterwards. SetUp therefore
// has to undo what the previous test left in them.
class MainDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppForTests());
        // Widths stored by an earlier test would be loaded in place of the default ones that the
        // first test checks.
        std::remove((std::string(g_app.DataFolder()) + "\\ListView.nxp").c_str());
        // The window list has to be empty after this, since AddWindows appends at windowCount and
        // the tests count entry indexes from 0.
        ResetRulesForDialogTests();
        // An open window for the entries that have one.
        open_ = CreateWindowExA(0, "STATIC", "open", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // Tests that close the dialog themselves leave g_mainDialog null. One that is still open
        // is destroyed directly, without going through Cancel.
        if (g_mainDialog) DestroyWindow(g_mainDialog);
        DestroyWindow(open_);
    }
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    void Open() {
        CreateMainDialog();
        ASSERT_NE(g_mainDialog, nullptr);
        ASSERT_NE(MainDialogList(), nullptr);
    }
    // Appends to the live profile, so the array must have room for the entries. Called before
    // Open(), so that the dialog's first fill of the list already shows them.
    void AddWindows(std::vector<WindowEntry> entries) {
        for (const WindowEntry& entry : entries) g_profile.windows[g_profile.windowCount++] = entry;
    }
    // Valid only while the dialog is open. The pointer is fetched on each call because a test may
    // close the dialog and open it again.
    CList& List() { return *MainDialogList(); }
    // Sent, not posted: the handler has finished when this returns, so a test can check the result
    // on its next line.
    void Command(int id) { SendMessageA(g_mainDialog, WM_COMMAND, id, 0); }
    // Goes through the control itself: a check box changes its own state first and then notifies
    // the dialog, which a bare WM_COMMAND would not do.
    void Click(int id) { SendMessageA(GetDlgItem(g_mainDialog, id), BM_CLICK, 0, 0); }
    // "New" opens the new entry in Window Properties, which is cancelled here: the copy stays.
    static void CALLBACK CancelProperties(HWND, UINT, UINT_PTR, DWORD) {
        // The system's dialog class plus the title, whose leading space is part of the match. If
        // the window is not there yet, the next tick tries again.
        if (HWND properties = FindWindowA("#32770", " Window Properties"))
            PostMessageA(properties, WM_COMMAND, IDCANCEL, 0);
    }
    void NewEntry() {
        // The timer must run before the command is sent: its callback is dispatched by the message
        // loop that runs while Command has not yet returned. It belongs to no window, so the
        // returned id is needed to stop it.
        const UINT_PTR timer = SetTimer(nullptr, 0, 30, CancelProperties);
        Command(IDC_MAIN_NEW);
        KillTimer(nullptr, timer);
    }
    // Entry indexes of the rows, top to bottom.
    std::vector<int> Rows() {
        std::vector<int> rows;
        for (int row = 0; row < List().RowCount(); ++row)
            rows.push_back(static_cast<int>(List().RowValue(row)));
        return rows;
    }
    // Takes entry indexes, not row numbers, so it works under any sort order. With three entries
    // sorted descending, entry 0 is found in row 2.
    void SelectEntries(std::vector<int> indexes) {
        // Row -1 means all rows, here to drop the old selection so that the new one holds exactly
        // the given entries.
        List().SelectRow(-1, false);
        for (int row = 0; row < List().RowCount(); ++row)
            for (int index : indexes)
                if (List().RowValue(row) == index) List().SelectRow(row, true);
    }
    // Joins the captions in record order, whatever the list's sorting or filter shows, for example
    // "a,c,d" after "b" was removed.
    std::string Captions(bool templates = false) {
        std::string text;
        const WindowEntry* list = templates ? g_profile.templates : g_profile.windows;
        const int count = templates ? g_profile.templateCount : g_profile.windowCount;
        for (int i = 0; i < count; ++i) {
            if (i) text += ',';
            text += list[i].caption;
        }
        return text;
    }
    // The handle in the 32-bit form an entry stores. Several entries may carry the same one.
    uint32_t Open1() const { return HandleValue(open_); }

    // Entries given this window's handle count as open; those made by Entry() with a caption alone
    // count as closed.
    HWND open_ = nullptr;
};

TEST_F(MainDialogTest, OpensWithTheColumnsAndRowsOfTheCurrentTab) {
    AddWindows({Entry("one", Open1()), Entry("two"), Entry("three")});
    Open();
    char caption[64];
    GetWindowTextA(g_mainDialog, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Panewright");
    ASSERT_EQ(List().ColumnCount(), 5);
    char text[32];
    HDITEMA item = {};
    // HDM_GETITEMA copies the caption into the buffer given here, so both the pointer and its size
    // must be set. Column numbers start at 0, which makes column 3 the fourth.
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(List().HeaderWindow(), HDM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "Program");
    EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2})) << "sorted by # ascending";

    // Without a "ListView" file the widths are shared out from the list's width.
    RECT rect;
    // The outer width of the list goes into the calculation, not its client width, together with
    // the width of a vertical scroll bar.
    GetWindowRect(List().Window(), &rect);
    int32_t widths[kMainListColumns];
    DefaultColumnWidths(rect.right - rect.left, GetSystemMetrics(SM_CXVSCROLL), widths);
    for (int i = 0; i < kMainListColumns; ++i) EXPECT_EQ(List().ColumnWidth(i), widths[i]) << i;
    // The list must carry the placeholder's control id, or GetDlgItem and the code that lays out
    // controls by id would not find it.
    EXPECT_EQ(GetDlgItem(g_mainDialog, IDC_MAIN_LIST), List().Window())
        << "the list took the placeholder's place";

    // The templates tab lists the templates.
    HWND tabs = GetDlgItem(g_mainDialog, IDC_MAIN_TABS);
    // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notification is sent by
    // hand below. Without it the dialog would go on listing the windows.
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    NMHDR change = {tabs, IDC_MAIN_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(g_mainDialog, WM_NOTIFY, IDC_MAIN_TABS, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(List().RowCount(), g_profile.templateCount);
    EXPECT_EQ(g_mainDialogTab, 1);
}

TEST_F(MainDialogTest, CancelPutsBackEntriesAndSwitchesApplyMovesThatPoint) {
    AddWindows({Entry("a"), Entry("b"), Entry("c"), Entry("d")});
    Open();
    SelectEntries({1});
    Command(IDC_MAIN_REMOVE);
    // The switch starts at 1, so this click turns it off and the one after Apply turns it on
    // again.
    Click(IDC_MAIN_ENABLED);
    EXPECT_EQ(Captions(), "a,c,d");
    EXPECT_EQ(g_profile.enabled, 0);
    // From here on Cancel returns to "a,c,d" with the switch off, not to the "a,b,c,d" the dialog
    // was opened with.
    Command(IDC_MAIN_APPLY);

    // Index 0 is "a", which leaves "c,d". These later changes are the ones Cancel has to undo.
    SelectEntries({0});
    Command(IDC_MAIN_REMOVE);
    Click(IDC_MAIN_ENABLED);
    Click(IDC_MAIN_HIDE_CLOSED);
    EXPECT_EQ(Captions(), "c,d");
    EXPECT_EQ(g_profile.enabled, 1);
    Command(IDCANCEL);
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(Captions(), "a,c,d") << "back to the state at Apply";
    EXPECT_EQ(g_profile.enabled, 0);
    // hideClosed lives in the settings and not in the profile, so the restore has to cover both
    // records.
    EXPECT_EQ(g_settings.hideClosed, 0);
}

TEST_F(MainDialogTest, CloseBoxActsAsCancel) {
    AddWindows({Entry("a"), Entry("b")});
    Open();
    SelectEntries({0, 1});
    Command(IDC_MAIN_REMOVE);
    EXPECT_EQ(g_profile.windowCount, 0);
    // This is the message a click on the close box produces. Both removed entries must come back,
    // as with the Cancel button.
    SendMessageA(g_mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(Captions(), "a,b");
}

TEST_F(MainDialogTest, HideClosedWindowsListsAndRemovesOnlyOpenWindows) {
    AddWindows(
        {Entry("closed 0"), Entry("open 1", Open1()), Entry("closed 2"), Entry("open 3", Open1())});
    Open();
    Click(IDC_MAIN_HIDE_CLOSED);
    EXPECT_EQ(g_settings.hideClosed, 1);
    // A row's value stays the index in the full array: the two rows shown carry 1 and 3, not 0 and
    // 1. Commands on a filtered list depend on this to reach the right entries.
    EXPECT_EQ(Rows(), (std::vector<int>{1, 3}));
    // Selecting all rows reaches only the listed ones, so Remove must leave the hidden entries 0
    // and 2 alone.
    List().SelectRow(-1, true);
    Command(IDC_MAIN_REMOVE);
    EXPECT_EQ(Captions(), "closed 0,closed 2");
    EXPECT_EQ(List().RowCount(), 0);
    Click(IDC_MAIN_HIDE_CLOSED);
    // The remaining entries have moved together in the array, so the former entry 2 is now index
    // 1.
    EXPECT_EQ(Rows(), (std::vector<int>{0, 1}));
}

TEST_F(MainDialogTest, SortedByNumberDescendingMoveUpShowsTheEntryFurtherDown) {
    AddWindows({Entry("a"), Entry("b"), Entry("c")});
    Open();
    // A real click on the "#" header turns ascending into descending.
    POINT point;
    RECT rect;
    // The rectangle is in the header's client coordinates, while the mouse click needs screen
    // coordinates; hence the conversion below.
    SendMessageA(List().HeaderWindow(), HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
    point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(List().HeaderWindow(), &point);
    // Real mouse input goes to whatever window lies on top at that point, so the dialog is brought
    // to the front first.
    SetForegroundWindow(g_mainDialog);
    LeftClickAt(point);
    // The click arrives through the input queue, not by a direct call, so the result is waited
    // for. The rows get a wait of their own below, as they may follow the setting later.
    ASSERT_TRUE(WaitFor([] { return g_settings.sortDirection == -1; }));
    EXPECT_EQ(g_settings.sortColumn, 0);
    ASSERT_TRUE(WaitFor([&] { return Rows() == std::vector<int>{2, 1, 0}; }));

    SelectEntries({1});
    // Up means a lower index in the record, not a higher row on the screen. "b" goes from index 1
    // to 0 and changes places with "a"; sorted descending, that takes it from row 1 down to row 2.
    Command(IDC_MAIN_MOVE_UP);
    EXPECT_EQ(Captions(), "b,a,c");
    // Rows() gives indexes, so it reads the same as before the move although two captions changed
    // places.
    EXPECT_EQ(Rows(), (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(List().IsSelected(1));
    EXPECT_TRUE(List().IsSelected(2)) << "the moved entry, now #0, is selected at the bottom";
}

TEST_F(MainDialogTest, SortingByCaptionAndClassFollowsTheSettings) {
    AddWindows({Entry("beta"), Entry("Alpha"), Entry("gamma")});
    // The sorting is set before Open() because the dialog takes it over when it is created.
    // "Alpha", "beta", "gamma" are entries 1, 0 and 2.
    g_settings.sortColumn = 1;
    g_settings.sortDirection = 1;
    Open();
    EXPECT_EQ(Rows(), (std::vector<int>{1, 0, 2}));
    int column, direction;
    List().SortState(&column, &direction);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(direction, 1);
}

TEST_F(MainDialogTest, NewWithNothingSelectedCopiesTheLastEntry) {
    AddWindows({Entry("a"), Entry("b")});
    Open();
    List().SelectRow(-1, false);
    NewEntry();
    // With no selection the last entry is the source: "b" is copied to index 2, and the copy
    // becomes the selected row.
    EXPECT_EQ(Captions(), "a,b,b");
    EXPECT_EQ(List().RowCount(), 3);
    EXPECT_EQ(List().FirstSelectedRow(), 2);

    SelectEntries({0});
    NewEntry();
    // With a selection the copy goes right behind its source, not to the end: entry 0 is copied to
    // index 1, and the selection moves from the source to the copy.
    EXPECT_EQ(Captions(), "a,a,b,b");
    EXPECT_TRUE(List().IsSelected(1));
    EXPECT_FALSE(List().IsSelected(0));
}

TEST_F(MainDialogTest, ExplorerOnlyAndFreezeInsertAndRemoveTheirTemplates) {
    // Counts are compared with this start value. Starting from 8 templates the steps give 10, 11,
    // 10 and 9.
    const int before = g_profile.templateCount;
    Open();
    Click(IDC_MAIN_EXPLORER_ONLY);
    EXPECT_EQ(g_profile.explorerOnly, 1);
    EXPECT_EQ(g_profile.templateCount, before + 2);
    // Compares every byte of the record, so the template must be inserted as a whole copy and at
    // the very front.
    EXPECT_EQ(
        std::memcmp(&g_profile.templates[0], &g_specialTemplates[ST_EXPLORER], sizeof(WindowEntry)),
        0);
    // Freeze goes in front of the Explorer template, which moves down to index 1 and is first
    // again once Freeze is removed.
    Click(IDC_MAIN_FREEZE);
    EXPECT_EQ(g_profile.freeze, 1);
    EXPECT_EQ(g_profile.templateCount, before + 3);
    EXPECT_EQ(
        std::memcmp(&g_profile.templates[0], &g_specialTemplates[ST_FREEZE], sizeof(WindowEntry)),
        0);
    Click(IDC_MAIN_FREEZE);
    EXPECT_EQ(g_profile.freeze, 0);
    EXPECT_EQ(g_profile.templateCount, before + 2);
    // Switching on added two templates, but switching off takes only one away, so the count does
    // not return to its start value.
    Click(IDC_MAIN_EXPLORER_ONLY);
    EXPECT_EQ(g_profile.templateCount, before + 1) << "the Explorer template stays";
    EXPECT_EQ(
        std::memcmp(&g_profile.templates[0], &g_specialTemplates[ST_EXPLORER], sizeof(WindowEntry)),
        0);
}

TEST_F(MainDialogTest, ResizingKeepsTheAnchorsAndTheMinimumSize) {
    Open();
    RECT outer = WindowRect(g_mainDialog);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    // Gives a control's rectangle in the dialog's client coordinates, so a move of the dialog
    // itself would not count. MapWindowPoints treats the rectangle as two points.
    auto place = [](int id) {
        RECT rect = WindowRect(GetDlgItem(g_mainDialog, id));
        MapWindowPoints(nullptr, g_mainDialog, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    RECT client;
    GetClientRect(g_mainDialog, &client);
    // These must be taken before the resize below; the lambda reads the live position on every
    // call.
    const RECT ok = place(IDOK), quit = place(IDC_MAIN_QUIT), list = place(IDC_MAIN_LIST),
               group = place(IDC_MAIN_PROFILE_GROUP), tabs = place(IDC_MAIN_TABS);

    SetWindowPos(g_mainDialog, nullptr, 0, 0, width + 100, height + 60, SWP_NOMOVE | SWP_NOZORDER);
    RECT bigger;
    GetClientRect(g_mainDialog, &bigger);
    // The frame keeps its thickness, so the client area grows by the same 100 and 60 as the outer
    // size. Each control is then expected to move or stretch by dx, dy, both or neither.
    const int dx = bigger.right - client.right, dy = bigger.bottom - client.bottom;
    ASSERT_EQ(dx, 100);
    ASSERT_EQ(dy, 60);
    // OK follows the right edge only, Quit follows the lower right corner, the list stretches both
    // ways, and the profile group grows in width but not in height.
    EXPECT_EQ(place(IDOK).left, ok.left + dx);
    EXPECT_EQ(place(IDOK).top, ok.top);
    EXPECT_EQ(place(IDC_MAIN_QUIT).left, quit.left + dx);
    EXPECT_EQ(place(IDC_MAIN_QUIT).top, quit.top + dy);
    EXPECT_EQ(place(IDC_MAIN_LIST).right, list.right + dx);
    EXPECT_EQ(place(IDC_MAIN_LIST).bottom, list.bottom + dy);
    EXPECT_EQ(place(IDC_MAIN_TABS).bottom, tabs.bottom + dy);
    EXPECT_EQ(place(IDC_MAIN_PROFILE_GROUP).right, group.right + dx);
    EXPECT_EQ(place(IDC_MAIN_PROFILE_GROUP).bottom, group.bottom);

    MINMAXINFO info = {};
    SendMessageA(g_mainDialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The minimum is the outer size the dialog opened with. It was enlarged just before, so this
    // also shows that the minimum does not grow with it.
    EXPECT_EQ(info.ptMinTrackSize.x, width);
    EXPECT_EQ(info.ptMinTrackSize.y, height);
}

TEST_F(MainDialogTest, ColumnWidthsOutliveTheDialogAlsoAfterCancel) {
    Open();
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    item.cxy = 123;
    // Sets the width on the header control directly, so the list has to take it over from there.
    SendMessageA(List().HeaderWindow(), HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(List().ColumnWidth(1), 123);
    // Cancel puts back the rules and switches but not the widths: the file must be written on this
    // way out too.
    Command(IDCANCEL);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(std::string(g_app.DataFolder()) + "\\ListView.nxp", &bytes));
    // Five columns of one 32-bit integer each make 20 bytes, in column order and without a header.
    // The bytes are copied out because a string's buffer need not be aligned for integers.
    ASSERT_EQ(bytes.size(), 20u);
    int32_t widths[5];
    std::memcpy(widths, bytes.data(), 20);
    EXPECT_EQ(widths[1], 123);

    // A second dialog in the same test shows that the stored width is also used on opening.
    Open();
    EXPECT_EQ(List().ColumnWidth(1), 123);
    Command(IDOK);
    EXPECT_EQ(g_mainDialog, nullptr);
}

TEST_F(MainDialogTest, TheTabStaysWhileTheDialogIsClosed) {
    Open();
    HWND tabs = GetDlgItem(g_mainDialog, IDC_MAIN_TABS);
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    NMHDR change = {tabs, IDC_MAIN_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(g_mainDialog, WM_NOTIFY, IDC_MAIN_TABS, reinterpret_cast<LPARAM>(&change));
    Command(IDOK);
    Open();
    // Both must agree after reopening: the tab control shows the templates tab, and the list is
    // filled with templates, not windows.
    EXPECT_EQ(SendDlgItemMessageA(g_mainDialog, IDC_MAIN_TABS, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(List().RowCount(), g_profile.templateCount);
}

// The message box of a refused name is answered by this timer, which reads its text first.
std::string g_boxText;
// The timer has no window, so the system chose its id; the callback receives it and uses it to
// stop the timer once the box is answered.
void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = nullptr;
    // Other dialogs have the same window class, the main dialog included. The owner tells the box
    // apart: it is the one that belongs to the main dialog.
    while ((box = FindWindowExA(nullptr, box, "#32770", nullptr)) != nullptr)
        if (GetWindow(box, GW_OWNER) == g_mainDialog) break;
    // The box is not up yet. The timer keeps running and looks again at its next tick.
    if (!box) return;
    char text[512] = {};
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof(className));
        // The text may be spread over several static controls, so the parts are appended. Statics
        // without text, such as an icon, add nothing.
        if (_stricmp(className, "Static") == 0 && GetWindowTextA(child, text, sizeof(text)) > 0)
            g_boxText += text;
    }
    KillTimer(nullptr, id);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(MainDialogTest, SaveRefusesAProfileNameThatIsNoPlainFileName) {
    Open();
    const std::string data = g_app.DataFolder();
    // A path to the parent folder, a colon, a reserved device name and a subfolder: none of them
    // can serve as a plain file name.
    for (const char* name : {"..\\Escaped", "a:b", "CON", "sub\\dir"}) {
        g_boxText.clear();
        SetDlgItemTextA(g_mainDialog, IDC_MAIN_PROFILE, name);
        // Must be set before the command, because Save does not return until the message box is
        // answered.
        SetTimer(nullptr, 0, 100, AnswerMessageBox);
        Command(IDC_MAIN_SAVE);
        EXPECT_NE(g_boxText.find(name), std::string::npos) << name << ": " << g_boxText;
        EXPECT_STREQ(g_settings.profileName, "Default") << name;
    }
    // The two places the first name could lead to: taken as a path of its own, or put between
    // "Profile-" and the extension.
    EXPECT_FALSE(FileExists(data + "\\..\\Escaped.nxp"));
    EXPECT_FALSE(FileExists(data + "\\Profile-..\\Escaped.nxp"));

    // A plain name is saved as a new profile and listed.
    SetDlgItemTextA(g_mainDialog, IDC_MAIN_PROFILE, "Laptop");
    // No timer is set here: a plain name must be saved without a box, as nothing would answer it.
    Command(IDC_MAIN_SAVE);
    EXPECT_STREQ(g_settings.profileName, "Laptop");
    EXPECT_TRUE(FileExists(data + "\\Profile-Laptop.nxp"));
    // The search covers the whole list and gives the index, or CB_ERR, which is negative, when the
    // name is missing.
    EXPECT_GE(SendDlgItemMessageA(g_mainDialog, IDC_MAIN_PROFILE, CB_FINDSTRINGEXACT, -1,
                                  reinterpret_cast<LPARAM>("Laptop")),
              0);
    // The file would otherwise show up in the profile box of later tests.
    std::remove((data + "\\Profile-Laptop.nxp").c_str());
}

TEST_F(MainDialogTest, DeletingTheFirstProfileOfTheBoxLoadsNoProfile) {
    const std::string data = g_app.DataFolder();
    AddWindows({Entry("kept")});
    // A profile file is the bytes of the record as they stand in memory, so the live profile can
    // serve as the content of both files.
    std::string image(reinterpret_cast<const char*>(&g_profile), sizeof(ProfileRecord));
    ASSERT_TRUE(WriteFileBytes(data + "\\Profile-Aaa.nxp", image));
    ASSERT_TRUE(WriteFileBytes(data + "\\Profile-Bbb.nxp", image));
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), "Bbb");
    Open();
    // "Aaa" is only typed into the box; the current profile is still "Bbb". Deleting must act on
    // the typed name and leave the loaded profile and its entries as they are.
    SetDlgItemTextA(g_mainDialog, IDC_MAIN_PROFILE, "Aaa");
    Command(IDC_MAIN_DELETE);
    EXPECT_FALSE(FileExists(data + "\\Profile-Aaa.nxp"));
    EXPECT_STREQ(g_settings.profileName, "Bbb") << "the deleted first profile could not be loaded";
    EXPECT_EQ(Captions(), "kept");
    EXPECT_EQ(SendDlgItemMessageA(g_mainDialog, IDC_MAIN_PROFILE, CB_FINDSTRINGEXACT, -1,
                                  reinterpret_cast<LPARAM>("Aaa")),
              CB_ERR);
    std::remove((data + "\\Profile-Bbb.nxp").c_str());
}

// A picture of the dialog with high contrast on: run by scripts/screenshot-high-contrast, in a
// prefix whose system colours are a high-contrast scheme (Wine never reports high contrast on, so
// the drawing kit is told).
TEST_F(MainDialogTest, DISABLED_ShowsInHighContrast) {
    ASSERT_NE(std::getenv("PW_SCREENSHOT_DIR"), nullptr);
    ASSERT_EQ(GetSysColor(COLOR_WINDOW), RGB(0, 0, 0)) << "needs the high-contrast prefix";
    // 1 forces high contrast on, and the -1 at the end takes the override back for later tests.
    // Windows that already exist change only with the recolouring call after it.
    DrawKit().OverrideHighContrast(1);
    RecolourAllWindows();
    AddWindows({Entry("Quarterly report.pdf", Open1()), Entry("Shopping list - Notepad", Open1()),
                Entry("Build console")});
    Open();
    ShowWindow(g_mainDialog, SW_SHOW);
    SetForegroundWindow(g_mainDialog);
    List().SelectRow(1, true);
    SetFocus(List().Window());
    // The condition never comes true, so this waits out its whole time limit and gives the dialog
    // time to paint.
    WaitFor([] { return false; }, 500);
    EXPECT_TRUE(HoldForScreenshot("main-dialog-high-contrast", WindowRect(g_mainDialog)));
    DrawKit().OverrideHighContrast(-1);
    RecolourAllWindows();
}

TEST_F(MainDialogTest, RightClickOnARowOpensTheContextMenuWhoseCommandsComeBack) {
    AddWindows({Entry("a"), Entry("b"), Entry("c")});
    Open();
    SetForegroundWindow(g_mainDialog);
    RECT rect;
    SendMessageA(List().ListWindow(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rect));
    POINT point = {40, (rect.top + rect.bottom) / 2};
    ClientToScreen(List().ListWindow(), &point);
    // The menu runs its own loop inside this thread's message handling: the keys that choose
    // "Remove" come from another thread once the menu shows. Down to "Properties", down past the
    // separator to "Remove", Enter.
    std::atomic<bool> menuSeen{false}, rowSelected{false};
    // Fetched on this thread before the other one starts, so the chooser needs nothing but the
    // handle.
    HWND listBox = List().ListWindow();
    std::thread chooser([&] {
        // At most 400 tries of 50 ms each, about 20 seconds. "#32768" is the system's window class
        // for menus.
        for (int i = 0; i < 400 && !menuSeen; ++i) {
            HWND menu = FindWindowA("#32768", nullptr);
            if (menu && IsWindowVisible(menu))
                menuSeen = true;
            else
                Sleep(50);
        }
        if (!menuSeen) return;
        // Read while the menu is still open, before a command can change the list. The menu's loop
        // handles messages sent from other threads, so these calls return.
        rowSelected = SendMessageA(listBox, LB_GETSELCOUNT, 0, 0) == 1 &&
                      SendMessageA(listBox, LB_GETSEL, 2, 0) > 0;
        // Three keys with a press and a release each. Key i uses slots 2i and 2i+1, so the second
        // key fills slots 2 and 3.
        INPUT keys[6] = {};
        const WORD sequence[3] = {VK_DOWN, VK_DOWN, VK_RETURN};
        for (int i = 0; i < 3; ++i) {
            keys[2 * i].type = keys[2 * i + 1].type = INPUT_KEYBOARD;
            keys[2 * i].ki.wVk = keys[2 * i + 1].ki.wVk = sequence[i];
            keys[2 * i + 1].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        SendInput(6, keys, sizeof(INPUT));
    });
    RightClickAt(point);
    // Both conditions are needed: the menu may be seen well before its command has removed the
    // entry.
    WaitFor([&] { return menuSeen && g_profile.windowCount == 2; });
    // The thread uses this function's locals by reference, so it must end before they go out of
    // scope.
    chooser.join();
    EXPECT_TRUE(menuSeen) << "no context menu";
    EXPECT_TRUE(rowSelected) << "the right click selects the row under the mouse";
    EXPECT_EQ(List().RowCount(), 2);
    // Waits once more, since the thread may have sent its keys only after the first wait ran out.
    ASSERT_TRUE(WaitFor([] { return g_profile.windowCount == 2; })) << Captions();
    EXPECT_EQ(Captions(), "a,b");
}

// Export and import of rules as text files, with the file dialogs and message boxes answered
// by the test.
std::string g_transferFile;
// The texts of the boxes shown since the last clear, in order. A test checks from their number
// whether it was asked at all.
std::vector<std::string> g_questions;
// The button each box is answered with. It holds until a test changes it, and SetUp puts it back
// to Yes.
int g_answer = IDYES;

class MainDialogTransferTest : public MainDialogTest {
  protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        g_transferFile = folder_.File("rules.ini");
        g_questions.clear();
        g_answer = IDYES;
        // The lambdas capture nothing, which is why the path, the questions and the answer are
        // globals. The returned pointer stays valid as long as g_transferFile is not changed.
        SetTransferFileChooser([](bool, const char*) { return g_transferFile.c_str(); });
        SetMessageBoxAnswerer([](uint32_t, const char* text) {
            g_questions.push_back(text);
            return g_answer;
        });
    }
    void TearDown() override {
        // Both hooks are process-wide, so they are taken out again; otherwise later tests would
        // get their boxes answered here.
        SetTransferFileChooser(nullptr);
        SetMessageBoxAnswerer(nullptr);
        MainDialogTest::TearDown();
    }
    // Setting the tab sends no notification; the refresh command makes the dialog pick up the new
    // tab.
    void ShowTab(int tab) {
        SendDlgItemMessageA(g_mainDialog, IDC_MAIN_TABS, TCM_SETCURSEL, tab, 0);
        Command(IDC_MAIN_REFRESH);
    }
    std::string FileText() {
        std::string text;
        ReadFileBytes(g_transferFile, &text);
        return text;
    }
    // Imports a file of this text through the list's menu; the profile before it.
    std::unique_ptr<ProfileRecord> Import(const std::string& text) {
        // The copy is made before the command runs, so that Unchanged() can compare the profile
        // with its state before the import.
        auto before = std::make_unique<ProfileRecord>(g_profile);
        EXPECT_TRUE(WriteFileBytes(g_transferFile, text));
        // Only the questions of this import are counted, not those of an earlier one in the same
        // test.
        g_questions.clear();
        Command(IDC_MAIN_IMPORT_ENTRIES);
        return before;
    }
    // Compares the whole record byte by byte, so a change in any field shows, not only in the
    // lists.
    bool Unchanged(const ProfileRecord& before) {
        return std::memcmp(&before, &g_profile, sizeof(ProfileRecord)) == 0;
    }

    TempFolder folder_;
};

TEST_F(MainDialogTransferTest, SelectedEntriesGoToAFileAndFromItIntoTheOtherTab) {
    AddWindows({Entry("a", Open1()), Entry("b"), Entry("c")});
    Open();
    SelectEntries({0, 2});
    Command(IDC_MAIN_EXPORT_SELECTED);
    const std::string text = FileText();
    EXPECT_NE(text.find("[window]\ncaption = \"a\""), std::string::npos) << text;
    EXPECT_NE(text.find("caption = \"c\""), std::string::npos) << text;
    EXPECT_EQ(text.find("caption = \"b\""), std::string::npos) << text;
    // A file of selected entries has no [profile] section, so importing it adds entries and does
    // not replace the profile.
    EXPECT_EQ(text.find("[profile]"), std::string::npos) << text;

    ShowTab(1);
    Command(IDC_MAIN_IMPORT_ENTRIES);
    EXPECT_TRUE(g_questions.empty());
    EXPECT_EQ(g_profile.windowCount, 3);
    ASSERT_EQ(g_profile.templateCount, 10);
    // The two entries are appended behind the 8 templates already there, as indexes 8 and 9, and
    // the window list keeps its 3.
    EXPECT_STREQ(g_profile.templates[8].caption, "a");
    EXPECT_STREQ(g_profile.templates[9].caption, "c");
    // The plus sign makes a temporary value; without it EXPECT_EQ would bind a reference to the
    // field itself.
    EXPECT_EQ(+g_profile.templates[8].hwnd, 0u) << "a template is bound to no window";
    EXPECT_TRUE(WaitFor([&] { return List().RowCount() == 10; }));

    Command(IDC_MAIN_EXPORT_PROFILE);
    EXPECT_NE(FileText().find("[profile]\nenabled = yes\n"), std::string::npos) << FileText();
}

// A damaged file and a declined question change nothing; the message names the line.
TEST_F(MainDialogTransferTest, DamagedFilesAndDeclinedQuestionsChangeNothing) {
    AddWindows({Entry("a")});
    Open();
    // The bad value stands on the fourth line of the text. The first template is valid, but it
    // must not be added either: a file is taken as a whole or not at all.
    auto before = Import("[template]\ncaption = ok\n[template]\ncaption-mode = sometimes\n");
    EXPECT_TRUE(Unchanged(*before));
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("Line 4: "), std::string::npos) << g_questions[0];

    // Rules that run programs are shown first.
    g_answer = IDNO;
    // The file holds doubled backslashes within the quotes, and reading turns each pair into one.
    // The question must show the command as it would run, not as it is written.
    before = Import("[window]\nactions = execute\ncommand = \"C:\\\\Tools\\\\sync.exe;-q\"\n");
    EXPECT_TRUE(Unchanged(*before));
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("C:\\Tools\\sync.exe;-q"), std::string::npos) << g_questions[0];
    g_answer = IDYES;
    Import("[window]\nactions = execute\ncommand = \"C:\\\\Tools\\\\sync.exe;-q\"\n");
    // The rule is added behind "a", so it has index 1 and the count goes from 1 to 2.
    ASSERT_EQ(g_profile.windowCount, 2);
    EXPECT_STREQ(g_profile.windows[1].command, "C:\\Tools\\sync.exe;-q");

    // A whole profile: Cancel keeps the current one, Yes replaces it.
    const std::string whole = "[profile]\nenabled = no\nfreeze = yes\n[template]\nclass = W\n";
    // A whole profile is declined here with Cancel, where the command question above was declined
    // with No.
    g_answer = IDCANCEL;
    before = Import(whole);
    EXPECT_TRUE(Unchanged(*before));
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("whole profile"), std::string::npos) << g_questions[0];
    g_answer = IDYES;
    Import(whole);
    EXPECT_EQ(g_profile.enabled, 0);
    EXPECT_EQ(g_profile.freeze, 1);
    // Yes replaces and does not add: "a" and the command rule are gone, and of the templates only
    // the one in the file is left.
    EXPECT_EQ(g_profile.windowCount, 0);
    ASSERT_EQ(g_profile.templateCount, 1);
    EXPECT_STREQ(g_profile.templates[0].windowClass, "W");
}

}  // namespace
