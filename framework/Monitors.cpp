/*
 * Picks monitors and places windows by plain arithmetic on rectangles the caller passes in; no
 * state is kept between calls. Two paths move a window: one centres it on a reference and clamps
 * it into a monitor, the other scales it from one monitor to another. A third leaves a window
 * alone while enough of its caption shows, and otherwise finds the nearest area and clamps the
 * window into it. Rectangles are half-open: right and bottom lie just outside.
 */
#include "framework/Monitors.h"

#include <cstdint>

int PickMonitor(const PwRect* monitors, int count, int x, int y) {
    if (count <= 1) return 0;
    for (int i = 0; i < count; ++i)
        if (monitors[i].Contains(x, y)) return i;
    int best = 0;
    int64_t bestDistance = 1000000;
    for (int i = 0; i < count; ++i) {
        const PwRect& m = monitors[i];
        const int xs[2] = {m.left, m.right};
        const int ys[2] = {m.top, m.bottom};
        for (int cx : xs)
            for (int cy : ys) {
                int64_t dx = int64_t(x) - cx, dy = int64_t(y) - cy;
                int64_t d = dx * dx + dy * dy;
                // Strict comparison keeps the lower index on a tie. A corner exactly 1000 pixels
                // away gives 1000000 and does not count.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
    }
    return best;
}

// The swap keeps an oversized window covering the monitor: width 1200 on 0..1000 gives bounds 0
// and -200, so the left edge may lie anywhere in -200..0.
static int Clamp(int value, int low, int high) {
    if (low > high) {
        int t = low;
        low = high;
        high = t;
    }
    return value < low ? low : value > high ? high : value;
}

PwPoint CentreInMonitor(const PwRect& reference, int width, int height, const PwRect& monitor) {
    // A window wider than the reference gives a negative half difference and so starts left of it.
    int x = reference.left + (reference.Width() - width) / 2;
    int y = reference.top + (reference.Height() - height) / 2;
    return {Clamp(x, monitor.left, monitor.right - width),
            Clamp(y, monitor.top, monitor.bottom - height)};
}

// The cast truncates toward zero, so negative fractions step down to the floor first: -2.5 becomes
// -3 with remainder 0.5, which rounds up to -2.
static int RoundHalfUp(double value) {
    double whole = static_cast<double>(static_cast<int64_t>(value));
    if (value < 0 && whole != value) whole -= 1;  // floor
    return static_cast<int>(whole) + (value - whole >= 0.5 ? 1 : 0);
}

PwRect ScaleBetweenMonitors(const PwRect& r, const PwRect& oldM, const PwRect& newM) {
    // An old monitor of zero width or height scales by 1 instead of dividing by zero.
    double sx = oldM.Width() ? double(newM.Width()) / oldM.Width() : 1.0;
    double sy = oldM.Height() ? double(newM.Height()) / oldM.Height() : 1.0;
    int left = newM.left + RoundHalfUp((r.left - oldM.left) * sx);
    int top = newM.top + RoundHalfUp((r.top - oldM.top) * sy);
    // The size is rounded on its own, not derived from scaled right and bottom edges, so equal
    // windows stay equal wherever they stand.
    int width = RoundHalfUp(r.Width() * sx), height = RoundHalfUp(r.Height() * sy);
    return {left, top, left + width, top + height};
}

// Rectangles come from stored entries, and a profile text may hold any int32: every sum and
// difference of two coordinates is taken in 64 bits.
static int64_t Overlap(int64_t low1, int64_t high1, int64_t low2, int64_t high2) {
    int64_t low = low1 > low2 ? low1 : low2;
    int64_t high = high1 < high2 ? high1 : high2;
    return high > low ? high - low : 0;
}

static int64_t Width64(const PwRect& r) {
    return int64_t(r.right) - r.left;
}

static int64_t Height64(const PwRect& r) {
    return int64_t(r.bottom) - r.top;
}

static bool IsReachable(const PwRect& target, const PwRect* areas, int count, int caption) {
    const int64_t width = Width64(target);
    // With a caption of 20, a width of 800 needs 200 columns, a width of 100 needs 40, and a width
    // of 30 needs all 30.
    int64_t wanted = width / 4;
    if (wanted < 2 * int64_t(caption)) wanted = 2 * int64_t(caption);
    if (wanted > width) wanted = width;
    const int64_t rows = (int64_t(caption) + 1) / 2;
    int64_t shown = 0;
    for (int i = 0; i < count; ++i) {
        const PwRect& a = areas[i];
        if (Overlap(target.top, int64_t(target.top) + caption, a.top, a.bottom) < rows) continue;
        // Columns add up over the areas, so a caption split between two side-by-side monitors can
        // still count as reachable.
        shown += Overlap(target.left, target.right, a.left, a.right);
    }
    return shown >= wanted;
}

// Distance between two ranges along one axis; 0 when they touch or overlap.
static int64_t Gap(int low1, int high1, int low2, int high2) {
    if (high1 <= low2) return int64_t(low2) - high1;
    if (high2 <= low1) return int64_t(low1) - high2;
    return 0;
}

static int NearestArea(const PwRect& target, const PwRect* areas, int count) {
    int best = 0;
    int64_t bestOverlap = 0;
    for (int i = 0; i < count; ++i) {
        const PwRect& a = areas[i];
        int64_t overlap = Overlap(target.left, target.right, a.left, a.right) *
                          Overlap(target.top, target.bottom, a.top, a.bottom);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    // Gaps matter only when the target overlaps no area at all.
    if (bestOverlap > 0) return best;
    bool first = true;
    uint64_t bestGap = 0;
    for (int i = 0; i < count; ++i) {
        const PwRect& a = areas[i];
        int64_t dx = Gap(target.left, target.right, a.left, a.right);
        int64_t dy = Gap(target.top, target.bottom, a.top, a.bottom);
        // Each gap is below 2^32, so each square is below 2^64: compare in unsigned.
        uint64_t gap = uint64_t(dx) * uint64_t(dx) + uint64_t(dy) * uint64_t(dy);
        if (first || gap < bestGap) {
            first = false;
            bestGap = gap;
            best = i;
        }
    }
    return best;
}

PwRect ReachablePlace(const PwRect& target, const PwRect* areas, int count, int captionHeight) {
    // This test comes first because NearestArea returns index 0 even for an empty list.
    if (count <= 0 || Width64(target) <= 0 || Height64(target) <= 0) return target;
    // A caption below 1 is raised to 1, since 0 would require no rows and let areas far above or
    // below count.
    if (IsReachable(target, areas, count, captionHeight < 1 ? 1 : captionHeight)) return target;
    const PwRect& area = areas[NearestArea(target, areas, count)];
    // The work area's own width and height fit an int; the smaller of the two sizes does too.
    const int width = int(Width64(target) < Width64(area) ? Width64(target) : Width64(area));
    const int height = int(Height64(target) < Height64(area) ? Height64(target) : Height64(area));
    // The size no longer exceeds the area, so the bounds are in order. With an area of 0..1920, a
    // window 800 wide at 2000 moves to 1120.
    const int left = Clamp(target.left, area.left, area.right - width);
    const int top = Clamp(target.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

PwRect WorkspaceToScreen(const PwRect& rect, const PwRect& monitor, const PwRect& workArea) {
    // A 40-pixel taskbar at the top gives dy 40, so a stored top of 100 becomes 140; one at the
    // right or bottom shifts nothing.
    const int64_t dx = int64_t(workArea.left) - monitor.left;
    const int64_t dy = int64_t(workArea.top) - monitor.top;
    return {SaturateToInt(rect.left + dx), SaturateToInt(rect.top + dy),
            SaturateToInt(rect.right + dx), SaturateToInt(rect.bottom + dy)};
}

int SaturateToInt(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int(value);
}
