// The data files the engine reads whole into its records, of any length and content: the first
// byte says which file the rest is. A profile is loaded, a few windows are matched against it as
// the engine meets them, the list is shown sorted, and the record is saved and read back.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EngineActions.h"
#include "FuzzSupport.h"
#include "dialogs/MainListRows.h"
#include "engine/EntryList.h"
#include "engine/Match.h"
#include "engine/ProfileCommands.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "framework/ConfigArchive.h"
#include "framework/RecordImage.h"
#include "ui/ListLayout.h"

namespace {

enum FileKind { kOptions, kProfile, kTrigger, kColumnWidths, kFileKinds };

// A short file leaves the rest of the record as it was before the read; a fresh record is zero.
template <typename Record>
void Load(Record* record, const uint8_t* data, size_t size) {
    std::memset(record, 0, sizeof(*record));
    std::memcpy(record, data, std::min(size, sizeof(*record)));
}

const NewWindowFacts kWindows[] = {
    {"Untitled - Notepad", "Notepad", "C:\\Windows\\notepad.exe", 0x10010, false},
    {"Documents", "CabinetWClass", "C:\\Windows\\explorer.exe", 0x20020, true},
    {"", "", "", 0x30030, false},
    {"Untitled - Notepad", "Notepad", "C:\\Windows\\notepad.exe", 0x10010, false},
    {"Panewright", "#32770", "C:\\Program Files\\Panewright\\Panewright.exe", 0x40040, false},
};

// The profile record is 4.9 MB: it is kept between runs and only the part the last run touched
// is cleared again.
ProfileRecord* g_record = new ProfileRecord();
size_t g_dirty = sizeof(ProfileRecord);

size_t EntriesEnd(int count) {
    const size_t end =
        offsetof(ProfileRecord, windows) + (static_cast<size_t>(count) + 1) * sizeof(WindowEntry);
    return std::min(end, sizeof(ProfileRecord));
}

void CheckRows(const WindowEntry* entries, int count, int column, int direction) {
    const int shown = std::min(count, 64);
    std::vector<int> rows;
    for (int i = 0; i < shown; ++i) rows.push_back(i);
    // A comparison must be antisymmetric, or the list's sort may loop or read past its rows.
    for (int i = 0; i + 1 < shown; ++i) {
        const int ab = CompareRows(entries[i], i, entries[i + 1], i + 1, column, direction);
        const int ba = CompareRows(entries[i + 1], i + 1, entries[i], i, column, direction);
        FUZZ_CHECK((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0));
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return CompareRows(entries[a], a, entries[b], b, column, direction) < 0;
    });
    char cell[1100];
    for (int i = 0; i < shown; ++i) {
        CaptionText(entries[i], " - ", cell, sizeof(cell));
        FUZZ_CHECK(std::strlen(cell) < sizeof(cell));
    }
}

void Profile(const uint8_t* data, size_t size) {
    // Only a file of exactly one record is loaded; the input stands for such a file that ends
    // in zeros (a short input keeps the corpus small).
    FUZZ_CHECK((JudgeRecordImage(data, size, sizeof(ProfileRecord)) == RI_ACCEPT) ==
               (size == sizeof(ProfileRecord)));
    FUZZ_CHECK(size == sizeof(ProfileRecord) || ExecuteCommandsOfImage(data, size).empty());
    std::memset(g_record, 0, g_dirty);
    std::memcpy(g_record, data, std::min(size, sizeof(ProfileRecord)));
    ProfileRecord& profile = *g_record;
    const int loadedCount = ValidCount(profile.windowCount, kMaxWindowEntries);
    g_heldEntry = {false, loadedCount > 0 ? loadedCount - 1 : -1};

    EngineActions actions;
    int maxCount = loadedCount;
    int mark = 0;
    for (const NewWindowFacts& window : kWindows) {
        const HeldEntry held = g_heldEntry;
        const WindowEntry heldCopy = held.index >= 0 ? profile.windows[held.index] : WindowEntry{};
        const uint32_t replay = ReplayMark(mark++ % 3);
        const MatchOutcome outcome = MatchWindow(profile, window, replay, actions);
        const int count = ValidCount(profile.windowCount, kMaxWindowEntries);
        maxCount = std::max(maxCount, count);
        // The entry held by the dialog is followed to its new place, or let go.
        FUZZ_CHECK(g_heldEntry.index >= -1 && g_heldEntry.index < kMaxWindowEntries);
        if (held.index >= 0 && g_heldEntry.index >= 0)
            FUZZ_CHECK(std::memcmp(&profile.windows[g_heldEntry.index].caption, heldCopy.caption,
                                   kCaptionSize) == 0);
        if (outcome == MatchOutcome::NewEntry) {
            FUZZ_CHECK(count >= 1 && profile.windows[0].hwnd == window.window);
            FUZZ_CHECK(FindEntryByWindow(profile, window.window) == 0);
            FUZZ_CHECK(MatchEntry(profile.windows[0], window.caption, window.windowClass,
                                  window.program, MATCH_ALL));
        }
    }
    const int count = ValidCount(profile.windowCount, kMaxWindowEntries);
    CheckRows(profile.windows, count, 1, -1);
    // The programs a restored profile would run, as the question before a restore lists them.
    const std::string commands = CommandListText(ExecuteCommandsOf(profile), 400);
    FUZZ_CHECK(commands.size() <= 400);
    CheckRows(profile.templates, ValidCount(profile.templateCount, kMaxTemplateEntries), 3, 1);
    g_dirty = std::max(EntriesEnd(maxCount), std::min(size, sizeof(ProfileRecord)));
}

void Options(const uint8_t* data, size_t size) {
    SettingsRecord settings;
    Load(&settings, data, size);
    // The profile the settings name is read only when the name is a safe file name.
    char name[260];
    std::memcpy(name, settings.profileName, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
    char stem[300];
    if (ProfileFileStem(name, stem, sizeof(stem))) FUZZ_CHECK(IsSafeProfileName(name));

    char caption[261];
    std::memcpy(caption, settings.explorerCaption, sizeof(settings.explorerCaption));
    caption[260] = '\0';
    WindowEntry special[3];
    BuildSpecialTemplates(special, caption);
    for (const NewWindowFacts& window : kWindows)
        FindMatchingEntry(special, 3, window.caption, window.windowClass, window.program);

    // The main list sorted by the stored column and direction, captions joined by the stored
    // separator.
    WindowEntry rows[3] = {};
    SetCaption(rows[0], "b", MM_MATCHES);
    SetCaption(rows[1], "A", MM_MATCHES);
    std::memcpy(rows[2].caption, "x\0y", 4);
    CheckRows(rows, 3, settings.sortColumn, settings.sortDirection);
    const char separator[3] = {settings.captionSeparator[0], settings.captionSeparator[1], 0};
    char cell[1100];
    CaptionText(rows[2], separator, cell, sizeof(cell));
    DirectionAfterClick(1, settings.sortColumn, settings.sortDirection);
    SortArrowImage(settings.sortDirection, false);
}

// A profile's trigger as the trigger table reads it (32 bytes at its offset; zeros when short).
void Trigger(const uint8_t* data, size_t size) {
    ProfileTrigger trigger;
    Load(&trigger, data, size);
    const TriggerTableEntry entry = MakeTriggerTableEntry("Work", trigger);
    const HotKeyParts parts = SplitHotKey(trigger.hotKey);
    FUZZ_CHECK(parts.modifiers <= 0xFF && parts.virtualKey <= 0xFF);
    // Only Alt, Ctrl and Shift travel to the hot-key control and back.
    const int32_t there = HotKeyToControlValue(trigger.hotKey);
    const int32_t back = HotKeyFromControlValue(there);
    FUZZ_CHECK(SplitHotKey(back).virtualKey == parts.virtualKey);
    FUZZ_CHECK(SplitHotKey(back).modifiers == (parts.modifiers & 7));
    const TriggerTable table = {entry, entry};
    for (bool atStart : {false, true}) {
        const VirtualScreen screens[] = {
            {0, 0, 1280, 1024}, {trigger.originX, trigger.originY, trigger.width, trigger.height}};
        for (const VirtualScreen& screen : screens) {
            const int first = FirstFiringScreenTrigger(table, screen, atStart);
            FUZZ_CHECK(first == (ScreenTriggerFires(trigger, screen, atStart) ? 0 : -1));
        }
    }
    const std::vector<int> targets = HotKeyTargets(table, entry.hotKeyId);
    FUZZ_CHECK(targets.size() == (trigger.hotKeyEnabled ? 2u : 0u));
}

// The main list's stored column widths (read only when the file holds all of them).
void ColumnWidths(const uint8_t* data, size_t size) {
    int32_t widths[kMainListColumns] = {};
    if (size != sizeof(widths)) return;
    std::memcpy(widths, data, size);
    if (!StoredColumnWidthsUsable(widths)) DefaultColumnWidths(600, 17, widths);
    int32_t lefts[kMainListColumns];
    const int total = LayOutColumns(widths, kMainListColumns, lefts);
    for (int request : {kScrollLineLeft, kScrollLineRight, kScrollPageLeft, kScrollPageRight,
                        kScrollThumbTrack}) {
        const int position = ScrollFor(0, request, 500, widths[0], total, 600);
        FUZZ_CHECK(position >= 0 && position <= MaxScroll(total, 600));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    switch (data[0] % kFileKinds) {
        case kOptions:
            Options(file, fileSize);
            break;
        case kProfile:
            Profile(file, fileSize);
            break;
        case kTrigger:
            Trigger(file, fileSize);
            break;
        case kColumnWidths:
            ColumnWidths(file, fileSize);
            break;
    }
    return 0;
}
