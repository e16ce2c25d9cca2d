// The 64-bit helper: installs the hook procedures of Panewright64.dll for the desktop's 64-bit
// processes when the program asks for them with HM_SETHOOKS, and ends on WM_QUIT.
#include <windows.h>

#include "hooklib/HookMessages.h"

namespace {

struct HookSlot {
    int type;
    const char* procName;
    uint32_t maskBit;
    HHOOK handle;
};

HookSlot g_hooks[] = {
    {WH_SHELL, "_ShellProc@12", HOOKSET_SHELL, nullptr},
    {WH_CALLWNDPROC, "_CallWndProc@12", HOOKSET_CALLWND, nullptr},
    {WH_CALLWNDPROCRET, "_CallWndProcRet@12", HOOKSET_CALLWNDRET_MOUSE, nullptr},
    {WH_MOUSE, "_MouseProc@12", HOOKSET_CALLWNDRET_MOUSE, nullptr},
};

HMODULE g_hookLibrary;

// Brings the installed hooks in line with the mask; false when an installation failed.
bool ApplyMask(uint32_t mask) {
    bool ok = true;
    for (HookSlot& slot : g_hooks) {
        bool wanted = (mask & slot.maskBit) != 0;
        if (wanted && !slot.handle) {
            auto proc = reinterpret_cast<HOOKPROC>(
                reinterpret_cast<void*>(GetProcAddress(g_hookLibrary, slot.procName)));
            slot.handle = proc ? SetWindowsHookExA(slot.type, proc, g_hookLibrary, 0) : nullptr;
            if (!slot.handle) ok = false;
        } else if (!wanted && slot.handle) {
            UnhookWindowsHookEx(slot.handle);
            slot.handle = nullptr;
        }
    }
    return ok;
}

LRESULT CALLBACK HelperWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HM_SETHOOKS) {
        // The acknowledgment says the hooks now match the mask; a failed installation is not
        // acknowledged, so the program sees the failure.
        return ApplyMask(static_cast<uint32_t>(wParam)) ? HOOKS_ACK : 0;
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
    ApplyMask(0);
    DestroyWindow(window);
    FreeLibrary(g_hookLibrary);
    return 0;
}
