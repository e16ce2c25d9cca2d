#include "engine/win32/MainWindow.h"

// The framework's show request, taskbar re-creation and display changes. Not built yet.
void OnShowRequest(WPARAM) {}
void OnTaskbarCreated() {}
void OnDisplayChange() {}
