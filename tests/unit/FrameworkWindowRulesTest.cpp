#include <gtest/gtest.h>

#include "ui/Commands.h"
#include "ui/WindowRules.h"

namespace {

constexpr uint32_t kPopup = 0x80000000, kClip = 0x06000000, kSysMenu = 0x00080000,
                   kDlgFrame = 0x00400000, kCaption = 0x00C00000, kThick = 0x00040000,
                   kMinMax = 0x00030000, kMaximize = 0x01000000;

TEST(WindowStyles, FollowTheFlagWord) {
    struct Case {
        uint32_t flags, style, ex;
        const char* why;
    } cases[] = {
        {0x10000400, kPopup | kClip | kSysMenu | kCaption, 0, "the program's main window"},
        {kWinResizable, kPopup | kClip | kSysMenu | kCaption | kThick | kMinMax, 0, "resizable"},
        {kWinNoCaption, kPopup | kClip | kSysMenu | kDlgFrame, 0, "no caption keeps the frame"},
        {kWinBorderless | kWinResizable, kPopup | kClip | kSysMenu, 0, "borderless: no frame"},
        {kWinMaximized, kPopup | kClip | kSysMenu | kCaption | kMaximize, 0, "maximized"},
        {kWinShowOnTaskbar | kWinSmallCaption | kWinAlwaysOnTop | kWinAcceptFiles,
         kPopup | kClip | kSysMenu | kCaption, 0x00040000 | 0x80 | 0x8 | 0x10, "extended"},
    };
    for (const Case& c : cases) {
        WindowStyles s = StylesFromFlags(c.flags);
        EXPECT_EQ(s.style, c.style) << c.why;
        EXPECT_EQ(s.exStyle, c.ex) << c.why;
    }
}

TEST(DefaultPlace, TwoThirdsCentredAndSteppedPerWindowNumber) {
    const PwRect monitor = {0, 0, 1200, 900};
    PwRect r0 = DefaultWindowPlace(monitor, 0, 0, 0, 0, 0);
    EXPECT_EQ(r0.Width(), 800);
    EXPECT_EQ(r0.Height(), 600);
    EXPECT_EQ(r0.left, 200);
    EXPECT_EQ(r0.top, 150);
    // Window 3: 120 right and down of the centred place, wrapped inside the monitor:
    // left (200 + 120) mod (1200 - 800) = 320, top (150 + 120) mod (900 - 600) = 270.
    PwRect r3 = DefaultWindowPlace(monitor, 3, 0, 0, 0, 0);
    EXPECT_EQ(r3.left, 320);
    EXPECT_EQ(r3.top, 270);
    EXPECT_EQ(r3.Width(), 800);
    // Window 6 passes the edge and wraps: (200 + 240) mod 400 = 40, (150 + 240) mod 300 = 90.
    PwRect r6 = DefaultWindowPlace(monitor, 6, 0, 0, 0, 0);
    EXPECT_EQ(r6.left, 40);
    EXPECT_EQ(r6.top, 90);
    // Given values are kept.
    PwRect given = DefaultWindowPlace(monitor, 3, 10, 20, 300, 200);
    EXPECT_EQ(given.left, 10);
    EXPECT_EQ(given.top, 20);
    EXPECT_EQ(given.right, 310);
    EXPECT_EQ(given.bottom, 220);
    // A window as large as the monitor has nothing to wrap by.
    PwRect full = DefaultWindowPlace({0, 0, 300, 300}, 1, 0, 0, 300, 300);
    EXPECT_EQ(full.left, 40);
}

TEST(Transparency, AlphaOfEachStep) {
    EXPECT_EQ(TransparencyAlpha(50), 127);
    EXPECT_EQ(TransparencyAlpha(10), 229);
    EXPECT_EQ(TransparencyAlpha(90), 25);
    EXPECT_EQ(TransparencyAlpha(0), 255);
}

TEST(WindowMenu, ListWithAndWithoutBars) {
    std::vector<uint16_t> plain = WindowMenuList({});
    EXPECT_EQ(plain, (std::vector<uint16_t>{61712, 61713, 61728, 61744, 61760, 61776, 65535}));
    std::vector<uint16_t> bars = WindowMenuList({500, 501});
    EXPECT_EQ(bars, (std::vector<uint16_t>{500, 501, kIdSeparator, 61712, 61713, 61728, 61744,
                                           61760, 61776, 65535}));
}

MenuEntryState StateOf(const std::vector<MenuEntryState>& states, uint16_t id) {
    for (const MenuEntryState& s : states)
        if (s.id == id) return s;
    ADD_FAILURE() << "no state for " << id;
    return {};
}

TEST(WindowMenu, ChecksAndEnablesFollowTheWindow) {
    auto plain = WindowMenuStates(0x10000400, 1, 0, false, false);
    EXPECT_TRUE(StateOf(plain, kWmCaptionNormal).checked);
    EXPECT_FALSE(StateOf(plain, kWmCaptionSmall).checked);
    EXPECT_TRUE(StateOf(plain, kWmColorDefault).checked);
    EXPECT_FALSE(StateOf(plain, kWmColorNone).checked);
    EXPECT_TRUE(StateOf(plain, kWmTransparencyOff).checked);
    EXPECT_FALSE(StateOf(plain, kWmGhost).enabled);  // no ghost while transparency is off
    EXPECT_FALSE(StateOf(plain, kWmLockBarPositions).enabled);
    EXPECT_FALSE(StateOf(plain, kWmLockBarSizes).enabled);
    EXPECT_TRUE(StateOf(plain, kWmLockPosition).enabled);

    auto styled =
        WindowMenuStates(kWinBorderless | kWinAllLocks | kWinAlwaysOnTop, 2, 50, true, true);
    EXPECT_FALSE(StateOf(styled, kWmCaptionNormal).checked);
    EXPECT_TRUE(StateOf(styled, kWmCaptionBorderless).checked);
    EXPECT_TRUE(StateOf(styled, kWmAlwaysOnTop).checked);
    EXPECT_TRUE(StateOf(styled, kWmLockAll).checked);
    EXPECT_TRUE(StateOf(styled, kWmColorCustom).checked);
    EXPECT_TRUE(StateOf(styled, 61782).checked);  // 50 %
    EXPECT_FALSE(StateOf(styled, kWmTransparencyOff).checked);
    EXPECT_TRUE(StateOf(styled, kWmGhost).checked);
    EXPECT_TRUE(StateOf(styled, kWmGhost).enabled);
    EXPECT_TRUE(StateOf(styled, kWmLockBarSizes).enabled);
    // Three of four locks: "Lock All" not checked.
    auto three = WindowMenuStates(kWinLockBarPositions | kWinLockBarSizes | kWinLockPosition, 0, 0,
                                  false, true);
    EXPECT_FALSE(StateOf(three, kWmLockAll).checked);
}

TEST(WindowMenu, CommandsSetTheFlagWord) {
    struct Case {
        uint32_t before;
        uint16_t id;
        uint32_t after;
    } cases[] = {
        {0, kWmAlwaysOnTop, kWinAlwaysOnTop},
        {kWinAlwaysOnTop, kWmAlwaysOnTop, 0},
        {0x400, kWmShowOnTaskbar, 0x401},
        {kWinSmallCaption | 0x400, kWmCaptionBorderless, kWinBorderless | 0x400},
        {kWinBorderless | kWinNoCaption, kWmCaptionNormal, 0},
        {kWinBorderless, kWmCaptionSmall, kWinSmallCaption},
        {0, kWmCaptionNone, kWinNoCaption},
        {kWinLockSize, kWmLockAll, kWinAllLocks},
        {kWinAllLocks | 0x400, kWmLockAll, 0x400},
        {0, kWmLockPosition, kWinLockPosition},
        {0, kWmLockResolution, kWinLockResolution},
        {0x123, kWmColorNone, 0x123},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlagsAfterCommand(c.before, c.id), c.after)
            << c.id << " " << std::hex << c.before;
}

TEST(BorderZones, EachEdgeAndCorner) {
    struct Case {
        int x, y, zone;
    } cases[] = {{2, 2, 1},    {2, 50, 2},   {2, 97, 3}, {50, 97, 4}, {197, 97, 5},
                 {197, 50, 6}, {197, 2, 7},  {50, 2, 8}, {50, 50, 0}, {5, 5, 0},
                 {194, 94, 0}, {195, 50, 6}, {50, 95, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(BorderZone(c.x, c.y, 200, 100), c.zone) << c.x << "," << c.y;
}

TEST(BorderZones, DragMovesOnlyTheZonesEdges) {
    const PwRect start = {100, 100, 300, 200};
    const int distance[4] = {3, 4, 5, 6};
    PwRect topLeft = DragRect(1, 50, 60, distance, start);
    EXPECT_EQ(topLeft.left, 47);
    EXPECT_EQ(topLeft.top, 56);
    EXPECT_EQ(topLeft.right, 300);
    EXPECT_EQ(topLeft.bottom, 200);
    PwRect right = DragRect(6, 400, 999, distance, start);
    EXPECT_EQ(right.right, 405);
    EXPECT_EQ(right.top, 100);
    EXPECT_EQ(right.bottom, 200);
    PwRect bottom = DragRect(4, 999, 300, distance, start);
    EXPECT_EQ(bottom.bottom, 306);
    EXPECT_EQ(bottom.left, 100);
}

TEST(StatusTexts, SetReplaceRemoveAndShow) {
    StatusTextList list;
    list.Set(-3, "Ready");
    list.Set(-2, "Ready");
    EXPECT_EQ(list.Shown(), "Ready");
    list.Set(-2, "Keeps the window on top");
    EXPECT_EQ(list.Shown(), "Keeps the window on top");  // the last pair
    list.Set(-1, "Busy");
    list.Set(7, "Seven");
    EXPECT_EQ(list.Shown(), "Busy");  // key -1 wins wherever it is
    list.Set(7, "");
    // Only negative keys are left: the first -1 pair goes too.
    EXPECT_EQ(list.Pairs().size(), 2u);
    EXPECT_EQ(list.Shown(), "Keeps the window on top");
    list.Set(-2, "");
    EXPECT_EQ(list.Shown(), "Ready");
    list.Set(42, "");  // removing an absent key changes nothing
    EXPECT_EQ(list.Pairs().size(), 1u);
}

}  // namespace
