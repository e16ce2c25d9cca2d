#include <cstring>
#include <string>

#include "dialogs/EntryEdits.h"
#include "dialogs/PropertiesForm.h"
#include "dialogs/win32/ConfigDialogs.h"
#include "dialogs/win32/MainDialog.h"
#include "engine/EntryList.h"
#include "engine/Records.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/WindowRules.h"
#include "framework/StringTable.h"
#include "framework/win32/DialogFields.h"
#include "framework/win32/Help.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "ui/win32/DialogRows.h"
#include "ui/win32/List.h"
#include "ui/win32/PrepareDialog.h"

namespace {

constexpr char kHelpFile[] = "Panewright.chm";
constexpr char kHelpTopic[] = "WindowProperties.htm";
// Columns 0-1 are the position sources, 2-3 the size sources and 4-6 the states; OnInit and
// ControlsFromForm count on this layout.
constexpr int kStringSources = 40;  // Last/This position, Last/This size, the three states
constexpr int kStringModes = 50;
// Sent to the main dialog by OnOk, so it has to match the id that dialog handles.
constexpr int kRemoveCommand = 22;
// Goes in the lParam of IDOK. A click on the button puts the button's window handle there, so the
// mark tells OnTemplate's call apart.
constexpr LPARAM kFromTemplate = 1;

// The position in this array is the index into PropertiesForm::general, so the order must match
// the form's.
const int kGeneralSwitchIds[kGeneralSwitches] = {
    IDC_PROP_KEEP,     IDC_PROP_IGNORE,   IDC_PROP_CLOSE,    IDC_PROP_IGNORE_IF_EXISTS,
    IDC_PROP_ONE_TIME, IDC_PROP_ACTIVATE, IDC_PROP_VIEW_MODE};

struct TextField {
    int id;
    std::string PropertiesForm::*text;
    int limit;  // characters the entry can hold; 0 for the number fields
};
// The limits are one below the field sizes, leaving room for the terminating null.
const TextField kTextFields[] = {
    {IDC_PROP_CAPTION, &PropertiesForm::caption, kCaptionSize - 1},
    {IDC_PROP_CLASS, &PropertiesForm::windowClass, kClassSize - 1},
    {IDC_PROP_PROGRAM, &PropertiesForm::program, kProgramSize - 1},
    {IDC_PROP_X, &PropertiesForm::x, 0},
    {IDC_PROP_Y, &PropertiesForm::y, 0},
    {IDC_PROP_WIDTH, &PropertiesForm::width, 0},
    {IDC_PROP_HEIGHT, &PropertiesForm::height, 0},
    {IDC_PROP_TEXT_DELAY_MS, &PropertiesForm::textDelayMs, 0},
    {IDC_PROP_TIME_DELAY_MS, &PropertiesForm::timeDelayMs, 0},
    {IDC_PROP_COMMAND, &PropertiesForm::command, kCommandSize - 1},
};

// The member holds the selected item's index, or -1 (CB_ERR) when nothing is selected.
struct ComboField {
    int id;
    int PropertiesForm::*item;
};
const ComboField kComboFields[] = {
    {IDC_PROP_CAPTION_MODE, &PropertiesForm::captionMode},
    {IDC_PROP_CLASS_MODE, &PropertiesForm::classMode},
    {IDC_PROP_PROGRAM_MODE, &PropertiesForm::programMode},
    {IDC_PROP_POSITION, &PropertiesForm::positionItem},
    {IDC_PROP_SIZE_SOURCE, &PropertiesForm::sizeItem},
    {IDC_PROP_STATE, &PropertiesForm::stateItem},
};

struct CheckField {
    int id;
    bool PropertiesForm::*checked;
};
const CheckField kCheckFields[] = {
    {IDC_PROP_MOVE, &PropertiesForm::move},
    {IDC_PROP_SIZE, &PropertiesForm::size},
    {IDC_PROP_CHANGE_STATE, &PropertiesForm::changeState},
    {IDC_PROP_TEXT_DELAY, &PropertiesForm::textDelay},
    {IDC_PROP_TIME_DELAY, &PropertiesForm::timeDelay},
    {IDC_PROP_EXECUTE, &PropertiesForm::execute},
};

// What lives while the dialog is open: the entry's bytes as they were at opening, which Cancel
// puts back, and the tab it was opened from. Where the entry is lives in g_heldEntry: the engine
// keeps running in this dialog's modal loop and may move it, or a profile switch may replace it.
struct PropertiesState {
    WindowEntry saved = {};
    bool templatesTab = false;
};

// The held entry, or null once it is gone: then the dialog writes nowhere.
WindowEntry* HeldWindowEntry() {
    // A negative index means that no entry is held. The upper bound is tested against the current
    // count on every call: with 4 entries left, index 4 gives null. The pointer is good only for
    // the command at hand, because the entry can move while messages are processed.
    if (g_heldEntry.index < 0) return nullptr;
    if (g_heldEntry.inTemplates)
        return g_heldEntry.index < ValidCount(g_profile.templateCount, kMaxTemplateEntries)
                   ? &g_profile.templates[g_heldEntry.index]
                   : nullptr;
    return g_heldEntry.index < ValidCount(g_profile.windowCount, kMaxWindowEntries)
               ? &g_profile.windows[g_heldEntry.index]
               : nullptr;
}

// Only the first character of the setting counts. Fill and Read both use it, so a text is taken
// apart with the same separator it was shown with.
char Separator() {
    return g_settings.captionSeparator[0];
}

// The stored handle may outlive its window, so it is tested on each use; null stands both for no
// handle and for a window that is gone.
HWND EntryWindow(const WindowEntry& entry) {
    if (entry.hwnd == 0) return nullptr;
    HWND window = HandleFromValue(entry.hwnd);
    return IsWindow(window) ? window : nullptr;
}

// None of these calls waits for the window's thread, so a program that stopped answering cannot
// hold up the dialog.
void Capture(HWND window, WindowEntry& entry, bool takePosition, bool takeSize) {
    // These are screen coordinates, and the place takes the right and bottom edges, not width and
    // height. The two flags tell CaptureWindow which parts of the entry to take over.
    RECT rect = {};
    GetWindowRect(window, &rect);
    const WindowPlace place = {IsZoomed(window) != FALSE,
                               IsIconic(window) != FALSE,
                               rect.left,
                               rect.top,
                               rect.right,
                               rect.bottom};
    CaptureWindow(entry, place, takePosition, takeSize);
}

// The asynchronous forms only queue the request for a window of another thread.
void ApplyToWindow(const WindowEntry& entry) {
    // The entry must already hold the wanted values, because the controls are not consulted here;
    // IDC_PROP_SET calls Read first for this reason.
    HWND window = EntryWindow(entry);
    if (!window) return;
    const SetWindowPlan plan = PlanSetWindow(entry);
    PlaceWindowAsync(window, entry, plan.placement, true, plan.positionFlags);
}

// One buffer serves all text fields, so a text is cut at kCommandSize characters.
std::string ControlText(HWND dialog, int id) {
    char text[kCommandSize + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Collects the raw contents of the controls without judging them; ReadPropertiesForm turns them
// into entry values. lastState has no control to be read from and keeps the form's default.
PropertiesForm FormFromControls(HWND dialog) {
    PropertiesForm form;
    for (const TextField& field : kTextFields) form.*field.text = ControlText(dialog, field.id);
    for (const ComboField& field : kComboFields)
        form.*field.item =
            static_cast<int>(SendDlgItemMessageA(dialog, field.id, CB_GETCURSEL, 0, 0));
    for (const CheckField& field : kCheckFields) form.*field.checked = IsChecked(dialog, field.id);
    for (int i = 0; i < kGeneralSwitches; ++i)
        form.general[i] = IsChecked(dialog, kGeneralSwitchIds[i]);
    return form;
}

void ControlsFromForm(HWND dialog, const PropertiesForm& form) {
    for (const TextField& field : kTextFields)
        SetDlgItemTextA(dialog, field.id, (form.*field.text).c_str());
    // CB_SETCURSEL sends no selection notice to the dialog. Otherwise setting the position box
    // would lead OnCommand back into Fill.
    for (const ComboField& field : kComboFields)
        SendDlgItemMessageA(dialog, field.id, CB_SETCURSEL, form.*field.item, 0);
    for (const CheckField& field : kCheckFields) SetChecked(dialog, field.id, form.*field.checked);
    for (int i = 0; i < kGeneralSwitches; ++i)
        SetChecked(dialog, kGeneralSwitchIds[i], form.general[i]);
    // A negative lastState leaves the label alone; a state of 2 shows column 4 + 2 = 6.
    if (form.lastState >= 0)
        SetDlgItemTextA(dialog, IDC_PROP_LAST_STATE, GetString(kStringSources, 4 + form.lastState));
}

// Starts from what the controls show, so a member that FillPropertiesForm does not set keeps its
// current content instead of being blanked.
void Fill(HWND dialog, const WindowEntry& entry) {
    PropertiesForm form = FormFromControls(dialog);
    FillPropertiesForm(entry, Separator(), form);
    ControlsFromForm(dialog, form);
    // Worked out from the entry and not from the check boxes, so a changed switch must go through
    // Read before Fill can enable its controls.
    const PropertiesEnabling enabling = EnablingOf(entry);
    EnableControls(enabling.positionSource, dialog, IDC_PROP_POSITION, 0);
    EnableControls(enabling.position, dialog, IDC_PROP_X_LABEL, IDC_PROP_X, IDC_PROP_Y_LABEL,
                   IDC_PROP_Y, 0);
    EnableControls(enabling.sizeSource, dialog, IDC_PROP_SIZE_SOURCE, 0);
    EnableControls(enabling.size, dialog, IDC_PROP_W_LABEL, IDC_PROP_WIDTH, IDC_PROP_H_LABEL,
                   IDC_PROP_HEIGHT, 0);
    EnableControls(enabling.state, dialog, IDC_PROP_STATE, 0);
    EnableControls(enabling.textDelay, dialog, IDC_PROP_TEXT_DELAY_MS, IDC_PROP_TEXT_DELAY_UNIT, 0);
    EnableControls(enabling.timeDelay, dialog, IDC_PROP_TIME_DELAY_MS, IDC_PROP_TIME_DELAY_UNIT, 0);
    EnableControls(enabling.command, dialog, IDC_PROP_COMMAND, 0);
}

void Read(HWND dialog, WindowEntry& entry) {
    ReadPropertiesForm(FormFromControls(dialog), Separator(), entry);
}

// Item 0 is the text in firstColumn: the state box, with first column 4 and count 3, gets columns
// 4, 5 and 6 as items 0, 1 and 2. Item indexes are what the form stores, so a missing text still
// takes up an item and the box must not sort.
void FillCombo(HWND dialog, int id, int stringId, int firstColumn, int count) {
    for (int column = firstColumn; column < firstColumn + count; ++column) {
        const char* text = GetString(stringId, column);
        SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(text ? text : ""));
    }
}

// The index of the entry of the main dialog's topmost selected row in the list of its current
// tab, or -1.
int SelectedEntry(bool* templatesTab) {
    // No list means that the main dialog is closed; *templatesTab then stays as the caller set it.
    CList* list = MainDialogList();
    if (!list) return -1;
    *templatesTab = g_mainDialogTab == 1;
    const int count = *templatesTab ? ValidCount(g_profile.templateCount, kMaxTemplateEntries)
                                    : ValidCount(g_profile.windowCount, kMaxWindowEntries);
    // The first selected row decides: if its value is outside the list, the answer is -1 and later
    // selected rows are not tried.
    for (int row = 0; row < list->RowCount(); ++row) {
        if (!list->IsSelected(row)) continue;
        const intptr_t index = list->RowValue(row);
        return index >= 0 && index < count ? static_cast<int>(index) : -1;
    }
    return -1;
}

bool OnInit(HWND dialog, PropertiesState* state) {
    PrepareDialog(dialog);
    LevelDialogRows(dialog);
    g_heldEntry = {false, SelectedEntry(&state->templatesTab)};
    g_heldEntry.inTemplates = state->templatesTab;
    WindowEntry* held = HeldWindowEntry();
    if (!held) return false;
    WindowEntry& entry = *held;
    std::memcpy(&state->saved, &entry, sizeof(WindowEntry));

    for (int id : {IDC_PROP_CAPTION_MODE, IDC_PROP_CLASS_MODE, IDC_PROP_PROGRAM_MODE})
        FillCombo(dialog, id, kStringModes, 0, 5);
    FillCombo(dialog, IDC_PROP_POSITION, kStringSources, 0, 2);
    FillCombo(dialog, IDC_PROP_SIZE_SOURCE, kStringSources, 2, 2);
    FillCombo(dialog, IDC_PROP_STATE, kStringSources, 4, 3);
    for (const TextField& field : kTextFields)
        if (field.limit) SendDlgItemMessageA(dialog, field.id, EM_LIMITTEXT, field.limit, 0);

    const bool lastPosition = (entry.actionFlags & AF_LAST_POSITION) != 0;
    const bool lastSize = (entry.actionFlags & AF_LAST_SIZE) != 0;
    HWND window = EntryWindow(entry);
    if (window && (lastPosition || lastSize)) Capture(window, entry, lastPosition, lastSize);
    if (entry.hwnd != 0) {
        char caption[kCaptionSize] = {};
        if (window) ReadWindowCaption(window, caption);
        SetDlgItemTextA(dialog, IDC_PROP_CURRENT_CAPTION, caption);
    } else {
        EnableControls(false, dialog, IDC_PROP_GET, IDC_PROP_SET, 0);
    }
    Fill(dialog, entry);

    if (state->templatesTab ||
        ValidCount(g_profile.templateCount, kMaxTemplateEntries) >= kMaxTemplateEntries)
        DestroyWindow(GetDlgItem(dialog, IDC_PROP_TEMPLATE));
    if (state->templatesTab) {
        DestroyWindow(GetDlgItem(dialog, IDC_PROP_GET));
        DestroyWindow(GetDlgItem(dialog, IDC_PROP_SET));
    }
    SetFocus(GetDlgItem(dialog, IDC_PROP_CAPTION));
    return true;
}

// Takes a slot in the template list and points g_heldEntry at it, then sends this dialog its own
// OK. OnCommand looks the held entry up again, so Read writes the controls' values into the new
// template and not into the window entry. Without a free slot nothing changes.
void OnTemplate(HWND dialog) {
    const int slot =
        TakeTemplateSlot({g_profile.templates, &g_profile.templateCount, kMaxTemplateEntries});
    if (slot < 0) return;
    g_heldEntry = {true, slot};
    // Sent, not posted, so the slot is filled before any other message can shift the list.
    SendMessageA(dialog, WM_COMMAND, IDOK, kFromTemplate);
}

void OnOk(HWND dialog, PropertiesState* state, LPARAM from) {
    // If the entry has vanished, the dialog still closes but writes nothing.
    if (WindowEntry* entry = HeldWindowEntry()) Read(dialog, *entry);
    EndDialog(dialog, IDOK);
    // The window entry became a template: the selected window entries go.
    if (from == kFromTemplate && !state->templatesTab && g_mainDialog)
        SendMessageA(g_mainDialog, WM_COMMAND, kRemoveCommand, 0);
}

// The caller passes on only the control id, without the notification code, so every notification
// of a control runs its case; a combo box does so when it merely drops down.
void OnCommand(HWND dialog, PropertiesState* state, int id, LPARAM lParam) {
    WindowEntry* held = HeldWindowEntry();
    if (!held) {
        // The entry left the list meanwhile: nothing is written, the dialog can only be closed.
        if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
        if (id == IDC_PROP_HELP) ShowHelp(kHelpFile, kHelpTopic);
        return;
    }
    WindowEntry& entry = *held;
    switch (id) {
        case IDC_PROP_MOVE:
        case IDC_PROP_SIZE:
        case IDC_PROP_TEXT_DELAY:
        case IDC_PROP_TIME_DELAY:
        case IDC_PROP_EXECUTE:
        case IDC_PROP_POSITION:
        case IDC_PROP_SIZE_SOURCE:
            // Written back at once, so the dependent controls follow the entry.
            Read(dialog, entry);
            Fill(dialog, entry);
            break;
        // Only the state box depends on this switch, so no round through the entry is needed; the
        // next Read stores the switch itself.
        case IDC_PROP_CHANGE_STATE:
            EnableControls(IsChecked(dialog, IDC_PROP_CHANGE_STATE), dialog, IDC_PROP_STATE, 0);
            break;
        case IDC_PROP_GET:
            // A window that closed in the meantime makes Get do nothing. Position and size are
            // both taken here, whatever the entry's flags say.
            if (HWND window = EntryWindow(entry)) {
                Capture(window, entry, true, true);
                Fill(dialog, entry);
            }
            break;
        case IDC_PROP_SET:
            // Read first, so the window gets what the dialog shows and not what the entry held
            // before. Cancel later restores the entry but does not move the window back.
            Read(dialog, entry);
            ApplyToWindow(entry);
            break;
        case IDC_PROP_TEMPLATE:
            OnTemplate(dialog);
            break;
        case IDOK:
            OnOk(dialog, state, lParam);
            break;
        case IDCANCEL:
            // The opening bytes go to wherever the entry lies now, which may be another index than
            // at opening.
            std::memcpy(&entry, &state->saved, sizeof(WindowEntry));
            EndDialog(dialog, IDCANCEL);
            break;
        case IDC_PROP_HELP:
            ShowHelp(kHelpFile, kHelpTopic);
            break;
        default:
            break;
    }
}

INT_PTR CALLBACK PropertiesDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
    // Stays null until OnInit has succeeded. Filling the edit controls already sends WM_COMMAND
    // messages, and the null test keeps them out of OnCommand during setup.
    auto* state = reinterpret_cast<PropertiesState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            auto* opening = reinterpret_cast<PropertiesState*>(lParam);
            if (!OnInit(dialog, opening)) {
                EndDialog(dialog, IDCANCEL);
                return FALSE;
            }
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            if (!state) return FALSE;
            OnCommand(dialog, state, LOWORD(wParam), lParam);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

INT_PTR RunWindowPropertiesDialog(HWND owner) {
    PropertiesState state;
    const INT_PTR result = RunFrameworkDialog(owner, IDD_PROPERTIES, PropertiesDlgProc,
                                              reinterpret_cast<LPARAM>(&state));
    // Cleared on every way out, including a failed OnInit, so no index outlives the dialog.
    g_heldEntry = {false, -1};
    return result;
}
