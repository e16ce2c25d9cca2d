// The 64-bit helper: installs the hook procedures of Panewright64.dll for the desktop's 64-bit
// processes when the program asks for them with HM_SETHOOKS, and ends on WM_QUIT.
#include <windows.h>

#include "hooklib/HookMessages.h"
#include "hooklib/win32/HookSet.h"

namespace {

CHookSet g_hooks;
HMODULE g_hookLibrary;

LRESULT CALLBACK HelperWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HM_SETHOOKS) {
        // The acknowledgment says the hooks now match the mask; a failed installation is not
        // acknowledged, so the program sees the failure.
        return g_hooks.Apply(g_hookLibrary, static_cast<uint32_t>(wParam)) ? HOOKS_ACK : 0;
    }
    if (message == WM_QUIT || message == WM_DESTROY) {
        // The program sends WM_QUIT directly to this window at its shutdown.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    while (length > 0 && path[length - 1] != '\\') --length;
    const char name[] = "Panewright64.dll";
    if (length + sizeof(name) > MAX_PATH) return 1;
    for (size_t i = 0; i < sizeof(name); ++i) path[length + i] = name[i];
    g_hookLibrary = LoadLibraryA(path);
    if (!g_hookLibrary) return 1;

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HelperWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = PW_HELPER_WINDOW_CLASS;
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, PW_HELPER_WINDOW_CLASS, "", WS_POPUP, 0, 0, 0,
                                  0, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    g_hooks.Apply(g_hookLibrary, 0);
    DestroyWindow(window);
    FreeLibrary(g_hookLibrary);
    return 0;
}
