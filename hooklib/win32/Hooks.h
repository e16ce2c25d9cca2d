// The installing side of the hooks and the 64-bit helper.
#pragma once
#include <windows.h>

#include <cstdint>

// The hook library the hooks are installed from (loaded by name at start). Without it every
// installation fails, which the start-up reports as the hook failure.
void SetHookLibrary(HMODULE library);

// The hook set mask for the current switches: 0 when disabled, else the shell hook plus the
// call-window hook (compatibility switch) plus the call-window-return and mouse hooks
// (minimize-to-tray switch).
uint32_t HookSetMask(bool enable, bool compatibility, bool minimizeToTray);

// Installs and removes the hooks to match the switches the caller read from its settings (enable
// false: remove all) and tells the helper; false when an installation failed or the helper did
// not acknowledge.
bool SetHooks(bool enable, bool compatibility, bool minimizeToTray);
// The same for an explicit mask; SetHooks computes the mask and calls this.
bool SetHookMask(uint32_t mask);
// The mask last requested (0 before the first request).
uint32_t InstalledHookMask();

// Starts the 64-bit helper program from the program folder; the value ShellExecute returned
// (32 or less is a failure). Once started, every mask change is handed to the helper.
INT_PTR StartHelper(const char* programFolder);
// Whether mask changes are handed to the helper; StartHelper turns it on when the start worked.
void UseHelper(bool on);
// The helper's window looked up afresh, or null.
HWND FindHelperWindow();
// How long the hand-shake with the helper keeps trying: attempts, the pause between them, how
// long one attempt waits for the answer, and a bound on the whole.
struct HandshakeBounds {
    int attempts = 201;
    UINT pauseMs = 50;
    UINT answerTimeoutMs = 1000;
    DWORD limitMs = 20000;
};
// Sends the mask to the helper until it acknowledges, keeping messages flowing between
// attempts; false when it never did within the bounds.
bool TellHelper(uint32_t mask, const HandshakeBounds& bounds = HandshakeBounds());
// Ends the helper with WM_QUIT if its window is there; never waits long for a hung helper.
void StopHelper();
