#include "engine/win32/MainWindow.h"

// The application's own tray icon and help requests. Not built yet.
void UpdateAppTrayIcon(bool) {}
void OnAppTrayIcon(WPARAM, LPARAM) {}
void OnHelpRequest(const char*) {}
