// Profiles: loading, saving and re-applying them, and the triggers that switch them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "engine/ProfileTriggers.h"
#include "engine/win32/Engine.h"  // SaveAll, CheckScreenTriggers

// The trigger table as of its last build.
extern TriggerTable g_triggerTable;

// Reads "Profile-" + name into the profile record, makes it current and applies it to the open
// windows; 0 on success, 1 when the name is not a safe file name or its file could not be read
// (then nothing changes). dialog: the main dialog to show the new profile in, or null.
int LoadProfile(const char* name, HWND dialog);
// Writes the current profile only; nothing for a current name that is not a safe file name.
void SaveProfile();
// Matches and applies the current profile to every visible top-level window.
void ReapplyAllWindows();
// The names of the profiles whose files are in the data folder, in the order the folder lists them.
std::vector<std::string> ProfileNames();
// Rebuilds the trigger table from the profile files and registers their hot-keys.
void BuildTriggerTable();
