// The program information dialog (template 50102): product, version and folders, the switch of
// the automatic update check with "Check now!", and backup, restore and reset of the data.
#pragma once
#include <windows.h>

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the owner, brings it to the foreground and runs the dialog modal; the dialog's result.
INT_PTR ShowInfoDialog(HWND owner);
