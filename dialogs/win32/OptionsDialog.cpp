#include <string>

#include "dialogs/OptionsForm.h"
#include "dialogs/win32/ConfigDialogs.h"
#include "engine/Records.h"
#include "engine/win32/ElevatedWindows.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "framework/StringTable.h"
#include "framework/ElevatedStartTask.h"
#include "framework/win32/Application.h"
#include "framework/win32/DialogFields.h"
#include "framework/win32/ElevatedStart.h"
#include "framework/win32/Help.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "ui/win32/PrepareDialog.h"

namespace {

constexpr char kHelpFile[] = "Panewright.chm";
constexpr char kHelpTopic[] = "Options.htm";

// The hook switches as the dialog found them: the hooks are installed again only when one of
// them changed.
struct OptionsState {
    int32_t compatibility;
    int32_t minimizeToTray;
    ElevatedStartSwitch elevatedStart;  // as the scheduler had it when the dialog opened
    bool elevatedTaskExists;
};

// The task a program started by it finds with "-AUTOSTART", so that "Start with Windows" off
// still keeps it from running.
constexpr char kElevatedStartArguments[] = "-AUTOSTART";

void OpenElevatedStart(HWND dialog, OptionsState* state) {
    std::string xml;
    state->elevatedTaskExists = ReadElevatedStart(g_app.ProductName(), &xml);
    state->elevatedStart = ElevatedStartSwitchState(
        g_app.SystemVersionCode(), IsElevated() == 1,
        state->elevatedTaskExists && TaskStartsProgram(xml, g_app.ProgramFilePath()));
    SetChecked(dialog, IDC_OPT_ELEVATED_START, state->elevatedStart.checked);
    EnableControls(state->elevatedStart.enabled, dialog, IDC_OPT_ELEVATED_START, 0);
}

void ApplyElevatedStart(HWND dialog, const OptionsState* state) {
    bool done = true;
    switch (ElevatedStartChangeOnOk(state->elevatedStart, state->elevatedTaskExists,
                                    IsChecked(dialog, IDC_OPT_ELEVATED_START))) {
        case ElevatedStartChange::None:
            return;
        case ElevatedStartChange::Register:
            done = RegisterElevatedStart(g_app.ProductName(), g_app.ProgramFilePath(),
                                         kElevatedStartArguments);
            break;
        case ElevatedStartChange::Remove:
            done = RemoveElevatedStart(g_app.ProductName());
            break;
    }
    if (!done)
        ShowMessageBox(dialog, GetString(0, 0), GetString(kStringElevated, 3),
                       MBF_EXCLAMATION | MBF_OK, 0);
}

void OnInit(HWND dialog, OptionsState* state) {
    PrepareDialog(dialog);
    const OptionsForm form = OptionsFormOf(g_settings);
    SetChecked(dialog, IDC_OPT_START_WITH_WINDOWS, form.startWithWindows);
    SetChecked(dialog, IDC_OPT_COMPATIBILITY, form.compatibility);
    SetChecked(dialog, IDC_OPT_TRAY_ICON, form.trayIcon);
    SetChecked(dialog, IDC_OPT_TRAY_TOGGLE, form.trayToggle);
    SetChecked(dialog, IDC_OPT_MINIMIZE_TO_TRAY, form.minimizeToTray);
    EnableControls(form.trayIcon, dialog, IDC_OPT_TRAY_TOGGLE, 0);
    EnableControls(CompatibilityAvailable(g_app.SystemVersionCode()), dialog, IDC_OPT_COMPATIBILITY,
                   0);
    SetDlgItemTextA(dialog, IDC_OPT_SEPARATOR, form.separator.c_str());
    state->compatibility = g_settings.compatibilityMode;
    state->minimizeToTray = g_settings.minimizeToTray;
    OpenElevatedStart(dialog, state);
    SetFocus(GetDlgItem(dialog, IDC_OPT_START_WITH_WINDOWS));
}

void OnOk(HWND dialog, const OptionsState* state) {
    OptionsForm form;
    form.startWithWindows = IsChecked(dialog, IDC_OPT_START_WITH_WINDOWS);
    form.compatibility = IsChecked(dialog, IDC_OPT_COMPATIBILITY);
    form.trayIcon = IsChecked(dialog, IDC_OPT_TRAY_ICON);
    form.trayToggle = IsChecked(dialog, IDC_OPT_TRAY_TOGGLE);
    form.minimizeToTray = IsChecked(dialog, IDC_OPT_MINIMIZE_TO_TRAY);
    char separator[32] = {};
    GetDlgItemTextA(dialog, IDC_OPT_SEPARATOR, separator, sizeof(separator));
    form.separator = separator;
    StoreOptions(form, g_app.SystemVersionCode(), g_settings);
    ApplyElevatedStart(dialog, state);
    UpdateAppTrayIcon(true);
    EndDialog(dialog, IDOK);
    if (g_settings.compatibilityMode != state->compatibility ||
        g_settings.minimizeToTray != state->minimizeToTray)
        SetHooks(true);
}

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the test at
    // IDOK.
    auto* state = reinterpret_cast<OptionsState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            OnInit(dialog, reinterpret_cast<OptionsState*>(lParam));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_OPT_TRAY_ICON:
                    EnableControls(IsChecked(dialog, IDC_OPT_TRAY_ICON), dialog,
                                   IDC_OPT_TRAY_TOGGLE, 0);
                    return TRUE;
                case IDOK:
                    if (state) OnOk(dialog, state);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_OPT_HELP:
                    ShowHelp(kHelpFile, kHelpTopic);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

// The state may live on this stack frame because the call returns only after the dialog has ended.
INT_PTR RunOptionsDialog(HWND owner) {
    OptionsState state = {};
    return RunFrameworkDialog(owner, IDD_OPTIONS, OptionsDlgProc, reinterpret_cast<LPARAM>(&state));
}
