// The main dialog: the two entry lists of the current profile on two tabs, the profile box and
// the profile switches. Modeless, at most one; g_mainDialog holds its window while it is open.
#pragma once
#include <windows.h>

// The tab the dialog shows (0 "Windows", 1 "Templates"); kept while the dialog is closed.
extern int g_mainDialogTab;

// The dialog's list control, for the tests; null while the dialog is closed.
class CList;
CList* MainDialogList();
