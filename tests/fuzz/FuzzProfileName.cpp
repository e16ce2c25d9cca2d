// Profile names come from the command line, the dialogs, file names in the data folder and
// restored archives, and become file names: whatever passes the check must name exactly its own
// file below the data folder, and the name must come back from that file's name.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "framework/ConfigArchive.h"
#include "framework/DataFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = InputText(data, size);

    const bool safe = IsSafeProfileName(name.c_str());
    char stem[300];
    const bool hasStem = ProfileFileStem(name.c_str(), stem, sizeof(stem));
    FUZZ_CHECK(hasStem == safe);
    if (!hasStem) FUZZ_CHECK(stem[0] == '\0');
    if (safe) {
        FUZZ_CHECK(name.size() <= static_cast<size_t>(kMaxProfileNameLength));
        FUZZ_CHECK(std::string(stem) == kProfileFilePrefix + name);
        const std::string fileName = std::string(stem) + ".nxp";
        FUZZ_CHECK(fileName.size() <= 255);

        char back[kProfileNameSize];
        FUZZ_CHECK(ProfileNameFromFileName(fileName.c_str(), back, sizeof(back)));
        FUZZ_CHECK(name == back);

        // The same file restored from an archive is written where it belongs.
        char entry[300];
        FUZZ_CHECK(SafeEntryPath(fileName.c_str(), entry, sizeof(entry)));
        FUZZ_CHECK(fileName == entry);

        char path[260];
        if (DataFilePath("C:\\Data", stem, -1, path, sizeof(path)))
            FUZZ_CHECK(std::string(path) == "C:\\Data\\" + fileName);
        else
            FUZZ_CHECK(path[0] == '\0');

        const TriggerTableEntry table = MakeTriggerTableEntry(name.c_str(), ProfileTrigger{});
        FUZZ_CHECK(name == table.name && table.hotKeyId < 49151);
    }
    char small[8];
    if (ProfileFileStem(name.c_str(), small, sizeof(small)))
        FUZZ_CHECK(std::strlen(small) < sizeof(small));

    // The input read as a file name found in the data folder.
    char found[kProfileNameSize];
    if (ProfileNameFromFileName(name.c_str(), found, sizeof(found)))
        FUZZ_CHECK(IsSafeProfileName(found));
    else
        FUZZ_CHECK(found[0] == '\0');
    return 0;
}
