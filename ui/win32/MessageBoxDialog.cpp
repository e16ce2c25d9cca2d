/*
 * Builds a message box from the request passed as creation parameter and ends it with the id of
 * the pressed button. On WM_INITDIALOG the template's controls are measured and handed, with the
 * split text and a measuring callback, to LayOutMessageBox, whose result then places the text, the
 * window and the buttons. WM_SHOWWINDOW comes afterwards and styles the buttons from the default
 * index that initialisation left in g_defaultButton. A command from one of the four buttons closes
 * the dialog.
 */
#include "ui/win32/MessageBoxDialog.h"

#include <string>

#include "framework/MessageBoxFlags.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "ui/MessageBoxLayout.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/PrepareDialog.h"

namespace {

constexpr int kButtonTexts = 61952;
// Runs parallel to kMessageBoxButtonIds: button index 2 takes its caption from column 4, index 3
// from column 5. Reordering one array means reordering the other.
constexpr int kButtonTextColumns[4] = {0, 1, 4, 5};

// Set by each box while it opens and read when it is shown; outlives the box.
int g_defaultButton = MBB_OK;

// GetWindowRect yields screen coordinates. Mapping both corners from the screen (null) into the
// dialog gives client coordinates, the same system Move needs for child controls.
PwRect ChildRect(HWND dialog, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return PwRect{r.left, r.top, r.right, r.bottom};
}

void Move(HWND control, const PwRect& r) {
    SetWindowPos(control, nullptr, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// FALSE asks for no immediate repaint. The control does not take ownership of the font, so the
// font has to outlive it.
void SetFont(HWND control, HFONT font) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void ShowIconAndPlaySound(HWND dialog, uint32_t flags) {
    const char* icon = nullptr;
    UINT sound = 0;
    switch (MessageBoxIcon(flags)) {
        case MBF_ERROR:
            icon = IDI_HAND, sound = MB_ICONHAND;
            break;
        case MBF_EXCLAMATION:
            icon = IDI_EXCLAMATION, sound = MB_ICONEXCLAMATION;
            break;
        case MBF_INFORMATION:
            icon = IDI_ASTERISK, sound = MB_ICONASTERISK;
            break;
        case MBF_QUESTION:
            icon = IDI_QUESTION, sound = MB_ICONQUESTION;
            break;
        default:
            // Without an icon flag the box stays silent and the icon control is left untouched.
            return;
    }
    // A null instance loads a shared system icon, which must not be destroyed. If loading fails,
    // the sound still plays.
    if (HICON handle = LoadIconA(nullptr, icon))
        SendDlgItemMessageA(dialog, IDC_MESSAGEBOX_ICON, STM_SETICON,
                            reinterpret_cast<WPARAM>(handle), 0);
    MessageBeep(sound);
}

BOOL OnInitDialog(HWND dialog, const MessageBoxRequest* request) {
    static const MessageBoxRequest kEmpty = {"", "", MBF_OK};
    // A null request becomes an empty box with MBF_OK, so the code below can read the request
    // unconditionally.
    if (!request) request = &kEmpty;
    SetWindowTextA(dialog, request->title ? request->title : "");
    MessageText text;
    SplitMessageText(request->text, &text);
    const uint32_t flags = request->flags;
    const bool bold = (flags & MBF_FIRST_LINE_BOLD) != 0;

    HWND first = GetDlgItem(dialog, IDC_MESSAGEBOX_FIRSTLINE);
    HWND further = GetDlgItem(dialog, IDC_MESSAGEBOX_LINES);
    HWND ok = GetDlgItem(dialog, IDOK);
    RECT iconClient = {}, outer = {}, client = {};
    GetClientRect(GetDlgItem(dialog, IDC_MESSAGEBOX_ICON), &iconClient);
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    const PwRect firstRect = ChildRect(dialog, first);
    const PwRect okRect = ChildRect(dialog, ok);
    // Control positions are in client coordinates, but width and height are those of the whole
    // window. clientWidthLoss links the two: an outer width of 400 with a client width of 394
    // gives 6.
    MessageBoxTemplate box = {};
    box.textLeft = firstRect.left;
    box.textTop = firstRect.top;
    box.iconHeight = iconClient.bottom - iconClient.top;
    box.buttonWidth = okRect.Width();
    box.buttonHeight = okRect.Height();
    box.buttonTop = okRect.top;
    box.width = outer.right - outer.left;
    box.height = outer.bottom - outer.top;
    box.clientWidthLoss = box.width - (client.right - client.left);

    // The texts are drawn in the fonts they are measured in.
    SetFont(first, bold ? DrawKit().BoldFont() : DrawKit().NormalFont());
    SetFont(further, DrawKit().NormalFont());

    const MessageBoxLayout layout =
        LayOutMessageBox(text, flags, box, [](const char* line, bool isBold) {
            LineExtent extent = {0, 0};
            DrawKit().MeasureText(line, isBold, &extent.width, &extent.height);
            return extent;
        });

    // The first line is copied out by its length because SetWindowTextA reads up to a terminator,
    // and the line's end in the buffer is known only by that length.
    const std::string line0(text.buffer + text.lineStart[0],
                            static_cast<size_t>(text.lineLength[0]));
    SetWindowTextA(first, line0.c_str());
    Move(first, layout.firstLine);
    if (layout.hasFurtherLines) {
        SetWindowTextA(further, text.buffer + layout.furtherTextOffset);
        Move(further, layout.furtherLines);
    } else {
        // The handle is dead from here on, so anything that uses it has to come earlier.
        DestroyWindow(further);
    }
    // The layout's size is applied to the outer window, frame included; the position stays as it
    // was.
    SetWindowPos(dialog, nullptr, 0, 0, layout.width, layout.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    ShowIconAndPlaySound(dialog, flags);

    for (int b = 0; b < 4; ++b) {
        HWND button = GetDlgItem(dialog, kMessageBoxButtonIds[b]);
        if (layout.buttonShown[b]) {
            SetWindowPos(button, nullptr, layout.buttonLeft[b], layout.buttonTop, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            // Unused buttons are hidden, not destroyed, so the later loops can address all four
            // without a check.
            ShowWindow(button, SW_HIDE);
        }
    }
    g_defaultButton = layout.defaultButton;
    const int defaultId = kMessageBoxButtonIds[g_defaultButton];
    // The dialog manager's own default (Enter with the focus elsewhere) is the same button.
    SendMessageA(dialog, DM_SETDEFID, defaultId, 0);

    for (int b = 0; b < 4; ++b)
        SetDlgItemTextA(dialog, kMessageBoxButtonIds[b],
                        GetString(kButtonTexts, kButtonTextColumns[b]));

    PrepareDialog(dialog);
    // Returning TRUE instead would let the dialog manager give the focus to its own choice of
    // control.
    SetFocus(GetDlgItem(dialog, defaultId));
    return FALSE;  // the focus is set
}

// Restyles all four buttons, so the one at g_defaultButton alone gets the default frame and the
// bold font, whatever the template gave them.
void OnShown(HWND dialog) {
    for (int b = 0; b < 4; ++b) {
        HWND button = GetDlgItem(dialog, kMessageBoxButtonIds[b]);
        const bool isDefault = b == g_defaultButton;
        SendMessageA(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, FALSE);
        SetFont(button, isDefault ? DrawKit().BoldFont() : DrawKit().NormalFont());
    }
}

}  // namespace

// Yields MBB_OK until a first box has been initialised.
int MessageBoxDefaultButton() {
    return g_defaultButton;
}

INT_PTR CALLBACK MessageBoxDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog, reinterpret_cast<const MessageBoxRequest*>(lParam));
        case WM_SHOWWINDOW:
            // wParam is zero when the dialog is being hidden, which needs no styling.
            if (wParam) OnShown(dialog);
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case MBR_OK:
                case MBR_CANCEL:
                case MBR_YES:
                case MBR_NO: {
                    EndDialog(dialog, LOWORD(wParam));
                    // EndDialog only marks the dialog for closing; the window exists until this
                    // procedure returns, so its owner can still be queried here.
                    if (HWND owner = GetWindow(dialog, GW_OWNER)) BringWindowToTop(owner);
                    return TRUE;
                }
                default:
                    return TRUE;  // 3, 4, 5 and anything else: nothing happens
            }
        default:
            return FALSE;
    }
}
