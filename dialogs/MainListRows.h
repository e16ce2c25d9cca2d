// What the main dialog's list shows: the default column widths, the row order of each sort
// column, and the caption and action summary texts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/WindowEntry.h"

constexpr int kMainListColumns = 5;

// Widths of "#", "Caption", "Class", "Program", "Info" for a list W pixels wide with vertical
// scroll bars S pixels wide, used while no stored widths exist: together they fill W - 2 - S,
// none below 0.
void DefaultColumnWidths(int listWidth, int scrollBarWidth, int32_t widths[kMainListColumns]);

// Widths read from the list-view file are used only when each lies from 0 to kMaxColumnWidth:
// a damaged file would otherwise lay out columns whose edges overflow, and gets the default
// widths instead.
constexpr int32_t kMaxColumnWidth = 32767;
bool StoredColumnWidthsUsable(const int32_t widths[kMainListColumns]);

// The order of two rows (entry indexes i1, i2 of the shown list) for a sort column and direction.
// "#" never calls two rows equal; "Info" calls every two rows equal. Any negative direction is
// descending, any positive one ascending, 0 calls every two rows equal.
int CompareRows(const WindowEntry& a, int i1, const WindowEntry& b, int i2, int column,
                int direction);

// The caption cell: the first part, and for a two-part caption the separator and the second part.
void CaptionText(const WindowEntry& entry, const char* separator, char* out, size_t size);

// The "Info" cell: the words of the set action flags, in their fixed order, joined by ", ".
// words[k] is the k-th word of that order (Keep, Ignore, Close, Move, Size, Minimize, Maximize,
// Restore, Text Delay, Time Delay, Ignore If Exists, Execute, One Time Only, Activate, View).
void ActionSummary(uint32_t actionFlags, const char* const words[15], char* out, size_t size);
