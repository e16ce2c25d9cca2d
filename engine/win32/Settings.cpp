#include <cstdio>
#include <cstring>

#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/ProfileJournalFile.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/WindowRules.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/MessageBox.h"
#include "hooklib/win32/Hooks.h"

namespace {

constexpr uint16_t kStringDamagedDataFile = 5030;

const char* DefaultProfileName() {
    const char* name = GetString(0, 2);
    return name[0] ? name : kDefaultProfileName;
}

const char* ProductName() {
    const char* name = GetString(0, 0);
    return name[0] ? name : "Panewright";
}

// The profile the settings name, read before any window exists, so nothing is applied yet.
bool LoadStartupProfile() {
    char name[260];
    std::memcpy(name, g_settings.profileName, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
    if (!IsSafeProfileName(name)) return false;
    char stem[280];
    std::snprintf(stem, sizeof(stem), "Profile-%s", name);
    if (!ReadEngineRecord(stem, &g_profile, sizeof(g_profile))) return false;
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), name);
    // What the last run learned after its last save (it was killed, or the power went).
    if (ReplayProfileJournal(stem, g_profile)) SaveProfile();
    return true;
}

}  // namespace

// Told once per damaged file: the file is moved aside, so the next read finds none.
bool ReadEngineRecord(const char* stem, void* record, size_t size) {
    char keptAs[MAX_PATH];
    const int result = ReadRecordFile(stem, record, size, keptAs, sizeof(keptAs));
    // Other failures, such as a missing file, stay silent and just return false.
    if (result == RF_DAMAGED) {
        char file[MAX_PATH];
        std::snprintf(file, sizeof(file), "%s.nxp", stem);
        // An empty keptAs means there is no name of a kept copy to show, which selects column 1.
        ShowMessageBox(nullptr, ProductName(), GetString(kStringDamagedDataFile, keptAs[0] ? 0 : 1),
                       MBF_EXCLAMATION | MBF_OK | MBF_FIRST_LINE_BOLD, 0, file, keptAs);
    }
    return result == RF_READ;
}

bool LoadStartupData() {
    BuildSpecialTemplates(g_specialTemplates, kDefaultExplorerCaption);
    if (!ReadEngineRecord("Options", &g_settings, sizeof(g_settings)))
        BuildDefaultSettings(g_settings, g_app.SystemVersionCode() >= 600, DefaultProfileName());
    if (!LoadStartupProfile()) {
        BuildDefaultProfile(g_profile, ProductName());
        std::memset(g_settings.profileName, 0, sizeof(g_settings.profileName));
        CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), DefaultProfileName());
        // A first run that ended before its first save learned into the defaults.
        char stem[280];
        std::snprintf(stem, sizeof(stem), "Profile-%s", DefaultProfileName());
        if (IsSafeProfileName(DefaultProfileName()) && ReplayProfileJournal(stem, g_profile))
            SaveProfile();
    }
    return true;
}

bool ProfileEnabled() {
    return g_profile.enabled != 0;
}
bool SettingCompatibilityHooks() {
    return g_settings.compatibilityMode != 0;
}
bool SettingMinimizeToTray() {
    return g_settings.minimizeToTray != 0;
}

bool SetHooks(bool enable) {
    // Both settings are read at each call, so a changed one takes effect with the next call.
    return SetHooks(enable, SettingCompatibilityHooks(), SettingMinimizeToTray());
}
