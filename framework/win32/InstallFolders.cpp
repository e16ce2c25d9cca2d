/*
 * Reads the product's installation record from the registry and turns it into the folders for the
 * current user. The two steps are separate: the record read by the first is passed to the second,
 * which adds the user name and two shell folders before ComputeFolders does the path arithmetic. A
 * user name or shell folder that cannot be found goes in as empty text.
 */
#include "framework/win32/InstallFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

namespace {

// A special folder's path; empty when it cannot be resolved.
void SpecialFolder(int csidl, char* out) {
    out[0] = '\0';
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return;
    if (!SHGetPathFromIDListA(list, out)) out[0] = '\0';
    // The shell allocated the item list, so it is given back through the shell's allocator whether
    // or not the path was found.
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
        allocator->Free(list);
        allocator->Release();
    }
}

}  // namespace

bool ReadInstallRecord(const char* productName, InstallRecord* record) {
    // Cleared first, so a failed read leaves a record of zeros.
    std::memset(record, 0, sizeof(*record));
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarnwell", 0, KEY_READ | KEY_WOW64_32KEY,
                      &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    bool ok = false;
    if (RegQueryValueExA(key, productName, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS &&
        size >= sizeof(InstallRecord)) {
        std::vector<BYTE> bytes(size);
        // The value may change between the two calls, so the size is checked again; one that has
        // grown past the buffer makes this call fail.
        if (RegQueryValueExA(key, productName, nullptr, nullptr, bytes.data(), &size) ==
                ERROR_SUCCESS &&
            size >= sizeof(InstallRecord)) {
            std::memcpy(record, bytes.data(), sizeof(InstallRecord));
            ok = true;
        }
    }
    RegCloseKey(key);
    return ok;
}

bool ResolveFolders(const InstallRecord& record, const char* productName, Folders* folders) {
    char userName[260] = {};
    DWORD length = sizeof(userName);
    if (!GetUserNameA(userName, &length)) userName[0] = '\0';
    char appData[MAX_PATH];
    char commonAppData[MAX_PATH];
    SpecialFolder(CSIDL_APPDATA, appData);
    SpecialFolder(CSIDL_COMMON_APPDATA, commonAppData);
    FolderInputs inputs = {productName, userName, appData, commonAppData};
    return ComputeFolders(record, inputs, folders);
}
