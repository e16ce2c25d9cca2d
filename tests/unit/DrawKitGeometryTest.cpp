#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/DrawGeometry.h"

namespace {

bool Same(const PwPoint* a, std::vector<PwPoint> b) {
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

TEST(ArrowTriangle, SizeFollowsTheHeightUpToThreeAndTheDpi) {
    struct Case {
        PwRect rect;
        int direction;
        double dpi;
        std::vector<PwPoint> points;
    } cases[] = {
        // 2 pixels high at 96 DPI: s = int(2 * 0.8) = 1, centre (5, 1).
        {{0, 0, 10, 2}, kArrowRight, 1.0, {{3, 0}, {6, 1}, {3, 2}}},
        // Taller rectangles stop at 3: s = int(2.4) = 2, centre (5, 10).
        {{0, 0, 10, 20}, kArrowRight, 1.0, {{2, 8}, {7, 10}, {2, 12}}},
        {{0, 0, 10, 20}, kArrowDown, 1.0, {{2, 7}, {4, 12}, {6, 7}}},
        {{0, 0, 10, 20}, kArrowUp, 1.0, {{2, 12}, {4, 7}, {6, 12}}},
        // 144 DPI: s = int(3 * 0.8 * 1.5) = 3.
        {{0, 0, 10, 20}, kArrowRight, 1.5, {{1, 7}, {8, 10}, {1, 13}}},
    };
    for (const Case& c : cases) {
        PwPoint out[3];
        ArrowTriangle(c.rect, c.direction, c.dpi, out);
        EXPECT_TRUE(Same(out, c.points))
            << c.direction << " " << c.rect.bottom << " " << c.dpi << ": " << out[0].x << ","
            << out[0].y << " " << out[1].x << "," << out[1].y << " " << out[2].x << "," << out[2].y;
    }
}

TEST(CheckMark, PolygonAroundTheCentre) {
    PwPoint out[6];
    CheckMarkPolygon({0, 0, 16, 16}, 1.0, out);  // centre (8, 8), d 3, e 1
    EXPECT_TRUE(Same(out, {{5, 7}, {7, 9}, {11, 5}, {11, 7}, {7, 11}, {5, 9}}));
    CheckMarkPolygon({0, 0, 16, 16}, 2.0, out);  // d 6, e 2
    EXPECT_TRUE(Same(out, {{2, 6}, {6, 10}, {14, 2}, {14, 6}, {6, 14}, {2, 10}}));
}

TEST(SizeGrip, SixDotsInATriangleAtTheBottomRight) {
    GripDot dots[6];
    SizeGripDots({0, 0, 100, 50}, dots);
    // The dot nearest the corner, then along the bottom row and up the right column.
    struct Expected {
        int x, y;
    } light[6] = {{97, 47}, {93, 47}, {97, 43}, {89, 47}, {93, 43}, {97, 39}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dots[i].light.left, light[i].x) << i;
        EXPECT_EQ(dots[i].light.top, light[i].y) << i;
        EXPECT_EQ(dots[i].light.Width(), 2);
        EXPECT_EQ(dots[i].light.Height(), 2);
        EXPECT_EQ(dots[i].dark.left, light[i].x - 1) << i;
        EXPECT_EQ(dots[i].dark.top, light[i].y - 1) << i;
    }
}

TEST(Splitter, BarAndInterior) {
    PwRect vertical = SplitterBar({10, 20, 200, 120}, true);
    EXPECT_EQ(vertical.left, 10);
    EXPECT_EQ(vertical.right, 14);
    EXPECT_EQ(vertical.bottom, 120);
    PwRect horizontal = SplitterBar({10, 20, 200, 120}, false);
    EXPECT_EQ(horizontal.bottom, 24);
    EXPECT_EQ(horizontal.right, 200);
    PwRect inside = Shrink(horizontal, 1);
    EXPECT_EQ(inside.top, 21);
    EXPECT_EQ(inside.bottom, 23);
    EXPECT_EQ(inside.left, 11);
    EXPECT_EQ(inside.right, 199);
}

TEST(WindowFrame, StripsShadeFromOuterToInnerInTheCaptionRows) {
    auto strips = WindowFrameStrips({0, 0, 100, 80}, 4, 4, true);
    ASSERT_EQ(strips.size(), 16u);
    // Row i = 0: top row in entry 10, bottom row in entry 14.
    EXPECT_EQ(strips[0].entry, 10);
    EXPECT_EQ(strips[0].rect.right, 101);
    EXPECT_EQ(strips[1].entry, 14);
    EXPECT_EQ(strips[1].rect.top, 79);
    // Row i = 3 goes 3 steps in: entries 13 and 17.
    EXPECT_EQ(strips[6].entry, 13);
    EXPECT_EQ(strips[6].rect.top, 3);
    EXPECT_EQ(strips[7].entry, 17);
    // Columns: right column of i = 0 in entry 14, left column in entry 10.
    EXPECT_EQ(strips[8].entry, 14);
    EXPECT_EQ(strips[8].rect.left, 99);
    EXPECT_EQ(strips[9].entry, 10);
    auto inactive = WindowFrameStrips({0, 0, 100, 80}, 4, 4, false);
    EXPECT_EQ(inactive[0].entry, 18);
    EXPECT_EQ(inactive[1].entry, 22);
}

TEST(CentreImage, RoundsOddDifferencesUp) {
    PwPoint p = CentreImage({0, 0, 21, 20}, 16, 16);
    EXPECT_EQ(p.x, 3);  // (21 - 16 + 1) / 2
    EXPECT_EQ(p.y, 2);
}

TEST(CornerBlocks, OrderAndPlaces) {
    auto blocks = CornerBlocks({10, 20, 110, 70}, kCornerTopLeft | kCornerTopRight |
                                                      kCornerBottomLeft | kCornerBottomRight);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].corner, kCornerTopLeft);
    EXPECT_EQ(blocks[1].corner, kCornerBottomLeft);
    EXPECT_EQ(blocks[1].y, 67);
    EXPECT_EQ(blocks[2].corner, kCornerTopRight);
    EXPECT_EQ(blocks[2].x, 107);
    EXPECT_EQ(blocks[3].corner, kCornerBottomRight);
    EXPECT_TRUE(CornerBlocks({0, 0, 10, 10}, 0).empty());
}

struct Scratch {
    uint8_t bytes[kScratchSize * kScratchSize * 4];
    Scratch() { std::memset(bytes, 0, sizeof(bytes)); }
    uint8_t* At(int row, int column) { return bytes + (row * kScratchSize + column) * 4; }
    void Set(int row, int column, int b, int g, int r) {
        uint8_t* p = At(row, column);
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
    }
};

TEST(CornerBlending, TopLeftCornerAndCentrePixel) {
    Scratch s;
    // Drawn block: every pixel (200, 100, 50); the centre's left neighbour (0, 1, 100).
    for (int k = 0; k < 9; ++k) s.Set(k / 3, k % 3, 200, 100, 50);
    s.Set(1, 0, 0, 1, 100);
    // Background (rows 3-5): (20, 40, 60).
    for (int k = 0; k < 9; ++k) s.Set(3 + k / 3, k % 3, 20, 40, 60);
    s.At(6, 0)[3] = 77;  // the fourth byte of the result is not written
    BlendCornerBlock(kCornerTopLeft, s.bytes);
    // Corner pixel: 5 % of the drawn colour over the background: 20 + 180 * 0.05 = 29,
    // 40 + 60 * 0.05 = 43, 60 - 10 * 0.05 = 59.5 -> 59.
    EXPECT_EQ(s.At(6, 0)[0], 29);
    EXPECT_EQ(s.At(6, 0)[1], 43);
    EXPECT_EQ(s.At(6, 0)[2], 59);
    EXPECT_EQ(s.At(6, 0)[3], 77);
    // Centre: 45 % towards its left neighbour: 200 - 90 = 110, 100 - 44.55 = 55.45 -> 55,
    // 50 + 22.5 -> 72.
    EXPECT_EQ(s.At(7, 1)[0], 110);
    EXPECT_EQ(s.At(7, 1)[1], 55);
    EXPECT_EQ(s.At(7, 1)[2], 72);
    // The innermost pixel keeps its drawn colour.
    EXPECT_EQ(s.At(8, 2)[0], 200);
    // The drawn and background rows are left as they were.
    EXPECT_EQ(s.At(0, 0)[0], 200);
    EXPECT_EQ(s.At(3, 0)[0], 20);
}

TEST(CornerBlending, EachCornerKeepsItsOutermostPixelNearTheBackground) {
    struct Case {
        int corner;
        int outer, inner;  // block index of the outermost and of the innermost pixel
    } cases[] = {{kCornerTopLeft, 0, 8},
                 {kCornerTopRight, 2, 6},
                 {kCornerBottomLeft, 6, 2},
                 {kCornerBottomRight, 8, 0}};
    for (const Case& c : cases) {
        Scratch s;
        for (int k = 0; k < 9; ++k) s.Set(k / 3, k % 3, 200, 200, 200);
        BlendCornerBlock(c.corner, s.bytes);                               // background all black
        EXPECT_EQ(s.At(6 + c.outer / 3, c.outer % 3)[0], 10) << c.corner;  // 5 % of 200
        EXPECT_EQ(s.At(6 + c.inner / 3, c.inner % 3)[0], 200) << c.corner;
        EXPECT_EQ(s.At(7, 1)[0], 200) << c.corner;  // a uniform block stays uniform inside
    }
}

}  // namespace
