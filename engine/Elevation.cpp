#include "engine/Elevation.h"

#include <algorithm>
#include <cstring>

bool RunsAboveUs(bool callFailed, uint32_t lastError, int targetIntegrity, int ourIntegrity) {
    if (callFailed && lastError == kErrorAccessDenied) return true;
    return targetIntegrity != kIntegrityUnknown && ourIntegrity != kIntegrityUnknown &&
           targetIntegrity > ourIntegrity;
}

ElevatedNotices::Step ElevatedNotices::Note(uint32_t window) {
    if (IsNoted(window)) return {false, false};
    windows_.push_back(window);
    const bool balloon = !balloonShown_;
    balloonShown_ = true;
    return {true, balloon};
}

bool ElevatedNotices::IsNoted(uint32_t window) const {
    return window != 0 && std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

void ElevatedNotices::Forget(uint32_t window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

void AppendInfoNotice(char* info, size_t size, const char* notice) {
    if (size == 0 || !notice || !notice[0]) return;
    size_t used = strnlen(info, size - 1);
    info[used] = '\0';
    auto append = [&](const char* text) {
        for (; *text && used + 1 < size; ++text) info[used++] = *text;
        info[used] = '\0';
    };
    if (used > 0) append(", ");
    append(notice);
}
