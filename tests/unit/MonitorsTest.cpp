#include <gtest/gtest.h>

#include <cstdint>

#include "framework/Monitors.h"

namespace {

// The two share the line x = 1920. Right and bottom edges lie outside a rectangle, so a point on
// that line belongs to the second monitor only.
const PwRect kTwoMonitors[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};

TEST(PickMonitor, FollowsContainmentThenNearestCorner) {
    // For (3300, 1100) the second monitor's corner (3200, 1024) is 100 across and 76 down, while
    // the first monitor's nearest corner is 1380 across.
    struct Case {
        int x, y, expected;
        const char* why;
    } cases[] = {
        {100, 100, 0, "inside the first"},
        {2000, 10, 1, "inside the second"},
        {1920, 500, 1, "the left edge belongs to the second"},
        {3300, 1100, 1, "outside: nearest is the second's bottom-right corner"},
        {-50, -50, 0, "outside: nearest is the first's top-left corner"},
        {1900, 1060, 0, "inside the first near the edge"},
        {5000, 5000, 0, "outside and farther than 1000 from any corner: monitor 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickMonitor(kTwoMonitors, 2, c.x, c.y), c.expected) << c.why;
}

TEST(PickMonitor, SingleMonitorIsNotEvenTested) {
    const PwRect one[] = {{0, 0, 800, 600}};
    EXPECT_EQ(PickMonitor(one, 1, -5000, 9000), 0);
    // A count of 0 also gives index 0, so a caller must not take the result as proof that a
    // monitor exists.
    EXPECT_EQ(PickMonitor(one, 0, 10, 10), 0);
}

TEST(PickMonitor, FirstStrictlySmallerDistanceWins) {
    // Two monitors whose corners are equally far from the point: the first stays.
    const PwRect twins[] = {{0, 0, 100, 100}, {200, 0, 300, 100}};
    // The point is 50 pixels across and 50 up or down from the facing corners of both.
    EXPECT_EQ(PickMonitor(twins, 2, 150, 50), 0);
}

TEST(CentreInMonitor, CentresThenClampsIntoTheMonitor) {
    const PwRect monitor = {0, 0, 1920, 1080};
    // The second row centres 100 in a width of 401: 301 / 2 = 150, plus 100 gives 250. In the
    // fifth the window is 480 wider than the monitor, so x may range from -480 to 0 and the
    // centred -240 stands. The last row would give 500 - 240 = 260 and is held at 0.
    struct Case {
        PwRect reference;
        int width, height;
        PwPoint expected;
        const char* why;
    } cases[] = {
        {{0, 0, 1920, 1080}, 400, 300, {760, 390}, "centred on the desktop"},
        {{100, 100, 501, 401}, 100, 100, {250, 200}, "integer division"},
        {{-300, -200, 100, 200}, 400, 300, {0, 0}, "parent partly off-screen is pushed inside"},
        {{1800, 1000, 2400, 1400}, 400, 300, {1520, 780}, "pushed back from the right and bottom"},
        {{0, 0, 1920, 1080}, 2400, 1200, {-240, -60}, "larger than the monitor: bounds swap"},
        {{500, 0, 2420, 1080}, 2400, 1200, {0, -60}, "larger and off-centre: held in the swapped bounds"},
    };
    for (const Case& c : cases) {
        PwPoint p = CentreInMonitor(c.reference, c.width, c.height, monitor);
        EXPECT_EQ(p.x, c.expected.x) << c.why;
        EXPECT_EQ(p.y, c.expected.y) << c.why;
    }
}

TEST(ScaleBetweenMonitors, RoundsHalfUp) {
    // The factors are 1.5 across and 0.5 down, so the 200 by 100 window becomes 300 by 50.
    PwRect r = ScaleBetweenMonitors({101, 51, 301, 151}, {0, 0, 1000, 1000}, {0, 0, 1500, 500});
    EXPECT_EQ(r.left, 152);   // 151.5 rounds up
    EXPECT_EQ(r.top, 26);     // 25.5 rounds up
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 50);
}

// Scaled from the old monitor's origin to the new one's: a window of an undocked monitor lands on
// the monitor that took its place, not as far from the origin as the scale factors push it.
TEST(ScaleBetweenMonitors, KeepsThePlaceWithinTheMonitor) {
    PwRect r =
        ScaleBetweenMonitors({1400, 100, 1800, 400}, {1280, 0, 2304, 768}, {0, 0, 1280, 1024});
    // The window lies 120 from its monitor's left edge, and 120 * 1280 / 1024 = 150. Downwards,
    // 100 * 1024 / 768 = 133.3 rounds to 133.
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 133);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 400);
    // The same monitor on both sides must change nothing, even with a negative origin.
    r = ScaleBetweenMonitors({-900, 50, -500, 350}, {-1024, 0, 0, 768}, {-1024, 0, 0, 768});
    EXPECT_EQ(r.left, -900);
    EXPECT_EQ(r.right, -500);
}

// A laptop screen with a taskbar and a docked monitor to its right, shorter than it.
const PwRect kLaptop = {0, 0, 1280, 984};
const PwRect kDocked = {1280, 0, 2304, 768};
// The laptop comes first, so a count of 1 means undocked and 2 means docked.
const PwRect kDesk[] = {kLaptop, kDocked};
constexpr int kCaption = 23;

TEST(ReachablePlace, KeepsWhatAMonitorShowsAndBringsBackTheRest) {
    // Undocked, the 600-pixel window at 1500 moves left until its right edge is at 1280, which
    // gives 680. At top -8 a caption of 23 pixels still shows 15 rows, so the window stays. The
    // one at 1400, 800 is 32 below the docked monitor but 120 right of the laptop, so it goes up
    // to 768 - 200 = 568.
    struct Case {
        PwRect target;
        int areas;  // 1: the laptop alone (undocked), 2: docked
        PwRect expected;
        const char* why;
    } cases[] = {
        {{100, 100, 700, 500}, 1, {100, 100, 700, 500}, "on the laptop"},
        {{1500, 100, 2100, 500}, 2, {1500, 100, 2100, 500}, "on the docked monitor"},
        {{1500, 100, 2100, 500}, 1, {680, 100, 1280, 500},
         "undocked: onto the laptop, size kept, moved no farther than needed"},
        {{1100, 100, 1700, 500}, 1, {1100, 100, 1700, 500},
         "partly off-screen on purpose: 180 of 600 caption pixels show"},
        {{1240, 100, 1840, 500}, 1, {680, 100, 1280, 500}, "a 40-pixel sliver is too little"},
        {{100, -300, 700, 100}, 1, {100, 0, 700, 400}, "caption above the screen"},
        {{100, -8, 700, 392}, 1, {100, -8, 700, 392}, "invisible border above the top edge"},
        {{2000, 0, 4000, 1500}, 1, {0, 0, 1280, 984}, "larger than the work area: shrunk"},
        {{1180, 100, 1480, 400}, 2, {1180, 100, 1480, 400}, "caption split over two monitors"},
        {{1400, 800, 1800, 1000}, 2, {1400, 568, 1800, 768},
         "below the shorter monitor: onto the one with the smaller gap"},
        {{1270, 100, 1300, 200}, 1, {1250, 100, 1280, 200},
         "a narrow window needs its whole width"},
        {{-5000, -5000, -4000, -4000}, 2, {0, 0, 1000, 984},
         "far away: the nearest corner's monitor"},
    };
    for (const Case& c : cases) {
        PwRect r = ReachablePlace(c.target, kDesk, c.areas, kCaption);
        EXPECT_EQ(r.left, c.expected.left) << c.why;
        EXPECT_EQ(r.top, c.expected.top) << c.why;
        EXPECT_EQ(r.right, c.expected.right) << c.why;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
    }
}

// Stored places come from profile texts that may hold any int32.
TEST(ReachablePlace, ExtremeTargetsNeverWrap) {
    constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
    struct Case {
        PwRect target;
        int areas;
        PwRect expected;
        const char* why;
    } cases[] = {
        {{kMin, kMin, kMax, kMax}, 2, {0, 0, 1280, 984}, "the whole int range: shrunk"},
        {{kMax - 100, 100, kMax, 400}, 2, {2204, 100, 2304, 400}, "at the right end of the range"},
        {{100, kMax - 10, 500, kMax}, 1, {100, 974, 500, 984}, "caption rows past the range"},
        {{kMin, kMin, kMin + 500, kMin + 400},
         2,
         {0, 0, 500, 400},
         "gaps whose squares pass 2^63: the nearer monitor still wins"},
    };
    for (const Case& c : cases) {
        PwRect r = ReachablePlace(c.target, kDesk, c.areas, kCaption);
        EXPECT_EQ(r.left, c.expected.left) << c.why;
        EXPECT_EQ(r.top, c.expected.top) << c.why;
        EXPECT_EQ(r.right, c.expected.right) << c.why;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
    }
}

TEST(WorkspaceToScreen, MovesByTheTaskbarAtTheLeftOrTop) {
    constexpr int kMax = INT32_MAX;
    struct Case {
        PwRect rect, monitor, work, expected;
        const char* why;
    } cases[] = {
        {{10, 20, 410, 320},
         {0, 0, 1280, 1024},
         {0, 0, 1280, 984},
         {10, 20, 410, 320},
         "taskbar at the bottom: no offset"},
        {{10, 20, 410, 320},
         {0, 0, 1280, 1024},
         {48, 0, 1280, 1024},
         {58, 20, 458, 320},
         "taskbar at the left"},
        {{10, 20, 410, 320},
         {1280, 0, 2304, 768},
         {1280, 30, 2304, 768},
         {10, 50, 410, 350},
         "taskbar at the top of the second monitor"},
        {{kMax - 10, 0, kMax, 10},
         {0, 0, 1280, 1024},
         {48, 0, 1280, 1024},
         {kMax, 0, kMax, 10},
         "held to the int range"},
    };
    for (const Case& c : cases) {
        PwRect r = WorkspaceToScreen(c.rect, c.monitor, c.work);
        EXPECT_EQ(r.left, c.expected.left) << c.why;
        EXPECT_EQ(r.top, c.expected.top) << c.why;
        EXPECT_EQ(r.right, c.expected.right) << c.why;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
    }
}

TEST(ReachablePlace, LeavesTheTargetWithoutAreasOrSize) {
    // The width is zero although the height is not, and that is enough to leave the rectangle
    // alone, far outside both areas.
    const PwRect empty = {3000, 3000, 3000, 3500};
    PwRect r = ReachablePlace(empty, kDesk, 2, kCaption);
    EXPECT_EQ(r.left, 3000);
    EXPECT_EQ(r.right, 3000);
    // This rectangle has a proper size, but with no areas there is nowhere to move it, so it comes
    // back unchanged.
    r = ReachablePlace({5000, 5000, 5400, 5300}, kDesk, 0, kCaption);
    EXPECT_EQ(r.left, 5000);
    EXPECT_EQ(r.bottom, 5300);
}

}  // namespace
