// The wait for an unreachable data folder at a start with "-WAITFORDATAPATH".
#pragma once

enum DataFolderWaitResult : int {
    DFW_REACHABLE = 0,  // the folder exists (or was created)
    DFW_CANCELLED = 1,  // the user chose the quit entry of the wait's tray icon menu
    DFW_GAVE_UP = 2,    // the rounds ran out
};

// Waits, without a limit of rounds, until the folder exists or can be created, showing a blinking
// tray icon (icon resource iconId) with the tip and a menu of one entry with the menu text. A
// folder that can be created at once shows nothing.
int WaitForDataFolder(const char* folder, int iconId, const char* tip, const char* menuText);
