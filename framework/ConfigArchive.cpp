#include "framework/ConfigArchive.h"

#include <cctype>
#include <cstdio>
#include <cstring>

std::string BuildManifest(const char* keepList, int major, int minor, int build) {
    std::string manifest = keepList ? keepList : "";
    manifest += '\0';
    char version[40];
    std::snprintf(version, sizeof(version), "%d.%d.%d", major, minor, build);
    manifest += version;
    return manifest;
}

std::string KeepListOf(const char* manifest, size_t length) {
    if (!manifest) return std::string();
    const void* nul = std::memchr(manifest, '\0', length);
    return std::string(manifest, nul ? static_cast<const char*>(nul) - manifest : length);
}

namespace {

bool SameLetters(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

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

// A device name opens the device whatever folder and extension come with it.
bool IsDeviceName(const char* part, size_t length) {
    size_t stem = 0;
    while (stem < length && part[stem] != '.') ++stem;
    while (stem > 0 && part[stem - 1] == ' ') --stem;
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices)
        if (stem == std::strlen(device) && SameLetters(part, device, stem)) return true;
    if (stem == 4 && (SameLetters(part, "COM", 3) || SameLetters(part, "LPT", 3)) &&
        part[3] >= '0' && part[3] <= '9')
        return true;
    return false;
}

}  // namespace

bool ArchiveEntryName(const char* dataFolder, const char* filePath, char* out, size_t size) {
    if (!dataFolder || !filePath || !out || size == 0) return false;
    const size_t folderLength = std::strlen(dataFolder);
    if (folderLength == 0 || std::strlen(filePath) <= folderLength + 1) return false;
    if (!SameLetters(filePath, dataFolder, folderLength) || filePath[folderLength] != '\\')
        return false;
    const char* relative = filePath + folderLength + 1;
    if (std::strlen(relative) >= size) return false;
    std::strcpy(out, relative);
    return true;
}

bool SafeEntryPath(const char* storedName, char* out, size_t size) {
    if (!storedName || !out || size == 0) return false;
    const size_t length = std::strlen(storedName);
    if (length == 0 || length >= size) return false;
    if (IsSlash(storedName[0]) || IsSlash(storedName[length - 1])) return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(storedName[i]);
        if (c < 0x20 || c == ':') return false;
    }
    const char* part = storedName;
    for (;;) {
        size_t partLength = 0;
        while (part[partLength] && !IsSlash(part[partLength])) ++partLength;
        if (partLength == 0) return false;  // "a//b": an empty part
        if (OnlyDotsAndSpaces(part, partLength) || IsDeviceName(part, partLength)) return false;
        if (!part[partLength]) break;
        part += partLength + 1;
    }
    for (size_t i = 0; i <= length; ++i) out[i] = storedName[i] == '/' ? '\\' : storedName[i];
    return true;
}
