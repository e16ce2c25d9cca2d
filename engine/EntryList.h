// How the Windows list changes when a window is met: which entry acts on it, which entry moves
// to the front, what a new entry holds, which entry a full list gives up. Plain data in, plain
// data out; the Win32 side gathers the window's texts and carries out the entries.
#pragma once
#include <cstdint>

#include "engine/WindowEntry.h"

constexpr uint32_t kReplayMarkLow = 0x1234;
constexpr uint32_t kNoTemplate = 0xFFFF;

inline bool IsReplay(uint32_t mark) {
    return (mark & 0xFFFF) == kReplayMarkLow;
}
inline uint32_t ReplayMark(int templateIndex) {
    return ((static_cast<uint32_t>(templateIndex) & 0xFFFF) << 16) | kReplayMarkLow;
}

// An entry the Window Properties dialog holds by its place while the engine goes on matching
// windows in the dialog's modal loop: the engine's moves in the Windows list carry the place
// along, and index becomes -1 when the entry leaves the list or the lists are replaced by
// another profile. The engine never moves templates.
struct HeldEntry {
    bool inTemplates;
    int index;  // -1: no entry held, or it is gone
};
extern HeldEntry g_heldEntry;

// Index of the first valid window entry associated with the window, or -1.
int FindEntryByWindow(const ProfileRecord& profile, uint32_t window);
// The entry at index moves to position 0; the ones before it move one place back.
void MoveEntryToFront(ProfileRecord& profile, int index);
// Frees position 0 for a new entry. A full list gives up its last entry without "Keep"; when
// every entry has "Keep" nothing changes and the result is false.
bool MakeRoomAtFront(ProfileRecord& profile);

// What a window entry made for a window starts from: the matched template (unless it is "One
// time only"), else the template a replay names (delays cleared), else the defaults. The window's
// own texts and handle are then written in with "Matches".
struct NewWindowFacts {
    const char* caption;
    const char* windowClass;
    const char* program;
    uint32_t window;
    bool explorer;  // class "CabinetWClass"
};
void FillNewEntry(WindowEntry& entry, const ProfileRecord& profile, int matchedTemplate,
                  uint32_t mark, const NewWindowFacts& facts);

// The side effects of matching, carried out by the caller.
class MatchActions {
  public:
    virtual ~MatchActions() = default;
    // Carries out an entry on the window; false when the window is not to be associated.
    virtual bool ApplyEntry(const WindowEntry& entry, bool fromTemplate, uint32_t mark,
                            int templateIndex) = 0;
    // Records the window's state, position, size and view into a new entry.
    virtual void RecordNewEntry(WindowEntry& entry) = 0;
};

enum class MatchOutcome {
    IgnoredExisting,  // an "Ignore if exists" entry already has a window
    WindowEntry,      // a window entry was applied (and kept or released)
    NotRemembered,    // a template was applied and asked for no window entry
    NewEntry,         // a new window entry was made at the front
    ListFull,         // the list is full of "Keep" entries: nothing made, nothing to refresh
};

// Matches one window against the current lists and updates the Windows list.
MatchOutcome MatchWindow(ProfileRecord& profile, const NewWindowFacts& facts, uint32_t mark,
                         MatchActions& actions);
