// The framework's message box and the way framework modal dialogs are run.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "framework/MessageBoxFlags.h"
#include "framework/MessageFormat.h"

// What the message box dialog (template 50100) gets as its creation parameter.
struct MessageBoxRequest {
    const char* title;
    const char* text;  // "\n" separates lines
    uint32_t flags;    // MessageBoxFlags
};

// The message box dialog belongs to the user-interface toolkit above the framework; the program
// hands its procedure in here when it starts (before the start-up steps, whose errors already use
// it). Until then ShowMessageBox shows nothing and returns -1, as when a dialog cannot be created.
void SetMessageBoxDialogProc(DLGPROC procedure);

// Shows the framework's message box and returns the id of the button pressed (MessageBoxResult;
// 2 also for Escape and the close box). Owner null means this process's foreground window, if
// any; title null the product name. The text is formatted from the format and the arguments (at
// most 1023 characters); a conversion without a fitting argument is shown as written. Afterwards
// the owner's control focusId gets the focus with its text selected, or, without an owner or an
// id, the window that had the focus before.
int ShowMessageBoxWith(HWND owner, const char* title, const char* format, uint32_t flags,
                       int focusId, const FormatArg* args, size_t count);

template <typename... Args>
int ShowMessageBox(HWND owner, const char* title, const char* format, uint32_t flags, int focusId,
                   const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)...};
    return ShowMessageBoxWith(owner, title, format, flags, focusId, list, sizeof...(Args));
}

// Test seam: while an answerer is set, ShowMessageBox shows nothing and returns what the
// answerer gives for the flag word and the formatted text. Null shows the real box again.
using MessageBoxAnswerer = int (*)(uint32_t flags, const char* text);
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Runs a framework modal dialog of the program's resources: shows the owner (if any) and brings
// it to the foreground, and counts the modal depth around DialogBoxParamA, whose result it
// returns.
INT_PTR RunFrameworkDialog(HWND owner, int templateId, DLGPROC procedure, LPARAM parameter);
