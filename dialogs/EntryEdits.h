// What the main dialog's buttons do to an entry list: new, remove and move by the selection
// mark, and the special templates that "Explorer only" and "Freeze" put in and take out. Plain
// arrays of entries in, the same arrays changed out; the dialog rebuilds its list afterwards.
#pragma once
#include <cstdint>

#include "engine/WindowEntry.h"

// One of the profile's two lists.
struct EntryList {
    WindowEntry* entries;
    int32_t* count;
    int capacity;
};

inline bool IsMarked(const WindowEntry& entry) {
    return (entry.actionFlags & AF_LIST_MARK) != 0;
}

// Copies the first marked entry among positions 0 to n - 2 (else the last entry) to the place
// right after it, moving the mark from it to the copy; an empty list takes its first slot as it is.
// Returns the position of the new entry, or -1 when the list is full (nothing changes then).
int NewEntryAfterMark(EntryList list);
// Removes every marked entry; the freed slots at the end keep their bytes. Returns the number
// removed.
int RemoveMarked(EntryList list);
// Swaps every marked entry with its neighbour above (up) or below; two marked neighbours at the
// edge swap with each other.
void MoveMarked(EntryList list, bool up);

// The templates list and its special templates.
// Checked: Explorer template at 0 and the non-Explorer ignore template at 1 unless they are
// there already; unchecked: the ignore template leaves position 1 when it is still unchanged.
void ApplyExplorerOnly(EntryList templates, bool checked, const WindowEntry& explorer,
                       const WindowEntry& notExplorerIgnore);
// Checked: the Freeze template at 0 unless it is there; unchecked: it leaves position 0 when it
// is still unchanged.
void ApplyFreeze(EntryList templates, bool checked, const WindowEntry& freeze);
