#pragma once
#include <windows.h>

// Error codes of the start-up; each is also the id of its message in the string table.
enum StartupError : int {
    SE_MAIN_WINDOW = 5006,
    SE_HELPER = 5007,
    SE_MESSAGE_FILTER = 5015,
    SE_HOOKS = 5020,
    SE_COMMAND = 61451,
};

// The program from the application's initialisation to its end; the process's exit code.
int ProgramEntry(HINSTANCE instance, const char* commandLine, int showCommand);
