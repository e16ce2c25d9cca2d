#pragma once
#include <windows.h>

#include <functional>

namespace pwtest {
// Initialises the application object of the test process once (phantom window, monitors, ...),
// with an installation record and a data folder of its own. False when that failed.
bool InitAppForTests();
// The engine's settings, profile and special templates as a first start makes them, with no
// window entries, no tray icon and the Windows tab current: what the in-process dialog tests
// open their dialogs on.
void ResetRulesForDialogTests();
// Runs the framework's own loop (its pre-translation, as the program's loop does) until the
// condition holds or the time is up; whether it held.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);
// The same loop for a while.
void PumpFor(DWORD ms);
}  // namespace pwtest
