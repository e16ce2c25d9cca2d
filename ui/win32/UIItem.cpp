#include "ui/win32/UIItem.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/FrameworkErrors.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageLoop.h"
#include "ui/DrawGeometry.h"
#include "ui/win32/Accessible.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/FrameworkWindow.h"

namespace {

const char kItemClass[] = "NRXAppUIItem";
const char kPopupClass[] = "NRXAppMenuPopup";

// State flags live here per command id, not per item, so two items with the same id look hot,
// pressed or checked together.
CCommandTable g_commands;
// The item highlighted by mouse or keyboard. There is one for all menus, so highlighting an item
// in a submenu takes the highlight from the parent menu.
CUIItem* g_hotItem = nullptr;
CUIItem* g_pressedItem = nullptr;
CMenu* g_topMenu = nullptr;
DWORD g_lastDownTime = 0;
UINT g_lastDownMessage = 0;
CUIItem* g_lastDownItem = nullptr;

// A position the keyboard sends with WM_MOUSEMOVE and the button messages.
constexpr LPARAM kKeyboard = -1;

void RepaintId(uint16_t id) {
    for (CUIItem* item : CUIItem::All())
        if (item->Id() == id && item->Window()) InvalidateRect(item->Window(), nullptr, FALSE);
}

// One bit per button: left 1, right 2, middle 4. Enter sends WM_LBUTTONUP, so the keyboard counts
// as left.
WORD ButtonsOf(UINT message) {
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return 2;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return 4;
        default:
            return 1;
    }
}

// The popup's background: a band as wide as the image column in the band colours, the menu
// background beside it and a one-pixel frame. origin is the popup client point that falls on
// the DC's origin.
void PaintPopupBackground(HDC dc, HWND popup, int imageColumn, POINT origin) {
    CDrawKit& kit = DrawKit();
    RECT client;
    GetClientRect(popup, &client);
    // Moves the popup's rectangle against the DC. For an item at (3, 24) it starts at (-3, -24),
    // so the item gets the part of the background that lies behind it.
    OffsetRect(&client, -origin.x, -origin.y);
    kit.FillSolid(dc, client, kit.Color(kColorMenuBackground));
    RECT band = {client.left + 1, client.top + 1, client.left + 3 + kit.Margin() + imageColumn,
                 client.bottom - 1};
    kit.FillGradient(dc, kit.Color(kColorMenuBand), kit.Color(kColorMenuBand + 1), band, false);
    kit.FrameSolid(dc, client, kit.Color(40));
}

CMenu* MenuOfPopup(HWND popup) {
    return reinterpret_cast<CMenu*>(GetWindowLongPtrA(popup, GWLP_USERDATA));
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CMenu* menu = MenuOfPopup(window);
    const int column = menu && !menu->Items().empty() ? menu->Items()[0]->ImageColumn() : 0;
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            PaintPopupBackground(dc, window, column, POINT{0, 0});
            EndPaint(window, &ps);
            return 0;
        }
        case kMsgPaintBackground:
            PaintPopupBackground(
                reinterpret_cast<HDC>(wParam), window, column,
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 1;
        case kMsgGetOpenMenu:
            return reinterpret_cast<LRESULT>(menu ? menu->OpenSubmenu() : nullptr);
        case kMsgSetOpenMenu:
            return 0;  // a popup knows its open submenu from its items
        case WM_GETOBJECT:
            if (IsClientObjectRequest(lParam))
                return AnswerGetObject(NewPopupAccessible(window), wParam);
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool IsOpenPopup(HWND window) {
    for (CMenu* m = g_topMenu; m; m = m->OpenSubmenu())
        if (m->Popup() == window) return true;
    return false;
}

// Finds the menu the keys act on. The walk stops at the first menu with a highlighted item, even
// if its submenu is open; only a menu without a highlight lets it go on to the open submenu.
CMenu* InnermostMenu() {
    CMenu* m = g_topMenu;
    while (m && m->HighlightedIndex() < 0 && m->OpenSubmenu()) m = m->OpenSubmenu();
    return m;
}

std::vector<bool> Selectable(const CMenu* menu) {
    std::vector<bool> s;
    for (CUIItem* item : menu->Items()) {
        const CommandDefinition* d = item->Definition();
        s.push_back(item->Type() != kItemSeparator && d && (d->flags & kCmdEnabled));
    }
    return s;
}

// Closes a submenu and highlights its item in the parent menu, where the keyboard goes on.
void ReturnToParent(CMenu* submenu) {
    CMenu* parent = submenu->ParentMenu();
    submenu->Close();
    if (!parent) return;
    const auto& items = parent->Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == submenu) parent->Highlight(static_cast<int>(i));
}

void OpenAndEnter(CMenu* submenu) {
    RECT r;
    GetWindowRect(submenu->Window(), &r);
    if (!submenu->IsOpen() && submenu->Open(r) != 0) return;
    submenu->Highlight(NextSelectable(Selectable(submenu), -1, 1));
}

}  // namespace

CCommandTable& Commands() {
    return g_commands;
}

int DefineCommand(uint16_t id, uint16_t type, uint32_t flags, uint16_t imageId, uint16_t stringId,
                  void* data, float widthFactor, float heightFactor) {
    return g_commands.Define(id, type, flags, imageId, stringId, data, widthFactor, heightFactor);
}

void SetCommandChecked(uint16_t id, bool checked) {
    if (g_commands.SetChecked(id, checked)) RepaintId(id);
}

void EnableCommand(uint16_t id, bool enabled) {
    if (!g_commands.Enable(id, enabled)) return;
    // WindowProc passes the mouse messages of a disabled item to DefWindowProc, so a later
    // WM_MOUSELEAVE would not clear the status text.
    if (!enabled) SetFocusedWindowStatusText(-2, "");
    RepaintId(id);
}

// --- CUIItem ------------------------------------------------------------------------------

std::vector<CUIItem*>& CUIItem::All() {
    static std::vector<CUIItem*> items;
    return items;
}

CUIItem::CUIItem() {
    All().push_back(this);
}

// Drops the list entry and the hot, pressed and last-pressed pointers; a stale g_lastDownItem
// could match a new item at the same address and fake a double click. The window's pointer is
// cleared before DestroyWindow, so messages sent meanwhile do not reach a half-destroyed object.
CUIItem::~CUIItem() {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (g_hotItem == this) g_hotItem = nullptr;
    if (g_pressedItem == this) g_pressedItem = nullptr;
    if (g_lastDownItem == this) g_lastDownItem = nullptr;
    if (window_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

CUIItem* CUIItem::FromWindow(HWND window) {
    return reinterpret_cast<CUIItem*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

CommandDefinition* CUIItem::Definition() const {
    return g_commands.Find(id_);
}

bool CUIItem::InPopup() const {
    return parentItem_ != nullptr;
}

// Column 0 is the caption, 1 the second text at the right edge, 2 the status text and 3 the
// tooltip. An unknown command or an owner that answers null gives an empty string.
const char* CUIItem::Text(int column) const {
    const CommandDefinition* d = Definition();
    if (!d) return "";
    if (d->stringId == kStringFromOwner) {
        const char* text =
            reinterpret_cast<const char*>(SendMessageA(owner_, kMsgTextRequest, id_, column));
        return text ? text : "";
    }
    return GetString(d->stringId, column);
}

// Returns 0 or an error code. The window starts hidden with size zero; whoever creates the item
// must place and show it. After a failure the window may already exist, and Destroy or the
// destructor removes it.
int CUIItem::Create(uint16_t id, HWND parent, HWND owner, CUIItem* parentItem) {
    CommandDefinition* d = g_commands.Find(id);
    if (!d) return kErrUnknownCommand;
    id_ = id;
    owner_ = owner;
    parentItem_ = parentItem;
    type_ = d->type;
    flagsAtCreation_ = d->flags;
    window_ = CreateWindowExA(0, kItemClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                              0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              g_app.Instance(), this);
    if (!window_) return kErrItemWindow;
    if (!parentItem && g_app.TooltipWindow()) {
        // Only items outside popups get a tooltip. Without a text of its own it joins caption and
        // second text, for example "Save (Ctrl+S)".
        const char* tip = Text(3);
        if (tip[0])
            toolText_ = tip;
        else if (Text(1)[0])
            toolText_ = std::string(Text(0)) + " (" + Text(1) + ")";
        else
            toolText_ = Text(0);
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip control watch
        // that window's mouse messages. Destroy must name the same hwnd and uId.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = parent;
        info.uId = reinterpret_cast<UINT_PTR>(window_);
        info.lpszText = const_cast<char*>(toolText_.c_str());
        hasTool_ = SendMessageA(g_app.TooltipWindow(), TTM_ADDTOOLA, 0,
                                reinterpret_cast<LPARAM>(&info)) != 0;
    }
    if (OnCreate(d, parent, owner, parentItem) != 0) return kErrItemWindow;
    Measure(g_commands.Find(id), 0);
    return 0;
}

int CUIItem::OnCreate(CommandDefinition*, HWND, HWND, CUIItem*) {
    return 0;
}

// Fills parts_ first and derives the preferred size last. OnMeasure lets a derived class add
// parts, such as the room for a menu's arrow, before the size factors are applied and the totals
// taken.
void CUIItem::Measure(CommandDefinition* d, int orientation) {
    CDrawKit& kit = DrawKit();
    parts_ = {};
    if (!d) return;
    const bool bold = (d->flags & kCmdBold) != 0;
    if (d->flags & kCmdShowImage)
        kit.GetImageSize(d->imageId, &parts_.imageWidth, &parts_.imageHeight);
    // Inside a menu every push item keeps room for its check mark.
    if (InPopup() && parts_.imageWidth == 0)
        parts_.imageWidth = static_cast<int>(16 * kit.DpiFactor());
    if (Text(0)[0]) kit.MeasureText(Text(0), bold, &parts_.textWidth, &parts_.textHeight);
    if (Text(1)[0]) kit.MeasureText(Text(1), bold, &parts_.secondWidth, &parts_.secondHeight);
    OnMeasure(d, orientation);
    ApplySizeFactors(parts_, d->widthFactor, d->heightFactor, kit.TextHeight());
    const int margin = kit.Margin();
    preferredWidth_ = ::PreferredWidth(parts_, margin);
    preferredHeight_ = ::PreferredHeight(parts_, margin);
}

void CUIItem::OnMeasure(CommandDefinition*, int) {}

// Release runs first, while the window is alive, and the tooltip entry goes next because GetParent
// needs the window. window_ is emptied before DestroyWindow, so code called during destruction
// finds no window. The object itself remains.
void CUIItem::Destroy() {
    Release();
    if (hasTool_ && window_) {
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        info.hwnd = GetParent(window_);
        info.uId = reinterpret_cast<UINT_PTR>(window_);
        SendMessageA(g_app.TooltipWindow(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
        hasTool_ = false;
    }
    if (window_) {
        HWND window = window_;
        window_ = nullptr;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

void CUIItem::Release() {}

void CUIItem::OnSize() {}

void CUIItem::Refresh(int mode) {
    if (mode == 0 && window_) {
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
    }
    Reserved11();
}

void CUIItem::DrawStandard(HDC target, const RECT& client, bool submenuArrow) {
    CDrawKit& kit = DrawKit();
    const CommandDefinition* d = Definition();
    if (!d) return;
    HDC dc = target;
    CBufferedDC buffer;
    buffer.Begin(&dc, client.right - client.left, client.bottom - client.top);
    const uint32_t f = d->flags;
    const bool enabled = f & kCmdEnabled;
    const bool hot = enabled && (f & kCmdHot);
    const bool pressed = enabled && (f & (kCmdPressed | kCmdStyle25)) && !(f & kCmdOwnMouse);
    const bool checked = f & kCmdChecked;
    const bool inPopup = InPopup();
    // With high contrast a hot or pressed item is drawn as the system draws a selection: the
    // highlighted-text colour on the highlight (the palette's hot and pressed fills).
    const int textEntry =
        kit.HighContrastOn() && (hot || pressed) ? kColorHighlightedText : kColorText;
    const uint32_t textColour =
        enabled ? ColorRefEntry(textEntry) : ColorRefOf(kit.Color(kColorGrayText));
    kit.DrawBackground(dc, client, kBackParent, 0, 0, -1, -1, -1);
    if (pressed)
        kit.DrawBackground(dc, client, kBackPressed, 0, 0, -1, -1, -1);
    else if (hot)
        kit.DrawBackground(dc, client, kBackHot, 0, 0, -1, -1, -1);
    else if (checked && !inPopup)
        kit.DrawBackground(dc, client, kBackSunken, 0, 0, -1, -1, -1);

    const int m = kit.Margin();
    const int arrow = parts_.arrowMargins * m;
    int x = client.left + m;
    const int contentRight = client.right - m - arrow;
    if (!inPopup && (f & kCmdCentred)) {
        const int content = ::PreferredWidth(parts_, m) - m - arrow;
        x = std::max<int>(x, client.left + (client.right - client.left - content) / 2);
    }
    const int imageWidth = inPopup ? imageColumn_ : parts_.imageWidth;
    if (imageWidth > 0) {
        RECT image = {x, client.top, x + imageWidth, client.bottom};
        const bool hasImage = (f & kCmdShowImage) && kit.FindImage(d->imageId) >= 0;
        if (hasImage) {
            if (checked && inPopup) {
                int w = 0, h = 0;
                kit.GetImageSize(d->imageId, &w, &h);
                RECT box = {
                    (image.left + image.right - w) / 2 - 2, (image.top + image.bottom - h) / 2 - 2,
                    (image.left + image.right + w) / 2 + 2, (image.top + image.bottom + h) / 2 + 2};
                kit.DrawBackground(dc, box, kBackPressed, 0, 0, -1, -1, -1);
            }
            kit.DrawImage(dc, d->imageId, enabled ? 1 : 0, image);
        } else if (checked && inPopup) {
            kit.DrawCheckMark(dc, textColour, image);
        }
        x += imageWidth + m;
    }
    const bool bold = (f & kCmdBold) != 0;
    int textRight = contentRight;
    if (parts_.secondWidth > 0) {
        RECT second = {contentRight - parts_.secondWidth - 3 * m, client.top, contentRight,
                       client.bottom};
        kit.PrintText(dc, textColour, "%s", second, kTextRight, bold, Text(1));
        textRight = second.left;
    }
    if (parts_.textWidth > 0) {
        RECT text = {x, client.top, std::max(x, textRight), client.bottom};
        kit.PrintText(dc, textColour, "%s", text, kTextLeft, bold, Text(0));
    }
    if (submenuArrow) {
        RECT a = {client.right - arrow, client.top, client.right - m, client.bottom};
        kit.DrawArrow(dc, textColour, inPopup ? kArrowRight : kArrowDown, a);
    }
}

void CButton::Draw(HDC dc, const RECT& client) {
    DrawStandard(dc, client, false);
}

// --- CSeparator ---------------------------------------------------------------------------

void CSeparator::Measure(CommandDefinition* d, int) {
    parts_ = {};
    const int thickness = d && (d->flags & kCmdStyle24) ? 3 : 6;
    parts_.fixedHeight = thickness;
    preferredWidth_ = thickness;
    preferredHeight_ = thickness;
}

void CSeparator::Draw(HDC target, const RECT& client) {
    CDrawKit& kit = DrawKit();
    HDC dc = target;
    CBufferedDC buffer;
    buffer.Begin(&dc, client.right - client.left, client.bottom - client.top);
    kit.DrawBackground(dc, client, kBackParent, 0, 0, -1, -1, -1);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    RECT line;
    if (w >= h) {
        // Starts where the captions of a popup start: margin, image column, margin. With margin 4
        // and column 16 that is 24.
        const int left = client.left + (InPopup() ? imageColumn_ + 2 * kit.Margin() : 0);
        line = {left, client.top + h / 2 - 1, client.right, client.top + h / 2 + 1};
    } else {
        line = {client.left + w / 2 - 1, client.top, client.left + w / 2 + 1, client.bottom};
    }
    kit.DrawEtchedLine(dc, line);
}

// --- CMenu --------------------------------------------------------------------------------

CMenu::~CMenu() {
    // Called here because the base destructor can no longer reach CMenu's override of Release.
    Release();
}

CMenu* CMenu::FromPopup(HWND popup) {
    char name[32] = {};
    if (!popup || !GetClassNameA(popup, name, sizeof(name)) || lstrcmpA(name, kPopupClass) != 0)
        return nullptr;
    return MenuOfPopup(popup);
}

int CMenu::OnCreate(CommandDefinition*, HWND, HWND, CUIItem* parentItem) {
    parentMenu_ = dynamic_cast<CMenu*>(parentItem);
    CreatePopupWindow();
    return popup_ ? 0 : kErrItemWindow;
}

// Does nothing when the popup exists, so OpenFor can call it each time. The popup starts hidden
// and is kept between openings until Release destroys it.
void CMenu::CreatePopupWindow() {
    if (popup_) return;
    popup_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, 0, 0, 0,
                             0, g_app.PhantomWindow(), nullptr, g_app.Instance(), nullptr);
    if (popup_) SetWindowLongPtrA(popup_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

bool CMenu::IsSplit() const {
    const CommandDefinition* d = Definition();
    // The meaning of kCmdStyle24 depends on the item type: a menu gets a separate arrow part, a
    // separator its thin form.
    return d && (d->flags & kCmdStyle24);
}

bool CMenu::OpensBeside() const {
    return parentItem_ != nullptr;
}

void CMenu::OnMeasure(CommandDefinition*, int) {
    // The six margins must match the arrow test in WindowProc's button-down case, or clicks would
    // land on a different part than the one drawn.
    if (IsSplit() || InPopup()) parts_.arrowMargins = 6;
}

void CMenu::Release() {
    // Close must come first: it destroys the item windows through their objects. Destroying the
    // popup first would take those child windows away and leave the objects with dead handles.
    Close();
    if (popup_) {
        SetWindowLongPtrA(popup_, GWLP_USERDATA, 0);
        DestroyWindow(popup_);
        popup_ = nullptr;
    }
}

void CMenu::Draw(HDC dc, const RECT& client) {
    DrawStandard(dc, client, InPopup() || IsSplit());
}

CMenu* CMenu::OpenSubmenu() const {
    if (!open_) return nullptr;
    for (CUIItem* item : items_)
        if (item->Type() == kItemMenu) {
            CMenu* menu = static_cast<CMenu*>(item);
            if (menu->IsOpen()) return menu;
        }
    return nullptr;
}

int CMenu::HighlightedIndex() const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == g_hotItem) return static_cast<int>(i);
    return -1;
}

// Sends the item a keyboard mouse move, so the old highlight, the flags and the status text are
// handled as with the mouse. An index outside the list, such as -1, is ignored.
void CMenu::Highlight(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    SendMessageA(items_[index]->Window(), WM_MOUSEMOVE, 0, kKeyboard);
}

// Opens a menu without needing an item window for it. Close comes before the new id is stored
// because it clears the pressed flags of the old id's command.
int CMenu::OpenFor(uint16_t id, HWND owner, const RECT& itemScreenRect) {
    if (open_) Close();
    id_ = id;
    owner_ = owner;
    type_ = kItemMenu;
    CreatePopupWindow();
    return Open(itemScreenRect);
}

int CMenu::Open(const RECT& itemScreenRect) {
    auto fail = [this](int code) {
        g_lastFrameworkError = code;
        return code;
    };
    if (open_) return 0;
    CommandDefinition* d = Definition();
    if (!d) return fail(kErrUnknownCommand);
    if (!popup_) return fail(kErrItemWindow);
    const uint16_t* list = static_cast<const uint16_t*>(d->data);
    if (!list) {
        HWND frame = FrameworkWindowOf(owner_);
        list = reinterpret_cast<const uint16_t*>(
            SendMessageA(owner_, kMsgMenuList, id_, reinterpret_cast<LPARAM>(frame)));
    }
    if (!list) return fail(kErrNoMenuList);
    // The menu's parent window learns that this menu is open.
    HWND parent = window_ ? GetParent(window_) : owner_;
    if (parent) SendMessageA(parent, kMsgSetOpenMenu, reinterpret_cast<WPARAM>(this), 0);
    if (!g_topMenu) g_topMenu = this;

    const int count = MenuListLength(list);
    for (int i = 0; i < count; ++i) {
        CommandDefinition* item = g_commands.Find(list[i]);
        if (!item) {
            Close();
            return fail(kErrUnknownCommand);
        }
        CUIItem* object = CreateItemObject(item);
        if (!object || object->Create(list[i], popup_, owner_, this) != 0) {
            if (object && object != item->data) delete object;
            Close();
            return fail(kErrPopupItem);
        }
        items_.push_back(object);
    }
    std::vector<ItemParts> parts;
    for (CUIItem* item : items_) parts.push_back(item->Parts());
    const int margin = DrawKit().Margin();
    PopupLayout layout = LayoutPopup(parts, margin);
    for (size_t i = 0; i < items_.size(); ++i) {
        CUIItem* item = items_[i];
        item->MutableParts() = parts[i];
        item->SetImageColumn(layout.imageColumn);
        const PwRect& r = layout.items[i];
        SetWindowPos(item->Window(), nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    const PwRect itemRect = ToPwRect(itemScreenRect);
    const PwPoint first = PopupFirstPlace(itemRect, OpensBeside());
    const RECT monitor = MonitorRect(first.x, first.y, 0);
    const PwPoint at =
        PlacePopup(itemRect, layout.width, layout.height, OpensBeside(), ToPwRect(monitor));
    SetWindowPos(popup_, HWND_TOPMOST, at.x, at.y, layout.width, layout.height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    open_ = true;
    if (window_) InvalidateRect(window_, nullptr, FALSE);
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, popup_, OBJID_CLIENT, CHILDID_SELF);
    g_lastFrameworkError = 0;
    return 0;
}

void CMenu::Close() {
    if (CMenu* sub = OpenSubmenu()) sub->Close();
    const bool wasOpen = open_;
    open_ = false;
    if (wasOpen && popup_)
        NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, popup_, OBJID_CLIENT, CHILDID_SELF);
    if (popup_) ShowWindow(popup_, SW_HIDE);
    std::vector<CUIItem*> items;
    items.swap(items_);
    for (CUIItem* item : items) {
        CommandDefinition* d = item->Definition();
        // The highlight lives in the command: left on, the next opening would show an item
        // highlighted that neither the mouse nor the keyboard is on.
        if (d) d->flags &= ~(kCmdHot | kCmdPressed);
        const bool existing = d && d->type == kItemExisting && d->data == item;
        item->Destroy();
        if (!existing) delete item;
    }
    if (g_topMenu == this) g_topMenu = nullptr;
    if (wasOpen) {
        HWND parent = window_ ? GetParent(window_) : owner_;
        if (parent && reinterpret_cast<CMenu*>(SendMessageA(parent, kMsgGetOpenMenu, 0, 0)) == this)
            SendMessageA(parent, kMsgSetOpenMenu, 0, 0);
        if (CommandDefinition* d = Definition()) d->flags &= ~(kCmdPressed | kCmdStyle25);
        if (window_) InvalidateRect(window_, nullptr, FALSE);
    }
}

// --- factory, classes, window procedure ------------------------------------------------------

CUIItem* CreateItemObject(const CommandDefinition* d) {
    if (!d) return nullptr;
    // The first three types give a new object that the caller must delete; kItemExisting hands out
    // the one stored in the definition, which the caller must not delete. Other types give null.
    switch (d->type) {
        case kItemButton:
            return new CButton;
        case kItemMenu:
            return new CMenu;
        case kItemSeparator:
            return new CSeparator;
        case kItemExisting:
            return static_cast<CUIItem*>(d->data);
        default:
            return nullptr;
    }
}

void RegisterItemClasses(HINSTANCE instance) {
    // The style has no CS_DBLCLKS, so each press arrives as a plain button-down message and
    // WindowProc finds double clicks itself.
    WNDCLASSA item = {};
    item.lpfnWndProc = CUIItem::WindowProc;
    item.hInstance = instance;
    item.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    item.lpszClassName = kItemClass;
    RegisterClassA(&item);
    WNDCLASSA popup = {};
    popup.style = CS_DROPSHADOW;
    popup.lpfnWndProc = PopupProc;
    popup.hInstance = instance;
    popup.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    popup.lpszClassName = kPopupClass;
    RegisterClassA(&popup);
}

LRESULT CALLBACK CUIItem::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    CUIItem* item = FromWindow(window);
    if (!item) return DefWindowProcA(window, message, wParam, lParam);
    if (item->hook_) {
        LRESULT result = 0;
        if (item->hook_(window, message, wParam, lParam, item, &result)) return result;
    }
    switch (message) {
        case WM_SIZE:
            item->width_ = LOWORD(lParam);
            item->height_ = HIWORD(lParam);
            item->OnSize();
            break;
        case WM_MOVE:
            InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            item->Draw(dc, client);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_GETOBJECT:
            if (IsClientObjectRequest(lParam))
                return AnswerGetObject(NewItemAccessible(window), wParam);
            break;
    }
    CommandDefinition* d = item->Definition();
    if (!d || !(d->flags & kCmdEnabled)) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
        case WM_MOUSEMOVE: {
            POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (lParam == kKeyboard) p = {-1, -1};
            if (p.x == item->lastMouse.x && p.y == item->lastMouse.y) return 0;
            item->lastMouse = p;
            if (g_hotItem != item) {
                if (g_hotItem && g_hotItem->Window())
                    SendMessageA(g_hotItem->Window(), WM_MOUSELEAVE, 0, 0);
                g_hotItem = item;
                if (lParam != kKeyboard) {
                    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
                    TrackMouseEvent(&track);
                }
                SetStatusTextFor(item->owner_, -2, item->Text(2));
                // A screen reader follows the highlight through a popup as the focus.
                if (auto* menu = dynamic_cast<CMenu*>(item->parentItem_)) {
                    const auto& items = menu->Items();
                    const auto at = std::find(items.begin(), items.end(), item);
                    if (at != items.end() && menu->Popup())
                        NotifyWinEvent(EVENT_OBJECT_FOCUS, menu->Popup(), OBJID_CLIENT,
                                       static_cast<LONG>(at - items.begin()) + 1);
                }
            }
            d = item->Definition();
            const uint32_t before = d->flags;
            d->flags |= kCmdHot;
            const bool held = (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
            if (held && !(d->flags & kCmdOwnMouse) && g_pressedItem == item)
                d->flags |= kCmdPressed;
            if (d->flags != before) RepaintId(item->id_);
            // Moving onto a menu item while another menu of the same parent is open switches to
            // this one.
            if (item->type_ == kItemMenu) {
                CMenu* menu = static_cast<CMenu*>(item);
                HWND parent = GetParent(window);
                CMenu* open = reinterpret_cast<CMenu*>(SendMessageA(parent, kMsgGetOpenMenu, 0, 0));
                if (open && open != menu && !menu->IsOpen()) {
                    open->Close();
                    RECT r;
                    GetWindowRect(window, &r);
                    menu->Open(r);
                }
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            const DWORD now = GetMessageTime();
            if (g_lastDownItem == item && g_lastDownMessage == message &&
                now - g_lastDownTime <= g_app.DoubleClickTime()) {
                SendMessageA(window, kMsgItemDoubleClick, MAKEWPARAM(item->id_, ButtonsOf(message)),
                             0);
                g_lastDownItem = nullptr;
            } else {
                g_lastDownItem = item;
                g_lastDownMessage = message;
                g_lastDownTime = now;
            }
            d = item->Definition();
            if (!d) return 0;
            g_pressedItem = item;
            bool arrowPart = false;
            if (item->type_ == kItemMenu && static_cast<CMenu*>(item)->IsSplit()) {
                RECT client;
                GetClientRect(window, &client);
                arrowPart =
                    static_cast<short>(LOWORD(lParam)) >= client.right - 6 * DrawKit().Margin();
            }
            d->flags |= arrowPart ? kCmdStyle25 : kCmdPressed;
            SetCapture(window);
            RepaintId(item->id_);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            if (GetCapture() == window) ReleaseCapture();
            const bool keyboard = lParam == kKeyboard;
            POINT cursor;
            GetCursorPos(&cursor);
            const bool over = keyboard || WindowFromPoint(cursor) == window;
            const bool wasPressed = keyboard || g_pressedItem == item;
            g_pressedItem = nullptr;
            const bool arrowPart = (d->flags & kCmdStyle25) != 0;
            d->flags &= ~(kCmdPressed | kCmdStyle25);
            if (!over || !wasPressed) {
                RepaintId(item->id_);
                return 0;
            }
            const uint16_t id = item->id_;
            HWND owner = item->owner_;
            const WORD buttons = ButtonsOf(message);
            if (item->type_ == kItemMenu) {
                CMenu* menu = static_cast<CMenu*>(item);
                const LRESULT answer = SendMessageA(owner, kMsgMenuClick, id, 0);
                if (!menu->IsSplit() || arrowPart || answer == 1) {
                    if (menu->IsOpen()) {
                        menu->Close();
                    } else {
                        HWND parent = GetParent(window);
                        if (CMenu* open = reinterpret_cast<CMenu*>(
                                SendMessageA(parent, kMsgGetOpenMenu, 0, 0)))
                            if (open != menu) open->Close();
                        RECT r;
                        GetWindowRect(window, &r);
                        menu->Open(r);
                    }
                    RepaintId(id);
                    return 0;
                }
            }
            // The item may be destroyed with the popups: nothing of it is used after this.
            CloseAllMenus();
            SendMessageA(owner, kMsgItemCommand, MAKEWPARAM(id, buttons), 0);
            return 0;
        }
        case WM_MOUSELEAVE:
            if (g_hotItem == item) g_hotItem = nullptr;
            item->lastMouse = {-2, -2};
            d->flags &=
                ~(kCmdHot | kCmdPressed | (item->type_ == kItemMenu ? uint32_t{kCmdStyle25} : 0u));
            RepaintId(item->id_);
            SetStatusTextFor(item->owner_, -2, "");
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// --- menu mode ----------------------------------------------------------------------------

bool MenuModeActive() {
    return g_topMenu && g_topMenu->IsOpen();
}

CMenu* TopMenu() {
    return g_topMenu;
}

void CloseAllMenus() {
    if (g_topMenu) g_topMenu->Close();
    g_topMenu = nullptr;
}

// Handles messages ahead of their normal dispatch while a menu is open. True means the message is
// used up, so key presses steer the menu and do not reach the focused window.
bool MenuModePreTranslate(const MSG& msg) {
    if (!MenuModeActive()) return false;
    switch (msg.message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN: {
            POINT cursor;
            GetCursorPos(&cursor);
            HWND under = WindowFromPoint(cursor);
            // An item under the cursor is a child window, so its root is what can match an open
            // popup.
            HWND root = under ? GetAncestor(under, GA_ROOT) : nullptr;
            if (!IsOpenPopup(root)) CloseAllMenus();
            return false;
        }
        case WM_SYSKEYUP:
            if (msg.wParam == VK_MENU) CloseAllMenus();
            return true;
        case WM_KEYDOWN:
            break;
        default:
            return false;
    }
    CMenu* menu = InnermostMenu();
    if (!menu) return true;
    const int current = menu->HighlightedIndex();
    switch (msg.wParam) {
        case VK_RETURN:
            // Enter acts as a button release on the item. The command may close and delete the
            // menus, so menu must not be used after this.
            if (current >= 0)
                SendMessageA(menu->Items()[current]->Window(), WM_LBUTTONUP, 0, kKeyboard);
            break;
        case VK_MENU:
            CloseAllMenus();
            break;
        case VK_ESCAPE:
            // Escape closes one level at a time: a submenu gives the highlight back to its item in
            // the parent.
            if (menu == g_topMenu)
                CloseAllMenus();
            else
                ReturnToParent(menu);
            break;
        case VK_UP:
        case VK_DOWN:
            menu->Highlight(
                NextSelectable(Selectable(menu), current, msg.wParam == VK_DOWN ? 1 : -1));
            break;
        case VK_LEFT:
            if (menu->ParentMenu()) ReturnToParent(menu);
            break;
        case VK_RIGHT:
            // Right enters a submenu only from an enabled menu item; elsewhere the key does
            // nothing but is still used up.
            if (current >= 0 && menu->Items()[current]->Type() == kItemMenu) {
                CommandDefinition* d = menu->Items()[current]->Definition();
                if (d && (d->flags & kCmdEnabled))
                    OpenAndEnter(static_cast<CMenu*>(menu->Items()[current]));
            }
            break;
    }
    return true;
}
