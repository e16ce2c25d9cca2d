// The autostart shortcut in the user's Startup folder, written through the shell's link object.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "framework/FrameworkErrors.h"
#include "framework/win32/Application.h"

namespace {

// The Startup folder with a trailing backslash; false when it cannot be resolved.
bool StartupFolder(char* out) {
    LPITEMIDLIST list = nullptr;
    // The create flag makes the shell create a missing Startup folder, so a profile without one
    // still resolves.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, &list)) ||
        !list)
        return false;
    bool ok = SHGetPathFromIDListA(list, out) != 0;
    // The shell allocated the item list and the caller must free it. This happens before `ok` is
    // tested, so a failed path conversion frees it too.
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
        allocator->Free(list);
        allocator->Release();
    }
    if (!ok) return false;
    size_t length = std::strlen(out);
    // Leaves room for the backslash: a path of 258 characters passes and, with the backslash and
    // the NUL, fills all 260 bytes.
    if (length == 0 || length + 1 >= MAX_PATH) return false;
    if (out[length - 1] != '\\') std::strcat(out, "\\");
    return true;
}

// COM must already be initialised on this thread. The setters change only the link object in
// memory; nothing reaches the disk until Save.
bool WriteShortcut(const char* path, const char* target, const char* arguments,
                   const char* iconFile) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return false;
    // Without an icon file the shortcut shows the first icon of the target itself.
    bool ok = SUCCEEDED(link->SetPath(target)) && SUCCEEDED(link->SetArguments(arguments)) &&
              SUCCEEDED(link->SetIconLocation(iconFile ? iconFile : target, 0));
    IPersistFile* file = nullptr;
    if (ok && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // IPersistFile takes wide paths only; the length -1 converts the terminating NUL as well.
        wchar_t widePath[MAX_PATH];
        ok = MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH) > 0 &&
             SUCCEEDED(file->Save(widePath, TRUE));
        file->Release();
    } else {
        ok = false;
    }
    link->Release();
    return ok;
}

}  // namespace

int CApplication::SetAutostart(bool enable, const char* extraOption, bool keepExisting,
                               const char* iconFile, const char* shortcutName) {
    char arguments[1040];
    std::snprintf(arguments, sizeof(arguments), "%s %s %s", "-WAITFORDATAPATH", "-AUTOSTART",
                  extraOption ? extraOption : "");
    HRESULT com = CoInitializeEx(nullptr, COINIT_SPEED_OVER_MEMORY);
    int result = FR_OK;
    char target[MAX_PATH];
    char folder[MAX_PATH];
    char shortcut[MAX_PATH];
    int n = std::snprintf(target, sizeof(target), "%s\\%s.exe", programFolder_, productName_);
    if (n < 0 || n >= static_cast<int>(sizeof(target)) || !StartupFolder(folder)) {
        result = FR_AUTOSTART_FAILED;
    } else {
        // The folder already ends in a backslash. Removal finds the shortcut only under the name
        // it was created with.
        n = std::snprintf(shortcut, sizeof(shortcut), "%s%s.lnk", folder,
                          shortcutName ? shortcutName : productName_);
        // Deletion's outcome is not examined, so removing an absent shortcut gives FR_OK; so does
        // a kept one, whatever its target.
        if (n < 0 || n >= static_cast<int>(sizeof(shortcut)))
            result = FR_AUTOSTART_FAILED;
        else if (!enable)
            DeleteFileA(shortcut);
        else if (keepExisting && GetFileAttributesA(shortcut) != INVALID_FILE_ATTRIBUTES) {
        } else if (!WriteShortcut(shortcut, target, arguments, iconFile)) {
            result = FR_AUTOSTART_FAILED;
        }
    }
    // Only a successful initialisation, S_FALSE included, is balanced. If the thread already has
    // another apartment model, the call fails and COM stays as it was.
    if (SUCCEEDED(com)) CoUninitialize();
    return result;
}
