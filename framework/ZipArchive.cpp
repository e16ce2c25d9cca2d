/*
 * Writes and reads ZIP archives through minizip handles kept as untyped pointers. A writer handles
 * one entry at a time: open it, push the bytes through, close it, and at the end close the archive
 * to write its directory. A reader lists the whole directory on Open, and later calls jump to an
 * entry by its stored position before decompressing. ReadEntry fills a caller's buffer,
 * ExtractEntry streams and checks, and VerifyAll is the latter without a sink. The reading methods
 * share the handle's current entry, so despite const they must not overlap or be called on the
 * same reader from a sink.
 */
#include "framework/ZipArchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

zipFile Writer(void* handle) {
    return static_cast<zipFile>(handle);
}
unzFile Reader(void* handle) {
    return static_cast<unzFile>(handle);
}

// ZIP's basic date fields hold local time without a zone, hence the conversion. tm counts years
// from 1900 and minizip takes the full year, so 124 becomes 2024; months start at 0 in both.
zip_fileinfo InfoFor(time_t when) {
    zip_fileinfo info = {};
    struct tm local = {};
#ifdef _WIN32
    // The runtime's localtime keeps its result per thread there.
    if (const struct tm* converted = std::localtime(&when)) local = *converted;
#else
    localtime_r(&when, &local);
#endif
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    info.tmz_date.tm_year = local.tm_year + 1900;
    return info;
}

bool OpenEntry(zipFile archive, const char* name, time_t when) {
    zip_fileinfo info = InfoFor(when);
    // The last argument leaves out the Zip64 fields, which keeps an entry below 4 GB.
    return zipOpenNewFileInZip64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
}

}  // namespace

bool CZipWriter::Create(const char* path) {
    Close();
    archive_ = zipOpen64(path, APPEND_STATUS_CREATE);
    return archive_ != nullptr;
}

bool CZipWriter::AddFromMemory(const char* name, const void* bytes, size_t length) {
    if (!archive_ || !OpenEntry(Writer(archive_), name, std::time(nullptr))) return false;
    // An empty entry needs no write, so bytes may be null for length 0.
    bool ok = length == 0 ||
              zipWriteInFileInZip(Writer(archive_), bytes, static_cast<unsigned>(length)) == ZIP_OK;
    // Closing stands first in the expression so that it also runs after a failed write; the other
    // way round, && would skip it.
    return zipCloseFileInZip(Writer(archive_)) == ZIP_OK && ok;
}

bool CZipWriter::AddFromFile(const char* name, const char* path) {
    if (!archive_) return false;
    // The source is opened before the entry, so a missing file leaves no empty entry behind.
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    struct stat status = {};
    time_t when = stat(path, &status) == 0 ? status.st_mtime : std::time(nullptr);
    if (!OpenEntry(Writer(archive_), name, when)) {
        std::fclose(file);
        return false;
    }
    bool ok = true;
    char buffer[16384];
    size_t got;
    while (ok && (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        ok = zipWriteInFileInZip(Writer(archive_), buffer, static_cast<unsigned>(got)) == ZIP_OK;
    // fread gives 0 both at the end and on an error, and ferror tells them apart. After a failure
    // the short entry can stay in the archive, so the caller has to discard the result.
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    return zipCloseFileInZip(Writer(archive_)) == ZIP_OK && ok;
}

bool CZipWriter::Close() {
    if (!archive_) return true;
    const bool ok = zipClose(Writer(archive_), nullptr) == ZIP_OK;
    // The handle is dropped even when closing failed, so the destructor does not close it twice; a
    // second Close then returns true and says nothing about the first.
    archive_ = nullptr;
    return ok;
}

// The whole central directory is walked once: an archive whose directory cannot be read through
// (a truncated file, as a rule) does not open at all. The count the archive declares is not
// trusted: the walk itself stops past the limit.
bool CZipReader::Open(const char* path, int maxEntries) {
    Close();
    tooMany_ = false;
    archive_ = unzOpen64(path);
    if (!archive_) return false;
    unz_global_info64 global = {};
    bool ok = unzGetGlobalInfo64(Reader(archive_), &global) == UNZ_OK;
    if (ok && global.number_entry > static_cast<uint64_t>(maxEntries)) tooMany_ = true;
    int status = ok && !tooMany_ ? unzGoToFirstFile(Reader(archive_)) : UNZ_BADZIPFILE;
    while (ok && !tooMany_ && status == UNZ_OK) {
        if (entries_.size() >= static_cast<size_t>(maxEntries)) {
            tooMany_ = true;
            break;
        }
        char name[1024];
        unz_file_info64 info = {};
        unz64_file_pos position = {};
        ok = unzGetCurrentFileInfo64(Reader(archive_), &info, name, sizeof(name), nullptr, 0,
                                     nullptr, 0) == UNZ_OK &&
             unzGetFilePos64(Reader(archive_), &position) == UNZ_OK;
        if (!ok) break;
        // A name longer than the buffer arrives cut and unterminated; it must not pass for a
        // shorter one, so it is kept as no name.
        Entry entry;
        if (info.size_filename < sizeof(name)) entry.name = name;
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.fileNumber = position.num_of_file;
        entry.size = info.uncompressed_size;
        entry.crc = static_cast<uint32_t>(info.crc);
        entries_.push_back(entry);
        status = unzGoToNextFile(Reader(archive_));
    }
    // Success needs the walk to reach the end of the list and to have met as many entries as
    // declared; a failure leaves the reader closed and empty.
    if (tooMany_ || !ok || status != UNZ_END_OF_LIST_OF_FILE ||
        entries_.size() != global.number_entry) {
        const bool tooMany = tooMany_;
        Close();
        tooMany_ = tooMany;
        return false;
    }
    return true;
}

void CZipReader::Close() {
    if (archive_) unzClose(Reader(archive_));
    archive_ = nullptr;
    entries_.clear();
}

int CZipReader::EntryCount() const {
    return static_cast<int>(entries_.size());
}

// Moves minizip's current entry straight to a stored position, without walking the directory; the
// entry still has to be opened for reading.
bool CZipReader::GoTo(int index) const {
    if (!archive_ || index < 0 || index >= EntryCount()) return false;
    unz64_file_pos position = {};
    position.pos_in_zip_directory = entries_[index].directoryOffset;
    position.num_of_file = entries_[index].fileNumber;
    return unzGoToFilePos64(Reader(archive_), &position) == UNZ_OK;
}

int CZipReader::FindEntry(const char* name) const {
    if (!name) return -1;
    // Entries kept without a name never match, not even an empty search name; of duplicates the
    // first wins.
    for (int i = 0; i < EntryCount(); ++i)
        if (!entries_[i].name.empty() && entries_[i].name == name) return i;
    return -1;
}

std::string CZipReader::EntryName(int index) const {
    return index >= 0 && index < EntryCount() ? entries_[index].name : std::string();
}

uint64_t CZipReader::EntrySize(int index) const {
    return index >= 0 && index < EntryCount() ? entries_[index].size : 0;
}

uint32_t CZipReader::EntryCrc(int index) const {
    return index >= 0 && index < EntryCount() ? entries_[index].crc : 0;
}

long CZipReader::ReadEntry(int index, void* buffer, size_t size) const {
    if (!GoTo(index) || unzOpenCurrentFile(Reader(archive_)) != UNZ_OK) return -1;
    long total = 0;
    char* out = static_cast<char*>(buffer);
    while (static_cast<size_t>(total) < size) {
        const int got =
            unzReadCurrentFile(Reader(archive_), out + total, static_cast<unsigned>(size - total));
        if (got < 0) {
            total = -1;
            break;
        }
        if (got == 0) break;
        total += got;
    }
    // The result of closing, which would tell of a CRC mismatch, is dropped here: a caller that
    // needs that check uses ExtractEntry.
    unzCloseCurrentFile(Reader(archive_));
    return total;
}

// The sink gets its chunks before the checks at the end are done, so on false the caller must
// throw away what it has already taken.
bool CZipReader::ExtractEntry(int index, bool (*sink)(void*, const void*, size_t),
                              void* context) const {
    if (!GoTo(index) || unzOpenCurrentFile(Reader(archive_)) != UNZ_OK) return false;
    const uint64_t declared = entries_[index].size;
    std::vector<char> buffer(65536);
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const int got = unzReadCurrentFile(Reader(archive_), buffer.data(),
                                           static_cast<unsigned>(buffer.size()));
        if (got < 0) ok = false;
        if (got <= 0) break;
        total += static_cast<unsigned>(got);
        // The declared size is what every limit was checked against; a stream that runs past
        // it is not passed on.
        if (total > declared || (sink && !sink(context, buffer.data(), static_cast<size_t>(got)))) {
            ok = false;
            break;
        }
    }
    // minizip checks the CRC on closing only when the whole entry was read; the length check
    // catches a stream that ended early.
    if (unzCloseCurrentFile(Reader(archive_)) != UNZ_OK) ok = false;
    return ok && total == declared;
}

bool CZipReader::VerifyAll() const {
    if (!archive_) return false;
    const int count = EntryCount();
    // A null sink decompresses and checks without passing data on; the first bad entry ends the
    // run.
    for (int i = 0; i < count; ++i)
        if (!ExtractEntry(i, nullptr, nullptr)) return false;
    return true;
}
