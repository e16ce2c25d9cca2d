#include "dialogs/MainListRows.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

namespace {

// The position in this table picks the word in ActionSummary, so its order must stay in step with
// the words array the caller passes.
constexpr uint32_t kSummaryOrder[15] = {
    AF_KEEP,
    AF_IGNORE,
    AF_CLOSE,
    AF_MOVE,
    AF_SIZE,
    AF_MINIMIZE,
    AF_MAXIMIZE,
    AF_RESTORE,
    AF_TEXT_DELAY,
    AF_TIME_DELAY,
    AF_IGNORE_IF_EXISTS,
    AF_EXECUTE,
    AF_ONE_TIME_ONLY,
    AF_ACTIVATE,
    AF_VIEW_MODE,
};

// Case-insensitive comparison of two fields, each read only up to its terminator or its size.
int CompareField(const char* a, const char* b, size_t size) {
    // Folds only the letters A to Z, independent of the locale; other bytes compare by their
    // unsigned value. For a two-part caption the first terminator ends the comparison, so the
    // second part does not affect sorting.
    for (size_t i = 0; i < size; ++i) {
        int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// Needs a size of at least 1. One byte is held back for the terminator: with size 8 and 6 used,
// one more character fits and the zero goes to index 7.
void Append(char* out, size_t size, size_t* used, const char* text) {
    for (; *text && *used + 1 < size; ++text) out[(*used)++] = *text;
    out[*used] = 0;
}

}  // namespace

void DefaultColumnWidths(int listWidth, int scrollBarWidth, int32_t widths[kMainListColumns]) {
    // The columns fill the list up to its vertical scroll bar, so no empty column follows
    // "Info". "#" holds its header with the sort arrow beside it; the caption gets the most room;
    // "Info" lists several action words and takes all that is left. Both scale with the DPI through
    // the scroll bar's width and the list's.
    const int room = listWidth > 2 + scrollBarWidth ? listWidth - 2 - scrollBarWidth : 0;
    widths[0] = std::min(3 * scrollBarWidth, room);
    const int rest = room - widths[0];
    widths[1] = rest * 30 / 100;
    widths[2] = rest * 20 / 100;
    widths[3] = rest * 20 / 100;
    widths[4] = rest - widths[1] - widths[2] - widths[3];
}

bool StoredColumnWidthsUsable(const int32_t widths[kMainListColumns]) {
    for (int i = 0; i < kMainListColumns; ++i)
        if (widths[i] < 0 || widths[i] > kMaxColumnWidth) return false;
    return true;
}

int CompareRows(const WindowEntry& a, int i1, const WindowEntry& b, int i2, int column,
                int direction) {
    int order = 0;
    switch (column) {
        case 0:
            order = i1 < i2 ? -1 : 1;
            break;
        case 1:
            order = CompareField(a.caption, b.caption, kCaptionSize);
            break;
        case 2:
            order = CompareField(a.windowClass, b.windowClass, kClassSize);
            break;
        case 3:
            order = CompareField(a.program, b.program, kProgramSize);
            break;
        default:
            order = 0;
            break;
    }
    // Only the sign of the stored direction counts: a damaged settings file may hold any number,
    // and multiplying the order by it could overflow.
    return direction < 0 ? -order : (direction > 0 ? order : 0);
}

void CaptionText(const WindowEntry& entry, const char* separator, char* out, size_t size) {
    if (size == 0) return;
    size_t used = 0;
    out[0] = 0;
    const size_t first = strnlen(entry.caption, kCaptionSize);
    // One byte larger than the field, so that a caption without a terminator still gets one here.
    char part[kCaptionSize + 1];
    std::memcpy(part, entry.caption, first);
    part[first] = 0;
    Append(out, size, &used, part);
    // The second part starts right behind the first one's terminator. "Doc", zero, "Editor" gives
    // first = 3 and a second part at offset 4. The bound is tested before the byte is read, and an
    // empty second part adds no separator.
    if (first + 1 < static_cast<size_t>(kCaptionSize) && entry.caption[first + 1] != 0) {
        const char* second = entry.caption + first + 1;
        const size_t length = strnlen(second, kCaptionSize - first - 1);
        std::memcpy(part, second, length);
        part[length] = 0;
        Append(out, size, &used, separator ? separator : "");
        Append(out, size, &used, part);
    }
}

void ActionSummary(uint32_t actionFlags, const char* const words[15], char* out, size_t size) {
    if (size == 0) return;
    size_t used = 0;
    out[0] = 0;
    bool first = true;
    for (int k = 0; k < 15; ++k) {
        if (!(actionFlags & kSummaryOrder[k])) continue;
        // The separator depends on whether a flag was already written, not on the text's length,
        // so a null word still takes its place between commas.
        if (!first) Append(out, size, &used, ", ");
        Append(out, size, &used, words[k] ? words[k] : "");
        first = false;
    }
}
