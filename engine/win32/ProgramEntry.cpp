#include "engine/win32/ProgramEntry.h"

#include <cstdio>

#include "engine/ProgramStrings.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/WindowRules.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageLoop.h"
#include "framework/win32/SystemMessageBox.h"
#include "hooklib/HookMessages.h"
#include "hooklib/win32/Hooks.h"

namespace {

constexpr int kDataFormatVersion = 1;
constexpr uint32_t kMainWindowFlags = 0x10000400;

HMODULE g_hookLibrary;
INT_PTR g_helperStartResult;
HMODULE g_user32;

// Lets the hook messages through the system's message filter, since hooked programs may run at
// a lower privilege level; a system without the filter needs nothing.
bool OpenMessageFilter() {
    g_user32 = LoadLibraryA("User32.dll");
    if (!g_user32) return true;
    using FilterFn = BOOL(WINAPI*)(UINT, DWORD);
    auto filter = reinterpret_cast<FilterFn>(
        reinterpret_cast<void*>(GetProcAddress(g_user32, "ChangeWindowMessageFilter")));
    if (!filter) return true;
    const UINT messages[] = {HM_WINDOWCREATED,   HM_WINDOWDESTROYED, HM_WINDOWPOSCHANGED,
                             HM_WINDOWCLOSING,   HM_MINBUTTONRCLICK, HM_WINDOWSHOWN,
                             HM_TRAYNOTIFY};
    for (UINT message : messages)
        if (!filter(message, 1 /* MSGFLT_ADD */)) return false;
    return true;
}

int Run(HINSTANCE instance) {
    (void)instance;
    g_hookLibrary = LoadLibraryA("Panewright.dll");                                  // step 4
    SetHookLibrary(g_hookLibrary);
    LoadStartupData();                                                               // step 5
    if (g_app.Is64BitWindows()) {                                                    // step 7
        g_helperStartResult = StartHelper(g_app.ProgramFolder());
        if (g_helperStartResult <= 32) return SE_HELPER;
    }
#ifdef _WIN64
    // A 64-bit build of the program (made for testing where 32-bit code cannot run) starts no
    // helper; one that already runs is told every hook set like a started one, but not ended.
    else if (FindHelperWindow()) {
        UseHelper(true);
    }
#endif
    if (g_app.CreateMainWindow(0, MainWindowProc, GetString(0, 0), 1, kMainWindowFlags) < 0)
        return SE_MAIN_WINDOW;                                                       // step 9
    if (!OpenMessageFilter()) return SE_MESSAGE_FILTER;                              // step 12
    if (!SetHooks(true)) return SE_HOOKS;                                            // step 13
    if (!g_app.StartMinimized() && !g_app.Autostart())                               // step 15
        PostMessageA(g_mainWindow, FM_SHOW, 0, 0);
    UpdateAppTrayIcon(true);                                                         // step 16
    RunMessageLoop();                                                                // step 18
    SaveAll();                                                                       // step 19
    return 0;
}

void Shutdown(int exitCode) {
    UpdateAppTrayIcon(false);                                                        // step 1
    SetHooks(false);                                                                 // step 2
    if (g_helperStartResult != 0) StopHelper();                                      // step 3
    if (g_user32) FreeLibrary(g_user32);                                             // step 4
    g_user32 = nullptr;
    if (exitCode != 0)                                                               // step 5
        ShowMessageBox(nullptr, GetString(0, 0), GetString(exitCode, 0),
                       MBF_ERROR | MBF_OK | MBF_FIRST_LINE_BOLD, 0);
}

}  // namespace

int ProgramEntry(HINSTANCE instance, const char* commandLine, int showCommand) {
    if (g_app.Init(instance, 0, ProgramStringTable(), false, kDataFormatVersion, commandLine,
                   showCommand) != 0)
        return 0;
    int exitCode = Run(instance);
    Shutdown(exitCode);
    return exitCode;
}
