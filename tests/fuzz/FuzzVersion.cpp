// The version text a server sends and the update-check record read from the data folder: the
// text parsed, compared with the record, stored and compared again.
#include <cstring>

#include "FuzzSupport.h"
#include "update/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first bytes stand for the record as read (a short file leaves zeros), the rest for the
    // text the server sent.
    UpdateCheckRecord record = {};
    const size_t recordBytes = size < sizeof(record) ? size : sizeof(record);
    std::memcpy(&record, data, recordBytes);
    const std::string text = InputText(data + recordBytes, size - recordBytes);
    const std::string whole = InputText(data, size);

    for (const std::string* candidate : {&text, &whole}) {
        int version[3] = {-7, -7, -7};
        if (ParseVersionText(candidate->c_str(), version)) {
            VersionDiffers(version, 1, 0, 0);
            // The same numbers written out read back the same.
            char written[48];
            std::snprintf(written, sizeof(written), "%d.%d.%d", version[0], version[1], version[2]);
            int again[3];
            FUZZ_CHECK(ParseVersionText(written, again));
            FUZZ_CHECK(!VersionDiffers(again, version[0], version[1], version[2]));
        }
    }

    // A damaged record's time must give an answer without overflow at any time the clock gives.
    for (int64_t now : {int64_t{0}, int64_t{1798761600}, INT64_MAX})
        AutomaticCheckDue(record.lastCheck, now);

    AlreadyReported(record, text.c_str());
    UpdateCheckRecord stored = record;
    StoreCheck(stored, text.c_str(), 1798761600);
    FUZZ_CHECK(stored.lastVersion[sizeof(stored.lastVersion) - 1] == '\0');
    FUZZ_CHECK(AlreadyReported(stored, text.c_str()));
    for (bool checked : {false, true}) {
        UpdateCheckRecord box = record;
        ApplyAutomaticCheckBox(box, checked);
        if (!checked) FUZZ_CHECK(box.lastCheck == kAutomaticCheckOff);
    }
    return 0;
}
