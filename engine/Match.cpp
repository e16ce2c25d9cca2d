#include "engine/Match.h"

#include <cstring>
#include <string_view>

namespace {

// A pattern field read from a file need not be terminated: every length is bounded by the field.
size_t BoundedLength(const char* text, size_t size) {
    const void* zero = std::memchr(text, 0, size);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : size;
}

// The length field drives "Begins with" and "Ends with"; a value beyond the text (a damaged
// file) is cut to the text so no comparison reads past the pattern.
size_t UsedLength(int16_t lengthField, size_t textLength) {
    if (lengthField <= 0) return 0;
    size_t length = static_cast<size_t>(lengthField);
    return length < textLength ? length : textLength;
}

bool Equal(const char* pattern, size_t fieldSize, const char* text) {
    for (size_t i = 0; i < fieldSize; ++i) {
        if (pattern[i] != text[i]) return false;
        if (pattern[i] == '\0') return true;
    }
    return text[fieldSize] == '\0';
}

bool BeginsWith(std::string_view text, const char* pattern, size_t length) {
    return text.size() >= length && std::memcmp(text.data(), pattern, length) == 0;
}

bool EndsWith(std::string_view text, const char* pattern, size_t length) {
    return text.size() >= length &&
           std::memcmp(text.data() + text.size() - length, pattern, length) == 0;
}

bool Contains(std::string_view text, std::string_view part) {
    return part.empty() || text.find(part) != std::string_view::npos;
}

// Class and program: "Contains" and "Does not contain" use the whole pattern.
bool FitsPattern(const char* pattern, size_t fieldSize, int16_t lengthField, int8_t mode,
                 const char* text) {
    if (pattern[0] == '\0') return true;
    if (mode == MM_MATCHES) return Equal(pattern, fieldSize, text);
    size_t patternLength = BoundedLength(pattern, fieldSize);
    std::string_view value(text);
    switch (mode) {
        case MM_CONTAINS:
            return Contains(value, {pattern, patternLength});
        case MM_BEGINS_WITH:
            return BeginsWith(value, pattern, UsedLength(lengthField, patternLength));
        case MM_ENDS_WITH:
            return EndsWith(value, pattern, UsedLength(lengthField, patternLength));
        case MM_NOT_CONTAINS:
            return !Contains(value, {pattern, patternLength});
        default:
            return true;  // an unknown mode does not exclude the window
    }
}

// The caption may hold two parts for "Contains" and "Does not contain": the window must contain
// both. A second part that does not fit in the field counts as empty.
bool ContainsBothParts(const char* caption, std::string_view text) {
    size_t first = BoundedLength(caption, kCaptionSize);
    if (!Contains(text, {caption, first})) return false;
    if (first + 1 >= static_cast<size_t>(kCaptionSize)) return true;
    const char* second = caption + first + 1;
    return Contains(text, {second, BoundedLength(second, kCaptionSize - first - 1)});
}

bool FitsCaption(const WindowEntry& entry, const char* caption) {
    if (entry.caption[0] == '\0') return true;
    switch (entry.captionMode) {
        case MM_CONTAINS:
            return ContainsBothParts(entry.caption, caption);
        case MM_NOT_CONTAINS:
            return !ContainsBothParts(entry.caption, caption);
        default:
            return FitsPattern(entry.caption, kCaptionSize, entry.captionLength, entry.captionMode,
                               caption);
    }
}

}  // namespace

bool MatchEntry(const WindowEntry& entry, const char* caption, const char* windowClass,
                const char* program, int scope) {
    if (!FitsCaption(entry, caption)) return false;
    if (scope == MATCH_CAPTION) return true;
    return FitsPattern(entry.windowClass, kClassSize, entry.classLength, entry.classMode,
                       windowClass) &&
           FitsPattern(entry.program, kProgramSize, entry.programLength, entry.programMode,
                       program);
}

int FindMatchingEntry(const WindowEntry* entries, int count, const char* caption,
                      const char* windowClass, const char* program) {
    for (int i = 0; i < count; ++i)
        if (MatchEntry(entries[i], caption, windowClass, program, MATCH_ALL)) return i;
    return -1;
}
