// The framework's message box under Wine: laid out around its text, with the buttons of its set,
// the default button focused and bold, the system icon, and ended by real keys, a click or the
// close box.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageBox.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/MessageBoxDialog.h"
#include "ui/win32/PrepareDialog.h"

using namespace pwtest;

namespace {

// This order gives the button index used everywhere below: in the arrays of Seen, in Case::shown
// and in defaultButton. Index 1 is Cancel and 3 is No.
constexpr int kButtonIds[4] = {IDOK, IDCANCEL, IDYES, IDNO};
const char* const kCaptions[4] = {"OK", "Cancel", "Yes", "No"};

// What the box showed, seen from another thread while it was open.
struct Seen {
    std::string title;
    std::string text;
    bool buttonShown[4] = {};
    std::string caption[4];
    RECT button[4] = {};
    int defaultStyled = -1;  // the one button with the default push-button style
    int styledCount = 0;
    // Stays -1 when none of the four buttons has the focus.
    int focused = -1;
    HFONT firstLineFont = nullptr;
    HFONT buttonFont[4] = {};
    HICON icon = nullptr;
    // furtherRect stays all zero when the box has no control for further lines, so it does not
    // affect the maximum taken of the right edges.
    RECT iconRect = {}, firstRect = {}, furtherRect = {}, client = {};
    bool hasFurther = false;
    int templateButtonTop = 0;  // the template's button row, in pixels
    int templateClientHeight = 0;
    bool found = false;
    bool ended = false;  // the ending closed the box by itself
};

RECT ClientRectOf(HWND box, HWND control) {
    RECT r = {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Runs on the watcher thread while the box is open on the other one, and only reads from the box.
void Inspect(HWND box, Seen* seen) {
    char text[256] = {};
    GetWindowTextA(box, text, sizeof(text));
    seen->title = text;
    seen->text = MessageBoxText(box);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    // GetFocus would report only on the calling thread's own windows, so the focus is asked for by
    // the box's thread.
    GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui);
    for (int b = 0; b < 4; ++b) {
        HWND button = GetDlgItem(box, kButtonIds[b]);
        seen->buttonShown[b] = IsWindowVisible(button) != 0;
        GetWindowTextA(button, text, sizeof(text));
        seen->caption[b] = text;
        seen->button[b] = ClientRectOf(box, button);
        seen->buttonFont[b] = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
        // The button type is a value in the low style bits, not a single flag, so it is masked out
        // and compared.
        if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            seen->defaultStyled = b;
            ++seen->styledCount;
        }
        if (gui.hwndFocus == button) seen->focused = b;
    }
    // 51002 holds the first line and 51003 the remaining ones. The second control is missing when
    // the text has one line, which hasFurther records.
    HWND first = GetDlgItem(box, 51002);
    HWND further = GetDlgItem(box, 51003);
    seen->firstLineFont = reinterpret_cast<HFONT>(SendMessageA(first, WM_GETFONT, 0, 0));
    seen->firstRect = ClientRectOf(box, first);
    seen->hasFurther = further != nullptr;
    if (further) seen->furtherRect = ClientRectOf(box, further);
    HWND icon = GetDlgItem(box, 51000);
    seen->icon = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
    seen->iconRect = ClientRectOf(box, icon);
    GetClientRect(box, &seen->client);
    // Dialog units: the template's button row starts at 36 and its client area ends at 57.
    // MapDialogRect turns them into pixels for the box's font, so the later checks hold for any
    // font size.
    RECT units = {0, 36, 180, 57};
    MapDialogRect(box, &units);
    seen->templateButtonTop = units.top;
    seen->templateClientHeight = units.bottom;
}

using Ending = std::function<void(HWND box)>;

Ending Key(WORD key) {
    return [key](HWND box) {
        // Key input goes to the foreground window, so the box has to be there first. After 10
        // seconds the key is pressed anyway, and a box that stays open is reported through
        // seen->ended.
        WaitFor([&] { return GetForegroundWindow() == box; }, 10000);
        PressKey(key);
    };
}

Ending Click(int buttonId) {
    return [buttonId](HWND box) {
        // The position is read when the ending runs, because the buttons move with the length of
        // the text.
        RECT r = WindowRect(GetDlgItem(box, buttonId));
        LeftClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };
}

Ending CloseBox() {
    // Posted, so that the watcher does not wait inside the box's own closing.
    return [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); };
}

// With PW_SCREENSHOT_DIR set (a folder), each box is held open for a screenshot: its screen
// rectangle goes to box-N.txt there, and the box stays until box-N.done appears (at most a
// minute). The README's pictures are taken this way.
void HoldForScreenshot(HWND box) {
    const char* folder = std::getenv("PW_SCREENSHOT_DIR");
    if (!folder || !*folder) return;
    // Counts through all boxes of the run, which gives the files the names box-1, box-2 and so on
    // in the order shown.
    static int shot = 0;
    ++shot;
    WaitFor([&] { return GetForegroundWindow() == box; }, 5000);
    // The namespace is needed to name the support function, since this function has the same name.
    pwtest::HoldForScreenshot("box-" + std::to_string(shot), WindowRect(box));
}

// Shows the box on this thread; another thread waits for it, looks at it and ends it. A box the
// ending did not close is closed with Cancel so that the test goes on (and seen->ended is false).
int ShowAndEnd(uint32_t flags, const char* text, const Ending& ending, Seen* seen) {
    // ShowMessageBox does not return while the box is open, so the watcher must be started first.
    // It alone writes to seen until the join; after that the test reads it without a lock.
    std::thread watcher([&] {
        HWND box = nullptr;
        if (!WaitFor(
                [&] {
                    // The process id keeps a dialog of another program with the same class from
                    // being taken for the box.
                    box = FindTopWindow("#32770", nullptr, GetCurrentProcessId());
                    return box && IsWindowVisible(box);
                },
                20000))
            return;
        seen->found = true;
        Inspect(box, seen);
        HoldForScreenshot(box);
        ending(box);
        seen->ended = WaitFor([&] { return !IsWindow(box); }, 10000);
        // Without this a box that ignored its ending would keep ShowMessageBox, and the whole test
        // run, waiting.
        if (!seen->ended) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    // The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
    const int result = ShowMessageBox(nullptr, "Box test", "%s", flags, 0, text);
    watcher.join();
    return result;
}

int Centre(const RECT& r) {
    return (r.top + r.bottom) / 2;
}

HICON SystemIcon(uint32_t flags) {
    // The low four bits choose the icon: 0x128 gives 8, the question mark, while 0x40 gives 0 and
    // so no icon.
    switch (flags & 0xF) {
        case 1:
            return LoadIconA(nullptr, IDI_HAND);
        case 2:
            return LoadIconA(nullptr, IDI_EXCLAMATION);
        case 4:
            return LoadIconA(nullptr, IDI_ASTERISK);
        case 8:
            return LoadIconA(nullptr, IDI_QUESTION);
        default:
            return nullptr;
    }
}

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(InitAppForTests()); }
};

TEST_F(MessageBoxTest, FlagValuesOfTheSystemWithOneTwoAndFiveLines) {
    const std::string fiveLines =
        "The first line says what happened\nsecond\n\nfourth after an "
        "empty line\nfifth & last";
    struct Case {
        uint32_t flags;
        std::string text;
        int lines;
        bool shown[4];  // OK, Cancel, Yes, No
        // An index in the order of kButtonIds, not a button id: 1 stands for Cancel.
        int defaultButton;
        Ending ending;
        int result;
        const char* why;
    } cases[] = {
        {0x10,
         "Just one line.",
         1,
         {true, false, false, false},
         0,
         Key(VK_ESCAPE),
         IDCANCEL,
         "OK only, Escape still gives Cancel"},
        {0x111,
         "Error initializing the application!\nError code 0x0000F016.",
         2,
         {true, false, false, false},
         0,
         Key(VK_RETURN),
         IDOK,
         "error, bold first line, Enter on OK"},
        {0x114,
         GetString(61450, 1),
         1,
         {true, false, false, false},
         0,
         Click(IDOK),
         IDOK,
         "information, one bold line, OK clicked"},
        {0x128,
         GetString(61451, 0),
         2,
         {true, true, false, false},
         0,
         Key(VK_RETURN),
         IDOK,
         "question with OK and Cancel: OK is the default"},
        {0x111,
         fiveLines,
         5,
         {true, false, false, false},
         0,
         Key(VK_RETURN),
         IDOK,
         "five lines grow the box"},
        {0x588,
         fiveLines,
         5,
         {false, true, true, true},
         1,
         Key(VK_RETURN),
         IDCANCEL,
         "Yes, No, Cancel with Cancel the default: Enter gives Cancel"},
        {0x588,
         GetString(61449, 0),
         2,
         {false, true, true, true},
         1,
         Click(IDYES),
         IDYES,
         "Yes clicked"},
        {0x40,
         "Continue?",
         1,
         {false, false, true, true},
         2,
         Key(VK_ESCAPE),
         IDCANCEL,
         "a Yes/No box closed with Escape gives 2"},
        {0x40 | 0x1000,
         "Continue?",
         1,
         {false, false, true, true},
         3,
         CloseBox(),
         IDCANCEL,
         "No the default; the close box gives 2"},
    };
    for (const Case& c : cases) {
        // Adds the description of the case to each failure, as all cases share the checks below.
        SCOPED_TRACE(c.why);
        Seen seen;
        const int result = ShowAndEnd(c.flags, c.text.c_str(), c.ending, &seen);
        if (!seen.found) {
            // Nothing was recorded, so the comparisons would only repeat this failure; the next
            // case still runs.
            ADD_FAILURE() << "no message box appeared; ShowMessageBox gave " << result;
            continue;
        }
        EXPECT_TRUE(seen.ended) << "the key, click or close box ended the box";
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.title, "Box test");
        EXPECT_EQ(seen.text, c.text);

        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(seen.buttonShown[b], c.shown[b]) << kCaptions[b];
            // Checked for hidden buttons too: they keep their captions and are only made
            // invisible.
            EXPECT_EQ(seen.caption[b], kCaptions[b]);
            EXPECT_EQ(seen.buttonFont[b],
                      b == c.defaultButton ? DrawKit().BoldFont() : DrawKit().NormalFont())
                << kCaptions[b];
        }
        EXPECT_EQ(seen.defaultStyled, c.defaultButton);
        EXPECT_EQ(seen.styledCount, 1);
        EXPECT_EQ(seen.focused, c.defaultButton) << "the default button has the focus";
        // 0x100 makes the first line bold, independent of the icon and buttons: 0x111 has it, 0x10
        // does not.
        EXPECT_EQ(seen.firstLineFont,
                  (c.flags & 0x100) ? DrawKit().BoldFont() : DrawKit().NormalFont());
        EXPECT_EQ(seen.icon, SystemIcon(c.flags));

        // The text: one or two lines centred on the icon, more lines from the top down.
        EXPECT_EQ(seen.hasFurther, c.lines > 1);
        if (c.lines == 1) {
            // One pixel of difference is allowed, because halving an odd height rounds.
            EXPECT_LE(std::abs(Centre(seen.firstRect) - Centre(seen.iconRect)), 1);
        } else if (c.lines == 2) {
            // The two lines are centred as one block, from the top of the first to the bottom of
            // the second.
            EXPECT_LE(std::abs((seen.firstRect.top + seen.furtherRect.bottom) / 2 -
                               Centre(seen.iconRect)),
                      1);
            EXPECT_EQ(seen.furtherRect.top, seen.firstRect.bottom);
        } else {
            EXPECT_EQ(seen.furtherRect.top, seen.firstRect.bottom);
            EXPECT_GT(seen.furtherRect.bottom - seen.furtherRect.top,
                      3 * (seen.firstRect.bottom - seen.firstRect.top) - 6)
                << "four further lines";
        }
        const int textBottom = seen.hasFurther ? seen.furtherRect.bottom : seen.firstRect.bottom;
        const int textRight = std::max(seen.firstRect.right, seen.furtherRect.right);
        EXPECT_LE(textRight, seen.client.right) << "the box is as wide as its text";

        // The buttons: one row below the text, centred, inside the box; the box grew by as
        // much as they moved down.
        int left = seen.client.right, right = 0, top = -1;
        for (int b = 0; b < 4; ++b) {
            if (!c.shown[b]) continue;
            left = std::min<int>(left, seen.button[b].left);
            right = std::max<int>(right, seen.button[b].right);
            if (top < 0) top = seen.button[b].top;
            EXPECT_EQ(seen.button[b].top, top) << "one row";
        }
        EXPECT_GE(left, 0);
        EXPECT_LE(right, seen.client.right);
        // Compares the margin left of the first button with the margin right of the last; rounding
        // may make them differ by up to 3 pixels.
        EXPECT_LE(std::abs(left - (seen.client.right - right)), 3) << "buttons centred";
        EXPECT_GT(top, textBottom);
        EXPECT_GE(top, seen.templateButtonTop);
        // If the row lies 40 pixels below its place in the template, the client area must be 40
        // pixels higher too, which keeps the margin under the buttons.
        EXPECT_EQ(seen.client.bottom - seen.templateClientHeight, top - seen.templateButtonTop)
            << "the box grows by what the buttons moved";
        // One and two lines fit beside the icon, so for them the buttons stay exactly where the
        // template puts them.
        if (c.lines < 5) {
            EXPECT_EQ(top, seen.templateButtonTop) << "short texts keep the height";
        }
    }
}

}  // namespace
