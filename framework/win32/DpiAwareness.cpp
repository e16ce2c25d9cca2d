#include "framework/win32/DpiAwareness.h"

namespace {

// DPI_AWARENESS_CONTEXT values as the system defines them; the headers of older tool chains may
// lack them.
void* const kPerMonitorAwareV2 = reinterpret_cast<void*>(static_cast<INT_PTR>(-4));
void* const kPerMonitorAware = reinterpret_cast<void*>(static_cast<INT_PTR>(-3));

using SetThreadContextFn = void*(WINAPI*)(void*);
using DpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// Windows 10 1607 and later; version 2 of the per-monitor context from 1703 on.
SetThreadContextFn SetThreadContextFunction() {
    static SetThreadContextFn function = [] {
        HMODULE user32 = GetModuleHandleA("user32.dll");
        return user32 ? reinterpret_cast<SetThreadContextFn>(reinterpret_cast<void*>(
                            GetProcAddress(user32, "SetThreadDpiAwarenessContext")))
                      : nullptr;
    }();
    return function;
}

// Windows 8.1 and later, in shcore; the module stays loaded for the life of the process.
DpiForMonitorFn DpiForMonitorFunction() {
    static DpiForMonitorFn function = [] {
        HMODULE shcore = LoadLibraryA("shcore.dll");
        return shcore ? reinterpret_cast<DpiForMonitorFn>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    return function;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDefaultDpi;
}

struct MonitorList {
    ScaledMonitor* monitors;
    int max;
    int count;
    int systemDpi;
};

BOOL CALLBACK AddScaledMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) noexcept {
    auto* list = reinterpret_cast<MonitorList*>(data);
    if (list->count >= list->max) return FALSE;
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    UINT dpiX = 0, dpiY = 0;
    int dpi = list->systemDpi;
    if (DpiForMonitorFn dpiFor = DpiForMonitorFunction())
        if (SUCCEEDED(dpiFor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0)
            dpi = static_cast<int>(dpiX);
    const RECT& m = info.rcMonitor;
    const RECT& w = info.rcWork;
    list->monitors[list->count++] = {
        {m.left, m.top, m.right, m.bottom}, {w.left, w.top, w.right, w.bottom}, dpi};
    return TRUE;
}

}  // namespace

PerMonitorAwareScope::PerMonitorAwareScope() {
    SetThreadContextFn set = SetThreadContextFunction();
    if (!set) return;
    previous_ = set(kPerMonitorAwareV2);
    if (!previous_) previous_ = set(kPerMonitorAware);  // before 1703 (and under Wine 8)
}

PerMonitorAwareScope::~PerMonitorAwareScope() {
    if (previous_) SetThreadContextFunction()(previous_);
}

bool HasThreadDpiAwareness() {
    return SetThreadContextFunction() != nullptr;
}

int ListScaledMonitors(ScaledMonitor* monitors, int max) {
    MonitorList list = {monitors, max, 0, SystemDpi()};
    if (max > 0)
        EnumDisplayMonitors(nullptr, nullptr, AddScaledMonitor, reinterpret_cast<LPARAM>(&list));
    return list.count;
}
