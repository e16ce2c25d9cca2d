/*
 * A multi-column list made of three windows: a container that scrolls sideways, a header control
 * and an owner-drawn list box whose rows are bare values. Create subclasses the container and the
 * list box, and both procedures find the CList through the user data. The owner draws and compares
 * rows and hears of clicks, selection and sort changes through Notify; the cell callback supplies
 * texts for RowCells. Column widths flow from SetColumn or a dragged header divider into columns_,
 * then through LayOut and Scroll to the child windows. Row and selection changes are also told to
 * accessibility clients, with a rebuild under WM_SETREDRAW told as one change.
 */
#include "ui/win32/List.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "ui/ListLayout.h"
#include "ui/win32/Accessible.h"
#include "ui/win32/DrawKit.h"

namespace {

constexpr char kItemClass[] = "NRXAppUIItem";
constexpr UINT kStringSample = 61443;  // column 1: "Ag", the sample that sizes a row

// The drawing kit's normal font and its highlight colour (palette entry 46); a process whose
// application object never made the kit's resources gets the system's.
HFONT ListFont() {
    if (HFONT font = DrawKit().NormalFont()) return font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
COLORREF ListFrameColor() {
    if (DrawKit().NormalFont()) return DrawKit().Color(kColorSelection);
    return GetSysColor(COLOR_HIGHLIGHT);
}

// The container's class is the framework's item class; a process without the framework's
// registration (a test) gets a plain one. Messages the list does not handle go to the default
// procedure, not to the class's, because the item procedure expects an item of its own kind in
// the window's user data.
void EnsureItemClass(HINSTANCE instance) {
    WNDCLASSA existing;
    if (GetClassInfoA(instance, kItemClass, &existing)) return;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kItemClass;
    RegisterClassA(&windowClass);
}

const char* SampleText() {
    const char* text = AppStrings().GetString(kStringSample, 1);
    return text ? text : "Ag";
}

// Here 1 means right and 2 means centred, the other way round from the alignment numbers of
// CHyperlink. Any other value is left.
int HeaderFormat(int alignment) {
    return alignment == 1 ? HDF_RIGHT : (alignment == 2 ? HDF_CENTER : HDF_LEFT);
}

}  // namespace

// Builds the windows from the outside in and returns 0 or kListNoWindow. A failure halfway leaves
// the windows made so far in the members; Release tests each handle, so it can clear such a
// partial list, and a further Create begins with that.
int CList::Create(uint16_t itemId, HWND parent, HWND owner, uint32_t flags) {
    Release();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    EnsureItemClass(instance);

    flags_ = flags & ~0x1000u;
    itemId_ = itemId;
    owner_ = owner;
    DWORD style = WS_CHILD | WS_HSCROLL | ((flags_ & kListFlagBorder) ? WS_BORDER : 0);
    container_ =
        CreateWindowExA(WS_EX_CONTROLPARENT, kItemClass, "", style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(itemId)), instance, nullptr);
    if (!container_) return kListNoWindow;
    SetWindowLongPtrA(container_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Installed after the user data, so that ContainerProc can find the list from its first
    // message on. It must be in place before the children are created, because they send their
    // notifications and questions to the container at once.
    SetWindowLongPtrA(container_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ContainerProc));

    HFONT font = ListFont();
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE sample = {};
    const char* text = SampleText();
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &sample);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // Has to be known before the list box exists: a list box with owner-drawn rows of fixed height
    // asks its parent for that height while it is being created, and the container answers
    // WM_MEASUREITEM with this value.
    rowHeight_ = ListRowHeight(sample.cy);
    headerHeight_ = ListHeaderHeight(rowHeight_);

    header_ = CreateWindowExA(
        0, WC_HEADERA, "",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | HDS_FULLDRAG | HDS_BUTTONS, 0,
        0, 0, 0, container_, nullptr, instance, nullptr);
    if (!header_) return kListNoWindow;
    SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    BuildArrowImages();

    // Without LBS_HASSTRINGS the list box stores the value passed to LB_ADDSTRING as the item
    // itself, and LBS_SORT finds its place by sending WM_COMPAREITEM to the container. No row text
    // is kept in the control.
    DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                      LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL |
                      LBS_NOINTEGRALHEIGHT | ((flags_ & kListFlagTabStop) ? WS_TABSTOP : 0);
    list_ =
        CreateWindowExA(0, "LISTBOX", "", listStyle, 0, 0, 0, 0, container_,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(itemId)), instance, nullptr);
    if (!list_) return kListNoWindow;
    SetWindowLongPtrA(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
    LayOut();
    return 0;
}

// Puts the list where a placeholder control stands. If Create fails, the placeholder is left
// alone; rect, when given, is filled in either case with the place in the parent's client
// coordinates.
int CList::CreateInPlaceOf(uint16_t itemId, HWND parent, HWND owner, HWND placeholder,
                           uint32_t flags, RECT* rect) {
    RECT place = {};
    GetWindowRect(placeholder, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    if (rect) *rect = place;
    if (int result = Create(itemId, parent, owner, flags)) return result;
    // Inserted right behind the placeholder in the window order, so the list inherits its turn in
    // the tab order. That needs a living placeholder, hence the destruction afterwards. The
    // container was created hidden and is shown here; the new size reaches LayOut through WM_SIZE.
    SetWindowPos(container_, placeholder, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    DestroyWindow(placeholder);
    return 0;
}

// Returns the object to its state before Create and may be called on an empty or half-built list.
// The children go before the container, since destroying the container would destroy them too and
// leave their handles stale. rowDataSize_, the cell callback and fixedWidths_ are not reset.
void CList::Release() {
    FreeRowCopies();
    spokenRows_.clear();
    spokenRowsValid_ = false;
    if (images_) {
        // A header control does not own its image list, so it is taken away from the header before
        // being destroyed here.
        if (header_) SendMessageA(header_, HDM_SETIMAGELIST, 0, 0);
        ImageList_Destroy(images_);
        images_ = nullptr;
    }
    if (list_) {
        // The list box keeps its own procedure from here on: no message may reach a released
        // list object.
        if (listProc_)
            SetWindowLongPtrA(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
        SetWindowLongPtrA(list_, GWLP_USERDATA, 0);
        DestroyWindow(list_);
        list_ = nullptr;
    }
    listProc_ = nullptr;
    if (header_) DestroyWindow(header_);
    header_ = nullptr;
    if (container_) {
        SetWindowLongPtrA(container_, GWLP_USERDATA, 0);
        // The default procedure is installed instead of the class's own, which would expect an
        // item of its kind in the user data just cleared.
        SetWindowLongPtrA(container_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
        DestroyWindow(container_);
        container_ = nullptr;
    }
    columns_.clear();
    totalWidth_ = 0;
    scrollPosition_ = 0;
    sortColumn_ = -1;
    sortDirection_ = 0;
    sortLocked_ = 0;
}

// Draws the four sort arrows, each twice as wide as high. Bit 0 of the index is the direction and
// the next one the colour: 0 is down and dark, 1 up and dark, 2 down and in the button shadow
// colour, 3 up in that colour. With no height or no image list the header simply gets no images.
void CList::BuildArrowImages() {
    const int h = SortArrowHeight(rowHeight_);
    if (h <= 0) return;
    images_ = ImageList_Create(2 * h, h, ILC_COLOR24 | ILC_MASK, 4, 0);
    if (!images_) return;
    const COLORREF transparent = RGB(255, 0, 255);
    const COLORREF colors[2] = {GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNSHADOW)};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    for (int image = 0; image < 4; ++image) {
        // Made compatible with the screen, not with dc: a fresh memory DC holds a monochrome
        // bitmap, and a bitmap matching it would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 2 * h, h);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        const bool down = image % 2 == 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2 * h; ++x)
                SetPixel(dc, x, y, SortArrowPixel(h, down, x, y) ? colors[image / 2] : transparent);
        // The bitmap must be out of the DC before ImageList_AddMasked can use it. The mask colour
        // is magenta, which becomes the transparent part.
        SelectObject(dc, previous);
        ImageList_AddMasked(images_, bitmap, transparent);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    SendMessageA(header_, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
}

// Sets or inserts one header item. The results differ: replacing gives 0 or -1, inserting gives
// the new index or -1, so SetColumn tests the one for nonzero and the other for negative.
int CList::InsertHeaderItem(int index, const char* text, int width, int alignment, bool replace) {
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(text);
    item.cxy = width;
    item.fmt = HeaderFormat(alignment) | HDF_STRING;
    if (replace) {
        // Keep a sort arrow the column shows.
        if (index == sortColumn_) {
            int image = SortArrowImage(sortDirection_, sortLocked_ != 0);
            if (image >= 0) {
                item.mask |= HDI_IMAGE;
                item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
                item.iImage = image;
            }
        }
        return SendMessageA(header_, HDM_SETITEMA, index, reinterpret_cast<LPARAM>(&item)) ? 0 : -1;
    }
    return static_cast<int>(
        SendMessageA(header_, HDM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item)));
}

int CList::AddColumn(const char* text, int width, int alignment) {
    return SetColumn(ColumnCount(), text, width, alignment);
}

// An index within the present columns replaces that column; any other index, negative ones
// included, appends at the end. The header is changed first, so a refusal leaves columns_ as it
// was.
int CList::SetColumn(int index, const char* text, int width, int alignment) {
    if (!text || !header_) return kListBadColumn;
    Column column = {};
    // The structure starts zeroed and the last byte is never written, so a text that is too long
    // is cut but stays terminated. The header itself receives the full text.
    std::strncpy(column.text, text, sizeof(column.text) - 1);
    column.width = width;
    if (index >= 0 && index < ColumnCount()) {
        if (InsertHeaderItem(index, text, width, alignment, true) != 0) return kListBadColumn;
        // Stored after the header call, which sends its change notifications before it returns;
        // OnHeaderNotify has then already worked on the old entry. The left edge is still 0 here
        // and is set by LayOut.
        columns_[index] = column;
    } else {
        if (InsertHeaderItem(ColumnCount(), text, width, alignment, false) < 0)
            return kListBadColumn;
        columns_.push_back(column);
    }
    LayOut();
    return 0;
}

int CList::ColumnLeft(int index) const {
    return index >= 0 && index < ColumnCount() ? columns_[index].left : 0;
}

int CList::ColumnWidth(int index) const {
    return index >= 0 && index < ColumnCount() ? columns_[index].width : 0;
}

// With a row data size set, value points to a block of that size, which is copied; null gives a
// zeroed block. Without one, value itself is kept. The result is the row's index at this moment,
// and a later row sorted in front of it shifts it; -1 means the row was not added.
int CList::AddRow(intptr_t value) {
    if (!list_) return -1;
    void* copy = nullptr;
    if (rowDataSize_ > 0) {
        copy = std::calloc(1, rowDataSize_);
        if (!copy) return -1;
        if (value) std::memcpy(copy, reinterpret_cast<const void*>(value), rowDataSize_);
        // The copy has to replace the value before LB_ADDSTRING, because sorting hands item values
        // to the owner's comparison while the row is being inserted.
        value = reinterpret_cast<intptr_t>(copy);
    }
    LRESULT row = SendMessageA(list_, LB_ADDSTRING, 0, value);
    if (row < 0) {
        // The list box refused the row: a row with a text stands in, carrying the value.
        row = SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("0"));
        if (row < 0 || SendMessageA(list_, LB_SETITEMDATA, row, value) == LB_ERR) {
            if (row >= 0) SendMessageA(list_, LB_DELETESTRING, row, 0);
            std::free(copy);
            return -1;
        }
    }
    if (copy) rowCopies_.push_back(copy);
    RowsChanged();
    return static_cast<int>(row);
}

void CList::FreeRowCopies() {
    for (void* copy : rowCopies_) std::free(copy);
    rowCopies_.clear();
}

void CList::ClearRows() {
    // The list box is emptied before the copies are freed, as its items point into them and could
    // otherwise still be drawn or compared.
    if (list_) SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    FreeRowCopies();
    lastCaret_ = -1;
    RowsChanged();
    LayOut();
}

int CList::RowCount() const {
    return list_ ? static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0)) : 0;
}

// An invalid row gives -1, which can also be a genuine value, so callers that must tell the two
// apart check the row number themselves, as RowCells does.
intptr_t CList::RowValue(int row) const {
    if (!list_ || row < 0 || row >= RowCount()) return -1;
    return static_cast<intptr_t>(SendMessageA(list_, LB_GETITEMDATA, row, 0));
}

int CList::FirstSelectedRow() const {
    const int count = RowCount();
    for (int row = 0; row < count; ++row)
        if (IsSelected(row)) return row;
    return -1;
}

bool CList::IsSelected(int row) const {
    return list_ && SendMessageA(list_, LB_GETSEL, row, 0) > 0;
}

// Row -1 stands for all rows, as LB_SETSEL defines it; Ctrl+A uses this.
void CList::SelectRow(int row, bool select) {
    if (!list_) return;
    SendMessageA(list_, LB_SETSEL, select ? TRUE : FALSE, row);
    // A list box sends LBN_SELCHANGE for the user's input but not for LB_SETSEL. Sending it by
    // hand takes the same path as a click: accessibility clients are told, then the owner.
    SendMessageA(container_, WM_COMMAND, MAKEWPARAM(itemId_, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list_));
}

// An empty list is tested separately, because the caret index the control reports need not be
// negative when there is no row.
int CList::CaretRow() const {
    if (!list_ || RowCount() == 0) return -1;
    return static_cast<int>(SendMessageA(list_, LB_GETCARETINDEX, 0, 0));
}

// Gives one entry for each column of a valid row, so the result can be indexed by column. A
// missing callback or one that returns false leaves an empty text; each text is limited to the
// 1100 byte buffer. An invalid row gives no entries at all.
std::vector<std::string> CList::RowCells(int row) const {
    std::vector<std::string> cells;
    const intptr_t value = RowValue(row);
    if (row < 0 || row >= RowCount()) return cells;
    for (int column = 0; column < ColumnCount(); ++column) {
        char text[1100] = {};
        if (!cellText_ || !cellText_(cellTextContext_, value, column, text, sizeof(text)))
            text[0] = 0;
        cells.push_back(text);
    }
    return cells;
}

const char* CList::ColumnText(int index) const {
    if (index < 0 || index >= ColumnCount()) return "";
    return columns_[index].text;
}

CList* CList::FromListWindow(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    auto* self = reinterpret_cast<CList*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return self && self->list_ == window ? self : nullptr;
}

// A rebuild is told as one reorder once the owner turns redrawing back on, not row by row.
void CList::RowsChanged() {
    if (!list_) return;
    if (redrawOff_) {
        rowsChangedQuietly_ = true;
        return;
    }
    // A change told on its own leaves the remembered row names out of date, so the next rebuild
    // must not compare against them.
    spokenRowsValid_ = false;
    NotifyWinEvent(EVENT_OBJECT_REORDER, list_, OBJID_CLIENT, CHILDID_SELF);
}

// The end of a quiet rebuild: a name change for each row that holds the same entry at the same
// place under a new name, so that a reader hears a row's text change (its caption, its actions)
// even when nothing moved; then the one reorder, last, so that a listener knows the rebuild told.
void CList::NotifyRebuilt() {
    // Naming every row costs each cell's text: only while someone listens for name changes
    // (a screen reader; Wine always says someone does). A listener that comes later hears renamed
    // rows from its second rebuild on.
    if (!IsWinEventHookInstalled(EVENT_OBJECT_NAMECHANGE)) {
        spokenRows_.clear();
        spokenRowsValid_ = false;
        NotifyWinEvent(EVENT_OBJECT_REORDER, list_, OBJID_CLIENT, CHILDID_SELF);
        return;
    }
    std::vector<SpokenRow> rows;
    const int count = RowCount();
    rows.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) rows.push_back({RowValue(row), RowName(RowCells(row))});
    if (spokenRowsValid_)
        for (long child : RenamedChildren(spokenRows_, rows))
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, list_, OBJID_CLIENT, child);
    spokenRows_ = std::move(rows);
    spokenRowsValid_ = true;
    NotifyWinEvent(EVENT_OBJECT_REORDER, list_, OBJID_CLIENT, CHILDID_SELF);
}

// After a change of the caret or the selection: the focus moves to the caret row when the list
// has the focus, and the selection event names the one selected row, or says that the selection
// within the list changed when more than one is selected.
void CList::NotifyCaretAndSelection() {
    if (!list_) return;
    const int caret = CaretRow();
    // Accessible children count from 1, since 0 is CHILDID_SELF: row 0 is child 1 and row 4 is
    // child 5.
    if (caret != lastCaret_ && GetFocus() == list_ && caret >= 0)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, list_, OBJID_CLIENT, caret + 1);
    lastCaret_ = caret;
    const int selected = static_cast<int>(SendMessageA(list_, LB_GETSELCOUNT, 0, 0));
    // With nothing selected the count is 0, which takes the same path as several selected rows.
    if (selected == 1)
        NotifyWinEvent(EVENT_OBJECT_SELECTION, list_, OBJID_CLIENT, FirstSelectedRow() + 1);
    else
        NotifyWinEvent(EVENT_OBJECT_SELECTIONWITHIN, list_, OBJID_CLIENT, CHILDID_SELF);
}

int CList::TopRow() const {
    return list_ ? static_cast<int>(SendMessageA(list_, LB_GETTOPINDEX, 0, 0)) : 0;
}

void CList::SetTopRow(int row) {
    if (list_) SendMessageA(list_, LB_SETTOPINDEX, row, 0);
}

// Moves the arrow to a column, or removes it when the column is out of range, as with -1. The
// members are updated at the end, because the old sortColumn_ is needed to find the arrow to
// clear.
void CList::SetSortIndicator(int column, int direction) {
    if (!header_) return;
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    if (column != sortColumn_ && sortColumn_ >= 0 && sortColumn_ < ColumnCount()) {
        SendMessageA(header_, HDM_GETITEMA, sortColumn_, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
        SendMessageA(header_, HDM_SETITEMA, sortColumn_, reinterpret_cast<LPARAM>(&item));
    }
    if (column >= 0 && column < ColumnCount()) {
        item = {};
        item.mask = HDI_FORMAT;
        // The present format is read first so that only the image bits change; writing a fresh
        // format would lose the alignment and the text flag.
        SendMessageA(header_, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
        const int image = SortArrowImage(direction, sortLocked_ != 0);
        if (image < 0) {
            item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
        } else {
            item.mask |= HDI_IMAGE;
            item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
            item.iImage = image;
        }
        SendMessageA(header_, HDM_SETITEMA, column, reinterpret_cast<LPARAM>(&item));
    }
    sortDirection_ = direction;
    sortColumn_ = column;
}

// The list box is made wider than the container by the scroll position, so that amount is taken
// off again. With 250 pixels of list box, 17 of them its scroll bar, and a position of 50, the
// client is 233 and 183 are visible. Before the list box has a width, the container's client width
// is used.
int CList::VisibleWidth() const {
    RECT client = {};
    if (list_) {
        GetClientRect(list_, &client);
        if (client.right > 0) return client.right - scrollPosition_;
    }
    GetClientRect(container_, &client);
    return client.right;
}

void CList::LayOut() {
    if (!container_) return;
    int32_t left = 0;
    for (Column& column : columns_) {
        // Each column starts where the one before ends: widths of 80, 120 and 60 give left edges
        // 0, 80 and 200 and a total of 260.
        column.left = left;
        left += column.width;
    }
    totalWidth_ = left;
    SCROLLINFO info = {sizeof(info)};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The range is inclusive, hence one less than the width. For 300 pixels of columns and a page
    // of 183, the highest position is 299 - 183 + 1 = 117, where the last column ends at the
    // visible edge.
    info.nMax = totalWidth_ > 0 ? totalWidth_ - 1 : 0;
    info.nPage = static_cast<UINT>(VisibleWidth() > 0 ? VisibleWidth() : 0);
    SetScrollInfo(container_, SB_HORZ, &info, TRUE);
    // -1 is none of the SB_ scroll codes: the position is worked out again for the new widths, and
    // the header and list box are moved.
    Scroll(-1, 0);
}

void CList::Scroll(int request, int track) {
    if (!container_) return;
    RECT listClient = {};
    if (list_) GetClientRect(list_, &listClient);
    scrollPosition_ =
        ScrollFor(scrollPosition_, request, listClient.right, track, totalWidth_, VisibleWidth());
    SetScrollPos(container_, SB_HORZ, scrollPosition_, TRUE);
    RECT client;
    GetClientRect(container_, &client);
    // Both children shift left by the position and grow by the same amount, so their right edge
    // stays put. In a container 200 wide at position 50 they run from -50 with a width of 250 to
    // 200, which keeps the vertical scroll bar in sight while the columns move.
    const int width = client.right + scrollPosition_;
    if (header_) MoveWindow(header_, -scrollPosition_, 0, width, headerHeight_, TRUE);
    if (list_) {
        const int height = client.bottom - headerHeight_;
        MoveWindow(list_, -scrollPosition_, headerHeight_, width, height > 0 ? height : 0, TRUE);
    }
}

void CList::Notify(WORD code, LPARAM lParam) {
    if (owner_) SendMessageA(owner_, kMsgItemNotify, MAKEWPARAM(itemId_, code), lParam);
}

// Selected rows are repainted when the focus comes or goes, so that the owner can draw them for
// the new state. Only rows near the visible part are visited, not the whole list.
void CList::RepaintSelectedVisibleRows() {
    RECT client;
    GetClientRect(list_, &client);
    const int top = TopRow();
    const int count = RowCount();
    // An empty list shows the focus by itself (WM_PAINT).
    if (count == 0) InvalidateRect(list_, nullptr, TRUE);
    // The extra row covers one that is cut off at the bottom: 100 pixels with rows of 18 hold 5
    // full rows and part of a sixth.
    const int visible = rowHeight_ > 0 ? client.bottom / rowHeight_ + 1 : 0;
    for (int row = top; row < count && row <= top + visible; ++row) {
        if (!IsSelected(row)) continue;
        RECT rect;
        if (SendMessageA(list_, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
            InvalidateRect(list_, &rect, FALSE);
    }
}

LRESULT CList::OnHeaderNotify(NMHDR* header) {
    switch (header->code) {
        case HDN_BEGINTRACKA:
        case HDN_BEGINTRACKW:
        case HDN_DIVIDERDBLCLICKA:
        case HDN_DIVIDERDBLCLICKW:
            // TRUE in answer to the start of tracking keeps the user from dragging a divider.
            return fixedWidths_ ? TRUE : FALSE;
        case HDN_ITEMCHANGINGA:
        case HDN_ITEMCHANGINGW:
        case HDN_ITEMCHANGEDA:
        case HDN_ITEMCHANGEDW: {
            // The notification carries the new width; the item's rectangle may still be the old one
            // while the header sends it.
            const auto* change = reinterpret_cast<NMHEADERA*>(header);
            const int index = change->iItem;
            if (index < 0 || index >= ColumnCount()) return FALSE;
            int width;
            RECT rect;
            // A change of format or image only, as SetSortIndicator makes, carries no width, so it
            // is then taken from the item's rectangle.
            if (change->pitem && (change->pitem->mask & HDI_WIDTH))
                width = change->pitem->cxy;
            else if (SendMessageA(header_, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)))
                width = rect.right - rect.left;
            else
                return FALSE;
            columns_[index].width = static_cast<int16_t>(width);
            LayOut();
            InvalidateRect(list_, nullptr, TRUE);
            return FALSE;
        }
        case HDN_ITEMCLICKA:
        case HDN_ITEMCLICKW: {
            // With sorting off or locked, a click on the header does nothing.
            if (sortLocked_ || sortColumn_ == -1) return 0;
            const int clicked = reinterpret_cast<NMHEADERA*>(header)->iItem;
            // The new direction is worked out from the old column and direction before
            // SetSortIndicator overwrites them. The owner is told afterwards, so it already sees
            // the new order when it sorts the rows again.
            SetSortIndicator(clicked, DirectionAfterClick(clicked, sortColumn_, sortDirection_));
            Notify(kListSortChanged, clicked);
            InvalidateRect(list_, nullptr, TRUE);
            return 0;
        }
        case NM_RCLICK:
            OnHeaderRightClick();
            return TRUE;
        default:
            return 0;
    }
}

// A right click on the sorted column, and on no other, toggles the sort lock. NM_RCLICK brings no
// position, so the cursor is converted to the header's client coordinates, the same ones
// HDM_GETITEMRECT uses.
void CList::OnHeaderRightClick() {
    if (sortColumn_ < 0 || sortColumn_ >= ColumnCount()) return;
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(header_, &point);
    RECT rect;
    if (!SendMessageA(header_, HDM_GETITEMRECT, sortColumn_, reinterpret_cast<LPARAM>(&rect)) ||
        !PtInRect(&rect, point))
        return;
    sortLocked_ = sortLocked_ ? 0 : 1;
    // Column and direction stay the same; the call only swaps the arrow image for the one that
    // fits the new lock state.
    SetSortIndicator(sortColumn_, sortDirection_);
}

LRESULT CALLBACK CList::ContainerProc(HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<CList*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self || self->container_ != window) return DefWindowProcA(window, message, wParam, lParam);
    return self->OnContainerMessage(message, wParam, lParam);
}

LRESULT CList::OnContainerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            LayOut();
            return 0;
        case WM_SETFOCUS:
            // The container has nothing to show the focus on, so it passes it to the list box.
            if (list_) SetFocus(list_);
            return 0;
        case WM_HSCROLL:
            Scroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_MEASUREITEM:
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = rowHeight_;
            return TRUE;
        case WM_DRAWITEM:
            SendMessageA(owner_, WM_DRAWITEM, wParam, lParam);
            return TRUE;
        case WM_COMPAREITEM: {
            if (sortColumn_ != -1) return SendMessageA(owner_, WM_COMPAREITEM, wParam, lParam);
            // With sorting off every new row goes in front: the new row (item id -1) is called
            // the smaller one. Systems differ in which of the two items they make the new one.
            const auto* compare = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
            // Adding A, B and C in this order therefore leaves C, B, A in the list.
            return compare->itemID1 == static_cast<UINT>(-1) ? -1 : 1;
        }
        case WM_COMMAND:
            if (reinterpret_cast<HWND>(lParam) == list_ && list_) {
                // Accessibility clients are told before the owner, whose answer to the command may
                // change the rows or the selection. The owner gets the same code for every list
                // box command, without the original notification code.
                if (HIWORD(wParam) == LBN_SELCHANGE) NotifyCaretAndSelection();
                Notify(kListCommand, 0);
            }
            return 0;
        case WM_NOTIFY: {
            NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
            // The header was created without an id of its own, so it is recognised by its window
            // handle.
            if (header && header->hwndFrom == header_ && header_) return OnHeaderNotify(header);
            return 0;
        }
        case WM_NCPAINT: {
            LRESULT result = DefWindowProcA(container_, message, wParam, lParam);
            if (flags_ & kListFlagBorder) {
                HDC dc = GetWindowDC(container_);
                RECT rect;
                GetWindowRect(container_, &rect);
                // A window DC has its origin at the window's corner, not the screen's: a window
                // from (100, 50) to (300, 250) becomes (0, 0) to (200, 200). The frame is painted
                // over the border DefWindowProcA has just drawn.
                OffsetRect(&rect, -rect.left, -rect.top);
                HBRUSH brush = CreateSolidBrush(ListFrameColor());
                FrameRect(dc, &rect, brush);
                DeleteObject(brush);
                ReleaseDC(container_, dc);
            }
            return result;
        }
        case WM_LBUTTONDBLCLK:
            Notify(kListDoubleClick, lParam);
            return 0;
        case WM_RBUTTONUP:
            Notify(kListRightUp, lParam);
            return 0;
        default:
            return DefWindowProcA(container_, message, wParam, lParam);
    }
}

LRESULT CALLBACK CList::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<CList*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self || self->list_ != window) return DefWindowProcA(window, message, wParam, lParam);
    return self->OnListMessage(message, wParam, lParam);
}

LRESULT CList::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = list_;
    WNDPROC original = listProc_;
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
            RepaintSelectedVisibleRows();
            if (message == WM_SETFOCUS) {
                const int caret = CaretRow();
                // Remembered here so that the next key or selection change does not tell the same
                // row again.
                lastCaret_ = caret;
                NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT,
                               caret >= 0 ? caret + 1 : CHILDID_SELF);
            }
            return result;
        }
        case WM_GETOBJECT:
            if (IsClientObjectRequest(lParam))
                return AnswerGetObject(NewListAccessible(window), wParam);
            break;
        case WM_SETREDRAW: {
            LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
            // Turning redrawing off, clearing the list, adding 100 rows and turning it on again is
            // thus told as one reorder instead of 101. The flag is no counter: the first switch
            // back on ends the quiet time.
            redrawOff_ = wParam == FALSE;
            if (!redrawOff_ && rowsChangedQuietly_) {
                rowsChangedQuietly_ = false;
                NotifyRebuilt();
            }
            return result;
        }
        case WM_PAINT:
            if (RowCount() == 0) {
                // No row to carry the focus: with the focus, an empty list shows a focus
                // rectangle one row high at its top, as the system's list box does.
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                if (GetFocus() == window && rowHeight_ > 0) {
                    RECT first;
                    GetClientRect(window, &first);
                    first.bottom = first.top + rowHeight_;
                    // DrawFocusRect inverts pixels, so a second call on the same place would erase
                    // the rectangle. The repaint after a focus change therefore erases the
                    // background first.
                    DrawFocusRect(dc, &first);
                }
                EndPaint(window, &paint);
                return 0;
            }
            break;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            // The enabled state is read from the container, because disabling a parent does not
            // change the list box's own state.
            const int color = IsWindowEnabled(container_) ? COLOR_WINDOW : COLOR_BTNFACE;
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(color));
            return 1;
        }
        case WM_KEYDOWN:
            if (wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
                SelectRow(-1, true);
                return 0;
            }
            {
                // A key that moves only the caret (Ctrl with an arrow) changes no selection, so
                // no selection change tells of it.
                LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
                // If the key also changed the selection, the list box has already sent
                // LBN_SELCHANGE during the call above, and NotifyCaretAndSelection has updated
                // lastCaret_. The focus is then not told twice.
                if (CaretRow() != lastCaret_ && GetFocus() == window) {
                    lastCaret_ = CaretRow();
                    if (lastCaret_ >= 0)
                        NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, lastCaret_ + 1);
                }
                return result;
            }
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONUP: {
            LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
            // The list box does not pass these messages to its parent, so they are sent on for the
            // container to turn into owner notifications. The position in lParam stays relative to
            // the list box.
            SendMessageA(container_, message, wParam, lParam);
            return result;
        }
        case WM_RBUTTONDOWN: {
            RECT client;
            GetClientRect(window, &client);
            // The coordinate is signed; read as an unsigned word, a position just above the list
            // box would become a very large one.
            const int y = static_cast<int16_t>(HIWORD(lParam));
            const int row = y < client.bottom ? RowAt(y, TopRow(), rowHeight_, RowCount()) : -1;
            switch (RightPressRule(row, row >= 0 && IsSelected(row))) {
                case RightPressSelection::Keep:
                    break;
                case RightPressSelection::SelectOnly:
                    // In a multiple-selection list box LB_SETSEL adds to the selection, so
                    // everything is cleared before the pressed row is selected. Unlike SelectRow,
                    // these messages send no command to the owner; it hears of the click when the
                    // button comes up.
                    SendMessageA(window, LB_SETSEL, FALSE, -1);
                    SendMessageA(window, LB_SETSEL, TRUE, row);
                    SendMessageA(window, LB_SETCARETINDEX, row, FALSE);
                    break;
                case RightPressSelection::ClearAll:
                    SendMessageA(window, LB_SETSEL, FALSE, -1);
                    break;
            }
            // The press ends here without reaching the list box's own procedure, so the focus is
            // set by hand.
            SetFocus(window);
            return 0;
        }
        default:
            break;
    }
    return CallWindowProcA(original, window, message, wParam, lParam);
}
