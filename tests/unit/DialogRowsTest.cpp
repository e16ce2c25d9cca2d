/*
 * Checks two layout helpers for dialog controls on fixed rectangles, so no window is created.
 * LevelRows takes the controls and a text height and returns one rectangle per control, in the
 * same order, moved up or down until the texts of a row share a line. TextLines adds each
 * control's textTop to that result, which lets the tests compare text lines instead of box tops.
 * MatchBoxHeight is tested apart, one edit at a time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/DialogRows.h"

namespace {

using K = RowControlKind;

// The text line of each control after levelling.
std::vector<int> TextLines(const std::vector<RowControl>& controls,
                           const std::vector<PwRect>& level) {
    std::vector<int> lines;
    // Both vectors are walked with one index, so level needs an entry for each control; the caller
    // asserts equal sizes first.
    for (size_t i = 0; i < controls.size(); ++i)
        lines.push_back(level[i].top + controls[i].textTop);
    return lines;
}

// Window Properties at 144 DPI as the template places it (text height 19): a match row (label,
// drop-down, edit), a position row (label, check box, drop-down, two edits), a row of check boxes
// behind a label, and an edit row with its unit label.
const std::vector<RowControl> kRows = {
    {K::Label, {21, 52, 117, 71}, 0},       {K::DropDown, {180, 45, 342, 72}, 4},
    {K::Edit, {360, 45, 870, 74}, 3},       {K::Label, {21, 306, 84, 326}, 0},
    {K::CheckBox, {180, 306, 275, 329}, 2}, {K::DropDown, {338, 300, 473, 327}, 4},
    {K::Edit, {522, 299, 617, 326}, 3},     {K::Edit, {680, 299, 775, 326}, 3},
    {K::Label, {21, 423, 84, 441}, 0},      {K::CheckBox, {180, 423, 252, 446}, 2},
    {K::CheckBox, {338, 423, 421, 446}, 2}, {K::CheckBox, {180, 488, 367, 511}, 2},
    {K::Edit, {405, 486, 518, 513}, 3},     {K::Label, {527, 491, 612, 509}, 0},
};

TEST(DialogRows, EachRowsTextsShareTheAnchorsLine) {
    const std::vector<PwRect> level = LevelRows(kRows, 19);
    ASSERT_EQ(level.size(), kRows.size());
    const std::vector<int> lines = TextLines(kRows, level);
    // first and end are half-open index ranges into kRows. In the second row the drop-down sets
    // 300 + 4 = 304, so the check box with textTop 2 goes from 306 to 302.
    struct Row {
        size_t first, end;
        int line;
        const char* why;
    } rows[] = {
        {0, 3, 49, "the drop-down list stays; label and edit come to its line"},
        {3, 8, 304, "the drop-down list wins over the check box and edits before it"},
        {8, 11, 425, "no box in the row: the first check box stays, the label follows"},
        {11, 14, 489, "an edit wins over the check box; the unit label follows"},
    };
    for (const Row& row : rows)
        for (size_t i = row.first; i < row.end; ++i) EXPECT_EQ(lines[i], row.line) << row.why;
    for (size_t i = 0; i < kRows.size(); ++i) {
        EXPECT_EQ(level[i].Height(), kRows[i].rect.Height()) << "only tops move: " << i;
        EXPECT_EQ(level[i].left, kRows[i].rect.left) << i;
        EXPECT_EQ(level[i].right, kRows[i].rect.right) << i;
    }
    EXPECT_EQ(level[1].top, 45) << "a drop-down list never moves";
    EXPECT_EQ(level[5].top, 300);
}

TEST(DialogRows, RowsSplitAtHalfATextHeight) {
    // Text height 19: a centre 8 px below the row's first is in the row, 10 px below is not.
    const std::vector<RowControl> controls = {
        {K::Edit, {0, 10, 50, 30}, 3},
        {K::Label, {60, 19, 90, 37}, 0},
        {K::Label, {100, 21, 130, 39}, 0},
    };
    // Distance counts from the row's first centre, not from the previous control: the centres are
    // 20, 28 and 30, and the third starts a row although it is 2 px below the second.
    const std::vector<PwRect> level = LevelRows(controls, 19);
    EXPECT_EQ(level[0].top, 10);
    EXPECT_EQ(level[1].top, 13) << "8 px below the edit's centre: the edit's row";
    EXPECT_EQ(level[2].top, 21) << "10 px below: a row of its own, left alone";
    EXPECT_TRUE(LevelRows({}, 19).empty());
}

TEST(DialogRows, EditsTakeTheDropDownsHeightAboutTheirCentre) {
    struct Case {
        PwRect edit;
        int box;
        PwRect expected;
        const char* why;
    } cases[] = {
        {{5, 10, 50, 39}, 27, {5, 11, 50, 38}, "2 px shorter: one off each end"},
        {{5, 10, 50, 30}, 21, {5, 10, 50, 31}, "1 px taller: the pixel goes below"},
        {{5, 10, 50, 30}, 23, {5, 9, 50, 32}, "3 px taller: one above, two below"},
        {{5, 10, 50, 30}, 20, {5, 10, 50, 30}, "already as tall"},
    };
    for (const Case& c : cases) {
        // The first edit is 29 high, so a box of 27 moves the top down by (29 - 27) / 2 = 1.
        const PwRect r = MatchBoxHeight(c.edit, c.box);
        EXPECT_EQ(r.top, c.expected.top) << c.why;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
        EXPECT_EQ(r.left, c.expected.left) << c.why;
        EXPECT_EQ(r.right, c.expected.right) << c.why;
    }
}

}  // namespace
