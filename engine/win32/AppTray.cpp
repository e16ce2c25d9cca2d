#include "engine/win32/MainWindow.h"

// The application's own tray icon, help requests and the re-created taskbar. Not built yet.
void UpdateAppTrayIcon(bool) {}
void OnAppTrayIcon(WPARAM, LPARAM) {}
void OnHelpRequest(const char*) {}
void OnTaskbarCreated() {}
