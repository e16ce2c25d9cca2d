// The Window Properties, Options and Profile Trigger dialogs in this process, opened from the
// main dialog's buttons and list and driven through their controls while they run modally.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/win32/ConfigDialogs.h"
#include "dialogs/win32/MainDialog.h"
#include "engine/EntryList.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainDialogSeam.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/Application.h"
#include "framework/win32/ElevatedStart.h"
#include "framework/win32/Help.h"
#include "hooklib/win32/Hooks.h"
#include "resources/resource.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/ProgramProfiles.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"
#include "ui/win32/List.h"

using namespace pwtest;

namespace {

// Carries the question into EnumThreadWindows and the answer back out. A null owner accepts a
// dialog of any owner, and found stays null when no window fits.
struct DialogSearch {
    const char* caption;
    HWND owner;
    HWND found;
};

// A named stdcall procedure: a lambda is no WNDENUMPROC in 32-bit code.
BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
    // The pointer refers to a struct on FindDialog's stack. That holds because EnumThreadWindows
    // returns only after the last callback has run.
    auto* s = reinterpret_cast<DialogSearch*>(data);
    // A class name of more than 15 characters is cut to fit, which cannot turn it into the six
    // characters compared below.
    char className[16] = {}, text[128] = {};
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, text, sizeof(text));
    // "#32770" is the system's class for dialogs and message boxes, so one search finds both. The
    // caption must be equal to the last character. A hidden window is passed over, which keeps a
    // script from starting in a dialog that is still being built.
    if (std::strcmp(className, "#32770") != 0 || std::strcmp(text, s->caption) != 0 ||
        !IsWindowVisible(window))
        return TRUE;
    if (s->owner && GetWindow(window, GW_OWNER) != s->owner) return TRUE;
    s->found = window;
    // FALSE ends the enumeration, so the first window that fits is the one reported.
    return FALSE;
}

// A visible dialog of this thread with that caption, optionally owned by a given window.
HWND FindDialog(const char* caption, HWND owner = nullptr) {
    DialogSearch search = {caption, owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Scripts for modal dialogs: each waits for its dialog and runs on this thread from a timer
// inside the dialog's own modal loop, so it may look at the live records. A dialog still open
// after its script is cancelled, so a failing test never hangs.
struct Script {
    // The caption and the optional owner pick the dialog. The flag started makes a script run at
    // most once, even if a second dialog with the same caption opens later.
    std::string caption;
    HWND owner;
    std::function<void(HWND)> run;
    bool started = false;
    HWND dialog = nullptr;
};
// Pointers to the scripts inside the living Armed objects. The list owns nothing; each Armed
// enters itself and takes itself out.
std::vector<Script*> g_scripts;

// Called by whichever message loop runs on this thread, so calls can nest: a script that opens a
// message box is still on the stack when that box's own loop delivers the next tick.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    // Walks a copy, because a running script may create or destroy Armed objects. That changes
    // g_scripts, and iterators into the list itself would become invalid.
    for (Script* script : std::vector<Script*>(g_scripts)) {
        if (script->started) continue;
        HWND dialog = FindDialog(script->caption.c_str(), script->owner);
        if (!dialog) continue;
        // Marked before the call, not after it. The script may open another modal loop, and a tick
        // from there would otherwise run the same script a second time inside itself.
        script->started = true;
        script->dialog = dialog;
        script->run(dialog);
        // Posted, not sent, so the dialog handles the cancel in its own loop after this callback
        // has returned. A dialog already destroyed by its script is skipped.
        if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// Keeps one script registered for as long as the object lives. It must exist before the action
// that opens the dialog, since that call returns only when the modal dialog has closed. The list
// holds the address of script_, so the object has to stay where it was made.
class Armed {
  public:
    Armed(const char* caption, std::function<void(HWND)> run, HWND owner = nullptr) {
        script_.caption = caption;
        script_.owner = owner;
        script_.run = std::move(run);
        g_scripts.push_back(&script_);
        // One thread timer serves all scripts. The first Armed starts it, and a nested one finds
        // timer_ set and shares it. With a null window the system picks the id, which is why the
        // returned value is kept for KillTimer.
        if (!timer_) timer_ = SetTimer(nullptr, 0, 30, ScriptTick);
    }
    ~Armed() {
        g_scripts.erase(std::find(g_scripts.begin(), g_scripts.end(), &script_));
        // Only the last Armed to go stops the timer. When a nested one ends inside an outer
        // script, the outer entry is still in the list and the ticks go on.
        if (g_scripts.empty() && timer_) {
            KillTimer(nullptr, timer_);
            timer_ = 0;
        }
    }
    // Tells whether the dialog appeared at all. Without this check a button that opens nothing
    // would pass, as the expectations inside the script would never be evaluated.
    bool Ran() const { return script_.started; }

  private:
    Script script_;
    static UINT_PTR timer_;
};
UINT_PTR Armed::timer_ = 0;

// With PW_SCREENSHOT_DIR set (a folder), the dialog is held open for a screenshot: its screen
// rectangle goes to NAME.txt there, and the dialog stays until NAME.done appears (at most a
// minute). The README's pictures of these dialogs are taken this way.
void HoldForScreenshot(HWND dialog, const char* name) {
    const char* folder = std::getenv("PW_SCREENSHOT_DIR");
    // Unset or empty means an ordinary run, which goes on without a wait.
    if (!folder || !*folder) return;
    SetForegroundWindow(dialog);
    // The qualification is needed: inside this namespace the plain name finds the function being
    // defined, which hides the one in pwtest that takes a name and a rectangle.
    pwtest::HoldForScreenshot(name, WindowRect(dialog));
}

// The leading space belongs to the caption. MatchDialog compares exactly, so without it no script
// for this dialog would start.
constexpr char kProperties[] = " Window Properties";
constexpr char kOptions[] = "Options";
constexpr char kTrigger[] = "Profile Trigger";

// Reads at most 299 characters. The buffer starts zeroed, so a control that is not there gives an
// empty string.
std::string Text(HWND dialog, int id) {
    char text[300] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}
// Replaces the whole text in one step and simulates no keys. Texts such as "12px" or "-3"
// therefore arrive in a number field even where typing would be filtered.
void Type(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextA(dialog, id, text.c_str());
}
// BM_CLICK is sent, so the call returns only after the dialog has handled the click. If the click
// opens a modal box, it returns after that box has closed.
void Click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// A control that does not exist reads as disabled too, so tests for an absent control ask
// GetDlgItem instead.
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
// Picks a combo box item as the user would: the selection, then its notification.
void Choose(HWND dialog, int id, int item) {
    // CB_SETCURSEL changes the selection without telling the parent. Without the CBN_SELCHANGE
    // sent next, the dialog would not react to the new item. Being sent directly, both also work
    // on a disabled combo box.
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, item, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// The index of the selected item, or -1 when nothing is selected. Tests compare it with MM_
// constants, so the items of the mode lists have to stay in the order of those values.
int Chosen(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// A split caption is stored as two zero-terminated strings, one behind the other in the same
// field. For "Untitled" and "Notepad" the first length is 8, so the second part starts at offset
// 9. Use it only on an entry whose caption was split.
std::string SecondPart(const WindowEntry& entry) {
    return std::string(entry.caption + std::strlen(entry.caption) + 1);
}

// The tool's entry with a place, a size and delays of its own in every field.
WindowEntry PlacedEntry(const char* caption, uint32_t window = 0, uint32_t flags = AF_MOVE) {
    WindowEntry entry = Entry(caption, window, flags);
    // The numbers differ from field to field, so a value that lands in the wrong box or field
    // shows up as a mismatch.
    entry.x = 11;
    entry.y = 22;
    entry.width = 333;
    entry.height = 244;
    entry.textDelayMs = 1000;
    entry.timeDelayMs = 2000;
    return entry;
}

// A top-level window on a thread of its own that can be held without answering messages.
class WindowThread {
  public:
    // The thread is started in the constructor's body, when all members have been initialised,
    // including those declared after thread_. The constructor then waits for ready_, so Window()
    // has its handle as soon as the object can be used.
    WindowThread() {
        // A manual-reset event that starts unset. Once Release has set it, it stays set, so one
        // object can hold its thread only once.
        hold_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] {
            // Created on this thread on purpose: a window's messages are handled by the thread
            // that made it, so holding this thread silences exactly this window.
            window_ = CreateWindowExA(0, "STATIC", "Other thread", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      50, 60, 300, 200, nullptr, nullptr, nullptr, nullptr);
            threadId_ = GetCurrentThreadId();
            // Set last. The other thread reads window_ and threadId_ only after it has seen this
            // atomic flag, which makes the two plain members visible to it.
            ready_ = true;
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0) {
                // A message posted to a thread carries no window, so DispatchMessage would have
                // nowhere to deliver it. It has to be caught here.
                if (message.message == WM_APP) {
                    // Held: no message of this thread is handled until released (or 60 s).
                    held_ = true;
                    WaitForSingleObject(hold_, 60000);
                    held_ = false;
                    // Never cleared again. It tells a test whether the hold has ended by now,
                    // through Release or the time limit.
                    wokeUp_ = true;
                    continue;
                }
                DispatchMessageA(&message);
            }
            // Only the thread that created a window can destroy it, so this happens here and not
            // in the destructor.
            DestroyWindow(window_);
        });
        WaitFor([this] { return ready_.load(); });
    }
    ~WindowThread() {
        // The event comes first: a held thread does not read its queue and would not see WM_QUIT
        // until the hold timed out. The handle is closed only after the join, since the thread may
        // be waiting on it until then.
        SetEvent(hold_);
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(hold_);
    }
    HWND Window() const { return window_; }
    // Returns once the thread has reached its hold. Without that wait the thread could still
    // answer a message sent right after this call, and the test would prove nothing.
    void Hold() {
        PostThreadMessageA(threadId_, WM_APP, 0, 0);
        WaitFor([this] { return held_.load(); });
    }
    void Release() { SetEvent(hold_); }
    bool WokeUp() const { return wokeUp_; }

  private:
    HANDLE hold_;
    std::thread thread_;
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
    std::atomic<bool> ready_{false}, held_{false}, wokeUp_{false};
};

// The dialogs work on the global settings and profile in this process, so each test starts from
// reset rules and leaves no main dialog behind.
class ConfigDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppForTests());
        ResetRulesForDialogTests();
    }
    void TearDown() override {
        // Also closes a main dialog left open by a test that ended early. Tests that press its
        // Cancel button depend on g_mainDialog being null afterwards.
        if (g_mainDialog) DestroyWindow(g_mainDialog);
    }
    void OpenMain() {
        CreateMainDialog();
        ASSERT_NE(g_mainDialog, nullptr);
    }
    CList& List() { return *MainDialogList(); }
    // Appends in the given order. After the reset the list is empty, so the first entry passed has
    // index 0. The array's capacity is not checked. Tests call this before OpenMain, so the list
    // is filled from these entries.
    void AddWindows(std::vector<WindowEntry> entries) {
        for (const WindowEntry& entry : entries) g_profile.windows[g_profile.windowCount++] = entry;
    }
    void SelectEntries(std::vector<int> indexes) {
        // Row -1 with false clears the whole selection. Rows are then looked up by RowValue, the
        // entry's index in the profile, because a row number need not be equal to that index.
        List().SelectRow(-1, false);
        for (int row = 0; row < List().RowCount(); ++row)
            for (int index : indexes)
                if (List().RowValue(row) == index) List().SelectRow(row, true);
    }
    // Presses a button of the main dialog; a dialog it opens runs its script meanwhile.
    void Press(int id) { SendMessageA(GetDlgItem(g_mainDialog, id), BM_CLICK, 0, 0); }
    // Opens Window Properties on entry `index` of the current tab and runs the script in it.
    bool EditEntry(int index, std::function<void(HWND)> script) {
        // The order matters: select, arm, press. Press returns only when the dialog has closed, so
        // a caller can check the stored entry right after this function.
        SelectEntries({index});
        Armed armed(kProperties, std::move(script));
        Press(IDC_MAIN_PROPERTIES);
        return armed.Ran();
    }
};

// Window Properties ----------------------------------------------------------------------------

TEST_F(ConfigDialogsTest, PropertiesCaptionPartsRoundTripWithTheSeparator) {
    // Two entries, with the second one edited, so that writing to the wrong index would be noticed
    // in the first.
    AddWindows({PlacedEntry("first"), PlacedEntry("second")});
    OpenMain();
    ASSERT_TRUE(EditEntry(1, [](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_PROP_CAPTION), "second");
        Choose(dialog, IDC_PROP_CAPTION_MODE, MM_CONTAINS);
        Type(dialog, IDC_PROP_CAPTION, "Untitled^Notepad");
        Click(dialog, IDOK);
    }));
    // A reference into the live array, not a copy. It shows the result of the second edit below as
    // well, because nothing moves the entry in between.
    const WindowEntry& entry = g_profile.windows[1];
    EXPECT_STREQ(entry.caption, "Untitled");
    EXPECT_EQ(SecondPart(entry), "Notepad");
    // The length covers the first part only: 8 for "Untitled", although 16 characters were typed.
    EXPECT_EQ(entry.captionLength, 8);
    EXPECT_EQ(entry.captionMode, MM_CONTAINS);

    ASSERT_TRUE(EditEntry(1, [](HWND dialog) {
        // On opening, the two stored parts are joined again with the separator, so the user sees
        // what was typed.
        EXPECT_EQ(Text(dialog, IDC_PROP_CAPTION), "Untitled^Notepad");
        EXPECT_EQ(Chosen(dialog, IDC_PROP_CAPTION_MODE), MM_CONTAINS);
        Choose(dialog, IDC_PROP_CAPTION_MODE, MM_MATCHES);
        Click(dialog, IDOK);
    }));
    EXPECT_STREQ(entry.caption, "Untitled^Notepad") << "with Matches the text stays whole";
    // Not split this time: 8 characters, the separator and 7 more give 16.
    EXPECT_EQ(entry.captionLength, 16);
    EXPECT_STREQ(g_profile.windows[0].caption, "first");
}

TEST_F(ConfigDialogsTest, PropertiesLastPositionWithoutMoveAndEmptyOrLargeNumbers) {
    AddWindows({PlacedEntry("numbers", 0, AF_MOVE | AF_SIZE)});
    OpenMain();
    ASSERT_TRUE(EditEntry(0, [](HWND dialog) {
        EXPECT_TRUE(Enabled(dialog, IDC_PROP_X));
        Click(dialog, IDC_PROP_MOVE);
        // Live write-back: the click reached the entry while the dialog is open.
        EXPECT_EQ(g_profile.windows[0].actionFlags & AF_MOVE, 0u);
        EXPECT_FALSE(Enabled(dialog, IDC_PROP_POSITION));
        // The position list is disabled at this moment, yet the messages still reach it. This
        // gives the combination under test: last position set while move is off.
        Choose(dialog, IDC_PROP_POSITION, 0);
        EXPECT_NE(g_profile.windows[0].actionFlags & AF_LAST_POSITION, 0u);
        EXPECT_FALSE(Enabled(dialog, IDC_PROP_X));
        EXPECT_FALSE(Enabled(dialog, IDC_PROP_Y_LABEL));
        EXPECT_TRUE(Enabled(dialog, IDC_PROP_WIDTH));
        EXPECT_FALSE(Enabled(dialog, IDC_PROP_TEXT_DELAY_MS));
        Click(dialog, IDC_PROP_TEXT_DELAY);
        EXPECT_TRUE(Enabled(dialog, IDC_PROP_TEXT_DELAY_MS));
        EXPECT_TRUE(Enabled(dialog, IDC_PROP_TEXT_DELAY_UNIT));
        Type(dialog, IDC_PROP_X, "");
        Type(dialog, IDC_PROP_Y, "12px");
        Type(dialog, IDC_PROP_WIDTH, "10001");
        Type(dialog, IDC_PROP_HEIGHT, "-3");
        Type(dialog, IDC_PROP_TEXT_DELAY_MS, "");
        Type(dialog, IDC_PROP_TIME_DELAY_MS, "99999999");
        Click(dialog, IDOK);
    }));
    const WindowEntry& entry = g_profile.windows[0];
    // AF_MOVE is gone since the click, and the last-position and text-delay flags came from the
    // dialog. The numbers below are stored although X and Y were disabled when OK was pressed.
    EXPECT_EQ(entry.actionFlags, static_cast<uint32_t>(AF_LAST_POSITION | AF_SIZE | AF_TEXT_DELAY));
    // Each number ends inside its field's range. An empty X becomes the lower bound -10000, "12px"
    // is read up to the first non-digit as 12, 10001 drops to 10000 and -3 rises to 0. An empty
    // text delay becomes 1, and 99999999 is limited to 3600000, an hour in milliseconds.
    EXPECT_EQ(entry.x, -10000);
    EXPECT_EQ(entry.y, 12);
    EXPECT_EQ(entry.width, 10000);
    EXPECT_EQ(entry.height, 0);
    EXPECT_EQ(entry.textDelayMs, 1);
    EXPECT_EQ(entry.timeDelayMs, 3600000);
}

TEST_F(ConfigDialogsTest, PropertiesSeveralStateFlagsKeepTheLastShown) {
    // Two contradictory states and a list mark at once. The dialog can show one state only, and OK
    // has to leave exactly that flag.
    AddWindows({PlacedEntry("states", 0, AF_MINIMIZE | AF_MAXIMIZE | AF_LIST_MARK)});
    OpenMain();
    ASSERT_TRUE(EditEntry(0, [](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, IDC_PROP_CHANGE_STATE));
        EXPECT_EQ(Chosen(dialog, IDC_PROP_STATE), 1) << "Maximized, the later of the two";
        EXPECT_FALSE(Enabled(dialog, IDC_PROP_GET)) << "no window";
        EXPECT_FALSE(Enabled(dialog, IDC_PROP_SET));
        // "Change state to" only enables its combo box; the entry is not written.
        Click(dialog, IDC_PROP_CHANGE_STATE);
        EXPECT_FALSE(Enabled(dialog, IDC_PROP_STATE));
        EXPECT_NE(g_profile.windows[0].actionFlags & AF_MINIMIZE, 0u);
        // Clicked back on, so the state box is enabled again when OK reads it.
        Click(dialog, IDC_PROP_CHANGE_STATE);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(g_profile.windows[0].actionFlags, static_cast<uint32_t>(AF_MAXIMIZE));
}

TEST_F(ConfigDialogsTest, PropertiesGetOnMaximizedMinimizedAndNormalWindowsAndCancel) {
    HWND window = CreateWindowExA(0, "STATIC", "Get me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                                  320, 210, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_MAXIMIZE);
    AddWindows({PlacedEntry("get", HandleValue(window), AF_SIZE | AF_LAST_SIZE)});
    // Copied before the dialog opens. Opening already captures the window's last state into the
    // entry, so the comparison after Cancel proves that this change is undone as well.
    const WindowEntry before = g_profile.windows[0];
    OpenMain();
    ASSERT_TRUE(EditEntry(0, [window](HWND dialog) {
        // Opening captured the maximized window's state only.
        EXPECT_EQ(Text(dialog, IDC_PROP_LAST_STATE), "Maximized");
        EXPECT_EQ(g_profile.windows[0].lastState, STATE_MAXIMIZED);
        EXPECT_EQ(Text(dialog, IDC_PROP_WIDTH), "333");
        EXPECT_EQ(Text(dialog, IDC_PROP_CURRENT_CAPTION), "Get me");

        ShowWindow(window, SW_MINIMIZE);
        // A typed value that Get has to overwrite. From a minimized window Get takes the state
        // only, so the position and size boxes go back to the stored 11 and 244 and not to the
        // place of the minimized window.
        Type(dialog, IDC_PROP_X, "777");
        Click(dialog, IDC_PROP_GET);
        EXPECT_EQ(Text(dialog, IDC_PROP_LAST_STATE), "Minimized");
        EXPECT_EQ(Text(dialog, IDC_PROP_X), "11") << "typed text gives way to the entry";
        EXPECT_EQ(Text(dialog, IDC_PROP_HEIGHT), "244");

        // Out of the minimized state it would come back maximized first.
        for (int i = 0; i < 2 && (IsIconic(window) || IsZoomed(window)); ++i)
            ShowWindow(window, SW_RESTORE);
        // A failed ASSERT inside a script leaves only the script. ScriptTick then cancels the
        // dialog and the test goes on behind EditEntry.
        ASSERT_FALSE(IsZoomed(window) || IsIconic(window));
        SetWindowPos(window, nullptr, 45, 35, 300, 190, SWP_NOZORDER | SWP_NOACTIVATE);
        // The real rectangle is read back and compared, since the system may adjust the place and
        // size asked for.
        const RECT r = WindowRect(window);
        Click(dialog, IDC_PROP_GET);
        EXPECT_EQ(Text(dialog, IDC_PROP_LAST_STATE), "Restored");
        EXPECT_EQ(Text(dialog, IDC_PROP_X), std::to_string(r.left));
        EXPECT_EQ(Text(dialog, IDC_PROP_Y), std::to_string(r.top));
        EXPECT_EQ(Text(dialog, IDC_PROP_WIDTH), std::to_string(r.right - r.left));
        EXPECT_EQ(Text(dialog, IDC_PROP_HEIGHT), std::to_string(r.bottom - r.top));
        Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(std::memcmp(&g_profile.windows[0], &before, sizeof(WindowEntry)), 0)
        << "Cancel puts back the entry as it was before opening";
    DestroyWindow(window);
}

TEST_F(ConfigDialogsTest, PropertiesSetReachesAWindowWhoseThreadDoesNotAnswer) {
    WindowThread other;
    AddWindows({PlacedEntry("set", HandleValue(other.Window()), AF_MOVE | AF_SIZE)});
    g_profile.windows[0].lastState = STATE_NORMAL;
    const WindowEntry before = g_profile.windows[0];
    OpenMain();
    ASSERT_TRUE(EditEntry(0, [&other](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_PROP_CURRENT_CAPTION), "Other thread");
        HoldForScreenshot(dialog, "window-properties");
        // Held only when the dialog is already open, so opening it and reading the window's
        // caption do not meet the silent thread.
        other.Hold();
        Type(dialog, IDC_PROP_X, "123");
        Type(dialog, IDC_PROP_Y, "87");
        Type(dialog, IDC_PROP_WIDTH, "256");
        Type(dialog, IDC_PROP_HEIGHT, "170");
        Click(dialog, IDC_PROP_SET);
        // WokeUp turns true only when the hold ends. If Set had waited for an answer, it would
        // have come back after the time limit with the flag set.
        EXPECT_FALSE(other.WokeUp()) << "Set waited for the window's thread";
        EXPECT_EQ(g_profile.windows[0].x, 123) << "Set reads the dialog into the entry";
        Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(std::memcmp(&g_profile.windows[0], &before, sizeof(WindowEntry)), 0)
        << "Cancel after Set restores the entry";
    other.Release();
    // The new place takes effect only when the released thread handles its messages, so the test
    // polls for it. It also shows that Cancel restores the entry but does not move the window
    // back.
    EXPECT_TRUE(WaitFor([&] {
        const RECT r = WindowRect(other.Window());
        return r.left == 123 && r.top == 87 && r.right - r.left == 256 && r.bottom - r.top == 170;
    })) << "the window stays where Set put it";
}

// The engine runs in the dialog's modal loop: a window it meets meanwhile takes the front of
// the Windows list, and OK still writes the entry that was opened, not its new neighbour.
TEST_F(ConfigDialogsTest, PropertiesFollowTheEntryWhenTheEngineMovesIt) {
    AddWindows({PlacedEntry("first"), PlacedEntry("edited")});
    // Made before the main dialog opens, but matched only inside the script. The direct call there
    // plays the engine's part at a known moment.
    HWND newcomer = CreateWindowExA(0, "STATIC", "Newcomer", WS_POPUP | WS_VISIBLE, 5, 5, 50, 40,
                                    nullptr, nullptr, nullptr, nullptr);
    OpenMain();
    ASSERT_TRUE(EditEntry(1, [newcomer](HWND dialog) {
        // The new entry goes in at index 0, so the edited one moves from 1 to 2 while its dialog
        // is open. An index remembered from the opening would now point to "first".
        MatchAndApply(newcomer, 0);
        ASSERT_EQ(g_profile.windowCount, 3);
        ASSERT_STREQ(g_profile.windows[0].caption, "Newcomer");
        Type(dialog, IDC_PROP_CAPTION, "edited while moved");
        Click(dialog, IDOK);
    }));
    EXPECT_STREQ(g_profile.windows[0].caption, "Newcomer");
    EXPECT_STREQ(g_profile.windows[1].caption, "first");
    EXPECT_STREQ(g_profile.windows[2].caption, "edited while moved");

    const WindowEntry before = g_profile.windows[2];
    ASSERT_TRUE(EditEntry(2, [newcomer](HWND dialog) {
        Type(dialog, IDC_PROP_X, "500");
        Click(dialog, IDC_PROP_MOVE);  // written back at once
        // Moves the edited entry from 2 to 0 while a change is already stored in it. Cancel has to
        // undo that change at index 0, and "Newcomer" stands at 1 afterwards.
        MoveEntryToFront(g_profile, 2);
        Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(std::memcmp(&g_profile.windows[0], &before, sizeof(WindowEntry)), 0)
        << "Cancel restores the entry where it went";
    EXPECT_STREQ(g_profile.windows[1].caption, "Newcomer");
    DestroyWindow(newcomer);
}

TEST_F(ConfigDialogsTest, PropertiesTemplateTurnsTheSelectedWindowEntriesIntoOneTemplate) {
    // "a" has a list mark and the others differ in caption only, so the checks show which entry
    // the template is made from and that the mark is not taken over.
    AddWindows({PlacedEntry("keep"), PlacedEntry("a", 0, AF_MOVE | AF_LIST_MARK), PlacedEntry("b"),
                PlacedEntry("c")});
    const int templates = g_profile.templateCount;
    OpenMain();
    // With several rows selected the dialog shows the first of them, here "a". The Template button
    // still acts on all three.
    SelectEntries({1, 2, 3});
    Armed armed(kProperties, [](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_PROP_CAPTION), "a");
        Choose(dialog, IDC_PROP_CLASS_MODE, MM_BEGINS_WITH);
        Type(dialog, IDC_PROP_X, "640");
        Click(dialog, IDC_PROP_TEMPLATE);
    });
    Press(IDC_MAIN_PROPERTIES);
    ASSERT_TRUE(armed.Ran());
    ASSERT_EQ(g_profile.templateCount, templates + 1);
    // The new template is appended, so its index is the old count.
    const WindowEntry& made = g_profile.templates[templates];
    EXPECT_STREQ(made.caption, "a");
    EXPECT_EQ(made.classMode, MM_BEGINS_WITH);
    EXPECT_STREQ(made.program, "C:\\Programs\\Tool\\tool.exe");
    EXPECT_EQ(made.x, 640);
    EXPECT_EQ(made.actionFlags, static_cast<uint32_t>(AF_MOVE));
    EXPECT_EQ(made.hwnd, 0u) << "fields the dialog does not show start empty";
    // All three selected entries left the Windows list; only the one that was not selected
    // remains.
    ASSERT_EQ(g_profile.windowCount, 1);
    EXPECT_STREQ(g_profile.windows[0].caption, "keep");
}

TEST_F(ConfigDialogsTest, PropertiesOnTheTemplatesTabHaveNoTemplateGetOrSet) {
    OpenMain();
    HWND tabs = GetDlgItem(g_mainDialog, IDC_MAIN_TABS);
    // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification is built and sent by hand.
    // Without it the main dialog would stay on the Windows tab.
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    NMHDR change = {tabs, IDC_MAIN_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(g_mainDialog, WM_NOTIFY, IDC_MAIN_TABS, reinterpret_cast<LPARAM>(&change));
    ASSERT_EQ(g_mainDialogTab, 1);
    const int templates = g_profile.templateCount;
    ASSERT_GT(templates, 0);
    ASSERT_TRUE(EditEntry(0, [](HWND dialog) {
        // The three buttons must not exist at all here; merely disabled ones would fail the test.
        EXPECT_EQ(GetDlgItem(dialog, IDC_PROP_TEMPLATE), nullptr);
        EXPECT_EQ(GetDlgItem(dialog, IDC_PROP_GET), nullptr);
        EXPECT_EQ(GetDlgItem(dialog, IDC_PROP_SET), nullptr);
        Click(dialog, IDC_PROP_KEEP);
        Click(dialog, IDOK);
    }));
    EXPECT_NE(g_profile.templates[0].actionFlags & AF_KEEP, 0u);
    EXPECT_EQ(g_profile.templateCount, templates);
}

TEST_F(ConfigDialogsTest, PropertiesEndAtOnceWithoutASelectedRowAndOpenFromTheList) {
    AddWindows({PlacedEntry("only")});
    OpenMain();
    List().SelectRow(-1, false);
    // No script is armed for this call. It has to return without a modal loop, since nothing would
    // close the dialog.
    EXPECT_EQ(RunWindowPropertiesDialog(g_mainDialog), IDCANCEL);

    // A double click on a row opens the dialog too.
    List().SelectRow(0, true);
    {
        Armed armed(kProperties, [](HWND dialog) { Click(dialog, IDCANCEL); });
        // The list's own notification is sent to the main dialog, so no mouse position or
        // double-click time is involved.
        SendMessageA(g_mainDialog, kMsgItemNotify, MAKEWPARAM(IDC_MAIN_LIST, kListDoubleClick), 0);
        EXPECT_TRUE(armed.Ran()) << "double click";
    }
    // "New" copies the entry and opens it; Cancel leaves the copy in the list.
    {
        Armed armed(kProperties, [](HWND dialog) {
            EXPECT_EQ(Text(dialog, IDC_PROP_CAPTION), "only");
            Click(dialog, IDCANCEL);
        });
        Press(IDC_MAIN_NEW);
        EXPECT_TRUE(armed.Ran());
    }
    // The original and the copy. Cancel gives up the edits, not the entry that "New" had already
    // added.
    EXPECT_EQ(g_profile.windowCount, 2);
}

// The lowest pixel row of a control's text (its baseline), read from what the dialog drew: the
// lowest row of the area where dark pixels form at least two separate runs, so that a lone
// descender or a mnemonic's underline below the line does not count. -1 when there is none.
class DrawnDialog {
  public:
    // Takes one picture of the whole dialog when constructed. Changes made to the dialog
    // afterwards do not show in Baseline, so focus and texts must be final before.
    explicit DrawnDialog(HWND dialog) : dialog_(dialog) {
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GetWindowRect(dialog, &rect_);
        const int width = rect_.right - rect_.left, height = rect_.bottom - rect_.top;
        // A window DC covers the frame and caption as well, so its pixel (0, 0) is the top left
        // corner of rect_. With a client DC all rows would be shifted by the frame.
        HDC window = GetWindowDC(dialog);
        pixels_ = CopyPixels(window, width, height);
        ReleaseDC(dialog, window);
        width_ = width;
    }
    // area: in screen coordinates.
    int Baseline(const RECT& area) const {
        // Goes upwards from the bottom, whose coordinate is exclusive. The first row that
        // qualifies is therefore the lowest one.
        for (int y = area.bottom - 1; y >= area.top; --y) {
            int runs = 0;
            bool inRun = false;
            for (int x = area.left; x < area.right; ++x) {
                const bool dark = Dark(x, y);
                // A run starts where a dark pixel follows a light one. The pixels dark, dark,
                // light, dark give two runs; the single stem of a "p" or a solid underline gives
                // one.
                if (dark && !inRun) ++runs;
                inRun = dark;
            }
            if (runs >= 2) return y;
        }
        return -1;
    }
    // Where each kind of control draws its text, in screen coordinates.
    RECT TextArea(int id) const { return TextArea(GetDlgItem(dialog_, id)); }
    // Leaves out frames and the drop-down arrow, whose dark pixels could be taken for text. The
    // area is the item rectangle for a combo box, the client area for an edit and the whole
    // control for anything else, less the square of a button.
    RECT TextArea(HWND control) const {
        RECT r;
        char className[16] = {};
        GetClassNameA(control, className, sizeof(className));
        if (lstrcmpiA(className, "ComboBox") == 0) {
            COMBOBOXINFO info = {};
            // GetComboBoxInfo fails unless the size is filled in first.
            info.cbSize = sizeof(info);
            GetComboBoxInfo(control, &info);
            r = info.rcItem;
            // The rectangle is passed as two points, and a null target window stands for the
            // screen.
            MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else if (lstrcmpiA(className, "Edit") == 0) {
            GetClientRect(control, &r);
            MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else {
            GetWindowRect(control, &r);
            // A check box's square stands left of its text.
            if (lstrcmpiA(className, "Button") == 0)
                r.left += 16 * GetDeviceCaps(Screen(), 90) / 96;
        }
        return r;
    }

  private:
    static HDC Screen() {
        static HDC screen = GetDC(nullptr);
        return screen;
    }
    bool Dark(int x, int y) const {
        const int cx = x - rect_.left, cy = y - rect_.top;
        // Points outside the picture count as light, so an area that reaches over the dialog's
        // edge does not read beyond pixels_.
        if (cx < 0 || cy < 0 || cx >= width_ || cy >= rect_.bottom - rect_.top) return false;
        const uint32_t p = pixels_[cy * width_ + cx];
        // All three colour channels must be below 96, so their order does not matter. A grey of
        // 0x30 (48) is dark and one of 0x80 (128) is not, so greyed text may go unseen and the
        // rows read need enabled controls.
        return (p & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && ((p >> 16) & 0xFF) < 96;
    }

    HWND dialog_;
    RECT rect_ = {};
    int width_ = 0;
    std::vector<uint32_t> pixels_;
};

// A label of the dialog without an id, by its text.
HWND LabelWithText(HWND dialog, const char* text) {
    // Looks at direct children only and returns the first match. The text is compared with its
    // mnemonic mark, as in "Window c&lass:".
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char found[64] = {};
        GetWindowTextA(child, found, sizeof(found));
        if (std::strcmp(found, text) == 0) return child;
    }
    return nullptr;
}

// Each row's label, check box text and drop-down or edit text stand on one baseline, as drawn,
// and every edit is as tall as the drop-down lists. The rows' texts are chosen without a
// mnemonic above a descender, which the baseline reading would take for a line.
TEST_F(ConfigDialogsTest, PropertiesRowsStandOnOneBaselineAndBoxesAreOneHeight) {
    // AF_MOVE leaves the position fields enabled, so their text is drawn in the dark colour that
    // DrawnDialog looks for.
    WindowEntry entry = PlacedEntry("Untitled", 0, AF_MOVE | AF_EXECUTE);
    std::strcpy(entry.windowClass, "Notes");
    std::strcpy(entry.command, "run.exe");
    AddWindows({entry});
    OpenMain();
    ASSERT_TRUE(EditEntry(0, [](HWND dialog) {
        // The focus goes to a button. A focused edit may show a caret or a highlighted selection,
        // and either would disturb the dark runs.
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        RECT combo;
        // The closed height of one drop-down list is the measure for all edits and combo boxes
        // below.
        GetWindowRect(GetDlgItem(dialog, IDC_PROP_CLASS_MODE), &combo);
        for (HWND child = GetWindow(dialog, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char className[16] = {};
            GetClassNameA(child, className, sizeof(className));
            if (lstrcmpiA(className, "Edit") != 0 && lstrcmpiA(className, "ComboBox") != 0)
                continue;
            RECT r;
            GetWindowRect(child, &r);
            EXPECT_EQ(r.bottom - r.top, combo.bottom - combo.top)
                << "control " << GetDlgCtrlID(child) << " of class " << className;
        }

        const DrawnDialog drawn(dialog);
        struct Row {
            const char* label;
            std::vector<int> ids;
        } rows[] = {
            {"Window c&lass:", {IDC_PROP_CLASS_MODE, IDC_PROP_CLASS}},
            {"Position:", {IDC_PROP_MOVE, IDC_PROP_POSITION, IDC_PROP_X_LABEL, IDC_PROP_X}},
            {"General:", {IDC_PROP_CLOSE}},
            {"Advanced:", {IDC_PROP_EXECUTE, IDC_PROP_COMMAND}},
        };
        for (const Row& row : rows) {
            HWND label = LabelWithText(dialog, row.label);
            ASSERT_NE(label, nullptr) << row.label;
            const int line = drawn.Baseline(drawn.TextArea(label));
            // Without this check a label in which no text was found would give -1 and agree with
            // controls that gave -1 too.
            ASSERT_GE(line, 0) << row.label;
            for (int id : row.ids)
                EXPECT_EQ(drawn.Baseline(drawn.TextArea(id)), line)
                    << "control " << id << " in the row of " << row.label;
        }
        Click(dialog, IDCANCEL);
    }));
}

// Options --------------------------------------------------------------------------------------

// Presses "Options" in the main dialog and runs the script in the Options dialog.
bool EditOptions(std::function<void(HWND)> script) {
    // The counterpart of EditEntry for the Options dialog. The main dialog must be open, and the
    // stored settings can be checked as soon as this returns.
    Armed armed(kOptions, std::move(script));
    SendMessageA(GetDlgItem(g_mainDialog, IDC_MAIN_OPTIONS), BM_CLICK, 0, 0);
    return armed.Ran();
}

// Judges the last recorded call only, because earlier ones may have added or removed the icon
// since. The empty list is tested first, as back() needs an element.
bool IconShown(const std::vector<NotifyCall>& calls) {
    return !calls.empty() &&
           (calls.back().message == NIM_ADD || calls.back().message == NIM_MODIFY) &&
           calls.back().result && calls.back().tip == "Panewright";
}

TEST_F(ConfigDialogsTest, OptionsTrayIconSwitchEnablesTheToggleAndShowsOrRemovesTheIcon) {
    InProcessMainWindow();
    // Set before the main dialog opens, since its Cancel goes back to the settings of that moment.
    // The last part of the test expects 1 again.
    g_settings.trayIcon = 1;
    OpenMain();
    NotifyRecorder recorder;
    ASSERT_TRUE(EditOptions([](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, IDC_OPT_TRAY_ICON));
        EXPECT_TRUE(Enabled(dialog, IDC_OPT_TRAY_TOGGLE));
        Click(dialog, IDC_OPT_TRAY_ICON);
        EXPECT_FALSE(Enabled(dialog, IDC_OPT_TRAY_TOGGLE)) << "at once";
        EXPECT_EQ(g_settings.trayIcon, 1) << "nothing is stored before OK";
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(g_settings.trayIcon, 0);
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ(recorder.Calls().back().message, static_cast<DWORD>(NIM_DELETE));

    ASSERT_TRUE(EditOptions([](HWND dialog) {
        EXPECT_FALSE(Enabled(dialog, IDC_OPT_TRAY_TOGGLE));
        Click(dialog, IDC_OPT_TRAY_ICON);
        EXPECT_TRUE(Enabled(dialog, IDC_OPT_TRAY_TOGGLE));
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(g_settings.trayIcon, 1);
    EXPECT_TRUE(IconShown(recorder.Calls()));

    // Switched off here, then the main dialog's Cancel: the old settings and the icon return.
    ASSERT_TRUE(EditOptions([](HWND dialog) {
        Click(dialog, IDC_OPT_TRAY_ICON);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(recorder.Calls().back().message, static_cast<DWORD>(NIM_DELETE));
    Press(IDCANCEL);
    EXPECT_EQ(g_settings.trayIcon, 1);
    EXPECT_TRUE(IconShown(recorder.Calls()));
}

// "Start with administrator rights" creates the log-on task on OK and removes it again; it can be
// changed only while the program runs elevated. The task is the system's, not a setting: the
// main dialog's Cancel does not bring an earlier state back.
TEST_F(ConfigDialogsTest, OptionsElevatedStartRegistersAndRemovesTheTask) {
    const char* product = g_app.ProductName();
    // Removes a task left from an earlier run, which would make the first check of the switch
    // fail.
    ASSERT_TRUE(RemoveElevatedStart(product));
    OpenMain();
    // Any answer other than 1 counts as not elevated, and the test then expects a disabled switch
    // and no task.
    const bool elevated = IsElevated() == 1;
    ASSERT_TRUE(EditOptions([elevated](HWND dialog) {
        EXPECT_EQ(Enabled(dialog, IDC_OPT_ELEVATED_START), elevated);
        EXPECT_FALSE(Checked(dialog, IDC_OPT_ELEVATED_START));
        Click(dialog, IDC_OPT_ELEVATED_START);
        Click(dialog, IDOK);
    }));
    std::string xml;
    if (!elevated) {
        EXPECT_FALSE(ReadElevatedStart(product, &xml)) << "changed without the rights to";
        // Closes the main dialog before the skip, which leaves the test at once.
        Press(IDCANCEL);
        GTEST_SKIP() << "the program does not run elevated here";
    }
    ASSERT_TRUE(ReadElevatedStart(product, &xml)) << "OK did not register the task";

    ASSERT_TRUE(EditOptions([](HWND dialog) {
        // Windows gives the task's action back and the switch shows it on; Wine 8 keeps no
        // actions, so there it shows off for a task it cannot tell is this program's.
        if (Checked(dialog, IDC_OPT_ELEVATED_START)) Click(dialog, IDC_OPT_ELEVATED_START);
        Click(dialog, IDOK);
    }));
    EXPECT_FALSE(ReadElevatedStart(product, &xml)) << "switched off, the task stayed";
    Press(IDCANCEL);
}

TEST_F(ConfigDialogsTest, OptionsSeparatorKeepsOneCharacterAndCancelChangesNothing) {
    OpenMain();
    ASSERT_TRUE(EditOptions([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_OPT_SEPARATOR), "^");
        HoldForScreenshot(dialog, "options");
        Type(dialog, IDC_OPT_SEPARATOR, "#|");
        Click(dialog, IDC_OPT_START_WITH_WINDOWS);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(g_settings.captionSeparator[0], '#');
    EXPECT_EQ(g_settings.captionSeparator[1], '\0');
    EXPECT_EQ(g_settings.startWithWindows, 0);
    // Copied after the first OK, so the comparison covers just the second dialog, in which the
    // separator was emptied and a switch was clicked.
    const SettingsRecord before = g_settings;
    ASSERT_TRUE(EditOptions([](HWND dialog) {
        Type(dialog, IDC_OPT_SEPARATOR, "");
        Click(dialog, IDC_OPT_MINIMIZE_TO_TRAY);
        Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(std::memcmp(&g_settings, &before, sizeof(before)), 0);
}

TEST_F(ConfigDialogsTest, OptionsInstallTheHooksAgainOnlyWhenAHookSwitchChanged) {
    OpenMain();
    // Both switches get a known value, so the later click on minimize-to-tray is certain to turn
    // it on and change the mask.
    g_settings.compatibilityMode = 0;
    g_settings.minimizeToTray = 0;
    // A mask that no setting gives shows whether OK asked for the hooks again.
    SetHookMask(0);
    ASSERT_TRUE(EditOptions([](HWND dialog) {
        Click(dialog, IDC_OPT_START_WITH_WINDOWS);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(InstalledHookMask(), 0u) << "no hook switch changed";
    ASSERT_TRUE(EditOptions([](HWND dialog) {
        Click(dialog, IDC_OPT_MINIMIZE_TO_TRAY);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(g_settings.minimizeToTray, 1);
    EXPECT_EQ(InstalledHookMask(), HookSetMask(true, false, true));
    // Takes the hooks out again, so they do not stay installed for the tests that follow.
    SetHookMask(0);
}

// Profile Trigger ------------------------------------------------------------------------------

constexpr int32_t kCtrlAlt = (kHotKeyControl | kHotKeyAlt) << 8;

class TriggerDialogTest : public ConfigDialogsTest {
  protected:
    void SetUp() override {
        // The base part comes first: it resets the settings, and the id below is derived from the
        // profile name in them.
        ConfigDialogsTest::SetUp();
        ASSERT_NE(InProcessMainWindow(), nullptr);
        // The same id the program uses for this profile. With it a test can register or release
        // the hot-key in the program's place.
        id_ = ProfileHotKeyId(g_settings.profileName);
        UnregisterHotKey(g_mainWindow, id_);
    }
    void TearDown() override {
        UnregisterHotKey(g_mainWindow, id_);
        ConfigDialogsTest::TearDown();
    }
    // Whether a hot-key is free: another registration of it succeeds.
    static bool Free(int32_t hotKey) {
        // Registering a combination that is already taken fails, also within one process. The
        // probe uses a null window and an id of its own, and it is released at once so that it
        // does not take the key itself.
        const HotKeyParts parts = SplitHotKey(hotKey);
        if (!RegisterHotKey(nullptr, 0xBEEF, parts.modifiers, parts.virtualKey)) return false;
        UnregisterHotKey(nullptr, 0xBEEF);
        return true;
    }
    int id_ = 0;
};

TEST_F(TriggerDialogTest, CtrlAltLetterIsShownStoredAndRegistered) {
    // The hot-key is on and the screen change is off, with a free origin and a fixed size. A free
    // value is shown as an empty box and 1024 as a number, and OK has to turn both back into the
    // same record.
    g_profile.trigger = {1, kCtrlAlt | 'H', 0, 0, kAnyScreenValue, kAnyScreenValue, 1024, 768};
    const ProfileTrigger before = g_profile.trigger;
    OpenMain();
    Armed armed(kTrigger, [](HWND dialog) {
        // The control keeps the key in the low byte and its own flags in the high byte: Ctrl is 2,
        // Alt is 4 and 'H' is 0x48, which gives 0x648.
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_TRIG_HOTKEY, HKM_GETHOTKEY, 0, 0),
                  (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | 'H');
        EXPECT_TRUE(Enabled(dialog, IDC_TRIG_HOTKEY));
        EXPECT_FALSE(Enabled(dialog, IDC_TRIG_X)) << "screen change is off";
        EXPECT_FALSE(Enabled(dialog, IDC_TRIG_GET_CURRENT));
        EXPECT_EQ(Text(dialog, IDC_TRIG_X), "");
        EXPECT_EQ(Text(dialog, IDC_TRIG_WIDTH), "1024");
        HoldForScreenshot(dialog, "profile-trigger");
        Click(dialog, IDOK);
    });
    Press(IDC_MAIN_TRIGGER);
    ASSERT_TRUE(armed.Ran());
    EXPECT_EQ(std::memcmp(&g_profile.trigger, &before, sizeof(before)), 0);
    EXPECT_FALSE(Free(kCtrlAlt | 'H')) << "the profile's hot-key is registered";
}

TEST_F(TriggerDialogTest, HotKeyTakenShowsTheMessageAndKeepsTheDialogOpen) {
    // Takes Ctrl+Alt+J under another id, so the dialog's own registration has to fail.
    ASSERT_TRUE(RegisterHotKey(nullptr, 0xCAFE, MOD_CONTROL | MOD_ALT, 'J'));
    g_profile.trigger = {0, 0, 0, 0, 0, 0, 0, 0};
    OpenMain();
    std::string message;
    bool stillOpen = false;
    Armed armed(kTrigger, [&](HWND dialog) {
        EXPECT_FALSE(Enabled(dialog, IDC_TRIG_HOTKEY));
        Click(dialog, IDC_TRIG_HOTKEY_ON);
        EXPECT_TRUE(Enabled(dialog, IDC_TRIG_HOTKEY));
        SendDlgItemMessageA(dialog, IDC_TRIG_HOTKEY, HKM_SETHOTKEY,
                            (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | 'J', 0);
        {
            // Armed before OK is clicked, because the message box runs inside that click. The
            // owner narrows the search to a box that belongs to this dialog; the caption alone is
            // just the product's name.
            Armed box(
                "Panewright",
                [&](HWND shown) {
                    message = MessageBoxText(shown);
                    Click(shown, IDOK);
                },
                dialog);
            Click(dialog, IDOK);
            EXPECT_TRUE(box.Ran());
        }
        // Both are asked because ending a modal dialog hides it first and destroys it later.
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_TRIG_HOTKEY));
        Click(dialog, IDCANCEL);
    });
    Press(IDC_MAIN_TRIGGER);
    // Released before the ASSERT, which could leave the test and keep the key taken for later
    // tests.
    UnregisterHotKey(nullptr, 0xCAFE);
    ASSERT_TRUE(armed.Ran());
    EXPECT_EQ(message, "The Hot-Key could not be set!");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(g_profile.trigger.hotKeyEnabled, 0) << "nothing stored";
    EXPECT_EQ(g_profile.trigger.hotKey, 0);
}

TEST_F(TriggerDialogTest, UncheckingTheHotKeyStoresZeroAndReleasesIt) {
    g_profile.trigger = {1, kCtrlAlt | 'K', 0, 0, 0, 0, 0, 0};
    // Registered under the profile's own window and id, as if the trigger were active. The dialog
    // then has a real registration to release.
    ASSERT_TRUE(RegisterHotKey(g_mainWindow, id_, MOD_CONTROL | MOD_ALT, 'K'));
    OpenMain();
    Armed armed(kTrigger, [](HWND dialog) {
        Click(dialog, IDC_TRIG_HOTKEY_ON);
        EXPECT_FALSE(Enabled(dialog, IDC_TRIG_HOTKEY));
        Click(dialog, IDOK);
    });
    RunTriggerDialog(g_mainDialog);
    ASSERT_TRUE(armed.Ran());
    EXPECT_EQ(g_profile.trigger.hotKeyEnabled, 0);
    EXPECT_EQ(g_profile.trigger.hotKey, 0);
    EXPECT_TRUE(Free(kCtrlAlt | 'K'));
}

TEST_F(TriggerDialogTest, ScreenFieldsEmptyMatchAnyLayoutGetCurrentFillsTheScreen) {
    g_profile.trigger = {0, 0, 0, 0, 5, 6, 7, 8};
    OpenMain();
    Armed armed(kTrigger, [](HWND dialog) {
        Click(dialog, IDC_TRIG_SCREEN_ON);
        EXPECT_TRUE(Enabled(dialog, IDC_TRIG_X));
        EXPECT_TRUE(Enabled(dialog, IDC_TRIG_AT_START));
        Click(dialog, IDC_TRIG_GET_CURRENT);
        EXPECT_EQ(Text(dialog, IDC_TRIG_X), std::to_string(GetSystemMetrics(SM_XVIRTUALSCREEN)));
        EXPECT_EQ(Text(dialog, IDC_TRIG_HEIGHT),
                  std::to_string(GetSystemMetrics(SM_CYVIRTUALSCREEN)));
        // Empties the boxes that Get Current has just filled, so the empty texts and not the
        // screen's numbers are what OK stores.
        for (int id : {IDC_TRIG_X, IDC_TRIG_Y, IDC_TRIG_WIDTH, IDC_TRIG_HEIGHT})
            Type(dialog, id, "");
        Click(dialog, IDOK);
    });
    RunTriggerDialog(g_mainDialog);
    ASSERT_TRUE(armed.Ran());
    const ProfileTrigger& t = g_profile.trigger;
    EXPECT_EQ(t.screenEnabled, 1);
    EXPECT_EQ(t.originX, kAnyScreenValue);
    EXPECT_EQ(t.originY, kAnyScreenValue);
    EXPECT_EQ(t.width, kAnyScreenValue);
    EXPECT_EQ(t.height, kAnyScreenValue);
    // Two layouts with nothing in common, one with a negative origin. A trigger whose four values
    // are free has to fire for both.
    for (VirtualScreen screen :
         {VirtualScreen{0, 0, 1024, 768}, VirtualScreen{-1920, -200, 3840, 1280}})
        EXPECT_TRUE(ScreenTriggerFires(t, screen, false));

    // The first script is still in the list but has already started, so ScriptTick passes it over
    // and this one gets the second dialog.
    Armed again(kTrigger, [](HWND dialog) {
        Type(dialog, IDC_TRIG_X, "-99999");
        Type(dialog, IDC_TRIG_WIDTH, "20000");
        Click(dialog, IDOK);
    });
    RunTriggerDialog(g_mainDialog);
    // The values are limited to 16384 either way: -99999 becomes -16384 and 20000 becomes 16384. Y
    // was left empty and still matches any screen.
    EXPECT_EQ(t.originX, -16384);
    EXPECT_EQ(t.width, 16384);
    EXPECT_EQ(t.originY, kAnyScreenValue);
}

// Help ------------------------------------------------------------------------------------------

std::string g_helpParameters;
// Keeps the parameters of the latest start only, so each case has to clear them before it presses
// Help.
void RecordHelpStart(const char*, const char* parameters) {
    g_helpParameters = parameters;
}

// Each dialog's Help opens the manual at its own page; the main dialog's at the start page.
TEST_F(ConfigDialogsTest, EachHelpButtonOpensTheManualAtItsPage) {
    NewProcessesEnded viewers("hh.exe");
    SetHelpStartObserver(RecordHelpStart);
    AddWindows({PlacedEntry("helped")});
    OpenMain();
    SelectEntries({0});
    struct Case {
        const char* caption;  // the dialog that holds the Help button; null: the main dialog
        int opener;           // the main dialog's button that opens it
        int help;             // the Help button's id in that dialog
        const char* page;     // the topic expected after "::/"; null: none
    };
    const Case cases[] = {
        {nullptr, IDC_MAIN_HELP, IDC_MAIN_HELP, nullptr},
        {kProperties, IDC_MAIN_PROPERTIES, IDC_PROP_HELP, "WindowProperties.htm"},
        {kOptions, IDC_MAIN_OPTIONS, IDC_OPT_HELP, "Options.htm"},
        {kTrigger, IDC_MAIN_TRIGGER, IDC_TRIG_HELP, "Profiles.htm"},
    };
    for (const Case& c : cases) {
        // Without this, a Help button that starts nothing would be judged by the page of the case
        // before it.
        g_helpParameters.clear();
        if (c.caption) {
            Armed armed(c.caption, [help = c.help](HWND dialog) {
                Click(dialog, help);
                Click(dialog, IDCANCEL);
            });
            Press(c.opener);
            EXPECT_TRUE(armed.Ran()) << c.caption;
        } else {
            // The main dialog's Help button opens no modal dialog, so it is pressed without a
            // script.
            Press(c.opener);
        }
        const std::string label = c.caption ? c.caption : "main dialog";
        const std::string::size_type topic = g_helpParameters.find("::/");
        if (!c.page) {
            EXPECT_EQ(topic, std::string::npos) << label << ": " << g_helpParameters;
            std::string upper = g_helpParameters;  // the short path may be in capitals
            for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            EXPECT_NE(upper.find(".CHM\""), std::string::npos) << label << ": " << g_helpParameters;
        } else {
            // substr throws when it is given npos, so a missing topic falls back to the whole
            // text, which then fails the comparison and is printed. The closing quote is part of
            // the expected text: it proves that the page name ends the quoted argument, as in
            // ::/Options.htm".
            EXPECT_EQ(g_helpParameters.substr(topic == std::string::npos ? 0 : topic),
                      std::string("::/") + c.page + "\"")
                << label << ": " << g_helpParameters;
        }
    }
    // Taken out again so that later tests do not record. The loop uses EXPECT only, so a failed
    // case does not skip this call.
    SetHelpStartObserver(nullptr);
}

}  // namespace
