// Test support for the Windows tests: processes that are always ended, waits for conditions,
// private data folders, the installation record and the program under test.
#pragma once
#include <windows.h>

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace pwtest {

// The program folder under test (Panewright.exe, its hook library and the test programs).
std::string DistDir();
// A test program with one real window, built for 32 or 64 bits; empty when that build cannot run
// on this machine.
std::string TestWindowExe(int bits);
bool CanRun32Bit();
// The width of this test program's code: a test program of the same width runs everywhere.
inline int Bits() {
    return sizeof(void*) * 8;
}
// Whether the program under test (built like this test program) starts the 64-bit helper: a
// 32-bit program on 64-bit Windows does; the 64-bit build of the program believes it runs on
// 32-bit Windows and does not.
bool ProgramNeedsHelper();
// A window handle as the wParam or lParam of a message.
inline WPARAM W(HWND window) {
    return reinterpret_cast<WPARAM>(window);
}
inline LPARAM L(HWND window) {
    return reinterpret_cast<LPARAM>(window);
}
// The window's rectangle in screen coordinates (empty when it is no window).
RECT WindowRect(HWND window);

// What a device context shows from its origin: width by height 32-bit pixels, row by row from the
// top. Empty when it could not be read.
std::vector<uint32_t> CopyPixels(HDC source, int width, int height);

// Polls the condition until it holds or the deadline passes; messages of this thread keep
// flowing meanwhile.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 20000);
// A top-level window of that class and title (either may be null), optionally of one process.
HWND FindTopWindow(const char* className, const char* title, DWORD processId = 0);
HWND WaitForWindow(const char* className, const char* title, DWORD processId = 0,
                   DWORD timeoutMs = 20000);
// Every show, position or other request queued for the window's thread before this call has been
// carried out once a message sent after them is answered; false when the thread does not answer
// within the time.
bool Settle(HWND window, DWORD timeoutMs = 10000);
// 'class "title" of process N' for one window, for failure messages.
std::string TopWindowText(HWND window);
// The process's top-level windows as 'class "title"' (" hidden" when not visible), one per line,
// each visible one followed by the texts of its visible controls, for failure messages.
std::string TopWindowsOf(DWORD processId);
// The text a framework message box shows: its first line, then "\n" and its further lines when
// it has them. Empty for a window that is no such box.
std::string MessageBoxText(HWND box);

// A folder of its own under the temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const char* name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

bool ReadFileBytes(const std::string& path, std::string* bytes);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void RemoveTree(const std::string& path);

// For scripts/screenshot-held: with PW_SCREENSHOT_DIR set (a folder), the screen rectangle of a
// picture goes to NAME.txt there, and the call waits until NAME.done appears (at most a minute)
// while what it shows stays on the screen. False, at once, when the variable is not set.
bool HoldForScreenshot(const std::string& name, const RECT& rect);
// The same for a picture of several windows, one rectangle each.
bool HoldForScreenshot(const std::string& name, const std::vector<RECT>& rects);

// A started process that is ended by its id when the object goes, pass or fail.
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // commandLine holds the quoted program path and its arguments.
    bool Start(const std::string& commandLine, int showCommand = SW_SHOWNORMAL);
    // True when the process ended within the time.
    bool WaitForExit(DWORD timeoutMs = 20000);
    DWORD ExitCode() const;
    DWORD Id() const { return info_.dwProcessId; }
    bool Running() const;
    void Kill();

  private:
    PROCESS_INFORMATION info_ = {};
};

// Every process of one program (a file name such as "hh.exe") that starts while the object lives
// is ended when it goes: viewers and the like that a test makes the system start.
class NewProcessesEnded {
  public:
    explicit NewProcessesEnded(const char* exeName);
    ~NewProcessesEnded();
    NewProcessesEnded(const NewProcessesEnded&) = delete;
    NewProcessesEnded& operator=(const NewProcessesEnded&) = delete;
    // Waits until one such process has started.
    bool WaitForOne(DWORD timeoutMs = 20000) const;

  private:
    std::vector<DWORD> Started() const;
    std::string exeName_;
    std::vector<DWORD> before_;
};

// The installation record the program reads from the registry (1326 bytes): program folder at
// offset 20; with a data path the data-path flag is set and the path is at offset 280; the
// addresses of the update check's version file and download page at offsets 800 and 1060.
bool WriteInstallRecord(const std::string& programFolder, const std::string& dataPath,
                        const std::string& versionFileUrl = "",
                        const std::string& downloadPageUrl = "");
void DeleteInstallRecord();

// The real Panewright.exe with a data folder of its own.
class ProgramUnderTest {
  public:
    ProgramUnderTest();
    ~ProgramUnderTest();
    // Writes the installation record and starts the program with these arguments.
    bool Start(const std::string& arguments = "", int showCommand = SW_SHOWNORMAL);
    // The program's hidden main window, waited for.
    HWND WaitForMainWindow(DWORD timeoutMs = 20000);
    ChildProcess& Process() { return process_; }
    const TempFolder& DataFolder() const { return data_; }
    // Written into the installation record by Start; empty by default (no update check).
    std::string versionFileUrl;
    // The program folder Start runs the program from.
    std::string programFolder = DistDir();

  private:
    TempFolder data_;
    ChildProcess process_;
};

// A test program with one window; its handle once the window exists.
class TestWindowProcess {
  public:
    // arguments: name=value pairs for the test program (class=, title=, x=, ...).
    bool Start(int bits, const std::string& arguments);
    HWND Window() const { return window_; }
    ChildProcess& Process() { return process_; }

  private:
    TempFolder folder_;
    ChildProcess process_;
    HWND window_ = nullptr;
};

}  // namespace pwtest
