/*
 * Turns a static text of a dialog into a link that the mouse or the space bar opens. Attach reads
 * the static's place, text and style, destroys it and puts a window of the link class with the
 * same id there, then fits that window to the measured text and gives it a tooltip with the
 * target. LinkWindowProc finds the object through the window's user data and leads input to Open,
 * which counts the visit, asks for a repaint in the visited colour and hands the target to
 * ShellOpen. Detach undoes Attach and runs before each new Attach and on destruction.
 */
#include "ui/win32/Hyperlink.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kLinkClass[] = "CHyperlinkWnd";
ShellOpenObserver g_shellOpenObserver = nullptr;

}  // namespace

void SetShellOpenObserver(ShellOpenObserver observer) {
    g_shellOpenObserver = observer;
}

void ShellOpen(const char* target) {
    if (g_shellOpenObserver) {
        g_shellOpenObserver(target);
        return;
    }
    ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

CHyperlink::CHyperlink() {
    RegisterWindowClass();
}

CHyperlink::~CHyperlink() {
    Detach();
}

bool CHyperlink::RegisterWindowClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = LinkWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_HAND);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kLinkClass;
    // A class that already exists counts as success. After a real failure the flag stays false, so
    // the next link constructed tries again.
    registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

bool CHyperlink::Attach(HWND dialog, int controlId, const char* defaultTarget) {
    Detach();
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return false;
    dialog_ = dialog;
    controlId_ = controlId;
    instance_ = GetModuleHandleA(nullptr);
    cursor_ = LoadCursor(nullptr, IDC_HAND);
    GetWindowTextA(control, displayText_, sizeof(displayText_));
    lstrcpynA(target_, defaultTarget ? defaultTarget : "", sizeof(target_));
    // Both buffers hold 260 bytes and lstrcpynA cuts longer texts there, always leaving a
    // terminator.
    if (!displayText_[0]) lstrcpynA(displayText_, target_, sizeof(displayText_));

    RECT client;
    GetClientRect(control, &client);
    POINT corner = {0, 0};
    MapWindowPoints(control, dialog, &corner, 1);
    const int staticWidth = client.right;
    const int staticHeight = client.bottom;
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    // Text, corner, size and style have to be read before this line, because the handle is dead
    // afterwards. The new window can then take over the control id without two children sharing
    // it.
    DestroyWindow(control);

    pathMode_ = (style & SS_PATHELLIPSIS) == SS_PATHELLIPSIS;
    const LONG kind = style & SS_TYPEMASK;
    // The static types are numbers within the masked bits, not single flags, so the masked value
    // is compared as a whole.
    alignment_ = kind == SS_RIGHT ? 2 : kind == SS_CENTER ? 1 : 0;

    linkWindow_ = CreateWindowExA(0, kLinkClass, displayText_, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  corner.x, corner.y, staticWidth, staticHeight, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                  instance_, nullptr);
    if (!linkWindow_) return false;
    // Until the user data is set, LinkWindowProc finds no object and leaves every message to
    // DefWindowProcA, those of the creation included.
    SetWindowLongPtrA(linkWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    if (pathMode_) {
        // The dialog's own font, underlined: the path stands on the baseline of its label.
        LOGFONTA face = {};
        HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        // A dialog that never got a font answers WM_GETFONT with null; the system's menu font then
        // takes its place.
        if (!dialogFont || !GetObjectA(dialogFont, sizeof(face), &face)) {
            NONCLIENTMETRICSA metrics = {};
            metrics.cbSize = sizeof(metrics);
            SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
            face = metrics.lfMenuFont;
        }
        face.lfUnderline = TRUE;
        font_ = CreateFontIndirectA(&face);
    } else {
        // 16 pixels at 96 DPI, grown with the system DPI like the dialog's own fonts, so the link
        // keeps its size beside the text around it at 125 and 150 %.
        HDC screen = GetDC(nullptr);
        // At 120 DPI this gives 20, at 144 DPI 24. A positive height asks CreateFontA for the cell
        // height, not the character height.
        const int height = MulDiv(16, GetDeviceCaps(screen, LOGPIXELSY), 96);
        ReleaseDC(nullptr, screen);
        font_ = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_ROMAN, "Times New Roman");
    }

    HDC dc = GetDC(linkWindow_);
    HGDIOBJ old = SelectObject(dc, font_);
    RECT measured = {0, 0, 0, 0};
    // DT_CALCRECT only grows the rectangle to the size of the text and draws nothing. The font
    // must be selected first, or the default font would be measured.
    DrawTextA(dc, displayText_, -1, &measured,
              DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(linkWindow_, dc);
    const int width = std::min<int>(measured.right - measured.left, staticWidth);
    const int height = measured.bottom - measured.top;
    // Only a path that does not fit is drawn with an ellipsis: Wine underlines the room it keeps
    // for one past the end of a path that fits.
    shortened_ = pathMode_ && measured.right - measured.left > staticWidth;
    if (alignment_ == 0) {
        // The text starts one pixel below the window's top (the focus frame's room), so the
        // window goes one pixel up to put the text where the static it replaces had it.
        SetWindowPos(linkWindow_, nullptr, corner.x, corner.y - 1, width + 4, height + 2,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (alignment_ == 1) {
        // The window is the text plus two pixels on either side, and Paint starts the text two
        // pixels in. A 60 pixel text in a 100 pixel static at x = 10 gives a window at 28 that is
        // 64 wide, with its text at 30.
        SetWindowPos(linkWindow_, nullptr, corner.x + (staticWidth - width) / 2 - 2, corner.y,
                     width + 4, height + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Read after the window got its final size, since Paint uses it for both the text and the
    // focus frame.
    GetClientRect(linkWindow_, &area_);

    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                               nullptr, instance_, nullptr);
    if (tooltip_) {
        TOOLINFOA tool = {};
        // This shorter size is also accepted by common controls before version 6, which refuse the
        // full structure.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(linkWindow_);
        tool.lpszText = target_;
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return true;
}

void CHyperlink::Detach() {
    if (!linkWindow_) return;
    // Cleared first, so that the messages DestroyWindow sends go to the default procedure and not
    // to this object. The font goes last, once the window that draws with it is gone.
    SetWindowLongPtrA(linkWindow_, GWLP_USERDATA, 0);
    DestroyWindow(linkWindow_);
    if (tooltip_) DestroyWindow(tooltip_);
    if (font_) DeleteObject(font_);
    linkWindow_ = nullptr;
    tooltip_ = nullptr;
    font_ = nullptr;
}

void CHyperlink::Open() {
    // Counted before the repaint is asked for, because Paint picks blue for zero visits and purple
    // for any other count.
    ++visits_;
    InvalidateRect(linkWindow_, nullptr, TRUE);
    ShellOpen(target_);
}

void CHyperlink::Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, visits_ == 0 ? RGB(0, 0, 255) : RGB(128, 0, 128));
    RECT text = area_;
    text.left += 2;
    DrawTextA(dc, displayText_, -1, &text,
              DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | (shortened_ ? DT_PATH_ELLIPSIS : 0));
    if (GetFocus() == window) {
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        FrameRect(dc, &area_, black);
    }
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

LRESULT CALLBACK CHyperlink::LinkWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    CHyperlink* link = reinterpret_cast<CHyperlink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (link) {
        switch (message) {
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                // The focus frame belongs to the painted picture, so gaining or losing the focus
                // needs a full repaint with the background erased.
                InvalidateRect(window, nullptr, TRUE);
                return 0;
            case WM_PAINT:
                link->Paint(window);
                return 0;
            case WM_LBUTTONDOWN:
                SetFocus(window);
                if (link->tooltip_) {
                    // Switching the tooltip off and on again hides a tip that is showing, yet lets
                    // it appear later.
                    SendMessageA(link->tooltip_, TTM_ACTIVATE, FALSE, 0);
                    SendMessageA(link->tooltip_, TTM_ACTIVATE, TRUE, 0);
                }
                break;
            case WM_LBUTTONUP:
                // The press took the focus, so a release opens the target only while the link
                // still has it.
                if (GetFocus() == window) link->Open();
                break;
            case WM_KEYDOWN:
                if (wParam == VK_SPACE && GetFocus() == window) link->Open();
                break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
