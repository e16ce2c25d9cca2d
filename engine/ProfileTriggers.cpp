/*
 * Maps profile names to file stems and hot-key identifiers, converts stored hot-keys to and from
 * the control's form, and picks the profiles that a hot-key or a screen change calls for. Names
 * pass IsSafeProfileName in both directions between name and file. MakeTriggerTableEntry builds
 * the rows that the two searches at the end go through; both answer with indices, which hold only
 * while the table keeps its order.
 */
#include "engine/ProfileTriggers.h"

#include <cstdio>
#include <cstring>

#include "engine/Records.h"
#include "framework/Crc32.h"

bool ProfileFileStem(const char* name, char* stem, size_t size) {
    if (size == 0) return false;
    stem[0] = '\0';
    if (!IsSafeProfileName(name)) return false;
    int n = std::snprintf(stem, size, "%s%s", kProfileFilePrefix, name);
    // snprintf returns the length the whole stem needs, so a value of size or more means it was
    // cut. A cut stem could name another profile's file, so it is emptied.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        stem[0] = '\0';
        return false;
    }
    return true;
}

bool ProfileNameFromFileName(const char* fileName, char* name, size_t size) {
    if (size == 0) return false;
    name[0] = '\0';
    const size_t prefixLength = std::strlen(kProfileFilePrefix);
    if (!fileName || std::strncmp(fileName, kProfileFilePrefix, prefixLength) != 0) return false;
    const char* rest = fileName + prefixLength;
    // The last dot ends the name, so "Profile-A.B.nxp" gives "A.B".
    const char* dot = std::strrchr(rest, '.');
    size_t length = dot ? static_cast<size_t>(dot - rest) : std::strlen(rest);
    if (length >= size) return false;
    std::memcpy(name, rest, length);
    name[length] = '\0';
    if (!IsSafeProfileName(name)) {
        name[0] = '\0';
        return false;
    }
    return true;
}

uint16_t ProfileHotKeyId(const char* name) {
    // The remainder lies in 0 to 49150, inside the range RegisterHotKey leaves to applications (up
    // to 0xBFFF). Different names can share an identifier.
    return static_cast<uint16_t>(Crc32(name, std::strlen(name)) % 49151u);
}

TriggerTableEntry MakeTriggerTableEntry(const char* name, const ProfileTrigger& trigger) {
    TriggerTableEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    CopyTextField(entry.name, sizeof(entry.name), name);
    // Taken from the copied name, so the identifier agrees with the entry even if the name was
    // cut.
    entry.hotKeyId = ProfileHotKeyId(entry.name);
    entry.trigger = trigger;
    return entry;
}

HotKeyParts SplitHotKey(int32_t hotKey) {
    uint32_t value = static_cast<uint32_t>(hotKey);
    return {(value >> 8) & 0xFFu, value & 0xFFu};
}

namespace {

// Stored modifier bit and the hot-key control's bit for the same key.
constexpr struct {
    uint32_t stored;
    uint32_t control;
} kModifierMap[] = {{kHotKeyAlt, 4}, {kHotKeyControl, 2}, {kHotKeyShift, 1}};

}  // namespace

// Alt and Shift trade places while Ctrl keeps its bit: 0x0341 (Alt, Ctrl and key 0x41) becomes
// 0x0641.
int32_t HotKeyToControlValue(int32_t hotKey) {
    HotKeyParts parts = SplitHotKey(hotKey);
    uint32_t modifiers = 0;
    for (const auto& m : kModifierMap)
        if (parts.modifiers & m.stored) modifiers |= m.control;
    return static_cast<int32_t>((modifiers << 8) | parts.virtualKey);
}

// Bits outside the map are dropped, among them the control's extended-key bit 8.
int32_t HotKeyFromControlValue(int32_t controlValue) {
    HotKeyParts parts = SplitHotKey(controlValue);
    uint32_t modifiers = 0;
    for (const auto& m : kModifierMap)
        if (parts.modifiers & m.control) modifiers |= m.stored;
    return static_cast<int32_t>((modifiers << 8) | parts.virtualKey);
}

namespace {

bool ScreenValueFits(int32_t wanted, int32_t actual) {
    return wanted == kAnyScreenValue || wanted == actual;
}

}  // namespace

bool ScreenTriggerFires(const ProfileTrigger& trigger, const VirtualScreen& screen, bool atStart) {
    if (!trigger.screenEnabled) return false;
    if (atStart && !trigger.checkAtStart) return false;
    return ScreenValueFits(trigger.originX, screen.x) &&
           ScreenValueFits(trigger.originY, screen.y) &&
           ScreenValueFits(trigger.width, screen.width) &&
           ScreenValueFits(trigger.height, screen.height);
}

int FirstFiringScreenTrigger(const TriggerTable& table, const VirtualScreen& screen, bool atStart) {
    for (size_t i = 0; i < table.size(); ++i)
        if (ScreenTriggerFires(table[i].trigger, screen, atStart)) return static_cast<int>(i);
    return -1;
}

// Returns every match rather than the first, because several profiles may share a key's
// identifier.
std::vector<int> HotKeyTargets(const TriggerTable& table, uint32_t hotKeyId) {
    std::vector<int> targets;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].trigger.hotKeyEnabled && table[i].hotKeyId == hotKeyId)
            targets.push_back(static_cast<int>(i));
    return targets;
}
