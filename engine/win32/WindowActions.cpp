#include <windows.h>
#include <exdisp.h>
#include <objbase.h>
#include <servprov.h>
#include <shobjidl.h>

#include <new>

#include "engine/Actions.h"
#include "engine/win32/ElevatedWindows.h"
#include "engine/win32/Placement.h"
#include "engine/win32/WindowRules.h"
#include "framework/DpiScaling.h"
#include "framework/Monitors.h"
#include "framework/win32/DpiAwareness.h"
#include "framework/win32/MessageLoop.h"

namespace {

// The shell's objects for the view of Explorer folder windows.
const CLSID kClsidShellWindows = {
    0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};
const IID kIidShellWindows = {
    0x85CB6900, 0x4D95, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0xF4, 0xEE, 0x85}};
const IID kIidWebBrowserApp = {
    0x0002DF05, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidServiceProvider = {
    0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
const GUID kSidTopLevelBrowser = {
    0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};
const IID kIidShellBrowser = {
    0x000214E2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidFolderView2 = {
    0x1AF3A467, 0x214F, 0x4298, {0x90, 0x8E, 0x06, 0xB0, 0x3E, 0x0B, 0x39, 0xF9}};

// Releases the interface it holds when it goes.
template <typename T>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&p_);
    }
    T** TypedOut() {
        Reset();
        return &p_;
    }

  private:
    T* p_ = nullptr;
};

// The shell objects need COM on the user-interface thread, the only thread that calls them. It is
// set up on first use and stays for the life of the process.
bool ComReady() {
    static bool ready = [] {
        HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }();
    return ready;
}

// Finds the folder view of the Explorer window and hands it to the action. Any failing step ends
// the search quietly, as where the shell lacks these objects.
template <typename Action>
void WithFolderView(HWND window, Action action) {
    if (!ComReady()) return;
    ComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(kClsidShellWindows, nullptr, CLSCTX_ALL, kIidShellWindows,
                                windows.Out())))
        return;
    for (LONG index = 0;; ++index) {
        VARIANT item;
        VariantInit(&item);
        item.vt = VT_I4;
        item.lVal = index;
        ComPtr<IDispatch> dispatch;
        if (windows->Item(item, dispatch.TypedOut()) != S_OK || !dispatch.Get()) return;
        ComPtr<IWebBrowserApp> browser;
        if (FAILED(dispatch->QueryInterface(kIidWebBrowserApp, browser.Out()))) continue;
        SHANDLE_PTR handle = 0;
        if (FAILED(browser->get_HWND(&handle)) || reinterpret_cast<HWND>(handle) != window)
            continue;
        ComPtr<IServiceProvider> provider;
        ComPtr<IShellBrowser> shellBrowser;
        ComPtr<IShellView> view;
        ComPtr<IFolderView2> folderView;
        if (SUCCEEDED(browser->QueryInterface(kIidServiceProvider, provider.Out())) &&
            SUCCEEDED(provider->QueryService(kSidTopLevelBrowser, kIidShellBrowser,
                                             shellBrowser.Out())) &&
            SUCCEEDED(shellBrowser->QueryActiveShellView(view.TypedOut())) &&
            SUCCEEDED(view->QueryInterface(kIidFolderView2, folderView.Out())))
            action(folderView.Get());
        else
            action(nullptr);
        return;
    }
}

}  // namespace

void ReadExplorerView(HWND window, WindowEntry& entry) {
    WithFolderView(window, [&entry](IFolderView2* view) {
        FOLDERVIEWMODE mode = FVM_AUTO;
        int size = 0;
        if (view && SUCCEEDED(view->GetViewModeAndIconSize(&mode, &size))) {
            entry.viewMode = mode;
            entry.iconSize = size;
        } else {
            entry.viewMode = 0;
        }
    });
}

void WriteExplorerView(HWND window, const WindowEntry& entry) {
    if (entry.viewMode == 0) return;
    int32_t mode = entry.viewMode;
    int32_t size = entry.iconSize;
    WithFolderView(window, [mode, size](IFolderView2* view) {
        if (view) view->SetViewModeAndIconSize(static_cast<FOLDERVIEWMODE>(mode), size);
    });
}

namespace {

bool SamePlace(const PwRect& a, const PwRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool WindowRectOf(HWND window, PwRect* rect) {
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    *rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

// A stored place is applied as it stands while a monitor shows it. When the monitor that showed it
// is gone (undocked, projector unplugged), the window is put where the user can reach it instead;
// the entry keeps its place, so docking again brings the window back. What the entry leaves out
// (its place for a size-only entry, its size for a move-only one) is the window's normal rectangle,
// which a restored window has as its own. A window put on another monitor than its place's keeps
// the size the user sees there (framework/DpiScaling.h). False when the window is gone.
bool PlaceRestoredWindow(HWND window, const WindowEntry& entry, uint32_t flags) {
    PerMonitorAwareScope physicalPixels;
    PwRect now;
    if (!WindowRectOf(window, &now)) return false;
    const PwRect target = PlacementTarget(entry, flags, now);
    PwRect areas[16];
    const int count = ListWorkAreas(areas, 16);
    PwRect place = ReachablePlace(target, areas, count, GetSystemMetrics(SM_CYCAPTION));
    if (!SamePlace(place, target)) {
        flags &= ~(kSwpNoMove | kSwpNoSize);
        ScaledMonitor monitors[16];
        place = KeepVisibleSize(target, place, monitors, ListScaledMonitors(monitors, 16));
    }
    if (!SetWindowPos(window, nullptr, place.left, place.top, place.Width(), place.Height(),
                      flags | SWP_ASYNCWINDOWPOS)) {
        CheckElevatedTarget(window, true, GetLastError());  // refused: it runs above us
        return false;
    }
    WatchPlacedWindow(window, place, now);
    return true;
}

void WaitForRestoreThenPlace(HWND window, const WindowEntry& entry, uint32_t flags);

// A minimized or maximized window has its normal rectangle only once the restore queued for it has
// taken effect: its minimized or maximized one must neither be judged nor kept, and the system
// does not always tell the normal one (Wine reports the current rectangle for windows of other
// processes). Such a window is placed once it is restored. Its state is taken before the restore
// is queued: the window's thread may carry the restore out while this one looks.
void SetReachablePosition(HWND window, const WindowEntry& entry, uint32_t flags, bool restoring) {
    if ((flags & (kSwpNoMove | kSwpNoSize)) && restoring)
        WaitForRestoreThenPlace(window, entry, flags);
    else
        PlaceRestoredWindow(window, entry, flags);
}

// Windows watched after their placement. The table and its timer live on the user-interface
// thread; the timer runs only while a window is watched.
constexpr int kMaxWatched = 64;
constexpr UINT kWatchPollMs = 20;

struct WatchedWindow {
    HWND window;
    PwRect place;
    PwRect before;  // its rectangle when the last placement was asked for
    PwRect screen;  // the virtual screen when the watch began
    DWORD startedAt;
    PlacementWatch watch;
    bool userMoved;  // a move/size loop of the window began since it was placed
    // Waiting for the restore before the placement: what the entry asks (place and size in an
    // entry of its own) and the positioning flags.
    bool awaitingRestore;
    WindowEntry* asked;
    uint32_t flags;
    bool restoredAtLastLook;
    PwRect rectAtLastLook;
};
WatchedWindow g_watched[kMaxWatched];
int g_watchedCount;
UINT_PTR g_watchTimer;
HWINEVENTHOOK g_moveSizeHook;

// A program's own move that the watch left standing (it gave up, or the move came as the watch
// ended): not the user's choice while the window stays there.
constexpr int kMaxLeftMoves = 64;
struct LeftMove {
    HWND window;
    PwRect rect;
};
LeftMove g_leftMoves[kMaxLeftMoves];
int g_leftMoveCount;

int FindWatched(HWND window) {
    for (int i = 0; i < g_watchedCount; ++i)
        if (g_watched[i].window == window) return i;
    return -1;
}

int FindLeftMove(HWND window) {
    for (int i = 0; i < g_leftMoveCount; ++i)
        if (g_leftMoves[i].window == window) return i;
    return -1;
}

void DropLeftMove(int index) {
    g_leftMoves[index] = g_leftMoves[--g_leftMoveCount];
}

void KeepLeftMove(HWND window, const PwRect& rect) {
    int index = FindLeftMove(window);
    if (index < 0) {
        if (g_leftMoveCount == kMaxLeftMoves) DropLeftMove(0);
        index = g_leftMoveCount++;
    }
    g_leftMoves[index] = {window, rect};
}

void StopWatchTimer() {
    if (g_watchTimer) KillTimer(nullptr, g_watchTimer);
    g_watchTimer = 0;
    if (g_moveSizeHook) UnhookWinEvent(g_moveSizeHook);
    g_moveSizeHook = nullptr;
}

void DropWatched(int index) {
    delete g_watched[index].asked;
    g_watched[index] = g_watched[--g_watchedCount];
    if (g_watchedCount == 0) StopWatchTimer();
}

// The move/size loop of a user's drag, or of a keyboard move, begins. The look at the thread's
// state below sees a loop that is running; this event also tells of one that ended between two
// looks. It reaches this thread through its message queue, ahead of the next timer message.
void CALLBACK OnMoveSizeStart(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD,
                              DWORD) noexcept {
    if (object != OBJID_WINDOW) return;
    int index = FindWatched(window);
    if (index >= 0) g_watched[index].userMoved = true;
}

PwRect VirtualScreen() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

bool InMoveSizeLoop(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    return thread && GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE) &&
           (!info.hwndMoveSize || info.hwndMoveSize == window);
}

void CALLBACK PollWatchedWindows(HWND, UINT, UINT_PTR, DWORD) noexcept {
    PerMonitorAwareScope physicalPixels;
    const DWORD now = GetTickCount();
    const PwRect screen = VirtualScreen();
    for (int i = g_watchedCount - 1; i >= 0; --i) {
        WatchedWindow& watched = g_watched[i];
        PwRect rect;
        // When the monitors change the system moves windows, and a place chosen for the old
        // monitors may be out of sight: the watch ends.
        if (!WindowRectOf(watched.window, &rect) || !SamePlace(screen, watched.screen)) {
            DropWatched(i);
            continue;
        }
        if (watched.awaitingRestore) {
            const HWND window = watched.window;
            // The restore clears the state before it moves the window (Wine), so the window
            // counts as restored once a second look finds it in the same normal rectangle.
            const bool restored = !IsIconic(window) && !IsZoomed(window);
            const bool steady =
                restored && watched.restoredAtLastLook && SamePlace(rect, watched.rectAtLastLook);
            watched.restoredAtLastLook = restored;
            watched.rectAtLastLook = rect;
            if (steady) {
                // Placing it starts its watch in this slot; a failed placement ends the wait.
                const WindowEntry asked = *watched.asked;
                if (!PlaceRestoredWindow(window, asked, watched.flags) ||
                    g_watched[i].awaitingRestore)
                    DropWatched(i);
            } else if (now - watched.startedAt >= kPlacementTakesMs) {
                DropWatched(i);  // not restored (a hung program, or restored to maximized)
            }
            continue;
        }
        const PlacementLook look = {now - watched.startedAt, SamePlace(rect, watched.place),
                                    !SamePlace(rect, watched.before),
                                    watched.userMoved || InMoveSizeLoop(watched.window),
                                    IsIconic(watched.window) || IsZoomed(watched.window) ||
                                        !IsWindowVisible(watched.window)};
        switch (NextWatchStep(watched.watch, look)) {
            case WatchStep::Wait:
                break;
            case WatchStep::PlaceAgain:
                watched.before = rect;
                SetWindowPos(
                    watched.window, nullptr, watched.place.left, watched.place.top,
                    watched.place.Width(), watched.place.Height(),
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING | SWP_ASYNCWINDOWPOS);
                break;
            case WatchStep::UserMoved:
                DropWatched(i);
                break;
            case WatchStep::GaveUp:
            case WatchStep::Done:
                if (!look.atPlace && watched.watch.settled) KeepLeftMove(watched.window, rect);
                DropWatched(i);
                break;
        }
    }
}

// The slot of the window's watch, emptied, or a new one; -1 when the watch cannot run.
int WatchSlot(HWND window) {
    if (!g_moveSizeHook)
        g_moveSizeHook = SetWinEventHook(EVENT_SYSTEM_MOVESIZESTART, EVENT_SYSTEM_MOVESIZESTART,
                                         nullptr, OnMoveSizeStart, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!g_watchTimer) g_watchTimer = SetTimer(nullptr, 0, kWatchPollMs, PollWatchedWindows);
    int index = FindWatched(window);
    if (index >= 0) {
        delete g_watched[index].asked;
    } else {
        if (g_watchedCount == kMaxWatched) DropWatched(0);  // the oldest watch gives way
        index = g_watchedCount++;
    }
    g_watched[index] = {
        window, {}, {}, VirtualScreen(), GetTickCount(), {}, false, false, nullptr, 0, false, {}};
    // Without a timer there is no watch.
    if (!g_watchTimer) {
        DropWatched(index);
        return -1;
    }
    return index;
}

void WaitForRestoreThenPlace(HWND window, const WindowEntry& entry, uint32_t flags) {
    WindowEntry* asked = new (std::nothrow) WindowEntry{};
    if (!asked) return;
    asked->x = entry.x;
    asked->y = entry.y;
    asked->width = entry.width;
    asked->height = entry.height;
    int index = WatchSlot(window);
    if (index < 0) {
        delete asked;
        return;
    }
    g_watched[index].awaitingRestore = true;
    g_watched[index].asked = asked;
    g_watched[index].flags = flags;
}

}  // namespace

void WatchPlacedWindow(HWND window, const PwRect& place, const PwRect& before) {
    int left = FindLeftMove(window);
    if (left >= 0) DropLeftMove(left);
    int index = WatchSlot(window);
    if (index < 0) return;
    g_watched[index].place = place;
    g_watched[index].before = before;
}

bool IsWatchingPlacement(HWND window) {
    return FindWatched(window) >= 0;
}

bool IsProgramsOwnMoveAfterPlacement(HWND window) {
    PwRect rect;
    if (!WindowRectOf(window, &rect)) {
        // Gone: what was left standing goes with it, before its handle can name a new window.
        int index = FindLeftMove(window);
        if (index >= 0) DropLeftMove(index);
        return false;
    }
    int index = FindWatched(window);
    if (index >= 0) {
        const WatchedWindow& watched = g_watched[index];
        if (watched.awaitingRestore) return false;  // not placed yet
        return !watched.userMoved && !InMoveSizeLoop(window) && !SamePlace(rect, watched.place);
    }
    index = FindLeftMove(window);
    if (index < 0) return false;
    if (SamePlace(rect, g_leftMoves[index].rect)) return true;
    DropLeftMove(index);  // the window moved on: what comes now is learned as usual
    return false;
}

bool NormalRectOnScreen(HWND window, PwRect* rect) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(window, &placement)) return false;
    const RECT& r = placement.rcNormalPosition;
    *rect = {r.left, r.top, r.right, r.bottom};
    // Wine reports the current rectangle as the normal one for a window of another process: of a
    // minimized or maximized window that tells nothing.
    RECT now;
    if ((IsIconic(window) || IsZoomed(window)) &&
        (!GetWindowRect(window, &now) || EqualRect(&now, &r)))
        return false;
    // A tool window's normal rectangle is in screen coordinates already.
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return true;
    // A minimized window's monitor is the one of the rectangle it had before.
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
        const RECT& m = info.rcMonitor;
        const RECT& w = info.rcWork;
        *rect = WorkspaceToScreen(*rect, {m.left, m.top, m.right, m.bottom},
                                  {w.left, w.top, w.right, w.bottom});
    }
    return true;
}

void PlaceWindowAsync(HWND window, const WindowEntry& entry, Placement placement, bool setPosition,
                      uint32_t positionFlags) {
    switch (placement) {
        case Placement::Maximize:
            ShowWindowAsync(window, SW_MAXIMIZE);
            break;
        case Placement::Minimize:
            ShowWindowAsync(window, SW_MINIMIZE);
            break;
        case Placement::RestoreAndPlace: {
            const bool restoring = IsIconic(window) || IsZoomed(window);
            ShowWindowAsync(window, SW_RESTORE);
            if (setPosition) SetReachablePosition(window, entry, positionFlags, restoring);
            break;
        }
        case Placement::None:
            break;
    }
}

// A program that stops answering must never freeze this one: the show and position requests are
// the asynchronous forms, which the system carries out at once for windows of this thread and
// queues, in the same order, for windows of other threads. WM_CLOSE is posted.
bool ApplyEntry(HWND window, const WindowEntry& entry, bool fromTemplate, uint32_t mark,
                bool explorer, int templateIndex) {
    ApplyPlan plan = PlanApply(entry, fromTemplate, mark, explorer);
    if (plan.execute) StartExecuteThread(window, entry);
    if (plan.startDelay) StartDelayThread(window, entry, plan.delayTimeout, templateIndex);
    if (plan.ignore) return false;
    if (plan.close) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return false;
    }
    PlaceWindowAsync(window, entry, plan.placement, plan.setPosition, plan.positionFlags);
    if (plan.activate) {
        SetForegroundWindow(window);
        SetFocus(window);
    }
    if (plan.writeView) WriteExplorerView(window, entry);
    return plan.result;
}
