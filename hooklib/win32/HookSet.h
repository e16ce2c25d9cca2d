// The four hooks of the hook set and the bit of the hook set mask that asks for each, shared by
// the program (processes of its own bitness) and the 64-bit helper (64-bit processes).
//
// The hooks are set per thread, on the threads of the hooker's own bitness that own top-level
// windows, never for the whole desktop. A global hook from a library of the other bitness stands
// in the same chain as ours: Windows calls it for every hooked message in the context of the
// thread that set it (a cross-process round trip that every program on the machine pays), and
// Wine, which cannot load its library, ends the chain there, so the hooks behind it are never
// called for that window (the program's own hooks, for 32-bit windows, once the helper had set
// its hooks after the program's). Threads are learned from the windows open when the hooks are
// set and, later, from an out-of-context event hook for window creation, which needs no library
// in the other process and reaches the hooker asynchronously.
//
// That event arrives while the new thread is still making its window, and the thread learns of
// the hooks set then only when it next asks for messages (Wine) — after it has shown its first
// window, unseen. Two more out-of-context event hooks report the show itself for the windows of
// hooked threads: the window's show event (Windows) and the focus event of its activation (Wine
// sends no show event; a program's first window is normally activated). They also report the
// shows that only the call-window-return hook would see, which is set for the tray switch alone.
//
// A thread met through that event gets its shell hook at once, and the hooks called for its
// messages (call-window, call-window-return, mouse) a little later. Wine loads the hook library
// into the process at the first hooked message after the thread learned of its hooks, and for a
// program just started that is the handling of the very move that places its first window: the
// load (a millisecond and more) came between the show and the window's place. Waiting leaves
// the load to a later, idle moment; the shell hook is called only when windows are made or
// destroyed, never on the way to that move.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "hooklib/HookMessages.h"

// A window whose parent is the desktop: neither a child nor a message-only window.
bool IsTopLevel(HWND window);

class CHookSet {
  public:
    CHookSet() = default;
    ~CHookSet();
    CHookSet(const CHookSet&) = delete;
    CHookSet& operator=(const CHookSet&) = delete;

    // Installs and removes hooks until every thread of this process's bitness that owns a
    // top-level window holds the hooks the mask names; later threads get them when they create
    // their first top-level window. The procedures are looked up in the library by their
    // exported names. False when the library lacks a procedure the mask needs or window creation
    // cannot be watched. One hook set per process watches at a time.
    bool Apply(HMODULE library, uint32_t mask);

  private:
    struct Thread {
        DWORD id;
        HANDLE handle;   // to see the thread end (its hooks then go with it); may be null
        DWORD hookedAt;  // tick count when its hooks were set
        bool shellOnly;  // its message hooks wait (met through its first window)
        HHOOK hooks[4];
    };

    static void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                       LONG child, DWORD, DWORD eventTime);
    static void CALLBACK OnWaitTimer(HWND, UINT, UINT_PTR, DWORD);
    // Gives the waiting threads whose wait is over the rest of their hooks.
    void CompleteWaitingThreads();
    void EndWaitTimer();
    void WindowCreated(HWND window, DWORD eventTime);
    void WindowShown(HWND window);
    // Starts or ends the out-of-context event hooks; false when window creation cannot be
    // watched.
    bool Watch(bool on);
    // The entry of a live thread with that id, or null; entries of ended threads are dropped.
    Thread* Find(DWORD threadId);
    // Hooks the thread that owns the window if it runs in a process of this bitness; a thread
    // met through its window's creation (firstWindow) gets its shell hook alone for now.
    Thread* HookThreadOf(HWND window, bool firstWindow = false);
    void ApplyToThread(Thread& thread);
    void Release(Thread& thread);
    static BOOL CALLBACK HookWindowThread(HWND window, LPARAM self);

    HMODULE library_ = nullptr;
    uint32_t mask_ = 0;
    HOOKPROC procedures_[4] = {};
    HWINEVENTHOOK watchers_[3] = {};  // creation, show, focus
    std::vector<Thread> threads_;
    UINT_PTR waitTimer_ = 0;  // runs while a thread's message hooks wait
};
