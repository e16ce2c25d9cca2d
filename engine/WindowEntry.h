// The records the engine works on. They are file formats: packed little-endian byte images that
// a profile or settings file holds exactly, so one run reads what another wrote, unused slots
// included. Every offset and size is pinned below.
#pragma once
#include <cstddef>
#include <cstdint>

// The numbers are stored in the entry's one-byte mode fields, so they belong to the file format: a
// new mode takes a new value, and existing ones keep theirs.
enum MatchMode : int8_t {
    MM_MATCHES = 0,
    MM_CONTAINS = 1,
    MM_BEGINS_WITH = 2,
    MM_ENDS_WITH = 3,
    MM_NOT_CONTAINS = 4,
};

// Single bits combined in WindowEntry::actionFlags: AF_MOVE with AF_SIZE is stored as 0x00000005.
// Giving a bit another meaning would change what existing profile files do.
enum ActionFlag : uint32_t {
    AF_MOVE = 0x00000001,
    AF_LAST_POSITION = 0x00000002,
    AF_SIZE = 0x00000004,
    AF_LAST_SIZE = 0x00000008,
    AF_MAXIMIZE = 0x00000010,
    AF_MINIMIZE = 0x00000020,
    AF_RESTORE = 0x00000040,
    AF_KEEP = 0x00000080,
    AF_IGNORE = 0x00000100,
    AF_CLOSE = 0x00000200,
    // While this bit is set, the delay thread rereads the window's caption at each poll and
    // compares it with the one read when the delay began.
    AF_TEXT_DELAY = 0x00000400,
    AF_TIME_DELAY = 0x00000800,
    AF_IGNORE_IF_EXISTS = 0x00001000,
    AF_EXECUTE = 0x00002000,
    AF_ONE_TIME_ONLY = 0x00004000,
    AF_ACTIVATE = 0x00008000,
    AF_VIEW_MODE = 0x00010000,
    AF_LIST_MARK = 0x10000000,
};

// Recorded show states (lastState); any other value means none recorded.
enum WindowState : int32_t {
    STATE_NONE = 0,
    // The recorded states have the same values as AF_MAXIMIZE, AF_MINIMIZE and AF_RESTORE: 16, 32
    // and 64 are 0x10, 0x20 and 0x40.
    STATE_MAXIMIZED = 16,
    STATE_MINIMIZED = 32,
    STATE_NORMAL = 64,
};

// Text sizes count bytes, terminating 0 included. These sizes and the two list capacities shape
// the file layout: changing one alters the record sizes and breaks the assertions below.
constexpr int kCaptionSize = 260;
constexpr int kClassSize = 128;
constexpr int kProgramSize = 260;
constexpr int kCommandSize = 260;
constexpr int kMaxWindowEntries = 4096;
constexpr int kMaxTemplateEntries = 1024;

#pragma pack(push, 1)

// Without the packing, padding would slip in: classLength sits at the odd offset 391 and would
// move to 392. The 32-bit fields are unaligned too (actionFlags at 657), so reach them through the
// record, not through a plain int32_t pointer.
struct WindowEntry {
    // With the parts "ab" and "cd" the bytes are a, b, 0, c, d, 0 and captionLength is 2; the two
    // terminators leave 258 bytes for both parts together.
    char caption[kCaptionSize];  // for Contains / Does not contain: part 1, 0, part 2, 0
    int16_t captionLength;       // length of the caption's first part
    int8_t captionMode;
    char windowClass[kClassSize];
    int16_t classLength;
    int8_t classMode;
    char program[kProgramSize];
    int16_t programLength;
    int8_t programMode;
    uint32_t actionFlags;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t lastState;
    int32_t textDelayMs;
    int32_t timeDelayMs;
    char command[kCommandSize];  // "file" or "file;parameters"
    int32_t viewMode;            // the shell's FOLDERVIEWMODE; 0 = none recorded
    int32_t iconSize;
    // RememberWindow finds the entry by this value and clears it when the window closes or is
    // destroyed; after a mere move it stays, so later reports still find the entry.
    uint32_t hwnd;  // window currently associated; 0 = none. Handles fit 32 bits on every system.
};

struct ProfileTrigger {
    int32_t hotKeyEnabled;
    // Ctrl+A is 0x0241: MOD_CONTROL (2) in bits 8-15, the key code 0x41 in bits 0-7.
    int32_t hotKey;  // bits 0-7 virtual key, bits 8-15 MOD_ALT/MOD_CONTROL/MOD_SHIFT
    int32_t screenEnabled;
    int32_t checkAtStart;
    int32_t originX;  // 0x7FFFFFFF: any
    int32_t originY;
    int32_t width;
    int32_t height;
};

// Nearly 5 MB, since both lists are held at full capacity: too large for a local variable on a
// default 1 MB thread stack.
struct ProfileRecord {
    int32_t enabled;
    int32_t explorerOnly;
    int32_t freeze;
    int32_t windowCount;
    WindowEntry windows[kMaxWindowEntries];
    int32_t templateCount;
    WindowEntry templates[kMaxTemplateEntries];
    ProfileTrigger trigger;
};

struct SettingsRecord {
    int32_t settingsMark;
    int32_t startWithWindows;
    int32_t compatibilityMode;
    int32_t trayIcon;
    int32_t trayToggle;
    int32_t minimizeToTray;
    int32_t sortColumn;
    int32_t sortDirection;
    int32_t hideClosed;
    // Works once: while it is nonzero, the next Explorer window matched with a readable caption
    // and program path gives its caption to explorerCaption and is asked to close, and the switch
    // returns to 0.
    int32_t learnExplorerCaption;
    char explorerCaption[260];
    char profileName[260];
    char captionSeparator[2];
};

#pragma pack(pop)

// The size alone would miss two fields of equal size changing places, so each offset is checked as
// well.
static_assert(sizeof(WindowEntry) == 961, "WindowEntry is a file format");
static_assert(offsetof(WindowEntry, caption) == 0, "");
static_assert(offsetof(WindowEntry, captionLength) == 260, "");
static_assert(offsetof(WindowEntry, captionMode) == 262, "");
static_assert(offsetof(WindowEntry, windowClass) == 263, "");
static_assert(offsetof(WindowEntry, classLength) == 391, "");
static_assert(offsetof(WindowEntry, classMode) == 393, "");
static_assert(offsetof(WindowEntry, program) == 394, "");
static_assert(offsetof(WindowEntry, programLength) == 654, "");
static_assert(offsetof(WindowEntry, programMode) == 656, "");
static_assert(offsetof(WindowEntry, actionFlags) == 657, "");
static_assert(offsetof(WindowEntry, x) == 661, "");
static_assert(offsetof(WindowEntry, y) == 665, "");
static_assert(offsetof(WindowEntry, width) == 669, "");
static_assert(offsetof(WindowEntry, height) == 673, "");
static_assert(offsetof(WindowEntry, lastState) == 677, "");
static_assert(offsetof(WindowEntry, textDelayMs) == 681, "");
static_assert(offsetof(WindowEntry, timeDelayMs) == 685, "");
static_assert(offsetof(WindowEntry, command) == 689, "");
static_assert(offsetof(WindowEntry, viewMode) == 949, "");
static_assert(offsetof(WindowEntry, iconSize) == 953, "");
static_assert(offsetof(WindowEntry, hwnd) == 957, "");

static_assert(sizeof(ProfileTrigger) == 32, "ProfileTrigger is a file format");
static_assert(offsetof(ProfileTrigger, hotKey) == 4, "");
static_assert(offsetof(ProfileTrigger, screenEnabled) == 8, "");
static_assert(offsetof(ProfileTrigger, checkAtStart) == 12, "");
static_assert(offsetof(ProfileTrigger, originX) == 16, "");
static_assert(offsetof(ProfileTrigger, originY) == 20, "");
static_assert(offsetof(ProfileTrigger, width) == 24, "");
static_assert(offsetof(ProfileTrigger, height) == 28, "");

static_assert(sizeof(ProfileRecord) == 4920372, "ProfileRecord is a file format");
static_assert(offsetof(ProfileRecord, enabled) == 0, "");
static_assert(offsetof(ProfileRecord, explorerOnly) == 4, "");
static_assert(offsetof(ProfileRecord, freeze) == 8, "");
static_assert(offsetof(ProfileRecord, windowCount) == 12, "");
static_assert(offsetof(ProfileRecord, windows) == 16, "");
// 16 bytes of header and 4096 entries of 961 bytes: 16 + 3936256 = 3936272.
static_assert(offsetof(ProfileRecord, templateCount) == 3936272, "");
static_assert(offsetof(ProfileRecord, templates) == 3936276, "");
static_assert(offsetof(ProfileRecord, trigger) == 4920340, "");

static_assert(sizeof(SettingsRecord) == 562, "SettingsRecord is a file format");
static_assert(offsetof(SettingsRecord, startWithWindows) == 4, "");
static_assert(offsetof(SettingsRecord, compatibilityMode) == 8, "");
static_assert(offsetof(SettingsRecord, trayIcon) == 12, "");
static_assert(offsetof(SettingsRecord, trayToggle) == 16, "");
static_assert(offsetof(SettingsRecord, minimizeToTray) == 20, "");
static_assert(offsetof(SettingsRecord, sortColumn) == 24, "");
static_assert(offsetof(SettingsRecord, sortDirection) == 28, "");
static_assert(offsetof(SettingsRecord, hideClosed) == 32, "");
static_assert(offsetof(SettingsRecord, learnExplorerCaption) == 36, "");
static_assert(offsetof(SettingsRecord, explorerCaption) == 40, "");
static_assert(offsetof(SettingsRecord, profileName) == 300, "");
static_assert(offsetof(SettingsRecord, captionSeparator) == 560, "");

// The valid part of a list: a count read from a file is clamped to the list's capacity.
inline int ValidCount(int32_t count, int capacity) {
    // For a capacity of 4096, -1 gives 0 and 5000 gives 4096. Only the returned value is limited;
    // the record's own count stays as read.
    return count < 0 ? 0 : (count > capacity ? capacity : count);
}
