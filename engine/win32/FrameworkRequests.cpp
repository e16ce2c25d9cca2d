#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainDialogSeam.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/TextCommands.h"
#include "framework/CommandLine.h"
#include "framework/win32/Application.h"
#include "hooklib/win32/Hooks.h"

namespace {

// wParam of a show request that only shows the main dialog (the application's tray icon), without
// taking a second start's command line.
constexpr WPARAM kShowOnly = 1234;

}  // namespace

void OnShowRequest(WPARAM wParam) {
    SaveAll();
    UpdateAppTrayIcon(true);
    SetHooks(true);
    if (wParam != kShowOnly) {
        // A second start left its command line in "(NRX)Cmd"; with "-PROFILE" it only switches.
        g_app.ParseHandedOverCommandLine();
        if (TakeHandedOverTextCommand()) return;
        const CArgument* profile = FindArgument(g_app.Arguments(), "-PROFILE");
        if (profile && !profile->values.empty()) {
            LoadProfile(profile->values[0].text, g_mainDialog);
            return;
        }
    }
    if (!g_mainDialog) CreateMainDialog();
}
