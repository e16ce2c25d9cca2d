#include "update/VersionCheck.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// One number as "%d" reads it; p is moved past it. False when there is no digit.
bool ReadNumber(const char*& p, int* value) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (n <= INT_MAX) n = n * 10 + (*p - '0');
    if (n > INT_MAX) n = negative ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
    *value = static_cast<int>(negative ? -n : n);
    return true;
}

}  // namespace

bool ParseVersionText(const char* text, int version[3]) {
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && *p++ != '.') return false;
        if (!ReadNumber(p, &version[i])) return false;
    }
    return true;
}

bool FormatVersion(const int version[3], char* out, size_t outSize) {
    const int n = std::snprintf(out, outSize, "%d.%d.%d", version[0], version[1], version[2]);
    return n > 0 && static_cast<size_t>(n) < outSize;
}

bool VersionDiffers(const int server[3], int major, int minor, int build) {
    return server[0] != major || server[1] != minor || server[2] != build;
}

bool AutomaticCheckDue(int64_t lastCheck, int64_t now) {
    if (lastCheck == kAutomaticCheckOff) return false;
    if (lastCheck > now) return false;
    // A time far in the past (a damaged record) must not overflow the difference.
    if (lastCheck < now - kAutomaticCheckInterval) return true;
    return false;
}

bool AlreadyReported(const UpdateCheckRecord& record, const char* versionText) {
    // Compared as it would be stored, so that a text longer than the record holds still counts
    // as reported once it was.
    UpdateCheckRecord stored = {};
    StoreCheck(stored, versionText, 0);
    return std::strncmp(record.lastVersion, stored.lastVersion, sizeof(stored.lastVersion)) == 0;
}

void StoreCheck(UpdateCheckRecord& record, const char* versionText, int64_t now) {
    std::strncpy(record.lastVersion, versionText, sizeof(record.lastVersion) - 1);
    record.lastVersion[sizeof(record.lastVersion) - 1] = 0;
    std::memset(record.reserved, 0, sizeof(record.reserved));
    record.lastCheck = now;
}

void ApplyAutomaticCheckBox(UpdateCheckRecord& record, bool checked) {
    if (!checked)
        record.lastCheck = kAutomaticCheckOff;
    else if (record.lastCheck == kAutomaticCheckOff)
        record.lastCheck = 0;
}
