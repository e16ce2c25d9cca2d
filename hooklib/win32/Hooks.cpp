#include "hooklib/win32/Hooks.h"

// Hook installation and the helper hand-shake. Not built yet.
bool SetHooks(bool) { return true; }
INT_PTR StartHelper(const char*) { return 0; }
HWND FindHelperWindow() { return nullptr; }
