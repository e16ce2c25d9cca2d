// The installing side of the hooks and the 64-bit helper.
#pragma once
#include <windows.h>

// Installs and removes the hooks to match the settings (false: remove all) and tells the helper;
// false when an installation failed or the helper did not acknowledge.
bool SetHooks(bool enable);
// Starts the 64-bit helper program; the value ShellExecute returned.
INT_PTR StartHelper(const char* programFolder);
// The helper's window looked up afresh, or null.
HWND FindHelperWindow();
