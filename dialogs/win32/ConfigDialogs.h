// The modal dialogs the main dialog opens over itself: Window Properties, Options and Profile
// Trigger. Each returns IDOK or IDCANCEL.
#pragma once
#include <windows.h>

// Edits the entry of the main dialog's first selected row, in the list of its current tab; ends
// at once with IDCANCEL when no row is selected or the main dialog is not open.
INT_PTR RunWindowPropertiesDialog(HWND owner);
// Edits the settings record; on OK the application tray icon follows at once and the hooks are
// installed again when a hook switch changed.
INT_PTR RunOptionsDialog(HWND owner);
// Edits the current profile's trigger; on OK the hot-key is registered for the main window, and
// a hot-key that cannot be registered keeps the dialog open with a message.
INT_PTR RunTriggerDialog(HWND owner);
