#include "ui/win32/PrepareDialog.h"

#include <string>

#include "framework/win32/Application.h"
#include "framework/win32/MessageLoop.h"
#include "ui/CaptionCheckBox.h"
#include "ui/win32/Accessible.h"
#include "ui/win32/DialogRows.h"
#include "ui/win32/DrawKit.h"

namespace {

// The spaces that cover a square check box in front of a group box's caption; the count is
// taken from the first such check box and kept for the process.
int CaptionSpaces(int height) {
    static int spaces = 0;
    if (spaces == 0) {
        int withSpace = 0, alone = 0, h = 0;
        DrawKit().MeasureText(" A", true, &withSpace, &h);
        DrawKit().MeasureText("A", true, &alone, &h);
        spaces = CaptionSpaceCount(height, withSpace, alone);
    }
    return spaces;
}

void JoinGroupCaption(HWND dialog, HWND checkBox) {
    const PwRect box = ChildRectInDialog(dialog, checkBox);
    POINT left = {box.left - 1, (box.top + box.bottom) / 2};
    HWND group = ChildWindowFromPoint(dialog, left);
    if (!group || group == dialog) return;
    const uint32_t style = static_cast<uint32_t>(GetWindowLongA(group, GWL_STYLE));
    if (!SitsOnCaption(box, ChildRectInDialog(dialog, group), style)) return;

    char text[260] = {};
    GetWindowTextA(checkBox, text, sizeof(text));
    SetWindowTextA(checkBox, "");
    const int side = box.Height();
    SetWindowPos(checkBox, nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::string caption = std::string(static_cast<size_t>(CaptionSpaces(side)), ' ') + text;
    SetWindowTextA(group, caption.c_str());
    SendMessageA(group, WM_SETFONT, reinterpret_cast<WPARAM>(DrawKit().BoldFont()), TRUE);
    SpeakCaptionAsCheckBox(checkBox, group);
}

}  // namespace

void PrepareDialog(HWND dialog) {
    const LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    const int defaultButton = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : -1;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof(className));
        if (lstrcmpiA(className, "Button") != 0) continue;
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (style & 0x2) JoinGroupCaption(dialog, child);
        if (GetDlgCtrlID(child) == defaultButton || (style & 7) == BS_GROUPBOX)
            SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(DrawKit().BoldFont()), TRUE);
    }
    SetFocus(dialog);
    CentreWindow(dialog);
    HWND parent = GetParent(dialog);
    if (parent && (GetWindowLongA(parent, GWL_EXSTYLE) & WS_EX_TOPMOST))
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}
