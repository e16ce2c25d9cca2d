#include "ui/win32/MessagePump.h"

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

void PreTranslate(MSG& message) {
    if (MenuModeActive()) {
        if (MenuModePreTranslate(message)) return;
    } else if (FrameworkWindowPreTranslate(message)) {
        return;
    }
    if (HWND dialog = OwningDialog(message.hwnd))
        if (IsDialogMessageA(dialog, &message)) return;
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
