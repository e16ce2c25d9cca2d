#include "tests/win/support/InProcessApp.h"

#include <windows.h>

#include "engine/ProgramStrings.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageBox.h"
#include "tests/win/support/TestSupport.h"
#include "update/win32/MessageBoxDialog.h"

namespace pwtest {

bool InitAppForTests() {
    static int result = -1;
    if (result < 0) {
        SetMessageBoxDialogProc(MessageBoxDlgProc);
        static TempFolder dataFolder;
        WriteInstallRecord(DistDir(), dataFolder.Path());
        result = g_app.Init(GetModuleHandleA(nullptr), 0, ProgramStringTable(), true, 1, "",
                            SW_SHOWNORMAL);
        DeleteInstallRecord();
    }
    return result == 0;
}

}  // namespace pwtest
