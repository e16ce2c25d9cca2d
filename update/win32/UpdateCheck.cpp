#include "update/win32/UpdateCheck.h"

#include <process.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/MessageLoop.h"
#include "net/CHttpRequest.h"
#include "resources/resource.h"
#include "ui/win32/Hyperlink.h"
#include "ui/win32/PrepareDialog.h"

namespace {

constexpr char kRecordStem[] = "(NRX)UpdateCheck";
constexpr int kStatusStrings = 61452;
constexpr int kProductStrings = 61445;

// Shared between the user-interface thread and the worker, each read and written whole.
std::atomic<HWND> g_updateDialog{nullptr};
// Set when the dialog closes and when a new check replaces a running one. The request gets its
// address, and the worker tests it before showing or storing a result.
CancelFlag g_cancel{0};
// 1 from just before the thread is created until the worker's last step, which includes the time
// its own dialog stays open.
std::atomic<uint8_t> g_running{0};
// 0 leaves the request's own deadline in force.
std::atomic<uint32_t> g_deadlineMs{0};

// One check at a time, and one update dialog at a time. The lock guards the decisions between
// the threads: whether a check runs, whether a dialog holds the one slot (the dialog handle, or a
// dialog being opened by the worker), whether a request joined the running check, and the
// worker's thread handle. It is held only for those few words, never across a window call, so
// the interface thread never waits for the worker's work.
std::mutex g_checkLock;
bool g_dialogSlotTaken = false;
// A request for a check arrived while one ran: the running check's result is shown again to
// the dialog that asked, or the check runs once more when it had been cancelled.
bool g_joined = false;
bool g_stopping = false;
HANDLE g_worker = nullptr;

// The record is read and written by the worker and by the information dialog.
std::mutex g_recordLock;
// Access needs g_recordLock, which is not recursive: the functions here that take it must not be
// called while it is held.
UpdateCheckRecord g_record = {};

int64_t Now() {
    return static_cast<int64_t>(_time64(nullptr));
}

// The dialog's one link, constructed on first use (which registers the link window class).
CHyperlink& UpdateLink() {
    static CHyperlink link;
    return link;
}

// Per dialog: how it was opened and what it owns.
struct UpdateDialogState {
    // 1 for the modal dialog of a check on demand, 0 for the modeless one the worker creates. It
    // decides how the dialog is closed.
    LPARAM mode;
    HFONT boldFont;
    HICON icon;
};

// Does nothing without a dialog, so an automatic check can call it freely. For a dialog of another
// thread, the call waits until that thread has handled the message.
void SetStatus(int column) {
    if (HWND dialog = g_updateDialog.load())
        SetDlgItemTextA(dialog, IDC_UPDATE_STATUS, GetString(kStatusStrings, column));
}

void SetAvailable(const char* text) {
    if (HWND dialog = g_updateDialog.load()) SetDlgItemTextA(dialog, IDC_AVAILABLE_VERSION, text);
}

// The framework's bold dialog font, made from the dialog's own.
HFONT BoldFontOf(HWND dialog) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA lf = {};
    // Null when the dialog has no font of its own; the controls then keep the normal one. The
    // caller owns the font returned.
    if (!font || !GetObjectA(font, sizeof(lf), &lf)) return nullptr;
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&lf);
}

void ShowHelpAbout() {
    if (HWND main = g_app.MainWindow())
        SendMessageA(main, FM_HELP, reinterpret_cast<WPARAM>("About"), 0);
}

// The dialog gives up the slot; a running check that it showed is cancelled.
void ReleaseDialogSlot(HWND dialog) {
    std::lock_guard<std::mutex> guard(g_checkLock);
    if (g_updateDialog.load() != dialog) return;
    g_cancel = 1;
    g_joined = false;
    g_updateDialog = nullptr;
    g_dialogSlotTaken = false;
}

// The dialog that holds the slot, brought to the front. It may belong to the worker, which may
// be busy: nothing here waits for its thread.
void ShowHeldUpdateDialog() {
    if (HWND held = g_updateDialog.load()) {
        ShowWindowAsync(held, SW_SHOWNORMAL);
        SetForegroundWindow(held);
    }
}

void CloseUpdateDialog(HWND dialog, int result) {
    ReleaseDialogSlot(dialog);
    auto* state = reinterpret_cast<UpdateDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (state && state->mode == 1)
        EndDialog(dialog, result);
    else
        DestroyWindow(dialog);
}

// False when another update dialog holds the slot: a check on demand then shows that one.
bool InitUpdateDialog(HWND dialog, LPARAM mode) {
    {
        // The worker took the slot for the dialog of its automatic check before opening it.
        std::lock_guard<std::mutex> guard(g_checkLock);
        if (mode == 1) {
            if (g_dialogSlotTaken) return false;
            g_dialogSlotTaken = true;
        }
        // The dialog counts as shown before a check on demand starts: a worker that finished
        // before the first show notification would otherwise take it for an automatic check.
        g_updateDialog = dialog;
    }
    auto* state = new UpdateDialogState{mode, nullptr, nullptr};
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    PrepareDialog(dialog);
    char text[600];
    std::snprintf(text, sizeof(text), "%s %s", g_app.ProductName(),
                  GetString(kStatusStrings, US_TITLE));
    SetWindowTextA(dialog, text);
    CentreWindow(dialog);
    SetFocus(dialog);

    UpdateLink().Attach(dialog, IDC_WEB_LINK, GetString(kProductStrings, 2));

    std::snprintf(text, sizeof(text), "%s V%d.%d.%d", g_app.ProductName(), g_app.VersionMajor(),
                  g_app.VersionMinor(), g_app.VersionBuild());
    SetDlgItemTextA(dialog, IDC_PRODUCT_VERSION, text);
    state->boldFont = BoldFontOf(dialog);
    if (state->boldFont) {
        for (int id :
             {IDC_PRODUCT_VERSION, IDC_INSTALLED_VERSION, IDC_AVAILABLE_VERSION, IDC_UPDATE_STATUS})
            SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(state->boldFont),
                                FALSE);
    }
    SetDlgItemTextA(dialog, IDC_COPYRIGHT, GetString(kProductStrings, 1));
    std::snprintf(text, sizeof(text), "%d.%d.%d", g_app.VersionMajor(), g_app.VersionMinor(),
                  g_app.VersionBuild());
    SetDlgItemTextA(dialog, IDC_INSTALLED_VERSION, text);
    state->icon = static_cast<HICON>(
        LoadImageA(g_app.Instance(), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    for (int id : {IDC_ICON_LEFT, IDC_ICON_RIGHT})
        SendDlgItemMessageA(dialog, id, STM_SETICON, reinterpret_cast<WPARAM>(state->icon), 0);
    SetDlgItemTextA(dialog, IDC_UPDATE_STATUS, GetString(kStatusStrings, US_CHECKING));
    if (mode == 1) StartUpdateCheck();
    return true;
}

// What one check found, to show in whichever dialog holds the slot.
struct CheckOutcome {
    bool cancelled = false;
    int status = US_DOWNLOAD_ERROR;
    char shown[40] = {};
};

void Report(const CheckOutcome& outcome) {
    if (outcome.cancelled) return;
    if (outcome.status == US_NEW_VERSION || outcome.status == US_NO_UPDATE)
        SetAvailable(outcome.shown);
    SetStatus(outcome.status);
    if (outcome.status != US_NEW_VERSION) return;
    if (HWND dialog = g_updateDialog.load()) {
        // The button starts disabled, so the focus began elsewhere (on Help); Enter must now
        // press Update. Posted: the dialog may belong to another thread that is busy with its
        // own focus.
        HWND update = GetDlgItem(dialog, IDOK);
        EnableWindow(update, TRUE);
        PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(update), TRUE);
    }
}

// Downloads and judges the version text, stores a successful check, and reports to the dialog
// that holds the slot. An automatic check that finds a version not reported before opens the
// dialog itself; then openedDialog is set and the caller runs its messages.
CheckOutcome RunOneCheck(bool* openedDialog) {
    CheckOutcome outcome;
    LoadUpdateRecord();
    CHttpRequest request;
    request.SetCancelFlag(&g_cancel);
    request.maxBodyBytes = kMaxVersionTextBytes;
    if (uint32_t deadline = g_deadlineMs.load()) request.deadlineMs = deadline;
    int result = request.Get(g_app.Installation().versionFileUrl, false, nullptr, nullptr, nullptr,
                             0, false);
    if (result != HR_OK) {
        outcome.cancelled = g_cancel.load() != 0;
        outcome.status = US_DOWNLOAD_ERROR;
        Report(outcome);
        return outcome;
    }
    ByteBuffer body = request.Response();
    body.push_back(0);
    const char* text = body.data();
    int server[3];
    if (!ParseVersionText(text, server) ||
        !FormatVersion(server, outcome.shown, sizeof(outcome.shown))) {
        outcome.cancelled = g_cancel.load() != 0;
        outcome.status = US_FORMAT_ERROR;
        Report(outcome);
        return outcome;
    }
    if (g_cancel.load()) {
        outcome.cancelled = true;
        return outcome;
    }
    const bool differs =
        VersionDiffers(server, g_app.VersionMajor(), g_app.VersionMinor(), g_app.VersionBuild());
    outcome.status = differs ? US_NEW_VERSION : US_NO_UPDATE;
    // An automatic check reports each version text once, in a dialog of its own.
    if (differs && !g_updateDialog.load() && !AlreadyReported(ReadUpdateRecord(), text)) {
        bool claimed = false;
        {
            std::lock_guard<std::mutex> guard(g_checkLock);
            if (!g_dialogSlotTaken && !g_stopping) claimed = g_dialogSlotTaken = true;
        }
        if (claimed) {
            CreateDialogParamA(g_app.Instance(), MAKEINTRESOURCEA(IDD_UPDATE), nullptr,
                               UpdateDlgProc, 0);
            *openedDialog = g_updateDialog.load() != nullptr;
            if (!*openedDialog) {
                std::lock_guard<std::mutex> guard(g_checkLock);
                g_dialogSlotTaken = false;
            }
        }
    }
    // With no dialog (an automatic check of a version reported before, or of the program's own
    // version) nothing is shown.
    Report(outcome);
    {
        std::lock_guard<std::mutex> guard(g_recordLock);
        StoreCheck(g_record, text, Now());
        WriteDataFile(kRecordStem, -1, &g_record, sizeof(g_record));
    }
    return outcome;
}

// The messages of the dialog that the worker opened, until it is closed or the program ends.
void RunOwnDialog() {
    MSG message;
    while (g_updateDialog.load() && !g_stopping && GetMessageA(&message, nullptr, 0, 0) > 0) {
        HWND dialog = g_updateDialog.load();
        if (dialog && IsDialogMessageA(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The program's end does not wait for the user: the dialog goes with the thread that owns
    // it.
    HWND dialog = g_updateDialog.load();
    if (dialog && GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId())
        DestroyWindow(dialog);
}

}  // namespace

HWND UpdateDialog() {
    return g_updateDialog.load();
}

void SetUpdateCheckDeadline(uint32_t milliseconds) {
    g_deadlineMs = milliseconds;
}

bool UpdateCheckRunning() {
    return g_running.load() != 0;
}

// Returns a copy taken under the lock, so the caller can use it while the worker changes the
// original.
UpdateCheckRecord ReadUpdateRecord() {
    std::lock_guard<std::mutex> guard(g_recordLock);
    return g_record;
}

void LoadUpdateRecord() {
    std::lock_guard<std::mutex> guard(g_recordLock);
    ReadDataFile(kRecordStem, -1, &g_record, sizeof(g_record));
}

void StoreAutomaticCheckBox(bool checked) {
    std::lock_guard<std::mutex> guard(g_recordLock);
    ApplyAutomaticCheckBox(g_record, checked);
    // Written out at once, because a check reloads the record from the file when it starts and
    // would lose a change held just in memory.
    WriteDataFile(kRecordStem, -1, &g_record, sizeof(g_record));
}

void AutoUpdateCheck() {
    LoadUpdateRecord();
    // Exactly one day is not yet due: at time 1000000, a last check at 913600 does not start one,
    // but 913599 does.
    if (AutomaticCheckDue(ReadUpdateRecord().lastCheck, Now())) StartUpdateCheck();
}

int StartUpdateCheck() {
    {
        std::lock_guard<std::mutex> guard(g_checkLock);
        if (g_stopping) return 3;
        if (g_running.load()) {
            // One check at a time: the one that runs reports to the dialog that asked.
            g_joined = true;
            return 0;
        }
        if (g_worker) CloseHandle(g_worker);
        g_worker = nullptr;
        g_cancel = 0;
        g_joined = false;
        g_running = 1;
        uintptr_t thread = _beginthreadex(nullptr, 0, UpdateCheckThread, nullptr, 0, nullptr);
        g_worker = reinterpret_cast<HANDLE>(thread);
        if (thread) return 0;
        g_running = 0;
    }
    SetStatus(US_NOT_STARTED);
    return 3;
}

bool StopUpdateCheck(DWORD milliseconds) {
    HANDLE worker;
    {
        std::lock_guard<std::mutex> guard(g_checkLock);
        g_stopping = true;
        g_cancel = 1;
        g_joined = false;
        worker = g_worker;
        g_worker = nullptr;
    }
    if (!worker) return true;
    // Wakes the loop of a dialog the worker opened; it sees the stop and ends.
    PostThreadMessageA(GetThreadId(worker), WM_NULL, 0, 0);
    const DWORD start = GetTickCount();
    bool ended = false;
    for (;;) {
        const DWORD passed = GetTickCount() - start;
        if (passed >= milliseconds) break;
        // Messages sent from the worker to this thread's windows are answered while waiting.
        DWORD woke =
            MsgWaitForMultipleObjects(1, &worker, FALSE, milliseconds - passed, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (woke != WAIT_OBJECT_0 + 1) break;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(worker);
    return ended;
}

unsigned __stdcall UpdateCheckThread(void*) {
    bool runCheck = true;
    CheckOutcome outcome;
    for (;;) {
        if (runCheck) {
            bool openedDialog = false;
            outcome = RunOneCheck(&openedDialog);
            if (openedDialog) RunOwnDialog();
        } else {
            Report(outcome);
        }
        std::lock_guard<std::mutex> guard(g_checkLock);
        if (!g_joined || g_stopping) {
            g_joined = false;
            g_running = 0;
            return 0;
        }
        // A dialog asked for a check while this one ran, perhaps after it had reported: it is
        // shown the result. Closing a dialog drops such a request, so a cancel seen now was
        // raised before the request came: the check that was given up runs once more for it.
        g_joined = false;
        runCheck = outcome.cancelled || g_cancel.load() != 0;
        if (runCheck) g_cancel = 0;
    }
}

INT_PTR CALLBACK UpdateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    UpdateLink();
    switch (message) {
        case WM_INITDIALOG:
            if (!InitUpdateDialog(dialog, lParam)) {
                // A check on demand while another update dialog is open shows that one.
                EndDialog(dialog, IDCANCEL);
                ShowHeldUpdateDialog();
            }
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    ShellOpen(g_app.Installation().downloadPageUrl);
                    CloseUpdateDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    CloseUpdateDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_INFO_HELP:
                    ShowHelpAbout();
                    return TRUE;
            }
            return FALSE;
        case WM_HELP:
            ShowHelpAbout();
            return TRUE;
        case WM_DESTROY: {
            auto* state =
                reinterpret_cast<UpdateDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (GetParent(UpdateLink().Window()) == dialog) UpdateLink().Detach();
            if (state) {
                if (state->boldFont) DeleteObject(state->boldFont);
                if (state->icon) DestroyIcon(state->icon);
                delete state;
                SetWindowLongPtrA(dialog, DWLP_USER, 0);
            }
            ReleaseDialogSlot(dialog);
            return FALSE;
        }
    }
    return FALSE;
}
