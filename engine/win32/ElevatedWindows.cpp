#include "engine/win32/ElevatedWindows.h"

#include "engine/Elevation.h"
#include "engine/WindowEntry.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/WindowRules.h"
#include "framework/StringTable.h"
#include "framework/win32/TrayIcon.h"

#include <cstdio>

namespace {

constexpr int kAppTrayWindowNumber = 0;
constexpr DWORD kQueryLimitedInformation = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION, Vista on

ElevatedNotices g_notices;

// The integrity level of a token, from its mandatory label (Vista and later); unknown where the
// system has none or refuses.
int TokenIntegrity(HANDLE token) {
    alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[128];
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof(buffer), &size))
        return kIntegrityUnknown;
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    if (!sid || !IsValidSid(sid)) return kIntegrityUnknown;
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    if (count == 0) return kIntegrityUnknown;
    return static_cast<int>(*GetSidSubAuthority(sid, count - 1));
}

int ProcessIntegrity(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return kIntegrityUnknown;
    const int level = TokenIntegrity(token);
    CloseHandle(token);
    return level;
}

// The limited query right is what a program may ask of a process above it; opening its token may
// still be refused, which leaves the level unknown and the refused move to tell.
int QueryWindowIntegrity(HWND window) {
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId)) return kIntegrityUnknown;
    HANDLE process = OpenProcess(kQueryLimitedInformation, FALSE, processId);
    if (!process) return kIntegrityUnknown;
    const int level = ProcessIntegrity(process);
    CloseHandle(process);
    return level;
}

int QueryOwnIntegrity() {
    static const int level = ProcessIntegrity(GetCurrentProcess());
    return level;
}

}  // namespace

int (*g_windowIntegrity)(HWND) = QueryWindowIntegrity;
int (*g_ownIntegrity)() = QueryOwnIntegrity;

void CheckElevatedTarget(HWND window, bool callFailed, DWORD error) {
    if (!window) return;
    const uint32_t handle = HandleValue(window);
    if (g_notices.IsNoted(handle)) return;
    if (!RunsAboveUs(callFailed, error, g_windowIntegrity(window), g_ownIntegrity())) return;
    const ElevatedNotices::Step step = g_notices.Note(handle);
    if (step.first && g_mainDialog) PostMessageA(g_mainDialog, WM_COMMAND, 21, 0);
    if (step.balloon) {
        char text[256];
        const char* product = GetString(0, 0);
        std::snprintf(text, sizeof(text), GetString(kStringElevated, 2), product, product);
        ShowTrayBalloon(kAppTrayWindowNumber, GetString(kStringElevated, 1), text);
    }
}

bool RunsAsAdministrator(HWND window) {
    return g_notices.IsNoted(HandleValue(window));
}

void ForgetElevatedWindow(HWND window) {
    g_notices.Forget(HandleValue(window));
}
