// A configuration archive is outside input: any file a user picks is opened, its manifest read,
// every entry verified, and the entries with safe names extracted into the data folder (here a
// scratch folder of the run, one file per entry).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "framework/ConfigArchive.h"
#include "framework/ZipArchive.h"

namespace {

const char kProductName[] = "Panewright";

std::string MakeScratchFolder() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/pw-fuzz-zip-XXXXXX";
    FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
    return pattern;
}

const std::string& Scratch();

// The extracted files go after each run; the archive and the folder when the fuzzer ends.
void RemoveScratch() {
    std::remove((Scratch() + "/archive").c_str());
    rmdir(Scratch().c_str());
}

const std::string& Scratch() {
    static const std::string folder = MakeScratchFolder();
    static const bool removedAtExit = std::atexit(RemoveScratch) == 0;
    (void)removedAtExit;
    return folder;
}

struct Output {
    FILE* file;
    size_t written;
};

bool WriteToFile(void* context, const void* bytes, size_t length) {
    Output* out = static_cast<Output*>(context);
    if (std::fwrite(bytes, 1, length, out->file) != length) return false;
    out->written += length;
    return true;
}

long FileSize(const std::string& path) {
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archivePath = Scratch() + "/archive";
    FILE* archive = std::fopen(archivePath.c_str(), "wb");
    FUZZ_CHECK(archive != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, archive) == size);
    FUZZ_CHECK(std::fclose(archive) == 0);

    CZipReader reader;
    if (!reader.Open(archivePath.c_str())) {
        FUZZ_CHECK(!reader.IsOpen() && reader.EntryCount() == 0);
        return 0;
    }
    const int count = reader.EntryCount();
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(reader.EntryName(-1).empty() && reader.EntryName(count).empty());
    FUZZ_CHECK(reader.ReadEntry(count, nullptr, 0) == -1);

    const int manifest = reader.FindEntry(kProductName);
    FUZZ_CHECK(manifest >= -1 && manifest < count);
    char text[kManifestLimit];
    const long length = manifest >= 0 ? reader.ReadEntry(manifest, text, sizeof(text)) : -1;
    FUZZ_CHECK(length >= -1 && length <= static_cast<long>(sizeof(text)));
    if (length >= 0) KeepListOf(text, static_cast<size_t>(length));

    reader.VerifyAll();
    for (int i = 0; i < count; ++i) {
        const std::string name = reader.EntryName(i);
        FUZZ_CHECK(name.empty() || reader.FindEntry(name.c_str()) <= i);
    }

    // A restore takes only what the whole archive's check lists.
    ArchiveContents contents;
    if (CheckConfigArchive(reader, kProductName, &contents) != AC_OK) return 0;
    FUZZ_CHECK(contents.manifest == manifest && manifest >= 0);
    for (int i : contents.dataFiles) {
        FUZZ_CHECK(i >= 0 && i < count && i != manifest);
        const std::string name = reader.EntryName(i);
        FUZZ_CHECK(IsBackupEntryName(name.c_str()));
        char relative[260];
        FUZZ_CHECK(SafeEntryPath(name.c_str(), relative, sizeof(relative)));
        const std::string target = Scratch() + "/" + std::to_string(i);
        Output out = {std::fopen(target.c_str(), "wb"), 0};
        FUZZ_CHECK(out.file != nullptr);
        const bool ok = reader.ExtractEntry(i, WriteToFile, &out);
        FUZZ_CHECK(std::fclose(out.file) == 0);
        // What passed the check of the whole archive extracts whole.
        FUZZ_CHECK(ok);
        if (ok) FUZZ_CHECK(FileSize(target) == static_cast<long>(out.written));
        std::remove(target.c_str());
    }
    reader.Close();
    FUZZ_CHECK(!reader.IsOpen() && reader.EntryCount() == 0);
    return 0;
}
