#include "framework/win32/TrayIcon.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/StringTable.h"
#include "framework/win32/Application.h"

// The 32-bit program hands the shell the full structure of Vista and later, 508 bytes; the 64-bit
// build of the same structure is larger only by its pointers and padding.
#ifndef _WIN64
static_assert(sizeof(NOTIFYICONDATAA) == 508, "the full notification structure");
#endif

namespace {

NotifyIconObserver g_observer;

// The icon last given to each window number's notification icon: the shell keeps a copy of its
// own, so the previous one is destroyed once it has been replaced.
struct KeptIcon {
    bool used;
    int windowNumber;
    HICON icon;
};
KeptIcon g_keptIcons[16];

void KeepIcon(int windowNumber, HICON icon) {
    for (KeptIcon& kept : g_keptIcons) {
        if (!kept.used || kept.windowNumber != windowNumber) continue;
        if (kept.icon && kept.icon != icon) DestroyIcon(kept.icon);
        kept.icon = icon;
        kept.used = icon != nullptr;
        return;
    }
    if (!icon) return;
    for (KeptIcon& kept : g_keptIcons) {
        if (kept.used) continue;
        kept = {true, windowNumber, icon};
        return;
    }
    // More window numbers than the table holds: this icon lives on with its notification entry.
}

}  // namespace

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAA* data) {
    BOOL result = Shell_NotifyIconA(message, data);
    if (g_observer) g_observer(message, *data, result);
    return result;
}

void SetNotifyIconObserver(NotifyIconObserver observer) {
    g_observer = observer;
}

void SetNotifyTip(NOTIFYICONDATAA& data, const char* text) {
    std::memset(data.szTip, 0, sizeof(data.szTip));
    if (text) std::memcpy(data.szTip, text, strnlen(text, sizeof(data.szTip) - 1));
}

HICON LoadIconImage(int iconId, int size) {
    if (iconId < 0 || iconId > 0xFFFF) return nullptr;
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr),
                                         MAKEINTRESOURCEA(static_cast<WORD>(iconId)), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR));
}

void ShowTrayIcon(int windowNumber, int iconId, const char* format, ...) {
    char tip[260];
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(tip, sizeof(tip), format, arguments);
        va_end(arguments);
    } else {
        const char* product = g_app.ProductName();
        std::snprintf(tip, sizeof(tip), "%s", product[0] ? product : GetString(0, 0));
    }
    // The system's small-icon size grows with the DPI (24 pixels at 144); the icon files hold
    // that size, so the tray shows it sharp instead of a 16-pixel image stretched.
    HICON icon = iconId == -1 ? nullptr : LoadIconImage(iconId, GetSystemMetrics(SM_CXSMICON));

    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    HWND window = g_app.FrameworkWindow(windowNumber);
    data.hWnd = window ? window : GetDesktopWindow();
    data.uID = static_cast<UINT>(windowNumber);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kAppTrayMessage;
    data.hIcon = icon;
    SetNotifyTip(data, tip);

    if (!icon) {
        NotifyIcon(NIM_DELETE, &data);
    } else if (!NotifyIcon(NIM_MODIFY, &data)) {
        NotifyIcon(NIM_ADD, &data);
    }
    KeepIcon(windowNumber, icon);
}

bool ShowTrayBalloon(int windowNumber, const char* title, const char* text) {
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    HWND window = g_app.FrameworkWindow(windowNumber);
    data.hWnd = window ? window : GetDesktopWindow();
    data.uID = static_cast<UINT>(windowNumber);
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_WARNING;
    if (title) std::memcpy(data.szInfoTitle, title, strnlen(title, sizeof(data.szInfoTitle) - 1));
    if (text) std::memcpy(data.szInfo, text, strnlen(text, sizeof(data.szInfo) - 1));
    return NotifyIcon(NIM_MODIFY, &data) != FALSE;
}
