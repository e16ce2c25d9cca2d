// The trigger table's decisions: hot-key identifiers and modifiers, the screen-trigger rule and
// which entries a hot-key press loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/ProfileTriggers.h"

namespace {

// Holds 0x7FFFFFFF, the one value that makes a trigger field match whatever the screen reports.
constexpr int32_t kAny = kAnyScreenValue;

// Zeroing the whole record leaves the hot-key switch off, so a trigger built here can react to the
// screen only. The memset needs ProfileTrigger to stay plain data: a member with a constructor,
// such as std::string, would be overwritten.
ProfileTrigger Screen(int32_t x, int32_t y, int32_t w, int32_t h, bool atStart = true) {
    ProfileTrigger t;
    std::memset(&t, 0, sizeof(t));
    t.screenEnabled = 1;
    t.checkAtStart = atStart ? 1 : 0;
    t.originX = x;
    t.originY = y;
    t.width = w;
    t.height = h;
    return t;
}

// With on set to false the key combination is still stored and just the switch is off, which lets
// a test tell a disabled entry from one without a key.
ProfileTrigger HotKey(int32_t hotKey, bool on = true) {
    ProfileTrigger t;
    std::memset(&t, 0, sizeof(t));
    t.hotKeyEnabled = on ? 1 : 0;
    t.hotKey = hotKey;
    return t;
}

// Expected values from zlib's crc32 of the same bytes, modulo 49151.
TEST(ProfileHotKey, IdIsTheCrcOfTheNameModulo49151) {
    EXPECT_EQ(ProfileHotKeyId("Work"), 3174);
    EXPECT_EQ(ProfileHotKeyId("Home"), 48074);
    EXPECT_EQ(ProfileHotKeyId("Default"), 46364);
    EXPECT_EQ(ProfileHotKeyId(""), 0);
    // The stored key is 0 here and the id is still 3174, so it comes from the entry's name and not
    // from its key combination.
    EXPECT_EQ(MakeTriggerTableEntry("Work", HotKey(0)).hotKeyId, 3174);
}

// A remainder modulo 49151 is at most 49150. The 5000 names p0 to p4999 sample that bound, and
// ASSERT stops at the first name that breaks it instead of reporting thousands.
TEST(ProfileHotKey, IdStaysBelow49151) {
    char name[16];
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(name, sizeof(name), "p%d", i);
        ASSERT_LT(ProfileHotKeyId(name), 49151) << name;
    }
}

// The low byte is the virtual key and the byte above it holds the modifiers. 0x0348 splits into
// 0x03, which is Alt 1 plus Ctrl 2, and 0x48, which is 'H'. Windows gives letter keys the codes of
// their capitals, so the table can use characters.
TEST(ProfileHotKey, StoredValueSplitsIntoModifiersAndKey) {
    const struct {
        int32_t stored;
        uint32_t modifiers;
        uint32_t key;
    } cases[] = {
        {0x0348, kHotKeyAlt | kHotKeyControl, 'H'},
        {0x0357, kHotKeyAlt | kHotKeyControl, 'W'},
        {0x0470, kHotKeyShift, 0x70},
        {0x0741, kHotKeyAlt | kHotKeyControl | kHotKeyShift, 'A'},
        {0x0041, 0, 'A'},
    };
    for (const auto& c : cases) {
        HotKeyParts parts = SplitHotKey(c.stored);
        EXPECT_EQ(parts.modifiers, c.modifiers) << std::hex << c.stored;
        EXPECT_EQ(parts.virtualKey, c.key) << std::hex << c.stored;
    }
}

// The stored form and the Windows hot-key control order the modifier bits differently: Alt and
// Shift trade the values 1 and 4, while Ctrl stays 2. For 0x0348 the modifier byte 3 is 1 + 2,
// which becomes 4 + 2 = 6, so the control gets 0x0648.
TEST(ProfileHotKey, ModifiersMapToTheHotKeyControlAndBack) {
    const struct {
        int32_t stored;
        int32_t control;
    } cases[] = {
        {0x0148, 0x0448},  // Alt 1 -> 4
        {0x0248, 0x0248},  // Ctrl 2 -> 2
        {0x0448, 0x0148},  // Shift 4 -> 1
        {0x0348, 0x0648},  // Ctrl+Alt+H
        {0x0770, 0x0770},  // all three
        {0x0041, 0x0041},
    };
    // Each pair is checked in both directions, so a combination shown in the control and read back
    // unchanged is stored unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(HotKeyToControlValue(c.stored), c.control) << std::hex << c.stored;
        EXPECT_EQ(HotKeyFromControlValue(c.control), c.stored) << std::hex << c.control;
    }
    // The control's extended-key bit and the Windows key (stored 8) are not carried.
    EXPECT_EQ(HotKeyFromControlValue(0x0E48), 0x0348);
    // The modifier byte 0x0B is 8 + 2 + 1. The 8 is dropped, Ctrl stays 2 and Alt turns from 1
    // into 4, which gives 6.
    EXPECT_EQ(HotKeyToControlValue(0x0B48), 0x0648);
}

TEST(ScreenTrigger, FiresWhenEveryValueIsAnyOrEqual) {
    // The origin is negative when a monitor stands left of the primary one, so a negative
    // coordinate is an ordinary value to compare and cannot serve as a wildcard.
    const VirtualScreen screen = {-1920, 0, 3840, 1080};
    const struct {
        ProfileTrigger trigger;
        bool fires;
        const char* what;
    } cases[] = {
        {Screen(-1920, 0, 3840, 1080), true, "exact"},
        {Screen(kAny, kAny, 3840, 1080), true, "any origin"},
        {Screen(kAny, kAny, kAny, kAny), true, "anything"},
        {Screen(0, 0, 3840, 1080), false, "other origin X"},
        {Screen(-1920, 1, 3840, 1080), false, "other origin Y"},
        {Screen(kAny, kAny, 1920, 1080), false, "other width"},
        {Screen(kAny, kAny, 3840, 1200), false, "other height"},
        {Screen(kAny - 1, kAny, 3840, 1080), false, "only 0x7FFFFFFF is the wildcard"},
    };
    // Screen() sets checkAtStart by default, so the last argument, which says whether the program
    // is starting, must make no difference in these cases.
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenTriggerFires(c.trigger, screen, false), c.fires) << c.what;
        EXPECT_EQ(ScreenTriggerFires(c.trigger, screen, true), c.fires) << c.what << " at start";
    }
    // Four wildcards would match this screen, so the switch alone can keep the trigger from
    // firing.
    ProfileTrigger off = Screen(kAny, kAny, kAny, kAny);
    off.screenEnabled = 0;
    EXPECT_FALSE(ScreenTriggerFires(off, screen, false)) << "screen switch off";
}

TEST(ScreenTrigger, WithoutCheckAtStartOnlyADisplayChangeCounts) {
    const VirtualScreen screen = {0, 0, 1920, 1080};
    ProfileTrigger trigger = Screen(kAny, kAny, 1920, 1080, false);
    EXPECT_FALSE(ScreenTriggerFires(trigger, screen, true));
    EXPECT_TRUE(ScreenTriggerFires(trigger, screen, false));
}

// The result is an index into the table, or -1 when no entry fires, so the order of the entries
// decides between several that match.
TEST(ScreenTrigger, FirstFiringEntryOfTheTableWins) {
    const VirtualScreen screen = {0, 0, 1920, 1080};
    TriggerTable table = {
        MakeTriggerTableEntry("Laptop", Screen(kAny, kAny, 1366, 768)),
        MakeTriggerTableEntry("Late", Screen(kAny, kAny, 1920, 1080, false)),
        MakeTriggerTableEntry("Docked", Screen(0, 0, 1920, 1080)),
        MakeTriggerTableEntry("Also", Screen(kAny, kAny, kAny, kAny)),
    };
    // On a display change entry 0 fails on its width of 1366 and entry 1 matches. At start entry 1
    // is passed over because its checkAtStart is 0, which leaves entry 2.
    EXPECT_EQ(FirstFiringScreenTrigger(table, screen, false), 1);
    EXPECT_EQ(FirstFiringScreenTrigger(table, screen, true), 2);
    EXPECT_EQ(FirstFiringScreenTrigger(table, {0, 0, 800, 600}, true), 3);
    // "Also" was the one entry that accepts 800 x 600; without it the search runs to the end and
    // gives -1.
    table.pop_back();
    EXPECT_EQ(FirstFiringScreenTrigger(table, {0, 0, 800, 600}, false), -1);
    EXPECT_EQ(FirstFiringScreenTrigger(TriggerTable(), screen, false), -1);
}

TEST(ProfileHotKey, PressLoadsEveryEntryWithThatIdInTableOrder) {
    TriggerTable table = {
        MakeTriggerTableEntry("Home", HotKey(0x0348)),
        MakeTriggerTableEntry("Work", HotKey(0x0357)),
        MakeTriggerTableEntry("Work", HotKey(0x0357, false)),
        MakeTriggerTableEntry("Home", HotKey(0x0349)),
    };
    // Entries 0 and 3 store different keys but share a name and therefore an id, so a press of
    // either one loads both.
    EXPECT_EQ(HotKeyTargets(table, ProfileHotKeyId("Home")), (std::vector<int>{0, 3}));
    // Entry 2 has the same id and key as entry 1, but its switch is off, so it is left out.
    EXPECT_EQ(HotKeyTargets(table, ProfileHotKeyId("Work")), (std::vector<int>{1}));
    EXPECT_TRUE(HotKeyTargets(table, 12345).empty());
}

}  // namespace
