// Small operations for reading and writing dialog controls.
#pragma once
#include <windows.h>

#include <cstddef>

#include "framework/MessageFormat.h"

// EnableWindow on each control id of the list, which ends with 0.
void EnableControls(bool enable, HWND dialog, ...);
// Focus on a control with its whole text selected.
void FocusControl(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);
void SetChecked(HWND dialog, int id, bool checked);
// The field's number clamped into [minimum, maximum]; sets the last framework error (61454 for
// an empty field, 61455 for trailing characters with strict set) and then gives the minimum.
int GetDialogInt(HWND dialog, int id, int minimum, int maximum, bool strict);
void SetDialogInt(HWND dialog, int id, int value);
// The control's text, formatted from the format and the arguments as the message box's text is
// (at most 1023 characters; a conversion without a fitting argument is shown as written).
void SetDialogTextWith(HWND dialog, int id, const char* format, const FormatArg* args,
                       size_t count);

template <typename... Args>
void SetDialogText(HWND dialog, int id, const char* format, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)...};
    SetDialogTextWith(dialog, id, format, list, sizeof...(Args));
}
