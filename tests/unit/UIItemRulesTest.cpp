/*
 * Checks the user interface rules that need no window: the table of command definitions, the
 * length of menu lists, the size of items, and the layout, placing and keyboard movement of popup
 * menus. Sizes build on each other: an item's parts and a margin give its preferred size, the
 * popup layout stacks items of those sizes, and the resulting width and height are what the
 * placing works with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/Commands.h"
#include "ui/ItemLayout.h"

namespace {

TEST(CommandTable, DefinitionsAreSortedEnabledAndDefaultTheirIds) {
    CCommandTable table;
    uint16_t list[] = {61729, kIdListEnd};
    // The ids are defined out of order, so the lookups below depend on the table sorting them.
    ASSERT_GE(table.Define(61728, kItemMenu, 0x180, 61728, 61728, list), 0);
    ASSERT_GE(table.Define(61440, kItemSeparator, 0x4, 0, kIdListEnd, nullptr), 0);
    ASSERT_GE(table.Define(61712, kItemButton, 0x180, kIdListEnd, kIdListEnd, nullptr), 0);
    EXPECT_EQ(table.Count(), 3);
    const CommandDefinition* d = table.Find(61712);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->flags, 0x1181u);  // 0x180 | 0x1001
    EXPECT_EQ(d->imageId, 61712);
    EXPECT_EQ(d->stringId, 61712);
    const CommandDefinition* separator = table.Find(61440);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->imageId, 0);  // only 65535 means "the id"
    EXPECT_EQ(separator->stringId, 61440);
    // The table keeps the caller's pointer and does not copy the list, so a list must live as long
    // as its definition is used.
    EXPECT_EQ(table.Find(61728)->data, list);
    EXPECT_EQ(table.Find(61441), nullptr);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(65535), nullptr);
    // Defining an id again replaces its definition rather than adding a second one.
    table.Define(61712, kItemButton, 0x80, 0, 0, nullptr);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Find(61712)->flags, 0x1081u);
}

TEST(CommandTable, CheckAndEnableChangeTheStateBits) {
    CCommandTable table;
    table.Define(100, kItemButton, 0, kIdListEnd, kIdListEnd, nullptr);
    CommandDefinition* d = table.Find(100);
    EXPECT_TRUE(table.SetChecked(100, true));
    EXPECT_TRUE(d->flags & kCmdChecked);
    // Hot and pressed are set by hand to show that disabling clears them too; a disabled item must
    // not go on looking active.
    d->flags |= kCmdHot | kCmdPressed;
    EXPECT_TRUE(table.Enable(100, false));
    EXPECT_EQ(d->flags & (kCmdEnabled | kCmdHot | kCmdPressed), 0u);
    EXPECT_TRUE(d->flags & kCmdChecked);  // disabling keeps the check
    EXPECT_TRUE(table.Enable(100, true));
    EXPECT_TRUE(d->flags & kCmdEnabled);
    EXPECT_TRUE(table.SetChecked(100, false));
    EXPECT_FALSE(d->flags & kCmdChecked);
    // An unknown id gives false and creates no definition.
    EXPECT_FALSE(table.SetChecked(101, true));
    EXPECT_FALSE(table.Enable(101, true));
}

TEST(MenuList, LengthStopsAtTheEndMark) {
    uint16_t list[] = {1, kIdSeparator, 3, kIdListEnd, 9};
    // The separator counts as an entry, the end mark does not, and the 9 behind it is not reached.
    EXPECT_EQ(MenuListLength(list), 3);
    EXPECT_EQ(MenuListLength(nullptr), 0);
    uint16_t unterminated[] = {1, 2, 3, 4};
    EXPECT_EQ(MenuListLength(unterminated, 4), 4);  // never reads past the limit
}

TEST(ItemSize, PartsAndMarginsAddUp) {
    const int m = 3;
    struct Case {
        ItemParts parts;
        int width, height;
    } cases[] = {
        // Text only: margin, text, margin; height text + 2 margins.
        {{0, 0, 50, 16, 0, 0, 0, 0, 0}, 3 + 50 + 3, 16 + 6},
        // Image, text and a second text: 3 + (16+3) + (50+3) + (20+12).
        {{16, 16, 50, 16, 20, 16, 0, 0, 0}, 3 + 19 + 53 + 32, 22},
        // Menu item in a popup: six margins for the arrow part; a tall image sets the height.
        {{24, 24, 50, 16, 0, 0, 0, 0, 6}, 3 + 18 + 27 + 53, 30},
        // Fixed parts (a separator 6 pixels high, no text).
        {{0, 0, 0, 0, 0, 0, 0, 6, 0}, 3, 12},
    };
    // Width is one margin plus each present part with its own trailing space, so the separator
    // without parts is just 3 wide. Height is the tallest part plus two margins: the 24 high image
    // gives 24 + 6 = 30, the separator 6 + 6 = 12.
    for (const Case& c : cases) {
        EXPECT_EQ(PreferredWidth(c.parts, m), c.width);
        EXPECT_EQ(PreferredHeight(c.parts, m), c.height);
    }
}

TEST(ItemSize, FactorsWidenTheTextAndTheTextIsAtLeast16High) {
    ItemParts p = {0, 0, 40, 13, 0, 0, 0, 0, 0};
    // Factors scale the last argument: 0.5 * 14 = 7 widens 40 to 47. The height stays 13 and is
    // then raised to the minimum of 16. In the second case 13 + 14 = 27 is above the minimum and
    // stays.
    ApplySizeFactors(p, 0.5f, 0.0f, 14);
    EXPECT_EQ(p.textWidth, 47);
    EXPECT_EQ(p.textHeight, 16);
    ItemParts q = {0, 0, 40, 13, 0, 0, 0, 0, 0};
    ApplySizeFactors(q, 0, 1.0f, 14);
    EXPECT_EQ(q.textHeight, 27);
}

TEST(PopupLayout, ItemsShareTheImageColumnAndStackFromThree) {
    std::vector<ItemParts> parts = {
        {16, 16, 80, 16, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 6, 0},    // separator
        {0, 0, 30, 16, 0, 0, 0, 0, 6},  // submenu item without an image
    };
    PopupLayout layout = LayoutPopup(parts, 3);
    EXPECT_EQ(layout.imageColumn, 20);
    // LayoutPopup changes the parts it is given: an item without an image gets the column's width
    // so that texts line up, while the separator keeps 0.
    EXPECT_EQ(parts[2].imageWidth, 20);
    EXPECT_EQ(parts[1].imageWidth, 0);
    // Widest: the first, 3 + 23 + 83 = 109 (the submenu item is 3 + 18 + 23 + 33 = 77).
    ASSERT_EQ(layout.items.size(), 3u);
    EXPECT_EQ(layout.items[0].left, 3);
    EXPECT_EQ(layout.items[0].top, 3);
    EXPECT_EQ(layout.items[0].Width(), 109);
    EXPECT_EQ(layout.items[1].top, 3 + 22);
    EXPECT_EQ(layout.items[2].top, 3 + 22 + 12);
    // Narrower items are stretched to the widest one, here from 77 to 109.
    EXPECT_EQ(layout.items[2].Width(), 109);
    // The popup adds a border of 3 on each side: 109 + 6 = 115.
    EXPECT_EQ(layout.width, 115);
    EXPECT_EQ(layout.height, 22 + 12 + 22 + 6);
}

TEST(PopupPlace, OpensBelowOrBesideAndTurnsAtTheMonitorEdges) {
    const PwRect monitor = {0, 0, 1000, 800};
    struct Case {
        PwRect item;
        int width, height;
        bool submenu;
        int x, y;
        const char* why;
    } cases[] = {
        {{100, 50, 160, 70}, 200, 300, false, 100, 70, "below, left-aligned"},
        {{900, 50, 960, 70}, 200, 300, false, 760, 70, "ends at the item's right edge"},
        {{100, 700, 160, 720}, 200, 300, false, 100, 400, "opens above the item"},
        {{100, 50, 300, 70}, 200, 300, true, 298, 48, "beside the item"},
        {{700, 50, 900, 70}, 200, 300, true, 500, 48, "ends at the item's left edge"},
        {{100, 600, 300, 620}, 200, 300, true, 298, 320, "ends level with the item's bottom"},
        {{500, 400, 500, 400}, 200, 300, false, 500, 400, "at a point: the window menu"},
    };
    // A plain popup starts at the item's left and bottom edges. Where 900 + 200 passes 1000 it
    // ends at the right edge, 960 - 200 = 760; where 720 + 300 passes 800 it opens above, 700 -
    // 300 = 400. A submenu overlaps its item by 2, giving 298 and 48, and near the bottom its
    // lower edge meets the item's, 620 - 300 = 320.
    for (const Case& c : cases) {
        PwPoint p = PlacePopup(c.item, c.width, c.height, c.submenu, monitor);
        EXPECT_EQ(p.x, c.x) << c.why;
        EXPECT_EQ(p.y, c.y) << c.why;
    }
}

TEST(MenuKeys, NextSelectableWrapsAndSkips) {
    // A current index of -1 means nothing is selected: moving forward then starts at index 0,
    // moving backward at the end, where index 3 is skipped and 2 is found.
    std::vector<bool> s = {true, false, true, false};
    struct Case {
        int current, direction, next;
    } cases[] = {{-1, 1, 0}, {0, 1, 2}, {2, 1, 0}, {0, -1, 2}, {-1, -1, 2}, {1, 1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(NextSelectable(s, c.current, c.direction), c.next)
            << c.current << " " << c.direction;
    // With nothing to select the search must end after one round and give -1 instead of circling.
    EXPECT_EQ(NextSelectable({false, false}, -1, 1), -1);
    EXPECT_EQ(NextSelectable({}, -1, 1), -1);
    // A lone selectable item is its own successor.
    EXPECT_EQ(NextSelectable({true}, 0, 1), 0);
}

}  // namespace
