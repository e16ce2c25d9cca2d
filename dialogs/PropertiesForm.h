// What the Window Properties dialog shows of one entry, as plain values, and how the entry and
// those values turn into each other: the field mapping, the two-part caption, the reading and
// clamping of numbers, the enabling of the dependent controls, the capture of a window's place
// and what "Set" does to the window.
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/EntryEdits.h"
#include "engine/Actions.h"
#include "engine/WindowEntry.h"

// The seven general switches in the dialog's order: Keep, Ignore, Close, Ignore if exists, One
// time only, Activate, Remember view mode.
constexpr int kGeneralSwitches = 7;
extern const uint32_t kGeneralSwitchFlags[kGeneralSwitches];

// Ranges of the number fields.
constexpr int kPositionMin = -10000;
constexpr int kPositionMax = 10000;
constexpr int kSizeMin = 0;
constexpr int kSizeMax = 10000;
constexpr int kDelayMin = 1;
constexpr int kDelayMax = 3600000;

// Combo box selections are item indexes, -1 for none.
struct PropertiesForm {
    int captionMode = -1;
    std::string caption;
    int classMode = -1;
    std::string windowClass;
    int programMode = -1;
    std::string program;
    bool move = false;
    int positionItem = -1;  // 0 "Last position", 1 "This position"
    std::string x, y;
    bool size = false;
    int sizeItem = -1;  // 0 "Last size", 1 "This size"
    std::string width, height;
    bool changeState = false;
    int stateItem = -1;  // 0 Minimized, 1 Maximized, 2 Restored
    // The "Last:" text as a state column (0 Minimized, 1 Maximized, 2 Restored); -1 leaves the
    // text as it is.
    int lastState = -1;
    bool general[kGeneralSwitches] = {};
    bool textDelay = false;
    std::string textDelayMs;
    bool timeDelay = false;
    std::string timeDelayMs;
    bool execute = false;
    std::string command;
};

// Which dependent controls are enabled for an entry.
struct PropertiesEnabling {
    bool positionSource;  // the position combo box
    bool position;        // X and Y with their labels
    bool sizeSource;
    bool size;  // W and H with their labels
    bool state;
    bool textDelay;  // the edit and its "milliseconds"
    bool timeDelay;
    bool command;
};

// The caption as the dialog shows it: for "Contains" and "Does not contain" a second part is
// appended behind the separator character (0: none).
std::string ShownCaption(const WindowEntry& entry, char separator);
// Stores a typed caption: for "Contains" and "Does not contain" with a separator the text up to
// its first occurrence becomes the first part and the rest the second part; else the text as it
// is. The field is zero-filled first, the text cut to 259 characters.
void StoreCaption(WindowEntry& entry, const std::string& text, int mode, char separator);

// Entry to form. Fields that only some flags choose (state item, "Last:") keep their values in
// the form when the entry chooses none.
void FillPropertiesForm(const WindowEntry& entry, char separator, PropertiesForm& form);
PropertiesEnabling EnablingOf(const WindowEntry& entry);
// Form to entry: every action flag is cleared first; fields the dialog does not show (lastState,
// viewMode, iconSize, hwnd) are kept.
void ReadPropertiesForm(const PropertiesForm& form, char separator, WindowEntry& entry);

// A window's show state and outer rectangle in screen coordinates.
struct WindowPlace {
    bool zoomed;
    bool iconic;
    int32_t left, top, right, bottom;
};
// lastState from the show state (minimized wins over maximized); only a window in the normal
// state gives its position (takePosition) and size (takeSize).
void CaptureWindow(WindowEntry& entry, const WindowPlace& place, bool takePosition, bool takeSize);

// What "Set" does to the entry's window: maximize or minimize it, or restore it and place it
// with positionFlags (SetWindowPos flags: no z-order, no activation, no position-changing
// notification; no move without AF_MOVE, no size without AF_SIZE), or nothing.
struct SetWindowPlan {
    Placement placement;
    uint32_t positionFlags;
};
SetWindowPlan PlanSetWindow(const WindowEntry& entry);

// The next free template slot, zero-filled and counted; -1 when the list is full.
int TakeTemplateSlot(EntryList templates);
