// Whether a window fits an entry: its caption, class and program path against the entry's three
// patterns, each by its own MatchMode. All comparisons are case-sensitive byte comparisons.
#pragma once
#include "engine/WindowEntry.h"

enum MatchScope { MATCH_CAPTION = 1, MATCH_ALL = 3 };

// True when every compared criterion fits; an empty pattern is not compared, so an entry with
// three empty patterns fits every window. The window's texts are zero-terminated.
bool MatchEntry(const WindowEntry& entry, const char* caption, const char* windowClass,
                const char* program, int scope);

// Index of the first of count entries that fits all three texts, or -1.
int FindMatchingEntry(const WindowEntry* entries, int count, const char* caption,
                      const char* windowClass, const char* program);
