// Geometry of the drawing kit's primitives: the points and rectangles they fill, computed from
// plain rectangles (left/top inclusive, right/bottom exclusive) and the screen's DPI factor.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/Monitors.h"

enum ArrowDirection : int { kArrowRight = 0, kArrowDown = 1, kArrowUp = 2 };

// The filled triangle of an arrow: half-size int(min(height, 3) * 0.8 * dpi) around the centre.
void ArrowTriangle(const PwRect& rect, int direction, double dpi, PwPoint out[3]);
// The six corners of the check mark polygon around the rectangle's centre.
void CheckMarkPolygon(const PwRect& rect, double dpi, PwPoint out[6]);

// The six 2 x 2 dots of a size grip in the bottom-right corner: each dot is a light square
// (palette entry 27) and a dark square (entry 26) one pixel up and left of it.
struct GripDot {
    PwRect light, dark;
};
void SizeGripDots(const PwRect& rect, GripDot out[6]);

// The bar of a splitter (4 pixels wide or high at the rectangle's left or top) and its interior.
PwRect SplitterBar(const PwRect& rect, bool vertical);
PwRect Shrink(const PwRect& rect, int by);

// The strips of a framework window's frame drawn by the kit (rows and columns of the sizing
// border in the caption colours): each rectangle with its palette entry.
struct FrameStrip {
    PwRect rect;
    int entry;
};
std::vector<FrameStrip> WindowFrameStrips(const PwRect& window, int frameWidth, int frameHeight,
                                          bool active);

// Where an image of the given size is centred in a rectangle (rounding up on odd differences).
PwPoint CentreImage(const PwRect& rect, int width, int height);

// Rounded corners: the 3 x 3 pixel blocks at the chosen corners are blended with the parent's
// background. Corner flags and the order in which the blocks are blended.
enum CornerFlag : int {
    kCornerTopLeft = 1,
    kCornerTopRight = 2,
    kCornerBottomLeft = 4,
    kCornerBottomRight = 8
};
struct CornerBlock {
    int corner;  // one CornerFlag
    int x, y;    // top-left pixel of the block
};
std::vector<CornerBlock> CornerBlocks(const PwRect& rect, int flags);

// The blending in the kit's 16 x 16 scratch bitmap (32-bit pixels, top-down, 4 bytes each):
// rows 0-2 hold the drawn block, rows 3-5 the parent's background behind it; rows 6-8 receive
// the result (columns 0-2; the fourth byte is not written).
constexpr int kScratchSize = 16;
void BlendCornerBlock(int corner, uint8_t* scratch);
