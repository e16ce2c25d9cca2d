/*
 * Holds the rules for a backup archive of the data folder: how its manifest and entry names are
 * formed and which entries are accepted back. ArchiveEntryName makes the names, while
 * SafeEntryPath and the stricter IsBackupEntryName judge names found in an archive.
 * CheckConfigArchive applies them with the size limits and hands back the entries to use; it
 * writes no file itself. CommandListText separately turns commands into a short list for display.
 */
#include "framework/ConfigArchive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "framework/ZipArchive.h"

// The keep list, a zero byte, then the version, as in "list\01.2.3" with \0 as the zero. The
// string holds that zero inside, so it must be stored by its size, not as a C string.
std::string BuildManifest(const char* keepList, int major, int minor, int build) {
    std::string manifest = keepList ? keepList : "";
    manifest += '\0';
    // Enough for three numbers of 11 characters, two dots and the zero, 36 in all.
    char version[40];
    std::snprintf(version, sizeof(version), "%d.%d.%d", major, minor, build);
    manifest += version;
    return manifest;
}

// Takes back the first part of BuildManifest's text. Without a zero the whole text is the list,
// and nothing past length is read.
std::string KeepListOf(const char* manifest, size_t length) {
    if (!manifest) return std::string();
    const void* nul = std::memchr(manifest, '\0', length);
    return std::string(manifest, nul ? static_cast<const char*>(nul) - manifest : length);
}

// Both texts must have length characters, or differ before the shorter one ends. The casts are
// needed because tolower is undefined for negative char values.
bool SameLetters(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {

bool IsSlash(char c) {
    return c == '\\' || c == '/';
}

// Windows drops trailing dots and spaces of a name, so "..", "..." and ". ." all lead out of or
// stay in the folder; none of them is a file name.
bool OnlyDotsAndSpaces(const char* part, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (part[i] != '.' && part[i] != ' ') return false;
    return true;
}

// The digits that follow COM and LPT in a device name: 0-9, and the superscripts one, two and
// three of the ANSI code page (0xB9, 0xB2, 0xB3), which Windows reads as 1, 2 and 3 there.
bool IsDeviceDigit(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || u == 0xB9 || u == 0xB2 || u == 0xB3;
}

// A device name opens the device whatever folder and extension come with it.
bool IsDeviceName(const char* part, size_t length) {
    // The stem ends at the first dot, without the spaces before it: "nul .txt" gives "nul" and is
    // a device, while "COM10" has five characters and is not.
    size_t stem = 0;
    while (stem < length && part[stem] != '.') ++stem;
    while (stem > 0 && part[stem - 1] == ' ') --stem;
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices)
        if (stem == std::strlen(device) && SameLetters(part, device, stem)) return true;
    if (stem == 4 && (SameLetters(part, "COM", 3) || SameLetters(part, "LPT", 3)) &&
        IsDeviceDigit(part[3]))
        return true;
    return false;
}

}  // namespace

bool ArchiveEntryName(const char* dataFolder, const char* filePath, char* out, size_t size) {
    if (!dataFolder || !filePath || !out || size == 0) return false;
    const size_t folderLength = std::strlen(dataFolder);
    if (folderLength == 0 || std::strlen(filePath) <= folderLength + 1) return false;
    // The backslash must follow the folder directly: with C:\Data, the file C:\data\sub\a.nxp
    // gives sub\a.nxp, but C:\Database\a.nxp is refused. The folder is therefore passed without a
    // backslash at its end.
    if (!SameLetters(filePath, dataFolder, folderLength) || filePath[folderLength] != '\\')
        return false;
    const char* relative = filePath + folderLength + 1;
    if (std::strlen(relative) >= size) return false;
    std::strcpy(out, relative);
    return true;
}

// Accepts only names that stay below the folder they are unpacked to. The output is written only
// after every check has passed.
bool SafeEntryPath(const char* storedName, char* out, size_t size) {
    if (!storedName || !out || size == 0) return false;
    const size_t length = std::strlen(storedName);
    if (length == 0 || length >= size) return false;
    if (IsSlash(storedName[0]) || IsSlash(storedName[length - 1])) return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(storedName[i]);
        // A colon would allow a drive, as in C:x, or a second data stream of a file, as in
        // a.nxp:x.
        if (c < 0x20 || c == ':') return false;
    }
    const char* part = storedName;
    for (;;) {
        size_t partLength = 0;
        while (part[partLength] && !IsSlash(part[partLength])) ++partLength;
        if (partLength == 0) return false;  // "a//b": an empty part
        // Each part is judged by itself, so "a/../b" and "sub/nul.txt" are refused although their
        // first parts are fine.
        if (OnlyDotsAndSpaces(part, partLength) || IsDeviceName(part, partLength)) return false;
        if (!part[partLength]) break;
        part += partLength + 1;
    }
    // Runs through length itself, so the closing zero is copied too.
    for (size_t i = 0; i <= length; ++i) out[i] = storedName[i] == '/' ? '\\' : storedName[i];
    return true;
}

bool IsBackupEntryName(const char* storedName) {
    char path[260];
    if (!SafeEntryPath(storedName, path, sizeof(path))) return false;
    const size_t length = std::strlen(path);
    // The bare name ".nxp" is refused as well.
    if (length <= 4 || !SameLetters(path + length - 4, ".nxp", 4)) return false;
    for (size_t i = 0; i < length; ++i) {
        const bool partEnds = path[i + 1] == '\\' || path[i + 1] == '\0';
        // Windows would drop such an ending, so "sub.\a.nxp" would land in "sub", under another
        // name than the one checked. At the last character, path[i + 1] is the closing zero.
        if (partEnds && (path[i] == '.' || path[i] == ' ')) return false;
    }
    return true;
}

namespace {

// Takes the data and keeps none, so extracting into it only tests whether an entry can be read.
bool CountOnly(void*, const void*, size_t) {
    return true;
}

}  // namespace

// The result tells the first failed test: product, number of entries, sizes, then data. The
// contents are filled in only with AC_OK.
int CheckConfigArchive(const CZipReader& reader, const char* productName,
                       ArchiveContents* contents) {
    ArchiveContents found;
    found.manifest = productName ? reader.FindEntry(productName) : -1;
    if (found.manifest < 0) return AC_WRONG_PRODUCT;
    if (reader.EntryCount() > kMaxArchiveEntries) return AC_TOO_LARGE;
    uint64_t total = reader.EntrySize(found.manifest);
    if (total > kMaxArchiveEntrySize) return AC_TOO_LARGE;
    for (int i = 0; i < reader.EntryCount(); ++i) {
        // Other entries are skipped, not treated as errors. They count towards the number of
        // entries but not towards the total size.
        if (i == found.manifest || !IsBackupEntryName(reader.EntryName(i).c_str())) continue;
        const uint64_t size = reader.EntrySize(i);
        // Tested before the addition, so one huge declared size cannot make the total wrap around.
        if (size > kMaxArchiveEntrySize) return AC_TOO_LARGE;
        total += size;
        if (total > kMaxArchiveTotalSize) return AC_TOO_LARGE;
        found.dataFiles.push_back(i);
    }
    // Read through only once the declared sizes are known to be within the limits; the reader
    // never passes on more than an entry declares.
    if (!reader.ExtractEntry(found.manifest, CountOnly, nullptr)) return AC_DAMAGED;
    for (int i : found.dataFiles)
        if (!reader.ExtractEntry(i, CountOnly, nullptr)) return AC_DAMAGED;
    if (contents) *contents = found;
    return AC_OK;
}

std::string CommandListText(const std::vector<std::string>& commands, size_t maxLength) {
    std::vector<std::string> lines;
    for (const std::string& command : commands) {
        std::string line = command;
        // A line break inside a command would otherwise look like a further command in the list.
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        // Compared after the replacement, so commands that differ only in control characters
        // appear once, and the final count is of distinct lines.
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    }
    std::string text;
    size_t shown = 0;
    for (const std::string& line : lines) {
        // Room is kept for the line that counts the rest.
        const size_t rest = shown + 1 < lines.size() ? 24 : 0;
        // The 24 are the line break, "... and ", up to 10 digits and " more". With three lines of
        // 10 and a maximum of 40, the first needs 10 + 1 + 24 = 35 and fits; the second needs 10 +
        // 10 + 1 + 24 = 45, so "... and 2 more" follows.
        if (text.size() + line.size() + 1 + rest > maxLength) break;
        if (!text.empty()) text += '\n';
        text += line;
        ++shown;
    }
    if (shown < lines.size()) {
        char more[40];
        std::snprintf(more, sizeof(more), "%s... and %u more", text.empty() ? "" : "\n",
                      static_cast<unsigned>(lines.size() - shown));
        text += more;
    }
    return text;
}
