/*
 * Edits the trigger of the current profile, a hot key and a screen area, each with its own switch.
 * TriggerForm carries the values between g_profile.trigger and the controls. On OK the hot key is
 * registered with Windows for g_mainWindow first, and the trigger is stored only once that has
 * succeeded. Ticking a switch only enables or greys its controls.
 */
#include <windows.h>
#include <commctrl.h>

#include "dialogs/TriggerForm.h"
#include "dialogs/win32/ConfigDialogs.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "engine/win32/MainWindow.h"
#include "framework/StringTable.h"
#include "framework/win32/DialogFields.h"
#include "framework/win32/Help.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "ui/win32/PrepareDialog.h"

namespace {

constexpr char kHelpFile[] = "Panewright.chm";
constexpr char kHelpTopic[] = "Profiles.htm";
constexpr int kStringHotKeyFailed = 5010;

// Ties an edit control to its form member, so OnInit and OnOk walk the same table and a new row is
// both shown and read.
struct ScreenField {
    int id;
    std::string TriggerForm::*text;
};
const ScreenField kScreenFields[] = {{IDC_TRIG_X, &TriggerForm::originX},
                                     {IDC_TRIG_Y, &TriggerForm::originY},
                                     {IDC_TRIG_WIDTH, &TriggerForm::width},
                                     {IDC_TRIG_HEIGHT, &TriggerForm::height}};

void EnableScreenControls(HWND dialog, bool enable) {
    EnableControls(enable, dialog, IDC_TRIG_AT_START, IDC_TRIG_GET_CURRENT, IDC_TRIG_X_LABEL,
                   IDC_TRIG_X, IDC_TRIG_Y_LABEL, IDC_TRIG_Y, IDC_TRIG_WIDTH_LABEL, IDC_TRIG_WIDTH,
                   IDC_TRIG_HEIGHT_LABEL, IDC_TRIG_HEIGHT, 0);
}

void OnInit(HWND dialog) {
    PrepareDialog(dialog);
    const TriggerForm form = TriggerFormOf(g_profile.trigger);
    SetChecked(dialog, IDC_TRIG_HOTKEY_ON, form.hotKeyOn);
    SetChecked(dialog, IDC_TRIG_SCREEN_ON, form.screenOn);
    SetChecked(dialog, IDC_TRIG_AT_START, form.checkAtStart);
    // The control packs the virtual key into the low byte and its modifier flags into the next
    // one: Ctrl+F5 is 0x0274. The mask keeps just these two bytes.
    SendDlgItemMessageA(dialog, IDC_TRIG_HOTKEY, HKM_SETHOTKEY,
                        static_cast<WPARAM>(form.controlHotKey & 0xFFFF), 0);
    for (const ScreenField& field : kScreenFields)
        SetDlgItemTextA(dialog, field.id, (form.*field.text).c_str());
    EnableControls(form.hotKeyOn, dialog, IDC_TRIG_HOTKEY, 0);
    EnableScreenControls(dialog, form.screenOn);
    SetFocus(GetDlgItem(dialog, IDC_TRIG_HOTKEY_ON));
}

// Fills in the rectangle around all monitors; nothing is stored until OK. The origin is negative
// when a monitor lies left of or above the primary one: with two of 1920x1080 side by side and the
// primary on the right, the fields show -1920, 0, 3840 and 1080.
void OnGetCurrent(HWND dialog) {
    SetDialogInt(dialog, IDC_TRIG_X, GetSystemMetrics(SM_XVIRTUALSCREEN));
    SetDialogInt(dialog, IDC_TRIG_Y, GetSystemMetrics(SM_YVIRTUALSCREEN));
    SetDialogInt(dialog, IDC_TRIG_WIDTH, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    SetDialogInt(dialog, IDC_TRIG_HEIGHT, GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

void OnOk(HWND dialog) {
    TriggerForm form;
    form.hotKeyOn = IsChecked(dialog, IDC_TRIG_HOTKEY_ON);
    form.controlHotKey = static_cast<int32_t>(
        SendDlgItemMessageA(dialog, IDC_TRIG_HOTKEY, HKM_GETHOTKEY, 0, 0) & 0xFFFF);
    form.screenOn = IsChecked(dialog, IDC_TRIG_SCREEN_ON);
    form.checkAtStart = IsChecked(dialog, IDC_TRIG_AT_START);
    // The numbers stay text here, cut at 31 characters; turning them into values is left to
    // StoreTrigger.
    for (const ScreenField& field : kScreenFields) {
        char text[32] = {};
        GetDlgItemTextA(dialog, field.id, text, sizeof(text));
        form.*field.text = text;
    }

    // The profile's own registration is released first, so pressing OK on an unchanged hot-key
    // does not find it taken by itself.
    const int id = ProfileHotKeyId(g_settings.profileName);
    UnregisterHotKey(g_mainWindow, id);
    if (form.hotKeyOn) {
        // The control's modifier flags are not those of RegisterHotKey (Shift is 1 in the control
        // but MOD_SHIFT is 4), so the raw control value cannot be passed on.
        const HotKeyParts parts = SplitHotKey(StoredHotKey(form));
        // Fails when the combination is already registered elsewhere.
        if (!RegisterHotKey(g_mainWindow, id, parts.modifiers, parts.virtualKey)) {
            ShowMessageBox(dialog, GetString(0, 0), GetString(kStringHotKeyFailed, 0),
                           MBF_ERROR | MBF_OK, IDC_TRIG_HOTKEY);
            return;
        }
    }
    // Reached only with the hot key registered or switched off.
    StoreTrigger(form, g_profile.trigger);
    EndDialog(dialog, IDOK);
}

// No state pointer is needed: OnInit and OnOk work directly on g_profile.
INT_PTR CALLBACK TriggerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) noexcept {
    switch (message) {
        case WM_INITDIALOG:
            OnInit(dialog);
            return FALSE;  // the focus is set
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_TRIG_HOTKEY_ON:
                    EnableControls(IsChecked(dialog, IDC_TRIG_HOTKEY_ON), dialog, IDC_TRIG_HOTKEY,
                                   0);
                    return TRUE;
                case IDC_TRIG_SCREEN_ON:
                    EnableScreenControls(dialog, IsChecked(dialog, IDC_TRIG_SCREEN_ON));
                    return TRUE;
                case IDC_TRIG_GET_CURRENT:
                    OnGetCurrent(dialog);
                    return TRUE;
                case IDOK:
                    OnOk(dialog);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_TRIG_HELP:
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

INT_PTR RunTriggerDialog(HWND owner) {
    // The hot-key control's window class has to be registered before the dialog is created, since
    // a template naming an unknown class cannot be opened.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&controls);
    return RunFrameworkDialog(owner, IDD_TRIGGER, TriggerDlgProc, 0);
}
