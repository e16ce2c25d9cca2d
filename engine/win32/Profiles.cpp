#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"

// Profiles and profile triggers: saving, loading, hot-keys and screen-layout triggers. Not built
// yet.
void SaveAll() {}
bool CheckScreenTriggers(bool) { return false; }
void OnHotKey(WPARAM) {}
