// CList: a multi-column list - a header whose columns the user resizes and clicks to sort, above
// an owner-drawn list box with extended selection, both scrolled horizontally together when the
// columns are wider than the control. The owner paints and compares the rows (WM_DRAWITEM,
// WM_COMPAREITEM, relayed unchanged) and hears of clicks through message 33773.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/AccessibleText.h"

// Message to the owner: wParam = item id (low word) and notification (high word).
constexpr UINT kMsgItemNotify = 33773;
constexpr WORD kListSortChanged = 33778;  // lParam: the clicked column
constexpr WORD kListCommand = 33779;      // a list box command such as a selection change
constexpr WORD kListDoubleClick = 33780;  // lParam: mouse position in the list box
constexpr WORD kListRightUp = 33787;      // lParam: mouse position in the list box

// Flags of the list's command definition.
constexpr uint32_t kListFlagBorder = 0x01000000;   // 1-pixel highlight frame around the list
constexpr uint32_t kListFlagTabStop = 0x02000000;  // the list box is a tab stop

// The text of a cell, asked from the owner for screen readers (the owner paints the rows, so only
// it knows them): value is the row's item data. Returns false when it has no text.
using ListCellTextFn = bool (*)(void* context, intptr_t value, int column, char* out, size_t size);

// Result codes.
constexpr int kListNoWindow = 61442;
constexpr int kListBadColumn = 61457;

class CList {
  public:
    CList() = default;
    ~CList() { Release(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    // Builds the container, header and list box, hidden, at size 0; 0 or 61442. flags: the flag
    // word of the list's command definition.
    int Create(uint16_t itemId, HWND parent, HWND owner, uint32_t flags);
    // Creates the list with the placeholder's rectangle and z-order place, shows it and destroys
    // the placeholder; rect (optional) receives the rectangle in parent coordinates.
    int CreateInPlaceOf(uint16_t itemId, HWND parent, HWND owner, HWND placeholder, uint32_t flags,
                        RECT* rect);
    // Destroys the windows and the arrow images, frees the rows' private copies, empties the
    // columns and scrolls back to 0. The list may be created again.
    void Release();

    // Columns: alignment 0 left, 1 right, 2 centre. 0, or 61457 without text or when the header
    // refuses. SetColumn replaces column `index` when it exists, else appends.
    int AddColumn(const char* text, int width, int alignment);
    int SetColumn(int index, const char* text, int width, int alignment);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int ColumnLeft(int index) const;
    int ColumnWidth(int index) const;
    int TotalWidth() const { return totalWidth_; }

    // Rows. AddRow sorts the row into place and returns its index, or -1.
    int AddRow(intptr_t value);
    void ClearRows();
    int RowCount() const;
    intptr_t RowValue(int row) const;  // -1 for an invalid row
    int FirstSelectedRow() const;
    bool IsSelected(int row) const;
    // Row -1 stands for every row; the owner then hears of a selection change.
    void SelectRow(int row, bool select);
    int TopRow() const;
    void SetTopRow(int row);
    // The row with the focus rectangle, or -1.
    int CaretRow() const;

    // What screen readers read: the cell texts come from the owner's function; the list raises
    // the focus, selection and reorder events itself.
    void SetCellTextSource(ListCellTextFn source, void* context) {
        cellText_ = source;
        cellTextContext_ = context;
    }
    std::vector<std::string> RowCells(int row) const;
    const char* ColumnText(int index) const;
    // The list of a list box window, or none (a released list, another window).
    static CList* FromListWindow(HWND window);

    // Sorting: column -1 turns it off; direction 1 ascending, -1 descending, 0 no arrow.
    void SetSortIndicator(int column, int direction);
    void SortState(int* column, int* direction) const {
        *column = sortColumn_;
        *direction = sortDirection_;
    }
    bool SortLocked() const { return sortLocked_ != 0; }
    void SetFixedWidths(bool fixed) { fixedWidths_ = fixed ? 1 : 0; }
    // Above 0, every row added from now on keeps a private copy of that many bytes and its item
    // data points to the copy.
    void SetRowDataSize(int bytes) { rowDataSize_ = bytes > 0 ? bytes : 0; }

    void LayOut();
    int ScrollPosition() const { return scrollPosition_; }
    int RowHeight() const { return rowHeight_; }
    int HeaderHeight() const { return headerHeight_; }

    HWND Window() const { return container_; }
    HWND HeaderWindow() const { return header_; }
    HWND ListWindow() const { return list_; }
    uint16_t ItemId() const { return itemId_; }

  private:
    struct Column {
        char text[260];
        int32_t left;
        int32_t width;
    };

    static LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT OnContainerMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnHeaderNotify(NMHDR* header);
    void OnHeaderRightClick();
    void Scroll(int request, int track);
    int VisibleWidth() const;
    void Notify(WORD code, LPARAM lParam);
    void BuildArrowImages();
    void FreeRowCopies();
    void RepaintSelectedVisibleRows();
    void RowsChanged();
    void NotifyCaretAndSelection();
    void NotifyRebuilt();
    int InsertHeaderItem(int index, const char* text, int width, int alignment, bool replace);

    HWND container_ = nullptr;
    HWND owner_ = nullptr;
    HWND header_ = nullptr;
    HWND list_ = nullptr;
    uint16_t itemId_ = 0;
    uint32_t flags_ = 0;
    std::vector<Column> columns_;
    int32_t sortColumn_ = -1;
    int32_t sortDirection_ = 0;
    WNDPROC listProc_ = nullptr;
    int32_t rowHeight_ = 0;
    int32_t headerHeight_ = 0;
    int32_t totalWidth_ = 0;
    uint8_t fixedWidths_ = 0;
    uint8_t sortLocked_ = 0;
    int32_t rowDataSize_ = 0;
    int32_t scrollPosition_ = 0;
    HIMAGELIST images_ = nullptr;
    std::vector<void*> rowCopies_;  // the private row copies, freed with the rows
    ListCellTextFn cellText_ = nullptr;
    void* cellTextContext_ = nullptr;
    int lastCaret_ = -1;               // the caret row last reported to screen readers
    bool redrawOff_ = false;           // the owner turned the list box's redrawing off
    bool rowsChangedQuietly_ = false;  // rows changed while redrawing was off
    // The rows as the last quiet rebuild left them, to tell the next one's renamed rows; invalid
    // after rows changed one by one with redrawing on (each such change is told as a reorder).
    std::vector<SpokenRow> spokenRows_;
    bool spokenRowsValid_ = false;
};
