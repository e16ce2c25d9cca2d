#include "hooklib/win32/Hooks.h"

#include <shellapi.h>

#include <cstdio>

#include "framework/win32/MessageLoop.h"
#include "hooklib/HookMessages.h"
#include "hooklib/win32/HookSet.h"
#include "ui/win32/MessagePump.h"

namespace {

// A helper that stops answering must not hold the program: each attempt of the hand-shake waits
// a bounded time for the answer, and the whole gives up after its own bound even when attempts
// are left (201 slow attempts would otherwise take minutes; see HandshakeBounds).
constexpr UINT_PTR kHandshakeTimerId = 1;
constexpr UINT kQuitTimeoutMs = 2000;

CHookSet g_hooks;
HMODULE g_hookLibrary;
uint32_t g_installedMask;
bool g_helperStarted;

}  // namespace

void SetHookLibrary(HMODULE library) {
    g_hookLibrary = library;
}

uint32_t HookSetMask(bool enable, bool compatibility, bool minimizeToTray) {
    if (!enable) return 0;
    return HOOKSET_SHELL | (compatibility ? HOOKSET_CALLWND : 0) |
           (minimizeToTray ? HOOKSET_CALLWNDRET_MOUSE : 0);
}

bool SetHooks(bool enable, bool compatibility, bool minimizeToTray) {
    return SetHookMask(HookSetMask(enable, compatibility, minimizeToTray));
}

bool SetHookMask(uint32_t mask) {
    if (mask == g_installedMask) return true;
    // Stored before installing: a failed installation is not retried until the mask changes.
    g_installedMask = mask;
    // The library's procedures are looked up by their exported names rather than imported, so the
    // program still starts (and reports the hook failure) when the library is missing.
    bool ok = g_hooks.Apply(g_hookLibrary, mask);
    if (!g_helperStarted) return ok;
    bool acknowledged = TellHelper(mask);
    return ok && acknowledged;
}

uint32_t InstalledHookMask() {
    return g_installedMask;
}

INT_PTR StartHelper(const char* programFolder) {
    char path[MAX_PATH];
    int length = std::snprintf(path, sizeof(path), "%s\\%s", programFolder ? programFolder : "",
                               "Panewright64.exe");
    // A path that does not fit cannot name the helper: report it as a missing file.
    if (length < 0 || length >= static_cast<int>(sizeof(path))) return SE_ERR_FNF;
    INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL));
    g_helperStarted = result > 32;
    return result;
}

void UseHelper(bool on) {
    g_helperStarted = on;
}

// One look-up by class, not a walk over every top-level window asking each for its class: with
// thousands of windows open that walk took seconds at every hand-shake and at the end.
HWND FindHelperWindow() {
    return FindWindowA(PW_HELPER_WINDOW_CLASS, nullptr);
}

bool TellHelper(uint32_t mask, const HandshakeBounds& bounds) {
    DWORD start = GetTickCount();
    for (int attempt = 0; attempt < bounds.attempts; ++attempt) {
        if (attempt > 0) {
            if (!PumpFor(bounds.pauseMs, kHandshakeTimerId)) return false;  // WM_QUIT came
            if (GetTickCount() - start >= bounds.limitMs) return false;
        }
        HWND helper = FindHelperWindow();
        if (!helper) continue;
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(helper, HM_SETHOOKS, mask, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                bounds.answerTimeoutMs, &answer) &&
            answer == HOOKS_ACK)
            return true;
    }
    return false;
}

void StopHelper() {
    if (HWND helper = FindHelperWindow()) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(helper, WM_QUIT, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kQuitTimeoutMs,
                            &answer);
    }
}
