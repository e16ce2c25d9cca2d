// The program information dialog (template 50102): product, version and folders, the switch of
// the automatic update check with "Check now!", and backup, restore and reset of the data.
#pragma once
#include <windows.h>

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog modal as a framework dialog (the owner shown and brought to the foreground,
// the modal depth counted); the dialog's result.
INT_PTR ShowInfoDialog(HWND owner);
