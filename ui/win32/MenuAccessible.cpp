// The accessibility objects of the drawn menus and items: a popup is a menu popup whose children
// are its items (menu items and separators, named without their "&" marks), and an item window
// outside a popup answers for itself (a push button, or a menu item of a bar).
#include <string>

#include "ui/AccessibleText.h"
#include "ui/win32/Accessible.h"
#include "ui/win32/UIItem.h"

static_assert(kItemEnabled == kCmdEnabled && kItemHot == kCmdHot && kItemChecked == kCmdChecked,
              "the menu states are read from the definition's flag word");

namespace {

uint32_t RoleOfItem(const CUIItem* item) {
    if (item->Type() == kItemSeparator) return accessible::kRoleSeparator;
    if (item->Type() == kItemMenu || item->InPopup()) return accessible::kRoleMenuItem;
    return 0x2B;  // push button
}

uint32_t StateOfItem(const CUIItem* item) {
    const CommandDefinition* d = item->Definition();
    const uint32_t flags = d ? d->flags : 0;
    if (item->Type() == kItemSeparator) return accessible::kStateUnavailable;
    uint32_t state = MenuItemState(flags, item->Type() == kItemMenu);
    if (!item->InPopup() && item->Window() && !IsWindowVisible(item->Window()))
        state |= accessible::kStateInvisible;
    return state;
}

std::string NameOfItem(const CUIItem* item) {
    if (item->Type() == kItemSeparator) return std::string();
    return MenuItemName(item->Text(0));
}

std::string ShortcutOfItem(const CUIItem* item) {
    if (item->Type() == kItemSeparator) return std::string();
    return MenuItemShortcut(item->Text(0), item->Text(1));
}

HRESULT ReturnI4(long value, VARIANT* out) {
    if (!out) return E_POINTER;
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
}

class CPopupAccessible : public CAccessibleBase {
  public:
    using CAccessibleBase::CAccessibleBase;

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (id == CHILDID_SELF) return E_INVALIDARG;
        // An item whose submenu is open leads to the submenu's popup, as the system's menus do.
        CUIItem* item = Item(id);
        if (item->Type() == kItemMenu) {
            auto* submenu = static_cast<CMenu*>(item);
            if (submenu->IsOpen() && submenu->Popup()) {
                IAccessible* popup = NewPopupAccessible(submenu->Popup());
                const HRESULT hr =
                    popup->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object));
                popup->Release();
                return hr;
            }
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        CMenu* menu = CMenu::FromPopup(window_);
        if (id == CHILDID_SELF) return ReturnText(MenuItemName(menu->Text(0)), name);
        return ReturnText(NameOfItem(Item(id)), name);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (id == CHILDID_SELF) return ReturnText(std::string(), text);
        return ReturnText(ShortcutOfItem(Item(id)), text);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (id == CHILDID_SELF || Item(id)->Type() == kItemSeparator)
            return ReturnText(std::string(), text);
        return ReturnText(Item(id)->Type() == kItemMenu ? "Open" : "Execute", text);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (id == CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
        CUIItem* item = Item(id);
        const CommandDefinition* d = item->Definition();
        if (item->Type() == kItemSeparator || !d || !(d->flags & kCmdEnabled))
            return DISP_E_MEMBERNOTFOUND;
        // As the keyboard chooses an item: the press and release come from keyboard navigation.
        // Posted, because the choice closes this popup.
        PostMessageA(item->Window(), WM_LBUTTONUP, 0, -1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        return ReturnI4(id == CHILDID_SELF ? accessible::kRoleMenuPopup : RoleOfItem(Item(id)),
                        role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (id == CHILDID_SELF)
            return ReturnI4(IsWindowVisible(window_) ? 0 : accessible::kStateInvisible, state);
        return ReturnI4(static_cast<long>(StateOfItem(Item(id))), state);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        CMenu* menu = CMenu::FromPopup(window_);
        if (!menu) return RPC_E_DISCONNECTED;
        const int hot = menu->IsOpen() ? menu->HighlightedIndex() : -1;
        if (hot < 0) return S_FALSE;
        return ReturnI4(hot + 1, child);
    }

  protected:
    long Children() override {
        CMenu* menu = CMenu::FromPopup(window_);
        if (!menu) return -1;
        return menu->IsOpen() ? static_cast<long>(menu->Items().size()) : 0;
    }
    bool ChildRect(long child, RECT* rect) override {
        if (child == CHILDID_SELF) return CAccessibleBase::ChildRect(child, rect);
        return GetWindowRect(Item(child)->Window(), rect) != FALSE;
    }

  private:
    // Valid once ChildId accepted the id.
    CUIItem* Item(long id) { return CMenu::FromPopup(window_)->Items()[id - 1]; }
};

// An item window on its own: no children.
class CItemAccessible : public CAccessibleBase {
  public:
    using CAccessibleBase::CAccessibleBase;

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        return ReturnText(NameOfItem(CUIItem::FromWindow(window_)), name);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        return ReturnText(ShortcutOfItem(CUIItem::FromWindow(window_)), text);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        return ReturnText(CUIItem::FromWindow(window_)->Text(2), text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        return ReturnI4(RoleOfItem(CUIItem::FromWindow(window_)), role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        return ReturnI4(static_cast<long>(StateOfItem(CUIItem::FromWindow(window_))), state);
    }

  protected:
    long Children() override { return CUIItem::FromWindow(window_) ? 0 : -1; }
};

}  // namespace

IAccessible* NewPopupAccessible(HWND popup) {
    return new CPopupAccessible(popup);
}

IAccessible* NewItemAccessible(HWND itemWindow) {
    return new CItemAccessible(itemWindow);
}
