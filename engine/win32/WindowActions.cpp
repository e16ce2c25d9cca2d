#include <windows.h>
#include <exdisp.h>
#include <objbase.h>
#include <servprov.h>
#include <shobjidl.h>

#include "engine/Actions.h"
#include "engine/win32/WindowRules.h"
#include "framework/Monitors.h"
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

// A stored place is applied as it stands while a monitor shows it. When the monitor that showed it
// is gone (undocked, projector unplugged), the window is put where the user can reach it instead;
// the entry keeps its place, so docking again brings the window back.
void SetReachablePosition(HWND window, const WindowEntry& entry, uint32_t flags) {
    const bool keepPlace = flags & kSwpNoMove, keepSize = flags & kSwpNoSize;
    PwRect target = {entry.x, entry.y, entry.x + entry.width, entry.y + entry.height};
    RECT now;
    if ((keepPlace || keepSize) && GetWindowRect(window, &now)) {
        const int width = keepSize ? now.right - now.left : entry.width;
        const int height = keepSize ? now.bottom - now.top : entry.height;
        const int left = keepPlace ? now.left : entry.x, top = keepPlace ? now.top : entry.y;
        target = {left, top, left + width, top + height};
    }
    PwRect areas[16];
    const int count = ListWorkAreas(areas, 16);
    const PwRect place = ReachablePlace(target, areas, count, GetSystemMetrics(SM_CYCAPTION));
    if (place.left != target.left || place.top != target.top || place.right != target.right ||
        place.bottom != target.bottom)
        flags &= ~(kSwpNoMove | kSwpNoSize);
    SetWindowPos(window, nullptr, place.left, place.top, place.Width(), place.Height(),
                 flags | SWP_ASYNCWINDOWPOS);
}

}  // namespace

void PlaceWindowAsync(HWND window, const WindowEntry& entry, Placement placement, bool setPosition,
                      uint32_t positionFlags) {
    switch (placement) {
        case Placement::Maximize:
            ShowWindowAsync(window, SW_MAXIMIZE);
            break;
        case Placement::Minimize:
            ShowWindowAsync(window, SW_MINIMIZE);
            break;
        case Placement::RestoreAndPlace:
            ShowWindowAsync(window, SW_RESTORE);
            if (setPosition) SetReachablePosition(window, entry, positionFlags);
            break;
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
