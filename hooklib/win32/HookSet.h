// The four system hooks and the bit of the hook set mask that asks for each, shared by the
// program (32-bit processes) and the 64-bit helper (64-bit processes).
#pragma once
#include <windows.h>

#include "hooklib/HookMessages.h"

class CHookSet {
  public:
    CHookSet() = default;
    ~CHookSet() { Apply(nullptr, 0); }
    CHookSet(const CHookSet&) = delete;
    CHookSet& operator=(const CHookSet&) = delete;

    // Installs (thread id 0, all threads of the desktop) and removes hooks until they match the
    // mask; the procedures are looked up in the library by their exported names. False when an
    // installation made in this call failed.
    bool Apply(HMODULE library, uint32_t mask) {
        bool ok = true;
        for (Slot& slot : slots_) {
            bool wanted = (mask & slot.maskBit) != 0;
            if (wanted && !slot.handle) {
                auto procedure = library ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(
                                               GetProcAddress(library, slot.procName)))
                                         : nullptr;
                slot.handle =
                    procedure ? SetWindowsHookExA(slot.type, procedure, library, 0) : nullptr;
                if (!slot.handle) ok = false;
            } else if (!wanted && slot.handle) {
                UnhookWindowsHookEx(slot.handle);
                slot.handle = nullptr;
            }
        }
        return ok;
    }

  private:
    struct Slot {
        int type;
        const char* procName;
        uint32_t maskBit;
        HHOOK handle;
    };
    // In installation order: the call-window-return hook goes in before the mouse hook.
    Slot slots_[4] = {
        {WH_SHELL, "_ShellProc@12", HOOKSET_SHELL, nullptr},
        {WH_CALLWNDPROC, "_CallWndProc@12", HOOKSET_CALLWND, nullptr},
        {WH_CALLWNDPROCRET, "_CallWndProcRet@12", HOOKSET_CALLWNDRET_MOUSE, nullptr},
        {WH_MOUSE, "_MouseProc@12", HOOKSET_CALLWNDRET_MOUSE, nullptr},
    };
};
