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
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
    }
    return best;
}

static int Clamp(int value, int low, int high) {
    if (low > high) {
        int t = low;
        low = high;
        high = t;
    }
    return value < low ? low : value > high ? high : value;
}

PwPoint CentreInMonitor(const PwRect& reference, int width, int height, const PwRect& monitor) {
    int x = reference.left + (reference.Width() - width) / 2;
    int y = reference.top + (reference.Height() - height) / 2;
    return {Clamp(x, monitor.left, monitor.right - width),
            Clamp(y, monitor.top, monitor.bottom - height)};
}

static int RoundHalfUp(double value) {
    double whole = static_cast<double>(static_cast<int64_t>(value));
    if (value < 0 && whole != value) whole -= 1;  // floor
    return static_cast<int>(whole) + (value - whole >= 0.5 ? 1 : 0);
}

PwRect ScaleBetweenMonitors(const PwRect& r, const PwRect& oldM, const PwRect& newM) {
    double sx = oldM.Width() ? double(newM.Width()) / oldM.Width() : 1.0;
    double sy = oldM.Height() ? double(newM.Height()) / oldM.Height() : 1.0;
    int left = RoundHalfUp(r.left * sx), top = RoundHalfUp(r.top * sy);
    int width = RoundHalfUp(r.Width() * sx), height = RoundHalfUp(r.Height() * sy);
    return {left, top, left + width, top + height};
}
