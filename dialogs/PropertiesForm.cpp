/*
 * Turns one WindowEntry into the plain values of the properties dialog and back, and derives what
 * follows from an entry or a window's place. FillPropertiesForm and ReadPropertiesForm are the two
 * directions; they share the switch table and the caption pair ShownCaption and StoreCaption, so
 * both need the same separator for a two-part caption to come back unchanged. EnablingOf and
 * PlanSetWindow read only the entry, so form values count for them only after ReadPropertiesForm
 * has stored them.
 */
#include "dialogs/PropertiesForm.h"

#include <cstring>

#include "engine/Records.h"
#include "framework/DialogInt.h"

// The position in this table ties form.general[i] to its flag. Filling and reading both go through
// it, so a new order here must match the order of the dialog's controls.
const uint32_t kGeneralSwitchFlags[kGeneralSwitches] = {
    AF_KEEP, AF_IGNORE, AF_CLOSE, AF_IGNORE_IF_EXISTS, AF_ONE_TIME_ONLY, AF_ACTIVATE, AF_VIEW_MODE};

namespace {

bool HasTwoParts(int mode) {
    return mode == MM_CONTAINS || mode == MM_NOT_CONTAINS;
}

// A field read from a record may lack its terminating zero.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// The error code is not handed on: whatever number the parser returns is stored, and the caller
// gets no sign of a bad text.
int ReadNumber(const std::string& text, int minimum, int maximum) {
    int error = 0;
    return ParseDialogInt(text.c_str(), minimum, maximum, false, &error);
}

}  // namespace

std::string ShownCaption(const WindowEntry& entry, char separator) {
    std::string shown = FieldText(entry.caption, kCaptionSize);
    // The second part starts behind the first part's zero: "Edit" has length 4, so it starts at 5.
    // A first part that fills the field puts this offset past the end, and the test below then
    // finds no second part.
    const size_t second = shown.size() + 1;
    if (HasTwoParts(entry.captionMode) && second < kCaptionSize && entry.caption[second] != '\0') {
        if (separator) shown += separator;
        shown += FieldText(entry.caption + second, kCaptionSize - second);
    }
    return shown;
}

void StoreCaption(WindowEntry& entry, const std::string& text, int mode, char separator) {
    // ShownCaption takes a non-zero byte behind the first zero for a second part, so leftovers of
    // a longer earlier caption must not stay in the field.
    std::memset(entry.caption, 0, sizeof(entry.caption));
    const size_t length = text.size() < kCaptionSize - 1 ? text.size() : kCaptionSize - 1;
    std::memcpy(entry.caption, text.data(), length);
    size_t first = strnlen(entry.caption, kCaptionSize);
    if (HasTwoParts(mode) && separator) {
        // The second part stays behind the first part's terminating zero; the typed text is at
        // most 259 characters, so both parts and their zeros fit the field.
        if (char* at = static_cast<char*>(std::memchr(entry.caption, separator, first))) {
            *at = '\0';
            // With the separator '|', "ab|cd" is kept as "ab", a zero and "cd". The stored length
            // is 2, since it covers the first part only.
            first = static_cast<size_t>(at - entry.caption);
        }
    }
    entry.captionLength = static_cast<int16_t>(first);
}

void FillPropertiesForm(const WindowEntry& entry, char separator, PropertiesForm& form) {
    const uint32_t flags = entry.actionFlags;
    form.caption = ShownCaption(entry, separator);
    form.captionMode = entry.captionMode;
    form.windowClass = FieldText(entry.windowClass, kClassSize);
    form.classMode = entry.classMode;
    form.program = FieldText(entry.program, kProgramSize);
    form.programMode = entry.programMode;

    form.move = (flags & AF_MOVE) != 0;
    // The item follows its flag even while AF_MOVE is off, so the choice is still there when the
    // switch is turned on again.
    form.positionItem = (flags & AF_LAST_POSITION) ? 0 : 1;
    form.x = std::to_string(entry.x);
    form.y = std::to_string(entry.y);
    form.size = (flags & AF_SIZE) != 0;
    form.sizeItem = (flags & AF_LAST_SIZE) ? 0 : 1;
    form.width = std::to_string(entry.width);
    form.height = std::to_string(entry.height);

    form.changeState = (flags & (AF_MINIMIZE | AF_MAXIMIZE | AF_RESTORE)) != 0;
    // Several state flags in one entry: the last of them in this order is shown, and a read
    // keeps only that one.
    if (flags & AF_MINIMIZE) form.stateItem = 0;
    if (flags & AF_MAXIMIZE) form.stateItem = 1;
    if (flags & AF_RESTORE) form.stateItem = 2;
    if (entry.lastState == STATE_MINIMIZED) form.lastState = 0;
    if (entry.lastState == STATE_MAXIMIZED) form.lastState = 1;
    if (entry.lastState == STATE_NORMAL) form.lastState = 2;

    for (int i = 0; i < kGeneralSwitches; ++i)
        form.general[i] = (flags & kGeneralSwitchFlags[i]) != 0;
    form.textDelay = (flags & AF_TEXT_DELAY) != 0;
    form.textDelayMs = std::to_string(entry.textDelayMs);
    form.timeDelay = (flags & AF_TIME_DELAY) != 0;
    form.timeDelayMs = std::to_string(entry.timeDelayMs);
    form.execute = (flags & AF_EXECUTE) != 0;
    form.command = FieldText(entry.command, kCommandSize);
}

PropertiesEnabling EnablingOf(const WindowEntry& entry) {
    const uint32_t flags = entry.actionFlags;
    PropertiesEnabling enabling;
    enabling.positionSource = (flags & AF_MOVE) != 0;
    // X and Y matter only when the entry moves to a fixed place: AF_MOVE with AF_LAST_POSITION
    // enables the combo box but not the two edits.
    enabling.position = (flags & AF_MOVE) && !(flags & AF_LAST_POSITION);
    enabling.sizeSource = (flags & AF_SIZE) != 0;
    enabling.size = (flags & AF_SIZE) && !(flags & AF_LAST_SIZE);
    enabling.state = (flags & (AF_MINIMIZE | AF_MAXIMIZE | AF_RESTORE)) != 0;
    enabling.textDelay = (flags & AF_TEXT_DELAY) != 0;
    enabling.timeDelay = (flags & AF_TIME_DELAY) != 0;
    enabling.command = (flags & AF_EXECUTE) != 0;
    return enabling;
}

void ReadPropertiesForm(const PropertiesForm& form, char separator, WindowEntry& entry) {
    // The flags are collected here and assigned at the end, so a bit without a control in the
    // form, such as AF_LIST_MARK, does not survive.
    uint32_t flags = 0;
    entry.captionMode = static_cast<int8_t>(form.captionMode);
    StoreCaption(entry, form.caption, form.captionMode, separator);
    entry.classLength = SetPatternText(entry.windowClass, kClassSize, form.windowClass.c_str());
    entry.classMode = static_cast<int8_t>(form.classMode);
    entry.programLength = SetPatternText(entry.program, kProgramSize, form.program.c_str());
    entry.programMode = static_cast<int8_t>(form.programMode);

    if (form.move) flags |= AF_MOVE;
    if (form.positionItem == 0) flags |= AF_LAST_POSITION;
    // Numbers are stored whether or not their switch is on, so a disabled position, size or delay
    // keeps its value in the entry.
    entry.x = ReadNumber(form.x, kPositionMin, kPositionMax);
    entry.y = ReadNumber(form.y, kPositionMin, kPositionMax);
    if (form.size) flags |= AF_SIZE;
    if (form.sizeItem == 0) flags |= AF_LAST_SIZE;
    entry.width = ReadNumber(form.width, kSizeMin, kSizeMax);
    entry.height = ReadNumber(form.height, kSizeMin, kSizeMax);

    if (form.changeState) {
        static const uint32_t kStates[] = {AF_MINIMIZE, AF_MAXIMIZE, AF_RESTORE};
        // With no item selected (-1) no state flag is set, and the next fill shows the state
        // switch as off.
        if (form.stateItem >= 0 && form.stateItem < 3) flags |= kStates[form.stateItem];
    }
    for (int i = 0; i < kGeneralSwitches; ++i)
        if (form.general[i]) flags |= kGeneralSwitchFlags[i];
    if (form.textDelay) flags |= AF_TEXT_DELAY;
    entry.textDelayMs = ReadNumber(form.textDelayMs, kDelayMin, kDelayMax);
    if (form.timeDelay) flags |= AF_TIME_DELAY;
    entry.timeDelayMs = ReadNumber(form.timeDelayMs, kDelayMin, kDelayMax);
    if (form.execute) flags |= AF_EXECUTE;
    SetPatternText(entry.command, kCommandSize, form.command.c_str());
    entry.actionFlags = flags;
}

void CaptureWindow(WindowEntry& entry, const WindowPlace& place, bool takePosition, bool takeSize) {
    entry.lastState = STATE_NORMAL;
    if (place.zoomed) entry.lastState = STATE_MAXIMIZED;
    if (place.iconic) entry.lastState = STATE_MINIMIZED;
    // The rectangle of a minimized or maximized window is not its normal place, so the entry keeps
    // the numbers it had.
    if (entry.lastState != STATE_NORMAL) return;
    if (takePosition) {
        entry.x = place.left;
        entry.y = place.top;
    }
    if (takeSize) {
        entry.width = place.right - place.left;
        entry.height = place.bottom - place.top;
    }
}

SetWindowPlan PlanSetWindow(const WindowEntry& entry) {
    const uint32_t flags = entry.actionFlags;
    // The order of the tests settles entries with several state flags: maximize comes before
    // minimize, and both before restore.
    if (flags & AF_MAXIMIZE) return {Placement::Maximize, 0};
    if (flags & AF_MINIMIZE) return {Placement::Minimize, 0};
    // Without AF_RESTORE, a window last seen minimized or maximized is left alone, because placing
    // it would also restore it.
    if (!(flags & AF_RESTORE) && entry.lastState != STATE_NORMAL) return {Placement::None, 0};
    uint32_t positionFlags = kSwpNoZOrder | kSwpNoActivate | kSwpNoSendChanging;
    if (!(flags & AF_MOVE)) positionFlags |= kSwpNoMove;
    if (!(flags & AF_SIZE)) positionFlags |= kSwpNoSize;
    return {Placement::RestoreAndPlace, positionFlags};
}

int TakeTemplateSlot(EntryList templates) {
    const int count = ValidCount(*templates.count, templates.capacity);
    if (count >= templates.capacity) return -1;
    // The slot may still hold bytes of an earlier entry, so it is cleared before it is counted.
    // With 3 templates, slot 3 is cleared, the count becomes 4 and 3 is returned.
    std::memset(&templates.entries[count], 0, sizeof(WindowEntry));
    *templates.count = count + 1;
    return count;
}
