// The update check in this process against a local server: the update dialog on demand and
// automatic, the record file, the program information dialog and its links; and the real program
// checking at start.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/win32/Startup.h"
#include "engine/ProgramStrings.h"
#include "framework/win32/Application.h"
#include "framework/win32/ConfigurationArchive.h"
#include "framework/win32/MessageBox.h"
#include "resources/resource.h"
#include "tests/shared/LocalHttpServer.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TlsTestServer.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/Hyperlink.h"
#include "ui/win32/MessageBoxDialog.h"
#include "update/VersionCheck.h"
#include "update/win32/InfoDialog.h"
#include "update/win32/UpdateCheck.h"

using namespace pwtest;

namespace {

// What the server does with the next requests. kRedirect sends the client to the address given
// as the body; kGated serves the body once the gate is open.
enum ServerMode {
    kServe,
    kRedirectToClosedPort,
    kHangUp,
    kStall,
    kWithoutStatusLine,
    kRedirect,
    kGated
};
std::atomic<int> g_mode{kServe};
std::atomic<bool> g_gateOpen{false};
std::mutex g_servedLock;
std::string g_served;

void Serve(ServerMode mode, const std::string& body = "") {
    std::lock_guard<std::mutex> guard(g_servedLock);
    g_mode = mode;
    g_served = body;
}

// A port that refuses connections for the whole life of this test process: the server's
// redirect sends the client there.
int RefusingPort() {
    static RefusingLoopbackPort port;
    return port.Port();
}

std::string VersionAnswer(const std::string& version) {
    return HttpResponse("200 OK", "Content-Length: " + std::to_string(version.size()) + "\r\n",
                        version);
}

LocalHttpServer& Server() {
    static LocalHttpServer server(
        [](ServerConnection& connection, int) {
            std::string body;
            {
                std::lock_guard<std::mutex> guard(g_servedLock);
                body = g_served;
            }
            switch (g_mode.load()) {
                case kServe:
                    connection.Send(VersionAnswer(body));
                    break;
                case kWithoutStatusLine:
                    connection.Send(body + "\r\n\r\n" + body);
                    break;
                case kRedirect:
                    connection.Send("HTTP/1.0 302 Found\r\nLocation: " + body + "\r\n\r\n");
                    break;
                case kRedirectToClosedPort:
                    connection.Send("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" +
                                    std::to_string(RefusingPort()) + "/version.txt\r\n\r\n");
                    break;
                case kHangUp:
                    break;
                case kStall:
                    connection.Send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n2.");
                    connection.WaitForClientClose(120000);
                    break;
                case kGated:
                    for (int i = 0; i < 3000 && !g_gateOpen && !connection.Stopping(); ++i)
                        connection.Pause(10);
                    connection.Send(VersionAnswer(body));
                    break;
            }
        },
        30 * 60 * 1000);
    return server;
}

const char kDownloadPage[] = "http://127.0.0.1/download.html";

std::string RecordPath() {
    return std::string(g_app.DataFolder()) + "\\(NRX)UpdateCheck.nxp";
}

bool WriteRecord(const std::string& path, const char* text, int64_t lastCheck) {
    UpdateCheckRecord record = {};
    StoreCheck(record, text, lastCheck);
    return WriteFileBytes(path, std::string(reinterpret_cast<char*>(&record), sizeof(record)));
}

bool ReadRecord(UpdateCheckRecord* record) {
    std::string bytes;
    if (!ReadFileBytes(RecordPath(), &bytes) || bytes.size() != sizeof(*record)) return false;
    std::memcpy(record, bytes.data(), sizeof(*record));
    return true;
}

// The application object of this process, started with the test server as the address of the
// version file and with automatic checks switched off in its data folder, so that only the tests
// start checks. CTest runs every test in a process of its own.
bool InitAppWithUpdateServer() {
    static int result = -1;
    if (result < 0) {
        // The program's own message box, as the program sets it at start.
        SetMessageBoxDialogProc(MessageBoxDlgProc);
        static TempFolder data;
        WriteRecord(data.File("(NRX)UpdateCheck.nxp"), "", kAutomaticCheckOff);
        WriteInstallRecord(DistDir(), data.Path(), Server().Url("/version.txt"), kDownloadPage);
        result = StartApplication(GetModuleHandleA(nullptr), 0, ProgramStringTable(), true, 1, "",
                                  SW_SHOWNORMAL);
        DeleteInstallRecord();
    }
    return result == 0 && Server().Url("/version.txt") == g_app.Installation().versionFileUrl;
}

std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

HFONT FontOf(HWND dialog, int id) {
    return reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0));
}

std::string OwnVersion() {
    return std::to_string(g_app.VersionMajor()) + "." + std::to_string(g_app.VersionMinor()) + "." +
           std::to_string(g_app.VersionBuild());
}

BOOL CALLBACK CancelWindow(HWND window, LPARAM) {
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// A modal dialog run on a thread of its own, as the program's user-interface thread would. A
// dialog that a failed test left open is cancelled, so the thread always ends.
class ModalDialog {
  public:
    template <typename Run>
    explicit ModalDialog(Run run)
        : thread_([this, run] {
              threadId_ = GetCurrentThreadId();
              run();
              done_ = true;
          }) {}
    ~ModalDialog() {
        while (!done_) {
            if (DWORD id = threadId_.load()) EnumThreadWindows(id, CancelWindow, 0);
            Sleep(50);
        }
        thread_.join();
    }
    // The dialog has ended and its thread with it.
    bool Done() const { return done_.load(); }

  private:
    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void OpenUpdateDialogOnDemand() {
    DialogBoxParamA(g_app.Instance(), MAKEINTRESOURCEA(IDD_UPDATE), nullptr, UpdateDlgProc, 1);
}

// The update dialog of a check on demand, once the check has ended, with the status expected;
// null when no dialog came.
HWND FinishedUpdateDialog(const char* status) {
    if (!WaitFor([] { return UpdateDialog() != nullptr; })) return nullptr;
    HWND dialog = UpdateDialog();
    EXPECT_TRUE(WaitFor([&] { return ItemText(dialog, IDC_UPDATE_STATUS) == status; }))
        << ItemText(dialog, IDC_UPDATE_STATUS);
    EXPECT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }));
    return dialog;
}

class UpdateCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppWithUpdateServer()) << "the application could not be started";
        ASSERT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }));
        DeleteFileA(RecordPath().c_str());
    }
};

// The control that has the focus in the window's thread.
HWND FocusOf(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

}  // namespace

// The redirect to a refused port stays refused while other tests' servers come and go, even
// servers that ask to reuse addresses (on Windows that may take a port another socket holds).
TEST(RefusingLoopbackPort, NoOtherSocketTakesThePortAndAConnectIsRefused) {
    RefusingLoopbackPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(refusing.Port()));
    for (bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "with SO_REUSEADDR" : "without SO_REUSEADDR");
        SOCKET other = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(other, INVALID_SOCKET);
        BOOL one = TRUE;
        if (reuse) {
            ASSERT_EQ(setsockopt(other, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<char*>(&one),
                                 sizeof(one)),
                      0);
        }
        EXPECT_NE(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        closesocket(other);
    }
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(client, INVALID_SOCKET);
    const int connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const int error = WSAGetLastError();
    EXPECT_NE(connected, 0);
    EXPECT_EQ(error, WSAECONNREFUSED);
    closesocket(client);
}

TEST_F(UpdateCheck, OnDemandCheckShowsItsResultInTheUpdateDialog) {
    ASSERT_NE(RefusingPort(), 0);
    struct Case {
        const char* name;
        ServerMode mode;
        std::string body;
        const char* status;
        std::string available;
        bool updateEnabled;
        bool recordWritten;
    } cases[] = {
        {"newer version", kServe, "2.5.1", "New version available", "2.5.1", true, true},
        {"older version", kServe, "0.0.9\r\n", "New version available", "0.0.9", true, true},
        {"text after the version", kServe, "2.5.1 <b>Run setup.exe from evil.example now</b>",
         "New version available", "2.5.1", true, true},
        {"more than a version file holds", kServe, "2.5.1" + std::string(kMaxVersionTextBytes, ' '),
         "Version download error", "", false, false},
        {"a reply without a status line", kWithoutStatusLine, "2.5.1", "Version download error", "",
         false, false},
        {"same version", kServe, OwnVersion(), "No update available", OwnVersion(), false, true},
        {"two numbers", kServe, "2.5", "Version format error", "", false, false},
        {"unreachable host", kRedirectToClosedPort, "", "Version download error", "", false, false},
        {"no answer", kHangUp, "", "Version download error", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(RecordPath().c_str());
        Serve(c.mode, c.body);
        ModalDialog run(OpenUpdateDialogOnDemand);
        HWND dialog = FinishedUpdateDialog(c.status);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ItemText(dialog, IDC_AVAILABLE_VERSION), c.available);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE, c.updateEnabled);
        if (c.updateEnabled) {
            // Enter presses the button that has just been enabled.
            EXPECT_TRUE(WaitFor([&] { return FocusOf(dialog) == GetDlgItem(dialog, IDOK); }));
            EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDOK);
        }
        EXPECT_EQ(ItemText(dialog, IDC_INSTALLED_VERSION), OwnVersion());
        UpdateCheckRecord record;
        EXPECT_EQ(ReadRecord(&record), c.recordWritten);
        if (c.recordWritten) {
            EXPECT_STREQ(record.lastVersion, c.body.c_str());
            EXPECT_GT(record.lastCheck, 0);
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

TEST_F(UpdateCheck, CancelEndsADownloadThatStalls) {
    Serve(kStall);
    const size_t before = Server().Requests().size();
    {
        ModalDialog run(OpenUpdateDialogOnDemand);
        ASSERT_TRUE(WaitFor([] { return UpdateDialog() != nullptr; }));
        HWND dialog = UpdateDialog();
        ASSERT_TRUE(WaitFor([&] { return Server().Requests().size() > before; }));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    // Far sooner than the client's one-minute inactivity time-out.
    EXPECT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }, 10000));
    EXPECT_EQ(UpdateDialog(), nullptr);
    EXPECT_FALSE(FileExists(RecordPath()));
}

TEST_F(UpdateCheck, AutomaticCheckReportsANewVersionOnce) {
    Serve(kServe, "2.5.1");
    // A record without a version and an old time: due, nothing reported yet.
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 1000));
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([] { return UpdateDialog() != nullptr; }));
    HWND dialog = UpdateDialog();
    // The worker shows the status, then enables "Update", then stores the record: each is waited
    // for on its own. The record is seen through the lock it is written under, because polling
    // the file could hold it open while the worker replaces it.
    EXPECT_TRUE(
        WaitFor([&] { return ItemText(dialog, IDC_UPDATE_STATUS) == "New version available"; }));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }));
    EXPECT_TRUE(WaitFor([] { return std::strcmp(ReadUpdateRecord().lastVersion, "2.5.1") == 0; }));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
    // The worker thread owns the dialog and lives until it is closed.
    EXPECT_TRUE(UpdateCheckRunning());
    UpdateCheckRecord record;
    ASSERT_TRUE(ReadRecord(&record));
    EXPECT_STREQ(record.lastVersion, "2.5.1");
    EXPECT_GT(record.lastCheck, 1000);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }));
    EXPECT_FALSE(IsWindow(dialog));

    // The same text a day later: checked and stored again, but not shown. Without a dialog the
    // worker ends right after storing the record.
    const size_t before = Server().Requests().size();
    ASSERT_TRUE(WriteRecord(RecordPath(), "2.5.1", 1000));
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }));
    ASSERT_TRUE(ReadRecord(&record));
    EXPECT_GT(record.lastCheck, 1000);
    EXPECT_STREQ(record.lastVersion, "2.5.1");
    EXPECT_EQ(Server().Requests().size(), before + 1);
    EXPECT_EQ(UpdateDialog(), nullptr);

    // Just checked, switched off, or a time in the future: no check at all.
    for (int64_t lastCheck : {record.lastCheck, kAutomaticCheckOff, record.lastCheck + 100000}) {
        ASSERT_TRUE(WriteRecord(RecordPath(), "2.5.1", lastCheck));
        AutoUpdateCheck();
        EXPECT_FALSE(UpdateCheckRunning()) << lastCheck;
    }
    EXPECT_EQ(Server().Requests().size(), before + 1);
}

namespace {
struct TitledWindows {
    std::string title;
    int count;
};
BOOL CALLBACK CountTitledWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<TitledWindows*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[256] = {};
    GetWindowTextA(window, title, sizeof(title));
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && search->title == title)
        ++search->count;
    return TRUE;
}
// The update dialogs of this process that are shown.
int ShownUpdateDialogs() {
    TitledWindows search = {std::string(g_app.ProductName()) + " Update Check", 0};
    EnumWindows(CountTitledWindow, reinterpret_cast<LPARAM>(&search));
    return search.count;
}
}  // namespace

// "Check now!" while the automatic check's dialog is open: that dialog comes to the front, and
// neither a second dialog nor a second check starts.
TEST_F(UpdateCheck, CheckOnDemandWhileTheAutomaticDialogIsOpenShowsThatDialog) {
    Serve(kServe, "2.5.1");
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 1000));
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([] { return UpdateDialog() != nullptr; }));
    HWND automatic = UpdateDialog();
    ASSERT_TRUE(
        WaitFor([&] { return ItemText(automatic, IDC_UPDATE_STATUS) == "New version available"; }));
    const size_t requests = Server().Requests().size();
    {
        ModalDialog run(OpenUpdateDialogOnDemand);
        EXPECT_TRUE(WaitFor([&] { return run.Done(); }));
    }
    EXPECT_EQ(UpdateDialog(), automatic);
    EXPECT_EQ(ShownUpdateDialogs(), 1);
    EXPECT_EQ(ItemText(automatic, IDC_UPDATE_STATUS), "New version available");
    EXPECT_EQ(Server().Requests().size(), requests);
    // Closing it ends the one check.
    PostMessageA(automatic, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }));
    EXPECT_EQ(UpdateDialog(), nullptr);
    EXPECT_FALSE(IsWindow(automatic));
}

// "Check now!" while an automatic check is still downloading: the dialog shows that check's
// result; the check is neither cancelled nor made twice.
TEST_F(UpdateCheck, CheckOnDemandWhileAnAutomaticCheckRunsShowsItsResult) {
    g_gateOpen = false;
    Serve(kGated, "2.5.1");
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 1000));
    const size_t requests = Server().Requests().size();
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([&] { return Server().Requests().size() == requests + 1; }));
    ModalDialog run(OpenUpdateDialogOnDemand);
    ASSERT_TRUE(WaitFor([] { return UpdateDialog() != nullptr; }));
    HWND dialog = UpdateDialog();
    EXPECT_TRUE(WaitFor([&] { return ItemText(dialog, IDC_UPDATE_STATUS) == "Checking..."; }));
    g_gateOpen = true;
    EXPECT_TRUE(WaitFor([&] {
        return ItemText(dialog, IDC_UPDATE_STATUS) == "New version available";
    })) << ItemText(dialog, IDC_UPDATE_STATUS);
    EXPECT_EQ(ItemText(dialog, IDC_AVAILABLE_VERSION), "2.5.1");
    EXPECT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }));
    EXPECT_EQ(Server().Requests().size(), requests + 1);
    EXPECT_EQ(UpdateDialog(), dialog);
    EXPECT_EQ(ShownUpdateDialogs(), 1);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return run.Done(); }));
    g_gateOpen = false;
}

// The program's end stops the worker before the static objects it uses go: a download is
// cancelled, and the dialog an automatic check opened is closed without waiting for the user.
// After the stop no check starts. (Each test runs in a process of its own.)
TEST_F(UpdateCheck, StopEndsTheWorkerAndTheDialogItOpened) {
    Serve(kServe, "2.5.1");
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 1000));
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([] { return UpdateDialog() != nullptr; }));
    HWND automatic = UpdateDialog();
    ASSERT_TRUE(UpdateCheckRunning());
    EXPECT_TRUE(StopUpdateCheck(20000));
    EXPECT_FALSE(UpdateCheckRunning());
    EXPECT_FALSE(IsWindow(automatic));
    EXPECT_EQ(UpdateDialog(), nullptr);
    EXPECT_EQ(StartUpdateCheck(), 3);
    EXPECT_FALSE(UpdateCheckRunning());
}

TEST_F(UpdateCheck, StopCancelsARunningDownload) {
    Serve(kStall);
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 1000));
    const size_t requests = Server().Requests().size();
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([&] { return Server().Requests().size() > requests; }));
    ASSERT_TRUE(UpdateCheckRunning());
    EXPECT_TRUE(StopUpdateCheck(20000));
    EXPECT_FALSE(UpdateCheckRunning());
    UpdateCheckRecord record;
    ASSERT_TRUE(ReadRecord(&record));
    EXPECT_EQ(record.lastCheck, 1000);
}

TEST_F(UpdateCheck, FailedAutomaticCheckShowsNothingAndStoresNothing) {
    ASSERT_NE(RefusingPort(), 0);
    Serve(kRedirectToClosedPort);
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 1000));
    const size_t before = Server().Requests().size();
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([&] { return Server().Requests().size() > before; }));
    ASSERT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }));
    EXPECT_EQ(UpdateDialog(), nullptr);
    UpdateCheckRecord record;
    ASSERT_TRUE(ReadRecord(&record));
    EXPECT_EQ(record.lastCheck, 1000);
}

TEST_F(UpdateCheck, AutomaticCheckEndsAtItsDeadline) {
    // The server sends a little and then holds the connection, each pause within the client's
    // inactivity time-out; only the deadline ends the check.
    SetUpdateCheckDeadline(500);
    Serve(kStall);
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 1000));
    const size_t before = Server().Requests().size();
    AutoUpdateCheck();
    ASSERT_TRUE(WaitFor([&] { return Server().Requests().size() > before; }));
    EXPECT_TRUE(WaitFor([] { return !UpdateCheckRunning(); }, 15000));
    SetUpdateCheckDeadline(0);
    EXPECT_EQ(UpdateDialog(), nullptr);
    UpdateCheckRecord record;
    ASSERT_TRUE(ReadRecord(&record));
    EXPECT_EQ(record.lastCheck, 1000);
}

namespace {
// The test authority and the server's certificate, made once for the process.
struct TestPki {
    Identity authority, localhost;
    bool made = false;
};
TestPki& Pki() {
    static TestPki* pki = [] {
        auto* made = new TestPki();
        made->made = MakeIdentity(&made->authority, "Panewright-Update-Test-CA", true, nullptr) &&
                     MakeIdentity(&made->localhost, "localhost", false, &made->authority);
        return made;
    }();
    return *pki;
}
}  // namespace

namespace {
// Whether a process now holds Wine's lock on importing the system's root certificates into the
// registry, which every process takes the first time it opens the machine's root store.
std::string RootImportLock() {
    HANDLE lock =
        OpenSemaphoreA(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, "crypt32_root_semaphore");
    if (!lock) return "none";
    const bool free = WaitForSingleObject(lock, 0) == WAIT_OBJECT_0;
    if (free) ReleaseSemaphore(lock, 1, nullptr);
    CloseHandle(lock);
    return free ? "free" : "taken";
}
}  // namespace

TEST_F(UpdateCheck, OnDemandCheckOverHttps) {
    ASSERT_TRUE(Pki().made);
    // The plain address of the installation record sends the client on to the https server.
    TlsTestServer secure(Pki().localhost, "");
    ASSERT_NE(secure.Port(), 0);
    LocalHttpServer plainTarget(
        [](ServerConnection& connection, int) { connection.Send(VersionAnswer("2.5.1")); });
    struct Case {
        const char* name;
        bool trusted;
        std::string answer;
        const char* status;
        const char* available;
    } cases[] = {
        {"server of a trusted authority", true, VersionAnswer("2.5.1"), "New version available",
         "2.5.1"},
        {"server of an authority the system does not trust", false, VersionAnswer("2.5.1"),
         "Version download error", ""},
        {"https sending the client to plain http", true,
         "HTTP/1.0 302 Found\r\nLocation: " + plainTarget.Url("/version.txt") + "\r\n\r\n",
         "Version download error", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SystemStoreCertificate> root;
        if (c.trusted) {
            root.reset(new SystemStoreCertificate("Root", Pki().authority.cert));
            ASSERT_TRUE(root->Ok());
        }
        secure.SetAnswer(c.answer);
        Serve(kRedirect, secure.Url("/version.txt"));
        const int served = secure.Served();
        ModalDialog run(OpenUpdateDialogOnDemand);
        HWND dialog = FinishedUpdateDialog(c.status);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ItemText(dialog, IDC_AVAILABLE_VERSION), c.available)
            << "secure connections " << secure.Served() - served << " (handshakes "
            << secure.Handshakes() << ", last failed one " << secure.LastFailure()
            << "); root import lock " << RootImportLock();
        // The server counts a connection once it has ended on its side too, which may come
        // after the client has given up on it and shown its result.
        EXPECT_TRUE(WaitFor([&] { return secure.Served() == served + 1; }, 5000))
            << secure.Served() << " served, " << served + 1 << " expected";
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    EXPECT_EQ(plainTarget.Connections(), 0);
}

namespace {
std::string g_opened;
void RecordShellOpen(const char* target) {
    g_opened = target;
}

HWND WaitForInfoDialog() {
    return WaitForWindow("#32770", g_app.ProductName(), GetCurrentProcessId());
}
}  // namespace

TEST_F(UpdateCheck, InformationDialogStoresTheAutomaticCheckSwitch) {
    struct Case {
        int64_t before;
        bool shownChecked;
        bool click;
        int64_t after;
    } cases[] = {
        {kAutomaticCheckOff, false, true, 0},
        {5000, true, true, kAutomaticCheckOff},
        {5000, true, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ASSERT_TRUE(WriteRecord(RecordPath(), "1.2.3", c.before));
        LoadUpdateRecord();
        ModalDialog run([] { ShowInfoDialog(nullptr); });
        HWND dialog = WaitForInfoDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_AUTO_CHECK) == BST_CHECKED, c.shownChecked);
        if (c.click) SendDlgItemMessageA(dialog, IDC_AUTO_CHECK, BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_AUTO_CHECK) == BST_CHECKED,
                  c.shownChecked != c.click);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
        UpdateCheckRecord record;
        ASSERT_TRUE(ReadRecord(&record));
        EXPECT_EQ(record.lastCheck, c.after);
        EXPECT_STREQ(record.lastVersion, "1.2.3");
    }
}

TEST_F(UpdateCheck, InformationDialogShowsProductFoldersAndLinks) {
    ASSERT_TRUE(WriteRecord(RecordPath(), "", 0));
    LoadUpdateRecord();
    SetShellOpenObserver(RecordShellOpen);
    ModalDialog run([] { ShowInfoDialog(nullptr); });
    HWND dialog = WaitForInfoDialog();
    ASSERT_NE(dialog, nullptr);
    // Prepared and run like every framework dialog: group boxes and the default button in the
    // semibold font, and counted as a modal dialog while open.
    for (int id : {IDC_PRODUCT_GROUP, IDC_UPDATE_GROUP, IDC_CONFIG_GROUP, IDOK})
        EXPECT_EQ(FontOf(dialog, id), DrawKit().BoldFont()) << id;
    EXPECT_EQ(g_app.ModalDepth(), 1);
    EXPECT_EQ(ItemText(dialog, IDC_PRODUCT_VERSION),
              std::string(g_app.ProductName()) + " v" + OwnVersion());
    EXPECT_NE(ItemText(dialog, IDC_COPYRIGHT).find("Copyright"), std::string::npos);
    // The folder links had no text of their own: they show their targets.
    struct Link {
        int id;
        std::string target;
    } links[] = {{IDC_PROGRAM_LINK, g_app.Installation().programFolder},
                 {IDC_DATA_LINK, g_app.DataFolder()},
                 {IDC_WEB_LINK, "https://www.tarnwell.example/"}};
    for (const Link& link : links) {
        HWND window = GetDlgItem(dialog, link.id);
        ASSERT_NE(window, nullptr) << link.id;
        char className[64] = {};
        GetClassNameA(window, className, sizeof(className));
        EXPECT_STREQ(className, "CHyperlinkWnd");
        g_opened.clear();
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(g_opened, link.target) << link.id;
    }
    EXPECT_EQ(ItemText(dialog, IDC_DATA_LINK), g_app.DataFolder());
    EXPECT_EQ(ItemText(dialog, IDC_WEB_LINK), "www.tarnwell.example");

    // "Check now!" opens the update dialog over this one and checks at once.
    Serve(kServe, "2.5.1");
    PostMessageA(dialog, WM_COMMAND, IDC_CHECK_NOW, 0);
    ASSERT_TRUE(WaitFor([] { return UpdateDialog() != nullptr; }));
    HWND update = UpdateDialog();
    EXPECT_EQ(GetWindow(update, GW_OWNER), dialog);
    EXPECT_EQ(FontOf(update, IDOK), DrawKit().BoldFont());
    EXPECT_TRUE(
        WaitFor([&] { return ItemText(update, IDC_UPDATE_STATUS) == "New version available"; }));
    g_opened.clear();
    PostMessageA(update, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(update); }));
    EXPECT_EQ(g_opened, kDownloadPage);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    SetShellOpenObserver(nullptr);
}

namespace {
std::string g_archivePath;
const char* ChooseArchive(bool, const char*) {
    return g_archivePath.c_str();
}
int AnswerYes(uint32_t, const char*) {
    return IDYES;
}

struct OwnedBox {
    HWND owner;
    HWND found;
};
BOOL CALLBACK FindOwnedBox(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<OwnedBox*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && GetWindow(window, GW_OWNER) == search->owner &&
        IsWindowVisible(window) && !MessageBoxText(window).empty()) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The text of the framework message box that the dialog shows, answered with the given button.
// Returns once the box is gone, so that the next box looked for cannot be this one.
std::string AnswerMessageBox(HWND owner, int button) {
    HWND box = nullptr;
    WaitFor([&] {
        OwnedBox search = {owner, nullptr};
        EnumWindows(FindOwnedBox, reinterpret_cast<LPARAM>(&search));
        box = search.found;
        return box != nullptr;
    });
    if (!box) return std::string();
    const std::string text = MessageBoxText(box);
    PostMessageA(box, WM_COMMAND, button, 0);
    if (!WaitFor([&] { return !IsWindow(box); })) return "(still open) " + text;
    return text;
}
}  // namespace

TEST_F(UpdateCheck, InformationDialogBacksUpAndResetsTheData) {
    TempFolder folder;
    g_archivePath = folder.File("backup.TarnwellConfig");
    SetArchiveTestHooks(ChooseArchive, AnswerYes);
    const std::string pending =
        std::string(g_app.DataFolder()) + "\\" + g_app.ProductName() + ".TarnwellConfig";
    {
        ModalDialog run([] { ShowInfoDialog(nullptr); });
        HWND dialog = WaitForInfoDialog();
        ASSERT_NE(dialog, nullptr);

        PostMessageA(dialog, WM_COMMAND, IDC_BACKUP, 0);
        EXPECT_EQ(AnswerMessageBox(dialog, IDOK), "Data backed up successfully!");
        EXPECT_TRUE(FileExists(g_archivePath));

        // A reset leaves a pending archive for the next start and offers the restart, declined.
        PostMessageA(dialog, WM_COMMAND, IDC_RESET, 0);
        EXPECT_EQ(AnswerMessageBox(dialog, IDCANCEL),
                  "Data reset successfully!\nThe program must be restarted to apply the changes.\n"
                  "Click OK to restart the program now.");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    }
    // The dialog's thread has ended, so the reset's handler has run to its end.
    EXPECT_TRUE(FileExists(pending));
    EXPECT_EQ(g_app.RestartMode(), 0);
    DeleteFileA(pending.c_str());
    SetArchiveTestHooks(nullptr, nullptr);
}


TEST(UpdateCheckAtStart, ProgramReportsANewVersionFoundAtStart) {
    ASSERT_TRUE(Pki().made);
    // The program is another process: it trusts the test authority through the user's root
    // store, as it would trust the maker's.
    SystemStoreCertificate root("Root", Pki().authority.cert);
    ASSERT_TRUE(root.Ok());
    TlsTestServer secure(Pki().localhost, VersionAnswer("2.5.1"), 5 * 60 * 1000);
    ASSERT_NE(secure.Port(), 0);
    Serve(kServe, "2.5.1");
    for (bool https : {false, true}) {
        SCOPED_TRACE(https ? "https address" : "http address");
        const size_t plainRequests = Server().Requests().size();
        const int secureServed = secure.Served();
        ProgramUnderTest program;
        program.versionFileUrl = https ? secure.Url("/version.txt") : Server().Url("/version.txt");
        ASSERT_TRUE(program.Start());
        HWND dialog =
            WaitForWindow("#32770", "Panewright Update Check", program.Process().Id(), 60000);
        ASSERT_NE(dialog, nullptr)
            << "program " << (program.Process().Running() ? "running" : "ended") << ", exit code "
            << program.Process().ExitCode() << "; plain requests "
            << Server().Requests().size() - plainRequests << ", secure connections "
            << secure.Served() - secureServed << " (handshakes " << secure.Handshakes()
            << ", last failed one " << secure.LastFailure() << "); root import lock "
            << RootImportLock() << "; its windows:\n"
            << TopWindowsOf(program.Process().Id());
        EXPECT_TRUE(WaitFor(
            [&] { return ItemText(dialog, IDC_UPDATE_STATUS) == "New version available"; }));
        EXPECT_EQ(ItemText(dialog, IDC_AVAILABLE_VERSION), "2.5.1");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        std::string bytes;
        const std::string path = program.DataFolder().File("(NRX)UpdateCheck.nxp");
        ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(path, &bytes) && bytes.size() == 272; }));
        EXPECT_STREQ(bytes.c_str(), "2.5.1");
        if (https) {
            EXPECT_TRUE(WaitFor([&] { return secure.Served() == secureServed + 1; }, 5000))
                << secure.Served() << " served, " << secureServed + 1 << " expected";
            EXPECT_EQ(Server().Requests().size(), plainRequests);
        } else {
            ASSERT_EQ(Server().Requests().size(), plainRequests + 1);
            EXPECT_EQ(Server().Requests().back(), "GET " + program.versionFileUrl +
                                                      " HTTP/1.0\r\nHost: 127.0.0.1:" +
                                                      std::to_string(Server().Port()) + "\r\n\r\n");
        }
    }
}
