// The current profile's journal in the data folder ("Profile-{name}.nxj", beside the profile
// file): what the engine learns reaches it within a second, and it is folded into the profile
// file at every save and when the profile is next read.
#pragma once
#include "engine/WindowEntry.h"

// A window entry of the current profile that learned something: a place (where it stands), or a
// window met (toFront: it moved to the front, or is new there). It is appended with the other
// changes of the next second.
void JournalLearnedEntry(const WindowEntry& entry, bool toFront);
// Appends every waiting change now: before another profile becomes current, and at the end.
void FlushProfileJournal();
// The profile file of stem was written whole from the current profile: its journal is folded and
// goes, and nothing waits any more.
void ProfileFileWritten(const char* stem);
// The profile file of stem was written whole from a record that had its journal replayed (an
// import): the journal file goes. Changes of the current profile still waiting stay waiting.
void RemoveFoldedJournal(const char* stem);
// The profile of stem was deleted: its journal goes too, and so do its waiting changes when it is
// the current one.
void DiscardProfileJournal(const char* stem);
// Replays the journal of stem into the record just read from its profile file (or, for a profile
// file that does not exist, into the defaults made instead). Only a journal begun on that very
// file is replayed, each sound record in order. True when an entry was replayed: the caller then
// writes the profile, which folds the journal.
bool ReplayProfileJournal(const char* stem, ProfileRecord& profile);
