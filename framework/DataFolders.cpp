#include "framework/DataFolders.h"

#include <cstdio>
#include <cstring>

namespace {

// snprintf into a path buffer; false (and an empty buffer) when the result would be cut.
template <typename... Args>
bool FormatPath(char* out, size_t size, const char* format, Args... args) {
    int n = std::snprintf(out, size, format, args...);
    // snprintf returns the length the whole text needs without its NUL: in a 260-byte buffer 259
    // fits, 260 does not.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// A text field of the record, which setup may have filled to the last byte without its NUL.
void FieldText(const char* field, size_t size, char* out) {
    size_t n = strnlen(field, size);
    if (n >= kPathSize) n = kPathSize - 1;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

}  // namespace

AppSettingsRecord DefaultAppSettings() {
    AppSettingsRecord record = {};
    record.colourScheme = 255;
    record.customColours[0] = 0x00EE6E18;
    record.customColours[2] = 0x0055ADFF;
    return record;
}

bool ComputeFolders(const InstallRecord& record, const FolderInputs& inputs, Folders* folders) {
    const char* product = inputs.productName ? inputs.productName : "";
    // Failures are collected with &=, so the other folder is still filled when one does not fit.
    bool ok = true;
    char dataPath[kPathSize];
    FieldText(record.dataPath, sizeof(record.dataPath), dataPath);
    FieldText(record.programFolder, sizeof(record.programFolder), folders->program);
    if (record.useDataPath != 0) {
        // The common folder never gets the user's name, so it stays the same for all users of one
        // data path.
        ok &= FormatPath(folders->common, kPathSize, "%s", dataPath);
        if (record.userSubfolder != 0)
            ok &= FormatPath(folders->data, kPathSize, "%s\\%s", dataPath,
                             inputs.userName ? inputs.userName : "");
        else
            ok &= FormatPath(folders->data, kPathSize, "%s", dataPath);
    } else {
        ok &= FormatPath(folders->data, kPathSize, "%s\\Tarnwell\\%s",
                         inputs.appDataFolder ? inputs.appDataFolder : "", product);
        ok &= FormatPath(folders->common, kPathSize, "%s\\Tarnwell\\%s",
                         inputs.commonAppDataFolder ? inputs.commonAppDataFolder : "", product);
    }
    return ok;
}

bool DataFilePath(const char* folder, const char* stem, int number, char* out, size_t size) {
    // Must come first: with size 0 even the NUL written next would lie outside the buffer.
    if (size == 0) return false;
    out[0] = '\0';
    if (!folder || !*folder || !stem) return false;
    // Stem "(NRX)Win" with number 0 gives "(NRX)Win0.nxp"; a negative number means no number, as
    // in "(NRX)App.nxp".
    if (number >= 0) return FormatPath(out, size, "%s\\%s%d.nxp", folder, stem, number);
    return FormatPath(out, size, "%s\\%s.nxp", folder, stem);
}

uint64_t DataFolderKey(const char* folder) {
    if (!folder || !*folder) return 0;
    size_t length = std::strlen(folder);
    while (length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/')) --length;
    // FNV-1a over the folded path: a collision only makes two folders wait for each other.
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(folder[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}
