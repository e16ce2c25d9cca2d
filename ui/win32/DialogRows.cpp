#include "ui/win32/DialogRows.h"

#include <vector>

#include "framework/win32/Rects.h"
#include "ui/DialogRows.h"

PwRect ChildRectInDialog(HWND dialog, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return ToPwRect(r);
}

namespace {

// A control's DC with the control's font selected, both given back when it goes.
class ControlDC {
  public:
    explicit ControlDC(HWND control) : control_(control), dc_(GetDC(control)) {
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
        if (dc_ && font) previous_ = SelectObject(dc_, font);
    }
    ~ControlDC() {
        if (!dc_) return;
        if (previous_) SelectObject(dc_, previous_);
        ReleaseDC(control_, dc_);
    }
    ControlDC(const ControlDC&) = delete;
    ControlDC& operator=(const ControlDC&) = delete;
    HDC Get() const { return dc_; }

  private:
    HWND control_;
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

int FontTextHeight(HWND control) {
    ControlDC dc(control);
    TEXTMETRICA metrics = {};
    if (!dc.Get() || !GetTextMetricsA(dc.Get(), &metrics)) return 0;
    return metrics.tmHeight;
}

// Which kind of row control a child is; false for the controls that stay where they are.
bool KindOf(HWND child, RowControlKind* kind) {
    char className[16] = {};
    GetClassNameA(child, className, sizeof(className));
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if (lstrcmpiA(className, "Static") == 0) {
        if ((style & SS_TYPEMASK) > SS_RIGHT || (style & SS_CENTERIMAGE)) return false;
        *kind = RowControlKind::Label;
        return true;
    }
    if (lstrcmpiA(className, "Edit") == 0) {
        if (style & ES_MULTILINE) return false;
        *kind = RowControlKind::Edit;
        return true;
    }
    if (lstrcmpiA(className, "ComboBox") == 0) {
        if ((style & 3) != CBS_DROPDOWNLIST) return false;
        *kind = RowControlKind::DropDown;
        return true;
    }
    if (lstrcmpiA(className, "Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX && type != BS_3STATE &&
            type != BS_AUTO3STATE && type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)
            return false;
        const LONG vertical = style & BS_VCENTER;
        if ((style & BS_MULTILINE) || (vertical != 0 && vertical != BS_VCENTER)) return false;
        if (GetWindowTextLengthA(child) == 0) return false;
        *kind = RowControlKind::CheckBox;
        return true;
    }
    return false;
}

// How far below its top edge the control draws its text, at its present height.
int TextTop(HWND dialog, HWND child, RowControlKind kind, int textHeight) {
    switch (kind) {
        case RowControlKind::Label:
            return 0;
        case RowControlKind::CheckBox: {
            // The button measures its label with DrawText (DT_CALCRECT with DT_VCENTER, which
            // under Wine counts the centring offset into the height), centres that rectangle in
            // the client height and draws the line centred in it again: the same calls here.
            RECT client;
            GetClientRect(child, &client);
            char text[260] = {};
            GetWindowTextA(child, text, sizeof(text));
            ControlDC dc(child);
            if (!dc.Get()) return (client.bottom - textHeight) / 2;
            RECT label = client;
            DrawTextA(dc.Get(), text, -1, &label,
                      DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
            const int height = label.bottom - label.top;
            return (client.bottom - height) / 2 + height / 2 - textHeight / 2;
        }
        case RowControlKind::Edit: {
            // The first character's place in the client area (below the format rectangle's
            // inset), plus the frame above the client area.
            POINT origin = {0, 0};
            MapWindowPoints(child, dialog, &origin, 1);
            const LRESULT at = SendMessageA(child, EM_POSFROMCHAR, 0, 0);
            const int y = at == -1 ? 1 : static_cast<short>(HIWORD(at));
            return origin.y - ChildRectInDialog(dialog, child).top + y;
        }
        case RowControlKind::DropDown: {
            // The selection field's text is drawn one pixel inside a rectangle one pixel inside
            // the item rectangle.
            COMBOBOXINFO info = {};
            info.cbSize = sizeof(info);
            int item = 3;
            if (GetComboBoxInfo(child, &info)) item = info.rcItem.top;
            POINT origin = {0, 0};
            MapWindowPoints(child, dialog, &origin, 1);
            return origin.y - ChildRectInDialog(dialog, child).top + item + 2;
        }
    }
    return 0;
}

}  // namespace

void LevelDialogRows(HWND dialog) {
    std::vector<HWND> children;
    std::vector<RowControl> controls;
    int boxHeight = 0;
    int textHeight = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RowControlKind kind;
        if (!KindOf(child, &kind)) continue;
        children.push_back(child);
        controls.push_back(RowControl{kind, ChildRectInDialog(dialog, child), 0});
        if (kind == RowControlKind::DropDown && boxHeight == 0)
            boxHeight = controls.back().rect.Height();
        if (textHeight == 0) textHeight = FontTextHeight(child);
    }
    if (controls.empty() || textHeight <= 0) return;

    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    for (size_t i = 0; i < controls.size(); ++i) {
        RowControl& c = controls[i];
        if (c.kind == RowControlKind::Edit && boxHeight > 0 && c.rect.Height() != boxHeight) {
            c.rect = MatchBoxHeight(c.rect, boxHeight);
            SetWindowPos(children[i], nullptr, c.rect.left, c.rect.top, c.rect.Width(),
                         c.rect.Height(), flags);
        }
        c.textTop = TextTop(dialog, children[i], c.kind, textHeight);
    }
    const std::vector<PwRect> level = LevelRows(controls, textHeight);
    for (size_t i = 0; i < controls.size(); ++i)
        if (level[i].top != controls[i].rect.top)
            SetWindowPos(children[i], nullptr, level[i].left, level[i].top, 0, 0,
                         flags | SWP_NOSIZE);
}
