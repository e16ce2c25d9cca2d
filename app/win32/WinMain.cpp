/*
 * Passes the system's start arguments to ProgramEntry and returns its exit code.
 */
#include <windows.h>

#include "app/win32/ProgramEntry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    return ProgramEntry(instance, commandLine, showCommand);
}
