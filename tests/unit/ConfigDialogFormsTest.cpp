// The Window Properties, Options and Profile Trigger dialogs decided over plain data: the field
// mapping in both directions, two-part captions, numbers, enabling, capture and "Set", and how
// the options and the trigger are stored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/OptionsForm.h"
#include "dialogs/PropertiesForm.h"
#include "dialogs/TriggerForm.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"

namespace {

// Returns what stands behind the first zero of the caption field, where the second part is kept as
// a string of its own. The bound matters when the first part fills the field and nothing can
// follow it.
std::string SecondPart(const WindowEntry& entry) {
    const size_t at = std::strlen(entry.caption) + 1;
    return at < kCaptionSize ? std::string(entry.caption + at) : std::string();
}

TEST(CaptionParts, SplitAtTheFirstSeparatorOnlyForContainsModesAndShownAgain) {
    const std::string longText = std::string(250, 'a') + "^" + std::string(40, 'b');
    // Only the first separator splits, so "a^b^c" keeps "b^c" as its second part, and a zero
    // separator turns splitting off. "head^" comes back as "head": an empty second part is stored
    // just like none, so the separator is not shown again. The long row is 291 characters; the cut
    // at 259 leaves 250, the separator and 8.
    struct Case {
        std::string typed;
        int mode;
        char separator;
        std::string first, second, shown;
    } const cases[] = {
        {"Untitled^Notepad", MM_CONTAINS, '^', "Untitled", "Notepad", "Untitled^Notepad"},
        {"Untitled^Notepad", MM_NOT_CONTAINS, '^', "Untitled", "Notepad", "Untitled^Notepad"},
        {"Untitled^Notepad", MM_MATCHES, '^', "Untitled^Notepad", "", "Untitled^Notepad"},
        {"Untitled^Notepad", MM_BEGINS_WITH, '^', "Untitled^Notepad", "", "Untitled^Notepad"},
        {"a^b^c", MM_CONTAINS, '^', "a", "b^c", "a^b^c"},
        {"a|b", MM_CONTAINS, '|', "a", "b", "a|b"},
        {"a^b", MM_CONTAINS, '\0', "a^b", "", "a^b"},
        {"^tail", MM_CONTAINS, '^', "", "tail", "^tail"},
        {"head^", MM_CONTAINS, '^', "head", "", "head"},
        // Cut to 259 characters before the split: both parts and their zeros fit the field.
        {longText, MM_CONTAINS, '^', std::string(250, 'a'), std::string(8, 'b'),
         std::string(250, 'a') + "^" + std::string(8, 'b')},
    };
    for (const Case& c : cases) {
        WindowEntry entry;
        // Filled with a nonzero byte so that a missing terminator, after either part, shows up as
        // stray text.
        std::memset(&entry, 0x5A, sizeof(entry));
        // StoreCaption is given the mode as an argument, while ShownCaption goes by the one in the
        // entry, so both have to agree here.
        entry.captionMode = static_cast<int8_t>(c.mode);
        StoreCaption(entry, c.typed, c.mode, c.separator);
        EXPECT_EQ(std::string(entry.caption), c.first) << c.typed;
        EXPECT_EQ(SecondPart(entry), c.second) << c.typed;
        // The length covers the first part alone, without the separator or the second part.
        EXPECT_EQ(entry.captionLength, static_cast<int16_t>(c.first.size())) << c.typed;
        EXPECT_EQ(ShownCaption(entry, c.separator), c.shown) << c.typed;
    }
}

TEST(CaptionParts, SecondPartShownOnlyWithContainsModes) {
    WindowEntry entry = {};
    StoreCaption(entry, "Untitled^Notepad", MM_CONTAINS, '^');
    // Changing the mode leaves the stored bytes alone: the second part is hidden now and appears
    // again with the next mode.
    entry.captionMode = MM_MATCHES;
    EXPECT_EQ(ShownCaption(entry, '^'), "Untitled");
    entry.captionMode = MM_NOT_CONTAINS;
    // The separator is not kept in the entry. The two parts are joined with whichever one is
    // passed, so a changed option alters how old entries look but not what they hold.
    EXPECT_EQ(ShownCaption(entry, '#'), "Untitled#Notepad") << "shown with today's separator";
}

// Supplies an entry with a value in each group the dialog edits, along with the fields it does not
// write back: lastState, viewMode, iconSize and hwnd.
WindowEntry FullEntry() {
    WindowEntry entry = {};
    StoreCaption(entry, "Untitled^Notepad", MM_CONTAINS, '^');
    entry.captionMode = MM_CONTAINS;
    SetClass(entry, "Notepad", MM_BEGINS_WITH);
    SetProgram(entry, "C:\\Windows\\notepad.exe", MM_ENDS_WITH);
    // Only flags the form can carry are set. Any other, such as AF_LIST_MARK, would be cleared on
    // reading and break the byte comparison of the round trip.
    entry.actionFlags = AF_MOVE | AF_SIZE | AF_LAST_SIZE | AF_MAXIMIZE | AF_KEEP |
                        AF_IGNORE_IF_EXISTS | AF_VIEW_MODE | AF_TIME_DELAY | AF_EXECUTE;
    entry.x = -300;
    entry.y = 40;
    entry.width = 640;
    entry.height = 480;
    entry.lastState = STATE_MAXIMIZED;
    entry.textDelayMs = 250;
    entry.timeDelayMs = 3600000;
    SetPatternText(entry.command, kCommandSize, "notepad.exe;readme.txt");
    entry.viewMode = 4;
    entry.iconSize = 48;
    entry.hwnd = 0x1234;
    return entry;
}

TEST(PropertiesForm, FillThenReadGivesTheEntryBack) {
    const WindowEntry original = FullEntry();
    PropertiesForm form;
    FillPropertiesForm(original, '^', form);
    EXPECT_EQ(form.caption, "Untitled^Notepad");
    // Item 1 means typed values and item 0 the last recorded ones. AF_LAST_SIZE is set and
    // AF_LAST_POSITION is not, so the two lists differ.
    EXPECT_EQ(form.positionItem, 1);
    EXPECT_EQ(form.sizeItem, 0);
    EXPECT_EQ(form.stateItem, 1);
    EXPECT_EQ(form.lastState, 1);
    EXPECT_TRUE(form.general[0] && form.general[3] && form.general[6]);
    // The boxes that must stay clear are checked as well, so a flag mapped to the wrong box cannot
    // go unnoticed.
    EXPECT_FALSE(form.general[1] || form.general[2] || form.general[4] || form.general[5]);

    WindowEntry read;
    // The garbage stands for whatever the entry held before. Only the four fields the form does
    // not write are copied over by hand; the remaining bytes have to come from ReadPropertiesForm.
    std::memset(&read, 0x77, sizeof(read));
    read.lastState = original.lastState;
    read.viewMode = original.viewMode;
    read.iconSize = original.iconSize;
    read.hwnd = original.hwnd;
    ReadPropertiesForm(form, '^', read);
    // Compares the whole record, so the unused bytes behind each text must match too, not only the
    // text up to its terminator.
    EXPECT_EQ(std::memcmp(&read, &original, sizeof(WindowEntry)), 0);
}

TEST(PropertiesForm, ReadClearsEveryFlagAndKeepsTheFieldsNotShown) {
    WindowEntry entry = FullEntry();
    // With each bit set beforehand, a zero afterwards proves that the flags are built anew from
    // the form and not merged into the old ones.
    entry.actionFlags = 0xFFFFFFFFu;
    PropertiesForm form;  // nothing checked, nothing selected
    ReadPropertiesForm(form, '^', entry);
    EXPECT_EQ(entry.actionFlags, 0u) << "AF_LIST_MARK and unknown bits too";
    // An empty selection is index -1, and it is stored as it is, not replaced by a default mode.
    EXPECT_EQ(entry.captionMode, -1) << "no selection is 255 as a byte";
    EXPECT_EQ(entry.lastState, STATE_MAXIMIZED);
    EXPECT_EQ(entry.viewMode, 4);
    EXPECT_EQ(entry.iconSize, 48);
    EXPECT_EQ(entry.hwnd, 0x1234u);
}

TEST(PropertiesForm, NumbersAreReadUpToTheFirstOtherCharacterAndClamped) {
    // An empty field gives the lower limit: -10000 for a position, 0 for a size, 1 for a delay.
    // Text without a leading number counts as 0 instead, so "abc" and "" differ for X. A number
    // too large for 32 bits ends at the upper limit and does not wrap round.
    struct Case {
        std::string PropertiesForm::*field;
        const char* text;
        int32_t WindowEntry::*value;
        int32_t expected;
    } const cases[] = {
        {&PropertiesForm::x, "", &WindowEntry::x, -10000},
        {&PropertiesForm::y, "", &WindowEntry::y, -10000},
        {&PropertiesForm::width, "", &WindowEntry::width, 0},
        {&PropertiesForm::textDelayMs, "", &WindowEntry::textDelayMs, 1},
        {&PropertiesForm::timeDelayMs, "", &WindowEntry::timeDelayMs, 1},
        {&PropertiesForm::width, "10001", &WindowEntry::width, 10000},
        {&PropertiesForm::height, "-5", &WindowEntry::height, 0},
        {&PropertiesForm::x, "-20000", &WindowEntry::x, -10000},
        {&PropertiesForm::x, "12px", &WindowEntry::x, 12},
        {&PropertiesForm::x, "abc", &WindowEntry::x, 0},
        {&PropertiesForm::y, "99999999999999", &WindowEntry::y, 10000},
        {&PropertiesForm::textDelayMs, "0", &WindowEntry::textDelayMs, 1},
        {&PropertiesForm::timeDelayMs, "3600001", &WindowEntry::timeDelayMs, 3600000},
    };
    for (const Case& c : cases) {
        PropertiesForm form;
        FillPropertiesForm(WindowEntry{}, '^', form);
        // The other fields keep the texts of a zeroed entry, so the result depends on this one
        // alone.
        form.*c.field = c.text;
        WindowEntry entry = {};
        ReadPropertiesForm(form, '^', entry);
        EXPECT_EQ(entry.*c.value, c.expected) << "\"" << c.text << "\"";
    }
}

TEST(PropertiesForm, LastPositionIsStoredWithoutMoveAndDisablesTheEdits) {
    PropertiesForm form;
    FillPropertiesForm(WindowEntry{}, '^', form);
    form.move = false;
    // Item 0 is the last recorded position. The choice is stored even though the move box is off,
    // so it is still there when the box is checked again.
    form.positionItem = 0;
    WindowEntry entry = {};
    ReadPropertiesForm(form, '^', entry);
    EXPECT_EQ(entry.actionFlags, static_cast<uint32_t>(AF_LAST_POSITION));
    PropertiesEnabling enabling = EnablingOf(entry);
    EXPECT_FALSE(enabling.positionSource);
    EXPECT_FALSE(enabling.position);

    // Move opens the choice of source, and only a choice other than the last position opens X and
    // Y. Size has no AF_LAST_SIZE here, so both its source and its edits are open.
    entry.actionFlags = AF_MOVE | AF_LAST_POSITION | AF_SIZE;
    enabling = EnablingOf(entry);
    EXPECT_TRUE(enabling.positionSource);
    EXPECT_FALSE(enabling.position) << "last position: X and Y are not typed";
    EXPECT_TRUE(enabling.sizeSource);
    EXPECT_TRUE(enabling.size);
    EXPECT_FALSE(enabling.state || enabling.textDelay || enabling.timeDelay || enabling.command);
}

TEST(PropertiesForm, SeveralStateFlagsShowTheLastAndKeepOnlyIt) {
    // Items 0, 1 and 2 stand for minimize, maximize and restore, and the highest flag set wins.
    // With all three set the list shows 2, and reading the form back leaves AF_RESTORE alone:
    // opening the dialog and confirming it is enough to drop the others.
    struct Case {
        uint32_t flags;
        int before;
        int item;
        uint32_t kept;
    } const cases[] = {
        {AF_MINIMIZE | AF_MAXIMIZE | AF_RESTORE, -1, 2, AF_RESTORE},
        {AF_MINIMIZE | AF_MAXIMIZE, -1, 1, AF_MAXIMIZE},
        {AF_MINIMIZE, 2, 0, AF_MINIMIZE},
        {0, 1, 1, 0},  // no state flag: the selection stays, "Change state to" is unchecked
    };
    for (const Case& c : cases) {
        WindowEntry entry = {};
        entry.actionFlags = c.flags;
        PropertiesForm form;
        // Set before filling, since the last row depends on what was selected earlier.
        form.stateItem = c.before;
        FillPropertiesForm(entry, '^', form);
        EXPECT_EQ(form.stateItem, c.item) << c.flags;
        EXPECT_EQ(form.changeState, c.flags != 0) << c.flags;
        ReadPropertiesForm(form, '^', entry);
        EXPECT_EQ(entry.actionFlags & (AF_MINIMIZE | AF_MAXIMIZE | AF_RESTORE), c.kept) << c.flags;
    }
    // The box is checked but no state is selected, which must store no flag at all instead of
    // picking one.
    PropertiesForm checkedWithoutItem;
    checkedWithoutItem.changeState = true;
    WindowEntry entry = {};
    ReadPropertiesForm(checkedWithoutItem, '^', entry);
    EXPECT_EQ(entry.actionFlags, 0u);
}

TEST(PropertiesForm, LastStateTextOnlyForTheThreeRecordedStates) {
    // Items follow the order of the state list: 0 minimized, 1 maximized, 2 normal. Zero and the
    // unknown 7 give -1, so no text is claimed for a state that was not recorded.
    const struct {
        int32_t lastState;
        int shown;
    } cases[] = {{STATE_MINIMIZED, 0}, {STATE_MAXIMIZED, 1}, {STATE_NORMAL, 2}, {0, -1}, {7, -1}};
    for (const auto& c : cases) {
        WindowEntry entry = {};
        entry.lastState = c.lastState;
        PropertiesForm form;
        FillPropertiesForm(entry, '^', form);
        EXPECT_EQ(form.lastState, c.shown) << c.lastState;
    }
}

TEST(CaptureWindow, OnlyANormalWindowGivesItsPlace) {
    // The state is recorded in each row, while position and size are taken only from a normal
    // window and only when asked for. A minimized or maximized rectangle is not the place the
    // window returns to, so the old values have to survive.
    struct Case {
        bool zoomed, iconic, position, size;
        int32_t state, x, y, width, height;
    } const cases[] = {
        {false, false, true, true, STATE_NORMAL, 10, 20, 300, 200},
        {false, false, true, false, STATE_NORMAL, 10, 20, 1, 2},
        {false, false, false, true, STATE_NORMAL, -7, -8, 300, 200},
        {true, false, true, true, STATE_MAXIMIZED, -7, -8, 1, 2},
        {false, true, true, true, STATE_MINIMIZED, -7, -8, 1, 2},
        {true, true, true, true, STATE_MINIMIZED, -7, -8, 1, 2},  // minimized wins
    };
    for (const Case& c : cases) {
        WindowEntry entry = {};
        // Values that the captured rectangle cannot produce, so a field left alone is told from
        // one written.
        entry.x = -7;
        entry.y = -8;
        entry.width = 1;
        entry.height = 2;
        // The rectangle is given by its edges: left 10, top 20, right 310, bottom 220. The entry
        // stores extents, so the width is 310 - 10 = 300 and the height 220 - 20 = 200.
        CaptureWindow(entry, {c.zoomed, c.iconic, 10, 20, 310, 220}, c.position, c.size);
        EXPECT_EQ(entry.lastState, c.state);
        EXPECT_EQ(entry.x, c.x);
        EXPECT_EQ(entry.y, c.y);
        EXPECT_EQ(entry.width, c.width);
        EXPECT_EQ(entry.height, c.height);
    }
}

TEST(PlanSetWindow, StateFlagsThenPlacementByMoveAndSize) {
    // Present in each placement; kSwpNoSize or kSwpNoMove is added for the half that the entry
    // does not ask to change.
    constexpr uint32_t kBase = kSwpNoZOrder | kSwpNoActivate | kSwpNoSendChanging;
    // Maximize goes before minimize and minimize before restore, the reverse of which flag the
    // Properties form shows when several are set. Without a state flag the window is placed only
    // if its last state is normal; a maximized one needs AF_RESTORE first. AF_LAST_SIZE changes
    // nothing in the plan.
    struct Case {
        uint32_t flags;
        int32_t lastState;
        Placement placement;
        uint32_t positionFlags;
    } const cases[] = {
        {AF_MAXIMIZE | AF_MINIMIZE | AF_MOVE, STATE_NORMAL, Placement::Maximize, 0},
        {AF_MINIMIZE | AF_RESTORE, STATE_NORMAL, Placement::Minimize, 0},
        {AF_MOVE | AF_SIZE, STATE_NORMAL, Placement::RestoreAndPlace, kBase},
        {AF_MOVE, STATE_NORMAL, Placement::RestoreAndPlace, kBase | kSwpNoSize},
        {AF_SIZE | AF_LAST_SIZE, STATE_NORMAL, Placement::RestoreAndPlace, kBase | kSwpNoMove},
        {AF_RESTORE | AF_MOVE, STATE_MAXIMIZED, Placement::RestoreAndPlace, kBase | kSwpNoSize},
        {AF_MOVE | AF_SIZE, STATE_MAXIMIZED, Placement::None, 0},
        {AF_MOVE | AF_SIZE, STATE_NONE, Placement::None, 0},
    };
    for (const Case& c : cases) {
        WindowEntry entry = {};
        entry.actionFlags = c.flags;
        entry.lastState = c.lastState;
        const SetWindowPlan plan = PlanSetWindow(entry);
        EXPECT_EQ(plan.placement, c.placement) << std::hex << c.flags;
        // The flags mean something only when the window is placed, so the zeros in the other rows
        // are fillers and are not compared.
        if (plan.placement == Placement::RestoreAndPlace) {
            EXPECT_EQ(plan.positionFlags, c.positionFlags) << std::hex << c.flags;
        }
    }
}

TEST(TakeTemplateSlot, TheNextSlotClearedAndCountedUntilTheListIsFull) {
    WindowEntry slots[3];
    // Nonzero bytes on purpose: the slot that is taken must come back cleared, and its neighbour
    // must not be touched.
    std::memset(slots, 0x33, sizeof(slots));
    int32_t count = 1;
    // The count doubles as the index of the next free slot: with one entry in use, slot 1 is
    // handed out and the count becomes 2.
    EXPECT_EQ(TakeTemplateSlot({slots, &count, 3}), 1);
    EXPECT_EQ(count, 2);
    const WindowEntry zero = {};
    EXPECT_EQ(std::memcmp(&slots[1], &zero, sizeof(WindowEntry)), 0);
    EXPECT_NE(slots[0].x, 0) << "the entries before it stay";
    EXPECT_EQ(TakeTemplateSlot({slots, &count, 3}), 2);
    // A full list gives -1 and leaves the count at 3, so the result has to be checked before it is
    // used as an index.
    EXPECT_EQ(TakeTemplateSlot({slots, &count, 3}), -1);
    EXPECT_EQ(count, 3);
}

TEST(OptionsForm, StoresSwitchesAsZeroOrOneAndTheSeparatorsFirstCharacter) {
    SettingsRecord settings = {};
    BuildDefaultSettings(settings, true, "Default");
    // A stored value other than 0 or 1 reads as on, and is written back as 1 below.
    settings.trayToggle = 7;
    OptionsForm form = OptionsFormOf(settings);
    EXPECT_TRUE(form.startWithWindows && form.trayIcon && form.trayToggle);
    EXPECT_EQ(form.separator, "^");

    // The same record is used for each row, so the empty text also has to erase the '#' stored
    // before it. An empty separator means that captions are not split.
    struct Case {
        const char* typed;
        char stored;
    } const separators[] = {{"#|", '#'}, {"", '\0'}, {"^", '^'}};
    for (const Case& c : separators) {
        form.separator = c.typed;
        form.trayIcon = false;
        // Minimizing to the tray is stored as on while the tray icon is off: the two switches are
        // kept as set, and neither corrects the other.
        form.minimizeToTray = true;
        StoreOptions(form, 600, settings);
        EXPECT_EQ(settings.captionSeparator[0], c.stored) << c.typed;
        EXPECT_EQ(settings.captionSeparator[1], '\0') << c.typed;
        EXPECT_EQ(settings.trayIcon, 0);
        EXPECT_EQ(settings.trayToggle, 1);
        EXPECT_EQ(settings.minimizeToTray, 1);
    }
}

TEST(OptionsForm, CompatibilitySwitchOnlyAfterWindowsXp) {
    // The box is checked in each row, yet 510 stores 0. The version is compared strictly, so 511
    // is the first for which the switch counts, and CompatibilityAvailable has to draw the same
    // line.
    const struct {
        int version;
        int32_t stored;
    } cases[] = {{510, 0}, {511, 1}, {600, 1}};
    for (const auto& c : cases) {
        SettingsRecord settings = {};
        OptionsForm form;
        form.compatibility = true;
        StoreOptions(form, c.version, settings);
        EXPECT_EQ(settings.compatibilityMode, c.stored) << c.version;
        EXPECT_EQ(CompatibilityAvailable(c.version), c.stored == 1);
    }
}

TEST(TriggerForm, ScreenFieldsEmptyForAnyValueAndClampedWhenRead) {
    // The last four values are origin X, origin Y, width and height. The first and the last are
    // left open and must show as empty fields, not as the number that marks them.
    ProfileTrigger trigger = {1,
                              (kHotKeyControl | kHotKeyAlt) << 8 | 'H',
                              1,
                              0,
                              kAnyScreenValue,
                              -1024,
                              3840,
                              kAnyScreenValue};
    TriggerForm form = TriggerFormOf(trigger);
    EXPECT_EQ(form.originX, "");
    EXPECT_EQ(form.originY, "-1024");
    EXPECT_EQ(form.width, "3840");
    EXPECT_EQ(form.height, "");

    // Empty means any value and is kept apart from text without digits, which reads as 0. Other
    // numbers are held to the range of their kind: -20000 becomes -16384 for an origin, while -5
    // becomes 0 for a size.
    struct Case {
        const char* text;
        bool origin;
        int32_t stored;
    } const cases[] = {
        {"", true, kAnyScreenValue},
        {"", false, kAnyScreenValue},
        {"-20000", true, -16384},
        {"20000", true, 16384},
        {"-5", false, 0},
        {"1920x", false, 1920},
        {"x", true, 0},
    };
    for (const Case& c : cases) {
        const int32_t value = c.origin ? ReadScreenValue(c.text, kScreenOriginMin, kScreenOriginMax)
                                       : ReadScreenValue(c.text, kScreenSizeMin, kScreenSizeMax);
        EXPECT_EQ(value, c.stored) << c.text;
    }
}

TEST(TriggerForm, HotKeyKeptThroughTheControlAndZeroWhileOff) {
    // The shift binds tighter than the bitwise or, so the modifiers land in the second byte and
    // the key code in the lowest.
    const int32_t ctrlAltH = static_cast<int32_t>((kHotKeyControl | kHotKeyAlt) << 8 | 'H');
    ProfileTrigger trigger = {1, ctrlAltH, 1, 1, 0, 0, 1920, 1080};
    TriggerForm form = TriggerFormOf(trigger);
    EXPECT_EQ(form.controlHotKey, (0x02 | 0x04) << 8 | 'H') << "Ctrl 2 and Alt 4 of the control";
    ProfileTrigger stored = {};
    StoreTrigger(form, stored);
    // The trip through the form has to give back the whole record, although the control numbers
    // the modifiers its own way and the screen values pass through text.
    EXPECT_EQ(std::memcmp(&stored, &trigger, sizeof(trigger)), 0);

    // The Windows-key modifier (MOD_WIN, 8) and the control's extended-key bit are not carried.
    trigger.hotKey = (8 | kHotKeyShift) << 8 | 'K';
    form = TriggerFormOf(trigger);
    EXPECT_EQ(form.controlHotKey, 0x01 << 8 | 'K');
    // Puts 0x0800 on top of 0x014B, as the control does for keys of the extended block. The stored
    // key must come out as if the bit were not there.
    form.controlHotKey |= 0x08 << 8;
    EXPECT_EQ(StoredHotKey(form), static_cast<int32_t>(kHotKeyShift << 8 | 'K'));

    // The form still holds Shift+K, but switching the hot key off stores 0 for the key as well, so
    // the old combination is gone when the trigger is loaded again.
    form.hotKeyOn = false;
    StoreTrigger(form, stored);
    EXPECT_EQ(stored.hotKeyEnabled, 0);
    EXPECT_EQ(stored.hotKey, 0);
}

}  // namespace
