// The search for a running instance of the product.
#include <windows.h>

#include <cstring>

#include "framework/win32/Application.h"

namespace {

struct Search {
    const char* productName;
    DWORD ownProcess;
    HWND found;
};

// Returning TRUE goes on to the next top-level window, FALSE ends the enumeration at the first
// match.
BOOL CALLBACK CheckWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    char className[64];
    if (!GetClassNameA(window, className, sizeof(className)) ||
        _stricmp(className, "NRXWindow") != 0)
        return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->ownProcess) return TRUE;
    char text[260];
    GetWindowTextA(window, text, sizeof(text));
    // The product name may stand anywhere in the title, but its case must match, unlike the class
    // name's.
    if (!std::strstr(text, search->productName)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND FindRunningInstance(const char* productName) {
    if (!productName || !*productName) return nullptr;
    Search search = {productName, GetCurrentProcessId(), nullptr};
    // EnumWindows returns after the last callback, so the callback can use the local structure
    // through its pointer.
    EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
