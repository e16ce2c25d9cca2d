#include <cstring>

#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/Help.h"
#include "framework/win32/TrayIcon.h"
#include "hooklib/win32/Hooks.h"
#include "resources/resource.h"

namespace {

constexpr int kAppTrayWindowNumber = 0;
constexpr WPARAM kShowWithoutCommandLine = 1234;
constexpr int kEnabledCheckBox = 1020;
constexpr char kHelpFile[] = "Panewright.chm";

}  // namespace

void UpdateAppTrayIcon(bool show) {
    if (!show || g_settings.trayIcon == 0) {
        ShowTrayIcon(kAppTrayWindowNumber, -1);
    } else if (g_profile.enabled == 1) {
        ShowTrayIcon(kAppTrayWindowNumber, IDI_APP, "%s", GetString(0, 0));
    } else {
        ShowTrayIcon(kAppTrayWindowNumber, IDI_APP_DISABLED, "%s (%s)", GetString(0, 0),
                     GetString(0, 1));
    }
}

void OnAppTrayIcon(WPARAM, LPARAM mouse) {
    switch (mouse) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (g_mainWindow) SendMessageA(g_mainWindow, FM_SHOW, kShowWithoutCommandLine, 0);
            break;
        case WM_RBUTTONDOWN:
            if (g_settings.trayToggle == 0) break;
            // Only the live record changes; the switch reaches its file with the next save.
            g_profile.enabled = g_profile.enabled == 1 ? 0 : 1;
            UpdateAppTrayIcon(true);
            if (g_mainDialog)
                CheckDlgButton(g_mainDialog, kEnabledCheckBox,
                               g_profile.enabled != 0 ? BST_CHECKED : BST_UNCHECKED);
            break;
    }
}

void OnHelpRequest(const char* topic) {
    if (topic && _stricmp(topic, "About") == 0) topic = nullptr;
    ShowHelp(kHelpFile, topic);
}

void OnTaskbarCreated() {
    // The icon comes back with the look of the current state: a disabled program keeps its
    // disabled icon and tip across a restart of the shell.
    UpdateAppTrayIcon(true);
    ReAddAllTrayIcons();
    SetHooks(false);
    SetHooks(true);
}
