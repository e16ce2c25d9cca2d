/*
 * Keeps command definitions in a vector sorted by id, which Define maintains and Find relies on
 * for its binary search. SetChecked and Enable go through Find and edit the flags in place, so a
 * change holds for everything that reads that definition.
 */
#include "ui/Commands.h"

#include <algorithm>
#include <new>

namespace {

bool ById(const CommandDefinition& d, uint16_t id) {
    return d.id < id;
}

}  // namespace

int CCommandTable::Define(uint16_t id, uint16_t type, uint32_t flags, uint16_t imageId,
                          uint16_t stringId, void* data, float widthFactor, float heightFactor) {
    CommandDefinition d = {id,
                           type,
                           widthFactor,
                           heightFactor,
                           flags | kCmdEnabled | kCmdDefined,
                           imageId == kIdListEnd ? id : imageId,
                           stringId == kIdListEnd ? id : stringId,
                           data};
    auto at = std::lower_bound(definitions_.begin(), definitions_.end(), id, ById);
    const int index = static_cast<int>(at - definitions_.begin());
    // Replacing overwrites the whole record, so checked, hot and pressed bits are lost unless the
    // caller passes them in again.
    if (at != definitions_.end() && at->id == id) {
        *at = d;
        return index;
    }
    try {
        // Inserting moves later definitions up, so indices returned earlier for higher ids no
        // longer match.
        definitions_.insert(at, d);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return index;
}

CommandDefinition* CCommandTable::Find(uint16_t id) {
    auto at = std::lower_bound(definitions_.begin(), definitions_.end(), id, ById);
    return at != definitions_.end() && at->id == id ? &*at : nullptr;
}

bool CCommandTable::SetChecked(uint16_t id, bool checked) {
    CommandDefinition* d = Find(id);
    if (!d) return false;
    d->flags = checked ? d->flags | kCmdChecked : d->flags & ~kCmdChecked;
    return true;
}

bool CCommandTable::Enable(uint16_t id, bool enabled) {
    CommandDefinition* d = Find(id);
    if (!d) return false;
    // Enabling does not bring back hot or pressed; the checked bit survives both directions.
    if (enabled)
        d->flags |= kCmdEnabled;
    else
        d->flags &= ~(kCmdEnabled | kCmdHot | kCmdPressed);
    return true;
}

// A null list counts as empty. Separators count too: {100, 61440, 101, 65535} gives 3.
int MenuListLength(const uint16_t* list, int limit) {
    int n = 0;
    while (list && n < limit && list[n] != kIdListEnd) ++n;
    return n;
}
