// UI items: small child windows of the class "NRXAppUIItem" that paint themselves with the
// drawing kit and report clicks to an owner window as commands (message 33773, wParam = item id
// in the low word and the mouse buttons in the high word). What an item looks like comes from
// the command definition of its id (ui/Commands.h); the hot, pressed and checked states live in
// the definition, so every item of an id shows the same state.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ui/Commands.h"
#include "ui/ItemLayout.h"

// Messages between items, their owners and popups.
constexpr UINT kMsgItemCommand = 33773;  // to the owner: a click (see above)
constexpr UINT kMsgSetOpenMenu = 33774;  // to a window: wParam the CMenu now open (or 0)
constexpr UINT kMsgGetOpenMenu = 33775;  // answer: the CMenu open in the window
constexpr UINT kMsgMenuList = 33776;     // to the owner: wParam menu id -> uint16_t* list
constexpr UINT kMsgItemDoubleClick = 33794;
constexpr UINT kMsgTextRequest = 33797;  // to the owner: wParam item id, lParam column
constexpr UINT kMsgMenuClick = 33798;    // to the owner: answer 1 to open the popup

// Framework result codes of items and menus.
constexpr int kErrItemWindow = 61442;
constexpr int kErrPopupItem = 61443;
constexpr int kErrUnknownCommand = 61447;
constexpr int kErrNoMenuList = 61456;

// The process's command table (owned for the application object).
CCommandTable& Commands();
// Defines a command (flags | 0x1001; image and string ids 65535 mean the command id); index or
// -1.
int DefineCommand(uint16_t id, uint16_t type, uint32_t flags, uint16_t imageId, uint16_t stringId,
                  void* data, float widthFactor = 0, float heightFactor = 0);
// The application's check and enable operations: change the state bits and repaint every item
// of the id. Disabling also clears the focused framework window's status text.
void SetCommandChecked(uint16_t id, bool checked);
void EnableCommand(uint16_t id, bool enabled);

class CUIItem;
// Called before the item handles any message; true when it handled it (result in *result).
using ItemMessageHook = bool (*)(HWND, UINT, WPARAM, LPARAM, CUIItem*, LRESULT* result);

class CUIItem {
  public:
    CUIItem();
    virtual ~CUIItem();
    CUIItem(const CUIItem&) = delete;
    CUIItem& operator=(const CUIItem&) = delete;

    // Creates the item window in parent; 0, or 61442 when the window or OnCreate failed.
    virtual int Create(uint16_t id, HWND parent, HWND owner, CUIItem* parentItem);
    virtual int OnCreate(CommandDefinition* definition, HWND parent, HWND owner,
                         CUIItem* parentItem);
    // Computes the preferred size from the image, the texts and the class's own parts.
    virtual void Measure(CommandDefinition* definition, int orientation);
    virtual void OnMeasure(CommandDefinition* definition, int orientation);
    // Release, remove the tool tip, destroy the window.
    virtual void Destroy();
    virtual void Release();
    virtual void Draw(HDC dc, const RECT& client) = 0;
    virtual void OnSize();
    virtual void Reserved9() {}
    // Mode 0 repaints at once.
    virtual void Refresh(int mode);
    virtual bool Reserved11() { return false; }

    HWND Window() const { return window_; }
    HWND Owner() const { return owner_; }
    uint16_t Id() const { return id_; }
    uint16_t Type() const { return type_; }
    CUIItem* ParentItem() const { return parentItem_; }
    // The definition of the item's id now (states change at run time); null when undefined.
    CommandDefinition* Definition() const;
    // Column 0-3 of the item's string (asked from the owner for string id 65534).
    const char* Text(int column) const;
    // Sizes from the last Measure.
    const ItemParts& Parts() const { return parts_; }
    ItemParts& MutableParts() { return parts_; }
    int PreferredWidth() const { return preferredWidth_; }
    int PreferredHeight() const { return preferredHeight_; }
    void SetMessageHook(ItemMessageHook hook) { hook_ = hook; }
    ItemMessageHook MessageHook() const { return hook_; }
    // The popup image column this item is laid out with (0 outside a popup).
    int ImageColumn() const { return imageColumn_; }
    void SetImageColumn(int width) { imageColumn_ = width; }
    bool InPopup() const;
    POINT lastMouse = {-2, -2};

    // Every item that exists, for repainting by id.
    static std::vector<CUIItem*>& All();
    // The generic window procedure of item windows.
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    static CUIItem* FromWindow(HWND window);

  protected:
    // Paints the background, image, texts and (in a popup) the check mark and submenu arrow.
    void DrawStandard(HDC dc, const RECT& client, bool submenuArrow);
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    uint16_t id_ = 0;
    uint32_t flagsAtCreation_ = 0;
    uint16_t type_ = 0;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    ItemParts parts_ = {};
    int preferredWidth_ = 0, preferredHeight_ = 0;
    int imageColumn_ = 0;
    CUIItem* parentItem_ = nullptr;
    ItemMessageHook hook_ = nullptr;
    bool hasTool_ = false;
    std::string toolText_;
};

class CButton : public CUIItem {
  public:
    void Draw(HDC dc, const RECT& client) override;
};

class CSeparator : public CUIItem {
  public:
    void Measure(CommandDefinition* definition, int orientation) override;
    void Draw(HDC dc, const RECT& client) override;
};

class CMenu : public CUIItem {
  public:
    ~CMenu() override;
    int OnCreate(CommandDefinition* definition, HWND parent, HWND owner,
                 CUIItem* parentItem) override;
    void OnMeasure(CommandDefinition* definition, int orientation) override;
    void Release() override;
    void Draw(HDC dc, const RECT& client) override;

    // Opens the popup for the item's screen rectangle; 0 or an error (also the last framework
    // error). A menu without an item window (the window menu) is opened at a point rectangle.
    int Open(const RECT& itemScreenRect);
    // Opens the popup of a menu command that has no item window (the window menu), for an
    // owner window.
    int OpenFor(uint16_t id, HWND owner, const RECT& itemScreenRect);
    // Closes the open submenu first, hides the popup and destroys its items.
    void Close();
    bool IsOpen() const { return open_; }
    HWND Popup() const { return popup_; }
    const std::vector<CUIItem*>& Items() const { return items_; }
    // The open submenu, or null.
    CMenu* OpenSubmenu() const;
    // The item of the popup that is hot (highlighted), or -1.
    int HighlightedIndex() const;
    // Highlights an item as the keyboard does (WM_MOUSEMOVE with lParam -1).
    void Highlight(int index);
    CMenu* ParentMenu() const { return parentMenu_; }
    // The menu of a popup window, or null (another window, a released menu).
    static CMenu* FromPopup(HWND popup);
    bool IsSplit() const;
    // A menu item inside a popup or of a vertical bar opens its popup beside itself.
    bool OpensBeside() const;

  private:
    void CreatePopupWindow();
    HWND popup_ = nullptr;
    bool open_ = false;
    std::vector<CUIItem*> items_;
    CMenu* parentMenu_ = nullptr;
};

// Creates an item object for a type (for 99, the existing object in the definition's data);
// null for an unknown type.
CUIItem* CreateItemObject(const CommandDefinition* definition);

// Registers the window classes of items and popups (start-up step 21).
void RegisterItemClasses(HINSTANCE instance);

// Popup menus of the process (menu mode lasts while one is open).
bool MenuModeActive();
CMenu* TopMenu();
void CloseAllMenus();
// The keyboard and mouse handling of open menus in the message loop; true when the message was
// consumed.
bool MenuModePreTranslate(const MSG& message);
