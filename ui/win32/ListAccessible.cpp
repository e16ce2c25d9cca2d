// The list's accessibility object: the list box is a list, each row a list item named by its
// cells (the owner gives their texts) and described with the column headers.
#include <string>
#include <vector>

#include "ui/AccessibleText.h"
#include "ui/win32/Accessible.h"
#include "ui/win32/List.h"

namespace {

// The selected rows of a list with more than one selected, as child ids.
class CChildEnum : public IEnumVARIANT {
  public:
    explicit CChildEnum(std::vector<long> ids) : ids_(std::move(ids)) {}
    virtual ~CChildEnum() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumVARIANT)) {
            *object = static_cast<IEnumVARIANT*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
        if (!out) return E_POINTER;
        ULONG given = 0;
        while (given < wanted && next_ < ids_.size()) {
            VariantInit(&out[given]);
            out[given].vt = VT_I4;
            out[given].lVal = ids_[next_++];
            ++given;
        }
        if (fetched) *fetched = given;
        return given == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        next_ += count;
        if (next_ > ids_.size()) {
            next_ = ids_.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
        if (!copy) return E_POINTER;
        auto* twin = new CChildEnum(ids_);
        twin->next_ = next_;
        *copy = twin;
        return S_OK;
    }

  private:
    std::vector<long> ids_;
    size_t next_ = 0;
    LONG references_ = 1;
};

class CListAccessible : public CAccessibleBase {
  public:
    using CAccessibleBase::CAccessibleBase;

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        CList* list = CList::FromListWindow(window_);
        if (id == CHILDID_SELF) {
            char text[260] = {};
            GetWindowTextA(list->Window(), text, sizeof(text));
            return ReturnText(text, name);
        }
        return ReturnText(RowName(list->RowCells(id - 1)), name);
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (id == CHILDID_SELF) return ReturnText(std::string(), text);
        CList* list = CList::FromListWindow(window_);
        std::vector<std::string> headers;
        for (int column = 0; column < list->ColumnCount(); ++column)
            headers.push_back(list->ColumnText(column));
        return ReturnText(RowDescription(headers, list->RowCells(id - 1)), text);
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        role->vt = VT_I4;
        role->lVal = static_cast<LONG>(id == CHILDID_SELF ? accessible::kRoleList
                                                          : accessible::kRoleListItem);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        CList* list = CList::FromListWindow(window_);
        const bool focused = GetFocus() == window_;
        uint32_t bits = 0;
        if (id == CHILDID_SELF) {
            bits = ListState(focused, IsWindowEnabled(list->Window()) != FALSE,
                             IsWindowVisible(window_) != FALSE);
        } else {
            RECT rect, client, overlap;
            GetClientRect(window_, &client);
            const bool visible = SendMessageA(window_, LB_GETITEMRECT, id - 1,
                                              reinterpret_cast<LPARAM>(&rect)) != LB_ERR &&
                                 IntersectRect(&overlap, &rect, &client);
            bits =
                RowState({list->IsSelected(id - 1), list->CaretRow() == id - 1, focused, visible});
        }
        state->vt = VT_I4;
        state->lVal = static_cast<LONG>(bits);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        CList* list = CList::FromListWindow(window_);
        if (!list) return RPC_E_DISCONNECTED;
        if (GetFocus() != window_) return S_FALSE;
        const int caret = list->CaretRow();
        child->vt = VT_I4;
        child->lVal = caret >= 0 && caret < list->RowCount() ? caret + 1 : CHILDID_SELF;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        if (!children) return E_POINTER;
        VariantInit(children);
        CList* list = CList::FromListWindow(window_);
        if (!list) return RPC_E_DISCONNECTED;
        std::vector<long> ids;
        for (int row = 0; row < list->RowCount(); ++row)
            if (list->IsSelected(row)) ids.push_back(row + 1);
        if (ids.empty()) return S_FALSE;
        if (ids.size() == 1) {
            children->vt = VT_I4;
            children->lVal = ids[0];
            return S_OK;
        }
        children->vt = VT_UNKNOWN;
        children->punkVal = new CChildEnum(std::move(ids));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (id == CHILDID_SELF) return E_INVALIDARG;
        CList* list = CList::FromListWindow(window_);
        const int row = static_cast<int>(id - 1);
        if (flags & SELFLAG_TAKEFOCUS) {
            SetFocus(window_);
            SendMessageA(window_, LB_SETCARETINDEX, row, FALSE);
        }
        if (flags & SELFLAG_TAKESELECTION) {
            SendMessageA(window_, LB_SETSEL, FALSE, -1);
            list->SelectRow(row, true);
        } else if (flags & SELFLAG_ADDSELECTION) {
            list->SelectRow(row, true);
        } else if (flags & SELFLAG_REMOVESELECTION) {
            list->SelectRow(row, false);
        }
        return S_OK;
    }

  protected:
    long Children() override {
        CList* list = CList::FromListWindow(window_);
        return list ? list->RowCount() : -1;
    }

    bool ChildRect(long child, RECT* rect) override {
        if (child == CHILDID_SELF) return CAccessibleBase::ChildRect(child, rect);
        if (SendMessageA(window_, LB_GETITEMRECT, child - 1, reinterpret_cast<LPARAM>(rect)) ==
            LB_ERR)
            return false;
        RECT client, visible;
        GetClientRect(window_, &client);
        if (!IntersectRect(&visible, rect, &client)) return false;
        *rect = visible;
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(rect), 2);
        return true;
    }
};

}  // namespace

IAccessible* NewListAccessible(HWND listBox) {
    return new CListAccessible(listBox);
}
