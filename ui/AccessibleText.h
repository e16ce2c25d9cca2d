// What a screen reader is told about the controls the program draws itself: the roles, states,
// names and shortcuts that the Win32 accessibility objects hand out, decided from plain data (the
// cells of a row and the column headers, the flag word of a command, a menu text).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Roles and state bits of the system's accessibility interface, repeated here so the decisions
// need no system header; a Windows test checks them against the system's definitions.
namespace accessible {
constexpr uint32_t kRoleMenuPopup = 0x0B;
constexpr uint32_t kRoleMenuItem = 0x0C;
constexpr uint32_t kRoleSeparator = 0x15;
constexpr uint32_t kRoleList = 0x21;
constexpr uint32_t kRoleListItem = 0x22;
constexpr uint32_t kRoleCheckButton = 0x2C;

constexpr uint32_t kStateUnavailable = 0x00000001;
constexpr uint32_t kStateSelected = 0x00000002;
constexpr uint32_t kStateFocused = 0x00000004;
constexpr uint32_t kStateChecked = 0x00000010;
constexpr uint32_t kStateHotTracked = 0x00000080;
constexpr uint32_t kStateInvisible = 0x00008000;
constexpr uint32_t kStateOffscreen = 0x00010000;
constexpr uint32_t kStateFocusable = 0x00100000;
constexpr uint32_t kStateSelectable = 0x00200000;
constexpr uint32_t kStateMultiSelectable = 0x01000000;
constexpr uint32_t kStateExtSelectable = 0x02000000;
constexpr uint32_t kStateHasPopup = 0x40000000;
}  // namespace accessible

// Child ids count from 1; 0 is the object itself. The row a child id stands for, or -1 for the
// object itself and for ids outside the rows.
int RowOfChild(long childId, int rowCount);

// A row's name: its non-empty cells in column order, joined by ", ". Its description pairs each
// non-empty cell with its column header ("Class: Notepad"), the way a list view describes its
// rows; a cell without a header (more cells than headers) is given alone.
std::string RowName(const std::vector<std::string>& cells);
std::string RowDescription(const std::vector<std::string>& headers,
                           const std::vector<std::string>& cells);

// A row as a screen reader was last told of it: the owner's item data and the row's name.
struct SpokenRow {
    intptr_t value;
    std::string name;
};
// The rows renamed by a rebuild, as child ids in row order: those that hold the same item at the
// same place as before under another name. Rows that came, went or moved are for the reorder
// event that a rebuild raises anyway.
std::vector<long> RenamedChildren(const std::vector<SpokenRow>& before,
                                  const std::vector<SpokenRow>& after);

// The states of the list and of one row. caret: the row has the list's focus rectangle; visible:
// the row lies within the list's client area.
struct ListRowFacts {
    bool selected;
    bool caret;
    bool listFocused;
    bool visible;
};
uint32_t RowState(const ListRowFacts& row);
uint32_t ListState(bool focused, bool enabled, bool visible);

// A menu text as a screen reader says it: the "&" marks removed ("&&" stands for one "&").
std::string MenuItemName(const char* text);
// The mnemonic letter that follows a single "&", lower-cased, or 0.
char MenuMnemonic(const char* text);
// The keyboard shortcut of a menu item: its accelerator text (the item's second text) when it
// has one, else its mnemonic letter, else empty.
std::string MenuItemShortcut(const char* text, const char* accelerator);

// Flag-word bits of a command definition that the menu states come from.
constexpr uint32_t kItemEnabled = 0x00000001;
constexpr uint32_t kItemHot = 0x00000200;
constexpr uint32_t kItemChecked = 0x00000800;
// The state of a menu item: unavailable while disabled, checked, focused and hot-tracked while
// hot, has-popup for an item that opens a submenu. Every item of a popup is focusable.
uint32_t MenuItemState(uint32_t flags, bool opensSubmenu);

// A check box drawn by the program (a group box caption with a check box).
uint32_t CheckBoxState(bool checked, bool enabled, bool focused);
