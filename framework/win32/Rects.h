// Conversions between the system's rectangle and the portable one of the monitor arithmetic.
#pragma once
#include <windows.h>

#include "framework/Monitors.h"

inline PwRect ToPwRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}
inline RECT ToRect(const PwRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}
