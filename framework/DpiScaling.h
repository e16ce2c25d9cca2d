// Coordinates on monitors of different scale.
//
// Everything the engine stores, compares or applies is in physical pixels: it reads and sets other
// programs' windows in a per-monitor-aware thread context, where the system neither scales nor
// virtualises. A process aware only of the system's scale sees a monitor of another scale through
// the system's virtualisation: the monitor keeps its top-left corner and its extent (and all that
// stands on it) is scaled by system scale / monitor scale. These functions model that view, say
// which monitor a rectangle belongs to, and carry the size rule for a window that the engine moves
// onto a monitor of another scale.
#pragma once
#include "framework/Monitors.h"

constexpr int kDefaultDpi = 96;  // 100 %

struct ScaledMonitor {
    PwRect monitor;  // physical pixels
    PwRect work;     // its work area, physical pixels
    int dpi;         // effective scale: 96 for 100 %, 144 for 150 % ...
};

// length * toDpi / fromDpi, rounded half away from zero. A scale of 0 or less counts as 96.
int ScaleLength(int length, int toDpi, int fromDpi);

// The monitor a rectangle belongs to, as the system decides it for a window: the one it overlaps
// most; with no overlap the nearest (smallest gap on the axes); the first of equals. -1 when
// there is no monitor.
int MonitorOfRect(const ScaledMonitor* monitors, int count, const PwRect& rect);

// A monitor as a process aware only of the system's scale sees it.
PwRect LogicalMonitorRect(const ScaledMonitor& monitor, int systemDpi);

// A rectangle in physical pixels as such a process sees it: the monitor it belongs to scales it
// about that monitor's top-left corner. With no monitor it comes back unchanged.
PwRect PhysicalToLogical(const PwRect& rect, const ScaledMonitor* monitors, int count,
                         int systemDpi);

// The reverse: a rectangle such a process sees, in physical pixels. Its monitor is the one its
// logical rectangle belongs to among the monitors as that process sees them.
PwRect LogicalToPhysical(const PwRect& rect, const ScaledMonitor* monitors, int count,
                         int systemDpi);

// The size rule. A remembered place is in the physical pixels of the monitor it was learned on,
// and is applied there as it is: on that monitor it is the size the user saw. When the user moves
// the window to a monitor of another scale the system rescales it (a per-monitor-aware program
// resizes itself, the system stretches any other) and the engine learns the new place as it then
// stands. When the engine itself has to put the window on another monitor than the one its place
// belongs to (that monitor's place is out of reach), the window keeps the size the user sees: its
// physical size is scaled by the ratio of the two monitors' scales, which is the size the window's
// own program chooses at the new scale and what the system does when the user drags it across. A
// per-monitor-aware program would resize itself to that anyway, and the watch after a placement
// would fight it for its physical size.
//
// target: the remembered place; place: where the reachability rule put the window instead. The
// place keeps its top-left corner; its size is scaled from the scale of the monitor the target
// belongs to, to that of the monitor the place belongs to, and is then held to that monitor's work
// area (shrunk where it does not fit, moved no farther than needed). A target on no monitor (its
// monitor gone, so its scale unknown) or a place on a monitor of the same scale: place unchanged.
PwRect KeepVisibleSize(const PwRect& target, const PwRect& place, const ScaledMonitor* monitors,
                       int count);
