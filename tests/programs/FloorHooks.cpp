// The floor of window placement, for the placement benchmark: a shell hook that posts every new
// top-level window to the floor's host window and does nothing else. The host moves the window
// at once, so hook, post and asynchronous move are all a placer can cost.
#include <windows.h>

namespace {

HWND g_host;

}  // namespace

extern "C" {

BOOL WINAPI DllEntry(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

LRESULT CALLBACK FloorShell(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HSHELL_WINDOWCREATED) {
        if (!g_host) g_host = FindWindowA("PwFloorHost", nullptr);
        if (g_host) PostMessageA(g_host, WM_APP, wParam, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"
