// What the engine asks of the main dialog. The dialog itself is built elsewhere; these are the
// only places the engine reaches it.
#pragma once
#include <windows.h>

// Creates the main dialog modelessly, without owner, when none is open (the dialogs define it).
void CreateMainDialog();
// A profile was loaded while the dialog is open: its profile box shows the name, its check boxes
// and list follow the new profile.
void ShowLoadedProfileInDialog(HWND dialog, const char* name);
