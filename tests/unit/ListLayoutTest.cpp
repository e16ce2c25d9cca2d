/*
 * Checks the arithmetic and small decisions behind a list with columns: column edges, scrolling,
 * heights, sort arrows, clicks and row lookup. The functions take plain numbers and flags, so no
 * window is needed. Sort direction has one meaning throughout: 1 is ascending, -1 descending and 0
 * none.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/ListLayout.h"

namespace {

TEST(ListColumns, LeftEdgesAccumulateAndTotalIsTheirSum) {
    const int32_t widths[] = {30, 100, 0, 57};
    int32_t lefts[4] = {-1, -1, -1, -1};
    EXPECT_EQ(LayOutColumns(widths, 4, lefts), 187);
    EXPECT_EQ(lefts[0], 0);
    EXPECT_EQ(lefts[1], 30);
    EXPECT_EQ(lefts[2], 130);
    EXPECT_EQ(lefts[3], 130) << "a zero-width column starts where the next does";
    EXPECT_EQ(LayOutColumns(widths, 0, lefts), 0) << "no columns: total width 0";
}

// The upper bound is total minus visible, here 500 - 300 = 200, or 0 when everything fits.
// Clamping applies to every request, even one that does not scroll, so a position of 120 drops to
// 100 once the columns shrink to 400.
TEST(ListScroll, NeverPastTotalMinusVisibleNorBelowZero) {
    struct Case {
        int position, request, track, total, visible, expected;
        const char* why;
    } cases[] = {
        {0, kScrollLineRight, 0, 500, 300, 16, "line right"},
        {10, kScrollLineLeft, 0, 500, 300, 0, "line left stops at 0"},
        {190, kScrollLineRight, 0, 500, 300, 200, "line right stops at total - visible"},
        {0, kScrollPageRight, 0, 500, 300, 200, "a page is the list's width, clamped"},
        {150, kScrollPageLeft, 0, 500, 300, 0, "page left clamped at 0"},
        {0, kScrollThumbTrack, 120, 500, 300, 120, "thumb track goes to the reported position"},
        {0, kScrollThumbTrack, 499, 500, 300, 200, "thumb track beyond the bound"},
        {120, 8 /* end scroll */, 0, 500, 300, 120, "other requests keep the position"},
        {120, 8, 0, 250, 300, 0, "everything fits: no scrolling at all"},
        {120, 8, 0, 400, 300, 100, "columns narrowed: clamped to the new bound"},
        {50, kScrollLineRight, 0, 300, 300, 0, "exactly fitting: nothing to scroll"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollFor(c.position, c.request, 300, c.track, c.total, c.visible), c.expected)
            << c.why;
}

// A row is 1.4 times the text height, truncated.
TEST(ListHeights, RowFromTextHeightAndHeaderFromRow) {
    EXPECT_EQ(ListRowHeight(13), 18);  // 18.2 truncated
    EXPECT_EQ(ListRowHeight(16), 22);  // 22.4
    EXPECT_EQ(ListHeaderHeight(18), 19);
    EXPECT_EQ(ListHeaderHeight(22), 24);
}

// The height is a third of the row, lowered by one when even: 18 / 3 = 6 gives 5, and 24 / 3 = 8
// gives 7.
TEST(SortArrows, HeightIsOddAThirdOfTheRow) {
    struct Case {
        int row, h;
    } cases[] = {{18, 5}, {21, 7}, {22, 7}, {24, 7}, {27, 9}, {9, 3}};
    for (const Case& c : cases) EXPECT_EQ(SortArrowHeight(c.row), c.h) << c.row;
}

// Renders the arrow as text, one line per pixel row, so that a wrong shape is readable in the
// failure message.
std::string Draw(int h, bool down) {
    std::string picture;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 2 * h; ++x) picture += SortArrowPixel(h, down, x, y) ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

// Pointing down, row y is indented by y pixels on both sides, giving widths of 6, 4 and 2 for
// height 3. The upward arrow has the same rows in reverse order.
TEST(SortArrows, TrianglesOfTwiceTheirHeight) {
    EXPECT_EQ(Draw(3, true),
              "######\n"
              ".####.\n"
              "..##..\n");
    EXPECT_EQ(Draw(3, false),
              "..##..\n"
              ".####.\n"
              "######\n");
    EXPECT_FALSE(SortArrowPixel(3, true, 6, 0)) << "outside the image";
    EXPECT_FALSE(SortArrowPixel(3, true, 0, 3)) << "outside the image";
}

// Descending adds 1 to the image index and a lock adds 2; without a direction there is no image,
// locked or not.
TEST(SortArrows, ImageByDirectionAndLock) {
    EXPECT_EQ(SortArrowImage(1, false), 0);
    EXPECT_EQ(SortArrowImage(-1, false), 1);
    EXPECT_EQ(SortArrowImage(1, true), 2);
    EXPECT_EQ(SortArrowImage(-1, true), 3);
    EXPECT_EQ(SortArrowImage(0, false), -1);
    EXPECT_EQ(SortArrowImage(0, true), -1);
}

TEST(SortClicks, SortedColumnTogglesOtherColumnKeepsDirection) {
    struct Case {
        int clicked, column, direction, expected;
        const char* why;
    } cases[] = {
        {2, 2, 1, -1, "ascending turns descending"},
        {2, 2, -1, 1, "descending turns ascending"},
        {3, 2, 1, 1, "another column keeps ascending"},
        {3, 2, -1, -1, "another column keeps descending"},
        {3, 2, 0, 1, "no direction: ascending"},
        {2, 2, 0, 1, "no direction on the same column: ascending"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionAfterClick(c.clicked, c.column, c.direction), c.expected) << c.why;
}

// A row of -1 means that the press hit no row.
TEST(RightPress, KeepsASelectedRowsSelectionElseSelectsOnlyThatRow) {
    EXPECT_EQ(RightPressRule(3, true), RightPressSelection::Keep);
    EXPECT_EQ(RightPressRule(3, false), RightPressSelection::SelectOnly);
    EXPECT_EQ(RightPressRule(-1, false), RightPressSelection::ClearAll);
}

// The row is the top row plus y / height: 2 + 40 / 18 = 4, while 2 + 60 / 18 = 5 is past the last
// of five rows. A negative y needs its own check, since -1 / 18 truncates to 0 and would hit the
// top row.
TEST(RowAt, CountsFromTheTopRowAndStopsAfterTheLast) {
    EXPECT_EQ(RowAt(0, 0, 18, 5), 0);
    EXPECT_EQ(RowAt(17, 0, 18, 5), 0);
    EXPECT_EQ(RowAt(18, 0, 18, 5), 1);
    EXPECT_EQ(RowAt(40, 2, 18, 5), 4);
    EXPECT_EQ(RowAt(60, 2, 18, 5), -1) << "below the last row";
    EXPECT_EQ(RowAt(-1, 0, 18, 5), -1);
    EXPECT_EQ(RowAt(5, 0, 18, 0), -1) << "empty list";
}

}  // namespace
