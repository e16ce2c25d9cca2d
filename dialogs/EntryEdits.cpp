/*
 * Edits a profile's entry arrays in place for the main dialog. New, remove and move work on the
 * valid entries and find their targets by the selection mark kept in each entry's flags. The
 * special templates are instead recognised by their bytes at fixed positions, and are put in or
 * taken out by shifting the whole array. The caller's count is updated along with the entries.
 */
#include "dialogs/EntryEdits.h"

#include <cstring>
#include <utility>

namespace {

// Compares whole records, so a template edited in any field no longer counts as the special one
// and is left in the list.
bool SameBytes(const WindowEntry& a, const WindowEntry& b) {
    return std::memcmp(&a, &b, sizeof(WindowEntry)) == 0;
}

// Inserts at position `at`, pushing the entries from there up to the last slot one place up:
// the entry in the last slot is lost. The count grows while it stays below capacity - 1.
void InsertAt(EntryList list, int at, const WindowEntry& entry) {
    const int last = list.capacity - 1;
    // The regions overlap, so this has to be memmove. All slots are shifted, whatever the count
    // says.
    std::memmove(&list.entries[at + 1], &list.entries[at],
                 sizeof(WindowEntry) * static_cast<size_t>(last - at));
    list.entries[at] = entry;
    if (*list.count < list.capacity - 1) ++*list.count;
}

// Removes position `at`: the entries above move down over the whole array and the last slot
// becomes zero bytes.
void RemoveAt(EntryList list, int at) {
    const int last = list.capacity - 1;
    std::memmove(&list.entries[at], &list.entries[at + 1],
                 sizeof(WindowEntry) * static_cast<size_t>(last - at));
    std::memset(&list.entries[last], 0, sizeof(WindowEntry));
    if (*list.count > 0) --*list.count;
}

}  // namespace

int NewEntryAfterMark(EntryList list) {
    const int n = ValidCount(*list.count, list.capacity);
    if (n >= list.capacity) return -1;
    int p = n - 1;
    // The last position is not searched, since p already points to it as the fallback.
    for (int i = 0; i <= n - 2; ++i)
        if (IsMarked(list.entries[i])) {
            p = i;
            break;
        }
    if (p >= 0) {
        // Shifting from p itself, not p + 1, is what makes the copy: slot p keeps its bytes and p
        // + 1 receives the same. With 3 entries and the mark on 1, entries 1 and 2 go to 2 and 3,
        // and the mark passes to 2.
        std::memmove(&list.entries[p + 1], &list.entries[p],
                     sizeof(WindowEntry) * static_cast<size_t>(n - p));
        list.entries[p].actionFlags &= ~AF_LIST_MARK;
    }
    list.entries[p + 1].actionFlags |= AF_LIST_MARK;
    *list.count = n + 1;
    return p + 1;
}

int RemoveMarked(EntryList list) {
    const int n = ValidCount(*list.count, list.capacity);
    int removed = 0;
    // Going from the end down means that entries shifted into place i were already checked, so
    // none is skipped.
    for (int i = n - 1; i >= 0; --i) {
        if (!IsMarked(list.entries[i])) continue;
        std::memmove(&list.entries[i], &list.entries[i + 1],
                     sizeof(WindowEntry) * static_cast<size_t>(n - 1 - i));
        ++removed;
    }
    *list.count = n - removed;
    return removed;
}

void MoveMarked(EntryList list, bool up) {
    const int n = ValidCount(*list.count, list.capacity);
    if (up) {
        // The direction of the walk matters: upwards, a moved entry lies behind the index and is
        // not met again, so it moves one place only. Marks on 1 and 2 end on 0 and 1 in the same
        // order. The downward case mirrors this.
        for (int i = 1; i < n; ++i)
            if (IsMarked(list.entries[i])) std::swap(list.entries[i], list.entries[i - 1]);
    } else {
        for (int i = n - 2; i >= 0; --i)
            if (IsMarked(list.entries[i])) std::swap(list.entries[i], list.entries[i + 1]);
    }
}

void ApplyExplorerOnly(EntryList templates, bool checked, const WindowEntry& explorer,
                       const WindowEntry& notExplorerIgnore) {
    if (checked) {
        // Position 0 is settled first, because inserting there pushes the old first entry to
        // position 1, which the next test then examines.
        if (!SameBytes(templates.entries[0], explorer)) InsertAt(templates, 0, explorer);
        if (!SameBytes(templates.entries[1], notExplorerIgnore))
            InsertAt(templates, 1, notExplorerIgnore);
    } else if (SameBytes(templates.entries[1], notExplorerIgnore)) {
        RemoveAt(templates, 1);
    }
}

void ApplyFreeze(EntryList templates, bool checked, const WindowEntry& freeze) {
    if (checked) {
        if (!SameBytes(templates.entries[0], freeze)) InsertAt(templates, 0, freeze);
    } else if (SameBytes(templates.entries[0], freeze)) {
        RemoveAt(templates, 0);
    }
}
