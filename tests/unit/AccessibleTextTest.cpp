/*
 * Checks the functions that turn list rows, menu items and check boxes into the names,
 * descriptions, shortcuts and state bits told to assistive programs. Most checks run over a table
 * of inputs and expected results, and they use EXPECT, so one failing case does not hide the ones
 * after it. The functions are called directly with plain values; no window is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/AccessibleText.h"

namespace {

// Child ids from 1 to the number of rows map to the row one below: of 3 rows, id 3 is row 2.
// Everything else gives -1: the list itself (0), id 4, negative ids and any id in an empty list.
TEST(AccessibleList, ChildIdsCountRowsFromOne) {
    struct Case {
        long childId;
        int rows, expected;
    } cases[] = {
        {0, 3, -1},  // the list itself
        {1, 3, 0},  {3, 3, 2}, {4, 3, -1}, {-1, 3, -1}, {1, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowOfChild(c.childId, c.rows), c.expected) << c.childId << " of " << c.rows;
}

// Both texts join the filled cells with a comma and a space. A header belongs to its column, not
// to the count of filled cells: in the second case "Edit" is still called "Class" although the
// caption before it is empty. Commas inside a cell are kept as they are.
TEST(AccessibleList, RowNameAndDescriptionSkipEmptyCellsAndNameTheirColumns) {
    const std::vector<std::string> headers = {"#", "Caption", "Class", "Program", "Info"};
    struct Case {
        std::vector<std::string> cells;
        const char* name;
        const char* description;
    } cases[] = {
        {{"0", "Untitled - Notepad", "Notepad", "notepad.exe", "Move, Size"},
         "0, Untitled - Notepad, Notepad, notepad.exe, Move, Size",
         "#: 0, Caption: Untitled - Notepad, Class: Notepad, Program: notepad.exe, Info: Move, "
         "Size"},
        {{"3", "", "Edit", "", ""}, "3, Edit", "#: 3, Class: Edit"},
        {{}, "", ""},
        // More cells than headers: the extra cell is described without a header.
        {{"1", "A", "B", "C", "D", "E"},
         "1, A, B, C, D, E",
         "#: 1, Caption: A, Class: B, Program: C, Info: D, E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowName(c.cells), c.name);
        EXPECT_EQ(RowDescription(headers, c.cells), c.description);
    }
}

// Rows are compared place by place, and a row counts as renamed only when the same entry number
// stands there with another text. Swapping entries 7 and 3 changes the text at two places but
// renames nothing, since the numbers differ there.
TEST(AccessibleList, ARebuildRenamesOnlyRowsThatKeptTheirEntryAndPlace) {
    const std::vector<SpokenRow> before = {{7, "Notepad"}, {3, "Paint"}, {9, "Calculator"}};
    struct Case {
        std::vector<SpokenRow> after;
        // Child ids, counted from one: a new text for the second row is reported as 2.
        std::vector<long> renamed;
        const char* why;
    } cases[] = {
        {{{7, "Notepad"}, {3, "Paint"}, {9, "Calculator"}}, {}, "nothing changed"},
        {{{7, "Notepad"}, {3, "Holiday.png - Paint"}, {9, "Calculator"}}, {2}, "one renamed"},
        {{{7, "a"}, {3, "Paint"}, {9, "c"}}, {1, 3}, "two renamed, in row order"},
        {{{3, "Paint"}, {7, "Notepad"}, {9, "Calculator"}}, {}, "moved rows are a reorder"},
        {{{7, "Notepad 2"}}, {1}, "rows went; the one left in place was renamed"},
        {{{7, "Notepad"}, {3, "Paint"}, {9, "Calc"}, {4, "New"}}, {3}, "a new row is not renamed"},
        {{}, {}, "all rows went"},
    };
    for (const Case& c : cases) EXPECT_EQ(RenamedChildren(before, c.after), c.renamed) << c.why;
    // With no earlier rows there is nothing to compare, so a first fill reports no renames.
    EXPECT_TRUE(RenamedChildren({}, before).empty()) << "nothing told before";
}

TEST(AccessibleList, RowStatesFollowSelectionCaretFocusAndVisibility) {
    using namespace accessible;
    // The bits that each row carries whatever its facts are.
    const uint32_t base = kStateSelectable | kStateFocusable;
    struct Case {
        // In order: selected, caret row, list has the focus, visible. Focused needs both the
        // second and the third; selected does not depend on the focus.
        ListRowFacts facts;
        uint32_t expected;
    } cases[] = {
        {{false, false, false, true}, base},
        {{true, false, true, true}, base | kStateSelected},
        {{true, true, true, true}, base | kStateSelected | kStateFocused},
        // The caret row of a list without the focus is not the focused object.
        {{true, true, false, true}, base | kStateSelected},
        {{false, true, true, false}, base | kStateFocused | kStateOffscreen},
    };
    for (const Case& c : cases) EXPECT_EQ(RowState(c.facts), c.expected);
    EXPECT_EQ(ListState(true, true, true),
              kStateFocusable | kStateMultiSelectable | kStateExtSelectable | kStateFocused);
    // With all three facts false the list gains the unavailable and invisible bits, while the
    // selection bits stay: they describe the kind of list, not its present state.
    EXPECT_EQ(ListState(false, false, false), kStateFocusable | kStateMultiSelectable |
                                                  kStateExtSelectable | kStateUnavailable |
                                                  kStateInvisible);
}

// A single "&" is dropped from the name and makes the next character the mnemonic, in lower case;
// "&&" stands for a plain "&". So "Fish && &Chips" is named "Fish & Chips" with the mnemonic 'c'.
// A mark before a space or at the end is dropped too but gives no mnemonic, which leaves two
// spaces in "A  B".
TEST(AccessibleMenu, NamesLoseTheirMarksAndShortcutsPreferTheAccelerator) {
    struct Case {
        const char* text;
        // Null and the empty text both mean no accelerator; the shortcut then falls back to the
        // mnemonic, or to an empty text without one.
        const char* accelerator;
        const char* name;
        char mnemonic;
        const char* shortcut;
    } cases[] = {
        {"&Options...", "", "Options...", 'o', "o"},
        {"Save &As", "Ctrl+S", "Save As", 'a', "Ctrl+S"},
        {"Fish && &Chips", nullptr, "Fish & Chips", 'c', "c"},
        {"No mark", nullptr, "No mark", 0, ""},
        {"Trailing &", nullptr, "Trailing ", 0, ""},
        {"A & B", nullptr, "A  B", 0, ""},
        {nullptr, nullptr, "", 0, ""},
    };
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so the null case gets a label of
        // its own.
        const std::string label = c.text ? c.text : "(null)";
        EXPECT_EQ(MenuItemName(c.text), c.name) << label;
        EXPECT_EQ(MenuMnemonic(c.text), c.mnemonic) << label;
        EXPECT_EQ(MenuItemShortcut(c.text, c.accelerator), c.shortcut) << label;
    }
}

// The flag word states that an item is enabled, so a word of 0 means an unavailable one. A hot
// item counts as focused and hot-tracked only while enabled, whereas the check mark is told either
// way. The submenu is not part of the word and comes in separately.
TEST(AccessibleMenu, ItemStatesComeFromTheFlagWord) {
    using namespace accessible;
    struct Case {
        uint32_t flags;
        bool submenu;
        uint32_t expected;
    } cases[] = {
        {kItemEnabled, false, kStateFocusable},
        {0, false, kStateFocusable | kStateUnavailable},
        {kItemEnabled | kItemChecked, false, kStateFocusable | kStateChecked},
        {kItemEnabled | kItemHot, true,
         kStateFocusable | kStateFocused | kStateHotTracked | kStateHasPopup},
        // A disabled item never takes the focus, even if a hot bit was left behind.
        {kItemHot | kItemChecked, false, kStateFocusable | kStateUnavailable | kStateChecked},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuItemState(c.flags, c.submenu), c.expected) << c.flags;
    // Unlike a menu item, a check box can be unavailable and focused at the same time.
    EXPECT_EQ(CheckBoxState(true, false, true),
              kStateFocusable | kStateChecked | kStateUnavailable | kStateFocused);
    EXPECT_EQ(CheckBoxState(false, true, false), kStateFocusable);
}

}  // namespace
