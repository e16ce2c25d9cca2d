#include "ui/win32/Accessible.h"

#include <vector>

namespace {

bool g_comReady = false;  // the interface thread's COM, initialised on the first request

std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length > 0 ? length : 0, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                            length);
    return wide;
}

}  // namespace

HRESULT ReturnText(const std::string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    const std::wstring wide = Wide(text);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool IsClientObjectRequest(LPARAM lParam) {
    // A 64-bit lParam carries the 32-bit object id, sign-extended or not, by the sender.
    return static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT;
}

LRESULT AnswerGetObject(IAccessible* object, WPARAM wParam) {
    if (!object) return 0;
    if (!g_comReady) {
        // Marshalling the object needs COM on this thread. An apartment of another kind that
        // something else made here serves as well.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        g_comReady = SUCCEEDED(com) || com == RPC_E_CHANGED_MODE;
    }
    // The interface id comes from the interface's declaration: oleacc's import library and the
    // uuid library both define it, and linking both fails.
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, object);
    object->Release();
    return result;
}

HRESULT CAccessibleBase::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CAccessibleBase::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG CAccessibleBase::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT CAccessibleBase::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}
HRESULT CAccessibleBase::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}
HRESULT CAccessibleBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
HRESULT CAccessibleBase::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                UINT*) {
    return E_NOTIMPL;
}

HRESULT CAccessibleBase::ChildId(const VARIANT& child, long* id) {
    if (child.vt != VT_I4) return E_INVALIDARG;
    const long count = Children();
    if (count < 0) return RPC_E_DISCONNECTED;
    if (child.lVal < 0 || child.lVal > count) return E_INVALIDARG;
    *id = child.lVal;
    return S_OK;
}

HRESULT CAccessibleBase::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!IsWindow(window_)) return RPC_E_DISCONNECTED;
    // The window object around the client area, as the system's own controls answer.
    return CreateStdAccessibleObject(window_, OBJID_WINDOW, IID_IDispatch,
                                     reinterpret_cast<void**>(parent));
}

HRESULT CAccessibleBase::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    long id = 0;
    if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
    // Children are simple elements of this object: they have no objects of their own.
    return S_FALSE;
}

HRESULT CAccessibleBase::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    long id = 0;
    if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
    return S_FALSE;
}

HRESULT CAccessibleBase::get_accDescription(VARIANT child, BSTR* text) {
    long id = 0;
    if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
    return ReturnText(std::string(), text);
}

HRESULT CAccessibleBase::get_accHelp(VARIANT child, BSTR* text) {
    long id = 0;
    if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
    return ReturnText(std::string(), text);
}

HRESULT CAccessibleBase::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
    if (file) *file = nullptr;
    if (topic) *topic = -1;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleBase::get_accKeyboardShortcut(VARIANT child, BSTR* text) {
    long id = 0;
    if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
    return ReturnText(std::string(), text);
}

HRESULT CAccessibleBase::get_accDefaultAction(VARIANT child, BSTR* text) {
    long id = 0;
    if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
    return ReturnText(std::string(), text);
}

HRESULT CAccessibleBase::accDoDefaultAction(VARIANT) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleBase::accSelect(long, VARIANT) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleBase::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    if (!IsWindow(window_)) return RPC_E_DISCONNECTED;
    if (GetFocus() == window_) {
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CAccessibleBase::get_accSelection(VARIANT* children) {
    if (!children) return E_POINTER;
    VariantInit(children);
    return S_FALSE;
}

bool CAccessibleBase::ChildRect(long child, RECT* rect) {
    if (child != CHILDID_SELF || !IsWindow(window_)) return false;
    return GetWindowRect(window_, rect) != FALSE;
}

HRESULT CAccessibleBase::get_accChildCount(long* count) {
    if (!count) return E_POINTER;
    *count = 0;
    const long children = Children();
    if (children < 0) return RPC_E_DISCONNECTED;
    *count = children;
    return S_OK;
}

HRESULT CAccessibleBase::accLocation(long* left, long* top, long* width, long* height,
                                     VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    long id = 0;
    if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
    RECT rect;
    if (!ChildRect(id, &rect)) return S_FALSE;
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT CAccessibleBase::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    long id = 0;
    if (HRESULT hr = ChildId(start, &id); FAILED(hr)) return hr;
    const long count = Children();
    long target = 0;
    switch (direction) {
        case NAVDIR_FIRSTCHILD:
            target = id == CHILDID_SELF && count > 0 ? 1 : 0;
            break;
        case NAVDIR_LASTCHILD:
            target = id == CHILDID_SELF && count > 0 ? count : 0;
            break;
        case NAVDIR_NEXT:
        case NAVDIR_DOWN:
            target = id != CHILDID_SELF && id < count ? id + 1 : 0;
            break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP:
            target = id > 1 ? id - 1 : 0;
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
    if (target == 0) return S_FALSE;
    end->vt = VT_I4;
    end->lVal = target;
    return S_OK;
}

HRESULT CAccessibleBase::accHitTest(long x, long y, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    const long count = Children();
    if (count < 0) return RPC_E_DISCONNECTED;
    const POINT point = {x, y};
    for (long id = 1; id <= count; ++id) {
        RECT rect;
        if (ChildRect(id, &rect) && PtInRect(&rect, point)) {
            child->vt = VT_I4;
            child->lVal = id;
            return S_OK;
        }
    }
    RECT own;
    if (ChildRect(CHILDID_SELF, &own) && PtInRect(&own, point)) {
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CAccessibleBase::put_accName(VARIANT, BSTR) {
    return E_NOTIMPL;
}
HRESULT CAccessibleBase::put_accValue(VARIANT, BSTR) {
    return E_NOTIMPL;
}
