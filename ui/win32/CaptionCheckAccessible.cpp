// The accessibility object of a check box that became part of a group box's caption: the check
// box itself has no text any more, so a screen reader is given the caption's text as its name,
// and the square shows the focus that the text would have shown.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/AccessibleText.h"
#include "ui/win32/Accessible.h"

namespace {

constexpr char kGroupProperty[] = "PwCaptionGroup";
constexpr UINT_PTR kSubclassId = 0x5043;  // "PC"

// The caption without the spaces that make room for the check box.
std::string CaptionOf(HWND checkBox) {
    HWND group = static_cast<HWND>(GetPropA(checkBox, kGroupProperty));
    char text[260] = {};
    if (group) GetWindowTextA(group, text, sizeof(text));
    const char* start = text;
    while (*start == ' ') ++start;
    return start;
}

class CCaptionCheckAccessible : public CAccessibleBase {
  public:
    using CAccessibleBase::CAccessibleBase;

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        return ReturnText(MenuItemName(CaptionOf(window_).c_str()), name);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        const char mnemonic = MenuMnemonic(CaptionOf(window_).c_str());
        if (!mnemonic) return ReturnText(std::string(), text);
        return ReturnText(std::string("Alt+") + static_cast<char>(mnemonic - 'a' + 'A'), text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        role->vt = VT_I4;
        role->lVal = accessible::kRoleCheckButton;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        state->vt = VT_I4;
        state->lVal = static_cast<LONG>(
            CheckBoxState(SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED,
                          IsWindowEnabled(window_) != FALSE, GetFocus() == window_));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        const bool checked = SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
        return ReturnText(checked ? "Uncheck" : "Check", text);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        long id = 0;
        if (HRESULT hr = ChildId(child, &id); FAILED(hr)) return hr;
        if (!IsWindowEnabled(window_)) return DISP_E_MEMBERNOTFOUND;
        // Posted: the click runs the dialog's handler, which may open another dialog.
        PostMessageA(window_, BM_CLICK, 0, 0);
        return S_OK;
    }

  protected:
    long Children() override { return IsWindow(window_) ? 0 : -1; }
};

// A check box without text draws no focus rectangle (the system frames the text): the square
// gets one while it has the focus, unless the keyboard has not been used yet in its window.
void DrawFocusCue(HWND checkBox) {
    if (GetFocus() != checkBox) return;
    if (SendMessageA(checkBox, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return;
    RECT client;
    GetClientRect(checkBox, &client);
    HDC dc = GetDC(checkBox);
    DrawFocusRect(dc, &client);
    ReleaseDC(checkBox, dc);
}

LRESULT CALLBACK CaptionCheckProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) noexcept {
    switch (message) {
        case WM_PAINT: {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            DrawFocusCue(window);
            return result;
        }
        // The control repaints itself for these without a WM_PAINT; the square is painted
        // again, with its cue, once they are done.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE:
        case WM_ENABLE:
        case BM_SETCHECK:
        case BM_SETSTATE: {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return result;
        }
        case WM_GETOBJECT:
            if (IsClientObjectRequest(lParam))
                return AnswerGetObject(new CCaptionCheckAccessible(window), wParam);
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, CaptionCheckProc, kSubclassId);
            RemovePropA(window, kGroupProperty);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void SpeakCaptionAsCheckBox(HWND checkBox, HWND group) {
    SetPropA(checkBox, kGroupProperty, group);
    SetWindowSubclass(checkBox, CaptionCheckProc, kSubclassId, 0);
}
