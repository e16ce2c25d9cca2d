#include "engine/win32/Engine.h"

// The program-wide switches the hook installation follows; they come from the settings record.
bool SettingCompatibilityHooks() { return false; }
bool SettingMinimizeToTray() { return false; }
