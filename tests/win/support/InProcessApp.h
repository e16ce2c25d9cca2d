#pragma once

namespace pwtest {
// Initialises the application object of the test process once (phantom window, monitors, ...),
// with an installation record and a data folder of its own. False when that failed.
bool InitAppForTests();
// The engine's settings, profile and special templates as a first start makes them, with no
// window entries, no tray icon and the Windows tab current: what the in-process dialog tests
// open their dialogs on.
void ResetRulesForDialogTests();
}  // namespace pwtest
