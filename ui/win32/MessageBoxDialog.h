// The framework's message box, template 50100. Run modal by ShowMessageBox with a
// MessageBoxRequest as creation parameter; it ends with the id of the button pressed (1, 2, 6
// or 7), 2 also for Escape and the close box whatever buttons are shown.
#pragma once
#include <windows.h>

INT_PTR CALLBACK MessageBoxDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept;

// The default button of the box shown last: 0 "OK", 1 "Cancel", 2 "Yes", 3 "No".
int MessageBoxDefaultButton();
