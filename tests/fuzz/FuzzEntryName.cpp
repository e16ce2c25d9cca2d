// Entry names of a restored archive and the names a backup stores: a stored name that passes
// may only reach a file below the data folder, never a folder, a device, a drive or a stream.
#include <cctype>
#include <strings.h>

#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "framework/ConfigArchive.h"

namespace {

bool OnlyDotsAndSpaces(const std::string& part) {
    return part.find_first_not_of(". ") == std::string::npos;
}

// The part before the first dot, without trailing spaces, upper case: what Windows compares
// with its device names.
std::string DeviceStem(const std::string& part) {
    std::string stem = part.substr(0, part.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return stem;
}

bool IsDevice(const std::string& part) {
    const std::string stem = DeviceStem(part);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device) return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           std::isdigit(static_cast<unsigned char>(stem[3]));
}

// Checks a path SafeEntryPath gave, independently of how it decided.
void CheckSafePath(const std::string& stored, const char* path) {
    const std::string out = path;
    FUZZ_CHECK(out.size() == stored.size() && !out.empty());
    FUZZ_CHECK(out.find('/') == std::string::npos && out.find(':') == std::string::npos);
    FUZZ_CHECK(out.front() != '\\' && out.back() != '\\');
    for (unsigned char c : out) FUZZ_CHECK(c >= 0x20);
    size_t start = 0;
    for (;;) {
        const size_t end = out.find('\\', start);
        const std::string part = out.substr(start, end == std::string::npos ? end : end - start);
        FUZZ_CHECK(!part.empty() && !OnlyDotsAndSpaces(part) && !IsDevice(part));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SplitInput split = SplitAtNul(data, size);
    const std::string& stored = split.first;

    char path[260];
    if (SafeEntryPath(stored.c_str(), path, sizeof(path))) CheckSafePath(stored, path);
    // A name a backup writes is a safe path to a data file.
    if (IsBackupEntryName(stored.c_str())) {
        FUZZ_CHECK(SafeEntryPath(stored.c_str(), path, sizeof(path)));
        FUZZ_CHECK(stored.size() >= 4 &&
                   strcasecmp(stored.c_str() + stored.size() - 4, ".nxp") == 0);
    }
    char small[6];
    if (SafeEntryPath(stored.c_str(), small, sizeof(small))) {
        FUZZ_CHECK(std::strlen(small) < sizeof(small));
        CheckSafePath(stored, small);
    }

    // The rest of the input as a file path below a data folder, as a backup names it.
    const std::string filePath = InputText(split.rest, split.restSize);
    char name[260];
    if (ArchiveEntryName(stored.c_str(), filePath.c_str(), name, sizeof(name))) {
        FUZZ_CHECK(stored.size() + 1 + std::strlen(name) == filePath.size());
        FUZZ_CHECK(filePath.compare(filePath.size() - std::strlen(name), std::string::npos, name) ==
                   0);
    }

    // The manifest as read from an archive: any bytes, any length.
    const std::string keep = KeepListOf(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(keep.size() <= size && keep.find('\0') == std::string::npos);
    const std::string manifest = BuildManifest(keep.c_str(), 1, 2, 3);
    FUZZ_CHECK(KeepListOf(manifest.data(), manifest.size()) == keep);
    return 0;
}
