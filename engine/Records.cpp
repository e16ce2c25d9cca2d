/*
 * Defines the engine's global records and fills entries, settings and profiles with their built-in
 * values; it also decides which profile names may become file names. The Build functions zero
 * their target first and then set only what differs from zero, so whatever they do not mention is
 * zero and earlier contents are lost. Pattern texts go through SetCaption, SetClass and
 * SetProgram, which keep text, stored length and mode in step.
 */
#include "engine/Records.h"

#include <cctype>
#include <cstring>

SettingsRecord g_settings;
ProfileRecord g_profile;
WindowEntry g_specialTemplates[3];

// A null text counts as empty. With a size of 4, "Notepad" is stored as "Not" and a terminator.
// The two buffers must not overlap, as memcpy does the copying.
void CopyTextField(char* buffer, size_t size, const char* text) {
    if (size == 0) return;
    size_t length = text ? std::strlen(text) : 0;
    if (length >= size) length = size - 1;
    if (length) std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// The whole field is cleared, not just terminated, so no rest of a longer old text stays behind
// the new one and equal texts give equal bytes. Text must therefore not point into the field. The
// length is measured after the copy, so it is that of the cut text.
int16_t SetPatternText(char* field, int fieldSize, const char* text) {
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    CopyTextField(field, static_cast<size_t>(fieldSize), text);
    return static_cast<int16_t>(std::strlen(field));
}

void SetCaption(WindowEntry& entry, const char* caption, MatchMode mode) {
    entry.captionLength = SetPatternText(entry.caption, kCaptionSize, caption);
    entry.captionMode = mode;
}

void SetClass(WindowEntry& entry, const char* windowClass, MatchMode mode) {
    entry.classLength = SetPatternText(entry.windowClass, kClassSize, windowClass);
    entry.classMode = mode;
}

void SetProgram(WindowEntry& entry, const char* program, MatchMode mode) {
    entry.programLength = SetPatternText(entry.program, kProgramSize, program);
    entry.programMode = mode;
}

namespace {

// Device names that Windows resolves in every folder, with or without an extension ("NUL.txt"
// is the null device too).
bool IsReservedDeviceName(const char* name) {
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    // Only the part before the first dot counts, so "nul.tar.gz" is compared as "nul".
    size_t stemLength = std::strcspn(name, ".");
    auto stemIs = [&](const char* device) {
        size_t length = std::strlen(device);
        // Whole stems are compared: "CONSOLE" passes although it begins with CON.
        if (stemLength != length) return false;
        for (size_t i = 0; i < length; ++i)
            if (std::toupper(static_cast<unsigned char>(name[i])) != device[i]) return false;
        return true;
    };
    for (const char* device : kDevices)
        if (stemIs(device)) return true;
    // The superscripts one, two and three of the ANSI code page (0xB9, 0xB2, 0xB3) count as the
    // digits they show.
    const unsigned char digit = stemLength == 4 ? static_cast<unsigned char>(name[3]) : 0;
    if ((digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3) {
        // Reached only with a stem of four characters, so the first three exist: "com1.txt" gives
        // "COM" and is refused, while "COM10" and "COM0" pass.
        char prefix[4] = {static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))),
                          static_cast<char>(std::toupper(static_cast<unsigned char>(name[1]))),
                          static_cast<char>(std::toupper(static_cast<unsigned char>(name[2]))), 0};
        if (std::strcmp(prefix, "COM") == 0 || std::strcmp(prefix, "LPT") == 0) return true;
    }
    return false;
}

}  // namespace

bool IsSafeProfileName(const char* name) {
    if (!name || !name[0]) return false;
    size_t length = std::strlen(name);
    // The limit is 243: with the 8 characters of the prefix and the 4 of the extension that makes
    // 255.
    if (length > static_cast<size_t>(kMaxProfileNameLength)) return false;
    // The cast keeps bytes from 128 up, negative where char is signed, from being taken for
    // control characters. The loop ends before the terminator, which strchr would otherwise find
    // in any set.
    for (const char* c = name; *c; ++c)
        if (static_cast<unsigned char>(*c) < 32 || *c == 127 || std::strchr("\\/:*?\"<>|", *c))
            return false;
    // Windows drops trailing dots and spaces from file names, so such a name would reach another
    // profile's file; ".." is refused anywhere, so no name can ever read as a folder climb.
    if (name[length - 1] == '.' || name[length - 1] == ' ') return false;
    if (std::strstr(name, "..")) return false;
    return !IsReservedDeviceName(name);
}

// The order of the entries is fixed by the SpecialTemplate values, which index the array.
void BuildSpecialTemplates(WindowEntry out[3], const char* explorerCaption) {
    std::memset(out, 0, 3 * sizeof(WindowEntry));

    WindowEntry& explorer = out[ST_EXPLORER];
    SetCaption(explorer, explorerCaption, MM_MATCHES);
    SetClass(explorer, kExplorerClass, MM_MATCHES);
    explorer.actionFlags =
        AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE | AF_TEXT_DELAY | AF_VIEW_MODE;
    explorer.textDelayMs = 1000;
    explorer.timeDelayMs = 1000;

    // The class is kept as text only: "Does not contain" compares the whole text, and the main
    // dialog compares these entries byte for byte, so the length stays 0 as it always was.
    WindowEntry& notExplorer = out[ST_NOT_EXPLORER_IGNORE];
    notExplorer.captionMode = MM_CONTAINS;
    CopyTextField(notExplorer.windowClass, kClassSize, kExplorerClass);
    notExplorer.classMode = MM_NOT_CONTAINS;
    notExplorer.actionFlags = AF_IGNORE;

    // All three texts stay empty here; only the modes and the action are set.
    WindowEntry& freeze = out[ST_FREEZE];
    freeze.captionMode = MM_CONTAINS;
    freeze.classMode = MM_CONTAINS;
    freeze.programMode = MM_CONTAINS;
    freeze.actionFlags = AF_IGNORE;
}

void BuildDefaultSettings(SettingsRecord& settings, bool learnExplorerCaption,
                          const char* profileName) {
    std::memset(&settings, 0, sizeof(settings));
    settings.settingsMark = 2;
    settings.startWithWindows = 1;
    settings.compatibilityMode = 1;
    settings.trayIcon = 1;
    settings.trayToggle = 1;
    settings.minimizeToTray = 0;
    settings.sortColumn = 0;
    settings.sortDirection = 1;
    settings.hideClosed = 0;
    settings.learnExplorerCaption = learnExplorerCaption ? 1 : 0;
    // Starts with the default caption whether or not learning is switched on.
    CopyTextField(settings.explorerCaption, sizeof(settings.explorerCaption),
                  kDefaultExplorerCaption);
    CopyTextField(settings.profileName, sizeof(settings.profileName), profileName);
    settings.captionSeparator[0] = '^';
}

// Rows are written in the order of the table below, and productName is copied, so it need not
// outlive the call.
void BuildDefaultProfile(ProfileRecord& profile, const char* productName) {
    struct Default {
        const char* caption;
        const char* windowClass;
        uint32_t flags;
    };
    const uint32_t placeAndFollow = AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE;
    const Default defaults[] = {
        {kDefaultExplorerCaption, kExplorerClass, placeAndFollow | AF_TEXT_DELAY | AF_VIEW_MODE},
        {"WordPad", "WordPadClass", placeAndFollow | AF_TEXT_DELAY},
        {"Untitled - Notepad", "Notepad", placeAndFollow | AF_TEXT_DELAY},
        {"new  1 - Notepad++", "Notepad++", placeAndFollow | AF_TEXT_DELAY | AF_IGNORE},
        {productName, "#32770", placeAndFollow},
        {"", "#32770", AF_MOVE | AF_LAST_POSITION},
        {"", "Ghost", AF_IGNORE},
        {"", "Progman", AF_IGNORE},
    };
    std::memset(&profile, 0, sizeof(profile));
    profile.enabled = 1;
    int count = 0;
    for (const Default& d : defaults) {
        WindowEntry& entry = profile.templates[count++];
        SetCaption(entry, d.caption, MM_MATCHES);
        SetClass(entry, d.windowClass, MM_MATCHES);
        SetProgram(entry, "", MM_MATCHES);
        entry.actionFlags = d.flags;
        // Both delays are filled in even for rows without AF_TEXT_DELAY.
        entry.textDelayMs = 2000;
        entry.timeDelayMs = 1000;
    }
    // Equals the number of rows, now 8; a new row raises it by itself but must still fit the
    // templates array.
    profile.templateCount = count;
}
