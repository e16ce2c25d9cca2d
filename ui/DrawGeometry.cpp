/*
 * Computes the points, rectangles and blended pixels for arrows, check marks, size grips,
 * splitters, window frames and rounded corners. The functions only calculate and keep no state;
 * painting is left to the caller. For rounded corners, CornerBlocks tells where the blocks lie,
 * and BlendCornerBlock then works on one block at a time in a scratch bitmap that must already
 * hold the drawn pixels and the background.
 */
#include "ui/DrawGeometry.h"

#include <algorithm>

namespace {

// Pixel b is read from the drawn block whatever `drawn` says; that field only selects where pixel
// a comes from.
struct PatternEntry {
    int percent;  // how far the result goes from the source towards pixel b of the drawn block
    int drawn;    // 1: the source is pixel a of the drawn block, 0: of the background
    int a, b;
};

// One pattern per corner, for the pixels k = 3 * row + column of the block: the outermost pixel
// keeps almost only the background, the ones along the edges a part of it, and the inner ones
// are softened towards their neighbours.
const PatternEntry kTopLeft[9] = {{5, 0, 0, 0},  {30, 0, 1, 1}, {55, 0, 2, 2},
                                  {30, 0, 3, 3}, {45, 1, 4, 3}, {20, 1, 5, 2},
                                  {55, 0, 6, 6}, {20, 1, 7, 6}, {0, 1, 8, 8}};
// The four patterns are mirror images of each other: this one is the top-left pattern with rows 0
// and 2 exchanged, in the indices a and b as well. A change to one corner needs the mirrored
// change in the others, or the corners stop matching.
const PatternEntry kBottomLeft[9] = {{55, 0, 0, 0}, {20, 1, 1, 0}, {0, 1, 2, 2},
                                     {30, 0, 3, 3}, {45, 1, 4, 3}, {20, 1, 5, 8},
                                     {5, 0, 6, 6},  {30, 0, 7, 7}, {55, 0, 8, 8}};
const PatternEntry kTopRight[9] = {{55, 0, 0, 0}, {30, 0, 1, 1}, {5, 0, 2, 2},
                                   {20, 1, 3, 0}, {45, 1, 4, 5}, {30, 0, 5, 5},
                                   {0, 1, 6, 6},  {20, 1, 7, 8}, {55, 0, 8, 8}};
const PatternEntry kBottomRight[9] = {{0, 1, 0, 0},  {20, 1, 1, 2}, {55, 0, 2, 2},
                                      {20, 1, 3, 6}, {45, 1, 4, 5}, {30, 0, 5, 5},
                                      {55, 0, 6, 6}, {30, 0, 7, 7}, {5, 0, 8, 8}};

// A row is 16 pixels or 64 bytes, so row 7, column 2 starts at byte 456.
uint8_t* Pixel(uint8_t* scratch, int row, int column) {
    return scratch + (row * kScratchSize + column) * 4;
}

}  // namespace

void ArrowTriangle(const PwRect& r, int direction, double dpi, PwPoint out[3]) {
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // The height is capped at 3 before scaling, so larger rectangles do not get larger arrows: at
    // factor 1 the half-size is int(2.4) = 2. A down arrow centred on (10, 10) then has the
    // corners (7, 7), (9, 12) and (11, 7).
    const int s = static_cast<int>(std::min(r.bottom - r.top, 3) * 0.8 * dpi);
    switch (direction) {
        case kArrowDown:
            out[0] = {cx - s - 1, cy - s - 1};
            out[1] = {cx - 1, cy + s};
            out[2] = {cx - 1 + s, cy - s - 1};
            break;
        case kArrowUp:
            out[0] = {cx - s - 1, cy + s};
            out[1] = {cx - 1, cy - s - 1};
            out[2] = {cx - 1 + s, cy + s};
            break;
        // Any value other than down or up gives the right-pointing arrow.
        default:
            out[0] = {cx - s - 1, cy - s};
            out[1] = {cx + s, cy};
            out[2] = {cx - s - 1, cy + s};
            break;
    }
}

void CheckMarkPolygon(const PwRect& r, double dpi, PwPoint out[6]) {
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int d = static_cast<int>(3 * dpi);
    const int e = static_cast<int>(dpi);
    // The first three points run along the upper edge from left to right, the last three back
    // along the lower edge. At factor 1, d is 3 and e is 1, so the stroke is 2 pixels high at each
    // of its three x positions.
    out[0] = {cx - d, cy - e};
    out[1] = {cx - e, cy + e};
    out[2] = {cx + d, cy - d};
    out[3] = {cx + d, cy - e};
    out[4] = {cx - e, cy + d};
    out[5] = {cx - d, cy + e};
}

void SizeGripDots(const PwRect& r, GripDot out[6]) {
    // Each pair counts steps of 4 pixels left from the right edge and up from the bottom edge,
    // giving rows of three, two and one dots from the bottom up.
    static const int kDots[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    for (int i = 0; i < 6; ++i) {
        const int lx = r.right - 4 * kDots[i][0] - 3;
        const int ly = r.bottom - 4 * kDots[i][1] - 3;
        // With right = 100 the first dot's light square spans 97 to 99 and its dark one 96 to 98,
        // so the two overlap in one pixel and the painting order shows.
        out[i].light = {lx, ly, lx + 2, ly + 2};
        out[i].dark = {lx - 1, ly - 1, lx + 1, ly + 1};
    }
}

PwRect SplitterBar(const PwRect& r, bool vertical) {
    return vertical ? PwRect{r.left, r.top, r.left + 4, r.bottom}
                    : PwRect{r.left, r.top, r.right, r.top + 4};
}

PwRect Shrink(const PwRect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

std::vector<FrameStrip> WindowFrameStrips(const PwRect& r, int w, int h, bool active) {
    std::vector<FrameStrip> strips;
    const int base = active ? 10 : 18;
    // Returning here also protects the divisions by w below.
    if (w <= 0 || h <= 0) return strips;
    for (int i = 0; i < h; ++i) {
        // Each step moves one pixel inwards and shortens the strip, which mitres the corners. With
        // w = h = 4 and an active window, the top and left strips take entries 10 to 13 and the
        // bottom and right ones 14 to 17; inactive windows start at 18.
        strips.push_back(
            {{r.left + i, r.top + i, r.right - i + 1, r.top + i + 1}, base + (4 * i) / w});
        strips.push_back(
            {{r.left + i, r.bottom - i - 1, r.right - i, r.bottom - i}, base + 4 + (4 * i) / w});
    }
    for (int i = 0; i < w; ++i) {
        strips.push_back(
            {{r.right - i - 1, r.top + i, r.right - i, r.bottom - i}, base + 4 + (4 * i) / w});
        strips.push_back(
            {{r.left + i, r.top + i, r.left + i + 1, r.bottom - i}, base + (4 * i) / w});
    }
    return strips;
}

PwPoint CentreImage(const PwRect& r, int width, int height) {
    // A width of 5 in a span from 0 to 10 starts at (10 - 5 + 1) / 2 = 3, where the exact centre
    // would be 2.5.
    return {(r.left + r.right - width + 1) / 2, (r.top + r.bottom - height + 1) / 2};
}

std::vector<CornerBlock> CornerBlocks(const PwRect& r, int flags) {
    // The list order is top-left, bottom-left, top-right, bottom-right, which differs from the
    // numeric order of the flags.
    std::vector<CornerBlock> blocks;
    if (flags & kCornerTopLeft) blocks.push_back({kCornerTopLeft, r.left, r.top});
    if (flags & kCornerBottomLeft) blocks.push_back({kCornerBottomLeft, r.left, r.bottom - 3});
    if (flags & kCornerTopRight) blocks.push_back({kCornerTopRight, r.right - 3, r.top});
    if (flags & kCornerBottomRight)
        blocks.push_back({kCornerBottomRight, r.right - 3, r.bottom - 3});
    return blocks;
}

void BlendCornerBlock(int corner, uint8_t* scratch) {
    const PatternEntry* pattern = corner == kCornerTopLeft      ? kTopLeft
                                  : corner == kCornerBottomLeft ? kBottomLeft
                                  : corner == kCornerTopRight   ? kTopRight
                                                                : kBottomRight;
    for (int k = 0; k < 9; ++k) {
        const PatternEntry& e = pattern[k];
        // Sources and targets come from rows 0 to 5 and results go to rows 6 to 8, so no blended
        // pixel feeds into another. For the top-left pixel, background 200 and drawn 100 at 5
        // percent give (20000 - 500) / 100 = 195.
        const uint8_t* source = Pixel(scratch, e.a / 3 + (e.drawn ? 0 : 3), e.a % 3);
        const uint8_t* target = Pixel(scratch, e.b / 3, e.b % 3);
        uint8_t* result = Pixel(scratch, 6 + k / 3, k % 3);
        // The blend lies between the two pixels, so the numerator is never negative and the
        // division truncates the whole result, not only the step.
        for (int c = 0; c < 3; ++c)
            result[c] =
                static_cast<uint8_t>((source[c] * 100 + (target[c] - source[c]) * e.percent) / 100);
    }
}
