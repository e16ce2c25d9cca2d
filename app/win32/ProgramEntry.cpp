#include "app/win32/ProgramEntry.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "app/win32/Startup.h"
#include "engine/ExplorerCaption.h"
#include "engine/ProfileCommands.h"
#include "engine/ProgramStrings.h"
#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/TextCommands.h"
#include "engine/win32/WindowRules.h"
#include "framework/CommandLine.h"
#include "framework/FrameworkErrors.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/ConfigurationArchive.h"
#include "framework/win32/MessageBox.h"
#include "framework/win32/MessageLoop.h"
#include "hooklib/HookMessages.h"
#include "hooklib/win32/Hooks.h"
#include "ui/win32/FrameworkWindow.h"
#include "ui/win32/MessageBoxDialog.h"
#include "ui/win32/MessagePump.h"
#include "ui/win32/UIItem.h"
#include "update/win32/UpdateCheck.h"

namespace {

constexpr int kDataFormatVersion = 1;
constexpr uint32_t kMainWindowFlags = 0x10000400;
constexpr uint16_t kMainListId = 1003;
// Run's result when the start ends silently: exit code 0 and no shutdown steps.
constexpr int kEndAtOnce = -1;
// How long the program's end waits for an update check to give up; its network waits are steps
// of at most 100 ms, so this is far more than it needs.
constexpr DWORD kUpdateCheckStopMs = 5000;

// Ends the update check's worker before the process's static objects (the application object,
// the string table) are destroyed, which the worker uses: on every way out of ProgramEntry.
struct UpdateCheckEnd {
    ~UpdateCheckEnd() { StopUpdateCheck(kUpdateCheckStopMs); }
};

HMODULE g_hookLibrary;
INT_PTR g_helperStartResult;
HMODULE g_user32;
char g_startupProfile[260];

// Lets the hook messages through the system's message filter, since hooked programs may run at
// a lower privilege level; a system without the filter needs nothing.
bool OpenMessageFilter() {
    g_user32 = LoadLibraryA("User32.dll");
    if (!g_user32) return true;
    using FilterFn = BOOL(WINAPI*)(UINT, DWORD);
    auto filter = reinterpret_cast<FilterFn>(
        reinterpret_cast<void*>(GetProcAddress(g_user32, "ChangeWindowMessageFilter")));
    if (!filter) return true;
    const UINT messages[] = {HM_WINDOWCREATED, HM_WINDOWDESTROYED, HM_WINDOWPOSCHANGED,
                             HM_WINDOWCLOSING, HM_MINBUTTONRCLICK, HM_WINDOWSHOWN,
                             HM_TRAYNOTIFY};
    for (UINT message : messages)
        if (!filter(message, 1 /* MSGFLT_ADD */)) return false;
    return true;
}

// The value of "-PROFILE", or empty; an option without a value is ignored.
void TakeStartupProfile() {
    std::memset(g_startupProfile, 0, sizeof(g_startupProfile));
    const CArgument* profile = FindArgument(g_app.Arguments(), "-PROFILE");
    if (profile && !profile->values.empty())
        CopyTextField(g_startupProfile, sizeof(g_startupProfile), profile->values[0].text);
}

// The visible unowned top-level windows of one process: counted, or sent WM_CLOSE.
struct ProcessWindows {
    DWORD processId;
    bool close;
    int count;
};

BOOL CALLBACK VisitWindowOfProcess(HWND window, LPARAM visit) noexcept {
    ProcessWindows& windows = *reinterpret_cast<ProcessWindows*>(visit);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != windows.processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER))
        return TRUE;
    ++windows.count;
    if (windows.close) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

int VisitWindowsOfProcess(DWORD processId, bool close) {
    ProcessWindows windows = {processId, close, 0};
    EnumWindows(VisitWindowOfProcess, reinterpret_cast<LPARAM>(&windows));
    return windows.count;
}

// Closes the window of the process that opening the folder started, once it is there: a file
// manager that starts slowly may show its window only after the learning gave up. Waits with
// messages flowing, at most 5 s, and stops early when the process ends.
void CloseOpenedFolderWindow(HANDLE process) {
    DWORD processId = GetProcessId(process);
    for (int i = 0; i < 500 && g_settings.learnExplorerCaption; ++i) {
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return;
        if (WaitForInputIdle(process, 0) == 0 && VisitWindowsOfProcess(processId, false) > 0) break;
        if (!PumpFor(10, 2)) break;
    }
    if (g_settings.learnExplorerCaption) VisitWindowsOfProcess(processId, true);
}

// On the first start Explorer opens the program folder; the hooks report the window and the
// matching copies its caption into the settings, closes it and clears the learn switch.
// Returns true when a caption was learned. A timeout leaves the switch set, so the next start
// tries again; the folder window must not stay behind then. Where opening the folder started a
// process of its own (under Wine a file manager whose window class is not Explorer's), that
// process's windows are the ones this start opened, and they are closed. Where the running shell
// opened the window, no process is returned and nothing else is touched.
bool LearnExplorerCaption() {
    if (!g_settings.learnExplorerCaption) return false;
    SHELLEXECUTEINFOA open = {};
    open.cbSize = sizeof(open);
    open.fMask = SEE_MASK_NOCLOSEPROCESS;
    open.lpFile = g_app.ProgramFolder();
    open.lpParameters = "";
    open.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&open)) open.hProcess = nullptr;
    for (int i = 0; i < 300 && g_settings.learnExplorerCaption; ++i)
        if (!PumpFor(10, 2)) break;
    if (open.hProcess) {
        CloseOpenedFolderWindow(open.hProcess);
        CloseHandle(open.hProcess);
    }
    return !g_settings.learnExplorerCaption;
}

// A caption that names the opened folder is that folder's title, no general Explorer caption.
void UseLearnedExplorerCaption() {
    char caption[sizeof(g_settings.explorerCaption) + 1] = {};
    std::memcpy(caption, g_settings.explorerCaption, sizeof(g_settings.explorerCaption));
    if (CaptionNamesFolder(caption, g_app.ProgramFolder())) return;
    CopyExplorerCaptionIntoTemplates(caption, g_specialTemplates[ST_EXPLORER], g_profile);
}

// The start-up profile, else the first screen trigger that fires at start, else the current one.
// A profile that cannot be loaded leaves the one read at start, which is applied instead, so the
// open windows are always matched.
void LoadFirstProfile() {
    bool loaded = g_startupProfile[0] && LoadProfile(g_startupProfile, g_mainDialog) == 0;
    if (!loaded) loaded = CheckScreenTriggers(true);
    if (!loaded) {
        char current[sizeof(g_settings.profileName)];
        CopyTextField(current, sizeof(current), g_settings.profileName);
        loaded = LoadProfile(current, g_mainDialog) == 0;
    }
    if (!loaded) ReapplyAllWindows();
}

int Run(HINSTANCE instance) {
    (void)instance;
    TakeStartupProfile();  // step 2
    // The main dialog's list; the definition's flags give it a border and make it a tab stop.
    if (DefineCommand(kMainListId, kItemList, 0x3000001, kIdListEnd, kIdListEnd, nullptr) < 0)
        return FR_COMMAND_NOT_DEFINED;               // step 3
    g_hookLibrary = LoadLibraryA("Panewright.dll");  // step 4
    SetHookLibrary(g_hookLibrary);
    LoadStartupData();                                                         // step 5
    if (!g_settings.startWithWindows && g_app.Autostart()) return kEndAtOnce;  // step 6
    if (g_app.Is64BitWindows()) {                                              // step 7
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
    if (CreateMainWindow(0, MainWindowProc, GetString(0, 0), 1, kMainWindowFlags) < 0)
        return SE_MAIN_WINDOW;            // step 9
    BuildTriggerTable();                  // step 10
    if (g_app.SystemVersionCode() < 600)  // step 11
        g_app.SetAutostart(g_settings.startWithWindows != 0, "-MINIMIZE", true, nullptr, nullptr);
    if (!OpenMessageFilter()) return SE_MESSAGE_FILTER;  // step 12
    // A quit request that arrives while the helper is still being told the hooks ends that
    // hand-shake early; it is the user's wish, not a hook failure, and the loop below ends on it.
    if (!SetHooks(true) && !QuitPending()) return SE_HOOKS;  // step 13
    // The profile goes first: the caption learning waits up to seconds for its folder window,
    // and the windows that open meanwhile are reported and matched then. Matched against the
    // profile read at start, and that replaced by the start-up profile only afterwards, they
    // would be handled by the wrong rules and their entries lost with it.
    LoadFirstProfile();                                       // step 17
    if (LearnExplorerCaption()) UseLearnedExplorerCaption();  // step 14
    if (!g_app.StartMinimized() && !g_app.Autostart())        // step 15
        PostMessageA(g_mainWindow, FM_SHOW, 0, 0);
    UpdateAppTrayIcon(true);  // step 16
    RunMessageLoop();         // step 18
    // The main window is not destroyed before the process ends (see the application's end), so
    // its last work is done here, and what it reads goes into the last save.
    FinishWindowWork();
    SaveAll();  // step 19
    return 0;
}

void Shutdown(int exitCode) {
    UpdateAppTrayIcon(false);                    // step 1
    SetHooks(false);                             // step 2
    if (g_helperStartResult != 0) StopHelper();  // step 3
    if (g_user32) FreeLibrary(g_user32);         // step 4
    g_user32 = nullptr;
    if (exitCode != 0)  // step 5
        ShowMessageBox(nullptr, GetString(0, 0), GetString(exitCode, 0),
                       MBF_ERROR | MBF_OK | MBF_FIRST_LINE_BOLD, 0);
}

}  // namespace

int ProgramEntry(HINSTANCE instance, const char* commandLine, int showCommand) {
    SetMessageBoxDialogProc(MessageBoxDlgProc);  // the start-up errors already use it
    SetArchiveCommandFinder(IsProfileFileName, ExecuteCommandsOfImage);
    // "-EXPORT" and "-IMPORT" do their work, here or in the running instance, and end.
    std::string line;
    TextCommand textCommand;
    if (!PrepareTextCommandLine(commandLine, &line, &textCommand)) {
        ReportToConsole(textCommand.problem);
        return TX_FAILED;
    }
    UpdateCheckEnd updateCheckEnd;
    const int init = StartApplication(instance, 0, ProgramStringTable(), false,
                                      kDataFormatVersion, line.c_str(), showCommand);
    if (textCommand.kind != TC_NONE) return FinishTextCommand(init, textCommand);
    if (init != 0) return 0;
    int exitCode = Run(instance);
    if (exitCode == kEndAtOnce) return 0;
    Shutdown(exitCode);
    return exitCode;
}
