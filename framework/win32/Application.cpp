#include "framework/win32/Application.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

#include "framework/Crc32.h"
#include "framework/DataFolders.h"
#include "framework/FrameworkErrors.h"
#include "framework/StringTable.h"
#include "framework/win32/ConfigurationArchive.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/DataFolderWait.h"
#include "framework/win32/InstallFolders.h"
#include "framework/win32/MessageLoop.h"
#include "framework/win32/MessageBox.h"
#include "framework/win32/Rects.h"

CApplication g_app;

namespace {

const char kPhantomClass[] = "NRXPhantom";

// Copies at most size - 1 characters and always terminates.
void CopyText(char* destination, size_t size, const char* source) {
    if (!source) source = "";
    // strnlen stops within the room left, so a source without a terminator is cut, not overrun.
    // size must be at least 1, since size - 1 would wrap for 0.
    size_t length = strnlen(source, size - 1);
    std::memmove(destination, source, length);
    destination[length] = '\0';
}

// Finds a function only in a module that is already loaded, and gives null when the module or the
// name is missing, so callers can skip what an older Windows lacks. T has to match the real
// signature and calling convention, as nothing checks it.
template <typename T>
T LookUp(const char* module, const char* name) {
    HMODULE handle = GetModuleHandleA(module);
    return handle ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(handle, name)))
                  : nullptr;
}

}  // namespace

CApplication::CApplication() : appSettings_(DefaultAppSettings()), installRecord_() {
    monitors[0].count = 0;
    monitors[1].count = 0;
}

// Shutdown, after the program's entry returned.
CApplication::~CApplication() {
    if (firstShutdownStep_) firstShutdownStep_();
    // A restart keeps destroying its windows first, so that the new instance cannot find them.
    if (restartMode_ != 0)
        DestroyWindows();  // steps 1 and 2
    else
        ReleaseWindows();
    // A second instance must not overwrite the settings of the running one. The window list is
    // empty by now, so this saves just the settings.
    if (!secondInstance_ && dataFolderKnown_) SaveFrameworkState();  // step 3
    // Posted, not sent, so that this process does not wait for the receivers. An instance with the
    // same tag then restarts itself.
    if (endOtherInstances_ && controlMessage_)                       // step 4
        PostMessageA(HWND_BROADCAST, controlMessage_, FM_RESTART, productTag_);
    if (restartMode_ != 0 && programFilePath_[0]) {  // step 5
        // runas asks Windows for elevation, which exists from version 6.0, code 600. Saving came
        // first so that the new instance reads the current settings.
        const char* verb = (restartMode_ == 2 && systemVersionCode_ >= 600) ? "runas" : nullptr;
        ShellExecuteA(nullptr, verb, programFilePath_, restartCommandLine_, nullptr, SW_SHOWNORMAL);
    }
    arguments_.clear();  // step 6
    if (lastShutdownStep_) lastShutdownStep_();
}

void CApplication::SetShutdownSteps(void (*first)(), void (*last)()) {
    firstShutdownStep_ = first;
    lastShutdownStep_ = last;
}

int CApplication::ReportInitError(int code) {
    ShowMessageBox(nullptr, productName_, GetString(61443, 0), MBF_ERROR | MBF_OK, 0, code);
    return code;
}

// Has to run before the first window and before InitMetrics, or Windows may report scaled
// coordinates instead of real pixels.
void CApplication::InitDpiAwareness() {
    using SetAwareFn = BOOL(WINAPI*)();
    if (auto setAware = LookUp<SetAwareFn>("user32.dll", "SetProcessDPIAware")) setAware();
}

void CApplication::InitIdentity(HINSTANCE instance, uint16_t productStringId,
                                StringRecord* stringTable, const char* commandLine) {
    instance_ = instance;
    productStringId_ = productStringId;
    CopyText(commandLine_, sizeof(commandLine_), commandLine);
    AppStrings().SetApplicationTable(0, stringTable);
    CopyText(productName_, sizeof(productName_), GetString(productStringId, 0));
    processId_ = GetCurrentProcessId();
}

// Windows gives the same registered name the same number in all processes of a session, so
// products on this framework share the message, and the tag made from the product name tells them
// apart. InitIdentity has to come first.
void CApplication::InitControlMessage() {
    controlMessage_ = RegisterWindowMessageA("NRXMSG_NRXCONTROL");
    productTag_ = Crc32(productName_, static_cast<size_t>(-1));
}

void CApplication::InitMetrics() {
    MeasureMonitors();
    doubleClickTime_ = GetDoubleClickTime();
}

void CApplication::InitShowCommand(int showCommand) {
    if (showCommand != SW_SHOWNORMAL && showCommand != SW_SHOW && showCommand != SW_SHOWDEFAULT)
        startMinimized_ = 1;
}

// The flags start from the present state and are only set here, so a handed-over command line can
// add autostart or minimise but not take them back. The :: reaches the free function hidden by
// this method's name.
int CApplication::ParseCommandLine(const char* commandLine) {
    CommandLineFlags flags;
    flags.autostart = autostart_ != 0;
    flags.minimize = startMinimized_ != 0;
    int result = ::ParseCommandLine(commandLine, &arguments_, &flags);
    if (flags.autostart) autostart_ = 1;
    if (flags.minimize) startMinimized_ = 1;
    return result;
}

int CApplication::ParseHandedOverCommandLine() {
    // Never the shared "(NRX)Cmd.nxp": it may hold the command line of a start whose hand-over
    // is still on its way, which would then be carried out twice.
    char text[260];
    CopyText(text, sizeof(text), handOverId_ ? handOverLine_ : commandLine_);
    return ParseCommandLine(text);
}

void CApplication::InitProgramFile() {
    GetModuleFileNameA(nullptr, programFilePath_, sizeof(programFilePath_));
    programFilePath_[sizeof(programFilePath_) - 1] = '\0';
    char buffer[2600];
    DWORD handle = 0;
    if (!GetFileVersionInfoA(programFilePath_, handle, sizeof(buffer), buffer)) return;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(buffer, "\\", reinterpret_cast<void**>(&info), &length) || !info) return;
    version_[0] = HIWORD(info->dwFileVersionMS);
    version_[1] = LOWORD(info->dwFileVersionMS);
    version_[2] = HIWORD(info->dwFileVersionLS);
}

int CApplication::InitInstallRecord() {
    std::memset(&installRecord_, 0, sizeof(installRecord_));
    if (!ReadInstallRecord(productName_, &installRecord_))
        return ReportInitError(FR_NO_INSTALLATION_RECORD);
    return FR_OK;
}

int CApplication::InitFolders() {
    Folders folders;
    const bool fits = ResolveFolders(installRecord_, productName_, &folders);
    CopyText(dataFolder_, sizeof(dataFolder_), folders.data);
    CopyText(commonFolder_, sizeof(commonFolder_), folders.common);
    CopyText(programFolder_, sizeof(programFolder_), folders.program);
    if (!fits || !dataFolder_[0]) {
        // A folder that does not fit in a path cannot be used; say which one, like a folder that
        // cannot be reached.
        ShowMessageBox(nullptr, productName_, GetString(61448, 0), MBF_ERROR | MBF_OK, 0,
                       dataFolder_[0] ? commonFolder_ : "?");
        return FR_DATA_FOLDER_UNREACHABLE;
    }
    // SaveFrameworkState writes nothing until this is set, so a start that failed earlier does not
    // save over the data files.
    dataFolderKnown_ = 1;
    return FR_OK;
}

// The common folder is waited for only when it differs from the data folder, compared without case
// as Windows paths are. Cancelling returns without a message box here; a folder that still fails
// the test after the wait is named in one.
int CApplication::WaitForDataFolders() {
    char tip[260];
    char menu[260];
    std::snprintf(tip, sizeof(tip), "%s: %s", productName_, GetString(61448, 1));
    std::snprintf(menu, sizeof(menu), GetString(61448, 2), productName_);
    const char* failing = nullptr;
    if (WaitForDataFolder(dataFolder_, 1, tip, menu) == DFW_CANCELLED)
        return FR_DATA_FOLDER_UNREACHABLE;
    if (TestDataPath(dataFolder_) != 0) {
        failing = dataFolder_;
    } else if (_stricmp(commonFolder_, dataFolder_) != 0) {
        if (WaitForDataFolder(commonFolder_, 1, tip, menu) == DFW_CANCELLED)
            return FR_DATA_FOLDER_UNREACHABLE;
        if (TestDataPath(commonFolder_) != 0) failing = commonFolder_;
    }
    if (!failing) return FR_OK;
    ShowMessageBox(nullptr, productName_, GetString(61448, 0), MBF_ERROR | MBF_OK, 0, failing);
    return FR_DATA_FOLDER_UNREACHABLE;
}

// A restore or reset left the archive to apply before anything reads the data files. Only the
// start that runs the program gets here, holding the instance claim: no running instance has
// its data in memory then.
int CApplication::InitApplyPendingArchive() {
    if (ApplyPendingArchive(dataFolder_, productName_) == PA_STRANDED)
        return FR_DATA_FOLDER_UNREACHABLE;
    return FR_OK;
}

void CApplication::WriteLatestCommandLine() {
    CDataFolderLock lock(dataFolder_);
    WriteDataFile("(NRX)Cmd", -1, commandLine_, std::strlen(commandLine_) + 1);
}

void CApplication::InitAppSettings(int32_t dataFormatVersion) {
    ReadDataFile("(NRX)App", -1, &appSettings_, sizeof(appSettings_));
    // Compared before the current number replaces the stored one; afterwards the flag is all that
    // tells of the difference.
    if (appSettings_.dataFormatVersion != dataFormatVersion) dataFormatChanged_ = 1;
    appSettings_.dataFormatVersion = dataFormatVersion;
    if (appSettings_.language < 0 || appSettings_.language > 1) appSettings_.language = 0;
    AppStrings().SetLanguage(appSettings_.language);
}

int CApplication::InitCommonControls() {
    HMODULE library = LoadLibraryA("comctl32.dll");
    if (!library) return ReportInitError(FR_COMCTL_TOO_OLD);
    using GetVersionFn = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    auto getVersion = reinterpret_cast<GetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllGetVersion")));
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof(info);
    // Major and minor are packed so that one comparison orders them: 4.70 gives 0x00040046 and is
    // refused, 4.71 gives 0x00040047 and passes.
    if (!getVersion || FAILED(getVersion(&info)) ||
        ((info.dwMajorVersion << 16) | info.dwMinorVersion) <= 0x00040046) {
        FreeLibrary(library);
        return ReportInitError(FR_COMCTL_TOO_OLD);
    }
    FreeLibrary(library);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), 0xFFFFFFFF};
    InitCommonControlsEx(&controls);
    return FR_OK;
}

// TaskbarCreated is broadcast when the taskbar is built anew. From Vista on, an elevated window
// gets such messages from ordinary processes only once the filter allows them; the function is
// looked up because older systems lack it. InitControlMessage has to run before, so that the
// second number is known.
void CApplication::InitTaskbarMessage() {
    taskbarMessage_ = RegisterWindowMessageA("TaskbarCreated");
    using FilterFn = BOOL(WINAPI*)(UINT, DWORD);
    if (auto filter = LookUp<FilterFn>("user32.dll", "ChangeWindowMessageFilter")) {
        filter(taskbarMessage_, 1 /* MSGFLT_ADD */);
        filter(controlMessage_, 1 /* MSGFLT_ADD */);
    }
}

void CApplication::InitSystemVersion() {
    systemVersionCode_ = GetSystemVersionCode(&is64BitWindows_);
}

int CApplication::InitPhantomWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PhantomWindowProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    windowClass.lpszClassName = kPhantomClass;
    RegisterClassA(&windowClass);
    // A hidden top-level popup and not a message-only window, because broadcasts do not reach the
    // latter.
    phantomWindow_ = CreateWindowExA(WS_EX_TOOLWINDOW, kPhantomClass, "", WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, instance_, nullptr);
    return FR_OK;
}

int CApplication::InitTooltipWindow() {
    tooltipWindow_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0,
                                     0, nullptr, nullptr, instance_, nullptr);
    if (tooltipWindow_)
        SetWindowPos(tooltipWindow_, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return FR_OK;
}

LRESULT CALLBACK CApplication::PhantomWindowProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    if (message == g_app.taskbarMessage_ && message != 0) {
        if (HWND main = g_app.MainWindow()) SendMessageA(main, FM_TASKBAR_CREATED, 0, 0);
        return 0;
    }
    if (message == g_app.controlMessage_ && message != 0) {
        // A hand-over is sent to this window alone, found through this product's main window;
        // its lParam is the sender's id.
        if (wParam == FM_HAND_OVER) return g_app.OnHandOver(static_cast<uint32_t>(lParam));
        // Other products on the same framework use other tags.
        if (static_cast<uint32_t>(lParam) == g_app.productTag_) g_app.OnControlMessage(wParam);
        return 0;
    }
    switch (message) {
        case WM_ENDSESSION:
            if (wParam) g_app.SaveFrameworkState();
            return 0;
        case WM_DISPLAYCHANGE:
            g_app.OnDisplayChange();
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CApplication::OnControlMessage(WPARAM action) {
    if (action == FM_RESTART) {
        // -1 keeps the present elevation and null reuses this instance's command line. The false
        // keeps instances from telling each other to restart without end.
        QuitApplication(-1, nullptr, false);
        return;
    }
    // A second start shows the program: no window may stay click-through then.
    if (action == FM_SHOW)
        for (CAppWindow* window : frameworkWindows_) window->LeaveClickThrough();
    if (HWND main = MainWindow()) SendMessageA(main, static_cast<UINT>(action), 0, 0);
}

// Table 1 keeps the monitors as they were, table 0 is measured afresh; every framework window
// that is not locked against it is scaled from its old monitor to the one now at its place.
void CApplication::OnDisplayChange() {
    monitors[1] = monitors[0];
    MeasureMonitors();
    for (size_t i = frameworkWindows_.size(); i-- > 0;) {
        CAppWindow* window = frameworkWindows_[i];
        if (window->Flags() & (0x10000000 | 0x4)) continue;
        const RECT& normal = window->NormalRect();
        const RECT oldMonitor = MonitorRect(normal.left, normal.top, 1);
        const RECT newMonitor = MonitorRect(normal.left, normal.top, 0);
        // A window at x 960 and 480 wide, on a monitor at 0 that shrinks from 1920 to 1280, goes
        // to 640 with a width of 320.
        window->MoveTo(
            ScaleBetweenMonitors(ToPwRect(normal), ToPwRect(oldMonitor), ToPwRect(newMonitor)));
    }
}

// Must run on the thread of the message loop, as PostQuitMessage ends the loop of its calling
// thread. Mode 0 just ends, 1 restarts and 2 restarts through runas; -1 becomes 2 for an elevated
// process and 1 otherwise.
void CApplication::QuitApplication(int restartMode, const char* restartCommandLine,
                                   bool endOthers) {
    if (restartMode == -1) restartMode = IsElevated() ? 2 : 1;
    restartMode_ = restartMode;
    CopyText(restartCommandLine_, sizeof(restartCommandLine_),
             restartCommandLine ? restartCommandLine : commandLine_);
    endOtherInstances_ = endOthers ? 1 : 0;
    PostQuitMessage(0);
}

void CApplication::SaveFrameworkState() {
    if (!dataFolderKnown_) return;
    for (CAppWindow* window : frameworkWindows_) window->WritePositionRecord();
    WriteDataFile("(NRX)App", -1, &appSettings_, sizeof(appSettings_));
}

HWND CApplication::MainWindow() const {
    // Searched from the end, so the last window in the list with the flag wins; without one the
    // first window serves, and an empty list gives null.
    for (size_t i = frameworkWindows_.size(); i-- > 0;)
        if (frameworkWindows_[i]->Flags() & 0x400) return frameworkWindows_[i]->Window();
    return FirstFrameworkWindow();
}

HWND CApplication::FirstFrameworkWindow() const {
    return frameworkWindows_.empty() ? nullptr : frameworkWindows_[0]->Window();
}

HWND CApplication::FrameworkWindow(int windowNumber) const {
    for (CAppWindow* window : frameworkWindows_)
        if (window->Number() == windowNumber) return window->Window();
    return nullptr;
}

void CApplication::DestroyWindows() {
    if (tooltipWindow_) DestroyWindow(tooltipWindow_);
    if (phantomWindow_) DestroyWindow(phantomWindow_);
    tooltipWindow_ = phantomWindow_ = nullptr;
    // Each window leaves the list when it is destroyed (and writes its position record).
    while (!frameworkWindows_.empty()) {
        CAppWindow* last = frameworkWindows_.back();
        // A window that is already gone or cannot be destroyed does not take itself off the list,
        // so it is removed here; otherwise the loop would not end.
        if (!IsWindow(last->Window()) || !DestroyWindow(last->Window())) {
            frameworkWindows_.pop_back();
            delete last;
        }
    }
}

// Steps 1 and 2 at the program's end, without destroying the windows: each framework window
// writes its position record and its object goes; the windows go with the process, all at once.
// Destroying a top-level window makes Wine look at every top-level window of the session for
// windows it owns, one server request each, which took seconds per window with thousands of
// windows open. Nothing is left for a window's destruction to do: the program's own work at the
// main window's end is done before the last save.
void CApplication::ReleaseWindows() {
    for (CAppWindow* window : frameworkWindows_) {
        window->WritePositionRecord();
        delete window;
    }
    // The destructor calls SaveFrameworkState next, which walks this list, so no deleted window
    // may stay in it.
    frameworkWindows_.clear();
}

// Packs the version as hundreds for the major and tens for the minor number, plus 1 for a server
// from 6.0 on: 6.1 gives 610 or 611. A version not covered gives 0, which the comparisons with 600
// treat as older than Vista.
int GetSystemVersionCode(uint8_t* is64BitWindows) {
    if (is64BitWindows) {
        *is64BitWindows = 0;
        using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
        if (auto isWow64 = LookUp<IsWow64Fn>("kernel32.dll", "IsWow64Process")) {
            BOOL wow64 = FALSE;
            if (isWow64(GetCurrentProcess(), &wow64)) *is64BitWindows = wow64 ? 1 : 0;
        }
    }
    OSVERSIONINFOEXA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    static_assert(sizeof(OSVERSIONINFOEXA) == 156, "OSVERSIONINFOEXA is 156 bytes");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return 0;
#pragma GCC diagnostic pop
    if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
    const bool workstation = info.wProductType == VER_NT_WORKSTATION;
    if (info.dwMajorVersion == 5) {
        if (info.dwMinorVersion == 1) return 510;
        if (info.dwMinorVersion == 2) {
            if (workstation) return 520;
            if (info.wSuiteMask & 0x8000) return 522;
            return GetSystemMetrics(SM_SERVERR2) ? 523 : 521;
        }
        return 0;
    }
    if (info.dwMajorVersion == 6 && info.dwMinorVersion <= 2)
        return 600 + 10 * static_cast<int>(info.dwMinorVersion) + (workstation ? 0 : 1);
    return 0;
}

// A failed query counts as elevated. Before 6.0 the answer is 1 too, and QuitApplication then
// picks mode 2, which the destructor carries out as a plain restart because of its own check for
// 600. InitSystemVersion has to run first.
int IsElevated() {
    if (g_app.SystemVersionCode() < 600) return 1;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 1;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    BOOL ok = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
    CloseHandle(token);
    if (!ok) return 1;
    return elevation.TokenIsElevated ? 1 : 0;
}
