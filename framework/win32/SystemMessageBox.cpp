/*
 * Shows a formatted text in the system's own message box, with the flag word translated into the
 * system's styles. The modal depth is raised for as long as the box is open.
 */
#include "framework/win32/SystemMessageBox.h"

#include <cstdarg>
#include <cstdio>

#include "framework/win32/Application.h"
#include "framework/win32/MessageLoop.h"

namespace {
UINT SystemStyle(uint32_t flags) {
    UINT style = MB_TASKMODAL | MB_SETFOREGROUND;
    // The first match wins: with both the error and the question flag set, the error icon is
    // shown.
    if (flags & MBF_ERROR) style |= MB_ICONERROR;
    else if (flags & MBF_EXCLAMATION) style |= MB_ICONWARNING;
    else if (flags & MBF_INFORMATION) style |= MB_ICONINFORMATION;
    else if (flags & MBF_QUESTION) style |= MB_ICONQUESTION;
    // Without one of these flags the box has a single OK button, the system's style 0.
    if (flags & MBF_YESNOCANCEL) style |= MB_YESNOCANCEL;
    else if (flags & MBF_YESNO) style |= MB_YESNO;
    else if (flags & MBF_OKCANCEL) style |= MB_OKCANCEL;
    // Cancel is the third button beside Yes and No but the second beside OK. The first button is
    // the system's default, so the OK and Yes default flags need no branch.
    if (flags & MBF_DEFAULT_CANCEL) style |= (flags & MBF_YESNOCANCEL) ? MB_DEFBUTTON3 : MB_DEFBUTTON2;
    else if (flags & MBF_DEFAULT_NO) style |= MB_DEFBUTTON2;
    return style;
}
}  // namespace

int ShowMessageBox(HWND owner, const char* title, const char* format, uint32_t flags,
                   int focusId, ...) {
    (void)focusId;
    char text[1024];
    va_list arguments;
    va_start(arguments, focusId);
    std::vsnprintf(text, sizeof(text), format ? format : "", arguments);
    va_end(arguments);
    ChangeModalDepth(true);
    int result = MessageBoxA(owner, text, title ? title : g_app.ProductName(), SystemStyle(flags));
    ChangeModalDepth(false);
    return result;
}
