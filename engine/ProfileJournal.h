// The journal of what a profile learned since its file was last written: window entries appended
// as they change, so that a kill or a power cut loses seconds of learning, not everything since
// the last save. The profile file keeps its format; the journal sits beside it
// ("Profile-{name}.nxj"), is folded into the file at every save and at the next load, and never
// outlives a clean save.
//
// The file: one header, then entry records, each whole or ignored.
//   header  magic "PWJH", version 1, the profile file's stamp (its last write time; 0 when there
//           was no file), CRC-32 of those 16 bytes                                 (20 bytes)
//   record  magic "PWJE" (changed in place) or "PWJF" (changed and moved to the front), CRC-32 of
//           the entry, the WindowEntry image                                   (8 + 961 bytes)
// A journal applies only to the profile file it was begun on: a file written since (by a save, an
// import, a restore) makes it stale, and a stale journal is never replayed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/WindowEntry.h"

constexpr uint32_t kJournalHeaderMagic = 0x484A5750;  // "PWJH"
constexpr uint32_t kJournalEntryMagic = 0x454A5750;   // "PWJE"
constexpr uint32_t kJournalFrontMagic = 0x464A5750;   // "PWJF"
constexpr uint32_t kJournalVersion = 1;
constexpr size_t kJournalHeaderSize = 20;
constexpr size_t kJournalRecordSize = 8 + sizeof(WindowEntry);
// A journal this long is folded into its profile file: the file is written whole (4.9 MB), so
// folding less often writes less, and the journal a start replays stays short.
constexpr size_t kJournalFoldBytes = 1024 * 1024;
// How long a learned change waits before it is appended, so that a burst of moves is one write.
constexpr uint32_t kJournalDelayMs = 1000;

std::string JournalHeaderBytes(uint64_t profileStamp);
// One learned change: the entry as it is now, and whether it moved to the front of the list (a
// window met again, or met for the first time) or changed where it stands (a place learned).
struct JournalChange {
    WindowEntry entry;
    bool toFront;
};
std::string JournalRecordBytes(const JournalChange& change);

struct JournalContents {
    bool headerValid = false;  // false: nothing in it can be trusted
    uint64_t profileStamp = 0;
    std::vector<JournalChange> changes;  // the sound records, in the order they were written
    size_t damagedRecords = 0;           // stretches that were no sound record (a torn tail counts)
};
// Reads a journal image. A record whose magic or CRC does not hold is skipped, and reading goes
// on at the next record magic, so damage loses only the records it touched.
JournalContents ParseJournal(const void* data, size_t size);

// Whether two window entries are one window's: the same three patterns with their lengths and
// modes.
bool SameWindowIdentity(const WindowEntry& a, const WindowEntry& b);
// Replays one change as the engine made it: the entry of the same window is replaced where it
// stands, or moves to the front; a window the list does not know gets a new entry at the front
// (a full list gives up its last entry without "Keep"). False when the list is full of "Keep"
// entries and it had no place.
bool ReplayJournalChange(ProfileRecord& profile, const JournalChange& change);

// The changes waiting to be appended: one per window, holding its latest content at the place in
// the order of its latest move to the front, so a replay orders the list as the engine did.
class JournalQueue {
  public:
    void Note(const WindowEntry& entry, bool toFront);
    bool Empty() const { return pending_.empty(); }
    size_t Size() const { return pending_.size(); }
    // The records of every waiting change, oldest first; the queue is empty afterwards.
    std::string TakeRecords();
    void Clear() { pending_.clear(); }

  private:
    std::vector<JournalChange> pending_;
};
