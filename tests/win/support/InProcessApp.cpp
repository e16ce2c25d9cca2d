/*
 * Brings the framework's application object up inside the test process, resets the engine's global
 * records and pumps messages for tests that have no loop of their own. InitAppForTests comes first
 * and does its work once, while ResetRulesForDialogTests can run before each test, since it
 * rebuilds the shared globals in place.
 */
#include "tests/win/support/InProcessApp.h"

#include <windows.h>

#include <string>

#include "app/win32/Startup.h"
#include "dialogs/win32/MainDialog.h"
#include "engine/ProgramStrings.h"
#include "engine/Records.h"
#include "framework/FrameworkRecords.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageBox.h"
#include "tests/win/support/TestSupport.h"
#include "ui/win32/MessageBoxDialog.h"
#include "ui/win32/MessagePump.h"

namespace pwtest {

bool InitAppForTests() {
    static int result = -1;
    // -1 means not started yet. A start that returns a positive code is not repeated, so later
    // calls report the same failure.
    if (result < 0) {
        SetMessageBoxDialogProc(MessageBoxDlgProc);
        // Static, so the folder outlives this call and stays there for the application started on
        // it.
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

void ResetRulesForDialogTests() {
    BuildDefaultSettings(g_settings, false, "Default");
    g_settings.trayIcon = 0;
    BuildDefaultProfile(g_profile, "Panewright");
    BuildSpecialTemplates(g_specialTemplates, kDefaultExplorerCaption);
    g_profile.windowCount = 0;
    g_mainDialogTab = 0;
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // The queue is emptied before the condition is tested, so the condition sees the effect of
        // messages already posted, and it is tested at least once even with a timeout of 0.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) PreTranslate(message);
        if (condition()) return true;
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(10);
    }
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; });
}

}  // namespace pwtest
