// The process's message loop and the waits that keep messages flowing: every message goes to
// the open menu or the framework windows first, then to the dialog that owns its target.
#pragma once
#include <windows.h>

// Runs until WM_QUIT; returns its wParam.
int RunMessageLoop();
// Gives one retrieved message its pre-translation, or translates and dispatches it.
void PreTranslate(MSG& message);
// Keeps messages flowing for the given time with a timer of that id on the phantom window; false
// when WM_QUIT arrived (it is posted again for the outer loop), true otherwise.
bool PumpFor(UINT milliseconds, UINT_PTR timerId);
