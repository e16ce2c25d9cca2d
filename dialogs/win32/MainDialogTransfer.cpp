/*
 * Moves rules between the profile in memory and text files on behalf of the main dialog.
 * OnTransferCommand sends each command id to Export or Import, with a flag telling the list's
 * context menu from the button's menu. Export builds its whole text before it asks for a file
 * name; Import parses the whole file before it touches g_profile. Both take the current tab from
 * g_mainDialogTab, and a finished import posts a refresh to the dialog.
 */
#include "dialogs/win32/MainDialogTransfer.h"

#include <string>
#include <vector>

#include "dialogs/win32/MainDialog.h"
#include "engine/ProfileText.h"
#include "engine/Records.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/MainDialogSeam.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/ProfileTextFiles.h"
#include "framework/MessageBoxFlags.h"
#include "framework/StringTable.h"
#include "framework/win32/ConfigurationArchive.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "ui/win32/List.h"

namespace {

// 0 Export Selected..., 1 Import..., 2 Export Profile..., 3 Import Profile...
constexpr UINT kStringTransferMenu = 70;
constexpr UINT kStringTransfer = 5035;  // column 6: whether a whole profile replaces
// Label and pattern alternate, each ended by a null. The list ends at a double null, made of the
// last written \0 and the literal's own terminator, so that \0 must stay.
const char kFilter[] = "Rules (*.ini)\0*.ini\0Text files (*.txt)\0*.txt\0All files\0*.*\0";

TransferFileChooser g_chooser = nullptr;

const char* Choose(bool save, const char* defaultName) {
    if (g_chooser) return g_chooser(save, defaultName);
    return SelectFile(save, kFilter, defaultName);
}

// A string the table lacks becomes an empty item text instead of a null pointer.
const char* MenuText(int column) {
    const char* text = GetString(kStringTransferMenu, column);
    return text ? text : "";
}

// The message is an argument to "%s" and not the format itself, so a percent sign in a path is
// shown as it is.
void TellFailure(HWND dialog, const std::string& message) {
    ShowMessageBox(dialog, GetString(0, 0), "%s", MBF_ERROR | MBF_OK | MBF_FIRST_LINE_BOLD, 0,
                   message.c_str());
}

TextList CurrentTab() {
    return g_mainDialogTab == 1 ? TL_TEMPLATES : TL_WINDOWS;
}

void Export(HWND dialog, bool selectedOnly) {
    std::string text;
    TextError error;
    bool written;
    if (selectedOnly) {
        const TextList tab = CurrentTab();
        const WindowEntry* list = tab == TL_TEMPLATES ? g_profile.templates : g_profile.windows;
        // This bounds the row values below, which index the profile's array.
        const int count =
            ValidCount(tab == TL_TEMPLATES ? g_profile.templateCount : g_profile.windowCount,
                       tab == TL_TEMPLATES ? kMaxTemplateEntries : kMaxWindowEntries);
        std::vector<WindowEntry> entries;
        CList* rows = MainDialogList();
        // A row's value is the entry's index in the profile, not the row number, and the file
        // follows row order: selected rows 0 and 2 with values 5 and 1 export list[5], then
        // list[1].
        for (int row = 0; rows && row < rows->RowCount(); ++row) {
            const intptr_t index = rows->RowValue(row);
            if (rows->IsSelected(row) && index >= 0 && index < count)
                entries.push_back(list[index]);
        }
        if (entries.empty()) return;
        written = WriteEntriesText(entries.data(), static_cast<int>(entries.size()), tab,
                                   SystemAnsiCodec(), &text, &error);
    } else {
        written = WriteProfileText(g_profile, true, SystemAnsiCodec(), &text, &error);
    }
    // Checked before the file box opens, so a text that cannot be written never costs the user a
    // choice of file.
    if (!written) return TellFailure(dialog, TextTransferFailure(false, error.message));
    const char* path = Choose(true, selectedOnly ? "Rules.ini" : "Profile.ini");
    if (!path) return;
    std::string message;
    if (!WriteProfileTextFile(path, text, &message)) TellFailure(dialog, message);
}

// The list's import adds to the current tab, or, for a whole profile and the user's yes,
// replaces the profile; the button's import replaces with a whole profile and otherwise adds
// each entry to its own list. Nothing changes before the file has been read whole and the
// programs its rules run have been agreed to; Cancel of the dialog takes it back like any edit.
void Import(HWND dialog, bool wholeProfile) {
    const char* chosen = Choose(false, "");
    if (!chosen) return;
    // Copied at once, because the chooser returns a bare pointer that this function does not own.
    const std::string path = chosen;
    ProfileText parsed;
    std::string message;
    if (!LoadProfileTextFile(path.c_str(), &parsed, &message)) return TellFailure(dialog, message);
    // The button's import replaces only if the file holds a whole profile; with single entries it
    // falls through to adding.
    bool replace = wholeProfile && parsed.wholeProfile;
    if (!wholeProfile && parsed.wholeProfile) {
        char name[sizeof(g_settings.profileName)];
        CopyTextField(name, sizeof(name), g_settings.profileName);
        const int answer = ShowMessageBox(
            dialog, GetString(0, 0), GetString(kStringTransfer, 6),
            MBF_QUESTION | MBF_YESNOCANCEL | MBF_FIRST_LINE_BOLD | MBF_DEFAULT_CANCEL, 0, name);
        // Yes replaces the profile, No adds to the current tab, and any other answer drops the
        // import.
        if (answer != IDYES && answer != IDNO) return;
        replace = answer == IDYES;
    }
    if (!replace) {
        TextError error;
        // Asked before the entries are added, so a refusal leaves g_profile as it was.
        if (!ConfirmTextCommands(dialog, parsed)) return;
        // Refused whole when a list would overflow.
        if (!AddTextEntries(parsed, &g_profile, CurrentTab(), wholeProfile, &error))
            return TellFailure(dialog, TextTransferFailure(true, error.message));
        // Posted, not sent: the dialog rebuilds its list after this command has returned.
        PostMessageA(dialog, WM_COMMAND, IDC_MAIN_REFRESH, 0);
        return;
    }
    if (!ConfirmTextCommands(dialog, parsed)) return;
    ReplaceWithProfileText(parsed, &g_profile);
    ReapplyAllWindows();
    PostMessageA(dialog, WM_COMMAND, IDC_MAIN_REFRESH, 0);
}

}  // namespace

void AppendEntryTransferItems(HMENU menu, bool anySelected) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | (anySelected ? 0 : MF_GRAYED), IDC_MAIN_EXPORT_SELECTED,
                MenuText(0));
    AppendMenuA(menu, MF_STRING, IDC_MAIN_IMPORT_ENTRIES, MenuText(1));
}

void ShowProfileTransferMenu(HWND dialog) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuA(menu, MF_STRING, IDC_MAIN_EXPORT_PROFILE, MenuText(2));
    AppendMenuA(menu, MF_STRING, IDC_MAIN_IMPORT_PROFILE, MenuText(3));
    // Screen coordinates, as TrackPopupMenu expects them; the menu's corner goes to the button's
    // lower left.
    RECT button;
    GetWindowRect(GetDlgItem(dialog, IDC_MAIN_TEXT_FILE), &button);
    // Without TPM_RETURNCMD the choice reaches the dialog as a posted WM_COMMAND, so the menu can
    // be destroyed right away.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, button.left, button.bottom, 0, dialog, nullptr);
    DestroyMenu(menu);
}

// True means the id belongs here, even if the user cancelled or the transfer failed.
bool OnTransferCommand(HWND dialog, int id) {
    switch (id) {
        case IDC_MAIN_TEXT_FILE:
            ShowProfileTransferMenu(dialog);
            return true;
        case IDC_MAIN_EXPORT_SELECTED:
            Export(dialog, true);
            return true;
        case IDC_MAIN_IMPORT_ENTRIES:
            Import(dialog, false);
            return true;
        case IDC_MAIN_EXPORT_PROFILE:
            Export(dialog, false);
            return true;
        case IDC_MAIN_IMPORT_PROFILE:
            Import(dialog, true);
            return true;
        default:
            return false;
    }
}

void SetTransferFileChooser(TransferFileChooser chooser) {
    g_chooser = chooser;
}
