/*
 * Puts windows away behind notification icons and brings them back. MinimizeToTray takes a slot,
 * adds the icon and hides the window; the icon's mouse messages then reach OnTrayNotify, which
 * refreshes the icon, handles a left click or opens the menu. The menu's choice is carried out
 * separately in OnTrayWindowCommand. All of this shares g_traySlots, where a slot ties a window to
 * its icon id and pinned state until RemoveIcon frees it.
 */
#include <cstring>

#include "engine/TraySlots.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "framework/StringTable.h"
#include "framework/win32/TrayIcon.h"
#include "hooklib/HookMessages.h"

namespace {

// A slot whose window is 0 is free. The slot index also determines the icon id, so a window must
// keep its slot as long as its icon exists.
TraySlots g_traySlots;

// A hung program must not freeze the tray handling: its window gets a bounded time to answer.
constexpr UINT kIconQueryTimeoutMs = 500;

HWND WindowOf(int slot) {
    return reinterpret_cast<HWND>(g_traySlots[slot].window);
}

// Windows of other threads are shown and hidden without waiting for their programs.
void ShowWindowOf(HWND window, int command) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        ShowWindow(window, command);
    else
        ShowWindowAsync(window, command);
}

void ShowAndActivate(HWND window) {
    ShowWindowOf(window, SW_SHOW);
    SetForegroundWindow(window);
}

// Null when the window has no such icon, hangs or takes too long. WindowIcon asks up to twice, so
// a slow window can cost about 2 x 500 ms = 1 second.
HICON AskIcon(HWND window, WPARAM kind) {
    DWORD_PTR icon = 0;
    if (!SendMessageTimeoutA(window, WM_GETICON, kind, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             kIconQueryTimeoutMs, &icon))
        return nullptr;
    return reinterpret_cast<HICON>(icon);
}

// The window's own icons come before those of its class, and small before big, since the tray
// shows small ones. The handles belong to the window, its class or the system and must not be
// destroyed here.
HICON WindowIcon(HWND window) {
    if (HICON icon = AskIcon(window, ICON_SMALL)) return icon;
    if (HICON icon = AskIcon(window, ICON_BIG)) return icon;
    if (auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM))) return icon;
    if (auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON))) return icon;
    return LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WINLOGO));
}

// The shell knows an icon by the pair of hWnd and uID, so adding, changing and deleting must all
// start from this same data.
NOTIFYICONDATAA IconData(int slot) {
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = g_mainWindow;
    data.uID = TraySlots::IconIdOfSlot(slot);
    return data;
}

void SetTipFromCaption(NOTIFYICONDATAA& data, HWND window) {
    char caption[128] = {};
    // For a window of another process this reads the caption the system keeps and sends no
    // message, so a hung program cannot block it. At most 127 characters fit.
    GetWindowTextA(window, caption, sizeof(caption));
    SetNotifyTip(data, caption);
}

bool AddIcon(int slot) {
    HWND window = WindowOf(slot);
    NOTIFYICONDATAA data = IconData(slot);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = HM_TRAYNOTIFY;
    data.hIcon = WindowIcon(window);
    SetTipFromCaption(data, window);
    // The add comes first because the version can be set only for an icon that exists. Only the
    // add's result decides whether the caller may hide the window.
    BOOL added = NotifyIcon(NIM_ADD, &data);
    // Version 0: the callback carries the icon id in wParam and the mouse message in lParam.
    data.uVersion = 0;
    NotifyIcon(NIM_SETVERSION, &data);
    return added != FALSE;
}

// Looks the slot up by the handle's value alone, so it also works for a window that is already
// destroyed. A window without a slot is ignored.
void RemoveIcon(HWND window) {
    int slot = g_traySlots.Find(reinterpret_cast<uintptr_t>(window));
    if (slot < 0) return;
    NOTIFYICONDATAA data = IconData(slot);
    NotifyIcon(NIM_DELETE, &data);
    g_traySlots.Free(slot);
}

void RefreshIcon(HWND window) {
    int slot = g_traySlots.Find(reinterpret_cast<uintptr_t>(window));
    if (slot < 0) return;
    // Also catches a window that vanished or was shown by its own program without this code being
    // told.
    if (RefreshAction(IsWindow(window) != FALSE, IsWindowVisible(window) != FALSE,
                      g_traySlots[slot].pinned) == TrayRefresh::Remove) {
        RemoveIcon(window);
        return;
    }
    NOTIFYICONDATAA data = IconData(slot);
    // With only this flag set, the icon's image and callback message stay as they are.
    data.uFlags = NIF_TIP;
    SetTipFromCaption(data, window);
    NotifyIcon(NIM_MODIFY, &data);
}

void LeftClick(int slot) {
    // Fetched before the switch, because RemoveIcon frees the slot and WindowOf would no longer
    // give this window.
    HWND window = WindowOf(slot);
    switch (LeftClickAction(g_traySlots[slot].pinned, IsWindowVisible(window) != FALSE)) {
        case TrayClick::ShowAndRemove:
            ShowAndActivate(window);
            RemoveIcon(window);
            break;
        case TrayClick::Hide:
            ShowWindowOf(window, SW_HIDE);
            break;
        case TrayClick::Show:
            ShowAndActivate(window);
            break;
    }
}

void OpenMenu(UINT iconId, int slot) {
    // The choice arrives later as a command message to the main window that carries no icon id;
    // OnTrayWindowCommand finds the window through this field.
    g_traySlots.menuIconId = iconId;
    HWND window = WindowOf(slot);
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        RemoveIcon(window);
        return;
    }
    TrayMenuItem items[kTrayMenuItems];
    BuildTrayMenu(g_traySlots[slot].pinned, IsWindowVisible(window) != FALSE, items);
    for (const TrayMenuItem& item : items) {
        if (item.command == 0) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // The strings are indexed from TMC_PIN, which takes index 0, so the command values and the
        // string table must keep the same order.
        AppendMenuA(menu, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED),
                    static_cast<UINT_PTR>(item.command),
                    GetString(kTrayMenuStringId, item.command - TMC_PIN));
    }
    // TRUE makes the number a position in the menu, not a command id.
    SetMenuDefaultItem(menu, kTrayMenuDefaultPosition, TRUE);
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The owner must be in the foreground before the menu opens, or the menu would stay open when
    // the user clicks elsewhere.
    SetForegroundWindow(g_mainWindow);
    TrackPopupMenu(menu, TPM_BOTTOMALIGN | TPM_RIGHTALIGN, cursor.x, cursor.y, 0, g_mainWindow,
                   nullptr);
    // Lets a click outside the menu close it, as the shell asks of notification menus.
    PostMessageA(g_mainWindow, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

}  // namespace

void MinimizeToTray(HWND window) {
    if (!window || !IsWindow(window) || window == g_mainWindow) return;
    // Tested before WS_CHILD: an MDI child has that style too, and would otherwise send its whole
    // frame window to the tray.
    if (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_MDICHILD) return;
    if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) window = GetAncestor(window, GA_ROOT);
    if (!window) return;
    const auto key = reinterpret_cast<uintptr_t>(window);
    // A window that already has an icon, such as a pinned one shown again, is only hidden, so it
    // never gets a second icon.
    if (g_traySlots.Find(key) >= 0) {
        ShowWindowOf(window, SW_HIDE);
        return;
    }
    int slot = g_traySlots.Take(key);
    if (slot < 0) return;
    // The icon comes before the hiding: if it cannot be added, the window stays visible and the
    // slot is given back, so no window is hidden without a way to reach it.
    if (AddIcon(slot))
        ShowWindowOf(window, SW_HIDE);
    else
        g_traySlots.Free(slot);
}

void OnTrayWindowShown(HWND window, bool destroyed) {
    if (destroyed)
        RemoveIcon(window);
    else
        RefreshIcon(window);
}

void OnTrayNotify(UINT iconId, UINT mouseMessage) {
    int slot = TraySlots::SlotOfIconId(iconId);
    // A message may still arrive for an icon just removed; its slot is then free and the message
    // is dropped.
    if (slot < 0 || g_traySlots[slot].window == 0) return;
    switch (mouseMessage) {
        case WM_MOUSEMOVE:
            RefreshIcon(WindowOf(slot));
            break;
        case WM_LBUTTONUP:
            LeftClick(slot);
            break;
        case WM_RBUTTONUP:
            OpenMenu(iconId, slot);
            break;
    }
}

void OnTrayWindowCommand(int command) {
    int slot = TraySlots::SlotOfIconId(g_traySlots.menuIconId);
    // The window may have gone while the menu was open, so the slot is checked again.
    if (slot < 0 || g_traySlots[slot].window == 0) return;
    HWND window = WindowOf(slot);
    switch (command) {
        case TMC_PIN:
            g_traySlots[slot].pinned = !g_traySlots[slot].pinned;
            break;
        case TMC_CLOSE:
            PostMessageA(window, WM_CLOSE, 0, 0);
            RemoveIcon(window);
            break;
        case TMC_RESTORE:
            ShowAndActivate(window);
            RemoveIcon(window);
            break;
        case TMC_SHOW:
            ShowAndActivate(window);
            break;
        case TMC_HIDE:
            ShowWindowOf(window, SW_HIDE);
            break;
    }
}

// Pinned windows are restored as well. Freeing a slot inside the loop does no harm, since the loop
// runs over fixed slot numbers.
void RestoreAllTrayWindows() {
    for (int slot = 0; slot < kTraySlotCount; ++slot) {
        HWND window = WindowOf(slot);
        if (!window) continue;
        ShowAndActivate(window);
        RemoveIcon(window);
    }
}

// When the taskbar is created anew the shell has lost its icons, but the slots still hold the
// windows and their pinned state. A failed add keeps its slot here, unlike in MinimizeToTray.
void ReAddAllTrayIcons() {
    for (int slot = 0; slot < kTraySlotCount; ++slot)
        if (g_traySlots[slot].window != 0) AddIcon(slot);
}
