/*
 * Runs the modal program information dialog, whose procedure fills the controls on WM_INITDIALOG
 * and turns each button into a call on the application, the update record or the configuration
 * archive. The automatic check box is taken from the update record at the start and written back
 * on OK, so Cancel leaves the setting alone. The links, the bold font and the icon are kept in
 * file-wide variables for the one dialog that is open: the icon is released when the dialog is
 * ended, the font and the link attachments on WM_DESTROY.
 */
#include "update/win32/InfoDialog.h"

#include <cstdio>

#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/ConfigurationArchive.h"
#include "framework/win32/MessageBox.h"
#include "framework/win32/MessageLoop.h"
#include "resources/resource.h"
#include "ui/win32/Hyperlink.h"
#include "ui/win32/PrepareDialog.h"
#include "update/win32/UpdateCheck.h"

namespace {

constexpr int kProductStrings = 61445;

struct InfoLinks {
    CHyperlink web;
    CHyperlink program;
    CHyperlink data;
};

// Constructed on the first call of the dialog procedure.
InfoLinks& Links() {
    // The links outlive the dialog: InitInfoDialog attaches them and WM_DESTROY detaches them,
    // ready for the next opening.
    static InfoLinks links;
    return links;
}

HICON g_icon = nullptr;
HFONT g_boldFont = nullptr;

// Restore passes 0 and reset passes 2 to choose the first line of the question. Any answer but OK
// leaves the program running on.
void OfferRestart(HWND dialog, int firstLineString) {
    if (ShowMessageBox(dialog, g_app.ProductName(), "%s\n%s", 0x128, 0,
                       GetString(61450, firstLineString), GetString(61451, 0)) == IDOK)
        g_app.QuitApplication(-1, nullptr, true);
}

void ShowHelpAbout() {
    if (HWND main = g_app.MainWindow())
        SendMessageA(main, FM_HELP, reinterpret_cast<WPARAM>("About"), 0);
}

void EndInfoDialog(HWND dialog, int result) {
    // OK and Cancel both end here. Clearing g_icon afterwards keeps a later call from destroying
    // the same handle again.
    EndDialog(dialog, result);
    if (g_icon) DestroyIcon(g_icon);
    g_icon = nullptr;
}

void InitInfoDialog(HWND dialog) {
    SetWindowTextA(dialog, g_app.ProductName());
    char text[600];
    // The string itself is the format, so it must take one text and three integers in this order.
    // The result is cut to 599 characters.
    std::snprintf(text, sizeof(text), GetString(kProductStrings, 0), g_app.ProductName(),
                  g_app.VersionMajor(), g_app.VersionMinor(), g_app.VersionBuild());
    SetDlgItemTextA(dialog, IDC_PRODUCT_VERSION, text);
    SetDlgItemTextA(dialog, IDC_COPYRIGHT, GetString(kProductStrings, 1));
    PrepareDialog(dialog);

    InfoLinks& links = Links();
    links.web.Attach(dialog, IDC_WEB_LINK, GetString(kProductStrings, 2));
    links.program.Attach(dialog, IDC_PROGRAM_LINK, g_app.Installation().programFolder);
    links.data.Attach(dialog, IDC_DATA_LINK, g_app.DataFolder());

    // Any stored time but -1 counts as on, including the 0 that ApplyAutomaticCheckBox stores when
    // the check is switched on again.
    CheckDlgButton(
        dialog, IDC_AUTO_CHECK,
        ReadUpdateRecord().lastCheck != kAutomaticCheckOff ? BST_CHECKED : BST_UNCHECKED);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    // The bold font is a copy of the dialog's font with just the weight changed, so that face and
    // size match.
    LOGFONTA lf = {};
    if (font && GetObjectA(font, sizeof(lf), &lf)) {
        lf.lfWeight = FW_BOLD;
        if (g_boldFont) DeleteObject(g_boldFont);
        // WM_SETFONT does not hand over ownership, so the font must exist as long as the control
        // uses it.
        g_boldFont = CreateFontIndirectA(&lf);
        SendDlgItemMessageA(dialog, IDC_PRODUCT_VERSION, WM_SETFONT,
                            reinterpret_cast<WPARAM>(g_boldFont), FALSE);
    }
    // Help is sent to the main window, so without one the button could do nothing.
    if (!g_app.MainWindow()) EnableWindow(GetDlgItem(dialog, IDC_INFO_HELP), FALSE);
    // Loaded without LR_SHARED, the icon belongs to this file and needs the DestroyIcon in
    // EndInfoDialog.
    g_icon = static_cast<HICON>(
        LoadImageA(g_app.Instance(), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    for (int id : {IDC_ICON_LEFT, IDC_ICON_RIGHT})
        SendDlgItemMessageA(dialog, id, STM_SETICON, reinterpret_cast<WPARAM>(g_icon), 0);
}

}  // namespace

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    Links();
    switch (message) {
        case WM_INITDIALOG:
            InitInfoDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    // The box is read while the dialog still exists, before EndInfoDialog.
                    StoreAutomaticCheckBox(IsDlgButtonChecked(dialog, IDC_AUTO_CHECK) ==
                                           BST_CHECKED);
                    EndInfoDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    EndInfoDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_CHECK_NOW:
                    // The 1 makes UpdateDlgProc start the check itself and close with EndDialog,
                    // which suits a dialog run modal as here.
                    DialogBoxParamA(g_app.Instance(), MAKEINTRESOURCEA(IDD_UPDATE), dialog,
                                    UpdateDlgProc, 1);
                    return TRUE;
                case IDC_RESTORE:
                    if (ConfigurationArchive(dialog, AM_RESTORE) == 0) OfferRestart(dialog, 0);
                    return TRUE;
                case IDC_BACKUP:
                    // The framework and the main window save first, so that the backup is made
                    // from the current state. It changes no settings, hence no restart is offered.
                    g_app.SaveFrameworkState();
                    if (HWND main = g_app.MainWindow()) SendMessageA(main, FM_SAVE, 0, 0);
                    if (ConfigurationArchive(dialog, AM_BACKUP) == 0)
                        ShowMessageBox(dialog, g_app.ProductName(), "%s", 0x114, 0,
                                       GetString(61450, 1));
                    return TRUE;
                case IDC_RESET:
                    if (ConfigurationArchive(dialog, AM_RESET) == 0) OfferRestart(dialog, 2);
                    return TRUE;
                case IDC_INFO_HELP:
                    ShowHelpAbout();
                    return TRUE;
            }
            return FALSE;
        case WM_HELP:
            ShowHelpAbout();
            return TRUE;
        case WM_DESTROY:
            Links().web.Detach();
            Links().program.Detach();
            Links().data.Detach();
            if (g_boldFont) DeleteObject(g_boldFont);
            g_boldFont = nullptr;
            return FALSE;
    }
    return FALSE;
}

INT_PTR ShowInfoDialog(HWND owner) {
    return RunFrameworkDialog(owner, IDD_INFO, InfoDlgProc, 0);
}
