#include "framework/DpiScaling.h"

#include <cstdint>

namespace {

int64_t Overlap(const PwRect& a, const PwRect& b) {
    const int64_t w =
        int64_t(a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left);
    const int64_t h =
        int64_t(a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

int64_t Gap(int64_t lowA, int64_t highA, int64_t lowB, int64_t highB) {
    if (highA <= lowB) return lowB - highA;
    if (highB <= lowA) return lowA - highB;
    return 0;
}

// Rectangles as wide as they are: the gap to a monitor counts the axes like a distance.
int64_t Distance(const PwRect& a, const PwRect& b) {
    const int64_t dx = Gap(a.left, a.right, b.left, b.right);
    const int64_t dy = Gap(a.top, a.bottom, b.top, b.bottom);
    return dx * dx + dy * dy;
}

int ValidDpi(int dpi) {
    return dpi > 0 ? dpi : kDefaultDpi;
}

int Scale(int value, int origin, int toDpi, int fromDpi) {
    return SaturateToInt(int64_t(origin) + ScaleLength(value - origin, toDpi, fromDpi));
}

PwRect ScaleAbout(const PwRect& rect, int originX, int originY, int toDpi, int fromDpi) {
    return {Scale(rect.left, originX, toDpi, fromDpi), Scale(rect.top, originY, toDpi, fromDpi),
            Scale(rect.right, originX, toDpi, fromDpi),
            Scale(rect.bottom, originY, toDpi, fromDpi)};
}

int MonitorAmong(const PwRect* rects, int count, const PwRect& rect) {
    int best = -1;
    int64_t bestOverlap = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t overlap = Overlap(rects[i], rect);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    if (best >= 0) return best;
    int64_t bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t distance = Distance(rects[i], rect);
        if (best < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

constexpr int kMaxScaledMonitors = 64;

}  // namespace

int ScaleLength(int length, int toDpi, int fromDpi) {
    const int64_t num = int64_t(length) * ValidDpi(toDpi);
    const int64_t den = ValidDpi(fromDpi);
    const int64_t half = den / 2;
    const int64_t scaled = num >= 0 ? (num + half) / den : -((-num + half) / den);
    return SaturateToInt(scaled);
}

int MonitorOfRect(const ScaledMonitor* monitors, int count, const PwRect& rect) {
    if (count > kMaxScaledMonitors) count = kMaxScaledMonitors;
    PwRect rects[kMaxScaledMonitors];
    for (int i = 0; i < count; ++i) rects[i] = monitors[i].monitor;
    return MonitorAmong(rects, count, rect);
}

PwRect LogicalMonitorRect(const ScaledMonitor& monitor, int systemDpi) {
    return ScaleAbout(monitor.monitor, monitor.monitor.left, monitor.monitor.top, systemDpi,
                      monitor.dpi);
}

PwRect PhysicalToLogical(const PwRect& rect, const ScaledMonitor* monitors, int count,
                         int systemDpi) {
    const int index = MonitorOfRect(monitors, count, rect);
    if (index < 0) return rect;
    const ScaledMonitor& m = monitors[index];
    return ScaleAbout(rect, m.monitor.left, m.monitor.top, systemDpi, m.dpi);
}

PwRect LogicalToPhysical(const PwRect& rect, const ScaledMonitor* monitors, int count,
                         int systemDpi) {
    if (count > kMaxScaledMonitors) count = kMaxScaledMonitors;
    PwRect logical[kMaxScaledMonitors];
    for (int i = 0; i < count; ++i) logical[i] = LogicalMonitorRect(monitors[i], systemDpi);
    const int index = MonitorAmong(logical, count, rect);
    if (index < 0) return rect;
    const ScaledMonitor& m = monitors[index];
    return ScaleAbout(rect, m.monitor.left, m.monitor.top, m.dpi, systemDpi);
}

PwRect KeepVisibleSize(const PwRect& target, const PwRect& place, const ScaledMonitor* monitors,
                       int count) {
    int from = -1;
    for (int i = 0; i < count && i < kMaxScaledMonitors; ++i)
        if (Overlap(monitors[i].monitor, target) > 0) {
            from = MonitorOfRect(monitors, count, target);
            break;
        }
    const int to = MonitorOfRect(monitors, count, place);
    if (from < 0 || to < 0) return place;
    const int fromDpi = ValidDpi(monitors[from].dpi);
    const int toDpi = ValidDpi(monitors[to].dpi);
    if (fromDpi == toDpi) return place;
    const PwRect& work = monitors[to].work;
    int width = ScaleLength(place.Width(), toDpi, fromDpi);
    int height = ScaleLength(place.Height(), toDpi, fromDpi);
    if (work.Width() > 0 && width > work.Width()) width = work.Width();
    if (work.Height() > 0 && height > work.Height()) height = work.Height();
    int left = place.left, top = place.top;
    if (work.Width() > 0) {
        if (int64_t(left) + width > work.right) left = work.right - width;
        if (left < work.left) left = work.left;
    }
    if (work.Height() > 0) {
        if (int64_t(top) + height > work.bottom) top = work.bottom - height;
        if (top < work.top) top = work.top;
    }
    return {left, top, SaturateToInt(int64_t(left) + width), SaturateToInt(int64_t(top) + height)};
}
