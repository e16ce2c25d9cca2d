// Small operations for reading and writing dialog controls.
#pragma once
#include <windows.h>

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
void SetDialogText(HWND dialog, int id, const char* format, ...);
