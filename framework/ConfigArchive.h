// The rules of the configuration archive that do not depend on the system: the manifest entry
// that marks an archive as this product's, the names data files are stored under, and which
// stored names may become files in the data folder.
#pragma once
#include <cstddef>
#include <string>

// The archive's file name extension, after the product name: "{product}.TarnwellConfig".
constexpr char kArchiveExtension[] = "TarnwellConfig";
// The manifest entry is read into a buffer of this size; anything longer is cut.
constexpr size_t kManifestLimit = 2599;

// The manifest entry's content: the keep list (a ';'-separated list of file patterns), one NUL,
// then the version as "%d.%d.%d" without a terminating NUL.
std::string BuildManifest(const char* keepList, int major, int minor, int build);
// The keep list of a manifest: its text up to the first NUL (all of it when there is none).
std::string KeepListOf(const char* manifest, size_t length);

// The name a data file is stored under: its path relative to the data folder, the part after the
// folder and its backslash (letter case of the folder ignored). False when the file does not lie
// below the folder or the name does not fit.
bool ArchiveEntryName(const char* dataFolder, const char* filePath, char* out, size_t size);

// The path below the data folder, with backslashes, that a stored entry name may be written to.
// An archive is outside input, so a name that could reach anything but a file below the data
// folder is refused (false): empty, absolute, with a drive, a UNC or device prefix or a stream
// name (any colon), climbing with ".." by either slash (also as "..." or ".. ", which Windows
// trims to ".."), naming a device (CON, NUL, COM1, ...), a folder (ending in a slash), holding
// a control character, or too long for the output.
bool SafeEntryPath(const char* storedName, char* out, size_t size);
