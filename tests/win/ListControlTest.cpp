// The list control hosted by a dialog, driven by real mouse and keyboard input where a user
// would act: sorting through the owner's comparisons, the header's clicks and lock, horizontal
// scrolling, the right-button selection rule and Ctrl+A.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"
#include "ui/win32/List.h"

using namespace pwtest;

namespace {

// Hosts a CList in a bare dialog and checks it through its own methods, its window handles and the
// notifications it sends to its owner. ListHost plays that owner: its dialog procedure compares
// rows, paints them and records notifications, reaching the host through the static current_. A
// test builds the host, creates the list with its columns, sets sorting or row data size, and only
// then adds rows. Simulated input arrives asynchronously, so a test waits for the expected effect
// with WaitFor, or lets time pass with Settle when nothing should happen.
constexpr uint16_t kListId = 1003;

// The code comes from the high word of wParam. What lParam means depends on it: the column for
// kListSortChanged, a position with y in the high word for right and double clicks.
struct Notification {
    WORD code;
    LPARAM lParam;
};

// The dialog that owns the list: it compares rows by their values in the list's sort direction,
// paints each value in every column and records the list's notifications.
class ListHost {
  public:
    ListHost() {
        // An empty dialog template: pop-up with a caption, 320 x 200 dialog units; the menu,
        // class and title words that follow the 18-byte header stay zero.
        alignas(4) WORD blank[16] = {};
        auto* dialog = reinterpret_cast<DLGTEMPLATE*>(blank);
        dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        dialog->cx = 320;
        dialog->cy = 200;
        // Must precede the creation of the dialog: Proc gets messages during that call and answers
        // FALSE to all of them while current_ is null.
        current_ = this;
        dialog_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialog, nullptr, Proc, 0);
        // Replaces the template's size in dialog units by pixels, so the 480 x 280 list fits
        // whatever the font or DPI.
        SetWindowPos(dialog_, HWND_TOP, 60, 60, 520, 360, SWP_SHOWWINDOW);
        // Simulated key strokes go to the foreground window.
        SetForegroundWindow(dialog_);
    }
    ~ListHost() {
        // The list goes first, while its owner window still exists, and current_ is cleared last,
        // so Proc can serve messages sent during both steps.
        list.Release();
        DestroyWindow(dialog_);
        current_ = nullptr;
    }
    // The list at 10,10 with a size of 480 x 280 pixels, with the given column widths.
    void CreateList(std::vector<int> widths, uint32_t flags = kListFlagBorder | kListFlagTabStop) {
        // A failed ASSERT here leaves only this method; the calling test runs on with an
        // incomplete list.
        ASSERT_EQ(list.Create(kListId, dialog_, dialog_, flags), 0);
        SetWindowPos(list.Window(), nullptr, 10, 10, 480, 280, SWP_SHOWWINDOW | SWP_NOZORDER);
        char text[16];
        for (size_t i = 0; i < widths.size(); ++i) {
            std::snprintf(text, sizeof(text), "Column %d", static_cast<int>(i));
            ASSERT_EQ(list.AddColumn(text, widths[i], 0), 0);
        }
        UpdateWindow(dialog_);
    }
    std::vector<intptr_t> Rows() const {
        std::vector<intptr_t> rows;
        for (int row = 0; row < list.RowCount(); ++row) rows.push_back(list.RowValue(row));
        return rows;
    }
    // Row indices in ascending order, whatever the order of selection, so tests can compare with a
    // fixed vector.
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.IsSelected(row)) rows.push_back(row);
        return rows;
    }
    int Count(WORD code) const {
        int count = 0;
        for (const Notification& n : notifications)
            if (n.code == code) ++count;
        return count;
    }
    // A point of the header item in screen coordinates (fraction across its width).
    POINT HeaderPoint(int column, double across = 0.5) const {
        // For an item from 0 to 100, 0.5 gives x = 50 and 1.0 gives x = 100, which is already one
        // pixel past the item because the right edge is exclusive.
        RECT rect;
        SendMessageA(list.HeaderWindow(), HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
        POINT point = {rect.left + static_cast<int>((rect.right - rect.left) * across),
                       (rect.top + rect.bottom) / 2};
        ClientToScreen(list.HeaderWindow(), &point);
        return point;
    }
    POINT RowPoint(int row) const {
        RECT rect;
        SendMessageA(list.ListWindow(), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        // The list box window itself slides left when scrolled, so the scroll position is added to
        // stay in view: at position 100 the client x is 140, which is 40 pixels inside the
        // container.
        POINT point = {list.ScrollPosition() + 40, (rect.top + rect.bottom) / 2};
        ClientToScreen(list.ListWindow(), &point);
        return point;
    }
    int HeaderImage(int column) const {
        HDITEMA item = {};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        SendMessageA(list.HeaderWindow(), HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
        // The image index counts only while the format has HDF_IMAGE; without that flag the column
        // shows no arrow and the result is -1.
        return (item.fmt & HDF_IMAGE) ? item.iImage : -1;
    }
    HWND Dialog() const { return dialog_; }

    CList list;
    std::vector<Notification> notifications;
    int drawn = 0;

  private:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        ListHost* self = current_;
        if (!self) return FALSE;
        switch (message) {
            case kMsgItemNotify:
                // A notification from another control id is still answered with TRUE but not
                // recorded.
                if (LOWORD(wParam) == kListId)
                    self->notifications.push_back({HIWORD(wParam), lParam});
                return TRUE;
            // WM_COMPAREITEM is one of the messages whose result a dialog procedure returns
            // directly, without DWLP_MSGRESULT.
            case WM_COMPAREITEM: {
                const auto* compare = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
                int column, direction;
                self->list.SortState(&column, &direction);
                const intptr_t a = compare->itemData1, b = compare->itemData2;
                // For values 1 and 5, direction 1 gives -1 and puts 1 first; direction -1 gives 1
                // and puts 5 first. Comparing instead of subtracting cannot overflow or lose the
                // upper half of an intptr_t. The column plays no part, as every column shows the
                // same value.
                return (a < b ? -1 : (a > b ? 1 : 0)) * direction;
            }
            case WM_DRAWITEM: {
                const auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                ++self->drawn;
                const bool selected = draw->itemState & ODS_SELECTED;
                FillRect(draw->hDC, &draw->rcItem,
                         GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
                SetBkMode(draw->hDC, TRANSPARENT);
                SetTextColor(draw->hDC,
                             GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                char text[32];
                std::snprintf(text, sizeof(text), "%d", static_cast<int>(draw->itemData));
                for (int column = 0; column < self->list.ColumnCount(); ++column) {
                    RECT cell = draw->rcItem;
                    // Leaves 3 pixels free on both sides: a column at 60 with width 150 is drawn
                    // from 63 to 207.
                    cell.left = self->list.ColumnLeft(column) + 3;
                    cell.right = cell.left + self->list.ColumnWidth(column) - 6;
                    DrawTextA(draw->hDC, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                }
                if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &draw->rcItem);
                // For WM_DRAWITEM the return value TRUE only says "handled"; the result itself
                // goes through DWLP_MSGRESULT, set just before returning so that no nested message
                // overwrites it.
                SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
                return TRUE;
            }
            default:
                return FALSE;
        }
        (void)window;
    }

    // One pointer for all hosts, so only one ListHost may be alive at a time; a test that loops
    // builds its host inside the loop body.
    static ListHost* current_;
    HWND dialog_ = nullptr;
};
ListHost* ListHost::current_ = nullptr;

// Presses in the given order and releases in reverse: {Ctrl, A} becomes Ctrl down, A down, A up,
// Ctrl up, so the modifier is held throughout. One SendInput call keeps other input from slipping
// in between.
void Keys(std::vector<WORD> down) {
    std::vector<INPUT> inputs;
    for (WORD key : down) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
// Lets the posted and sent messages of the input run.
void Settle() {
    // The condition is never true, so this always takes the full 150 ms.
    WaitFor([] { return false; }, 150);
}

TEST(ListControl, ColumnsLieSideBySideAndNeedText) {
    ListHost host;
    host.CreateList({60, 150, 90});
    EXPECT_EQ(host.list.ColumnCount(), 3);
    EXPECT_EQ(host.list.ColumnLeft(0), 0);
    EXPECT_EQ(host.list.ColumnLeft(1), 60);
    EXPECT_EQ(host.list.ColumnLeft(2), 210);
    EXPECT_EQ(host.list.TotalWidth(), 300);
    EXPECT_EQ(SendMessageA(host.list.HeaderWindow(), HDM_GETITEMCOUNT, 0, 0), 3);
    // A column without text is refused and leaves the count as it was.
    EXPECT_EQ(host.list.AddColumn(nullptr, 50, 0), kListBadColumn);
    EXPECT_EQ(host.list.ColumnCount(), 3);

    // Replacing a column changes its width and moves the ones after it.
    EXPECT_EQ(host.list.SetColumn(1, "Wider", 200, 1), 0);
    EXPECT_EQ(host.list.ColumnCount(), 3);
    EXPECT_EQ(host.list.ColumnLeft(2), 260);
    EXPECT_EQ(host.list.TotalWidth(), 350);
    // Multiplies before dividing, in whole numbers: a row height of 16 gives 176 / 10 = 17.
    EXPECT_EQ(host.list.RowHeight() * 11 / 10, host.list.HeaderHeight());
    RECT header;
    GetWindowRect(host.list.HeaderWindow(), &header);
    EXPECT_EQ(header.bottom - header.top, host.list.HeaderHeight());
}

TEST(ListControl, WithSortingOffNewRowsGoInFront) {
    ListHost host;
    host.CreateList({80, 80});
    // Each row goes to index 0: 5, then 1 5, then 3 1 5.
    for (intptr_t value : {5, 1, 3}) host.list.AddRow(value);
    EXPECT_EQ(host.Rows(), (std::vector<intptr_t>{3, 1, 5}));
    // With three rows the valid indices are 0 to 2; an index outside them yields -1.
    EXPECT_EQ(host.list.RowValue(3), -1);
    EXPECT_EQ(host.list.RowValue(-1), -1);
}

TEST(ListControl, SortedInsertionAsksTheOwner) {
    ListHost host;
    host.CreateList({80, 80});
    // Sorting has to be on before the rows are added, because each row finds its place by
    // WM_COMPAREITEM while it is inserted.
    host.list.SetSortIndicator(0, 1);
    for (intptr_t value : {5, 1, 4, 3}) host.list.AddRow(value);
    EXPECT_EQ(host.Rows(), (std::vector<intptr_t>{1, 3, 4, 5}));
    EXPECT_EQ(host.HeaderImage(0), 0) << "ascending: dark down arrow";

    host.list.SetSortIndicator(0, -1);
    // The rows are added anew, so the next check covers insertion in descending order, not the
    // re-sorting of rows already there.
    host.list.ClearRows();
    EXPECT_EQ(host.list.RowCount(), 0);
    for (intptr_t value : {5, 1, 4, 3}) host.list.AddRow(value);
    EXPECT_EQ(host.Rows(), (std::vector<intptr_t>{5, 4, 3, 1}));
    EXPECT_EQ(host.HeaderImage(0), 1) << "descending: dark up arrow";

    host.list.SetSortIndicator(1, -1);
    EXPECT_EQ(host.HeaderImage(0), -1) << "the old column loses its arrow";
    EXPECT_EQ(host.HeaderImage(1), 1);
    host.list.SetSortIndicator(1, 0);
    EXPECT_EQ(host.HeaderImage(1), -1) << "direction 0: no arrow";
}

TEST(ListControl, HeaderClicksToggleTheSortedColumnAndKeepDirectionElsewhere) {
    ListHost host;
    host.CreateList({120, 120, 120});
    host.list.SetSortIndicator(0, 1);
    for (intptr_t value : {2, 7, 4}) host.list.AddRow(value);

    int column, direction;
    LeftClickAt(host.HeaderPoint(0));
    ASSERT_TRUE(WaitFor([&] { return host.Count(kListSortChanged) == 1; }));
    host.list.SortState(&column, &direction);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(direction, -1);
    EXPECT_EQ(host.HeaderImage(0), 1);
    // lParam names the column that is now sorted.
    EXPECT_EQ(host.notifications.back().lParam, 0);

    Settle();  // a second click at once would be a double click
    LeftClickAt(host.HeaderPoint(2));
    ASSERT_TRUE(WaitFor([&] { return host.Count(kListSortChanged) == 2; }));
    host.list.SortState(&column, &direction);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(direction, -1) << "another column keeps the direction";
    EXPECT_EQ(host.notifications.back().lParam, 2);
    EXPECT_EQ(host.HeaderImage(0), -1);
    EXPECT_EQ(host.HeaderImage(2), 1);
}

TEST(ListControl, HeaderClicksDoNothingWhileSortingIsOff) {
    ListHost host;
    host.CreateList({120, 120});
    LeftClickAt(host.HeaderPoint(1));
    // Nothing is expected to change, so there is no condition to wait for; the pause gives a wrong
    // notification time to arrive.
    Settle();
    EXPECT_EQ(host.Count(kListSortChanged), 0);
    int column, direction;
    host.list.SortState(&column, &direction);
    // Without a call to SetSortIndicator no column is sorted, which is reported as -1.
    EXPECT_EQ(column, -1);
}

TEST(ListControl, RightClickOnTheSortedHeaderLocksTheSortWithGreyArrows) {
    ListHost host;
    host.CreateList({120, 120, 120});
    host.list.SetSortIndicator(1, 1);

    RightClickAt(host.HeaderPoint(0));  // not the sorted column: nothing
    Settle();
    EXPECT_FALSE(host.list.SortLocked());

    RightClickAt(host.HeaderPoint(1));
    ASSERT_TRUE(WaitFor([&] { return host.list.SortLocked(); }));
    EXPECT_EQ(host.HeaderImage(1), 2) << "grey down arrow";

    // Each pause keeps neighbouring clicks apart and gives an unwanted change time to show before
    // the state is read.
    Settle();
    LeftClickAt(host.HeaderPoint(1));
    Settle();
    LeftClickAt(host.HeaderPoint(2));
    Settle();
    int column, direction;
    host.list.SortState(&column, &direction);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(host.Count(kListSortChanged), 0) << "header clicks do nothing while locked";

    RightClickAt(host.HeaderPoint(1));
    ASSERT_TRUE(WaitFor([&] { return !host.list.SortLocked(); }));
    EXPECT_EQ(host.HeaderImage(1), 0) << "dark again";
}

TEST(ListControl, NarrowColumnsDoNotScroll) {
    ListHost host;
    host.CreateList({100, 100});
    // Sent, so the list has dealt with it before the next line. The columns take 200 of 480
    // pixels, which leaves no distance to scroll.
    SendMessageA(host.list.Window(), WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(host.list.ScrollPosition(), 0);
    EXPECT_FALSE(GetWindowLongA(host.list.Window(), GWL_STYLE) & WS_HSCROLL)
        << "no horizontal scroll bar while everything fits";
}

TEST(ListControl, ScrollingMovesHeaderAndRowsTogetherAndStopsAtTheEnd) {
    ListHost host;
    host.CreateList({300, 300, 300});
    for (intptr_t value : {1, 2, 3}) host.list.AddRow(value);
    ASSERT_TRUE(GetWindowLongA(host.list.Window(), GWL_STYLE) & WS_HSCROLL);
    RECT listClient;
    GetClientRect(host.list.ListWindow(), &listClient);
    RECT container;
    GetClientRect(host.list.Window(), &container);

    // Header and list box are moved as whole windows: at scroll position 16 both left edges lie 16
    // pixels left of the container's client area. The scroll bar's thumb must report the same
    // position.
    auto expectTogether = [&](const char* why) {
        RECT header, rows;
        GetWindowRect(host.list.HeaderWindow(), &header);
        GetWindowRect(host.list.ListWindow(), &rows);
        POINT origin = {0, 0};
        ClientToScreen(host.list.Window(), &origin);
        EXPECT_EQ(header.left, origin.x - host.list.ScrollPosition()) << why;
        EXPECT_EQ(rows.left, header.left) << why;
        EXPECT_EQ(GetScrollPos(host.list.Window(), SB_HORZ), host.list.ScrollPosition()) << why;
    };

    // A real click on the scroll bar's right arrow scrolls one line.
    RECT window;
    GetWindowRect(host.list.Window(), &window);
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    // Half an arrow inwards from the bottom right corner, past the one-pixel border, which is the
    // middle of the arrow button.
    POINT rightArrow = {window.right - 1 - arrow / 2, window.bottom - 1 - arrow / 2};
    LeftClickAt(rightArrow);
    ASSERT_TRUE(WaitFor([&] { return host.list.ScrollPosition() > 0; }));
    // A line is 16 pixels. Any multiple passes, so a click that the scroll bar repeats does not
    // fail the test.
    EXPECT_EQ(host.list.ScrollPosition() % 16, 0) << host.list.ScrollPosition();
    expectTogether("after a line");

    // Ten pages are far more than 900 pixels need, so the last ones check that the position stops
    // at the limit.
    for (int i = 0; i < 10; ++i) SendMessageA(host.list.Window(), WM_HSCROLL, SB_PAGERIGHT, 0);
    // The container terms cancel out, so visible is the list box's client width. If that were 478,
    // the limit would be 900 - 478 = 422.
    const int visible = container.right - (container.right - listClient.right);
    const int limit = 900 - visible;
    EXPECT_EQ(host.list.ScrollPosition(), limit) << "total 900, visible " << visible;
    expectTogether("at the end");

    // The thumb position travels in the high word of wParam; 5000 lies far past the end and must
    // be held at the limit.
    SendMessageA(host.list.Window(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5000), 0);
    EXPECT_LE(host.list.ScrollPosition(), limit);
    SendMessageA(host.list.Window(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(host.list.ScrollPosition(), 100);
    expectTogether("after a thumb track");

    // Narrowing a column pulls the content back within the new bound.
    for (int i = 0; i < 10; ++i) SendMessageA(host.list.Window(), WM_HSCROLL, SB_PAGERIGHT, 0);
    // The total falls from 900 to 700, so the end moves back by 200 pixels. The list is paged to
    // the end again beforehand, because the earlier position of 100 could lie within the new bound
    // and would prove nothing.
    EXPECT_EQ(host.list.SetColumn(2, "Narrow", 100, 0), 0);
    EXPECT_EQ(host.list.ScrollPosition(), 700 - visible);
    expectTogether("after narrowing");
}

TEST(ListControl, DraggingADividerResizesTheColumnUnlessWidthsAreFixed) {
    for (bool fixed : {false, true}) {
        ListHost host;
        host.CreateList({100, 100, 100});
        host.list.SetFixedWidths(fixed);
        POINT divider = host.HeaderPoint(0, 1.0);
        // Steps back from the exclusive right edge onto the last pixel of column 0, where the
        // header takes hold of the divider.
        divider.x -= 1;
        MouseButtonAt(divider, MOUSEEVENTF_LEFTDOWN);
        Settle();
        // The move in between, with a pause on either side, lets the header see a drag and not
        // just a press and a release at two places.
        MoveMouse({divider.x + 20, divider.y});
        Settle();
        MouseButtonAt({divider.x + 40, divider.y}, MOUSEEVENTF_LEFTUP);
        Settle();
        if (fixed) {
            EXPECT_EQ(host.list.ColumnWidth(0), 100);
            EXPECT_EQ(host.list.ColumnLeft(1), 100);
        } else {
            // The pointer travels 40 pixels, so a width near 140 is expected; 130 leaves room for
            // where the drag begins.
            EXPECT_TRUE(WaitFor([&] { return host.list.ColumnWidth(0) >= 130; }))
                << host.list.ColumnWidth(0);
            EXPECT_EQ(host.list.ColumnLeft(1), host.list.ColumnWidth(0));
            // The other two columns keep their 100 pixels each.
            EXPECT_EQ(host.list.TotalWidth(), host.list.ColumnWidth(0) + 200);
        }
    }
}

TEST(ListControl, RightButtonSelectsTheRowUnderTheMouseUnlessItIsSelected) {
    ListHost host;
    host.CreateList({100, 100});
    host.list.SetSortIndicator(0, 1);
    for (intptr_t value : {10, 20, 30, 40}) host.list.AddRow(value);
    host.list.SelectRow(0, true);
    host.list.SelectRow(2, true);
    // Drops what the setup caused, so the counts below start at zero.
    host.notifications.clear();

    RightClickAt(host.RowPoint(2));
    ASSERT_TRUE(WaitFor([&] { return host.Count(kListRightUp) == 1; }));
    EXPECT_EQ(host.Selected(), (std::vector<int>{0, 2})) << "a selected row keeps the selection";
    EXPECT_EQ(GetFocus(), host.list.ListWindow());
    // The position is the one the list box received.
    POINT inList = host.RowPoint(2);
    ScreenToClient(host.list.ListWindow(), &inList);
    // Only y is compared. The cast to int16_t keeps the sign of the packed coordinate.
    EXPECT_EQ(static_cast<int16_t>(HIWORD(host.notifications.back().lParam)), inList.y);

    Settle();
    RightClickAt(host.RowPoint(1));
    ASSERT_TRUE(WaitFor([&] { return host.Count(kListRightUp) == 2; }));
    EXPECT_EQ(host.Selected(), (std::vector<int>{1})) << "an unselected row becomes the only one";

    Settle();
    POINT below = host.RowPoint(3);
    // From the middle of row 3 this reaches the middle of where row 7 would be, while the list has
    // only four rows.
    below.y += 4 * host.list.RowHeight();
    RightClickAt(below);
    ASSERT_TRUE(WaitFor([&] { return host.Count(kListRightUp) == 3; }));
    EXPECT_TRUE(host.Selected().empty()) << "below the last row nothing stays selected";
}

TEST(ListControl, CtrlASelectsEveryRowAndTellsTheOwner) {
    ListHost host;
    host.CreateList({100, 100});
    for (intptr_t value : {1, 2, 3, 4, 5}) host.list.AddRow(value);
    // Ctrl+A is handled by the list box, so it needs the keyboard focus, not the dialog or the
    // container.
    SetFocus(host.list.ListWindow());
    host.notifications.clear();
    Keys({VK_CONTROL, 'A'});
    ASSERT_TRUE(WaitFor([&] { return host.Selected().size() == 5; }));
    EXPECT_GE(host.Count(kListCommand), 1);
    EXPECT_EQ(host.notifications.back().lParam, 0);

    // 'A' alone is the list box's own business: it selects nothing more.
    host.list.SelectRow(-1, false);
    Keys({'A'});
    Settle();
    EXPECT_LE(host.Selected().size(), 1u);
}

TEST(ListControl, DoubleClickReportsThePosition) {
    ListHost host;
    host.CreateList({100, 100});
    for (intptr_t value : {1, 2}) host.list.AddRow(value);
    POINT point = host.RowPoint(1);
    // No pause between the four events, so Windows joins the two clicks into a double click.
    for (DWORD button :
         {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP})
        MouseButtonAt(point, button);
    ASSERT_TRUE(WaitFor([&] { return host.Count(kListDoubleClick) == 1; }));
    ScreenToClient(host.list.ListWindow(), &point);
    EXPECT_EQ(static_cast<int16_t>(HIWORD(host.notifications.back().lParam)), point.y);
    EXPECT_EQ(host.Selected(), (std::vector<int>{1}));
}

TEST(ListControl, RowsWithADataSizeOwnACopy) {
    ListHost host;
    host.CreateList({100});
    // From here on AddRow takes its value as the address of 8 bytes to copy, and RowValue returns
    // the address of the row's own copy. It is set before the first row is added.
    host.list.SetRowDataSize(sizeof(double));
    double value = 2.5;
    host.list.AddRow(reinterpret_cast<intptr_t>(&value));
    host.list.AddRow(0);
    ASSERT_EQ(host.list.RowCount(), 2);
    bool sawCopy = false, sawZeros = false;
    // Looks for both contents in either row, so the test does not depend on the insertion order.
    for (int row = 0; row < 2; ++row) {
        const auto* copy = reinterpret_cast<const double*>(host.list.RowValue(row));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &value);
        // An exact comparison is sound here: the bytes are copied unchanged and 2.5 has an exact
        // binary form.
        if (*copy == 2.5) sawCopy = true;
        if (*copy == 0.0) sawZeros = true;
    }
    EXPECT_TRUE(sawCopy);
    EXPECT_TRUE(sawZeros) << "a value of 0 copies nothing";
}

TEST(ListControl, ReleasedListCanBeCreatedAgain) {
    ListHost host;
    host.CreateList({100, 100});
    host.list.SetSortIndicator(0, 1);
    host.list.AddRow(1);
    // Kept before Release so the old window can still be asked for afterwards.
    HWND list = host.list.ListWindow();
    host.list.Release();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(host.list.ColumnCount(), 0);
    // Release must also reset columns and scroll position, or the second creation would start with
    // leftovers of the first.
    EXPECT_EQ(host.list.ScrollPosition(), 0);
    host.CreateList({50});
    EXPECT_EQ(host.list.ColumnCount(), 1);
    EXPECT_EQ(host.list.RowCount(), 0);
}

TEST(ListControl, CreatedInPlaceOfAPlaceholder) {
    ListHost host;
    // Stands for a control that a dialog template reserves for the list: left 20, top 30, 200 wide
    // and 150 high, in client coordinates of the dialog.
    HWND placeholder = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 30, 200, 150,
                                       host.Dialog(), nullptr, nullptr, nullptr);
    RECT rect;
    ASSERT_EQ(host.list.CreateInPlaceOf(kListId, host.Dialog(), host.Dialog(), placeholder,
                                        kListFlagBorder, &rect),
              0);
    EXPECT_FALSE(IsWindow(placeholder));
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 30);
    RECT now;
    GetWindowRect(host.list.Window(), &now);
    // Converts from screen to dialog coordinates, treating the RECT as two points. The expected
    // edges follow from the placeholder: 20 + 200 = 220 and 30 + 150 = 180.
    MapWindowPoints(nullptr, host.Dialog(), reinterpret_cast<POINT*>(&now), 2);
    EXPECT_EQ(now.left, 20);
    EXPECT_EQ(now.right, 220);
    EXPECT_EQ(now.bottom, 180);
    EXPECT_TRUE(IsWindowVisible(host.list.Window()));
    // The placeholder had no id of its own; the list's container answers to the id passed in.
    EXPECT_EQ(GetDlgItem(host.Dialog(), kListId), host.list.Window());
}

}  // namespace
