/*
 * Checks the arithmetic that carries rectangles between monitors of different scale, on fixed
 * monitor tables instead of real displays. The tests go from rounding one length, through choosing
 * the monitor a rectangle belongs to, to converting between physical and logical views and
 * resizing a window that changes monitor. A table entry holds the monitor rectangle, its work area
 * and its DPI, where 96 is 100 %. Cases name monitors by index, so reordering a table changes the
 * expected results.
 */
#include <gtest/gtest.h>

#include "framework/DpiScaling.h"

namespace {

bool Same(const PwRect& a, const PwRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const PwRect& actual, const PwRect& expected) {
    // An AssertionResult instead of a bool lets EXPECT_TRUE print both rectangles on a mismatch,
    // and callers can still append their own reason.
    if (Same(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "{" << actual.left << ", " << actual.top << ", " << actual.right << ", "
           << actual.bottom << "}, expected {" << expected.left << ", " << expected.top << ", "
           << expected.right << ", " << expected.bottom << "}";
}

// Five monitors of 100, 125, 150, 175 and 200 %, side by side, the 150 % one the primary at the
// origin so that two stand at negative x.
const ScaledMonitor kSideBySide[] = {
    {{-3840, 0, -1920, 1080}, {-3840, 0, -1920, 1040}, 96},
    {{-1920, 0, 0, 1080}, {-1920, 0, 0, 1040}, 120},
    {{0, 0, 2880, 1800}, {0, 0, 2880, 1740}, 144},
    {{2880, 0, 6720, 2160}, {2880, 0, 6720, 2100}, 168},
    {{6720, 0, 10560, 2160}, {6720, 0, 10560, 2100}, 192},
};

// The same scales stacked, a 200 % monitor above the primary at negative y.
const ScaledMonitor kStacked[] = {
    {{0, -2160, 3840, 0}, {0, -2160, 3840, -2100}, 192},
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96},
    {{0, 1080, 2560, 2520}, {0, 1080, 2560, 2480}, 120},
};

TEST(DpiScaling, ScaleLengthRoundsHalfAwayFromZero) {
    // 2 at 120/96 is 2.5 and gives 3, while -2 gives -3. A DPI of zero or less gives the result
    // that 96 would: 100 * 192 / 96 = 200. The last length would be 4000000000, beyond int, and is
    // held at the largest int.
    struct Case {
        int length, toDpi, fromDpi, expected;
    } cases[] = {
        {100, 144, 96, 150}, {100, 96, 144, 67},  {1, 120, 96, 1},
        {2, 120, 96, 3},     {-2, 120, 96, -3},   {-100, 96, 144, -67},
        {100, 0, 96, 100},   {100, 192, -1, 200}, {2000000000, 192, 96, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleLength(c.length, c.toDpi, c.fromDpi), c.expected)
            << c.length << " at " << c.toDpi << "/" << c.fromDpi;
}

TEST(DpiScaling, MonitorOfRectTakesLargestOverlapThenNearest) {
    // Overlap decides before distance: the rectangle from -500 to 1500 has 500 columns on the 125
    // % monitor and 1500 on the primary, index 2. Beside the narrow stacked monitor the gaps are
    // 80 px to it, 500 to the one above and 480 to the one below, so index 1 wins.
    struct Case {
        const ScaledMonitor* monitors;
        int count;
        PwRect rect;
        int expected;
        const char* why;
    } cases[] = {
        {kSideBySide, 5, {-3000, 100, -2000, 500}, 0, "inside the leftmost, negative x"},
        {kSideBySide, 5, {-500, 100, 1500, 500}, 2, "across two: more of it on the primary"},
        {kSideBySide, 5, {-1500, 100, 500, 500}, 1, "across two: more of it on the 125 %"},
        {kSideBySide, 5, {2500, 1900, 3500, 2100}, 3, "below the primary's bottom, on the 175 %"},
        {kSideBySide, 5, {20000, 0, 20100, 100}, 4, "off every monitor: the nearest"},
        {kSideBySide, 5, {-5000, 5000, -4900, 5100}, 0, "off below-left: the nearest"},
        {kStacked, 3, {100, -300, 900, 100}, 0, "mostly on the monitor above"},
        {kStacked, 3, {100, 900, 900, 1300}, 2, "mostly on the monitor below"},
        {kStacked, 3, {2000, 500, 2100, 600}, 1, "beside the narrow one: the smallest gap wins"},
        {kStacked, 0, {0, 0, 10, 10}, -1, "no monitor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitorOfRect(c.monitors, c.count, c.rect), c.expected) << c.why;
}

TEST(DpiScaling, LogicalViewScalesAboutTheMonitorsCorner) {
    // Offsets from the monitor's corner are scaled, not the coordinates themselves. On the 175 %
    // monitor the left edge 3080 is 200 from the corner at 2880; 200 * 144 / 168 = 171.4 gives 171
    // and so 3051.
    struct Case {
        const ScaledMonitor* monitors;
        int count;
        int systemDpi;
        PwRect physical, logical;
        const char* why;
    } cases[] = {
        {kSideBySide,
         5,
         144,
         {100, 100, 1600, 1000},
         {100, 100, 1600, 1000},
         "on a monitor of the system's scale nothing changes"},
        {kSideBySide,
         5,
         144,
         {-3840, 0, -2840, 800},
         {-3840, 0, -2340, 1200},
         "a 100 % monitor seen from 150 %: larger"},
        {kSideBySide,
         5,
         144,
         {-1820, 50, -820, 850},
         {-1800, 60, -600, 1020},
         "a 125 % monitor seen from 150 %"},
        {kSideBySide,
         5,
         144,
         {3080, 100, 4480, 1500},
         {3051, 86, 4251, 1286},
         "a 175 % monitor seen from 150 %: smaller"},
        {kSideBySide,
         5,
         96,
         {6920, 200, 8920, 1200},
         {6820, 100, 7820, 600},
         "a 200 % monitor seen from 100 %: half"},
        {kStacked,
         3,
         96,
         {400, -2000, 2400, -1000},
         {200, -2080, 1200, -1580},
         "above at 200 %, negative y: scaled about its own top-left"},
        {kStacked,
         3,
         96,
         {100, 1180, 1100, 1680},
         {80, 1160, 880, 1560},
         "below at 125 % seen from 100 %"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(
            RectIs(PhysicalToLogical(c.physical, c.monitors, c.count, c.systemDpi), c.logical))
            << c.why;
        // The way back must be exact even where the way there rounded: 171 * 168 / 144 = 199.5
        // goes up to 200 and restores 3080, where truncation would give 3079.
        EXPECT_TRUE(
            RectIs(LogicalToPhysical(c.logical, c.monitors, c.count, c.systemDpi), c.physical))
            << c.why << " (back)";
    }
}

// The fault that per-monitor awareness removes: a system-aware process that learned a place in its
// own view and applies it again in physical terms sees the size grow at every round trip.
TEST(DpiScaling, MixingTheTwoViewsDriftsTheSize) {
    const PwRect learned = {-3840, 0, -2840, 800};  // 1000 x 800 on the 100 % monitor
    PwRect place = learned;
    // Each pass multiplies by 144 / 96, so the width goes 1000, 1500, 2250, 3375. The largest part
    // stays on the 100 % monitor throughout, which keeps the factor the same.
    for (int i = 0; i < 3; ++i) place = PhysicalToLogical(place, kSideBySide, 5, 144);
    EXPECT_GT(place.Width(), 2 * learned.Width());
    EXPECT_TRUE(RectIs(
        LogicalToPhysical(PhysicalToLogical(learned, kSideBySide, 5, 144), kSideBySide, 5, 144),
        learned));
}

TEST(DpiScaling, LogicalMonitorRectKeepsTheCorner) {
    // Width and height scale while left and top stay: 3840 x 2160 at 192 DPI seen from 96 is 1920
    // x 1080.
    EXPECT_TRUE(RectIs(LogicalMonitorRect(kSideBySide[4], 96), {6720, 0, 8640, 1080}));
    EXPECT_TRUE(RectIs(LogicalMonitorRect(kStacked[0], 96), {0, -2160, 1920, -1080}));
    EXPECT_TRUE(RectIs(LogicalMonitorRect(kSideBySide[1], 120), kSideBySide[1].monitor));
}

TEST(DpiScaling, KeepVisibleSizeScalesBetweenMonitorsOfDifferentScale) {
    // The DPI of target's monitor is the old scale and that of place's monitor the new one. From
    // 125 % to 150 % a width of 1000 becomes 1000 * 144 / 120 = 1200. From 100 % to 200 % a width
    // of 2000 would be 4000, more than the work area's 3840, so it is cut to 3840 and left moves
    // from 7000 to 6720. With no monitors, place comes back as it is.
    struct Case {
        const ScaledMonitor* monitors;
        int count;
        PwRect target, place, expected;
        const char* why;
    } cases[] = {
        {kSideBySide,
         5,
         {-3000, -500, -2000, 300},
         {-3000, 0, -2000, 800},
         {-3000, 0, -2000, 800},
         "moved on its own monitor: unchanged"},
        {kSideBySide,
         5,
         {-1500, -700, -500, 100},
         {100, 0, 1100, 800},
         {100, 0, 1300, 960},
         "125 % to 150 %: grows by 6/5"},
        {kSideBySide,
         5,
         {7000, -1900, 9000, 100},
         {-3740, 0, -1740, 2000},
         {-3740, 0, -2740, 1000},
         "200 % to 100 %: halves where it stands"},
        {kSideBySide,
         5,
         {-3800, -700, -1900, 300},
         {3000, 0, 4900, 1000},
         {3000, 0, 6325, 1750},
         "100 % to 175 %, fits its work area"},
        {kSideBySide,
         5,
         {-3840, -900, -1920, 100},
         {7000, 0, 9000, 1000},
         {6720, 0, 10560, 2000},
         "100 % to 200 %: too wide, shrunk to the work area and moved onto it"},
        {kStacked,
         3,
         {0, -2200, 3000, -1000},
         {0, 0, 3000, 1000},
         {0, 0, 1500, 500},
         "stacked: from 200 % above to 100 %"},
        {kSideBySide,
         5,
         {20000, 0, 21000, 800},
         {9560, 0, 10560, 800},
         {9560, 0, 10560, 800},
         "its monitor is gone: its scale unknown, unchanged"},
        {kSideBySide, 0, {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 15, 15}, "no monitors"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(RectIs(KeepVisibleSize(c.target, c.place, c.monitors, c.count), c.expected))
            << c.why;
}

}  // namespace
