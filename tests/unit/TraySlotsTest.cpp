/*
 * Checks the rules behind the tray icons without creating any. A table of 64 slots ties windows to
 * icon ids, and a window's pinned state and visibility then decide its menu, what a left click
 * does and what a refresh does to the icon.
 */
#include <gtest/gtest.h>

#include "engine/TraySlots.h"

namespace {

TEST(TraySlots, IconIdsOutsideTheTableHaveNoSlot) {
    struct Case {
        long long id;
        int slot;
    } cases[] = {{1024, 0},  {1025, 1}, {1087, 63}, {1023, -1},
                 {1088, -1}, {0, -1},   {-1, -1},   {0x100000400LL, -1}};
    // Ids start at 1024, so slot 63 has id 1087. The last case is 2^32 + 1024: cut to 32 bits it
    // would look like slot 0, so the range must be tested on the full value.
    for (const Case& c : cases) EXPECT_EQ(TraySlots::SlotOfIconId(c.id), c.slot) << c.id;
    EXPECT_EQ(TraySlots::IconIdOfSlot(63), 1087u);
}

TEST(TraySlots, TakesTheLowestFreeSlotAndRefusesThe65thWindow) {
    TraySlots slots;
    // Window values are multiples of 16, so a slot index cannot be mistaken for a window: window
    // 16 gets slot 0 and window 1024 slot 63.
    for (uintptr_t w = 1; w <= 64; ++w) ASSERT_EQ(slots.Take(w * 16), static_cast<int>(w - 1));
    EXPECT_EQ(slots.Take(65 * 16), -1);
    EXPECT_EQ(slots.Find(65 * 16), -1);
    EXPECT_EQ(slots.UsedCount(), 64);

    // Slot 10 holds window 11 * 16. It is pinned before being freed, to show that the flag does
    // not pass to the next window.
    slots[10].pinned = true;
    slots.Free(10);
    EXPECT_EQ(slots.Find(11 * 16), -1);
    EXPECT_EQ(slots.Take(99), 10);
    EXPECT_FALSE(slots[10].pinned) << "a reused slot starts unpinned";
    EXPECT_EQ(slots.Find(99), 10);
    EXPECT_EQ(slots.Find(0), -1) << "window 0 marks a free slot, it is never held";

    // Both indexes lie just outside 0 to 63 and must be ignored. The count is 64 again because
    // window 99 refilled slot 10.
    slots.Free(-1);
    slots.Free(64);
    EXPECT_EQ(slots.UsedCount(), 64);
}

TEST(TrayMenu, LastEntryDependsOnPinAndVisibility) {
    struct Case {
        bool pinned, visible;
        int last;
    } cases[] = {
        {false, false, TMC_RESTORE},
        {false, true, TMC_RESTORE},
        {true, true, TMC_HIDE},
        {true, false, TMC_SHOW},
    };
    for (const Case& c : cases) {
        TrayMenuItem items[kTrayMenuItems];
        BuildTrayMenu(c.pinned, c.visible, items);
        EXPECT_EQ(items[0].command, TMC_PIN);
        EXPECT_EQ(items[0].checked, c.pinned);
        EXPECT_EQ(items[1].command, 0) << "separator";
        EXPECT_EQ(items[2].command, TMC_CLOSE);
        // The default entry is the last one. Unpinned it is Restore whatever the visibility;
        // pinned it is Hide or Show, the opposite of the present state.
        EXPECT_EQ(items[kTrayMenuDefaultPosition].command, c.last) << c.pinned << c.visible;
        EXPECT_FALSE(items[3].checked);
    }
}

TEST(TrayClicks, LeftClickAndRefreshFollowPinAndVisibility) {
    EXPECT_EQ(LeftClickAction(false, false), TrayClick::ShowAndRemove);
    EXPECT_EQ(LeftClickAction(false, true), TrayClick::ShowAndRemove);
    EXPECT_EQ(LeftClickAction(true, true), TrayClick::Hide);
    EXPECT_EQ(LeftClickAction(true, false), TrayClick::Show);

    // Existence outranks the pin: a destroyed window loses its icon in any case. For a live window
    // the icon goes only when it is visible and unpinned.
    struct Case {
        bool exists, visible, pinned;
        TrayRefresh action;
        const char* why;
    } cases[] = {
        {false, false, true, TrayRefresh::Remove, "destroyed, even when pinned"},
        {true, true, false, TrayRefresh::Remove, "shown by its program while unpinned"},
        {true, true, true, TrayRefresh::UpdateTip, "a pinned icon stays while shown"},
        {true, false, false, TrayRefresh::UpdateTip, "still hidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefreshAction(c.exists, c.visible, c.pinned), c.action) << c.why;
}

}  // namespace
