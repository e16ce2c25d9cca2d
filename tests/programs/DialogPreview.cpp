// Shows one of the program's dialogs for a screenshot: "DialogPreview info",
// "DialogPreview update <version file address>" or "DialogPreview restore" (the open dialog of a
// restore). The application starts with a data folder of
// its own under the temporary folder; the installation record is written for the start and
// removed again (in the registry view that the program reads, the 32-bit one).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/win32/Startup.h"
#include "engine/ProgramStrings.h"
#include "framework/win32/Application.h"
#include "framework/win32/ConfigurationArchive.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "ui/win32/MessageBoxDialog.h"
#include "update/win32/InfoDialog.h"
#include "update/win32/UpdateCheck.h"

namespace {

const char kKey[] = "Software\\Tarnwell";

bool WriteRecord(const std::string& programFolder, const std::string& dataFolder,
                 const std::string& versionUrl) {
    unsigned char record[1326] = {};
    record[16] = 1;
    std::strncpy(reinterpret_cast<char*>(record + 20), programFolder.c_str(), 259);
    std::strncpy(reinterpret_cast<char*>(record + 280), dataFolder.c_str(), 259);
    std::strncpy(reinterpret_cast<char*>(record + 800), versionUrl.c_str(), 259);
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok =
        RegSetValueExA(key, "Panewright", 0, REG_BINARY, record, sizeof(record)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

void DeleteRecord() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &key) ==
        ERROR_SUCCESS) {
        RegDeleteValueA(key, "Panewright");
        RegCloseKey(key);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    const bool info = std::strcmp(__argv[1], "info") == 0;
    const bool restore = std::strcmp(__argv[1], "restore") == 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string data = std::string(temp) + "pw-dialog-preview";
    CreateDirectoryA(data.c_str(), nullptr);
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    *std::strrchr(program, '\\') = 0;
    // Automatic checks off: only the dialog checks.
    UpdateCheckRecord off = {};
    off.lastCheck = info ? 0 : kAutomaticCheckOff;
    std::string recordPath = data + "\\(NRX)UpdateCheck.nxp";
    if (FILE* f = std::fopen(recordPath.c_str(), "wb")) {
        std::fwrite(&off, sizeof(off), 1, f);
        std::fclose(f);
    }
    if (!WriteRecord(program, data, __argc > 2 ? __argv[2] : "")) return 3;
    SetMessageBoxDialogProc(MessageBoxDlgProc);
    int result = StartApplication(instance, 0, ProgramStringTable(), true, 1, "", SW_SHOWNORMAL);
    DeleteRecord();
    if (result != 0) return result;
    if (info) {
        ShowInfoDialog(nullptr);
    } else if (restore) {
        ConfigurationArchive(nullptr, AM_RESTORE);
    } else {
        DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_UPDATE), nullptr, UpdateDlgProc, 1);
    }
    return 0;
}
