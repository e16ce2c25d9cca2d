/*
 * Judges a read buffer by its presence and exact length alone, and builds the side name a damaged
 * file gets.
 */
#include "framework/RecordImage.h"

#include <cstdio>

RecordImageVerdict JudgeRecordImage(const void* bytes, size_t length, size_t recordSize) {
    if (!bytes || recordSize == 0 || length != recordSize) return RI_DAMAGED;
    return RI_ACCEPT;
}

bool DamagedFileName(const char* fileName, int attempt, char* out, size_t size) {
    if (!fileName || !fileName[0] || !out || size == 0 || attempt < 0) return false;
    const int n = attempt == 0 ? std::snprintf(out, size, "%s.damaged", fileName)
                               : std::snprintf(out, size, "%s.damaged%d", fileName, attempt);
    // snprintf returns the length it needed, so n equal to size already means a cut name.
    return n > 0 && static_cast<size_t>(n) < size;
}
