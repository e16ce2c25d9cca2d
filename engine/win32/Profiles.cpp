#include "engine/win32/Profiles.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/EntryList.h"
#include "engine/Records.h"
#include "engine/win32/MainDialogSeam.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/ProfileJournalFile.h"
#include "engine/win32/WindowRules.h"
#include "framework/DataFolders.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/DataFolderLock.h"

TriggerTable g_triggerTable;

namespace {

constexpr size_t kStemSize = 300;
// A replay mark without a template index: no delays start, and a window met for the first time
// gets a default window entry.
constexpr LPARAM kReapplyMark = static_cast<LPARAM>(0xFFFF1234u);

BOOL CALLBACK ReapplyWindow(HWND window, LPARAM) noexcept {
    if (!IsWindowVisible(window)) return TRUE;
    RECT rect;
    if (!GetWindowRect(window, &rect)) return TRUE;
    if (rect.right - rect.left == 0 || rect.bottom - rect.top == 0) return TRUE;
    MatchAndApply(window, kReapplyMark);
    return TRUE;
}

// The trigger of one profile file. Only the trigger's 32 bytes are read, not the whole record: a
// table build would otherwise read every profile whole (4.9 MB each). A file too short to hold a
// trigger gives none (zeros); a file that cannot be opened or is empty gives false.
bool ReadProfileTrigger(const char* stem, ProfileTrigger* trigger) {
    std::memset(trigger, 0, sizeof(*trigger));
    char path[MAX_PATH];
    if (!DataFilePath(g_app.DataFolder(), stem, -1, path, sizeof(path))) return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0;
    const LONGLONG triggerEnd = offsetof(ProfileRecord, trigger) + sizeof(ProfileTrigger);
    if (ok && size.QuadPart >= triggerEnd) {
        LARGE_INTEGER offset = {};
        offset.QuadPart = offsetof(ProfileRecord, trigger);
        DWORD read = 0;
        if (!SetFilePointerEx(file, offset, nullptr, FILE_BEGIN) ||
            !ReadFile(file, trigger, sizeof(*trigger), &read, nullptr) || read != sizeof(*trigger))
            std::memset(trigger, 0, sizeof(*trigger));
    }
    CloseHandle(file);
    return ok;
}

// A profile that a trigger leaves keeps what it learned: the windows moved a moment ago are read
// and the profile is written before another one replaces it, as the main dialog does.
void SaveBeforeSwitch() {
    ReadMovedWindows();
    SaveProfile();
}

void ReleaseHotKeys(const TriggerTable& table) {
    if (!g_mainWindow) return;
    for (const TriggerTableEntry& entry : table) UnregisterHotKey(g_mainWindow, entry.hotKeyId);
}

}  // namespace

int LoadProfile(const char* name, HWND dialog) {
    char safeName[kProfileNameSize];
    CopyTextField(safeName, sizeof(safeName), name);
    char stem[kStemSize];
    // A name that is not a plain file name would read a file outside the profiles.
    if (!name || std::strlen(name) >= sizeof(safeName) ||
        !ProfileFileStem(safeName, stem, sizeof(stem)))
        return 1;
    // What the profile in memory learned in the last second goes to its own journal first.
    FlushProfileJournal();
    if (!ReadEngineRecord(stem, &g_profile, sizeof(g_profile))) return 1;
    const bool replayed = ReplayProfileJournal(stem, g_profile);
    g_heldEntry.index = -1;  // the lists it was held in are gone
    std::memset(g_settings.profileName, 0, sizeof(g_settings.profileName));
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), safeName);
    if (replayed) SaveProfile();  // folds the journal
    if (g_mainWindow) ReapplyAllWindows();
    if (dialog) ShowLoadedProfileInDialog(dialog, safeName);
    return 0;
}

void SaveProfile() {
    char name[kProfileNameSize];
    CopyTextField(name, sizeof(name), g_settings.profileName);
    char stem[kStemSize];
    if (!ProfileFileStem(name, stem, sizeof(stem))) return;
    // The journal goes only once the file holds everything it held.
    if (WriteDataFile(stem, -1, &g_profile, sizeof(g_profile)) == sizeof(g_profile))
        ProfileFileWritten(stem);
}

void SaveAll() {
    // A stand-alone import or a restore of another process may be changing these files.
    CDataFolderLock lock(g_app.DataFolder());
    WriteDataFile("Options", -1, &g_settings, sizeof(g_settings));
    if (g_app.SystemVersionCode() < 600)
        g_app.SetAutostart(g_settings.startWithWindows != 0, "-MINIMIZE", true, nullptr, nullptr);
    SaveProfile();
}

void ReapplyAllWindows() {
    if (!ProfileEnabled()) return;
    g_refreshSwitch = false;
    // Handles stored in the file, or of windows that went while another profile was current,
    // must not keep an entry taken.
    const int count = ValidCount(g_profile.windowCount, kMaxWindowEntries);
    for (int i = 0; i < count; ++i) {
        WindowEntry& entry = g_profile.windows[i];
        if (entry.hwnd != 0 && !IsWindowVisible(HandleFromValue(entry.hwnd))) entry.hwnd = 0;
    }
    EnumWindows(ReapplyWindow, 0);
    g_refreshSwitch = true;
    if (g_mainDialog) PostMessageA(g_mainDialog, WM_COMMAND, 21, 0);
}

std::vector<std::string> ProfileNames() {
    std::vector<std::string> names;
    char pattern[MAX_PATH];
    const int n = std::snprintf(pattern, sizeof(pattern), "%s\\%s*.nxp", g_app.DataFolder(),
                                kProfileFilePrefix);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(pattern)) return names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        char name[kProfileNameSize];
        if (ProfileNameFromFileName(found.cFileName, name, sizeof(name))) names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

void BuildTriggerTable() {
    // The hot-keys of the previous table go first, so a profile deleted since keeps none.
    ReleaseHotKeys(g_triggerTable);
    g_triggerTable.clear();
    for (const std::string& name : ProfileNames()) {
        char stem[kStemSize];
        if (!ProfileFileStem(name.c_str(), stem, sizeof(stem))) continue;
        ProfileTrigger trigger;
        if (!ReadProfileTrigger(stem, &trigger)) continue;
        g_triggerTable.push_back(MakeTriggerTableEntry(name.c_str(), trigger));
    }
    if (!g_mainWindow) return;
    for (const TriggerTableEntry& entry : g_triggerTable) {
        UnregisterHotKey(g_mainWindow, entry.hotKeyId);
        if (!entry.trigger.hotKeyEnabled) continue;
        HotKeyParts parts = SplitHotKey(entry.trigger.hotKey);
        // A hot-key another program holds stays unregistered; the trigger dialog reports that.
        RegisterHotKey(g_mainWindow, entry.hotKeyId, parts.modifiers, parts.virtualKey);
    }
}

bool CheckScreenTriggers(bool atStart) {
    VirtualScreen screen = {
        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    int index = FirstFiringScreenTrigger(g_triggerTable, screen, atStart);
    if (index < 0) return false;
    // Loaded even when it is the current profile already, so it is applied again.
    char name[kProfileNameSize];
    CopyTextField(name, sizeof(name), g_triggerTable[static_cast<size_t>(index)].name);
    if (!atStart) SaveBeforeSwitch();  // at start nothing is learned yet
    return LoadProfile(name, g_mainDialog) == 0;
}

void OnHotKey(WPARAM id) {
    // Every profile with that id, in table order: with two names of the same id the last stays.
    for (int index : HotKeyTargets(g_triggerTable, static_cast<uint32_t>(id))) {
        char name[kProfileNameSize];
        CopyTextField(name, sizeof(name), g_triggerTable[static_cast<size_t>(index)].name);
        SaveBeforeSwitch();
        LoadProfile(name, g_mainDialog);
    }
}
