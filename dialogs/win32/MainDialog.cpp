#include "dialogs/win32/MainDialog.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "dialogs/Anchors.h"
#include "dialogs/EntryEdits.h"
#include "dialogs/MainListRows.h"
#include "dialogs/win32/ConfigDialogs.h"
#include "dialogs/win32/MainDialogTransfer.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "engine/Elevation.h"
#include "engine/win32/Engine.h"
#include "engine/win32/ElevatedWindows.h"
#include "engine/win32/MainDialogSeam.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/ProfileJournalFile.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/WindowRules.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/DialogFields.h"
#include "framework/win32/Help.h"
#include "framework/win32/MessageLoop.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/List.h"
#include "ui/win32/PrepareDialog.h"
#include "update/win32/InfoDialog.h"

// 0 is the windows tab and 1 the templates tab. It lives outside the dialog's state, so the dialog
// reopens on the tab last shown.
int g_mainDialogTab = 0;

namespace {

constexpr char kListViewFile[] = "ListView";
constexpr char kHelpFile[] = "Panewright.chm";
constexpr UINT kStringTabs = 10;
constexpr UINT kStringColumns = 20;
constexpr UINT kStringActions = 30;
constexpr UINT kStringMenu = 60;
constexpr UINT kStringBadProfileName = 5025;

// Colours of the rows: the drawing kit's palette entries 46 (highlight), 48 (highlighted text),
// 6 (window), 3 (shadow, a closed window's row; with high contrast 50, the system's grey text)
// and 49 (menu text). A process whose application object never made the kit's resources paints
// with the matching system colours.
enum RowColor { kRowSelected, kRowSelectedText, kRowBack, kRowClosedText, kRowText };
COLORREF RowColorOf(RowColor color) {
    static const int entry[] = {46, 48, 6, 3, 49};
    static const int system[] = {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_WINDOW, COLOR_GRAYTEXT,
                                 COLOR_MENUTEXT};
    const CDrawKit& kit = DrawKit();
    if (!kit.NormalFont()) return GetSysColor(system[color]);
    if (color == kRowClosedText && kit.HighContrastOn()) return kit.Color(50);
    return kit.Color(entry[color]);
}
HFONT RowFont() {
    if (HFONT font = DrawKit().NormalFont()) return font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// What lives only while the dialog is open.
struct MainDialogState {
    // What Cancel restores, together with profileCopy.
    SettingsRecord settingsCopy;
    std::unique_ptr<ProfileRecord> profileCopy{new ProfileRecord};
    CList list;
    // Written to and read from the ListView data file as raw bytes, so a change of the column
    // count changes the file's expected size.
    int32_t widths[kMainListColumns] = {};
    // Stays zero until the dialog is fully set up; until then WM_GETMINMAXINFO sets no limit.
    SIZE minimumSize = {};
    // Empty until RecordAnchors has run, which makes OnSize ignore the earlier size messages.
    std::vector<Anchor> anchors;
    // Set only when the drawing kit has no bold font. This one is owned here and deleted with the
    // state; the kit's font is not.
    HFONT tabFont = nullptr;
};
// Null whenever no dialog exists, and MainDialogProc then handles nothing.
MainDialogState* g_state = nullptr;

// The result points into g_profile, both at the entries and at their count, so changes made
// through it change the profile itself.
EntryList CurrentList() {
    if (g_mainDialogTab == 1)
        return {g_profile.templates, &g_profile.templateCount, kMaxTemplateEntries};
    return {g_profile.windows, &g_profile.windowCount, kMaxWindowEntries};
}

void TakeCopies() {
    g_state->settingsCopy = g_settings;
    std::memcpy(g_state->profileCopy.get(), &g_profile, sizeof(ProfileRecord));
}

// Marks the entries of the selected rows, so the selection can follow them through a change.
void MarkSelection() {
    // g_mainDialogTab changes only in RebuildList, so here it still names the list that the
    // present rows were made from.
    EntryList list = CurrentList();
    const int count = ValidCount(*list.count, list.capacity);
    for (int row = 0; row < g_state->list.RowCount(); ++row) {
        if (!g_state->list.IsSelected(row)) continue;
        const intptr_t index = g_state->list.RowValue(row);
        // A row keeps the index it got at the last rebuild, so the index is checked against the
        // present count before an entry is touched.
        if (index >= 0 && index < count) list.entries[index].actionFlags |= AF_LIST_MARK;
    }
}

void SetCheckBoxes(HWND dialog) {
    SetChecked(dialog, IDC_MAIN_ENABLED, g_profile.enabled != 0);
    SetChecked(dialog, IDC_MAIN_EXPLORER_ONLY, g_profile.explorerOnly != 0);
    SetChecked(dialog, IDC_MAIN_FREEZE, g_profile.freeze != 0);
    SetChecked(dialog, IDC_MAIN_HIDE_CLOSED, g_settings.hideClosed != 0);
}

void RebuildList(HWND dialog) {
    CList& list = g_state->list;
    const int windowCount = ValidCount(g_profile.windowCount, kMaxWindowEntries);
    for (int i = 0; i < windowCount; ++i) {
        WindowEntry& entry = g_profile.windows[i];
        if (entry.hwnd != 0 && !IsWindowVisible(HandleFromValue(entry.hwnd))) entry.hwnd = 0;
    }
    const int top = list.TopRow();
    const int tab =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_MAIN_TABS, TCM_GETCURSEL, 0, 0));
    g_mainDialogTab = tab == 1 ? 1 : 0;
    EntryList entries = CurrentList();
    const int count = ValidCount(*entries.count, entries.capacity);
    // Emptied and filled with redrawing off: screen readers hear the rebuild once, as a reorder
    // with the renamed rows, not as an empty list first.
    SendMessageA(list.ListWindow(), WM_SETREDRAW, FALSE, 0);
    list.ClearRows();
    for (int i = 0; i < count; ++i) {
        WindowEntry& entry = entries.entries[i];
        if (g_mainDialogTab == 0 && g_settings.hideClosed && entry.hwnd == 0) continue;
        const bool marked = IsMarked(entry);
        entry.actionFlags &= ~AF_LIST_MARK;
        const int row = list.AddRow(i);
        if (marked && row >= 0) SendMessageA(list.ListWindow(), LB_SETSEL, TRUE, row);
    }
    SendMessageA(list.ListWindow(), WM_SETREDRAW, TRUE, 0);
    list.LayOut();
    list.SetTopRow(top);
    InvalidateRect(list.ListWindow(), nullptr, TRUE);
}

// For use when the entries kept their order. Commands that add, remove or move entries call
// MarkSelection before the change and RebuildList after it, because the old rows' indexes no
// longer fit by then.
void Refresh(HWND dialog) {
    MarkSelection();
    SetCheckBoxes(dialog);
    RebuildList(dialog);
}

void FillProfileBox(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_MAIN_PROFILE);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : ProfileNames())
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The name is set as text rather than by selecting an item, so it shows even when the box has
    // no such profile.
    SetWindowTextA(box, g_settings.profileName);
}

void StoreColumnWidths() {
    for (int i = 0; i < kMainListColumns; ++i) g_state->widths[i] = g_state->list.ColumnWidth(i);
    WriteDataFile(kListViewFile, -1, g_state->widths, sizeof(g_state->widths));
}

// The list box's keys beyond its own: Delete removes the selected entries, and Enter opens the
// selected entry's properties, as a double click does. Without a selected row Enter stays the
// dialog's OK. The keys are caught on the list box itself; Enter is asked for through
// WM_GETDLGCODE, since the dialog manager would otherwise turn it into the default button.
constexpr UINT_PTR kListKeysId = 1;
bool ListHasSelection(HWND box) {
    return SendMessageA(box, LB_GETSELCOUNT, 0, 0) > 0;
}

void ShowContextMenu(HWND dialog, LPARAM listPoint);

// Where a context menu opened by the keyboard appears, in list box coordinates: at the left of
// the row with the focus rectangle, below its top, or at the list's corner without rows.
LPARAM KeyboardMenuPoint(HWND list) {
    const int caret = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
    RECT row = {};
    if (caret < 0 ||
        SendMessageA(list, LB_GETITEMRECT, caret, reinterpret_cast<LPARAM>(&row)) == LB_ERR)
        row = {0, 0, 0, 0};
    return MAKELPARAM(row.left + 8, row.top + 8);
}

LRESULT CALLBACK ListKeysProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR dialog) noexcept {
    const HWND owner = reinterpret_cast<HWND>(dialog);
    switch (message) {
        case WM_GETDLGCODE: {
            LRESULT code = DefSubclassProc(window, message, wParam, lParam);
            const MSG* pending = reinterpret_cast<const MSG*>(lParam);
            if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN &&
                ListHasSelection(window))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
            if (wParam == VK_DELETE) {
                SendMessageA(owner, WM_COMMAND, IDC_MAIN_REMOVE, 0);
                return 0;
            }
            if (wParam == VK_RETURN && ListHasSelection(window)) {
                SendMessageA(owner, WM_COMMAND, IDC_MAIN_PROPERTIES, 0);
                return 0;
            }
            break;
        case WM_CHAR:
            // The Enter that opened the properties must not also reach the list box as a beep.
            if (wParam == '\r') return 0;
            break;
        case WM_CONTEXTMENU:
            // Shift+F10 (and the menu key on Windows) arrive without a mouse position.
            if (lParam == -1) {
                ShowContextMenu(owner, KeyboardMenuPoint(window));
                return 0;
            }
            break;
        case WM_KEYUP:
            // Wine makes no context menu message of the menu key: the list opens its menu itself
            // and keeps the key from the default handling that would open it a second time.
            if (wParam == VK_APPS) {
                ShowContextMenu(owner, KeyboardMenuPoint(window));
                return 0;
            }
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void CloseDialog(HWND dialog) {
    // The subclass is taken off while the list can still name its list box, that is, before
    // Release.
    if (HWND box = g_state->list.ListWindow()) RemoveWindowSubclass(box, ListKeysProc, kListKeysId);
    g_state->list.Release();
    // DestroyWindow delivers WM_NCDESTROY before it returns, so g_state is null afterwards.
    // Callers must finish with the state, such as storing the column widths, before they call
    // CloseDialog.
    DestroyWindow(dialog);
}

void OnOk(HWND dialog) {
    SaveAll();
    StoreColumnWidths();
    CloseDialog(dialog);
    UpdateAppTrayIcon(true);
}

void OnCancel(HWND dialog) {
    // Only the records in memory go back; profile files saved or deleted while the dialog was open
    // stay as they are. Column widths are kept even on Cancel.
    g_settings = g_state->settingsCopy;
    std::memcpy(&g_profile, g_state->profileCopy.get(), sizeof(ProfileRecord));
    StoreColumnWidths();
    CloseDialog(dialog);
    UpdateAppTrayIcon(true);
}

void OnNew(HWND dialog) {
    MarkSelection();
    NewEntryAfterMark(CurrentList());
    RebuildList(dialog);
    RunWindowPropertiesDialog(dialog);
    Refresh(dialog);
    // The keyboard goes on in the list, at the new rule, wherever New was chosen from (its
    // button's mnemonic leaves the focus on the button).
    if (HWND list = g_state->list.ListWindow()) {
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        const int row = g_state->list.FirstSelectedRow();
        if (row >= 0) SendMessageA(list, LB_SETCARETINDEX, row, FALSE);
    }
}

void OnRemove(HWND dialog) {
    MarkSelection();
    // Removal shifts the later entries down, which leaves the old rows with wrong indexes until
    // the rebuild.
    RemoveMarked(CurrentList());
    RebuildList(dialog);
}

void OnMove(HWND dialog, bool up) {
    MarkSelection();
    MoveMarked(CurrentList(), up);
    RebuildList(dialog);
}

void OnProfileSelected(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_MAIN_PROFILE);
    const LRESULT selected = SendMessageA(box, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected.
    if (selected < 0) return;
    char name[kProfileNameSize] = {};
    // The length does not count the terminating zero, so a name as long as the buffer is already
    // too long.
    if (SendMessageA(box, CB_GETLBTEXTLEN, selected, 0) >= static_cast<LRESULT>(sizeof(name)))
        return;
    SendMessageA(box, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(name));
    // Loading replaces g_profile, so the edits to the profile being left are written out first.
    SaveProfile();
    LoadProfile(name, dialog);
    UpdateAppTrayIcon(true);
}

void OnProfileSave(HWND dialog) {
    char name[kProfileNameSize] = {};
    GetDlgItemTextA(dialog, IDC_MAIN_PROFILE, name, sizeof(name));
    // The name becomes part of a file name in the data folder: a name that would name another
    // file, or none, is refused before anything is written.
    if (!IsSafeProfileName(name)) {
        ShowMessageBox(dialog, nullptr, GetString(kStringBadProfileName, 0),
                       MBF_EXCLAMATION | MBF_OK, 0, name);
        return;
    }
    // SaveProfile takes no name, so the settings must carry the new one before it is called.
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), name);
    SaveProfile();
    FillProfileBox(dialog);
    BuildTriggerTable();
}

void OnProfileDelete(HWND dialog) {
    char name[kProfileNameSize] = {};
    GetDlgItemTextA(dialog, IDC_MAIN_PROFILE, name, sizeof(name));
    char stem[kProfileNameSize + 16];
    if (!ProfileFileStem(name, stem, sizeof(stem))) return;
    if (g_mainWindow) UnregisterHotKey(g_mainWindow, ProfileHotKeyId(name));
    DeleteDataFile(stem);
    DiscardProfileJournal(stem);
    // The first profile of the box as it was before the deletion becomes current; when that was
    // the deleted one it cannot be read and the current profile stays.
    char first[kProfileNameSize] = {};
    HWND box = GetDlgItem(dialog, IDC_MAIN_PROFILE);
    if (SendMessageA(box, CB_GETCOUNT, 0, 0) > 0 &&
        SendMessageA(box, CB_GETLBTEXTLEN, 0, 0) < static_cast<LRESULT>(sizeof(first))) {
        SendMessageA(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        LoadProfile(first, dialog);
        UpdateAppTrayIcon(true);
    }
    FillProfileBox(dialog);
    BuildTriggerTable();
}

void OnExplorerOnly(HWND dialog) {
    const bool checked = IsChecked(dialog, IDC_MAIN_EXPLORER_ONLY);
    g_profile.explorerOnly = checked ? 1 : 0;
    // The templates are passed directly rather than through CurrentList, because the switch acts
    // on them whichever tab is shown.
    ApplyExplorerOnly({g_profile.templates, &g_profile.templateCount, kMaxTemplateEntries}, checked,
                      g_specialTemplates[ST_EXPLORER], g_specialTemplates[ST_NOT_EXPLORER_IGNORE]);
    Refresh(dialog);
}

void OnFreeze(HWND dialog) {
    const bool checked = IsChecked(dialog, IDC_MAIN_FREEZE);
    g_profile.freeze = checked ? 1 : 0;
    // As with the Explorer switch, this works on the templates whichever tab is open, and the
    // refresh then shows the result.
    ApplyFreeze({g_profile.templates, &g_profile.templateCount, kMaxTemplateEntries}, checked,
                g_specialTemplates[ST_FREEZE]);
    Refresh(dialog);
}

void ShowContextMenu(HWND dialog, LPARAM listPoint) {
    // The two halves are signed 16-bit numbers: without the cast, a coordinate of -1 would arrive
    // as 65535.
    POINT point = {static_cast<int16_t>(LOWORD(listPoint)),
                   static_cast<int16_t>(HIWORD(listPoint))};
    ClientToScreen(g_state->list.ListWindow(), &point);
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    // The order must match the menu strings, because the same i picks both the text and the
    // command.
    const UINT commands[] = {IDC_MAIN_PROPERTIES, IDC_MAIN_REMOVE, IDC_MAIN_MOVE_UP,
                             IDC_MAIN_MOVE_DOWN};
    for (int i = 0; i < 4; ++i) {
        const char* text = GetString(kStringMenu, i);
        AppendMenuA(menu, MF_STRING, commands[i], text ? text : "");
        if (i == 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
    bool anySelected = false;
    for (int row = 0; row < g_state->list.RowCount() && !anySelected; ++row)
        anySelected = g_state->list.IsSelected(row);
    AppendEntryTransferItems(menu, anySelected);
    SetMenuDefaultItem(menu, IDC_MAIN_PROPERTIES, FALSE);
    // The chosen item arrives later as a WM_COMMAND to the dialog and runs through OnCommand, so
    // the menu can be destroyed right after this call.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, point.x, point.y, 0, dialog, nullptr);
    DestroyMenu(menu);
}

// Handles the dialog's own controls, the context menu's choices and the commands that the list's
// keys and double clicks send.
void OnCommand(HWND dialog, int id, int code) {
    switch (id) {
        case IDOK:
            OnOk(dialog);
            break;
        case IDC_MAIN_APPLY:
            // The copies are renewed, so a later Cancel goes back to the applied state and not to
            // the one at opening.
            TakeCopies();
            SaveAll();
            Refresh(dialog);
            break;
        case IDCANCEL:
            OnCancel(dialog);
            break;
        case IDC_MAIN_PROPERTIES:
            // The engine leaves windows alone while an entry is edited.
            SetHooks(false);
            RunWindowPropertiesDialog(dialog);
            Refresh(dialog);
            // The hooks return only after the refresh is done with the entries.
            SetHooks(true);
            break;
        case IDC_MAIN_OPTIONS:
            // Captions are drawn with the separator from the settings, which the options may have
            // changed.
            if (RunOptionsDialog(dialog) == IDOK) RebuildList(dialog);
            break;
        case IDC_MAIN_TRIGGER:
            RunTriggerDialog(dialog);
            SaveProfile();
            BuildTriggerTable();
            break;
        case IDC_MAIN_ABOUT:
            ShowInfoDialog(dialog);
            break;
        case IDC_MAIN_NEW:
            OnNew(dialog);
            break;
        case IDC_MAIN_REMOVE:
            OnRemove(dialog);
            break;
        case IDC_MAIN_MOVE_UP:
            OnMove(dialog, true);
            break;
        case IDC_MAIN_MOVE_DOWN:
            OnMove(dialog, false);
            break;
        case IDC_MAIN_HELP:
            ShowHelp(kHelpFile, nullptr);
            break;
        case IDC_MAIN_QUIT:
            // Sent rather than posted: the records are saved and the dialog is gone before the
            // request to quit is queued.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            if (g_mainWindow)
                PostMessageA(g_mainWindow, FM_QUIT, 0, 0);
            else
                PostQuitMessage(0);
            break;
        case IDC_MAIN_REFRESH:
            Refresh(dialog);
            break;
        case IDC_MAIN_PROFILE:
            // The box also reports typing and dropping down; only a choice from its list loads a
            // profile, so a new name can be typed for Save.
            if (code == CBN_SELCHANGE) OnProfileSelected(dialog);
            break;
        case IDC_MAIN_SAVE:
            OnProfileSave(dialog);
            break;
        case IDC_MAIN_DELETE:
            OnProfileDelete(dialog);
            break;
        case IDC_MAIN_ENABLED:
            g_profile.enabled = IsChecked(dialog, IDC_MAIN_ENABLED) ? 1 : 0;
            UpdateAppTrayIcon(true);
            break;
        case IDC_MAIN_HIDE_CLOSED:
            g_settings.hideClosed = IsChecked(dialog, IDC_MAIN_HIDE_CLOSED) ? 1 : 0;
            Refresh(dialog);
            break;
        case IDC_MAIN_EXPLORER_ONLY:
            OnExplorerOnly(dialog);
            break;
        case IDC_MAIN_FREEZE:
            OnFreeze(dialog);
            break;
        default:
            // Ids without a case above, such as IDC_MAIN_TEXT_FILE, are passed on to the transfer
            // commands.
            OnTransferCommand(dialog, id);
            break;
    }
}

// The text of one cell of the row of entry `index`; the painted rows and what screen readers read
// of them come from here.
void CellText(const WindowEntry& entry, intptr_t index, int column, char* out, size_t size) {
    switch (column) {
        case 0:
            std::snprintf(out, size, "%d", static_cast<int>(index));
            break;
        case 1: {
            char separator[3] = {g_settings.captionSeparator[0], g_settings.captionSeparator[1], 0};
            CaptionText(entry, separator, out, size);
            break;
        }
        case 2:
            std::snprintf(out, size, "%.*s", kClassSize, entry.windowClass);
            break;
        case 3:
            std::snprintf(out, size, "%.*s", kProgramSize, entry.program);
            break;
        case 4: {
            const char* words[15];
            for (int k = 0; k < 15; ++k) words[k] = GetString(kStringActions, k);
            ActionSummary(entry.actionFlags, words, out, size);
            if (entry.hwnd && RunsAsAdministrator(HandleFromValue(entry.hwnd)))
                AppendInfoNotice(out, size, GetString(kStringElevated, 0));
            break;
        }
        default:
            if (size) out[0] = 0;
            break;
    }
}

bool RowCellText(void*, intptr_t index, int column, char* out, size_t size) {
    EntryList entries = CurrentList();
    if (index < 0 || index >= ValidCount(*entries.count, entries.capacity)) return false;
    CellText(entries.entries[index], index, column, out, size);
    return true;
}

void DrawRow(const DRAWITEMSTRUCT& draw) {
    CList& list = g_state->list;
    if (list.RowCount() == 0 || static_cast<int>(draw.itemID) < 0) return;
    EntryList entries = CurrentList();
    const intptr_t index = static_cast<intptr_t>(draw.itemData);
    if (index < 0 || index >= ValidCount(*entries.count, entries.capacity)) return;
    const WindowEntry& entry = entries.entries[index];
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    const COLORREF back = RowColorOf(selected ? kRowSelected : kRowBack);
    const COLORREF text = selected                                    ? RowColorOf(kRowSelectedText)
                          : (g_mainDialogTab == 0 && entry.hwnd == 0) ? RowColorOf(kRowClosedText)
                                                                      : RowColorOf(kRowText);
    HDC dc = draw.hDC;
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &draw.rcItem, brush);
    DeleteObject(brush);
    SetBkColor(dc, back);
    SetTextColor(dc, text);
    HGDIOBJ previousFont = SelectObject(dc, RowFont());

    char cells[kMainListColumns][1100];
    for (int column = 0; column < kMainListColumns; ++column)
        CellText(entry, index, column, cells[column], sizeof(cells[column]));

    for (int column = 0; column < kMainListColumns && column < list.ColumnCount(); ++column) {
        RECT cell = draw.rcItem;
        cell.left = list.ColumnLeft(column) + 3;
        cell.right =
            (column + 1 < list.ColumnCount() ? list.ColumnLeft(column + 1) : list.TotalWidth()) - 3;
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                      (column == 3 ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS);
        DrawTextA(dc, cells[column], -1, &cell, format);
    }
    SelectObject(dc, previousFont);
    if (draw.itemState & ODS_FOCUS) DrawFocusRect(dc, &draw.rcItem);
}

// The items are entry indexes of the current list, so this gives the right order only while
// g_mainDialogTab matches the rows being added.
int CompareRowItems(const COMPAREITEMSTRUCT& compare) {
    EntryList entries = CurrentList();
    const int count = ValidCount(*entries.count, entries.capacity);
    const intptr_t i1 = static_cast<intptr_t>(compare.itemData1);
    const intptr_t i2 = static_cast<intptr_t>(compare.itemData2);
    // An index outside the list compares as equal instead of reading past the entries.
    if (i1 < 0 || i1 >= count || i2 < 0 || i2 >= count) return 0;
    return CompareRows(entries.entries[i1], static_cast<int>(i1), entries.entries[i2],
                       static_cast<int>(i2), g_settings.sortColumn, g_settings.sortDirection);
}

// Must run after the dialog has its opening layout and the list stands in its place, since the
// rectangles and client size taken here are the base for later resizing. A control missing from
// the table keeps its place.
void RecordAnchors(HWND dialog) {
    struct {
        int id;
        AnchorKind kind;
    } const table[] = {
        {IDC_MAIN_TABS, AnchorKind::StretchBoth},
        {IDC_MAIN_LIST, AnchorKind::StretchBoth},
        {IDC_MAIN_PROFILE_GROUP, AnchorKind::StretchWidth},
        {IDC_MAIN_PROFILE, AnchorKind::StretchWidth},
        {IDOK, AnchorKind::Right},
        {IDC_MAIN_APPLY, AnchorKind::Right},
        {IDCANCEL, AnchorKind::Right},
        {IDC_MAIN_PROPERTIES, AnchorKind::Right},
        {IDC_MAIN_NEW, AnchorKind::Right},
        {IDC_MAIN_REMOVE, AnchorKind::Right},
        {IDC_MAIN_MOVE_UP, AnchorKind::Right},
        {IDC_MAIN_MOVE_DOWN, AnchorKind::Right},
        {IDC_MAIN_TEXT_FILE, AnchorKind::Right},
        {IDC_MAIN_TRIGGER, AnchorKind::Right},
        {IDC_MAIN_SAVE, AnchorKind::Right},
        {IDC_MAIN_DELETE, AnchorKind::Right},
        {IDC_MAIN_ENABLED, AnchorKind::Right},
        {IDC_MAIN_EXPLORER_ONLY, AnchorKind::Right},
        {IDC_MAIN_FREEZE, AnchorKind::Right},
        {IDC_MAIN_HIDE_CLOSED, AnchorKind::Right},
        {IDC_MAIN_OPTIONS, AnchorKind::RightBottom},
        {IDC_MAIN_HELP, AnchorKind::RightBottom},
        {IDC_MAIN_ABOUT, AnchorKind::RightBottom},
        {IDC_MAIN_QUIT, AnchorKind::RightBottom},
    };
    RECT client;
    GetClientRect(dialog, &client);
    for (const auto& row : table) {
        HWND control = GetDlgItem(dialog, row.id);
        if (!control) continue;
        RECT rect;
        GetWindowRect(control, &rect);
        // Turns both corners from screen coordinates into the dialog's client coordinates, which
        // SetWindowPos expects for child windows.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        // A drop-down combo box's window is as tall as its list; its shown height is what moves.
        g_state->anchors.push_back(MakeAnchor(
            row.id, row.kind, {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top},
            client.right, client.bottom));
    }
}

void OnSize(HWND dialog) {
    // Size messages also arrive while the dialog is being created, before any anchor is recorded.
    if (!g_state || g_state->anchors.empty()) return;
    RECT client;
    GetClientRect(dialog, &client);
    for (const Anchor& anchor : g_state->anchors) {
        // Each place comes from the recorded anchor and not from where the control stands now, so
        // repeated resizing adds up no rounding errors.
        const AnchorRect r = PlaceAnchored(anchor, client.right, client.bottom);
        SetWindowPos(GetDlgItem(dialog, anchor.id), nullptr, r.left, r.top, r.width, r.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

void OnInitDialog(HWND dialog) {
    TakeCopies();
    g_mainDialog = dialog;

    PrepareDialog(dialog);
    SetClassLongPtrA(dialog, GCLP_HICON,
                     reinterpret_cast<LONG_PTR>(
                         LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP))));
    SetForegroundWindow(dialog);

    FillProfileBox(dialog);

    HWND tabs = GetDlgItem(dialog, IDC_MAIN_TABS);
    HFONT bold = DrawKit().BoldFont();
    if (!bold) {
        LOGFONTA font = {};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof(font),
                   &font);
        font.lfWeight = FW_BOLD;
        g_state->tabFont = CreateFontIndirectA(&font);
        bold = g_state->tabFont;
    }
    SendMessageA(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
    // The padding is in pixels: it grows with the DPI as the tab font does.
    const double dpi = DrawKit().DpiFactor();
    SendMessageA(tabs, TCM_SETPADDING, 0,
                 MAKELPARAM(static_cast<int>(4 * dpi), static_cast<int>(3 * dpi)));
    for (int i = 0; i < 2; ++i) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        const char* text = GetString(kStringTabs, i);
        item.pszText = const_cast<char*>(text ? text : "");
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tabs, TCM_SETCURSEL, g_mainDialogTab, 0);

    RECT place = {};
    CList& list = g_state->list;
    if (list.CreateInPlaceOf(IDC_MAIN_LIST, dialog, dialog, GetDlgItem(dialog, IDC_MAIN_LIST),
                             kListFlagBorder | kListFlagTabStop, &place) != 0)
        return;

    if (ReadDataFile(kListViewFile, -1, g_state->widths, sizeof(g_state->widths)) !=
            sizeof(g_state->widths) ||
        !StoredColumnWidthsUsable(g_state->widths))
        DefaultColumnWidths(place.right - place.left, GetSystemMetrics(SM_CXVSCROLL),
                            g_state->widths);
    for (int i = 0; i < kMainListColumns; ++i) {
        const char* text = GetString(kStringColumns, i);
        list.AddColumn(text ? text : "", g_state->widths[i], 0);
    }
    list.SetSortIndicator(g_settings.sortColumn, g_settings.sortDirection);
    list.SetCellTextSource(RowCellText, nullptr);

    SetWindowPos(list.Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowSubclass(list.ListWindow(), ListKeysProc, kListKeysId,
                      reinterpret_cast<DWORD_PTR>(dialog));
    SetCheckBoxes(dialog);
    RebuildList(dialog);
    // The keyboard starts in the list: arrows select rows, Delete removes them, Tab leaves.
    SetFocus(list.ListWindow());

    RECT outer;
    GetWindowRect(dialog, &outer);
    g_state->minimumSize = {outer.right - outer.left, outer.bottom - outer.top};
    RecordAnchors(dialog);
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (!g_state) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(dialog);
            return FALSE;  // the focus was placed already
        case WM_COMMAND:
            OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        // The list's own notification: the control's id is in the low word and the event in the
        // high word.
        case kMsgItemNotify:
            if (LOWORD(wParam) != IDC_MAIN_LIST) return FALSE;
            switch (HIWORD(wParam)) {
                case kListSortChanged: {
                    int column, direction;
                    g_state->list.SortState(&column, &direction);
                    // The list has only changed its indicator; the comparison reads the settings,
                    // so they are updated before the refresh sorts the rows again.
                    g_settings.sortColumn = column;
                    g_settings.sortDirection = direction;
                    SendMessageA(dialog, WM_COMMAND, IDC_MAIN_REFRESH, 0);
                    break;
                }
                case kListDoubleClick:
                    SendMessageA(dialog, WM_COMMAND, IDC_MAIN_PROPERTIES, 0);
                    break;
                case kListRightUp:
                    ShowContextMenu(dialog, lParam);
                    break;
                default:
                    break;
            }
            return TRUE;
        case WM_NOTIFY: {
            const NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
            // No selection is marked here: it belongs to the tab being left. RebuildList picks up
            // the new tab itself.
            if (header->idFrom == IDC_MAIN_TABS && header->code == TCN_SELCHANGE)
                RebuildList(dialog);
            return TRUE;
        }
        case WM_DRAWITEM:
            if (wParam != IDC_MAIN_LIST) return FALSE;
            DrawRow(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            // A dialog procedure's return value only says that the message was handled; the answer
            // itself goes here.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
            return TRUE;
        case WM_COMPAREITEM:
            if (wParam != IDC_MAIN_LIST) return FALSE;
            // WM_COMPAREITEM is an exception to that: its result is returned directly.
            return CompareRowItems(*reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        case WM_SIZE:
            OnSize(dialog);
            return TRUE;
        case WM_GETMINMAXINFO:
            if (g_state->minimumSize.cx > 0) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMinTrackSize.x = g_state->minimumSize.cx;
                info->ptMinTrackSize.y = g_state->minimumSize.cy;
            }
            return TRUE;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of wParam itself, so they are masked off: 0xF063
            // becomes 0xF060, which is SC_CLOSE. Closing the window this way acts as Cancel.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                OnCancel(dialog);
                SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            if (g_mainDialog == dialog) g_mainDialog = nullptr;
            return FALSE;
        case WM_NCDESTROY: {
            MainDialogState* state = g_state;
            // Cleared first, so messages that reach the dialog procedure during the clean-up find
            // no state and are ignored.
            g_state = nullptr;
            // After CloseDialog this is a second release; when the dialog is destroyed in another
            // way it is the first.
            state->list.Release();
            // The child windows are already destroyed at this point, so the tab control no longer
            // uses the font.
            if (state->tabFont) DeleteObject(state->tabFont);
            delete state;
            return FALSE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

// The pointer is good only until the dialog closes, so callers should ask again instead of keeping
// it.
CList* MainDialogList() {
    return g_state ? &g_state->list : nullptr;
}

void CreateMainDialog() {
    // Only one main dialog exists at a time. Both are tested because g_mainDialog is cleared at
    // WM_DESTROY, a little before the state is freed.
    if (g_mainDialog || g_state) return;
    // WM_INITDIALOG arrives inside CreateDialogParamA, and the procedure ignores messages without
    // a state, so this must come first.
    g_state = new MainDialogState;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    if (!CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                            MainDialogProc, 0)) {
        // If the dialog got as far as WM_NCDESTROY, the state is already freed and g_state is
        // null, which makes this delete do nothing.
        delete g_state;
        g_state = nullptr;
        g_mainDialog = nullptr;
    }
}
