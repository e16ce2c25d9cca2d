// The thread's scale awareness while the engine reads or sets other programs' windows and the
// monitors, and the monitors with their scales.
#pragma once
#include <windows.h>

#include "framework/DpiScaling.h"

// While it lives, the thread reads and sets window and monitor geometry in physical pixels
// (per-monitor aware, version 2 where the system has it, else version 1, which is the same for
// geometry); the thread's earlier context comes back when it goes. Where the system has no
// per-thread awareness (before Windows 10 1607) it does nothing: a system-aware process there sees
// physical pixels unless monitors of different scale are attached (Windows 8.1), which is the one
// case left unhandled there. Windows created while it lives would be per-monitor aware and drawn
// unscaled: the program's own dialogs are never created under it.
class PerMonitorAwareScope {
  public:
    PerMonitorAwareScope();
    ~PerMonitorAwareScope();
    PerMonitorAwareScope(const PerMonitorAwareScope&) = delete;
    PerMonitorAwareScope& operator=(const PerMonitorAwareScope&) = delete;
    // Whether the thread's context was changed (the system has the call and took a context).
    bool Active() const { return previous_ != nullptr; }

  private:
    void* previous_ = nullptr;
};

// Whether the system offers per-thread awareness at all.
bool HasThreadDpiAwareness();

// The monitors with their work areas and effective scales, in the thread's current context (under
// PerMonitorAwareScope: physical pixels). A scale the system does not tell (before Windows 8.1)
// is the system's. Returns the count.
int ListScaledMonitors(ScaledMonitor* monitors, int max);
