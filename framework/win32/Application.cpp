#include "framework/win32/Application.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "framework/FrameworkErrors.h"
#include "framework/StringTable.h"
#include "framework/win32/MessageLoop.h"
#include "framework/win32/SystemMessageBox.h"

CApplication g_app;

namespace {

const char kPhantomClass[] = "NRXPhantom";
const char kFrameworkWindowClass[] = "NRXWindow";

// Copies at most size - 1 characters and always terminates.
void CopyText(char* destination, size_t size, const char* source) {
    if (!source) source = "";
    std::strncpy(destination, source, size - 1);
    destination[size - 1] = '\0';
}

template <typename T>
T LookUp(const char* module, const char* name) {
    HMODULE handle = GetModuleHandleA(module);
    return handle ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(handle, name)))
                  : nullptr;
}

}  // namespace

CApplication::CApplication() {
    monitors[0].count = 0;
    monitors[1].count = 0;
}

CApplication::~CApplication() { DestroyWindows(); }

int CApplication::Init(HINSTANCE instance, uint16_t productStringId, const void* stringTable,
                       bool allowSeveral, int32_t dataFormatVersion, const char* commandLine,
                       int showCommand) {
    (void)allowSeveral;
    (void)dataFormatVersion;
    InitDpiAwareness();                                                    // step 1
    InitIdentity(instance, productStringId, stringTable, commandLine);     // step 2
    InitRegisteredMessages();                                              // step 3
    MeasureMonitors();                                                     // step 4
    doubleClickTime_ = GetDoubleClickTime();
    InitShowCommand(showCommand);                                          // step 6
    InitProgramFile();                                                     // step 8
    InitSystemVersion();                                                   // step 19
    if (int result = InitPhantomWindow()) return result;                   // step 22
    if (int result = InitTooltipWindow()) return result;                   // step 23
    return FR_OK;
}

void CApplication::InitDpiAwareness() {
    using SetAwareFn = BOOL(WINAPI*)();
    if (auto setAware = LookUp<SetAwareFn>("user32.dll", "SetProcessDPIAware")) setAware();
}

void CApplication::InitIdentity(HINSTANCE instance, uint16_t productStringId,
                                const void* stringTable, const char* commandLine) {
    (void)stringTable;
    instance_ = instance;
    productStringId_ = productStringId;
    CopyText(commandLine_, sizeof(commandLine_), commandLine);
    CopyText(productName_, sizeof(productName_), GetString(productStringId, 0));
    processId_ = GetCurrentProcessId();
}

void CApplication::InitRegisteredMessages() {
    controlMessage_ = RegisterWindowMessageA("NRXMSG_NRXCONTROL");
    taskbarMessage_ = RegisterWindowMessageA("TaskbarCreated");
}

void CApplication::InitShowCommand(int showCommand) {
    if (showCommand != SW_SHOWNORMAL && showCommand != SW_SHOW && showCommand != SW_SHOWDEFAULT)
        startMinimized_ = 1;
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

void CApplication::InitSystemVersion() { systemVersionCode_ = GetSystemVersionCode(&is64BitWindows_); }

int CApplication::InitPhantomWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PhantomWindowProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    windowClass.lpszClassName = kPhantomClass;
    RegisterClassA(&windowClass);
    phantomWindow_ = CreateWindowExA(WS_EX_TOOLWINDOW, kPhantomClass, "", WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, instance_, nullptr);
    return FR_OK;
}

int CApplication::InitTooltipWindow() {
    tooltipWindow_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                                     0, 0, nullptr, nullptr, instance_, nullptr);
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
    return DefWindowProcA(window, message, wParam, lParam);
}

// The framework window seam: a hidden window of class "NRXWindow", owned by the phantom window,
// whose procedure is the program's; the program's procedure hands every message on to
// FrameworkWindowProc.
int CApplication::CreateMainWindow(int windowNumber, WNDPROC procedure, const char* caption,
                                   int iconId, uint32_t flags, int left, int top, int width,
                                   int height) {
    (void)windowNumber;
    if (frameworkWindowCount_ >= static_cast<int>(sizeof(frameworkWindows_) / sizeof(HWND)))
        return -1;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(iconId));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kFrameworkWindowClass;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, kFrameworkWindowClass, caption, WS_OVERLAPPEDWINDOW,
                                  left, top, width ? width : CW_USEDEFAULT,
                                  height ? height : CW_USEDEFAULT, phantomWindow_, nullptr,
                                  instance_, nullptr);
    if (!window) return -1;
    frameworkWindows_[frameworkWindowCount_] = window;
    frameworkWindowFlags_[frameworkWindowCount_] = flags;
    return frameworkWindowCount_++;
}

LRESULT CALLBACK CApplication::FrameworkWindowProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        for (int i = 0; i < g_app.frameworkWindowCount_; ++i) {
            if (g_app.frameworkWindows_[i] != window) continue;
            for (int j = i + 1; j < g_app.frameworkWindowCount_; ++j) {
                g_app.frameworkWindows_[j - 1] = g_app.frameworkWindows_[j];
                g_app.frameworkWindowFlags_[j - 1] = g_app.frameworkWindowFlags_[j];
            }
            --g_app.frameworkWindowCount_;
            break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CApplication::MainWindow() const {
    for (int i = frameworkWindowCount_ - 1; i >= 0; --i)
        if (frameworkWindowFlags_[i] & 0x400) return frameworkWindows_[i];
    return frameworkWindowCount_ ? frameworkWindows_[0] : nullptr;
}

void CApplication::DestroyWindows() {
    if (tooltipWindow_) DestroyWindow(tooltipWindow_);
    if (phantomWindow_) DestroyWindow(phantomWindow_);
    tooltipWindow_ = phantomWindow_ = nullptr;
    while (frameworkWindowCount_ > 0) {
        HWND window = frameworkWindows_[frameworkWindowCount_ - 1];
        if (!IsWindow(window) || !DestroyWindow(window)) --frameworkWindowCount_;
    }
}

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
