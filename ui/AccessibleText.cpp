/*
 * Turns plain facts about list rows, menu items and check boxes into the names, descriptions and
 * state bits that accessible objects report. The functions work from their arguments alone and
 * keep nothing between calls, so they can be called in any order. Child ids count from 1 while
 * rows count from 0, and the conversion is made here in both directions.
 */
#include "ui/AccessibleText.h"

#include <cctype>

// With three rows, id 3 gives row 2, while 0 and 4 give -1.
int RowOfChild(long childId, int rowCount) {
    if (childId < 1 || childId > rowCount) return -1;
    return static_cast<int>(childId - 1);
}

std::string RowName(const std::vector<std::string>& cells) {
    std::string name;
    for (const std::string& cell : cells) {
        if (cell.empty()) continue;
        if (!name.empty()) name += ", ";
        name += cell;
    }
    return name;
}

// Rows are compared by position, and an equal value marks the same row. Where the value changed
// too, another row has taken the place, which is no renaming. Rows beyond the shorter list are
// ignored.
std::vector<long> RenamedChildren(const std::vector<SpokenRow>& before,
                                  const std::vector<SpokenRow>& after) {
    std::vector<long> renamed;
    const size_t common = before.size() < after.size() ? before.size() : after.size();
    for (size_t row = 0; row < common; ++row)
        if (before[row].value == after[row].value && before[row].name != after[row].name)
            renamed.push_back(static_cast<long>(row) + 1);
    return renamed;
}

std::string RowDescription(const std::vector<std::string>& headers,
                           const std::vector<std::string>& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].empty()) continue;
        if (!text.empty()) text += ", ";
        // The header is looked up by the cell's own index, so skipped empty cells don't shift it:
        // headers "Name", "Size" with cells "", "5" give "Size: 5".
        if (i < headers.size() && !headers[i].empty()) text += headers[i] + ": ";
        text += cells[i];
    }
    return text;
}

uint32_t RowState(const ListRowFacts& row) {
    uint32_t state = accessible::kStateSelectable | accessible::kStateFocusable;
    if (row.selected) state |= accessible::kStateSelected;
    // The caret row counts as focused only while the list itself has the focus.
    if (row.caret && row.listFocused) state |= accessible::kStateFocused;
    if (!row.visible) state |= accessible::kStateOffscreen;
    return state;
}

uint32_t ListState(bool focused, bool enabled, bool visible) {
    uint32_t state = accessible::kStateFocusable | accessible::kStateMultiSelectable |
                     accessible::kStateExtSelectable;
    if (focused) state |= accessible::kStateFocused;
    if (!enabled) state |= accessible::kStateUnavailable;
    if (!visible) state |= accessible::kStateInvisible;
    return state;
}

std::string MenuItemName(const char* text) {
    std::string name;
    if (!text) return name;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            // A doubled ampersand stands for a literal one, and both are consumed: "&Save && Exit"
            // becomes "Save & Exit".
            if (p[1] == '&') name += '&', ++p;
            continue;
        }
        name += *p;
    }
    return name;
}

// The first single ampersand decides: "A && &B" gives 'b', but one followed by a space or the end
// gives 0 without looking further.
char MenuMnemonic(const char* text) {
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        if (p[1] == 0 || std::isspace(static_cast<unsigned char>(p[1]))) return 0;
        return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

std::string MenuItemShortcut(const char* text, const char* accelerator) {
    if (accelerator && *accelerator) return accelerator;
    const char mnemonic = MenuMnemonic(text);
    return mnemonic ? std::string(1, mnemonic) : std::string();
}

uint32_t MenuItemState(uint32_t flags, bool opensSubmenu) {
    uint32_t state = accessible::kStateFocusable;
    if (!(flags & kItemEnabled)) state |= accessible::kStateUnavailable;
    if (flags & kItemChecked) state |= accessible::kStateChecked;
    // A disabled item under the pointer is reported as unavailable only, never as focused.
    if ((flags & kItemHot) && (flags & kItemEnabled))
        state |= accessible::kStateFocused | accessible::kStateHotTracked;
    if (opensSubmenu) state |= accessible::kStateHasPopup;
    return state;
}

uint32_t CheckBoxState(bool checked, bool enabled, bool focused) {
    uint32_t state = accessible::kStateFocusable;
    if (checked) state |= accessible::kStateChecked;
    if (!enabled) state |= accessible::kStateUnavailable;
    // Unlike a menu item, a disabled check box can still report focus.
    if (focused) state |= accessible::kStateFocused;
    return state;
}
