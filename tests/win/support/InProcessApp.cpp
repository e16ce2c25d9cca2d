#include "tests/win/support/InProcessApp.h"

#include <windows.h>

#include <string>

#include "app/win32/Startup.h"
#include "engine/ProgramStrings.h"
#include "framework/FrameworkRecords.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageBox.h"
#include "tests/win/support/TestSupport.h"
#include "ui/win32/MessageBoxDialog.h"

namespace pwtest {

bool InitAppForTests() {
    static int result = -1;
    if (result < 0) {
        SetMessageBoxDialogProc(MessageBoxDlgProc);
        static TempFolder dataFolder;
        WriteInstallRecord(DistDir(), dataFolder.Path());
        // The process starts as a program that ran before with the same data format, so that
        // framework windows take the places stored in their records.
        AppSettingsRecord settings = DefaultAppSettings();
        settings.dataFormatVersion = 1;
        WriteFileBytes(dataFolder.File("(NRX)App.nxp"),
                       std::string(reinterpret_cast<const char*>(&settings), sizeof(settings)));
        result = StartApplication(GetModuleHandleA(nullptr), 0, ProgramStringTable(), true, 1, "",
                                  SW_SHOWNORMAL);
        DeleteInstallRecord();
    }
    return result == 0;
}

}  // namespace pwtest
