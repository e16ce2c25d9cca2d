// The decisions of the update check over plain data: the record on disk, the version text, when
// an automatic check is due and what the information dialog's check box stores.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// "(NRX)UpdateCheck.nxp".
struct UpdateCheckRecord {
    char lastVersion[260];  // last version text received, zero-terminated
    uint8_t reserved[4];    // zero
    int64_t lastCheck;      // seconds since 1970 of the last successful check; -1 = automatic off
};
#pragma pack(pop)
static_assert(offsetof(UpdateCheckRecord, lastVersion) == 0, "version text at 0");
static_assert(offsetof(UpdateCheckRecord, reserved) == 260, "reserved bytes at 260");
static_assert(offsetof(UpdateCheckRecord, lastCheck) == 264, "time of the last check at 264");
static_assert(sizeof(UpdateCheckRecord) == 272, "(NRX)UpdateCheck is 272 bytes");

constexpr int64_t kAutomaticCheckOff = -1;
// A version file holds a few bytes; a longer answer is not one.
constexpr int kMaxVersionTextBytes = 4096;
constexpr int64_t kAutomaticCheckInterval = 86400;

// Columns of the update check's status texts (string 61452).
enum UpdateStatusColumn {
    US_TITLE = 0,
    US_CHECKING = 1,
    US_DOWNLOAD_ERROR = 2,
    US_FORMAT_ERROR = 3,
    US_NEW_VERSION = 4,
    US_NO_UPDATE = 5,
    US_NOT_STARTED = 6,
};

// Three decimal numbers separated by "." from the start of the text, each after optional white
// space and with an optional sign; anything after the third number is ignored. False when fewer
// than three are there. Numbers beyond the int range are clamped.
bool ParseVersionText(const char* text, int version[3]);

// The version as the update dialog shows it: the three numbers that were parsed, never the text
// they came from. False when out is too small.
bool FormatVersion(const int version[3], char* out, size_t outSize);

// Any difference counts as a new version, an older one on the server included.
bool VersionDiffers(const int server[3], int major, int minor, int build);

// An automatic check runs when it is switched on and more than a day has passed; a stored time in
// the future means no check.
bool AutomaticCheckDue(int64_t lastCheck, int64_t now);

// The automatic check shows a new version only once: true when the text is the one last reported.
bool AlreadyReported(const UpdateCheckRecord& record, const char* versionText);

// After a successful check: the text (cut to 259 characters) and the time.
void StoreCheck(UpdateCheckRecord& record, const char* versionText, int64_t now);

// The information dialog's check box applied on OK: checked while off -> 0 (the next start
// checks), unchecked -> off, checked while on -> unchanged.
void ApplyAutomaticCheckBox(UpdateCheckRecord& record, bool checked);
