// The per-monitor scope around the engine's reads and moves of other programs' windows.
#include <gtest/gtest.h>

#include <windows.h>

#include "framework/win32/DpiAwareness.h"

namespace {

using GetThreadContextFn = void*(WINAPI*)();
using AwarenessFn = int(WINAPI*)(void*);
constexpr int kSystemAware = 1;      // DPI_AWARENESS_SYSTEM_AWARE
constexpr int kPerMonitorAware = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE

// The thread's awareness as the system reports it, or -1 where it cannot tell.
int ThreadAwareness() {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    auto get = reinterpret_cast<GetThreadContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto awareness = reinterpret_cast<AwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    return get && awareness ? awareness(get()) : -1;
}

TEST(PerMonitorAwareScope, SwitchesTheThreadAndRestoresItNested) {
    if (!HasThreadDpiAwareness()) GTEST_SKIP() << "no per-thread awareness on this system";
    // The program runs system aware; the test process may not, so its thread is made so here.
    HMODULE user32 = GetModuleHandleA("user32.dll");
    auto set = reinterpret_cast<void*(WINAPI*)(void*)>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
    void* const systemAware = reinterpret_cast<void*>(static_cast<INT_PTR>(-2));
    void* const processDefault = set(systemAware);
    ASSERT_NE(processDefault, nullptr);
    const int before = ThreadAwareness();
    ASSERT_EQ(before, kSystemAware);
    {
        PerMonitorAwareScope outer;
        EXPECT_TRUE(outer.Active());
        EXPECT_EQ(ThreadAwareness(), kPerMonitorAware);
        {
            PerMonitorAwareScope inner;
            EXPECT_EQ(ThreadAwareness(), kPerMonitorAware);
        }
        EXPECT_EQ(ThreadAwareness(), kPerMonitorAware) << "the inner scope ended the outer's";
    }
    EXPECT_EQ(ThreadAwareness(), before);
    set(processDefault);
}

TEST(ListScaledMonitors, GivesEachMonitorWithItsWorkAreaAndScale) {
    PerMonitorAwareScope physicalPixels;
    ScaledMonitor monitors[16];
    const int count = ListScaledMonitors(monitors, 16);
    ASSERT_EQ(count, GetSystemMetrics(SM_CMONITORS));
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(monitors[i].dpi, 96) << i;
        EXPECT_GT(monitors[i].monitor.Width(), 0) << i;
        EXPECT_GE(monitors[i].work.left, monitors[i].monitor.left) << i;
        EXPECT_LE(monitors[i].work.bottom, monitors[i].monitor.bottom) << i;
    }
    EXPECT_EQ(ListScaledMonitors(monitors, 0), 0);
}

}  // namespace
