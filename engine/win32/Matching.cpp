#include <windows.h>
#include <psapi.h>

#include <cstring>

#include "engine/Actions.h"
#include "engine/EntryList.h"
#include "engine/Match.h"
#include "engine/Records.h"
#include "engine/WindowPresence.h"
#include "engine/win32/ElevatedWindows.h"
#include "engine/win32/Engine.h"
#include "engine/win32/HeldWindows.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/Placement.h"
#include "engine/win32/ProfileJournalFile.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/DpiAwareness.h"
#include "hooklib/HookMessages.h"
#include "hooklib/win32/HookSet.h"
#include "hooklib/win32/Hooks.h"

bool g_refreshSwitch = true;
BOOL(WINAPI* g_heldWindowVisible)(HWND) = IsWindowVisible;

namespace {

using DwmAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
constexpr DWORD kDwmCloaked = 14;            // DWMWA_CLOAKED
constexpr DWORD kEventObjectUncloaked = 0x8018;  // EVENT_OBJECT_UNCLOAKED

// dwmapi is there from Vista on; the attribute from Windows 8 on. Before that (E_INVALIDARG) and
// under Wine 8 (E_NOTIMPL) the query fails and no window counts as cloaked.
bool QueryCloaked(HWND window) {
    static DwmAttributeFn query = [] {
        HMODULE dwm = LoadLibraryA("dwmapi.dll");
        return dwm ? reinterpret_cast<DwmAttributeFn>(reinterpret_cast<void*>(
                         GetProcAddress(dwm, "DwmGetWindowAttribute")))
                   : nullptr;
    }();
    DWORD cloaked = 0;
    return query && SUCCEEDED(query(window, kDwmCloaked, &cloaked, sizeof(cloaked))) &&
           cloaked != 0;
}

}  // namespace

bool (*g_windowCloaked)(HWND) = QueryCloaked;

namespace {

constexpr WPARAM kRefreshCommand = 21;

void FinishWindow() {
    if (g_mainDialog && g_refreshSwitch) PostMessageA(g_mainDialog, WM_COMMAND, kRefreshCommand, 0);
}

// Wine reports HSHELL_WINDOWCREATED when a top-level window is created, hidden ones included
// (every process's "Default IME" window, OLE's hidden windows), where Windows reports a window
// when it is first shown. A report of a window that is not visible is therefore held back and
// matched the moment the window is shown, as Windows would report it; a window that stays hidden
// for kHiddenWaitMs, or goes, is dropped; one that is never shown as a window is not held at all.
// So no window its program keeps hidden is ever shown or placed, and helper windows never fill the
// Windows list. On Windows the reported window is already visible and is matched at once.
// Replays are matched as they come: their window was already met.
//
// The show itself is reported by the hooks, the helper's for 64-bit programs alike: the
// call-window hook reports the WM_WINDOWPOSCHANGED of the show as a move, the call-window-return
// hook and the hook set's show and focus events report it as HM_WINDOWSHOWN. The hooks report
// only for threads that already know of them, and a window shown without being activated gives
// no focus event (Wine sends no show event), nor does a thread's first window (Wine sends the
// focus event only when the focus moves from another window). So a newly held window is looked
// at often for a short while (StartFirstLook), and the held list is polled while it holds a
// window.
constexpr DWORD kHiddenWaitMs = 10000;
constexpr UINT kHiddenPollMs = 50;
constexpr int kMaxHiddenWindows = 128;

struct HiddenWindow {
    HWND window;
    DWORD reportedAt;
};
HiddenWindow g_hidden[kMaxHiddenWindows];
int g_hiddenCount;
UINT_PTR g_hiddenTimer;

void StopPolling() {
    if (g_hiddenTimer) KillTimer(nullptr, g_hiddenTimer);
    g_hiddenTimer = 0;
}

int FindHeldWindow(HWND window) {
    for (int i = 0; i < g_hiddenCount; ++i)
        if (g_hidden[i].window == window) return i;
    return -1;
}

void DropHeldWindow(int index) {
    std::memmove(&g_hidden[index], &g_hidden[index + 1],
                 (g_hiddenCount - index - 1) * sizeof(HiddenWindow));
    if (--g_hiddenCount == 0) StopPolling();
}

bool Expired(const HiddenWindow& held, DWORD now) {
    return now - held.reportedAt >= kHiddenWaitMs;
}

// Each held window is judged from one look at its visibility: a window shown between two looks
// would be dropped as shown by the second and never matched, and its later show reports would
// find it no longer held.
void CALLBACK PollHiddenWindows(HWND, UINT, UINT_PTR, DWORD) noexcept {
    PerMonitorAwareScope physicalPixels;
    DWORD now = GetTickCount();
    HWND shown[kMaxHiddenWindows];
    int shownCount = 0;
    for (int i = g_hiddenCount - 1; i >= 0; --i) {
        HWND window = g_hidden[i].window;
        const bool visible = g_heldWindowVisible(window) != FALSE;
        if (visible) shown[shownCount++] = window;
        if (visible || Expired(g_hidden[i], now) || !IsWindow(window)) DropHeldWindow(i);
    }
    for (int i = shownCount - 1; i >= 0; --i)
        if (ProfileEnabled()) MatchAndApply(shown[i], 0);
}

void HoldHiddenWindow(HWND window) {
    if (FindHeldWindow(window) >= 0) return;
    DWORD now = GetTickCount();
    for (int i = g_hiddenCount - 1; i >= 0; --i)
        if (!IsWindow(g_hidden[i].window) || Expired(g_hidden[i], now)) DropHeldWindow(i);
    if (g_hiddenCount == kMaxHiddenWindows) DropHeldWindow(0);  // the oldest report gives way
    g_hidden[g_hiddenCount++] = {window, now};
    StartFirstLook(window);
    if (!g_hiddenTimer) g_hiddenTimer = SetTimer(nullptr, 0, kHiddenPollMs, PollHiddenWindows);
}

// Windows held while cloaked, with the mark to match them with. They wait for the window manager's
// uncloak event, however long the user stays on another virtual desktop; a window that goes is
// dropped. The event hook runs only while a window is held.
struct CloakedWindow {
    HWND window;
    uint32_t mark;
};
CloakedWindow g_cloaked[kMaxHiddenWindows];
int g_cloakedCount;
HWINEVENTHOOK g_uncloakHook;

int FindCloakedWindow(HWND window) {
    for (int i = 0; i < g_cloakedCount; ++i)
        if (g_cloaked[i].window == window) return i;
    return -1;
}

void DropCloakedWindow(int index) {
    std::memmove(&g_cloaked[index], &g_cloaked[index + 1],
                 (g_cloakedCount - index - 1) * sizeof(CloakedWindow));
    if (--g_cloakedCount == 0 && g_uncloakHook) {
        UnhookWinEvent(g_uncloakHook);
        g_uncloakHook = nullptr;
    }
}

// Out of context, so the event reaches this thread through its message queue.
void CALLBACK OnUncloakEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                             DWORD) noexcept {
    if (object == OBJID_WINDOW && child == CHILDID_SELF) OnWindowUncloaked(window);
}

void HoldCloakedWindow(HWND window, uint32_t mark) {
    int index = FindCloakedWindow(window);
    if (index >= 0) {
        g_cloaked[index].mark = mark;
        return;
    }
    for (int i = g_cloakedCount - 1; i >= 0; --i)
        if (!IsWindow(g_cloaked[i].window)) DropCloakedWindow(i);
    if (g_cloakedCount == kMaxHiddenWindows) DropCloakedWindow(0);  // the oldest gives way
    if (!g_uncloakHook)
        g_uncloakHook = SetWinEventHook(kEventObjectUncloaked, kEventObjectUncloaked, nullptr,
                                        OnUncloakEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    g_cloaked[g_cloakedCount++] = {window, mark};
}

// Windows that no program shows as a window of its own: message-only windows (OLE's, for one),
// and the input method's windows (every thread that makes a window gets a hidden "Default IME"
// window of class "IME"; input methods draw theirs with classes of style CS_IME). Wine reports
// both as created. Held as hidden, each would be looked at often, for nothing, while the
// program's real first window is shown and placed, and kept on the held list for seconds.
bool NeverShownAsAWindow(HWND window) {
    if (!IsTopLevel(window)) return true;
    char windowClass[8] = {};
    GetClassNameA(window, windowClass, sizeof(windowClass));
    return std::strcmp(windowClass, "IME") == 0 || (GetClassLongA(window, GCL_STYLE) & CS_IME);
}

bool IsExplorerClass(const char* windowClass) {
    return std::strcmp(windowClass, kExplorerClass) == 0;
}

using ImageNameFn = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);

ImageNameFn ImageNameFunction() {
    static ImageNameFn function = [] {
        HMODULE kernel = GetModuleHandleA("Kernel32.dll");
        return kernel ? reinterpret_cast<ImageNameFn>(reinterpret_cast<void*>(
                            GetProcAddress(kernel, "QueryFullProcessImageNameA")))
                      : nullptr;
    }();
    return function;
}

class WindowMatchActions : public MatchActions {
  public:
    WindowMatchActions(HWND window, bool explorer) : window_(window), explorer_(explorer) {}
    bool ApplyEntry(const WindowEntry& entry, bool fromTemplate, uint32_t mark,
                    int templateIndex) override {
        return ::ApplyEntry(window_, entry, fromTemplate, mark, explorer_, templateIndex);
    }
    void RecordNewEntry(WindowEntry& entry) override {
        RecordWindowState(window_, entry, true, explorer_ ? 1 : 0);
    }

  private:
    HWND window_;
    bool explorer_;
};

}  // namespace

void ReadWindowCaption(HWND window, char* caption) {
    caption[0] = '\0';
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(window, &processId);
    if (threadId == 0) return;
    if (processId == GetCurrentProcessId() && threadId != GetCurrentThreadId()) {
        // Within this process GetWindowTextA sends WM_GETTEXT and would wait for the other thread.
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(window, WM_GETTEXT, kCaptionSize,
                                 reinterpret_cast<LPARAM>(caption), SMTO_ABORTIFHUNG, 1000,
                                 &result))
            caption[0] = '\0';
    } else {
        GetWindowTextA(window, caption, kCaptionSize);
    }
    caption[kCaptionSize - 1] = '\0';
}

bool GetProgramPath(HWND window, char* path) {
    path[0] = '\0';
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId)) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    // A program that runs as administrator refuses those rights to a program that does not; the
    // limited query right (Vista and later) is enough for its image name. So its windows are
    // listed, and the list can say why they are not placed.
    constexpr DWORD kQueryLimitedInformation = 0x1000;
    if (!process && ImageNameFunction())
        process = OpenProcess(kQueryLimitedInformation, FALSE, processId);
    if (!process) return false;
    DWORD length = 0;
    if (ImageNameFn imageName = ImageNameFunction()) {
        DWORD size = kProgramSize;
        if (imageName(process, 0, path, &size)) length = size;
    } else {
        length = GetModuleFileNameExA(process, nullptr, path, kProgramSize);
    }
    CloseHandle(process);
    if (length == 0 || length >= static_cast<DWORD>(kProgramSize)) path[0] = '\0';
    return path[0] != '\0';
}

void RecordWindowState(HWND window, WindowEntry& entry, bool recordState, int explorerHint) {
    RECT rect;
    PwRect normal = {};
    // A window that is already gone has nothing to record; its entry keeps what it had.
    if (!GetWindowRect(window, &rect)) return;
    const bool normalKnown = NormalRectOnScreen(window, &normal);
    WindowFacts facts = {IsZoomed(window) != FALSE,
                         IsIconic(window) != FALSE,
                         rect.left,
                         rect.top,
                         rect.right,
                         rect.bottom,
                         GetSystemMetrics(SM_XVIRTUALSCREEN),
                         GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN),
                         normalKnown,
                         normal.left,
                         normal.top,
                         normal.right,
                         normal.bottom};
    if (!RecordState(entry, recordState, facts)) return;
    bool explorer = explorerHint == 1;
    if (explorerHint == -1) {
        char windowClass[kCaptionSize] = {};
        GetClassNameA(window, windowClass, sizeof(windowClass));
        explorer = IsExplorerClass(windowClass);
    }
    if (explorer) ReadExplorerView(window, entry);
}

// Also reached from the profile's re-application and the dialogs: the scope nests.
void MatchAndApply(HWND window, LPARAM markParam) {
    PerMonitorAwareScope physicalPixels;
    const uint32_t mark = static_cast<uint32_t>(markParam);
    ReportedWindow presence = {mark, IsWindowVisible(window) != FALSE, false, false, false};
    if (presence.visible) {
        presence.cloaked = g_windowCloaked(window);
        presence.remembered = FindEntryByWindow(g_profile, HandleValue(window)) >= 0;
    } else if (!IsReplay(mark)) {
        presence.neverShown = !IsWindow(window) || NeverShownAsAWindow(window);
    }
    const ReportDecision decision = DecideReport(presence);
    switch (decision.step) {
        case ReportStep::Match:
            break;
        case ReportStep::HoldHidden:
            HoldHiddenWindow(window);
            return;
        case ReportStep::HoldCloaked:
            HoldCloakedWindow(window, decision.markWhenShown);
            return;
        case ReportStep::Skip:
            return;
    }
    // Matched now: a hold from an earlier report is over.
    const int cloakedIndex = FindCloakedWindow(window);
    if (cloakedIndex >= 0) DropCloakedWindow(cloakedIndex);
    char caption[kCaptionSize];
    char windowClass[kCaptionSize] = {};
    char program[kProgramSize];
    ReadWindowCaption(window, caption);
    if (!caption[0]) return FinishWindow();
    GetClassNameA(window, windowClass, sizeof(windowClass));
    windowClass[sizeof(windowClass) - 1] = '\0';
    if (!windowClass[0]) return FinishWindow();
    if (!GetProgramPath(window, program)) return FinishWindow();
    bool explorer = IsExplorerClass(windowClass);

    // At the first start the program opens an Explorer window to learn its caption.
    if (g_settings.learnExplorerCaption && explorer) {
        std::memset(g_settings.explorerCaption, 0, sizeof(g_settings.explorerCaption));
        CopyTextField(g_settings.explorerCaption, sizeof(g_settings.explorerCaption), caption);
        PostMessageA(window, WM_CLOSE, 0, 0);
        g_settings.learnExplorerCaption = 0;
        return FinishWindow();
    }

    CheckElevatedTarget(window, false, 0);
    NewWindowFacts facts = {caption, windowClass, program, HandleValue(window), explorer};
    WindowMatchActions actions(window, explorer);
    const MatchOutcome outcome = MatchWindow(g_profile, facts, mark, actions);
    if (outcome == MatchOutcome::ListFull) return;
    // A new entry, or an entry that took the window and moved to the front, is learned.
    if ((outcome == MatchOutcome::NewEntry || outcome == MatchOutcome::WindowEntry) &&
        g_profile.windowCount > 0 && g_profile.windows[0].hwnd == facts.window)
        JournalLearnedEntry(g_profile.windows[0], true);
    FinishWindow();
}

void RememberWindow(HWND window, LPARAM markParam) {
    PerMonitorAwareScope physicalPixels;
    int index = FindEntryByWindow(g_profile, HandleValue(window));
    if (index < 0) return;
    WindowEntry& entry = g_profile.windows[index];
    const WindowEntry before = entry;
    char caption[kCaptionSize];
    ReadWindowCaption(window, caption);
    // While the monitors change, windows are moved by the system: their places are not learned;
    // nor while the window is cloaked (on another virtual desktop), where the user cannot move it.
    if (MatchEntry(entry, caption, "", "", MATCH_CAPTION) && !g_windowCloaked(window) &&
        DisplayAllowsLearning() &&
        !IsProgramsOwnMoveAfterPlacement(window))  // its program's, right after a placement
        RecordWindowState(window, entry, true, -1);
    if (!IsReplay(static_cast<uint32_t>(markParam))) {
        entry.hwnd = 0;  // closed or gone; a move leaves the entry its window
        if (g_mainDialog) PostMessageA(g_mainDialog, WM_COMMAND, kRefreshCommand, 0);
    }
    if (std::memcmp(&before, &entry, sizeof(entry)) != 0) JournalLearnedEntry(entry, false);
}

bool MatchHeldWindowIfShown(HWND window) {
    int index = FindHeldWindow(window);
    if (index < 0 || !g_heldWindowVisible(window)) return false;
    bool expired = Expired(g_hidden[index], GetTickCount());
    DropHeldWindow(index);
    if (!expired) MatchAndApply(window, 0);
    return true;
}

void ForgetHeldWindow(HWND window) {
    int index = FindHeldWindow(window);
    if (index >= 0) DropHeldWindow(index);
    index = FindCloakedWindow(window);
    if (index >= 0) DropCloakedWindow(index);
}

bool IsHeldWhileCloaked(HWND window) {
    return FindCloakedWindow(window) >= 0;
}

void OnWindowUncloaked(HWND window) {
    const int index = FindCloakedWindow(window);
    if (index < 0) return;  // met before: back from another desktop, left where it is
    const uint32_t mark = g_cloaked[index].mark;
    DropCloakedWindow(index);
    if (ProfileEnabled()) MatchAndApply(window, static_cast<LPARAM>(mark));
}
