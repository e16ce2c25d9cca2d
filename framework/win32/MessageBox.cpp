/*
 * Formats a message, shows it in a modal dialog and puts the keyboard focus back afterwards. The
 * dialog procedure and the optional answerer are process-wide pointers set from outside; an
 * answerer replies before a window or the focus is touched. Otherwise the request travels as the
 * dialog's creation parameter through RunFrameworkDialog.
 */
#include "framework/win32/MessageBox.h"

#include "framework/win32/Application.h"
#include "framework/win32/DialogFields.h"
#include "framework/win32/MessageLoop.h"
#include "resources/resource.h"

namespace {

DLGPROC g_messageBoxProc = nullptr;
MessageBoxAnswerer g_messageBoxAnswerer = nullptr;

// The foreground window when it belongs to this process.
HWND OwnForegroundWindow() {
    HWND foreground = GetForegroundWindow();
    // Stays 0 when there is no foreground window; that matches no running program's id, so the
    // result is null.
    DWORD processId = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &processId);
    return processId == GetCurrentProcessId() ? foreground : nullptr;
}

}  // namespace

void SetMessageBoxDialogProc(DLGPROC procedure) {
    g_messageBoxProc = procedure;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    g_messageBoxAnswerer = answerer;
}

INT_PTR RunFrameworkDialog(HWND owner, int templateId, DLGPROC procedure, LPARAM parameter) {
    if (owner) {
        ShowWindow(owner, SW_SHOW);
        SetForegroundWindow(owner);
    }
    if (!procedure) return -1;
    HINSTANCE instance = g_app.Instance() ? g_app.Instance() : GetModuleHandleA(nullptr);
    // Raised and lowered around the blocking call, also when the dialog cannot be created, so the
    // depth stays balanced.
    ChangeModalDepth(true);
    INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId), owner, procedure, parameter);
    ChangeModalDepth(false);
    return result;
}

int ShowMessageBoxWith(HWND owner, const char* title, const char* format, uint32_t flags,
                       int focusId, const FormatArg* args, size_t count) {
    char text[1024];
    FormatText(text, sizeof(text), format, args, count);
    if (g_messageBoxAnswerer) return g_messageBoxAnswerer(flags, text);
    MessageBoxRequest request = {title ? title : g_app.ProductName(), text, flags};
    // Taken before the dialog opens, because the dialog moves the focus; the window may be gone by
    // the time the dialog closes, hence the IsWindow test below.
    HWND focus = GetFocus();
    if (!owner) owner = OwnForegroundWindow();
    const int result = static_cast<int>(RunFrameworkDialog(owner, IDD_MESSAGEBOX, g_messageBoxProc,
                                                           reinterpret_cast<LPARAM>(&request)));
    if (owner && focusId)
        FocusControl(owner, focusId);
    else if (focus && IsWindow(focus))
        SetFocus(focus);
    return result;
}
