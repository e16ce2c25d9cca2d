// A dialog's rows lined up on one baseline each (ui/DialogRows.h says how), for the font and DPI
// the dialog opened with.
#pragma once
#include <windows.h>

#include "framework/Monitors.h"

// A child's window rectangle in its dialog's client coordinates.
PwRect ChildRectInDialog(HWND dialog, HWND child);

// Call while handling WM_INITDIALOG, before anything moves or hides controls. Every edit becomes
// as tall as the dialog's drop-down lists; then, row by row, the labels, check boxes and edits move
// so that their texts stand on the line of the row's drop-down list (or edit, or first check box).
// Push buttons, group boxes, empty check boxes (the squares on group box captions) and controls of
// other classes stay where they are.
void LevelDialogRows(HWND dialog);
