#include "engine/ProgramStrings.h"

namespace {

StringRecord g_programStrings[] = {
    {0, {"Panewright", "Disabled", "Default"}},
    {10, {"Windows", "Templates"}},
    {20, {"#", "Caption", "Class", "Program", "Info"}},
    {30,
     {"Keep", "Ignore", "Close", "Move", "Size", "Minimize", "Maximize", "Restore", "Text Delay",
      "Time Delay", "Ignore If Exists", "Execute", "One Time Only", "Activate", "View"}},
    {40,
     {"Last position", "This position", "Last size", "This size", "Minimized", "Maximized",
      "Restored"}},
    {50, {"Matches", "Contains", "Begins with", "Ends with", "Does not contain"}},
    {60, {"Properties", "Remove", "Move Up", "Move Down"}},
    {70, {"Export Selected...", "Import...", "Export Profile...", "Import Profile..."}},
    {100, {"Pin Tray Icon", "Close Window", "Restore Window", "Show Window", "Hide Window"}},
    {5006, {"Could not create main window!"}},
    {5007, {"Could not start the 64 bit application!"}},
    {5010, {"The Hot-Key could not be set!"}},
    {5015,
     {"Could not set message filter, which is required if started with administrative "
      "privileges!"}},
    {5020, {"Could not set system hooks!\nPlease restart the computer if the problem persists."}},
    {5025, {"The profile name \"%s\" cannot be used.\nA profile name must be a plain file name."}},
    {5030,
     {"The data file \"%s\" is damaged and was not used: it does not have the size of its "
      "record.\nIt was kept as \"%s\".",
      "The data file \"%s\" is damaged and was not used: it does not have the size of its "
      "record."}},
    {5035,
     {"The rules could not be exported.\n%s", "The rules could not be imported.\n%s\nNothing was changed.",
      "The file holds rules that run these programs:\n%s\nDo you want to import them?",
      "The file \"%s\" could not be read.", "The file \"%s\" could not be written.",
      "The profile \"%s\" could not be read.",
      "The file holds a whole profile.\nYes replaces the profile \"%s\" with it; No adds its "
      "entries to the list."}},
    {5040,
     {"runs as administrator", "A program runs as administrator",
      "%s may not move the windows of a program that runs as administrator. To place them, "
      "start %s as administrator and turn on \"Start with administrator rights\" in the "
      "Options.",
      "The scheduled task that starts the program with administrator rights could not be "
      "changed."}},
    {kStringTableEnd, {}},
};

}  // namespace

// Returns the table itself, not a copy, so a change made through the pointer is seen by all later
// users.
StringRecord* ProgramStringTable() {
    return g_programStrings;
}
