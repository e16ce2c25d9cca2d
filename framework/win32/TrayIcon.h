// The application's own notification icon, one per framework window number, and the loading of
// icon resources at a size.
#pragma once
#include <windows.h>
#include <shellapi.h>

// The notification icons report mouse events to their window with this message: wParam the icon
// id (the window number), lParam the mouse message.
constexpr UINT kAppTrayMessage = 33777;

// Adds, changes or removes the icon of a framework window number. iconId -1 removes it (harmless
// when there is none). The tip is the format filled with the arguments, or the product name when
// format is null; the shell shows at most 127 characters of it. An existing icon is changed in
// place; a new one is added.
void ShowTrayIcon(int windowNumber, int iconId, const char* format = nullptr, ...);

// Shows a balloon with a title and a text (the shell shows at most 63 and 255 characters) at the
// icon of a framework window number, with the warning icon. False when there is no such icon or
// the shell refused.
bool ShowTrayBalloon(int windowNumber, const char* title, const char* text);

// The icon resource at that size, or null; the caller destroys it.
HICON LoadIconImage(int iconId, int size);

// Every notification icon call of the program goes through here, so tests can watch what is
// asked of the shell and what it answered.
BOOL NotifyIcon(DWORD message, NOTIFYICONDATAA* data);
using NotifyIconObserver = void (*)(DWORD message, const NOTIFYICONDATAA& data, BOOL result);
void SetNotifyIconObserver(NotifyIconObserver observer);

// Copies a tip into the structure's 128-byte field, cut to 127 characters.
void SetNotifyTip(NOTIFYICONDATAA& data, const char* text);
