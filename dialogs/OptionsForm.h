// What the Options dialog shows of the settings record and how it stores it back.
#pragma once
#include <string>

#include "engine/WindowEntry.h"

struct OptionsForm {
    bool startWithWindows = false;
    bool compatibility = false;
    bool trayIcon = false;
    bool trayToggle = false;
    bool minimizeToTray = false;
    std::string separator;
};

OptionsForm OptionsFormOf(const SettingsRecord& settings);
// The compatibility hook exists only on systems after Windows XP (version code above 510).
bool CompatibilityAvailable(int systemVersionCode);
// Stores the switches as 0 or 1 (the compatibility switch only where it is available) and the
// first character of the separator text (an empty text turns caption splitting off).
void StoreOptions(const OptionsForm& form, int systemVersionCode, SettingsRecord& settings);
