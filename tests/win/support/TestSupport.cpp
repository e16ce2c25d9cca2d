/*
 * Starts, watches and ends the processes that the Windows tests use, and finds and reads their
 * windows, pixels and files. The waits for windows, files and exits are built on WaitFor, which
 * keeps this thread's messages flowing between two looks at the condition. ProgramUnderTest and
 * TestWindowProcess both start their program through ChildProcess, which puts it into one job
 * shared by the whole test process before its first instruction runs. ProgramUnderTest writes the
 * installation record before each start, and at its end it stops the program first, then deletes
 * the record, and its data folder goes last.
 */
#include "tests/win/support/TestSupport.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/win32/Bitmaps.h"

namespace pwtest {

std::string DistDir() {
    return PW_DIST_DIR;
}

bool CanRun32Bit() {
    // Where Wine cannot execute 32-bit code, the 32-bit test program fails to start at all.
    static int known = -1;
    // -1 means not tried yet, 0 no and 1 yes: the trial start costs up to a second and a half, so
    // it is made once per test process.
    if (known < 0) {
        std::string exe = std::string(PW_BUILD_ROOT) + "\\win32\\TestWindow32.exe";
        STARTUPINFOA startup = {sizeof(startup)};
        PROCESS_INFORMATION info = {};
        std::string command = "\"" + exe + "\" hidden=1 hang=-1";
        std::vector<char> buffer(command.begin(), command.end());
        buffer.push_back('\0');
        // The answer is no until the trial proves otherwise, so a failed CreateProcessA is
        // remembered as well and not tried again.
        known = 0;
        if (CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &info)) {
            // A program still running after 1.5 seconds did start. One that ended sooner counts as
            // unable to run, whatever its exit code.
            known = WaitForSingleObject(info.hProcess, 1500) == WAIT_TIMEOUT ? 1 : 0;
            TerminateProcess(info.hProcess, 0);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
    return known == 1;
}

namespace {

// The comparison ignores case, as Windows file names do. An empty list means either no such
// process or no snapshot.
std::vector<DWORD> ProcessesNamed(const std::string& exeName) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (_stricmp(entry.szExeFile, exeName.c_str()) == 0) ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

}  // namespace

// The processes already running are noted here, so the object must be made before the step that
// starts the new one; a process found here is left alone at the end.
NewProcessesEnded::NewProcessesEnded(const char* exeName)
    : exeName_(exeName), before_(ProcessesNamed(exeName)) {}

NewProcessesEnded::~NewProcessesEnded() {
    for (DWORD id : Started()) {
        // A process that has ended by itself meanwhile can no longer be opened, and is passed
        // over.
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
            TerminateProcess(process, 0);
            // TerminateProcess only begins the ending. The wait lets the process be really gone,
            // with the files it held, before the next test starts.
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }
}

// Takes a new list at each call and keeps the ids that before_ does not hold, so polling it
// notices a process as soon as it appears.
std::vector<DWORD> NewProcessesEnded::Started() const {
    std::vector<DWORD> started;
    for (DWORD id : ProcessesNamed(exeName_))
        if (std::find(before_.begin(), before_.end(), id) == before_.end()) started.push_back(id);
    return started;
}

bool NewProcessesEnded::WaitForOne(DWORD timeoutMs) const {
    return WaitFor([&] { return !Started().empty(); }, timeoutMs);
}

bool ProgramNeedsHelper() {
    BOOL wow64 = FALSE;
    return Bits() == 32 && IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// Any width other than 64 is taken as 32. Only the 32-bit path depends on a trial start; callers
// must check for the empty string before they build a command line.
std::string TestWindowExe(int bits) {
    if (bits == 64) return std::string(PW_BUILD_ROOT) + "\\win64\\TestWindow64.exe";
    return CanRun32Bit() ? std::string(PW_BUILD_ROOT) + "\\win32\\TestWindow32.exe" : "";
}

RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

// Empties the queue of the calling thread without waiting, so that windows the test itself made
// can paint and answer while it waits.
static void PumpPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The condition is tested at least once, even with a timeout of 0, and once more after the last
// sleep, so a result that arrives late in the wait still counts. It runs on the caller's thread,
// about every 20 ms or sooner when messages arrive.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        if (condition()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

namespace {
struct FindRequest {
    const char* className;
    const char* title;
    DWORD processId;
    HWND found;
};

// Each criterion that is set must match exactly, with case; a null string or a process id of 0
// matches everything. TRUE goes on to the next window, FALSE ends the search at the first match.
BOOL CALLBACK FindProc(HWND window, LPARAM lParam) {
    auto* request = reinterpret_cast<FindRequest*>(lParam);
    char text[260];
    if (request->className) {
        GetClassNameA(window, text, sizeof(text));
        if (std::strcmp(text, request->className) != 0) return TRUE;
    }
    if (request->title) {
        GetWindowTextA(window, text, sizeof(text));
        if (std::strcmp(text, request->title) != 0) return TRUE;
    }
    if (request->processId) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != request->processId) return TRUE;
    }
    request->found = window;
    return FALSE;
}
}  // namespace

HWND FindTopWindow(const char* className, const char* title, DWORD processId) {
    FindRequest request = {className, title, processId, nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so its result says nothing here;
    // found stays null when no window matched.
    EnumWindows(FindProc, reinterpret_cast<LPARAM>(&request));
    return request.found;
}

HWND WaitForWindow(const char* className, const char* title, DWORD processId, DWORD timeoutMs) {
    HWND found = nullptr;
    // The condition stores the handle as it tests it, so the window returned is the very one that
    // ended the wait, and null after a timeout.
    WaitFor([&] { return (found = FindTopWindow(className, title, processId)) != nullptr; },
            timeoutMs);
    return found;
}

std::vector<uint32_t> CopyPixels(HDC source, int width, int height) {
    std::vector<uint32_t> pixels;
    if (width <= 0 || height <= 0) return pixels;
    BITMAPINFO info = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        // GDI may still hold the copy in its batch. The section's memory is read directly below,
        // so the drawing has to be finished first.
        GdiFlush();
        const auto* first = static_cast<const uint32_t*>(bits);
        // The width is widened before the multiplication, so the product is not computed in int.
        // At 32 bits a pixel the rows have no padding, and the whole picture is one run of width *
        // height values.
        pixels.assign(first, first + static_cast<size_t>(width) * height);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back before the cleanup.
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return pixels;
}

bool Settle(HWND window, DWORD timeoutMs) {
    DWORD_PTR result;
    // WM_NULL does nothing in the window; only its answer matters. A thread that the system
    // already regards as hung ends the wait before the timeout, and that gives false too.
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

namespace {
struct Listing {
    DWORD process;
    std::string text;
};
std::string ClassAndTitle(HWND window) {
    char className[128] = {}, title[256] = {};
    GetClassNameA(window, className, sizeof(className));
    // For a window of another process GetWindowTextA reads the stored caption and sends no
    // message, so a program that hangs can still be described in a failure message.
    GetWindowTextA(window, title, sizeof(title));
    return std::string(className) + " \"" + title + "\"";
}
BOOL CALLBACK ListChildText(HWND child, LPARAM parameter) {
    char text[512] = {};
    if (IsWindowVisible(child) && GetWindowTextA(child, text, sizeof(text)) > 0)
        reinterpret_cast<Listing*>(parameter)->text += std::string("  \"") + text + "\"\n";
    return TRUE;
}
// Goes through all top-level windows and keeps those of the wanted process. A hidden main window
// gives a line such as: NRXWindow "Panewright" hidden. Its controls are not listed, as they are
// not visible either.
BOOL CALLBACK ListWindow(HWND window, LPARAM parameter) {
    auto* listing = reinterpret_cast<Listing*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != listing->process) return TRUE;
    listing->text += ClassAndTitle(window) + (IsWindowVisible(window) ? "" : " hidden") + "\n";
    // EnumChildWindows also visits the children of children, so texts in nested panels appear, all
    // at the same indentation.
    if (IsWindowVisible(window)) EnumChildWindows(window, ListChildText, parameter);
    return TRUE;
}
}  // namespace

std::string TopWindowText(HWND window) {
    if (!window) return "no window";
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return ClassAndTitle(window) + " of process " + std::to_string(process);
}

std::string TopWindowsOf(DWORD processId) {
    Listing listing = {processId, std::string()};
    EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&listing));
    return listing.text.empty() ? "(no windows)\n" : listing.text;
}

std::string MessageBoxText(HWND box) {
    char text[2048] = {};
    // The first line's control is what marks a box of the framework: without it the result is
    // empty. The second control is optional.
    HWND first = GetDlgItem(box, 51002);
    if (!first) return std::string();
    GetWindowTextA(first, text, sizeof(text));
    // The first text is copied out before the buffer is used again for the second control.
    std::string all = text;
    if (HWND further = GetDlgItem(box, 51003)) {
        GetWindowTextA(further, text, sizeof(text));
        all += std::string("\n") + text;
    }
    return all;
}

TempFolder::TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // The counter is shared by all folders of this process. With the process id it gives names
    // such as pwtest-1234-1 and pwtest-1234-2.
    static unsigned counter;
    for (;;) {
        char name[MAX_PATH];
        std::snprintf(name, sizeof(name), "%spwtest-%lu-%u", base, GetCurrentProcessId(),
                      ++counter);
        if (CreateDirectoryA(name, nullptr)) {
            path_ = name;
            break;
        }
        // A name left by an earlier process with the same id is skipped by counting on. Any other
        // error would come again with every number, so the loop ends and the path stays empty.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempFolder::~TempFolder() {
    // An empty path must not get to RemoveTree: its search pattern would become "\*", the root of
    // the current drive.
    if (!path_.empty()) RemoveTree(path_);
}

// Works from the inside out, since RemoveDirectoryA takes only empty folders. Failures are not
// reported: a file that is still open stays, and the folders above it with it.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Following these two entries would lead back into the same folder or up into its
            // parent.
            if (!std::strcmp(data.cFileName, ".") || !std::strcmp(data.cFileName, "..")) continue;
            std::string child = path + "\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else {
                // DeleteFileA refuses a read-only file, so the attributes are reset first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(find, &data));
        // An open search keeps the folder in use, so it is closed before the folder itself is
        // removed.
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
    bytes->clear();
    // Full sharing lets a test read a file that another process still has open for writing, such
    // as a log or the handle file of TestWindowProcess.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    // A successful read of 0 bytes is the end of the file and leaves ok true; a failed read ends
    // the loop with ok false, and bytes then holds what came before it.
    while ((ok = ReadFile(file, buffer, sizeof(buffer), &got, nullptr) != 0) && got > 0)
        bytes->append(buffer, got);
    CloseHandle(file);
    return ok;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    // An existing file is emptied first, and nobody else can open the file until it is closed.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool FileExists(const std::string& path) {
    // True for a folder as well.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool HoldForScreenshot(const std::string& name, const RECT& rect) {
    return HoldForScreenshot(name, std::vector<RECT>{rect});
}

bool HoldForScreenshot(const std::string& name, const std::vector<RECT>& rects) {
    const char* folder = std::getenv("PW_SCREENSHOT_DIR");
    if (!folder || !*folder) return false;
    const std::string base = std::string(folder) + "\\" + name;
    std::string lines;
    // One line per rectangle: left, top, width, height. A rectangle from (10, 20) to (110, 70)
    // becomes "10 20 100 50".
    for (const RECT& r : rects)
        lines += std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                 std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + "\n";
    WriteFileBytes(base + ".txt", lines);
    // Waiting through WaitFor keeps windows of this thread painting while the picture is taken.
    return WaitFor([&] { return FileExists(base + ".done"); }, 60000);
}

ChildProcess::~ChildProcess() {
    Kill();
}

// Every process a test starts, and every process those start (the helper, an Explorer window),
// belongs to one job that ends them all when the test process goes, even when it crashed and
// could not end them itself: a program left running would spoil the tests after it.
static HANDLE TestJob() {
    // Made at the first call and never closed by the code: the handle closes with the test
    // process, however that ends, and this closing is what ends the members of the job.
    static HANDLE job = [] {
        HANDLE created = CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created && !SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                                sizeof(limits))) {
            // Without the limit the job would end nothing, so it is given up. Start then runs the
            // process outside any job of its own, and only Kill ends it.
            CloseHandle(created);
            created = nullptr;
        }
        return created;
    }();
    return job;
}

bool ChildProcess::Start(const std::string& commandLine, int showCommand) {
    // The object holds one process at a time; starting another ends the former one.
    Kill();
    STARTUPINFOA startup = {sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    // The process is created suspended so that it is in the job before it runs: a child that it
    // started earlier than that would stay outside.
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &info_))
        return false;
    if (HANDLE job = TestJob()) AssignProcessToJobObject(job, info_.hProcess);
    ResumeThread(info_.hThread);
    return true;
}

bool ChildProcess::WaitForExit(DWORD timeoutMs) {
    // With no process started there is nothing to wait for, and this counts as ended.
    if (!info_.hProcess) return true;
    return WaitFor([&] { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; },
                   timeoutMs);
}

// STILL_ACTIVE stands for a running process and for none at all, so the code means something only
// after WaitForExit returned true and before Kill.
DWORD ChildProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

bool ChildProcess::Running() const {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void ChildProcess::Kill() {
    if (!info_.hProcess) return;
    if (Running()) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    // Clearing the structure makes a second Kill, or the destructor after it, do nothing. Id()
    // gives 0 from here on.
    info_ = {};
}

static const char kRecordKey[] = "Software\\Tarnwell";
static const char kRecordValue[] = "Panewright";

bool WriteInstallRecord(const std::string& programFolder, const std::string& dataPath,
                        const std::string& versionFileUrl, const std::string& downloadPageUrl) {
    // The zero fill ends the strings: each field has 260 bytes (20 to 279, 280 to 539, 800 to
    // 1059, 1060 to 1319) and at most 259 are copied, so a last zero always stays and longer text
    // is cut.
    unsigned char record[1326] = {};
    if (!dataPath.empty()) record[16] = 1;
    std::strncpy(reinterpret_cast<char*>(record + 20), programFolder.c_str(), 259);
    std::strncpy(reinterpret_cast<char*>(record + 280), dataPath.c_str(), 259);
    std::strncpy(reinterpret_cast<char*>(record + 800), versionFileUrl.c_str(), 259);
    std::strncpy(reinterpret_cast<char*>(record + 1060), downloadPageUrl.c_str(), 259);
    // The registry calls return their error instead of setting the thread's: it is set here so
    // that a failure can be told.
    HKEY key;
    // KEY_WOW64_32KEY selects the 32-bit view of the registry, so that 32-bit and 64-bit builds
    // write to the same place. DeleteInstallRecord must use the same view to find the value.
    LONG error = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRecordKey, 0, nullptr, 0,
                                 KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
        error = RegSetValueExA(key, kRecordValue, 0, REG_BINARY, record, sizeof(record));
        RegCloseKey(key);
    }
    SetLastError(static_cast<DWORD>(error));
    return error == ERROR_SUCCESS;
}

void DeleteInstallRecord() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &key) ==
        ERROR_SUCCESS) {
        // Only the value goes; the key stays.
        RegDeleteValueA(key, kRecordValue);
        RegCloseKey(key);
    }
}

ProgramUnderTest::ProgramUnderTest() = default;

// The program is asked to quit before it is killed: under Wine the system hooks of a killed
// process stay registered until the Wine server ends, and would report later tests' windows.
ProgramUnderTest::~ProgramUnderTest() {
    if (process_.Running()) {
        if (HWND main = FindTopWindow("NRXWindow", "Panewright", process_.Id())) {
            // Posting returns at once, so a program that no longer answers costs no more than the
            // ten seconds below.
            PostMessageA(main, 33795, 0, 0);
            process_.WaitForExit(10000);
        }
    }
    // Ends the program if it did not quit and closes its handles in either case. It has to be gone
    // before data_ is destroyed after this body, as files it holds open could not be removed.
    process_.Kill();
    DeleteInstallRecord();
}

// A failed registry write or process creation is tried again a few times, each failure told
// on the error output: under a loaded Wine the process creation right after an earlier test's
// program ended has been seen to fail once.
bool ProgramUnderTest::Start(const std::string& arguments, int showCommand) {
    std::string command = "\"" + programFolder + "\\Panewright.exe\"";
    if (!arguments.empty()) command += " " + arguments;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) Sleep(500);
        // The record must be in place before the process exists, because the program reads it.
        if (!WriteInstallRecord(programFolder, data_.Path(), versionFileUrl)) {
            std::fprintf(stderr, "start: installation record not written (error %lu)\n",
                         GetLastError());
            continue;
        }
        if (process_.Start(command, showCommand)) return true;
        std::fprintf(stderr, "start: %s failed (error %lu)\n", command.c_str(), GetLastError());
    }
    return false;
}

HWND ProgramUnderTest::WaitForMainWindow(DWORD timeoutMs) {
    // Before a successful Start the id is 0, which FindTopWindow takes as any process, so call
    // this only after Start.
    return WaitForWindow("NRXWindow", "Panewright", process_.Id(), timeoutMs);
}

bool TestWindowProcess::Start(int bits, const std::string& arguments) {
    std::string exe = TestWindowExe(bits);
    if (exe.empty()) return false;
    std::string out = folder_.File("hwnd.txt");
    if (!process_.Start("\"" + exe + "\" out=\"" + out + "\" " + arguments)) return false;
    std::string text;
    // The file may exist before its text is written, so an empty one is waited on further.
    if (!WaitFor([&] { return ReadFileBytes(out, &text) && !text.empty(); })) return false;
    // The number is decimal. strtoul gives 32 bits on Windows, which is enough: window handles
    // have only 32 significant bits, in 64-bit processes too.
    window_ =
        reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoul(text.c_str(), nullptr, 10)));
    return IsWindow(window_) != 0;
}

}  // namespace pwtest
