/*
 * Checks two layout calculations with plain numbers and no real window: whether a check box lies
 * on a group box's top line, and how many spaces make room for its square.
 */
#include <gtest/gtest.h>

#include "ui/CaptionCheckBox.h"

namespace {

// The check box is 14 high, so its top may differ from the group's top by up to 7. Its left edge
// must lie in 10 to 209, the right edge excluded.
TEST(SitsOnCaption, CheckBoxOnTheTopLineOfAGroupBox) {
    const PwRect group = {10, 20, 210, 120};
    constexpr uint32_t kGroupBox = 7;
    struct Case {
        PwRect checkBox;
        uint32_t style;
        bool expected;
        const char* why;
    } cases[] = {
        {{20, 18, 120, 32}, kGroupBox, true, "two pixels above the group box's top"},
        {{20, 27, 120, 41}, kGroupBox, true, "seven below: exactly half its height"},
        {{20, 28, 120, 42}, kGroupBox, false, "eight below: inside the group, not on its line"},
        {{20, 13, 120, 27}, kGroupBox, true, "seven above"},
        {{20, 12, 120, 26}, kGroupBox, false, "eight above"},
        {{10, 20, 110, 34}, kGroupBox, true, "left edge on the group box's left edge"},
        {{210, 20, 310, 34}, kGroupBox, false, "left edge on the group box's right edge"},
        {{5, 20, 110, 34}, kGroupBox, false, "starts left of the group box"},
        {{20, 20, 120, 34}, 0, false, "a plain static or push button left of it"},
        {{20, 20, 120, 34}, 0x50000003, true, "only the low three bits count"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SitsOnCaption(c.checkBox, group, c.style), c.expected) << c.why;
}

// The difference of the two widths is one space: 10 - 7 = 3, and 13 / 3 + 1 = 5.
TEST(CaptionSpaceCount, CoversTheSquareWithSpaces) {
    EXPECT_EQ(CaptionSpaceCount(13, 10, 7), 5) << "13 / 3 + 1";
    EXPECT_EQ(CaptionSpaceCount(12, 10, 7), 5) << "12 / 3 + 1";
    EXPECT_EQ(CaptionSpaceCount(13, 7, 7), 14) << "a space of no width counts as one pixel";
    EXPECT_EQ(CaptionSpaceCount(0, 10, 7), 1);
}

}  // namespace
