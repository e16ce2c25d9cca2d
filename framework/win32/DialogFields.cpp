/*
 * Reads and writes dialog controls by id, with numbers travelling as text: SetDialogInt formats
 * them, GetDialogInt hands the text to a parser with limits.
 */
#include "framework/win32/DialogFields.h"

#include <cstdarg>

#include "framework/DialogInt.h"
#include "framework/FrameworkErrors.h"

void EnableControls(bool enable, HWND dialog, ...) {
    va_list ids;
    va_start(ids, dialog);
    // The id list must end with 0, since va_arg cannot tell where the arguments stop.
    for (int id = va_arg(ids, int); id != 0; id = va_arg(ids, int))
        EnableWindow(GetDlgItem(dialog, id), enable);
    va_end(ids);
}

void FocusControl(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    SetFocus(control);
    // The range 0 to -1 selects the whole text, so typing replaces it.
    SendMessageA(control, EM_SETSEL, 0, -1);
}

bool IsChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND dialog, int id, bool checked) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, checked ? 1 : 0, 0);
}

int GetDialogInt(HWND dialog, int id, int minimum, int maximum, bool strict) {
    // Holds 31 characters and the terminator; longer input is cut before it is parsed.
    char text[32] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return ParseDialogInt(text, minimum, maximum, strict, &g_lastFrameworkError);
}

void SetDialogInt(HWND dialog, int id, int value) {
    SetDialogText(dialog, id, "%d", value);
}

void SetDialogTextWith(HWND dialog, int id, const char* format, const FormatArg* args,
                       size_t count) {
    char text[1024];
    FormatText(text, sizeof(text), format, args, count);
    SetDlgItemTextA(dialog, id, text);
}
