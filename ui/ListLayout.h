// The arithmetic of the multi-column list: column edges, the horizontal scroll position, the
// heights of rows and header, the sort arrows and the sort and selection rules. Plain data in,
// plain data out; the Win32 list control carries the results out.
#pragma once
#include <cstdint>

// Column left edges from the widths, in display order; the total width (0 without columns).
int LayOutColumns(const int32_t* widths, int count, int32_t* lefts);

// Largest scroll position: the content never scrolls past its right edge, and does not scroll
// at all when everything fits.
inline int MaxScroll(int totalWidth, int visibleWidth) {
    return totalWidth > visibleWidth ? totalWidth - visibleWidth : 0;
}
inline int ClampScroll(int position, int totalWidth, int visibleWidth) {
    int limit = MaxScroll(totalWidth, visibleWidth);
    return position < 0 ? 0 : (position > limit ? limit : position);
}

// Horizontal scroll requests (the SB_ codes of a scroll bar).
enum ListScrollRequest : int {
    kScrollLineLeft = 0,
    kScrollLineRight = 1,
    kScrollPageLeft = 2,
    kScrollPageRight = 3,
    kScrollThumbTrack = 5,
};
constexpr int kScrollLineStep = 16;

// The new scroll position for a request, clamped. page: the list box's client width; track: the
// position a thumb track reports. Other requests only clamp.
int ScrollFor(int position, int request, int page, int track, int totalWidth, int visibleWidth);

// Row height from the height of "Ag" in the normal font, and the header height from the row's.
inline int ListRowHeight(int textHeight) {
    return textHeight * 14 / 10;
}
inline int ListHeaderHeight(int rowHeight) {
    return rowHeight * 11 / 10;
}

// Sort arrows: odd height h = rowHeight / 3 (one less when that is even), width 2h. Row k of
// the triangle (k = 0 at the tip) covers x = h - 1 - k to x = h + k.
int SortArrowHeight(int rowHeight);
// Whether the pixel (x, y) of an arrow of height h belongs to the triangle. down: the wide row at
// the top.
bool SortArrowPixel(int h, bool down, int x, int y);
// The image of a sort indicator: 0/1 dark down/up, 2/3 grey down/up while the sort is locked;
// -1 for direction 0.
int SortArrowImage(int direction, bool locked);

// A header click on the clicked column: the direction to show there. Clicking the sorted column
// (or any column while the direction is 0) turns ascending to descending and anything else to
// ascending; another column keeps the direction.
int DirectionAfterClick(int clicked, int sortColumn, int direction);

// What a right button press does to the selection.
enum class RightPressSelection {
    Keep,        // the row under the mouse is selected: the selection stays
    SelectOnly,  // deselect everything, select the row under the mouse
    ClearAll,    // no row under the mouse: deselect everything
};
inline RightPressSelection RightPressRule(int rowUnderMouse, bool rowSelected) {
    if (rowUnderMouse < 0) return RightPressSelection::ClearAll;
    return rowSelected ? RightPressSelection::Keep : RightPressSelection::SelectOnly;
}

// The row at a y position of the list box's client area, or -1 below the last row.
int RowAt(int y, int topRow, int rowHeight, int rowCount);
