// The cheapest possible hook library, for the hook benchmark: the same four exports as the real
// one, each passing every call on and doing nothing else.
#include <windows.h>

extern "C" {

BOOL WINAPI DllEntry(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

LRESULT CALLBACK PassOnShell(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK PassOnCallWnd(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK PassOnCallWndRet(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK PassOnMouse(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"
