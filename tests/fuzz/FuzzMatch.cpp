// Matching with an entry made of arbitrary bytes (as a damaged profile file holds it: texts
// without their NUL, lengths beyond their fields, unknown modes) against arbitrary window texts.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/Actions.h"
#include "engine/Match.h"
#include "engine/Records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The entry is kept on the heap at its exact size, so a read past it is seen.
    WindowEntry* entry = new WindowEntry;
    std::memset(entry, 0, sizeof(*entry));
    const size_t entryBytes = size < sizeof(*entry) ? size : sizeof(*entry);
    std::memcpy(entry, data, entryBytes);

    // The window's three texts follow the entry, each ended by a NUL.
    SplitInput caption = SplitAtNul(data + entryBytes, size - entryBytes);
    SplitInput windowClass = SplitAtNul(caption.rest, caption.restSize);
    SplitInput program = SplitAtNul(windowClass.rest, windowClass.restSize);
    const char* c = caption.first.c_str();
    const char* k = windowClass.first.c_str();
    const char* p = program.first.c_str();

    const bool all = MatchEntry(*entry, c, k, p, MATCH_ALL);
    const bool byCaption = MatchEntry(*entry, c, k, p, MATCH_CAPTION);
    if (all) FUZZ_CHECK(byCaption);
    FUZZ_CHECK(FindMatchingEntry(entry, 1, c, k, p) == (all ? 0 : -1));

    // The entry the engine makes for a window ("Matches" on its own texts) fits that window.
    if (caption.first.size() < kCaptionSize && windowClass.first.size() < kClassSize &&
        program.first.size() < kProgramSize) {
        SetCaption(*entry, c, MM_MATCHES);
        SetClass(*entry, k, MM_MATCHES);
        SetProgram(*entry, p, MM_MATCHES);
        FUZZ_CHECK(MatchEntry(*entry, c, k, p, MATCH_ALL));
        for (MatchMode mode : {MM_CONTAINS, MM_BEGINS_WITH, MM_ENDS_WITH}) {
            SetCaption(*entry, c, mode);
            SetClass(*entry, k, mode);
            SetProgram(*entry, p, mode);
            FUZZ_CHECK(MatchEntry(*entry, c, k, p, MATCH_ALL));
        }
    }
    // The place and size of a damaged entry may be any int32: the placement's sums and the
    // never-out-of-sight check must not wrap, and a window they move lands inside a work area.
    static const PwRect kAreas[] = {{0, 0, 1280, 984}, {1280, 0, 2304, 768}};
    const PwRect normal = {entry->y, entry->x, entry->height, entry->width};
    for (uint32_t flags : {0u, uint32_t{kSwpNoMove}, uint32_t{kSwpNoSize}}) {
        const PwRect target = PlacementTarget(*entry, flags, normal);
        const PwRect place = ReachablePlace(target, kAreas, 2, 23);
        if (place.left != target.left || place.top != target.top || place.right != target.right ||
            place.bottom != target.bottom) {
            bool inside = false;
            for (const PwRect& a : kAreas)
                inside = inside || (place.left >= a.left && place.right <= a.right &&
                                    place.top >= a.top && place.bottom <= a.bottom);
            FUZZ_CHECK(inside);
        }
    }
    WindowEntry recorded = *entry;
    const WindowFacts facts = {(entry->x & 1) != 0,
                               (entry->y & 1) != 0,
                               entry->x,
                               entry->y,
                               entry->width,
                               entry->height,
                               entry->x,
                               entry->y,
                               entry->width,
                               entry->height,
                               (entry->x & 2) != 0,
                               entry->y,
                               entry->x,
                               entry->height,
                               entry->width};
    RecordState(recorded, true, facts);
    delete entry;
    return 0;
}
