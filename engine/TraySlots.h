// The table of windows hidden to the tray: 64 slots, slot s owning the notification icon 1024 + s
// of the main window, and the decisions taken on clicks, menus and refreshes.
#pragma once
#include <cstdint>

constexpr int kTraySlotCount = 64;
constexpr unsigned kFirstTrayIconId = 1024;

// Commands of a tray icon's menu; the text of each is string 100, column command - 4097.
enum TrayMenuCommand : int {
    TMC_PIN = 4097,
    TMC_CLOSE = 4098,
    TMC_RESTORE = 4099,
    TMC_SHOW = 4100,
    TMC_HIDE = 4101,
};
constexpr int kTrayMenuStringId = 100;

struct TrayWindowSlot {
    uintptr_t window;  // 0: the slot is free
    bool pinned;
};

class TraySlots {
  public:
    // The slot of an icon id, or -1 for an id outside 1024-1087.
    static int SlotOfIconId(long long iconId);
    static unsigned IconIdOfSlot(int slot) {
        return kFirstTrayIconId + static_cast<unsigned>(slot);
    }

    // The slot that holds the window, or -1 (window 0 is never held).
    int Find(uintptr_t window) const;
    // Stores the window, unpinned, in the free slot with the lowest index; -1 when all are used.
    int Take(uintptr_t window);
    void Free(int slot);
    // The slot's record; slot must be 0-63.
    TrayWindowSlot& operator[](int slot) { return slots_[slot]; }
    const TrayWindowSlot& operator[](int slot) const { return slots_[slot]; }
    int UsedCount() const;

    // The icon id of the slot whose menu was opened last; -1 before any.
    long long menuIconId = -1;

  private:
    TrayWindowSlot slots_[kTraySlotCount] = {};
};

// One entry of a tray icon's menu: a command with its text column, or a separator (command 0).
struct TrayMenuItem {
    int command;
    bool checked;
};
constexpr int kTrayMenuItems = 4;
constexpr int kTrayMenuDefaultPosition = 3;  // the last entry

// The entries in order: pin (checked when pinned), separator, close, then restore for an
// unpinned window, hide or show for a pinned one as it is visible or not.
void BuildTrayMenu(bool pinned, bool windowVisible, TrayMenuItem (&items)[kTrayMenuItems]);

enum class TrayClick {
    ShowAndRemove,  // an unpinned icon: the window comes back and its icon goes
    Hide,           // a pinned icon of a visible window
    Show,           // a pinned icon of a hidden window; the icon stays
};
TrayClick LeftClickAction(bool pinned, bool windowVisible);

enum class TrayRefresh {
    Remove,     // the window is gone, or was shown by other means while unpinned
    UpdateTip,  // the icon stays; its tooltip takes the current caption
};
TrayRefresh RefreshAction(bool windowExists, bool windowVisible, bool pinned);
