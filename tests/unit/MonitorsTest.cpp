#include <gtest/gtest.h>

#include "framework/Monitors.h"

namespace {

const PwRect kTwoMonitors[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};

TEST(PickMonitor, FollowsContainmentThenNearestCorner) {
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
    EXPECT_EQ(PickMonitor(one, 0, 10, 10), 0);
}

TEST(PickMonitor, FirstStrictlySmallerDistanceWins) {
    // Two monitors whose corners are equally far from the point: the first stays.
    const PwRect twins[] = {{0, 0, 100, 100}, {200, 0, 300, 100}};
    EXPECT_EQ(PickMonitor(twins, 2, 150, 50), 0);
}

TEST(CentreInMonitor, CentresThenClampsIntoTheMonitor) {
    const PwRect monitor = {0, 0, 1920, 1080};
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
    PwRect r = ScaleBetweenMonitors({101, 51, 301, 151}, {0, 0, 1000, 1000}, {0, 0, 1500, 500});
    EXPECT_EQ(r.left, 152);   // 151.5 rounds up
    EXPECT_EQ(r.top, 26);     // 25.5 rounds up
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 50);
}

}  // namespace
