#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/Anchors.h"
#include "dialogs/EntryEdits.h"
#include "dialogs/MainListRows.h"
#include "engine/Records.h"

namespace {

// Starts from a zeroed entry and copies at most one byte less than the field, so the caption stays
// terminated. The zeros behind it also mean that the second caption part is empty.
WindowEntry Named(const char* caption, uint32_t flags = 0) {
    WindowEntry entry = {};
    std::strncpy(entry.caption, caption, sizeof(entry.caption) - 1);
    entry.actionFlags = flags;
    return entry;
}

// A small list of capacity 6 for the button rules.
struct SmallList {
    WindowEntry entries[6] = {};
    int32_t count = 0;
    // The marks are positions in the captions. Neither they nor the number of captions is checked,
    // so a test must stay within the six slots.
    explicit SmallList(std::vector<const char*> captions, std::vector<int> marked = {}) {
        for (const char* caption : captions) entries[count++] = Named(caption);
        for (int at : marked) entries[at].actionFlags |= AF_LIST_MARK;
    }
    // The result points into this object, so edits show up in Text() at once, and the object must
    // outlive it.
    EntryList List() { return {entries, &count, 6}; }
    // Captions in order, a '*' after each marked one.
    std::string Text() const {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i) text += ' ';
            text += entries[i].caption;
            if (IsMarked(entries[i])) text += '*';
        }
        return text;
    }
};

// The copy takes over the mark of its source, while other marks stay: with marks on 0 and 2, "a b
// c" becomes "a a* b c*". The search covers all but the last entry, and finding none there means
// copying the last one. That is why no selection and a selected last entry give the same result.
TEST(MainDialogNew, CopiesTheFirstMarkedEntryRightAfterIt) {
    struct Case {
        std::vector<const char*> captions;
        std::vector<int> marked;
        const char* expected;
        int position;
        const char* why;
    } cases[] = {
        {{"a", "b", "c"}, {1}, "a b b* c", 2, "the copy follows the selected entry"},
        {{"a", "b", "c"}, {0, 2}, "a a* b c*", 1, "the first marked one among 0 .. n-2"},
        {{"a", "b", "c"}, {}, "a b c c*", 3, "nothing selected: a copy of the last"},
        {{"a", "b", "c"}, {2}, "a b c c*", 3, "the last selected: copied after itself"},
    };
    for (const Case& c : cases) {
        SmallList list(c.captions, c.marked);
        EXPECT_EQ(NewEntryAfterMark(list.List()), c.position) << c.why;
        EXPECT_EQ(list.Text(), c.expected) << c.why;
    }
}

TEST(MainDialogNew, EmptyListTakesItsFirstSlotAndFullListTakesNothing) {
    SmallList empty({});
    // With nothing to copy, the first slot is taken as it stands, so bytes from an earlier entry
    // reappear; only the mark and the count change.
    empty.entries[0] = Named("left over");
    EXPECT_EQ(NewEntryAfterMark(empty.List()), 0);
    EXPECT_EQ(empty.Text(), "left over*");

    // At full capacity the result is -1, and even the existing mark stays where it was.
    SmallList full({"a", "b", "c", "d", "e", "f"}, {0});
    EXPECT_EQ(NewEntryAfterMark(full.List()), -1);
    EXPECT_EQ(full.Text(), "a* b c d e f");
}

// The remaining entries close up towards the front in their old order, and the result is the
// number removed. Here "b" moves to slot 0 and the count drops to 1, while slot 3 lies beyond the
// count and is not cleared.
TEST(MainDialogRemove, RemovesEveryMarkedEntryAndKeepsTheFreedSlots) {
    SmallList list({"a", "b", "c", "d"}, {0, 2, 3});
    EXPECT_EQ(RemoveMarked(list.List()), 3);
    EXPECT_EQ(list.Text(), "b");
    EXPECT_STREQ(list.entries[3].caption, "d") << "freed slots keep their old bytes";

    SmallList none({"a", "b"});
    EXPECT_EQ(RemoveMarked(none.List()), 0);
    EXPECT_EQ(none.Text(), "a b");
}

// A marked entry already at the edge has no neighbour to swap with and stays. A marked entry next
// to it still swaps with it, so marking 0 and 1 and moving up exchanges the two instead of holding
// the block still.
TEST(MainDialogMove, MarkedEntriesSwapWithTheirNeighbours) {
    struct Case {
        std::vector<int> marked;
        bool up;
        const char* expected;
    } cases[] = {
        {{2}, true, "a c* b d"},
        {{0}, true, "a* b c d"},
        {{1, 3}, true, "b* a d* c"},
        {{0, 1}, true, "b* a* c d"},  // the first two swap with each other
        {{1}, false, "a c b* d"},
        {{3}, false, "a b c d*"},
        {{2, 3}, false, "a b d* c*"},  // likewise the last two
    };
    for (const Case& c : cases) {
        SmallList list({"a", "b", "c", "d"}, c.marked);
        MoveMarked(list.List(), c.up);
        EXPECT_EQ(list.Text(), c.expected) << (c.up ? "up" : "down");
    }
}

// Gives each test the three special templates for comparison and an empty, zeroed template list of
// full capacity.
class SpecialTemplates : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildSpecialTemplates(special_, "Windows Explorer");
        list_ = std::make_unique<WindowEntry[]>(kMaxTemplateEntries);
        std::memset(list_.get(), 0, sizeof(WindowEntry) * kMaxTemplateEntries);
    }
    EntryList Templates() { return {list_.get(), &count_, kMaxTemplateEntries}; }
    // Compares every byte, so an entry with a single changed field no longer counts as the special
    // template.
    bool Is(int at, SpecialTemplate which) const {
        return std::memcmp(&list_[at], &special_[which], sizeof(WindowEntry)) == 0;
    }
    WindowEntry special_[3];
    std::unique_ptr<WindowEntry[]> list_;
    int32_t count_ = 0;
};

// Checking puts the Explorer template at 0 and the ignore template at 1, ahead of the user's own
// entries. Unchecking takes out only the ignore template, so the count goes from 1 to 3 and back
// to 2.
TEST_F(SpecialTemplates, ExplorerOnlyInsertsBothOnceAndRemovesOnlyTheIgnoreTemplate) {
    list_[0] = Named("mine");
    count_ = 1;
    ApplyExplorerOnly(Templates(), true, special_[ST_EXPLORER], special_[ST_NOT_EXPLORER_IGNORE]);
    EXPECT_EQ(count_, 3);
    EXPECT_TRUE(Is(0, ST_EXPLORER));
    EXPECT_TRUE(Is(1, ST_NOT_EXPLORER_IGNORE));
    EXPECT_STREQ(list_[2].caption, "mine");

    ApplyExplorerOnly(Templates(), true, special_[ST_EXPLORER], special_[ST_NOT_EXPLORER_IGNORE]);
    EXPECT_EQ(count_, 3) << "already in place: nothing inserted";

    ApplyExplorerOnly(Templates(), false, special_[ST_EXPLORER], special_[ST_NOT_EXPLORER_IGNORE]);
    EXPECT_EQ(count_, 2);
    EXPECT_TRUE(Is(0, ST_EXPLORER)) << "the Explorer template stays";
    EXPECT_STREQ(list_[1].caption, "mine");

    // An edited ignore template is no longer the special one: unchecking leaves it.
    ApplyExplorerOnly(Templates(), true, special_[ST_EXPLORER], special_[ST_NOT_EXPLORER_IGNORE]);
    // Checking again added only the ignore template, because the Explorer template was still at 0.
    // Changing one field now makes its bytes differ from the special one.
    list_[1].textDelayMs = 5;
    ApplyExplorerOnly(Templates(), false, special_[ST_EXPLORER], special_[ST_NOT_EXPLORER_IGNORE]);
    EXPECT_EQ(count_, 3);
    EXPECT_EQ(list_[1].textDelayMs, 5);
}

// Both directions look at position 0 only: checking inserts unless the template is already there,
// and unchecking removes it only from there.
TEST_F(SpecialTemplates, FreezeGoesFirstAndLeavesOnlyWhileUnchanged) {
    list_[0] = Named("mine");
    count_ = 1;
    ApplyFreeze(Templates(), true, special_[ST_FREEZE]);
    EXPECT_EQ(count_, 2);
    EXPECT_TRUE(Is(0, ST_FREEZE));
    ApplyFreeze(Templates(), true, special_[ST_FREEZE]);
    EXPECT_EQ(count_, 2);
    ApplyFreeze(Templates(), false, special_[ST_FREEZE]);
    EXPECT_EQ(count_, 1);
    EXPECT_STREQ(list_[0].caption, "mine");

    ApplyFreeze(Templates(), true, special_[ST_FREEZE]);
    std::swap(list_[0], list_[1]);  // moved: no longer at position 0
    // Position 0 now holds "mine", so nothing matches and nothing is removed, although an
    // unchanged freeze template sits at 1.
    ApplyFreeze(Templates(), false, special_[ST_FREEZE]);
    EXPECT_EQ(count_, 2);
    EXPECT_TRUE(Is(1, ST_FREEZE));
}

TEST_F(SpecialTemplates, AFullListPushesOutItsLastTemplateAndCountsTo1023) {
    // Numbering from 1 makes each entry traceable after a shift and distinct from a zeroed slot.
    // After the insertion the entry numbered 1 is at index 1, and the one with the highest number
    // is gone.
    for (int i = 0; i < kMaxTemplateEntries; ++i) list_[i].x = i + 1;
    count_ = kMaxTemplateEntries;
    ApplyFreeze(Templates(), true, special_[ST_FREEZE]);
    EXPECT_TRUE(Is(0, ST_FREEZE));
    EXPECT_EQ(list_[1].x, 1);
    EXPECT_EQ(list_[kMaxTemplateEntries - 1].x, kMaxTemplateEntries - 1) << "the last one is lost";
    EXPECT_EQ(count_, kMaxTemplateEntries) << "a count at 1023 or above does not grow";

    // The count is lowered by hand so that the removal can be seen to reduce it. The entries move
    // down by one, which brings number 1 back to index 0.
    count_ = 1022;
    ApplyFreeze(Templates(), false, special_[ST_FREEZE]);
    EXPECT_EQ(count_, 1021);
    EXPECT_EQ(list_[0].x, 1);
    WindowEntry zero = {};
    EXPECT_EQ(std::memcmp(&list_[kMaxTemplateEntries - 1], &zero, sizeof(zero)), 0)
        << "the last slot becomes zero bytes";
}

TEST(MainDialogRows, DefaultWidthsShareThePlaceholder) {
    int32_t widths[kMainListColumns];
    // The list's width at 96 and at 144 DPI, a narrow one and one narrower than its scroll bar.
    const struct {
        int list, scrollBar;
        int32_t expected[kMainListColumns];
    } cases[] = {
        {620, 17, {51, 165, 110, 110, 165}},
        {930, 26, {78, 247, 164, 164, 249}},
        {120, 17, {51, 15, 10, 10, 15}},
        {10, 17, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        DefaultColumnWidths(c.list, c.scrollBar, widths);
        int32_t total = 0;
        for (int i = 0; i < kMainListColumns; ++i) {
            EXPECT_EQ(widths[i], c.expected[i]) << c.list << " column " << i;
            total += widths[i];
        }
        EXPECT_EQ(total, std::max(0, c.list - 2 - c.scrollBar))
            << "the columns reach the scroll bar, with no empty column after them";
    }
}

// All five widths must lie between 0 and kMaxColumnWidth, both included; one bad width makes the
// whole set unusable. In the damaged row the first two alone add up to 3741319687, which is beyond
// INT32_MAX.
TEST(MainDialogRows, StoredWidthsOutsideTheListsRangeAreNotUsed) {
    struct Case {
        int32_t widths[kMainListColumns];
        bool usable;
    } cases[] = {
        {{51, 154, 154, 154, 86}, true},
        {{0, 0, 0, 0, kMaxColumnWidth}, true},
        {{51, 154, 154, 154, -68}, false},
        {{51, kMaxColumnWidth + 1, 0, 0, 0}, false},
        // A damaged file whose widths would overflow the column edges.
        {{2130706768, 1610612919, 0, 0, 0}, false},
        {{INT32_MIN, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredColumnWidthsUsable(c.widths), c.usable)
            << c.widths[0] << " " << c.widths[1];
}

TEST(MainDialogRows, ComparisonsByColumn) {
    // The mixed case is deliberate: compared by character code, "BETA" would come before "alpha"
    // and "C:" before "c:", which would reverse the expected results for caption and program.
    WindowEntry a = Named("alpha"), b = Named("BETA");
    std::strcpy(a.windowClass, "Zed");
    std::strcpy(b.windowClass, "zed");
    std::strcpy(a.program, "C:\\b.exe");
    std::strcpy(b.program, "c:\\A.exe");
    struct Case {
        int i1, i2, column, direction, expected;
        const char* why;
    } cases[] = {
        {1, 2, 0, 1, -1, "# by index"},
        {2, 1, 0, 1, 1, ""},
        {2, 2, 0, 1, 1, "# is never equal"},
        {1, 2, 0, -1, 1, "descending"},
        {1, 2, 1, 1, -1, "caption, ignoring case"},
        {1, 2, 1, -1, 1, "caption descending"},
        {1, 2, 2, 1, 0, "class, ignoring case"},
        {1, 2, 3, 1, 1, "program"},
        {1, 2, 4, 1, 0, "info: all equal"},
        // The direction comes from the settings file, which may be damaged.
        {1, 2, 0, INT32_MIN, 1, "the most negative direction is descending"},
        {1, 2, 1, INT32_MAX, -1, "a large direction is ascending"},
        {1, 2, 1, 0, 0, "no direction: all equal"},
    };
    // Only the sign of the direction counts. Multiplying a result by INT32_MIN, or negating that
    // value, could overflow, so the extreme rows expect plain 1 and -1. The index column returns 1
    // even for equal indices, so it is not a strict ordering when an entry is compared with
    // itself.
    for (const Case& c : cases)
        EXPECT_EQ(CompareRows(a, c.i1, b, c.i2, c.column, c.direction), c.expected) << c.why;

    // Only the first part of a two-part caption counts.
    WindowEntry twoParts = Named("alpha");
    // "alpha" fills bytes 0 to 4 and its terminator byte 5, so the second part starts at 6.
    std::strcpy(twoParts.caption + 6, "zzz");
    EXPECT_EQ(CompareRows(twoParts, 0, a, 1, 1, 1), 0);
}

// The caption field holds two strings, the second starting right after the terminator of the
// first. The separator appears only when the second part is not empty.
TEST(MainDialogRows, CaptionShowsBothPartsWithTheSeparator) {
    WindowEntry entry = Named("Editor");
    char text[300];
    CaptionText(entry, " | ", text, sizeof(text));
    EXPECT_STREQ(text, "Editor");
    std::strcpy(entry.caption + 7, "notes.txt");
    CaptionText(entry, " | ", text, sizeof(text));
    EXPECT_STREQ(text, "Editor | notes.txt");
    // Ten bytes leave room for nine characters, which are exactly "Editor" and the separator.
    CaptionText(entry, " | ", text, 10);
    EXPECT_STREQ(text, "Editor | ") << "cut to the buffer";

    // A caption field without any terminator is read no further than the field.
    std::memset(entry.caption, 'x', sizeof(entry.caption));
    // The first part fills the whole field, so there is no second part; a length of exactly
    // kCaptionSize shows that no separator was added either.
    CaptionText(entry, "-", text, sizeof(text));
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(kCaptionSize));
}

// The words appear in the order of the array, however the flags were combined. Flags without a
// word, such as the list mark, add neither text nor a comma.
TEST(MainDialogRows, ActionSummaryInTheFixedOrder) {
    const char* const words[15] = {"Keep",
                                   "Ignore",
                                   "Close",
                                   "Move",
                                   "Size",
                                   "Minimize",
                                   "Maximize",
                                   "Restore",
                                   "Text Delay",
                                   "Time Delay",
                                   "Ignore If Exists",
                                   "Execute",
                                   "One Time Only",
                                   "Activate",
                                   "View"};
    struct Case {
        uint32_t flags;
        const char* expected;
    } cases[] = {
        {0, ""},
        {AF_LAST_POSITION | AF_LIST_MARK, ""},
        {AF_MOVE, "Move"},
        {AF_VIEW_MODE | AF_MOVE | AF_KEEP, "Keep, Move, View"},
        {0x0001040F, "Move, Size, Text Delay, View"},
        {AF_ACTIVATE | AF_ONE_TIME_ONLY | AF_EXECUTE | AF_IGNORE_IF_EXISTS,
         "Ignore If Exists, Execute, One Time Only, Activate"},
    };
    char text[200];
    for (const Case& c : cases) {
        ActionSummary(c.flags, words, text, sizeof(text));
        EXPECT_STREQ(text, c.expected) << std::hex << c.flags;
    }
    // Eight bytes hold seven characters and the terminator, so the cut may fall inside a word.
    ActionSummary(AF_KEEP | AF_IGNORE, words, text, 8);
    EXPECT_STREQ(text, "Keep, I");
}

// The client area grows by 200 x 100. Stretching adds this to the size, so 80 x 20 becomes 280 x
// 120, while right and bottom anchors add it to the position. For CentreBottom the centre scales
// with the width, 140 * 800 / 600 = 186 truncated, and half the control's width is taken off to
// give 146.
TEST(MainDialogAnchors, ControlsFollowTheEdgesTheirKindNames) {
    // Recorded in a 600 x 400 client area, placed in 800 x 500.
    const AnchorRect rect = {100, 50, 80, 20};
    struct Case {
        AnchorKind kind;
        AnchorRect expected;
    } cases[] = {
        {AnchorKind::StretchBoth, {100, 50, 280, 120}},
        {AnchorKind::StretchWidth, {100, 50, 280, 20}},
        {AnchorKind::Right, {300, 50, 80, 20}},
        {AnchorKind::RightBottom, {300, 150, 80, 20}},
        {AnchorKind::Bottom, {100, 150, 80, 20}},
        {AnchorKind::CentreBottom, {146, 150, 80, 20}},  // centre 140 of 600 -> 186 of 800
    };
    for (const Case& c : cases) {
        Anchor anchor = MakeAnchor(7, c.kind, rect, 600, 400);
        AnchorRect placed = PlaceAnchored(anchor, 800, 500);
        EXPECT_EQ(placed.left, c.expected.left) << static_cast<int>(c.kind);
        EXPECT_EQ(placed.top, c.expected.top) << static_cast<int>(c.kind);
        EXPECT_EQ(placed.width, c.expected.width) << static_cast<int>(c.kind);
        EXPECT_EQ(placed.height, c.expected.height) << static_cast<int>(c.kind);
        // Placement starts from the recorded rectangle and not from the last placed one, so
        // returning to 600 x 400 restores the original position without accumulated rounding.
        AnchorRect same = PlaceAnchored(anchor, 600, 400);
        EXPECT_EQ(same.left, rect.left);
        EXPECT_EQ(same.width, rect.width);
        EXPECT_EQ(same.top, rect.top);
    }
}

}  // namespace
