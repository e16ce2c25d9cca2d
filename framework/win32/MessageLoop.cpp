/*
 * Keeps the modal depth and the monitor tables held in the application object, and places windows
 * by them. A depth change is stored first and then sent to the framework windows. Monitor
 * rectangles are cached in table 0 and measured on first need, while work areas are asked of the
 * system on each call. Both measurements have a fallback for when the enumeration yields nothing.
 */
#include "framework/win32/MessageLoop.h"

#include <vector>

#include "framework/win32/Application.h"

bool QuitPending() {
    MSG message;
    // The filter lets through WM_QUIT alone, and PM_NOREMOVE leaves it in the queue.
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

void ChangeModalDepth(bool entering) {
    int depth = g_app.ModalDepth() + (entering ? 1 : -1);
    if (depth < 0) depth = 0;
    g_app.SetModalDepth(depth);
    // A window may go while another is told: the handles are taken first.
    std::vector<HWND> windows;
    for (CAppWindow* window : g_app.FrameworkWindows()) windows.push_back(window->Window());
    // SendMessage runs the receiver's code before it returns, and that code may destroy a window
    // further down the list; such a handle is skipped.
    for (HWND window : windows)
        if (IsWindow(window)) SendMessageA(window, FM_MODAL_DEPTH, depth, 0);
}

static BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MonitorTable& table = g_app.monitors[0];
    // FALSE ends the enumeration once the table is full, so the monitors beyond kMaxMonitors are
    // left out.
    if (table.count >= kMaxMonitors) return FALSE;
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        table.rects[table.count++] = {r.left, r.top, r.right, r.bottom};
    }
    return TRUE;
}

using EnumMonitorsFn = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);

// Looked up at run time: systems before multiple-monitor support lack it.
static EnumMonitorsFn EnumMonitorsFunction() {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<EnumMonitorsFn>(
                        reinterpret_cast<void*>(GetProcAddress(user32, "EnumDisplayMonitors")))
                  : nullptr;
}

void MeasureMonitors() {
    MonitorTable& table = g_app.monitors[0];
    // AddMonitor appends at the count, so it must start from zero or old rectangles would stay in
    // the table.
    table.count = 0;
    if (EnumMonitorsFn enumerate = EnumMonitorsFunction())
        enumerate(nullptr, nullptr, AddMonitor, 0);
    // The desktop window's rectangle stands in as a single monitor, so the table has at least one
    // entry after this.
    if (table.count == 0) {
        RECT r;
        GetWindowRect(GetDesktopWindow(), &r);
        table.rects[0] = {r.left, r.top, r.right, r.bottom};
        table.count = 1;
    }
}

namespace {
struct WorkAreaList {
    PwRect* areas;
    int max;
    int count;
};
}  // namespace

static BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* list = reinterpret_cast<WorkAreaList*>(data);
    if (list->count >= list->max) return FALSE;
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcWork;
        list->areas[list->count++] = {r.left, r.top, r.right, r.bottom};
    }
    return TRUE;
}

int ListWorkAreas(PwRect* areas, int max) {
    WorkAreaList list = {areas, max, 0};
    if (EnumMonitorsFn enumerate = EnumMonitorsFunction())
        enumerate(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&list));
    // With max 0 the callback stops at once and this fallback is skipped too, so nothing is
    // written and the count is 0.
    if (list.count == 0 && max > 0) {
        RECT r;
        if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0))
            areas[list.count++] = {r.left, r.top, r.right, r.bottom};
    }
    return list.count;
}

// Measures table 0 on first use. Table 1 is taken as it stands and gives an empty rectangle while
// it holds no monitors; a table number other than 1 means table 0.
RECT MonitorRect(int x, int y, int table) {
    if (g_app.monitors[0].count == 0) MeasureMonitors();
    const MonitorTable& t = g_app.monitors[table == 1 ? 1 : 0];
    if (t.count == 0) return RECT{0, 0, 0, 0};
    const PwRect& r = t.rects[PickMonitor(t.rects, t.count, x, y)];
    return RECT{r.left, r.top, r.right, r.bottom};
}

void CentreWindow(HWND window, RECT* rect) {
    HWND reference = GetParent(window);
    if (!reference) reference = GetDesktopWindow();
    RECT ref, own;
    GetWindowRect(reference, &ref);
    if (rect)
        own = *rect;
    else
        GetWindowRect(window, &own);
    // The monitor is chosen by the reference window's top left corner, not by the window being
    // centred.
    RECT monitor = MonitorRect(ref.left, ref.top, 0);
    PwPoint p = CentreInMonitor({ref.left, ref.top, ref.right, ref.bottom}, own.right - own.left,
                                own.bottom - own.top,
                                {monitor.left, monitor.top, monitor.right, monitor.bottom});
    // Right and bottom keep their old values, so a caller needing the size must take it before the
    // call.
    if (rect) {
        rect->left = p.x;
        rect->top = p.y;
    } else {
        SetWindowPos(window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
