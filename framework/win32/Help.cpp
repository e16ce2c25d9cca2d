#include "framework/win32/Help.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageBox.h"

namespace {

constexpr int kHelpStrings = 61447;
HelpStartObserver g_observer;

bool Exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A drive path ("C:\...") or a network path ("\\server\..."). A bare name is never looked up in
// the current folder, which may be anyone's: it always means the program's own file.
bool IsFullPath(const char* path) {
    if (path[0] == '\\' && path[1] == '\\') return true;
    return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && path[2] == '\\';
}

void Report(int column, const char* text) {
    ShowMessageBox(nullptr, g_app.ProductName(), GetString(kHelpStrings, column),
                   MBF_ERROR | MBF_OK | MBF_FIRST_LINE_BOLD, 1, text);
}

}  // namespace

void SetHelpStartObserver(HelpStartObserver observer) {
    g_observer = observer;
}

int ShowHelp(const char* fileName, const char* topic) {
    if (!fileName || !std::strstr(fileName, ".chm")) return SHR_NOT_CHM;

    char path[MAX_PATH] = {};
    if (IsFullPath(fileName) && Exists(fileName)) {
        std::snprintf(path, sizeof(path), "%s", fileName);
    } else if (std::snprintf(path, sizeof(path), "%s\\%s", g_app.ProgramFolder(), fileName) >=
               static_cast<int>(sizeof(path))) {
        Report(1, fileName);  // a path that long cannot name an existing file
        return SHR_MISSING;
    }
    char shortPath[MAX_PATH];
    DWORD length = GetShortPathNameA(path, shortPath, sizeof(shortPath));
    if (length > 0 && length < sizeof(shortPath)) std::memcpy(path, shortPath, length + 1);

    char viewer[MAX_PATH] = {};
    INT_PTR found = reinterpret_cast<INT_PTR>(FindExecutableA(path, nullptr, viewer));
    if (found == SE_ERR_NOASSOC) {
        Report(0, fileName);
        return SHR_NO_VIEWER;
    }
    if (!Exists(path)) {
        Report(1, path);
        return SHR_MISSING;
    }

    // The parameter is one quoted text; a topic that could end the quotes early, or that would
    // not fit, is dropped and the file opens at its start page.
    char parameters[MAX_PATH + 300];
    const bool useTopic = topic && topic[0] && !std::strchr(topic, '"') &&
                          std::strlen(path) + std::strlen(topic) + 6 < sizeof(parameters);
    if (useTopic)
        std::snprintf(parameters, sizeof(parameters), "\"%s::/%s\"", path, topic);
    else
        std::snprintf(parameters, sizeof(parameters), "\"%s\"", path);

    if (g_observer) g_observer(viewer, parameters);
    INT_PTR started = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, nullptr, viewer, parameters, nullptr, SW_SHOWNORMAL));
    if (started > 32) return SHR_OPENED;
    Report(0, fileName);
    return SHR_START_FAILED;
}
