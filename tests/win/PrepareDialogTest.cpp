// What every dialog gets when it opens: bold default button and group boxes, a check box on a
// group box's top line taken into its caption, the focus, centring on the parent and the
// parent's topmost state.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/win32/Application.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/PrepareDialog.h"

using namespace pwtest;

namespace {

// Builds modeless dialogs in memory and checks what PrepareDialog changes in them. CreatePrepared
// describes seven controls with TemplateBuilder and creates the dialog; PreparedProc calls
// PrepareDialog during WM_INITDIALOG unless g_prepareAtInit is off. The tests then read texts,
// fonts, rectangles and styles back from the windows, finding the controls by the ids below.
constexpr int kGroup = 100;
constexpr int kCaptionCheck = 101;
constexpr int kInnerCheck = 102;
constexpr int kLabel = 103;
constexpr int kLabelCheck = 104;

// An in-memory dialog template, built item by item.
class TemplateBuilder {
  public:
    // items must equal the number of Item calls that follow, since the system reads that many from
    // the bytes. Menu, class, title, point size and font name must come in this order, and the
    // last two are read only because DS_SETFONT is set.
    TemplateBuilder(short cx, short cy, int items) {
        Align(4);
        DLGTEMPLATE t = {};
        t.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
        t.cdit = static_cast<WORD>(items);
        t.cx = cx;
        t.cy = cy;
        Put(&t, sizeof(t));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text("Prepared");
        Word(8);
        Text("MS Sans Serif");
    }
    void Item(DWORD style, short x, short y, short cx, short cy, int id, const char* className,
              const char* text) {
        Align(4);
        DLGITEMTEMPLATE item = {};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = static_cast<WORD>(id);
        Put(&item, sizeof(item));
        Text(className);
        Text(text);
        Word(0);  // no creation data
    }
    // Points into bytes_, so it holds only while the builder lives and until the next Item call,
    // which may move the storage.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

  private:
    void Put(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void Word(WORD w) { Put(&w, sizeof(w)); }
    // Template strings are UTF-16. Widening byte by byte is right for the ASCII texts used here.
    void Text(const char* text) {
        for (; *text; ++text) Word(static_cast<unsigned char>(*text));
        Word(0);
    }
    // The system expects each item header at a multiple of four: after 50 bytes, two zeros are
    // added. Offsets can stand for addresses because the vector's storage is itself aligned at
    // least that far.
    void Align(size_t to) {
        while (bytes_.size() % to) bytes_.push_back(0);
    }
    std::vector<unsigned char> bytes_;
};

// Read while CreateDialogIndirectParamA runs, so it must be set before that call and put back
// after it for the other tests.
bool g_prepareAtInit = true;
// Copied right after PrepareDialog, so later changes from showing or activating the dialog do not
// count.
LONG g_exStyleAfter;

// FALSE leaves the messages to the dialog manager. For WM_INITDIALOG it also tells the system not
// to set the focus itself.
INT_PTR CALLBACK PreparedProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG && g_prepareAtInit) {
        PrepareDialog(dialog);
        g_exStyleAfter = GetWindowLongA(dialog, GWL_EXSTYLE);
    }
    return FALSE;
}

HWND CreateParent(bool topmost) {
    return CreateWindowExA(topmost ? WS_EX_TOPMOST : 0, "STATIC", "Parent",
                           WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 80, 500, 400, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

HWND CreatePrepared(HWND parent) {
    TemplateBuilder t(200, 120, 7);
    t.Item(BS_GROUPBOX, 10, 20, 150, 60, kGroup, "Button", "Group");
    // Spans 17 to 27 and so crosses the group box's top line at 20; the next one starts at 40,
    // well inside the group.
    t.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 20, 17, 80, 10, kCaptionCheck, "Button", "Option");
    t.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 20, 40, 80, 10, kInnerCheck, "Button", "Inner");
    // 10 + 42 = 52 is the left edge of the check box beside it, in the same row.
    t.Item(SS_LEFT, 10, 88, 42, 10, kLabel, "Static", "Label");  // touches the next
    t.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 52, 88, 60, 10, kLabelCheck, "Button", "Beside");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 100, 50, 14, IDOK, "Button", "OK");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 100, 100, 50, 14, IDCANCEL, "Button", "Cancel");
    // Without WS_VISIBLE in the template the dialog stays hidden until ShowWindow. The system
    // needs the template only during this call, so t may go afterwards.
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), parent, PreparedProc, 0);
}

std::string TextOf(HWND dialog, int id) {
    char text[260] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

HFONT FontOf(HWND dialog, int id) {
    return reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0));
}

class PrepareDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(InitAppForTests()); }
};

TEST_F(PrepareDialogTest, CheckBoxOnAGroupBoxLineBecomesPartOfItsCaption) {
    HWND parent = CreateParent(false);
    HWND dialog = CreatePrepared(parent);
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(TextOf(dialog, kCaptionCheck), "");
    RECT box = WindowRect(GetDlgItem(dialog, kCaptionCheck));
    const int side = box.bottom - box.top;
    EXPECT_EQ(box.right - box.left, side) << "a square of its own height";
    const std::string caption = TextOf(dialog, kGroup);
    // The index of the first other character is also the number of leading spaces.
    const size_t spaces = caption.find_first_not_of(' ');
    ASSERT_NE(spaces, std::string::npos);
    EXPECT_EQ(caption.substr(spaces), "Option");
    int covered = 0, letter = 0, height = 0;
    // The spaces' width is the difference between the text with and without them: 5 spaces with 29
    // and 9 measured take 20 pixels, 4 each. For a square of 18 that is enough, and one space
    // fewer, 16, would not be.
    DrawKit().MeasureText(std::string(spaces, ' ').append("A").c_str(), true, &covered, &height);
    DrawKit().MeasureText("A", true, &letter, &height);
    EXPECT_GE(covered - letter, side) << "the spaces cover the square";
    const int space = (covered - letter) / static_cast<int>(spaces);
    EXPECT_LE(covered - letter - space, side) << "no more spaces than needed";
    EXPECT_EQ(FontOf(dialog, kGroup), DrawKit().BoldFont());

    EXPECT_EQ(TextOf(dialog, kInnerCheck), "Inner") << "inside the group, not on its line";
    EXPECT_EQ(TextOf(dialog, kLabelCheck), "Beside") << "a static left of it is no caption";
    EXPECT_EQ(TextOf(dialog, kLabel), "Label");

    // The dialog goes first, since destroying its owner would destroy it as well.
    DestroyWindow(dialog);
    DestroyWindow(parent);
}

// Wine makes a dialog owned by a topmost window topmost when it creates it, so only the other
// half is PrepareDialog's own doing here: a normal parent's dialog does not become topmost.
TEST_F(PrepareDialogTest, NotTopmostUnderANormalParent) {
    HWND parent = CreateParent(false);
    HWND dialog = CreatePrepared(parent);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g_exStyleAfter & WS_EX_TOPMOST, 0);
    DestroyWindow(dialog);
    DestroyWindow(parent);
}

// Prepared once it is shown: a hidden dialog (as in WM_INITDIALOG) cannot take the focus under
// Wine, and where PrepareDialog puts the focus is only seen on a shown one.
TEST_F(PrepareDialogTest, FontsFocusAndCentring) {
    HWND parent = CreateParent(false);
    g_prepareAtInit = false;
    HWND dialog = CreatePrepared(parent);
    g_prepareAtInit = true;
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    // The focus is put on the parent and checked there; otherwise a dialog that already had it
    // would pass the focus check below.
    SetActiveWindow(parent);
    SetFocus(parent);
    ASSERT_EQ(GetFocus(), parent);
    EXPECT_NE(FontOf(dialog, IDOK), DrawKit().BoldFont()) << "not prepared yet";
    PrepareDialog(dialog);

    EXPECT_EQ(FontOf(dialog, IDOK), DrawKit().BoldFont()) << "the default push button";
    EXPECT_NE(FontOf(dialog, IDCANCEL), DrawKit().BoldFont());
    EXPECT_NE(FontOf(dialog, kInnerCheck), DrawKit().BoldFont());
    EXPECT_EQ(FontOf(dialog, kGroup), DrawKit().BoldFont());
    HWND focus = GetFocus();
    EXPECT_TRUE(focus == dialog || IsChild(dialog, focus))
        << "the dialog took the focus (and handed it to its control)";

    const RECT p = WindowRect(parent);
    const RECT d = WindowRect(dialog);
    // left + right is twice the centre, so nothing is lost by halving and 1 means half a pixel.
    // The parent from 100 to 600 gives 700; a dialog from 197 to 502 gives 699 and passes.
    EXPECT_LE(std::abs((d.left + d.right) - (p.left + p.right)), 1);
    EXPECT_LE(std::abs((d.top + d.bottom) - (p.top + p.bottom)), 1);

    DestroyWindow(dialog);
    DestroyWindow(parent);
}

}  // namespace
