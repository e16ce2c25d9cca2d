/*
 * Computes column edges, scroll positions, sort arrows and the row under a point for a
 * multi-column list. The caller holds all state: it passes in the present scroll position or sort
 * direction and gets the new one back.
 */
#include "ui/ListLayout.h"

int LayOutColumns(const int32_t* widths, int count, int32_t* lefts) {
    int32_t left = 0;
    for (int i = 0; i < count; ++i) {
        lefts[i] = left;
        left += widths[i];
    }
    return left;
}

int ScrollFor(int position, int request, int page, int track, int totalWidth, int visibleWidth) {
    switch (request) {
        case kScrollLineLeft:
            position -= kScrollLineStep;
            break;
        case kScrollLineRight:
            position += kScrollLineStep;
            break;
        case kScrollPageLeft:
            position -= page;
            break;
        case kScrollPageRight:
            position += page;
            break;
        case kScrollThumbTrack:
            position = track;
            break;
        default:
            break;
    }
    return ClampScroll(position, totalWidth, visibleWidth);
}

int SortArrowHeight(int rowHeight) {
    // A row height of 20 gives 6, then 5. Heights 0 to 2 end at -1, for which SortArrowPixel
    // reports no pixels.
    int h = rowHeight / 3;
    if (h % 2 == 0) --h;
    return h;
}

bool SortArrowPixel(int h, bool down, int x, int y) {
    if (h <= 0 || y < 0 || y >= h || x < 0 || x >= 2 * h) return false;
    int k = down ? h - 1 - y : y;  // k = 0 is the tip
    // For h = 5 the tip covers x = 4 to 5 and the widest row, k = 4, covers 0 to 9.
    return x >= h - 1 - k && x <= h + k;
}

int SortArrowImage(int direction, bool locked) {
    if (direction == 0) return -1;
    return (direction == 1 ? 0 : 1) + (locked ? 2 : 0);
}

int DirectionAfterClick(int clicked, int sortColumn, int direction) {
    if (clicked == sortColumn || direction == 0) return direction == 1 ? -1 : 1;
    return direction;
}

int RowAt(int y, int topRow, int rowHeight, int rowCount) {
    if (y < 0 || rowHeight <= 0) return -1;
    int row = topRow + y / rowHeight;
    return row < rowCount ? row : -1;
}
