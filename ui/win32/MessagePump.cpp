#include "ui/win32/MessagePump.h"

#include <commctrl.h>

#include <cstring>

#include "framework/win32/Application.h"
#include "ui/win32/FrameworkWindow.h"
#include "ui/win32/UIItem.h"

int RunMessageLoop() {
    g_app.SetInMessageLoop(true);
    MSG message;
    BOOL got;
    // GetMessageA returning -1 is taken like a message: the loop goes on.
    while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0) PreTranslate(message);
    g_app.SetInMessageLoop(false);
    return static_cast<int>(message.wParam);
}

// The top-level dialog that owns a window, or null. Offering keyboard messages to it (not only
// when the dialog itself is the target) keeps Tab, Escape and Enter working in modeless dialogs,
// whose controls are the usual targets of those keys.
static HWND OwningDialog(HWND window) {
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (!root) return nullptr;
    char className[16] = {};
    GetClassNameA(root, className, sizeof(className));
    return std::strcmp(className, "#32770") == 0 ? root : nullptr;
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the dialog's tab control, wherever the focus is
// in the dialog, as in the system's property sheets; the dialog hears of it as of a click.
static bool TurnTabPage(HWND dialog, const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB ||
        !(GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    HWND tabs = FindWindowExA(dialog, nullptr, WC_TABCONTROLA, nullptr);
    if (!tabs || !IsWindowEnabled(tabs)) return false;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    if (count < 2) return false;
    const int current = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
    const int step = (GetKeyState(VK_SHIFT) & 0x8000) ? count - 1 : 1;
    const int next = ((current < 0 ? 0 : current) + step) % count;
    NMHDR changing = {tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), TCN_SELCHANGING};
    if (SendMessageA(dialog, WM_NOTIFY, changing.idFrom, reinterpret_cast<LPARAM>(&changing)))
        return true;
    SendMessageA(tabs, TCM_SETCURSEL, next, 0);
    NMHDR changed = {tabs, changing.idFrom, TCN_SELCHANGE};
    SendMessageA(dialog, WM_NOTIFY, changed.idFrom, reinterpret_cast<LPARAM>(&changed));
    return true;
}

void PreTranslate(MSG& message) {
    if (MenuModeActive()) {
        if (MenuModePreTranslate(message)) return;
    } else if (FrameworkWindowPreTranslate(message)) {
        return;
    }
    if (HWND dialog = OwningDialog(message.hwnd)) {
        if (TurnTabPage(dialog, message)) return;
        if (IsDialogMessageA(dialog, &message)) return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

bool PumpFor(UINT milliseconds, UINT_PTR timerId) {
    HWND phantom = g_app.PhantomWindow();
    if (!SetTimer(phantom, timerId, milliseconds, nullptr)) return true;
    MSG message;
    bool quit = false;
    for (;;) {
        if (GetMessageA(&message, nullptr, 0, 0) == 0) {
            quit = true;
            break;
        }
        PreTranslate(message);
        if (message.message == WM_TIMER && message.hwnd == phantom && message.wParam == timerId)
            break;
    }
    KillTimer(phantom, timerId);
    if (quit) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    return true;
}
