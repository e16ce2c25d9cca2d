// Every message number that crosses between the hook libraries, the 64-bit helper and the
// program. Defined once here; plain integers so the file needs no <windows.h>.
#pragma once
#include <cstdint>

enum HookMessage : uint32_t {
    HM_WINDOWCREATED = 0x8000,     // wParam window, lParam 0 or a replay mark
    HM_WINDOWDESTROYED = 0x8001,   // wParam window
    HM_WINDOWPOSCHANGED = 0x8002,  // wParam window
    HM_WINDOWCLOSING = 0x8003,     // wParam window
    HM_MINBUTTONRCLICK = 0x800A,   // lParam window
    HM_WINDOWSHOWN = 0x800B,       // wParam 0, 0x82 (WM_NCDESTROY) or SHOWN_SEEN, lParam window
    HM_TRAYNOTIFY = 0x800C,        // wParam icon id, lParam mouse message
    HM_SETHOOKS = 0x8000,          // to the helper's window: wParam hook set mask
};

// wParam of HM_WINDOWSHOWN when the show was seen from outside the window's thread (an event, or a
// look at a window held back as hidden), perhaps late: it matches a held window that is visible
// then, and means nothing else (the tray's bookkeeping follows the hooks' own reports).
constexpr uint32_t SHOWN_SEEN = 1;

// Low word of lParam on a replayed HM_WINDOWCREATED; the high word carries a template index or
// 0xFFFF.
constexpr uint32_t REPLAY_MARK = 0x1234;

// The helper answers HM_SETHOOKS with this value once its hooks match the mask; any other
// answer, 0 included, counts as none.
constexpr uint32_t HOOKS_ACK = 0x50574B31;  // "PWK1"

// Bits of the hook set mask.
constexpr uint32_t HOOKSET_SHELL = 1;             // WH_SHELL
constexpr uint32_t HOOKSET_CALLWND = 2;           // WH_CALLWNDPROC (compatibility switch)
constexpr uint32_t HOOKSET_CALLWNDRET_MOUSE = 4;  // WH_CALLWNDPROCRET and WH_MOUSE (tray switch)

// The program's main window, target of every hook message.
#define PW_MAIN_WINDOW_CLASS "NRXWindow"
#define PW_MAIN_WINDOW_TITLE "Panewright"
// The mark a hook sets on a window whose move report waits for the program (a window property
// holding the main window's handle); the program removes it when it handles the report.
#define PW_MOVE_REPORT_PROP "PwMoveReport"
// The program reads a reported window's place no sooner than PW_MOVE_SETTLE_MS after the report
// reached it, so every move of that window in the PW_MOVE_QUIET_MS after a hook posted the report
// is still covered by it: the hook posts nothing and does not even look at the mark, and most
// steps of a drag cost the moving program no call outside its process. The settle time must stay
// above the quiet time.
#define PW_MOVE_QUIET_MS 50
#define PW_MOVE_SETTLE_MS 100
// The 64-bit helper's top-level window.
#define PW_HELPER_WINDOW_CLASS "PWHelper64Window"
