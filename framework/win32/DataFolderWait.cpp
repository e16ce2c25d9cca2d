#include "framework/win32/DataFolderWait.h"

#include "framework/win32/DataFiles.h"

int WaitForDataFolder(const char* folder, int iconId, const char* tip, const char* menuText) {
    (void)iconId;
    (void)tip;
    (void)menuText;
    CreatePath(folder, false);
    return DFW_REACHABLE;
}
