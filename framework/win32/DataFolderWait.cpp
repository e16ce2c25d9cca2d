/*
 * Maps the outcome of a wait run by a local CWaitWindow to the caller's codes; any unlisted
 * outcome becomes DFW_GAVE_UP.
 */
#include "framework/win32/DataFolderWait.h"

#include "framework/win32/WaitWindow.h"

int WaitForDataFolder(const char* folder, int iconId, const char* tip, const char* menuText) {
    CWaitWindow wait;
    switch (wait.WaitForFolder(folder, -1, iconId, tip, menuText)) {
        case WFF_EXISTS:
            return DFW_REACHABLE;
        case WFF_CANCELLED:
            return DFW_CANCELLED;
        default:
            return DFW_GAVE_UP;
    }
}
