#include "engine/win32/MainWindow.h"

// The framework's show request and display changes. Not built yet.
void OnShowRequest(WPARAM) {}
void OnDisplayChange() {}
