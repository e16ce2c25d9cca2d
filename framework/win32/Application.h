// The one application object: the process's identity, folders, registered messages and hidden
// windows. Constructed statically before the program's entry runs; its destructor performs the
// framework's last steps.
#pragma once
#include <windows.h>

#include <cstdint>

#include "framework/Monitors.h"

// Private messages of the framework to the program's main window.
enum FrameworkMessage : UINT {
    FM_SAVE = 33772,             // save everything
    FM_UI_NOTIFY = 33773,        // notification from a UI item to its owner
    FM_APP_TRAY = 33777,         // the application's tray icon: wParam icon id, lParam mouse message
    FM_HELP = 33784,             // wParam topic text or null
    FM_SHOW = 33789,             // show the main dialog or take a second start's command line
    FM_TASKBAR_CREATED = 33791,  // the taskbar was re-created
    FM_MENU_MODE = 33792,        // a framework window enters its menu-bar keyboard mode
    FM_MODAL_DEPTH = 33793,      // wParam the new modal depth
    FM_QUIT = 33795,             // end the program
    FM_RESTART = 33796,          // control message wParam: restart too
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

    // Runs the start-up steps in order; 0 or a framework result code.
    int Init(HINSTANCE instance, uint16_t productStringId, const void* stringTable,
             bool allowSeveral, int32_t dataFormatVersion, const char* commandLine, int showCommand);

    // A hidden framework window of class "NRXWindow"; index in the window list, or -1.
    int CreateMainWindow(int windowNumber, WNDPROC procedure, const char* caption, int iconId,
                         uint32_t flags, int left = 0, int top = 0, int width = 0, int height = 0);

    // The framework's window procedure that the program's procedures hand every message on to.
    static LRESULT CALLBACK FrameworkWindowProc(HWND, UINT, WPARAM, LPARAM);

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
    void SetModalDepth(int depth) { modalDepth_ = depth; }

    // The program's main window: the last framework window with flag 0x400, else the first one.
    HWND MainWindow() const;

    MonitorTable monitors[2];  // 0: now, 1: before the last display change

private:
    void InitDpiAwareness();
    void InitIdentity(HINSTANCE instance, uint16_t productStringId, const void* stringTable,
                      const char* commandLine);
    void InitRegisteredMessages();
    void InitShowCommand(int showCommand);
    void InitProgramFile();
    void InitSystemVersion();
    int InitPhantomWindow();
    int InitTooltipWindow();
    void DestroyWindows();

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
    HWND frameworkWindows_[16] = {};
    uint32_t frameworkWindowFlags_[16] = {};
    int frameworkWindowCount_ = 0;
};

extern CApplication g_app;

// System version code from GetVersionExA (600 and above: Vista or later); fills the optional
// byte with whether this 32-bit process runs on 64-bit Windows.
int GetSystemVersionCode(uint8_t* is64BitWindows);
// 1 when elevated (and always below Vista), 0 when not; a failure gives a non-zero value.
int IsElevated();
