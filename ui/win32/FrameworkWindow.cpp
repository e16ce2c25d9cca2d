#include "ui/win32/FrameworkWindow.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>

#include "framework/FrameworkErrors.h"
#include "framework/FrameworkRecords.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/MessageLoop.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/UIItem.h"

namespace {

const char kWindowClass[] = "NRXWindow";
const char kBusyClass[] = "NRXBusy";
const char kBayClass[] = "NRXAppDockBay";
// Upper limit for waiting on a window's status mutex. When it runs out, SetStatusText drops the
// text and StatusText returns an empty string, so a stuck holder delays a caller by about a second
// instead of hanging it.
constexpr UINT kStatusWaitMs = 1000;
// Lies above the low byte of the record's appearance value, which holds the transparency
// percentage. A window at 50 percent with click-through on is stored as 0x1032: 0x32 is 50, plus
// this bit.
constexpr uint32_t kClickThroughBit = 0x1000;

// The framework window that was activated last. Deactivation does not clear it, only the
// destructor does, so it can name a window that is not in front; the keyboard code therefore also
// compares root windows.
CFrameworkWindow* g_activeWindow = nullptr;

// Border dragging of windows that draw their own frame (one per process).
struct BorderDrag {
    // A non-null window with dragging false means the cursor rests on a border zone and the next
    // left click will start a drag. Both distance and zone are valid only while window is set.
    HWND window = nullptr;
    int zone = 0;
    int distance[4] = {};
    bool dragging = false;
} g_drag;

// Zones four apart lie on opposite sides and share a cursor: 1 and 5 one diagonal, 3 and 7 the
// other, 2 and 6 the horizontal arrow. Other numbers get the vertical arrow.
LPCSTR ZoneCursor(int zone) {
    switch (zone) {
        case 1:
        case 5:
            return IDC_SIZENWSE;
        case 3:
        case 7:
            return IDC_SIZENESW;
        case 2:
        case 6:
            return IDC_SIZEWE;
        default:
            return IDC_SIZENS;
    }
}

LRESULT CALLBACK BayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Reporting the background as erased avoids flicker, because WM_PAINT fills the whole
        // client area anyway.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            CDrawKit& kit = DrawKit();
            kit.FillSolid(dc, client, kit.Color(kColorPanel));
            // The bottom bay carries the size grip unless the window is borderless.
            CFrameworkWindow* frame = FrameworkWindowObjectOf(GetParent(window));
            if (frame && frame->Bay(1) == window && !(frame->Flags() & kWinBorderless) &&
                client.bottom >= 16)
                kit.DrawSizeGrip(dc, client);
            EndPaint(window, &ps);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each class is registered once per process: GetClassInfoA finds it on later calls and the block
// is skipped. No class sets a background brush, so filling the background is left to the window
// procedures. The main class takes the icon of the first window created; Create replaces it for
// later ones.
void RegisterClasses(HINSTANCE instance, HICON icon) {
    WNDCLASSA window = {};
    if (!GetClassInfoA(instance, kWindowClass, &window)) {
        window = {};
        window.lpfnWndProc = CFrameworkWindow::Procedure;
        window.hInstance = instance;
        window.hIcon = icon;
        window.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        window.lpszClassName = kWindowClass;
        RegisterClassA(&window);
    }
    WNDCLASSA busy = {};
    if (!GetClassInfoA(instance, kBusyClass, &busy)) {
        busy = {};
        busy.lpfnWndProc = DefWindowProcA;
        busy.hInstance = instance;
        busy.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
        busy.lpszClassName = kBusyClass;
        RegisterClassA(&busy);
    }
    WNDCLASSA bay = {};
    if (!GetClassInfoA(instance, kBayClass, &bay)) {
        bay = {};
        bay.lpfnWndProc = BayProc;
        bay.hInstance = instance;
        bay.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        bay.lpszClassName = kBayClass;
        RegisterClassA(&bay);
    }
}

// Common controls keep their own copy of the system's colours and take the new ones only when
// told; the system tells top-level windows alone, and dialogs pass nothing on.
BOOL CALLBACK TellOfNewColours(HWND child, LPARAM) {
    SendMessageA(child, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

BOOL CALLBACK RecolourWindowAndChildren(HWND window, LPARAM) {
    EnumChildWindows(window, TellOfNewColours, 0);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

// Menu lists of the built-in commands; they live as long as the program.
uint16_t g_captionMenu[] = {61729, 61730, 61731, 61732, kIdListEnd};
uint16_t g_colorMenu[] = {61745, 61746, 61747, kIdListEnd};
uint16_t g_customColorMenu[] = {61748, 61749, 61750, 61751, kIdListEnd};
uint16_t g_lockMenu[] = {61761, 61762, 61763, 61764, 61765, kIdSeparator, 61766, kIdListEnd};
uint16_t g_transparencyMenu[] = {61777, kIdSeparator, 61778, 61779,     61780,
                                 61781, 61782,        61783, 61784,     61785,
                                 61786, kIdSeparator, 61787, kIdListEnd};
// Owner-drawn swatches of the custom colours: width and height as the first and third 16-bit
// values.
const int16_t kSwatchSize[4] = {16, 0, 16, 0};

// Index of a custom colour in the settings record for a swatch or colour command.
int CustomColorIndex(uint16_t id) {
    // Works for menu commands and for swatch images alike, because both use the same ids. Index 1
    // of the settings record has no command and is never returned; -1 tells the caller that the id
    // is no custom colour.
    switch (id) {
        case kWmColorBackground:
            return 0;
        case kWmColorFocus:
            return 2;
        case kWmColorText:
            return 3;
        case kWmColorHighlightedText:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

void RecolourAllWindows() {
    CDrawKit& kit = DrawKit();
    kit.ComputeColors();
    kit.ReloadImages();
    EnumThreadWindows(GetCurrentThreadId(), RecolourWindowAndChildren, 0);
}

// --- the list of framework windows --------------------------------------------------------

CFrameworkWindow* CFrameworkWindow::FromWindow(HWND window) {
    // The class name is checked before the user data is read, since other windows may keep
    // something else in GWLP_USERDATA. A class name too long for the buffer is cut to 15
    // characters and cannot match the 9 of kWindowClass. The result is also null before
    // WM_NCCREATE has stored the object and after WM_NCDESTROY has cleared it.
    if (!window) return nullptr;
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (std::strcmp(name, kWindowClass) != 0) return nullptr;
    return reinterpret_cast<CFrameworkWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Starts with the window itself and climbs. GetParent returns the owner of an owned popup, so a
// dialog owned by a framework window resolves to that window as well as its children do.
CFrameworkWindow* FrameworkWindowObjectOf(HWND window) {
    for (HWND w = window; w; w = GetParent(w))
        if (CFrameworkWindow* frame = CFrameworkWindow::FromWindow(w)) return frame;
    return nullptr;
}

HWND FrameworkWindowOf(HWND window) {
    CFrameworkWindow* frame = FrameworkWindowObjectOf(window);
    return frame ? frame->Window() : nullptr;
}

void SetStatusTextFor(HWND window, int32_t key, const char* text) {
    if (CFrameworkWindow* frame = FrameworkWindowObjectOf(window)) frame->SetStatusText(key, text);
}

void SetFocusedWindowStatusText(int32_t key, const char* text) {
    if (g_activeWindow) g_activeWindow->SetStatusText(key, text);
}

CFrameworkWindow* ActiveFrameworkWindow() {
    return g_activeWindow;
}

// --- creation -----------------------------------------------------------------------------

int CFrameworkWindow::Create(int n, WNDPROC programProcedure, const char* caption, int iconId,
                             uint32_t flags, int left, int top, int width, int height) {
    HINSTANCE instance = g_app.Instance();
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(iconId));
    // The class must exist before CreateWindowExA below names it.
    RegisterClasses(instance, icon);  // step 1

    const RECT monitor = MonitorRect(0, 0, 0);  // step 2
    const PwRect place = DefaultWindowPlace(ToPwRect(monitor), n, left, top, width, height);
    // The defaults go in first because the result of the later read is not checked. Positions are
    // kept as signed 16-bit values, since monitors left of or above the primary one have negative
    // coordinates; sizes are unsigned.
    WindowPositionRecord record = {};
    record.left = static_cast<int16_t>(place.left);
    record.top = static_cast<int16_t>(place.top);
    record.width = static_cast<uint16_t>(place.Width());
    record.height = static_cast<uint16_t>(place.Height());
    record.flags = flags;
    // Stored places are taken unless the program's data format changed since they were written.
    if (!g_app.DataFormatChanged())  // step 3
        ReadDataFile("(NRX)Win", n, &record, sizeof(record));

    std::unique_ptr<CFrameworkWindow> frame(new CFrameworkWindow);
    frame->number_ = static_cast<int16_t>(n);
    frame->flags_ = record.flags;
    // Rounds a stored percentage down to a step of ten and caps it at 90, so that a window can
    // never become invisible: 47 gives 40, and 255 gives 250, then 90.
    frame->transparency_ = std::min<int>(90, (record.appearance & 0xFF) / 10 * 10);
    frame->clickThrough_ = (record.appearance & kClickThroughBit) != 0;
    frame->normalRect_ = {record.left, record.top, record.left + record.width,
                          record.top + record.height};
    frame->icon_ = icon;
    const WindowStyles styles = StylesFromFlags(frame->flags_);

    // The list stays sorted by window number, and upper_bound places an equal number after those
    // already there. With windows 1, 3, 3 in the list, a new 2 gets index 1 and a new 3 gets index
    // 3.
    auto& list = g_app.FrameworkWindows();
    auto at = std::upper_bound(list.begin(), list.end(), n,
                               [](int number, CAppWindow* w) { return number < w->Number(); });
    // From here the unique_ptr no longer owns the object. Once the window exists, the object
    // belongs to it and is deleted by Procedure on WM_NCDESTROY.
    CFrameworkWindow* object = frame.release();
    // Taken before the insertion, which may invalidate the iterator. This is the value Create
    // returns, and it is a place in the list at this moment, not the window number: a window
    // inserted or removed earlier in the list shifts it.
    const int index = static_cast<int>(at - list.begin());
    list.insert(at, object);
    auto remove = [&list, object]() {
        list.erase(std::remove(list.begin(), list.end(), object), list.end());
    };

    // step 4: created hidden; WS_EX_TOPMOST is set by the style only at creation.
    HWND window = CreateWindowExA(styles.exStyle, kWindowClass, caption ? caption : "",
                                  styles.style & ~WS_VISIBLE, record.left, record.top, record.width,
                                  record.height, g_app.PhantomWindow(), nullptr, instance, object);
    if (!window) {
        remove();
        delete object;
        g_lastFrameworkError = kErrItemWindow;
        return -1;
    }
    // The program's procedure is put in only after creation, so that Procedure is the one to
    // receive WM_NCCREATE and store the object. A program procedure has to pass on what it does
    // not handle, WM_NCDESTROY above all, or the object is neither unlisted nor deleted.
    if (programProcedure)
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(programProcedure));
    // The WM_CREATE sent by CreateWindowExA went to Procedure, before the program's procedure was
    // in place. A second one is built by hand so that the program gets its chance to initialise;
    // its style field holds the full style, including any WS_VISIBLE that was held back at
    // creation.
    CREATESTRUCTA create = {};
    create.lpCreateParams = object;
    create.hInstance = instance;
    create.cx = record.width;
    create.cy = record.height;
    create.x = record.left;
    create.y = record.top;
    create.style = static_cast<LONG>(styles.style);
    create.lpszName = caption;
    create.lpszClass = kWindowClass;
    create.dwExStyle = styles.exStyle;
    SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    // The icon belongs to the class, so setting it changes every window of that class. It is
    // needed for a second window with another icon, because RegisterClasses leaves an existing
    // class as it is.
    if (icon) SetClassLongPtrA(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));

    // step 5
    bool ok = true;
    // All four bays are made hidden and with no size; Layout places them. A single failure is
    // remembered in ok and dealt with after the loop, together with the mutex.
    for (HWND& bay : object->bays_) {
        bay = CreateWindowExA(0, kBayClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, window,
                              nullptr, instance, nullptr);
        ok = ok && bay;
    }
    object->statusMutex_ = CreateMutexA(nullptr, FALSE, nullptr);
    if (!ok || !object->statusMutex_) {
        DestroyWindow(window);  // removes and deletes the object
        g_lastFrameworkError = kErrItemWindow;
        return -1;
    }
    object->SetStatusText(-3, GetString(61444, 0));
    object->SetStatusText(-2, GetString(61444, 0));
    // Both calls need the finished window: the first sets the layered style and alpha from the
    // restored record, the second computes client_ now that the bays exist.
    object->ApplyTransparency();
    object->Layout();
    return index;
}

// Takes the object out of the process-wide state first. Without that, the next Tab key would use a
// deleted object through g_activeWindow, and the next mouse move during a drag would resize a dead
// window. When Procedure deletes the object, the user data is already 0 and the last step does
// nothing.
CFrameworkWindow::~CFrameworkWindow() {
    if (g_activeWindow == this) g_activeWindow = nullptr;
    if (g_drag.window == window_) g_drag = BorderDrag();
    windowMenu_.reset();
    if (statusMutex_) CloseHandle(statusMutex_);
    // An object released while its window lives on (the program's end) leaves no pointer behind
    // for a late message.
    if (window_ && GetWindowLongPtrA(window_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
}

// --- position record and status texts -----------------------------------------------------

void CFrameworkWindow::WritePositionRecord() const {
    // Saves normalRect_ rather than the current rectangle, so a maximized window keeps the place
    // it returns to, while the maximized state itself travels in flags_. The layout must match
    // what Create reads back.
    WindowPositionRecord record = {};
    record.left = static_cast<int16_t>(normalRect_.left);
    record.top = static_cast<int16_t>(normalRect_.top);
    record.width = static_cast<uint16_t>(normalRect_.right - normalRect_.left);
    record.height = static_cast<uint16_t>(normalRect_.bottom - normalRect_.top);
    record.flags = flags_;
    record.appearance =
        static_cast<uint32_t>(transparency_ & 0xFF) | (clickThrough_ ? kClickThroughBit : 0);
    WriteDataFile("(NRX)Win", number_, &record, sizeof(record));
}

// Stores or replaces the text under a key and lets statusTexts_ decide which text is shown. Null
// counts as an empty text, and longer texts are cut to 1023 bytes. The mutex is released before
// the string table and the items are touched, so repainting does not happen under the lock.
void CFrameworkWindow::SetStatusText(int32_t key, const char* text) {
    if (!statusMutex_ || WaitForSingleObject(statusMutex_, kStatusWaitMs) != WAIT_OBJECT_0) return;
    std::string value = text ? std::string(text, strnlen(text, 1023)) : std::string();
    statusTexts_.Set(key, value);
    shownStatus_ = statusTexts_.Shown();
    ReleaseMutex(statusMutex_);
    // A negative id means that no item displays the status. Otherwise the text becomes that item's
    // string, and every existing item with this id is invalidated so that it repaints with it.
    if (statusItemId_ >= 0) {
        AppStrings().SetString(static_cast<uint16_t>(statusItemId_), 0, shownStatus_.c_str());
        for (CUIItem* item : CUIItem::All())
            if (item->Id() == statusItemId_ && item->Window())
                InvalidateRect(item->Window(), nullptr, FALSE);
    }
}

// Returns a copy made under the mutex, so the caller's string does not change when another text is
// set later.
std::string CFrameworkWindow::StatusText() {
    if (!statusMutex_ || WaitForSingleObject(statusMutex_, kStatusWaitMs) != WAIT_OBJECT_0)
        return std::string();
    std::string shown = shownStatus_;
    ReleaseMutex(statusMutex_);
    return shown;
}

// --- layout, styles, transparency ---------------------------------------------------------

void CFrameworkWindow::Layout() {
    // Bay 0 is the top, 1 the bottom, 2 the left and 3 the right. Top and bottom span the full
    // width, and the side bays fill the height between them: in a 600 pixel high area, a top of 20
    // and a bottom of 30 would leave the sides 550.
    RECT c;
    GetClientRect(window_, &c);
    // Bars are not built in this program, so every bay is empty and takes no room.
    int sizes[4] = {0, 0, 0, 0};
    const int w = c.right - c.left;
    const int h = c.bottom - c.top;
    MoveWindow(bays_[0], 0, 0, w, sizes[0], TRUE);
    MoveWindow(bays_[1], 0, h - sizes[1], w, sizes[1], TRUE);
    MoveWindow(bays_[2], 0, sizes[0], sizes[2], h - sizes[0] - sizes[1], TRUE);
    MoveWindow(bays_[3], w - sizes[3], sizes[0], sizes[3], h - sizes[0] - sizes[1], TRUE);
    // What the bays leave over. It is set before kMsgClientChanged goes out, so a receiver that
    // asks for the client area sees the new one. With all sizes at 0, an 800 by 600 window gives
    // {0, 0, 800, 600}.
    client_ = {sizes[2], sizes[0], w - sizes[3], h - sizes[1]};
    SendMessageA(window_, kMsgClientChanged, 0, 0);
    if (busy_)
        MoveWindow(busy_, client_.left, client_.top, client_.right - client_.left,
                   client_.bottom - client_.top, TRUE);
}

// Rebuilds the styles from flags_ while the window is hidden. While restyling_ is set,
// TakeNormalRect ignores the moves and sizes this causes, so they do not overwrite the remembered
// place.
void CFrameworkWindow::Restyle() {
    restyling_ = true;
    const bool visible = IsWindowVisible(window_) != FALSE;
    if (visible) ShowWindow(window_, SW_HIDE);
    const WindowStyles styles = StylesFromFlags(flags_);
    // The layered and click-through bits do not come from flags_, so they are carried over by
    // hand. WS_EX_TOPMOST is left out because changing the style does not move a window in the
    // topmost order; PlaceTopmost does that at the end.
    const LONG_PTR keep =
        GetWindowLongPtrA(window_, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT);
    SetWindowLongPtrA(window_, GWL_STYLE, static_cast<LONG_PTR>(styles.style & ~WS_VISIBLE));
    SetWindowLongPtrA(window_, GWL_EXSTYLE,
                      static_cast<LONG_PTR>(styles.exStyle & ~WS_EX_TOPMOST) | keep);
    SendMessageA(window_, kMsgStylesChanged, styles.style, styles.exStyle);
    ApplyTransparency();
    if (visible) ShowWindow(window_, (flags_ & kWinMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNA);
    PlaceTopmost();
    // Windows caches frame metrics, so new styles show only after a call with SWP_FRAMECHANGED.
    // The other flags keep place, size, order and activation as they are.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    restyling_ = false;
}

void CFrameworkWindow::PlaceTopmost() {
    const bool onTop = (flags_ & kWinAlwaysOnTop) != 0;
    // Wine keeps WS_EX_TOPMOST through SetWindowPos(HWND_NOTOPMOST) on these windows; the style
    // bit is cleared by hand as well (Windows ignores that change and obeys SetWindowPos).
    if (!onTop) {
        const LONG_PTR ex = GetWindowLongPtrA(window_, GWL_EXSTYLE);
        if (ex & WS_EX_TOPMOST) SetWindowLongPtrA(window_, GWL_EXSTYLE, ex & ~WS_EX_TOPMOST);
    }
    SetWindowPos(window_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The layered style has to be set before SetLayeredWindowAttributes, which fails on a window
// without it. At 0 percent both bits are removed, and the window with its children is redrawn,
// because a window that stops being layered must be painted anew.
void CFrameworkWindow::ApplyTransparency() {
    LONG_PTR ex = GetWindowLongPtrA(window_, GWL_EXSTYLE);
    if (transparency_ > 0) {
        ex |= WS_EX_LAYERED;
        ex = clickThrough_ ? ex | WS_EX_TRANSPARENT : ex & ~WS_EX_TRANSPARENT;
        SetWindowLongPtrA(window_, GWL_EXSTYLE, ex);
        SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(TransparencyAlpha(transparency_)),
                                   LWA_ALPHA);
    } else if (ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) {
        SetWindowLongPtrA(window_, GWL_EXSTYLE, ex & ~(WS_EX_LAYERED | WS_EX_TRANSPARENT));
        RedrawWindow(window_, nullptr, nullptr,
                     RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void CFrameworkWindow::SetTransparency(int percent, bool clickThrough) {
    // Rounds toward zero to a step of ten, then limits the result to 0 to 90: 57 becomes 50, 100
    // becomes 90, and -15 becomes 0.
    transparency_ = std::max(0, std::min(90, percent / 10 * 10));
    // Click-through needs a see-through window: without transparency the switch goes off, so
    // that choosing a transparency later does not make the window unclickable by surprise.
    clickThrough_ = transparency_ > 0 && clickThrough;
    ApplyTransparency();
}

// Makes the window clickable again but keeps its transparency. It returns early when there is
// nothing to undo.
void CFrameworkWindow::LeaveClickThrough() {
    if (!clickThrough_) return;
    clickThrough_ = false;
    ApplyTransparency();
}

// Keeps normalRect_ at the place of the window in its ordinary state; minimized, maximized and
// restyling windows are ignored. Each lock protects its own half. From {100, 100, 500, 400}, a
// window now at {150, 120, 650, 520} gives {150, 120, 550, 420} with the size locked, and {100,
// 100, 600, 500} with the position locked.
void CFrameworkWindow::TakeNormalRect() {
    if (IsIconic(window_) || IsZoomed(window_) || restyling_) return;
    RECT r;
    if (!GetWindowRect(window_, &r)) return;
    if (!(flags_ & kWinLockPosition)) {
        const int w = normalRect_.right - normalRect_.left;
        const int h = normalRect_.bottom - normalRect_.top;
        normalRect_.left = r.left;
        normalRect_.top = r.top;
        normalRect_.right = r.left + w;
        normalRect_.bottom = r.top + h;
    }
    if (!(flags_ & kWinLockSize)) {
        normalRect_.right = normalRect_.left + (r.right - r.left);
        normalRect_.bottom = normalRect_.top + (r.bottom - r.top);
    }
}

// The locks apply here too: SetWindowPos sends WM_WINDOWPOSCHANGING, where Handle cancels the move
// or the resize of a locked window.
void CFrameworkWindow::MoveTo(const PwRect& r) {
    SetWindowPos(window_, nullptr, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Covers the client area with a child window that shows the wait cursor while modal windows are
// open. Nested levels change nothing, since busy_ is already set; only a return to depth 0 removes
// the cover. Layout keeps it at the size of client_.
void CFrameworkWindow::OnModalDepth(int depth) {
    if (depth > 0 && !busy_) {
        busy_ =
            CreateWindowExA(WS_EX_TRANSPARENT, kBusyClass, "", WS_CHILD | WS_VISIBLE, client_.left,
                            client_.top, client_.right - client_.left, client_.bottom - client_.top,
                            window_, nullptr, g_app.Instance(), nullptr);
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    } else if (depth == 0 && busy_) {
        DestroyWindow(busy_);
        busy_ = nullptr;
    }
}

// --- Tab between items --------------------------------------------------------------------

namespace {

// EnumChildWindows visits all descendants, not just direct children, so controls inside panels are
// collected too. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectTabStops(HWND child, LPARAM lParam) {
    auto* stops = reinterpret_cast<std::vector<HWND>*>(lParam);
    const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
    if ((style & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child))
        stops->push_back(child);
    return TRUE;
}

}  // namespace

bool CFrameworkWindow::TabFocus(bool backwards) {
    std::vector<HWND> stops;
    EnumChildWindows(window_, CollectTabStops, reinterpret_cast<LPARAM>(&stops));
    if (stops.empty()) return false;
    // Hands out the array itself, so the program's procedure can reorder the handles in place. The
    // count is fixed: the receiver has no way to shorten or extend the vector.
    SendMessageA(window_, kMsgTabOrder, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
    HWND focus = GetFocus();
    int current = -1;
    // The focus may sit in a child of a tab stop, such as the edit field of a combo box, hence the
    // IsChild test. The loop runs on after a match, so with nested stops the later one in the list
    // counts.
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == focus || IsChild(stops[i], focus)) current = static_cast<int>(i);
    const int n = static_cast<int>(stops.size());
    // Without a current stop, Tab takes the first and Shift+Tab the last. Otherwise the index
    // wraps; adding n guards against a negative remainder: with 3 stops, going back from 0 gives
    // -1, then 2.
    const int next =
        current < 0 ? (backwards ? n - 1 : 0) : ((current + (backwards ? -1 : 1)) % n + n) % n;
    SetFocus(stops[next]);
    return true;
}

// --- the window menu ----------------------------------------------------------------------

int CFrameworkWindow::OpenWindowMenu(POINT at) {
    // Open menus are closed before the list is rebuilt, because kMsgMenuList hands out a raw
    // pointer into windowMenuList_. The list is a member for the same reason: it must outlive this
    // call while the menu is showing.
    CloseAllMenus();
    windowMenuList_ = WindowMenuList({});
    const bool ghost = clickThrough_;
    for (const MenuEntryState& s :
         WindowMenuStates(flags_, g_app.AppSettings().colourScheme, transparency_, ghost, false)) {
        Commands().SetChecked(s.id, s.checked);
        Commands().Enable(s.id, s.enabled);
    }
    if (!windowMenu_) windowMenu_.reset(new CMenu);
    const RECT point = {at.x, at.y, at.x, at.y};
    return windowMenu_->OpenFor(kWmWindowMenu, window_, point);
}

void CFrameworkWindow::ApplyScheme(int scheme) {
    g_app.MutableAppSettings().colourScheme = static_cast<uint8_t>(scheme);
    RecolourAllWindows();
}

void CFrameworkWindow::ChooseCustomColor(uint16_t id) {
    AppSettingsRecord& settings = g_app.MutableAppSettings();
    const int index = CustomColorIndex(id);
    if (index < 0) return;
    // Static, so colours the user mixes in slots 5 to 15 last until the program ends. The first
    // five slots are refilled on each call, with the scheme colours placed at the same indexes as
    // the custom colours they correspond to: 0, 2, 3 and 4.
    static COLORREF custom[16];
    const PwColor* base = DrawKit().SchemeColors();
    custom[0] = base[0];
    custom[1] = settings.customColours[1];
    custom[2] = base[1];
    custom[3] = base[2];
    custom[4] = base[3];
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = window_;
    choose.rgbResult = settings.customColours[index];
    choose.lpCustColors = custom;
    choose.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
    // Cancelling leaves the settings and the scheme untouched. Choosing a colour also switches to
    // the custom scheme, since the new colour would not show under another one.
    if (!ChooseColorA(&choose)) return;
    settings.customColours[index] = choose.rgbResult;
    ApplyScheme(kSchemeCustom);
}

// Returns true when the id was one of the window menu's own commands; false lets Handle pass the
// message on. Each case applies only what its flag affects, as Restyle hides and shows the window
// again.
bool CFrameworkWindow::OnMenuCommand(uint16_t id) {
    switch (id) {
        case kWmAlwaysOnTop:
            flags_ = FlagsAfterCommand(flags_, id);
            PlaceTopmost();
            return true;
        case kWmShowOnTaskbar:
        case kWmCaptionNormal:
        case kWmCaptionSmall:
        case kWmCaptionNone:
        case kWmCaptionBorderless:
            flags_ = FlagsAfterCommand(flags_, id);
            Restyle();
            return true;
        case kWmColorNone:
        case kWmColorDefault:
        case kWmColorCustom:
            // The scheme number is the distance from kWmColorNone, so the three command ids must
            // stay in the order of the schemes.
            ApplyScheme(id - kWmColorNone);
            return true;
        case kWmColorBackground:
        case kWmColorFocus:
        case kWmColorText:
        case kWmColorHighlightedText:
            ChooseCustomColor(id);
            return true;
        case kWmLockBarPositions:
        case kWmLockBarSizes:
        case kWmLockPosition:
        case kWmLockSize:
        case kWmLockAll:
            flags_ = FlagsAfterCommand(flags_, id);
            Layout();
            return true;
        case kWmLockResolution:
            flags_ = FlagsAfterCommand(flags_, id);
            return true;
        case kWmGhost:
            SetTransparency(transparency_, !clickThrough_);
            return true;
        default:
            if (id >= kWmTransparencyOff && id <= kWmTransparency90) {
                // Ids run in steps of ten percent: the one three above kWmTransparencyOff gives
                // 30.
                SetTransparency((id - kWmTransparencyOff) * 10, clickThrough_);
                return true;
            }
            return false;
    }
}

// --- the framework procedure --------------------------------------------------------------

LRESULT CALLBACK CFrameworkWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // WM_NCCREATE carries the object that Create passed to CreateWindowExA. Messages that arrive
    // earlier, such as the first WM_GETMINMAXINFO, find no object and get default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* object = static_cast<CFrameworkWindow*>(create->lpCreateParams);
        if (object) {
            object->window_ = window;
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        }
    }
    CFrameworkWindow* frame =
        reinterpret_cast<CFrameworkWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!frame) return DefWindowProcA(window, message, wParam, lParam);
    // The last message a window receives. The object leaves the list and the user data before it
    // is deleted, so no later lookup can find it, and frame must not be used after the delete.
    if (message == WM_NCDESTROY) {
        auto& list = g_app.FrameworkWindows();
        list.erase(std::remove(list.begin(), list.end(), frame), list.end());
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete frame;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    bool handled = false;
    LRESULT result = frame->Handle(message, wParam, lParam, &handled);
    return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CFrameworkWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    CDrawKit& kit = DrawKit();
    switch (message) {
        case WM_CLOSE:
            WritePositionRecord();
            return 0;
        // Every top-level window hears a change of the system's colours or of high contrast;
        // the first framework window follows it for all.
        case WM_SETTINGCHANGE:
            if (wParam != SPI_SETHIGHCONTRAST) break;
            [[fallthrough]];
        case WM_SYSCOLORCHANGE:
            if (!g_app.FrameworkWindows().empty() && g_app.FrameworkWindows().front() == this)
                RecolourAllWindows();
            break;
        case WM_DESTROY:
            WritePositionRecord();
            if (windowMenu_ && windowMenu_->IsOpen()) CloseAllMenus();
            break;
        case WM_SIZE:
            Layout();
            [[fallthrough]];
        case WM_MOVE:
            flags_ = IsZoomed(window_) ? flags_ | kWinMaximized : flags_ & ~kWinMaximized;
            TakeNormalRect();
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                g_activeWindow = this;
                SetFocus(focusChild_ && IsWindow(focusChild_) ? focusChild_ : window_);
            } else {
                HWND focus = GetFocus();
                focusChild_ = focus && IsChild(window_, focus) ? focus : nullptr;
            }
            return 0;
        case WM_ACTIVATEAPP:
            if (!wParam && MenuModeActive()) CloseAllMenus();
            break;
        case WM_SETCURSOR:
            if ((flags_ & kWinLockSize) && LOWORD(lParam) >= HTLEFT &&
                LOWORD(lParam) <= HTBOTTOMRIGHT) {
                SetCursor(
                    LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(busy_ ? IDC_WAIT : IDC_ARROW)));
                return TRUE;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window_, &ps);
            kit.FillSolid(dc, client_, kit.Color(kColorPanel));
            EndPaint(window_, &ps);
            return 0;
        }
        case kMsgPaintBackground: {
            RECT r = client_;
            OffsetRect(&r, -static_cast<short>(LOWORD(lParam)),
                       -static_cast<short>(HIWORD(lParam)));
            kit.FillSolid(reinterpret_cast<HDC>(wParam), r, kit.Color(kColorPanel));
            return 1;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = minTrack_.cx;
            info->ptMinTrackSize.y = minTrack_.cy;
            return 0;
        }
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (flags_ & kWinLockPosition) pos->flags |= SWP_NOMOVE;
            if (flags_ & kWinLockSize) pos->flags |= SWP_NOSIZE;
            break;
        }
        case WM_HELP:
            if (!(GetKeyState(VK_CONTROL) & 0x8000)) SendMessageA(window_, FM_HELP, wParam, lParam);
            return TRUE;
        case WM_NCPAINT:
            if ((flags_ & (kWinNoCaption | kWinBorderless)) && g_app.SystemVersionCode() < 600) {
                HDC dc = GetWindowDC(window_);
                RECT r;
                GetWindowRect(window_, &r);
                OffsetRect(&r, -r.left, -r.top);
                kit.DrawWindowFrame(dc, r, g_activeWindow == this);
                ReleaseDC(window_, dc);
            }
            break;
        case WM_NCACTIVATE:
            return DefWindowProcA(window_, message, g_activeWindow == this || wParam, lParam);
        case WM_NCRBUTTONDOWN:
            return 0;
        case WM_NCRBUTTONUP:
        case WM_RBUTTONUP:
            SendMessageA(window_, kMsgOpenWindowMenu, 0, 0);
            return 0;
        case WM_EXITSIZEMOVE:
            GetWindowRect(window_, &lastLoopRect_);
            break;
        case FM_MODAL_DEPTH:
            OnModalDepth(static_cast<int>(wParam));
            return 0;
        case kMsgOpenWindowMenu: {
            POINT cursor;
            GetCursorPos(&cursor);
            return OpenWindowMenu(cursor);
        }
        case kMsgItemCommand:
            if (OnMenuCommand(LOWORD(wParam))) return 0;
            break;
        case kMsgSetOpenMenu:
            openMenu_ = reinterpret_cast<CMenu*>(wParam);
            return 0;
        case kMsgGetOpenMenu:
            return reinterpret_cast<LRESULT>(openMenu_);
        case kMsgMenuList:
            if (wParam == kWmWindowMenu) return reinterpret_cast<LRESULT>(windowMenuList_.data());
            break;
        case kMsgShowNormally:
            ShowWindow(window_, (flags_ & kWinMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
            SetForegroundWindow(window_);
            return 0;
        case kMsgImageRequest: {
            auto* request = reinterpret_cast<ImageRequest*>(lParam);
            const int index = CustomColorIndex(request->imageId);
            if (index < 0) break;
            const int size = static_cast<int>(16 * kit.DpiFactor());
            if (!wParam) {
                request->rect.right = size;
                request->rect.bottom = size;
                return 0;
            }
            HDC dc = reinterpret_cast<HDC>(wParam);
            const RECT& r = request->rect;
            RECT swatch = {(r.left + r.right - size) / 2, (r.top + r.bottom - size) / 2, 0, 0};
            swatch.right = swatch.left + size;
            swatch.bottom = swatch.top + size;
            kit.FillSolid(dc, swatch, g_app.AppSettings().customColours[index]);
            kit.FrameSolid(dc, swatch, kit.Color(kColorShadow));
            return 0;
        }
    }
    *handled = false;
    return 0;
}

// --- built-in commands --------------------------------------------------------------------

int DefineBuiltInCommands() {
    // Returns 0, or the error code of the first step that fails; what was registered before that
    // stays. An image is always added before the command that shows it. Menu lists hold only ids,
    // so a menu may be defined ahead of its entries.
    CDrawKit& kit = DrawKit();
    struct Step {
        uint16_t id;
        uint16_t type;
        uint32_t flags;
        uint16_t imageId;
        uint16_t stringId;
        void* data;
        int icon;  // registered as image `id` just before the definition; 0 none
    };
    const Step steps[] = {
        {61440, kItemSeparator, 0x4, 0, 61440, nullptr, 0},
        {61441, kItemSeparator, 0x1000000, 0, 61441, nullptr, 0},
        // The overflow menu of bars; no bars are built here, so its list is asked for.
        {61696, kItemMenu, 0x80, 0, 61442, nullptr, 0},
        {61701, kItemMenu, 0x80, 0, 61701, nullptr, 0},
        {61712, kItemButton, 0x180, 61712, 61712, nullptr, 50003},
        {61713, kItemButton, 0x180, 61713, 61713, nullptr, 50004},
        {61728, kItemMenu, 0x180, 61728, 61728, g_captionMenu, 50000},
    };
    auto define = [](const Step& s) {
        return DefineCommand(s.id, s.type, s.flags, s.imageId, s.stringId, s.data) >= 0;
    };
    auto image = [&kit](uint16_t id, int icon) {
        return kit.AddImage(id, icon, 0, 16) >= 0 && kit.FindImage(id) >= 0;
    };
    for (const Step& s : steps) {
        if (s.icon && !image(s.id, s.icon)) return FR_IMAGE_NOT_REGISTERED;
        if (!define(s)) return FR_COMMAND_NOT_DEFINED;
    }
    for (uint16_t id = 61729; id <= 61732; ++id)
        if (!define({id, kItemButton, 0x80, 0, id, nullptr, 0})) return FR_COMMAND_NOT_DEFINED;
    if (!image(61744, 50001)) return FR_IMAGE_NOT_REGISTERED;
    // The image source here is a pointer to kSwatchSize instead of a resource number, which
    // kImageOwnerDrawn marks. Handle draws these swatches on kMsgImageRequest, and they use the
    // ids of the colour commands.
    for (uint16_t id = 61748; id <= 61751; ++id)
        if (kit.AddImage(id, reinterpret_cast<intptr_t>(kSwatchSize), kImageOwnerDrawn, 16) < 0)
            return FR_IMAGE_NOT_REGISTERED;
    if (!define({61744, kItemMenu, 0x180, 61744, 61744, g_colorMenu, 0}))
        return FR_COMMAND_NOT_DEFINED;
    for (uint16_t id = 61745; id <= 61746; ++id)
        if (!define({id, kItemButton, 0x80, 0, id, nullptr, 0})) return FR_COMMAND_NOT_DEFINED;
    if (!define({61747, kItemMenu, 0x1000000, 0, 61747, g_customColorMenu, 0}))
        return FR_COMMAND_NOT_DEFINED;
    for (uint16_t id = 61748; id <= 61751; ++id)
        if (!define({id, kItemButton, 0x180, id, id, nullptr, 0})) return FR_COMMAND_NOT_DEFINED;
    if (!image(61760, 50002)) return FR_IMAGE_NOT_REGISTERED;
    if (!define({61760, kItemMenu, 0x180, 61760, 61760, g_lockMenu, 0}))
        return FR_COMMAND_NOT_DEFINED;
    for (uint16_t id = 61761; id <= 61766; ++id)
        if (!define({id, kItemButton, 0x80, 0, id, nullptr, 0})) return FR_COMMAND_NOT_DEFINED;
    if (!image(61776, 50005)) return FR_IMAGE_NOT_REGISTERED;
    if (!define({61776, kItemMenu, 0x180, 61776, 61776, g_transparencyMenu, 0}))
        return FR_COMMAND_NOT_DEFINED;
    for (uint16_t id = 61777; id <= 61787; ++id)
        if (!define({id, kItemButton, 0x80, 0, id, nullptr, 0})) return FR_COMMAND_NOT_DEFINED;
    if (!image(61788, 50006) || !image(61789, 50007)) return FR_IMAGE_NOT_REGISTERED;
    return 0;
}

// --- the message loop's part --------------------------------------------------------------

int CreateMainWindow(int windowNumber, WNDPROC procedure, const char* caption, int iconId,
                     uint32_t flags, int left, int top, int width, int height) {
    return CFrameworkWindow::Create(windowNumber, procedure, caption, iconId, flags, left, top,
                                    width, height);
}

LRESULT CALLBACK FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CFrameworkWindow::Procedure(window, message, wParam, lParam);
}

// Returns true when the message was used here and false when it should take its normal way.
// Resizing a borderless window goes through three steps: a move over a border zone fills g_drag, a
// left click starts the drag, and releasing the button ends it.
bool FrameworkWindowPreTranslate(const MSG& msg) {
    switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: {
            POINT cursor;
            GetCursorPos(&cursor);
            if (g_drag.dragging) {
                SetCursor(LoadCursorA(nullptr, ZoneCursor(g_drag.zone)));
                RECT r;
                GetWindowRect(g_drag.window, &r);
                const PwRect moved =
                    DragRect(g_drag.zone, cursor.x, cursor.y, g_drag.distance, ToPwRect(r));
                SetWindowPos(g_drag.window, nullptr, moved.left, moved.top, moved.Width(),
                             moved.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
                return true;
            }
            CFrameworkWindow* frame = FrameworkWindowObjectOf(WindowFromPoint(cursor));
            if (frame && (frame->Flags() & kWinBorderless) && !(frame->Flags() & kWinLockSize)) {
                RECT r;
                GetWindowRect(frame->Window(), &r);
                POINT p = cursor;
                ScreenToClient(frame->Window(), &p);
                const int w = r.right - r.left;
                const int h = r.bottom - r.top;
                // The cursor is in client coordinates but the size is that of the whole window, so
                // this relies on the client area covering the window.
                const int zone = BorderZone(p.x, p.y, w, h);
                if (zone != 0) {
                    g_drag.window = frame->Window();
                    g_drag.zone = zone;
                    // Distances from the cursor to the left, top, right and bottom edges, which
                    // DragRect uses to keep the grabbed edge under the cursor. In a 400 by 300
                    // window grabbed at 3, 150 they are 3, 150, 397 and 150.
                    g_drag.distance[0] = p.x;
                    g_drag.distance[1] = p.y;
                    g_drag.distance[2] = w - p.x;
                    g_drag.distance[3] = h - p.y;
                    SetCursor(LoadCursorA(nullptr, ZoneCursor(zone)));
                    return true;
                }
            }
            // Off the border the drag is disarmed, so the next click reaches the window below as
            // usual.
            g_drag.window = nullptr;
            return false;
        }
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
            if (!g_drag.window) return false;
            // Capture keeps mouse messages coming when the cursor leaves the window, which happens
            // easily while a border is being pulled outward.
            SetCapture(g_drag.window);
            g_drag.dragging = true;
            SetCursor(LoadCursorA(nullptr, ZoneCursor(g_drag.zone)));
            return true;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            if (!g_drag.dragging) return false;
            ReleaseCapture();
            g_drag.dragging = false;
            return true;
        case WM_KEYDOWN: {
            // Without an active framework window, or with another key, the message goes on
            // unchanged. TabFocus also returns false when there is no tab stop, and Tab is then
            // handled as an ordinary key.
            if (msg.wParam != VK_TAB || !g_activeWindow) return false;
            // Only keys meant for the window itself: a dialog keeps its own Tab handling.
            if (GetAncestor(msg.hwnd, GA_ROOT) != g_activeWindow->Window()) return false;
            return g_activeWindow->TabFocus((GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
        }
        case WM_SYSKEYUP:
            if (msg.wParam != VK_MENU || !g_activeWindow) return false;
            if (GetAncestor(msg.hwnd, GA_ROOT) != g_activeWindow->Window()) return false;
            // The menu bar's keyboard mode: the window's bars hold no menu items here, so
            // nothing opens.
            SendMessageA(g_activeWindow->Window(), FM_MENU_MODE, 0, 0);
            return true;
    }
    return false;
}
