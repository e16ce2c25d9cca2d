// The 64-bit helper: installs the hook procedures of Panewright64.dll for the desktop's 64-bit
// processes when the program asks for them with HM_SETHOOKS, and ends on WM_QUIT, or when the
// process that started it has ended without sending it.
#include <windows.h>

#include <tlhelp32.h>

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

// The process that started this one (the program), opened to see it end; null when it is gone
// already or cannot be opened.
HANDLE OpenStarter() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    DWORD self = GetCurrentProcessId(), parent = 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent ? OpenProcess(SYNCHRONIZE, FALSE, parent) : nullptr;
}

// Dispatches messages until WM_QUIT or until the starter ends. A program that was killed cannot
// take the hooks away; without this the helper would keep them, and report every new 64-bit
// window, until the next start of the program.
void RunUntilQuitOrStarterEnds(HANDLE starter) {
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            DispatchMessageA(&message);
        }
        DWORD waited =
            MsgWaitForMultipleObjects(starter ? 1 : 0, &starter, FALSE, INFINITE, QS_ALLINPUT);
        if (starter && waited == WAIT_OBJECT_0) return;
    }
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

    HANDLE starter = OpenStarter();
    RunUntilQuitOrStarterEnds(starter);
    if (starter) CloseHandle(starter);
    g_hooks.Apply(g_hookLibrary, 0);
    DestroyWindow(window);
    FreeLibrary(g_hookLibrary);
    return 0;
}
