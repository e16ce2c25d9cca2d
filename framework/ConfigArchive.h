// The rules of the configuration archive that do not depend on the system: the manifest entry
// that marks an archive as this product's, the names data files are stored under, and which
// stored names may become files in the data folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CZipReader;

// The archive's file name extension, after the product name: "{product}.TarnwellConfig".
constexpr char kArchiveExtension[] = "TarnwellConfig";
// The manifest entry is read into a buffer of this size; anything longer is cut.
constexpr size_t kManifestLimit = 2599;

// The manifest entry's content: the keep list (a ';'-separated list of file patterns), one NUL,
// then the version as "%d.%d.%d" without a terminating NUL.
std::string BuildManifest(const char* keepList, int major, int minor, int build);
// The keep list of a manifest: its text up to the first NUL (all of it when there is none).
std::string KeepListOf(const char* manifest, size_t length);

// Whether the first length bytes of a and b are the same letters, letter case ignored: how the
// file system compares names.
bool SameLetters(const char* a, const char* b, size_t length);

// The name a data file is stored under: its path relative to the data folder, the part after the
// folder and its backslash (letter case of the folder ignored). False when the file does not lie
// below the folder or the name does not fit.
bool ArchiveEntryName(const char* dataFolder, const char* filePath, char* out, size_t size);

// The path below the data folder, with backslashes, that a stored entry name may be written to.
// An archive is outside input, so a name that could reach anything but a file below the data
// folder is refused (false): empty, absolute, with a drive, a UNC or device prefix or a stream
// name (any colon), climbing with ".." by either slash (also as "..." or ".. ", which Windows
// trims to ".."), naming a device (CON, NUL, COM1, COM\xB9, ...), a folder (ending in a slash),
// holding a control character, or too long for the output.
bool SafeEntryPath(const char* storedName, char* out, size_t size);

// Whether a stored name is one a backup writes for a data file: a safe path (above) that ends in
// ".nxp" (any letter case), with no part ending in a dot or a space, which Windows would drop and
// so reach another file. Other entries of an archive are not taken.
bool IsBackupEntryName(const char* storedName);

// What a configuration archive may hold. A backup holds profiles of 4,920,372 bytes each, one
// settings file of 562 bytes and a few small framework files; the limits leave room for about a
// hundred profiles while a crafted archive cannot fill the disk or the address space.
constexpr int kMaxArchiveEntries = 1024;
constexpr uint64_t kMaxArchiveEntrySize = 8u << 20;
constexpr uint64_t kMaxArchiveTotalSize = 512u << 20;

enum ArchiveCheck : int {
    AC_OK = 0,
    AC_WRONG_PRODUCT = 1,  // no manifest entry named exactly like the product
    AC_TOO_LARGE = 2,      // too many entries, or an entry or the total over the limits
    AC_DAMAGED = 3,        // an entry to be taken does not read back to its size and CRC
};

// The entries of an opened archive that a restore writes into the data folder: every entry with
// a backup's name (IsBackupEntryName), the manifest and others left out.
struct ArchiveContents {
    int manifest = -1;
    std::vector<int> dataFiles;
};

// Checks an opened archive whole before anything is written from it: the manifest, the limits
// on the entries taken (their declared sizes) and every entry taken read through once against
// its CRC. On AC_OK contents lists what to take.
int CheckConfigArchive(const CZipReader& reader, const char* productName,
                       ArchiveContents* contents);

// The command lines a restore would let run, one a line for a question: duplicates dropped,
// control characters shown as '?', and the list cut to at most maxLength characters, the rest
// counted on a last line ("... and 3 more").
std::string CommandListText(const std::vector<std::string>& commands, size_t maxLength);
