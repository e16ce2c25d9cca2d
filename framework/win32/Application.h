// The one application object: the process's identity, folders, registered messages and hidden
// windows. Constructed statically before the program's entry runs; its destructor performs the
// framework's last steps.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/CommandLine.h"
#include "framework/FrameworkRecords.h"
#include "framework/Monitors.h"
#include "framework/StringTable.h"
#include "framework/win32/AppWindow.h"
#include "framework/win32/DataFolderLock.h"

// Private messages of the framework to the program's main window.
enum FrameworkMessage : UINT {
    FM_SAVE = 33772,       // save everything
    FM_UI_NOTIFY = 33773,  // notification from a UI item to its owner
    FM_APP_TRAY = 33777,   // the application's tray icon: wParam icon id, lParam mouse message
    FM_HELP = 33784,       // wParam topic text or null
    FM_SHOW = 33789,       // show the main dialog or take a second start's command line
    FM_TASKBAR_CREATED = 33791,  // the taskbar was re-created
    FM_MENU_MODE = 33792,        // a framework window enters its menu-bar keyboard mode
    FM_MODAL_DEPTH = 33793,      // wParam the new modal depth
    FM_QUIT = 33795,             // end the program
    FM_RESTART = 33796,          // control message wParam: restart too
    // Control message wParam only, never a message of its own: sent to the running instance's
    // phantom window alone, it says: carry out the hand-over whose command line waits in
    // "(NRX)Cmd{lParam}.nxp" (lParam the sender's id). The answer is 1 when it was carried out.
    FM_HAND_OVER = 33797,
};

constexpr int kMaxMonitors = 16;

struct MonitorTable {
    PwRect rects[kMaxMonitors];
    int count;
};

class CApplication {
  public:
    CApplication();
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // The framework's start-up steps, run in order by the program's start-up (which adds the
    // steps of the layers above); a step that can fail gives 0 or a framework result code. The
    // string table is the program's for language 0 (null: the one installed already).
    void InitDpiAwareness();
    void InitIdentity(HINSTANCE instance, uint16_t productStringId, StringRecord* stringTable,
                      const char* commandLine);
    void InitControlMessage();
    // Monitor table 0 and the double-click time.
    void InitMetrics();
    void InitShowCommand(int showCommand);
    void InitProgramFile();
    int InitInstallRecord();
    int InitFolders();
    int WaitForDataFolders();
    // 0, or 61465 when a swap left the data folder out of place (the user was told).
    int InitApplyPendingArchive();
    void InitAppSettings(int32_t dataFormatVersion);
    int InitCommonControls();
    void InitTaskbarMessage();
    void InitSystemVersion();
    // Decides whether this start runs the program. It does when it can claim the data folder's
    // instance lock and no instance window is found: then 0, and the claim is held until the
    // end. Otherwise it waits until the instance that holds the claim shows its window (or ends,
    // and the claim is free) and hands its command line over; then 61458. "-QUIT" never claims:
    // it writes "(NRX)Cmd", tells a running instance to end, and gives 61458.
    int HandOverToRunningInstance(bool quit);
    // Step 15: the command line of the latest start into "(NRX)Cmd.nxp".
    void WriteLatestCommandLine();
    int InitPhantomWindow();
    int InitTooltipWindow();
    // Shows a start-up error (string 61443 with the code) and returns the code.
    int ReportInitError(int code);

    // Steps that the layers above add to shutdown: first runs before any window is destroyed,
    // last after the application object's own last step. Either may be null.
    void SetShutdownSteps(void (*first)(), void (*last)());

    // Rebuilds the argument list from a command line; -1 "-QUIT", 1 "-WAITFORDATAPATH", else 0.
    // Sets (never clears) the autostart and start-minimized flags.
    int ParseCommandLine(const char* commandLine);
    const std::vector<CArgument>& Arguments() const { return arguments_; }
    // Rebuilds the argument list from the command line of the hand-over being carried out, else
    // from this run's own (at most 259 bytes are taken; a handed-over file may hold anything).
    // Result as ParseCommandLine.
    int ParseHandedOverCommandLine();

    // The running instance's side of a hand-over: takes the command line that the start with
    // that id left in "(NRX)Cmd{id}.nxp" (the file is consumed, so a hand-over is carried out
    // once only); false when there is none or another hand-over is being carried out.
    bool TakeHandOver(uint32_t id);
    void FinishHandOver();
    // The id of the hand-over being carried out (0: none) and its whole command line.
    uint32_t ReceivedHandOverId() const { return handOverId_; }
    const char* HandedOverCommandLine() const { return handOverLine_; }
    // The handing-over start's side: its id, and whether the running instance carried it out.
    uint32_t SentHandOverId() const { return processId_; }
    bool HandOverAnswered() const { return handOverAnswered_ != 0; }

    // Ends the message loop; the restart, if any, happens at shutdown. Mode -1 restarts with the
    // current elevation, 0 not at all, 1 normally, 2 elevated. A null command line means this
    // run's. With endOthers, the other instances are told at shutdown to restart too.
    void QuitApplication(int restartMode, const char* restartCommandLine, bool endOthers);
    // Writes the position record of every framework window, then "(NRX)App".
    void SaveFrameworkState();
    // Creates or removes the shortcut in the user's Startup folder; 0 or 61459.
    int SetAutostart(bool enable, const char* extraOption, bool keepExisting, const char* iconFile,
                     const char* shortcutName);

    HINSTANCE Instance() const { return instance_; }
    const char* ProductName() const { return productName_; }
    uint16_t ProductStringId() const { return productStringId_; }
    const char* CommandLine() const { return commandLine_; }
    const char* ProgramFilePath() const { return programFilePath_; }
    const char* DataFolder() const { return dataFolder_; }
    const char* CommonFolder() const { return commonFolder_; }
    const char* ProgramFolder() const { return programFolder_; }
    int VersionMajor() const { return version_[0]; }
    int VersionMinor() const { return version_[1]; }
    int VersionBuild() const { return version_[2]; }
    int SystemVersionCode() const { return systemVersionCode_; }
    bool Is64BitWindows() const { return is64BitWindows_ != 0; }
    bool StartMinimized() const { return startMinimized_ != 0; }
    bool Autostart() const { return autostart_ != 0; }
    DWORD ProcessId() const { return processId_; }
    HWND PhantomWindow() const { return phantomWindow_; }
    HWND TooltipWindow() const { return tooltipWindow_; }
    UINT DoubleClickTime() const { return doubleClickTime_; }
    UINT TaskbarMessage() const { return taskbarMessage_; }
    UINT ControlMessage() const { return controlMessage_; }
    uint32_t ProductTag() const { return productTag_; }
    bool InMessageLoop() const { return inMessageLoop_ != 0; }
    void SetInMessageLoop(bool on) { inMessageLoop_ = on ? 1 : 0; }
    int ModalDepth() const { return modalDepth_; }
    bool DataFormatChanged() const { return dataFormatChanged_ != 0; }
    bool SecondInstance() const { return secondInstance_ != 0; }
    int RestartMode() const { return restartMode_; }
    const char* RestartCommandLine() const { return restartCommandLine_; }
    bool EndOtherInstances() const { return endOtherInstances_ != 0; }
    const AppSettingsRecord& AppSettings() const { return appSettings_; }
    // The colour scheme and custom colours are changed by the drawing kit and the window menu.
    AppSettingsRecord& MutableAppSettings() { return appSettings_; }
    const InstallRecord& Installation() const { return installRecord_; }
    CStringTable& Strings() const { return AppStrings(); }
    void SetModalDepth(int depth) { modalDepth_ = depth; }

    // The program's main window: the last framework window with flag 0x400, else the first one.
    HWND MainWindow() const;
    // The framework window with that window number, or null.
    HWND FrameworkWindow(int windowNumber) const;
    // The first window of the framework window list, or null.
    HWND FirstFrameworkWindow() const;
    // The framework windows, sorted by window number; each is owned by the list.
    std::vector<CAppWindow*>& FrameworkWindows() { return frameworkWindows_; }

    MonitorTable monitors[2];  // 0: now, 1: before the last display change

  private:
    void DestroyWindows();
    void ReleaseWindows();
    void OnControlMessage(WPARAM action);
    LRESULT OnHandOver(uint32_t id);
    int SendHandOver(HWND running);
    void OnDisplayChange();

    static LRESULT CALLBACK PhantomWindowProc(HWND, UINT, WPARAM, LPARAM);

    HINSTANCE instance_ = nullptr;
    DWORD processId_ = 0;
    uint16_t productStringId_ = 0;
    char productName_[260] = {};
    int32_t version_[3] = {};
    char commandLine_[1040] = {};
    char programFilePath_[260] = {};
    char dataFolder_[260] = {};
    char commonFolder_[260] = {};
    char programFolder_[260] = {};
    HWND phantomWindow_ = nullptr;
    HWND tooltipWindow_ = nullptr;
    int32_t modalDepth_ = 0;
    int32_t systemVersionCode_ = 0;
    uint8_t is64BitWindows_ = 0;
    UINT taskbarMessage_ = 0;
    UINT controlMessage_ = 0;
    uint8_t secondInstance_ = 0;
    uint8_t inMessageLoop_ = 0;
    uint32_t productTag_ = 0;
    uint8_t autostart_ = 0;
    uint8_t startMinimized_ = 0;
    UINT doubleClickTime_ = 0;
    int32_t restartMode_ = 0;
    char restartCommandLine_[260] = {};
    uint8_t endOtherInstances_ = 0;
    uint8_t dataFormatChanged_ = 0;
    // Set once the data folder is known; before that nothing may be saved, since the files
    // would land in the root of the current drive.
    uint8_t dataFolderKnown_ = 0;
    // Held by the start that runs the program (SL_INSTANCE) until the application object goes,
    // after its last write: a start that waits for it, the restart among them, never finds the
    // data folder still in use.
    CNamedLock instanceClaim_;
    uint32_t handOverId_ = 0;
    char handOverLine_[kCommandLineSize] = {};
    uint8_t handOverAnswered_ = 0;
    AppSettingsRecord appSettings_;
    InstallRecord installRecord_;
    std::vector<CArgument> arguments_;
    std::vector<CAppWindow*> frameworkWindows_;
    void (*firstShutdownStep_)() = nullptr;
    void (*lastShutdownStep_)() = nullptr;
};

extern CApplication g_app;

// System version code from GetVersionExA (600 and above: Vista or later); fills the optional
// byte with whether this 32-bit process runs on 64-bit Windows.
int GetSystemVersionCode(uint8_t* is64BitWindows);
// 1 when elevated (and always below Vista), 0 when not; a failure gives a non-zero value.
int IsElevated();

// The first top-level window of another instance: class "NRXWindow" (any letter case) with the
// product name in its text; null when none runs.
HWND FindRunningInstance(const char* productName);
