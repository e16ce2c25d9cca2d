/*
 * Looks for a differing program version on a worker thread and reports it in a dialog.
 * StartUpdateCheck launches the worker, which downloads the version text, compares it with the
 * running version, updates the dialog and stores the record. A check on demand starts from a modal
 * dialog (mode 1) that is already open; an automatic one has no dialog, so the worker creates a
 * modeless one (mode 0) for a version not yet reported and runs its message loop. The threads
 * share the dialog handle, the cancel and running flags, and the record under its lock.
 */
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

void CloseUpdateDialog(HWND dialog, int result) {
    // Cancel flag and handle change before the window goes, so that the worker finds no dialog to
    // write to. Clearing the handle also ends the worker's message loop.
    g_cancel = 1;
    g_updateDialog = nullptr;
    // EndDialog is for modal dialogs, while a modeless one has to be destroyed directly.
    auto* state = reinterpret_cast<UpdateDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (state && state->mode == 1)
        EndDialog(dialog, result);
    else
        DestroyWindow(dialog);
}

void InitUpdateDialog(HWND dialog, LPARAM mode) {
    // Owned by the window through DWLP_USER and deleted on WM_DESTROY, together with the font and
    // icon.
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
    // The same form as FormatVersion gives the server's version, so that the two lines can be
    // compared by eye.
    std::snprintf(text, sizeof(text), "%d.%d.%d", g_app.VersionMajor(), g_app.VersionMinor(),
                  g_app.VersionBuild());
    SetDlgItemTextA(dialog, IDC_INSTALLED_VERSION, text);
    state->icon = static_cast<HICON>(
        LoadImageA(g_app.Instance(), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    for (int id : {IDC_ICON_LEFT, IDC_ICON_RIGHT})
        SendDlgItemMessageA(dialog, id, STM_SETICON, reinterpret_cast<WPARAM>(state->icon), 0);
    SetDlgItemTextA(dialog, IDC_UPDATE_STATUS, GetString(kStatusStrings, US_CHECKING));
    // The dialog counts as shown before a check on demand starts: a worker that finished before
    // the first show notification would otherwise take it for an automatic check and open a
    // second dialog of its own.
    g_updateDialog = dialog;
    // In mode 0 the creating worker is itself the running check. Starting another here would
    // cancel it and make it wait for its own end.
    if (mode == 1) StartUpdateCheck();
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
    // Asks an earlier worker to stop and gives it up to 300 waits of 10 ms, about 3 seconds.
    for (int i = 0; i < 300 && g_running.load(); ++i) {
        g_cancel = 1;
        Sleep(10);
    }
    // Cleared after the wait, or the new request would see itself as cancelled. The running flag
    // is set before the thread exists, so that a quick worker's final 0 is not overwritten.
    g_cancel = 0;
    g_running = 1;
    uintptr_t thread = _beginthreadex(nullptr, 0, UpdateCheckThread, nullptr, 0, nullptr);
    if (!thread) {
        // Without this the next start would wait the full 3 seconds for a worker that never ran.
        g_running = 0;
        SetStatus(US_NOT_STARTED);
        return 3;
    }
    // Closing the handle does not stop the thread; its end is followed through g_running instead.
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return 0;
}

unsigned __stdcall UpdateCheckThread(void*) {
    LoadUpdateRecord();
    bool openedDialog = false;
    // The status column to show at the end, or -1 for no failure.
    int failure = -1;
    {
        // The inner block destroys the request before the message loop, so it is not kept while
        // the user leaves the dialog open.
        CHttpRequest request;
        request.SetCancelFlag(&g_cancel);
        request.maxBodyBytes = kMaxVersionTextBytes;
        if (uint32_t deadline = g_deadlineMs.load()) request.deadlineMs = deadline;
        int result = request.Get(g_app.Installation().versionFileUrl, false, nullptr, nullptr,
                                 nullptr, 0, false);
        if (result != HR_OK) {
            failure = US_DOWNLOAD_ERROR;
        } else {
            // Copied so that a terminating zero can be added for the parser. The text points into
            // this copy, which must stay unchanged while it is used.
            ByteBuffer body = request.Response();
            body.push_back(0);
            const char* text = body.data();
            int server[3];
            // Large enough for any parsed version: three numbers of up to 11 characters, two dots
            // and the zero make 36.
            char shown[40];
            if (!ParseVersionText(text, server) || !FormatVersion(server, shown, sizeof(shown))) {
                failure = US_FORMAT_ERROR;
            } else if (!g_cancel.load()) {
                bool show = true;
                if (VersionDiffers(server, g_app.VersionMajor(), g_app.VersionMinor(),
                                   g_app.VersionBuild())) {
                    if (!g_updateDialog.load()) {
                        // An automatic check reports each version text once.
                        if (AlreadyReported(ReadUpdateRecord(), text)) {
                            // Just the display is skipped; the record below still gets the new
                            // time.
                            show = false;
                        } else {
                            // WM_INITDIALOG is handled inside this call and sets g_updateDialog,
                            // so the handle can be tested right after it.
                            CreateDialogParamA(g_app.Instance(), MAKEINTRESOURCEA(IDD_UPDATE),
                                               nullptr, UpdateDlgProc, 0);
                            openedDialog = g_updateDialog.load() != nullptr;
                            show = openedDialog;
                        }
                    }
                    if (show) {
                        // Shows the numbers as parsed, not the server's text: "2.1.0 beta" appears
                        // as "2.1.0".
                        SetAvailable(shown);
                        SetStatus(US_NEW_VERSION);
                        if (HWND dialog = g_updateDialog.load()) {
                            // The button starts disabled, so the focus began elsewhere (on
                            // Help); Enter must now press Update. Posted: the dialog may
                            // belong to another thread that is busy with its own focus.
                            HWND update = GetDlgItem(dialog, IDOK);
                            EnableWindow(update, TRUE);
                            PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(update),
                                         TRUE);
                        }
                    }
                } else if (g_updateDialog.load()) {
                    // With equal versions just an open dialog is told; an automatic check ends
                    // silently.
                    SetAvailable(shown);
                    SetStatus(US_NO_UPDATE);
                }
                {
                    std::lock_guard<std::mutex> guard(g_recordLock);
                    // Stores the received text rather than the formatted numbers, because
                    // AlreadyReported compares the received text. A failed or cancelled check does
                    // not come here, so its time is not recorded.
                    StoreCheck(g_record, text, Now());
                    WriteDataFile(kRecordStem, -1, &g_record, sizeof(g_record));
                }
            }
        }
    }
    // A cancelled download also ends with an error result, which must not be shown as a download
    // failure.
    if (failure >= 0 && !g_cancel.load()) SetStatus(failure);
    // Windows delivers messages to the thread that created the window, so the worker must stay and
    // serve its own dialog.
    if (openedDialog) {
        MSG message;
        // Ends when closing the dialog clears the handle, or when GetMessageA reports WM_QUIT or
        // an error.
        while (g_updateDialog.load() && GetMessageA(&message, nullptr, 0, 0) > 0) {
            HWND dialog = g_updateDialog.load();
            // Handles Tab, Enter and Esc for the modeless dialog and dispatches what it takes, so
            // such a message must not be dispatched again.
            if (dialog && IsDialogMessageA(dialog, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    g_running = 0;
    return 0;
}

INT_PTR CALLBACK UpdateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    UpdateLink();
    switch (message) {
        case WM_INITDIALOG:
            InitUpdateDialog(dialog, lParam);
            // FALSE keeps the system from moving the focus that InitUpdateDialog has set.
            return FALSE;
        case WM_SHOWWINDOW:
            if (wParam) g_updateDialog = dialog;
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    // Update opens the download page and closes the dialog; it installs nothing
                    // itself.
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
            // The link is shared by all update dialogs, so it is detached just when it still sits
            // in this one.
            if (GetParent(UpdateLink().Window()) == dialog) UpdateLink().Detach();
            if (state) {
                if (state->boldFont) DeleteObject(state->boldFont);
                if (state->icon) DestroyIcon(state->icon);
                delete state;
                SetWindowLongPtrA(dialog, DWLP_USER, 0);
            }
            // Covers a dialog destroyed without CloseUpdateDialog. The comparison keeps the handle
            // of another dialog that has since taken its place.
            if (g_updateDialog.load() == dialog) g_updateDialog = nullptr;
            return FALSE;
        }
    }
    return FALSE;
}
