/*
 * Keeps track of which window owns which tray icon in a fixed set of slots, and decides what a
 * click, the menu and a refresh do. A window handle of 0 marks a free slot.
 */
#include "engine/TraySlots.h"

int TraySlots::SlotOfIconId(long long iconId) {
    // Checked before the cast, so a large id cannot be narrowed into a valid slot number.
    if (iconId < kFirstTrayIconId || iconId >= kFirstTrayIconId + kTraySlotCount) return -1;
    return static_cast<int>(iconId - kFirstTrayIconId);
}

int TraySlots::Find(uintptr_t window) const {
    // Without this, 0 would match the first free slot.
    if (window == 0) return -1;
    for (int s = 0; s < kTraySlotCount; ++s)
        if (slots_[s].window == window) return s;
    return -1;
}

// Does not look for the window first: a second call with it takes a second slot. Returns -1 when
// all are in use.
int TraySlots::Take(uintptr_t window) {
    for (int s = 0; s < kTraySlotCount; ++s) {
        if (slots_[s].window != 0) continue;
        slots_[s] = {window, false};
        return s;
    }
    return -1;
}

void TraySlots::Free(int slot) {
    if (slot < 0 || slot >= kTraySlotCount) return;
    slots_[slot] = {0, false};
}

int TraySlots::UsedCount() const {
    int count = 0;
    for (const TrayWindowSlot& slot : slots_)
        if (slot.window != 0) ++count;
    return count;
}

void BuildTrayMenu(bool pinned, bool windowVisible, TrayMenuItem (&items)[kTrayMenuItems]) {
    items[0] = {TMC_PIN, pinned};
    items[1] = {0, false};
    items[2] = {TMC_CLOSE, false};
    items[3] = {pinned ? (windowVisible ? TMC_HIDE : TMC_SHOW) : TMC_RESTORE, false};
}

TrayClick LeftClickAction(bool pinned, bool windowVisible) {
    if (!pinned) return TrayClick::ShowAndRemove;
    return windowVisible ? TrayClick::Hide : TrayClick::Show;
}

TrayRefresh RefreshAction(bool windowExists, bool windowVisible, bool pinned) {
    if (!windowExists) return TrayRefresh::Remove;
    if (windowVisible && !pinned) return TrayRefresh::Remove;
    return TrayRefresh::UpdateTip;
}
