// Result codes of the framework (0 is success) and the process-wide last framework error.
#pragma once

enum FrameworkResult : int {
    FR_OK = 0,
    FR_WINDOW_NOT_CREATED = 61442,     // 0xF002
    FR_IMAGE_NOT_REGISTERED = 61450,   // 0xF00A
    FR_COMMAND_NOT_DEFINED = 61451,    // 0xF00B
    FR_EMPTY_FIELD = 61454,            // 0xF00E, last framework error only
    FR_NOT_A_NUMBER = 61455,           // 0xF00F, last framework error only
    FR_OTHER_INSTANCE = 61458,         // 0xF012
    FR_AUTOSTART_FAILED = 61459,       // 0xF013
    FR_COMCTL_TOO_OLD = 61461,         // 0xF015
    FR_NO_INSTALLATION_RECORD = 61462, // 0xF016
    FR_DATA_FOLDER_UNREACHABLE = 61465 // 0xF019
};

// Set by a few operations instead of returning an error; 0 = none.
extern int g_lastFrameworkError;
