// What every dialog of the system gets when it opens.
#pragma once
#include <windows.h>

// Call while handling WM_INITDIALOG. The default push button and the group boxes get the bold
// font; a check box on a group box's top line becomes part of that group box's caption; the
// dialog takes the focus (set a control's focus afterwards), is centred on its parent inside the
// parent's monitor, and is made topmost when its parent is.
void PrepareDialog(HWND dialog);
