// Opens a compiled help file (.chm) at a topic in the system's viewer.
#pragma once

enum ShowHelpResult : int {
    SHR_OPENED = 0,
    SHR_NOT_CHM = 1,       // the file name has no ".chm": nothing is done
    SHR_NO_VIEWER = 2,     // no program is registered for the file
    SHR_MISSING = 3,       // the file is not there
    SHR_START_FAILED = 4,  // the viewer could not be started
};

// The file is taken as given when that is a full path to an existing file, else from the program
// folder. The topic (null or empty: the start page) names a page inside the file. Failures are
// shown to the user in a message box.
int ShowHelp(const char* fileName, const char* topic);

// What is handed to the viewer, for tests: the program and its single parameter.
using HelpStartObserver = void (*)(const char* viewer, const char* parameters);
void SetHelpStartObserver(HelpStartObserver observer);
