// Profiles and their triggers, decided over plain data: the file name of a profile, the trigger
// table, hot-key identifiers and modifiers, and which screen trigger fires.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/WindowEntry.h"

constexpr const char* kProfileFilePrefix = "Profile-";
constexpr int kProfileNameSize = 260;

// One stored profile as the trigger table knows it.
struct TriggerTableEntry {
    char name[kProfileNameSize];
    uint16_t hotKeyId;
    ProfileTrigger trigger;
};
using TriggerTable = std::vector<TriggerTableEntry>;

// The data-file stem of a profile, "Profile-" + name; false (and an empty stem) for a name that
// must not become part of a path (see IsSafeProfileName) or a stem that does not fit.
bool ProfileFileStem(const char* name, char* stem, size_t size);

// The profile name of a file found in the data folder ("Profile-Work.nxp" gives "Work"): the
// name without its "Profile-" prefix, cut at the last '.'. False for other files and for names
// that are not safe.
bool ProfileNameFromFileName(const char* fileName, char* name, size_t size);

// The identifier a profile's hot-key is registered under: Crc32 of the name's bytes modulo 49151.
uint16_t ProfileHotKeyId(const char* name);
TriggerTableEntry MakeTriggerTableEntry(const char* name, const ProfileTrigger& trigger);

// The stored hot-key: bits 0-7 the virtual key, bits 8-15 the modifiers RegisterHotKey takes
// (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4).
constexpr uint32_t kHotKeyAlt = 1;
constexpr uint32_t kHotKeyControl = 2;
constexpr uint32_t kHotKeyShift = 4;
struct HotKeyParts {
    uint32_t modifiers;
    uint32_t virtualKey;
};
HotKeyParts SplitHotKey(int32_t hotKey);
// The hot-key control of the common controls keeps its own modifier bits in the second byte
// (1 Shift, 2 Ctrl, 4 Alt, 8 extended key). Only Alt, Ctrl and Shift are carried either way.
int32_t HotKeyToControlValue(int32_t hotKey);
int32_t HotKeyFromControlValue(int32_t controlValue);

// The virtual screen: origin and size of the rectangle round all monitors.
struct VirtualScreen {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
constexpr int32_t kAnyScreenValue = 0x7FFFFFFF;

// A screen trigger fires when its switch is set (at start also its check-at-start switch) and
// each of its four values is "any" or equals the screen's.
bool ScreenTriggerFires(const ProfileTrigger& trigger, const VirtualScreen& screen, bool atStart);
// Index of the first entry in table order whose screen trigger fires, or -1.
int FirstFiringScreenTrigger(const TriggerTable& table, const VirtualScreen& screen, bool atStart);
// Indices, in table order, of the entries a WM_HOTKEY with that id loads: hot-key switched on and
// the same id.
std::vector<int> HotKeyTargets(const TriggerTable& table, uint32_t hotKeyId);
