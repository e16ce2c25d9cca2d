// The framework's texts, language 0. Stored in this order and sorted when the string table is
// built; 61440 and 61441 have no row (their commands exist without texts).
#include "framework/StringTable.h"

namespace {

// Each row pairs an id with its texts, and a text is known by its place in the row, so a place
// without text is held by nullptr: in 61760 "Lock" is at 0 and "Lock menu" at 2, and dropping the
// nullptr would move the latter to 1. Conversions need arguments of matching kind and order: 61445
// takes one string and three integers, and 61443 shows code 61450 as 0x0000F00A. The space after
// \xA9 ends the hex escape, which would otherwise take in any hex digit that followed. The
// kStringTableEnd row must stay last.
StringRecord g_frameworkStrings[] = {
    {61442, {" * ", nullptr, "Displays additional items", "Additional Items"}},
    {61443, {"Error initializing the application!\nError code 0x%08X.", "Ag"}},
    {61444, {"Ready"}},
    {61445, {"%s v%d.%d.%d", "Copyright \xA9 Tarnwell", "https://www.tarnwell.example/"}},
    {61447,
     {"Could not display the manual \"%s\".\nPlease make sure that a viewer for this file type "
      "is installed on your system.",
      "Could not find the manual \"%s\".\nPlease reinstall the program."}},
    {61448,
     {"Could not access the data path!\n%s\nPlease make sure that this path is accessible or "
      "choose a different data path during setup.",
      "Waiting for data folder...", "Quit %s"}},
    {61449,
     {"Warning: your current configuration will be overwritten!\nDo you want to continue?",
      "Configuration file error!", "Error restoring data!", "Wrong product!",
      "Some file(s) could not be backed up!\nMaybe they are in use by the program.",
      "The configuration contains rules that run these programs:\n%s\nDo you want to restore "
      "it?"}},
    {61450,
     {"Data restored successfully!", "Data backed up successfully!", "Data reset successfully!"}},
    {61451,
     {"The program must be restarted to apply the changes.\nClick OK to restart the program "
      "now."}},
    {61452,
     {"Update Check", "Checking...", "Version download error", "Version format error",
      "New version available", "No update available", "Could not start update check"}},
    {61453,
     {"The configuration could not be restored!\n%s\nYour data were not changed.",
      "The configuration file is damaged or does not belong to this program.",
      "The configuration file holds more data than a backup of this program can.",
      "Its files could not be written beside the data folder.",
      "The data folder could not be replaced; another program may be using it.",
      "The previous attempt to restore it did not finish."}},
    {61701, {""}},
    {61760, {"Lock", nullptr, "Lock menu"}},
    {61761, {"Bar Positions", nullptr, "Locks the positions of the stoolbars"}},
    {61762, {"Bar Sizes", nullptr, "Locks the sizes of the toolbars"}},
    {61763, {"Window Position", nullptr, "Locks the position of the window"}},
    {61764, {"Window Size", nullptr, "Locks the size of the window"}},
    {61765, {"Lock All", nullptr, "Locks all window parameters"}},
    {61766,
     {"Resolution Change", nullptr,
      "Locks the size and position of the window if the screen resolution changes"}},
    {61712, {"Always on Top", nullptr, "Keeps the window on top of all others"}},
    {61713, {"Show on Taskbar", nullptr, "Shows the window on the Taskbar"}},
    {61728, {"Caption", nullptr, "Caption menu"}},
    {61729, {"Normal", nullptr, "Normal size window caption"}},
    {61730, {"Small", nullptr, "Small window caption"}},
    {61731, {"No Caption", nullptr, "No window caption"}},
    {61732, {"Borderless", nullptr, "No window borders at all"}},
    {61744, {"Color", nullptr, "Color menu"}},
    {61745, {"None", nullptr, "No color scheme"}},
    {61746, {"Default", nullptr, "Default color scheme"}},
    {61747, {"Custom", nullptr, "Custom color scheme"}},
    {61748, {"Background", nullptr, "Sets the background color"}},
    {61749, {"Focus", nullptr, "Sets the focus color"}},
    {61750, {"Text", nullptr, "Sets the text color"}},
    {61751, {"Highlighted Text", nullptr, "Sets the highlighted text color"}},
    {61776, {"Transparency", nullptr, "Sets the transparency"}},
    {61777, {"Off", nullptr, "Switches transparency off"}},
    {61778, {"10%", nullptr, "10% transparency"}},
    {61779, {"20%", nullptr, "20% transparency"}},
    {61780, {"30%", nullptr, "30% transparency"}},
    {61781, {"40%", nullptr, "40% transparency"}},
    {61782, {"50%", nullptr, "50% transparency"}},
    {61783, {"60%", nullptr, "60% transparency"}},
    {61784, {"70%", nullptr, "70% transparency"}},
    {61785, {"80%", nullptr, "80% transparency"}},
    {61786, {"90%", nullptr, "90% transparency"}},
    {61787, {"Ghost", nullptr, "Let the mouse click through the window"}},
    {61952, {"OK", "Cancel", "Apply", "Help", "Yes", "No"}},
    {kStringTableEnd, {}},
};

}  // namespace

// Hands out the address of the first row and no row count, so a reader has to stop at the
// kStringTableEnd row. The array has static storage: the pointer stays valid for the whole run,
// must not be freed, and is the same on each call. It is not const, so sorting or changing rows
// through it changes the one table all callers share, and a row may then sit elsewhere than
// written here. As written, 61766 comes before 61712, so a search that relies on ascending ids
// needs the rows sorted first.
StringRecord* FrameworkStringTable() {
    return g_frameworkStrings;
}
