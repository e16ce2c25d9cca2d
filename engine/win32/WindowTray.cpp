#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"

// Tray icons for windows hidden by a right click on their minimize button. Not built yet.
void MinimizeToTray(HWND) {}
void OnTrayWindowShown(HWND, bool) {}
void OnTrayNotify(UINT, UINT) {}
void RestoreAllTrayWindows() {}
void ReAddAllTrayIcons() {}
void OnTrayWindowCommand(int) {}
