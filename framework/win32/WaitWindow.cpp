/*
 * Waits for a folder to become available while a notification icon blinks and offers a menu entry
 * that ends the wait. WaitForFolder checks the path first and creates the icons and a hidden
 * window only if it must wait. Each round then swaps the icon, handles messages for about a second
 * and checks again. The icon's clicks reach the window procedure, which opens the menu; the chosen
 * entry comes back as a command and sets the cancel flag that the loop watches. Destroy releases
 * the icons and the window after the wait and again from the destructor.
 */
#include "framework/win32/WaitWindow.h"

#include <cstring>
#include <vector>

#include "framework/IconShading.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/TrayIcon.h"

namespace {

constexpr char kWaitWindowClass[] = "NRXWaitForDataPath";
constexpr UINT kQuitEntry = 1;

// Clears the whole field first, so the text is cut to 259 characters and ends with a zero; null
// gives empty text.
void CopyText(char (&field)[260], const char* text) {
    std::memset(field, 0, sizeof(field));
    if (text) std::memcpy(field, text, strnlen(text, sizeof(field) - 1));
}

// Works in two steps: the group resource lists the icon's images, the lookup picks the id of the
// one that suits the display, and that image is then loaded and made into an icon. The resource
// memory belongs to the module and is not freed; the icon belongs to the caller.
HICON LoadNormalIcon(HINSTANCE instance, int iconId) {
    if (iconId < 0 || iconId > 0xFFFF) return nullptr;
    HRSRC group = FindResourceA(instance, MAKEINTRESOURCEA(iconId), MAKEINTRESOURCEA(14));
    if (!group) return nullptr;
    HGLOBAL groupData = LoadResource(instance, group);
    auto* directory = groupData ? static_cast<BYTE*>(LockResource(groupData)) : nullptr;
    if (!directory) return nullptr;
    int imageId = LookupIconIdFromDirectoryEx(directory, TRUE, 0, 0, LR_DEFAULTCOLOR);
    if (imageId <= 0) return nullptr;
    HRSRC image = FindResourceA(instance, MAKEINTRESOURCEA(imageId), MAKEINTRESOURCEA(3));
    if (!image) return nullptr;
    DWORD size = SizeofResource(instance, image);
    HGLOBAL imageData = LoadResource(instance, image);
    auto* bits = imageData ? static_cast<BYTE*>(LockResource(imageData)) : nullptr;
    if (!bits || size == 0) return nullptr;
    return CreateIconFromResourceEx(bits, size, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

bool ReadBitmap32(HDC dc, HBITMAP bitmap, int width, int height, std::vector<uint8_t>* pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Four bytes a pixel and no row padding: 32 by 32 pixels take 4096 bytes.
    pixels->assign(static_cast<size_t>(width) * height * 4, 0);
    // GetDIBits returns the number of rows it copied, so a partial read counts as a failure.
    return GetDIBits(dc, bitmap, 0, height, pixels->data(), &info, DIB_RGB_COLORS) == height;
}

ShadeColour SystemColour(int index) {
    COLORREF colour = GetSysColor(index);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// GetIconInfo hands out copies of the icon's bitmaps. Shading therefore leaves the normal icon as
// it is, and both copies must be deleted here on every path after the call succeeds.
HICON MakeShadedIcon(HICON normal) {
    ICONINFO info = {};
    if (!GetIconInfo(normal, &info)) return nullptr;
    HICON shaded = nullptr;
    BITMAP bitmap = {};
    // A black-and-white icon has no colour bitmap and gives null.
    if (info.hbmColor && info.hbmMask && GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap)) {
        HDC dc = GetDC(nullptr);
        std::vector<uint8_t> colour;
        std::vector<uint8_t> mask;
        const int width = bitmap.bmWidth;
        const int height = bitmap.bmHeight;
        if (ReadBitmap32(dc, info.hbmColor, width, height, &colour) &&
            ReadBitmap32(dc, info.hbmMask, width, height, &mask)) {
            // An icon without an opaque pixel has no brightness to shade: its copy stays the same
            // picture, so the icon simply does not blink.
            ShadeIconPixels(colour.data(), mask.data(), static_cast<size_t>(width) * height,
                            SystemColour(COLOR_BTNSHADOW), SystemColour(COLOR_3DLIGHT));
            BITMAPINFO bi = {};
            bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
            bi.bmiHeader.biWidth = width;
            bi.bmiHeader.biHeight = height;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            // The shaded pixels go back in the same bottom-up layout they were read in;
            // CreateIconIndirect then copies both bitmaps into the new icon.
            SetDIBits(dc, info.hbmColor, 0, height, colour.data(), &bi, DIB_RGB_COLORS);
            shaded = CreateIconIndirect(&info);
        }
        ReleaseDC(nullptr, dc);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return shaded;
}

}  // namespace

// Gives both icons or neither: when shading fails the normal one is destroyed as well. The caller
// owns the two icons.
bool LoadWaitIcons(int iconId, HICON* normal, HICON* shaded) {
    *normal = LoadNormalIcon(GetModuleHandleA(nullptr), iconId);
    *shaded = *normal ? MakeShadedIcon(*normal) : nullptr;
    if (*normal && *shaded) return true;
    if (*normal) DestroyIcon(*normal);
    *normal = *shaded = nullptr;
    return false;
}

CWaitWindow::CWaitWindow() : instance_(GetModuleHandleA(nullptr)) {}

CWaitWindow::~CWaitWindow() {
    Destroy();
}

// The handles are cleared as they are released, so a second call does nothing.
void CWaitWindow::Destroy() {
    if (normalIcon_) DestroyIcon(normalIcon_);
    if (shadedIcon_) DestroyIcon(shadedIcon_);
    normalIcon_ = shadedIcon_ = nullptr;
    if (window_) {
        // DestroyWindow sends messages to the window procedure; with the pointer cleared they go
        // to the default handling and not to this object.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    window_ = nullptr;
}

void CWaitWindow::ShowIcon(HICON icon) {
    if (!window_) return;
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window_;
    data.uID = 1;
    data.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
    data.uCallbackMessage = kAppTrayMessage;
    data.hIcon = icon;
    SetNotifyTip(data, tip_);
    // The window and the id 1 name the entry. Changing it fails while it does not exist, on the
    // first round or after the shell has lost it, and then it is added.
    if (!NotifyIcon(NIM_MODIFY, &data)) NotifyIcon(NIM_ADD, &data);
}

void CWaitWindow::OpenMenu() {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuA(menu, MF_STRING, kQuitEntry, menuText_);
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The menu's window must be in the foreground, or a click elsewhere would not close the menu.
    SetForegroundWindow(window_);
    // The choice is not returned here but posted to the window as WM_COMMAND, which WindowProc
    // picks up later.
    TrackPopupMenuEx(menu, TPM_LEFTBUTTON, cursor.x, cursor.y, window_, nullptr);
    // The shell's own advice for notification menus: a message after the menu lets the next
    // click outside it close it.
    PostMessageA(window_, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

LRESULT CALLBACK CWaitWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WaitForFolder has stored the object, so the messages sent during creation get the
    // default handling.
    auto* self = reinterpret_cast<CWaitWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self) {
        if (message == kAppTrayMessage &&
            (lParam == WM_LBUTTONDOWN || lParam == WM_LBUTTONDBLCLK || lParam == WM_RBUTTONDOWN)) {
            self->OpenMenu();
            return 0;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == kQuitEntry) {
            // Just a flag: the wait loop is further up the call stack and leaves at its next test.
            self->cancelled_ = 1;
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Positive rounds are counted down, negative ones wait without a limit, and 0 checks once and
// gives up. With 3 the folder is checked at the start and then after each of three rounds of about
// a second.
int CWaitWindow::WaitForFolder(const char* path, int rounds, int iconId, const char* tip,
                               const char* menuText) {
    int created = CreatePath(path, false);
    if (created == 0) return WFF_EXISTS;
    bool ranOne = false;
    bool shaded = true;
    cancelled_ = 0;
    while (rounds != 0) {
        if (!ranOne) {
            ranOne = true;
            LoadWaitIcons(iconId, &normalIcon_, &shadedIcon_);
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = WindowProc;
            windowClass.hInstance = instance_;
            windowClass.lpszClassName = kWaitWindowClass;
            // Fails on a later wait because the class is still registered; the result is not
            // needed, as the window is created from the existing class.
            RegisterClassA(&windowClass);
            // Has no size and is not made visible; it is there to receive the icon's messages and
            // own the menu.
            window_ = CreateWindowExA(WS_EX_TOOLWINDOW, kWaitWindowClass, "", WS_POPUP, 0, 0, 0, 0,
                                      nullptr, nullptr, instance_, nullptr);
            if (window_)
                SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        CopyText(tip_, tip);
        CopyText(menuText_, menuText);
        // Without icons there is no notification entry and so no menu, but the wait itself goes
        // on.
        if (normalIcon_) {
            ShowIcon(shaded ? shadedIcon_ : normalIcon_);
            shaded = !shaded;
        }
        // Ten pauses of 100 ms make up a round, so messages are handled and a cancel is noticed
        // between short sleeps.
        for (int tick = 0; tick < 10 && !cancelled_; ++tick) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    // Not ours to take: leave it for the loop that runs after the wait.
                    PostQuitMessage(static_cast<int>(message.wParam));
                    // Without leaving the inner loop, the quit just posted would be fetched and
                    // posted again without end.
                    break;
                }
                // A message handled here has already been dispatched and must not be dispatched
                // twice.
                if (window_ && IsDialogMessageA(window_, &message)) continue;
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            if (cancelled_) break;
            Sleep(100);
        }
        if (cancelled_) break;
        created = CreatePath(path, false);
        if (rounds > 0) --rounds;
        if (created == 0) break;
    }
    // The entry is named by its window, so it is removed before Destroy takes the window away.
    if (ranOne && window_) {
        NOTIFYICONDATAA data = {};
        data.cbSize = sizeof(data);
        data.hWnd = window_;
        data.uID = 1;
        NotifyIcon(NIM_DELETE, &data);
    }
    Destroy();
    // The last check decides first; a cancelled wait leaves the loop before a new check, so its
    // result is still that of the round before.
    if (created == 0) return WFF_EXISTS;
    return cancelled_ ? WFF_CANCELLED : WFF_GAVE_UP;
}
