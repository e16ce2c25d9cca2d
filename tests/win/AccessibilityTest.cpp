// What a screen reader finds in the controls the program draws itself: the main dialog's list is
// read from this process through the system's accessibility interface, as a screen reader reads
// it, and the events that tell of a moving focus and selection are caught with an event hook.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/win32/MainDialog.h"
#include "engine/Records.h"
#include "engine/win32/MainDialogSeam.h"
#include "engine/win32/MainWindow.h"
#include "framework/win32/Application.h"
#include "framework/win32/MessageLoop.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/ProgramProfiles.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"
#include "ui/AccessibleText.h"
#include "ui/WindowRules.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/FrameworkWindow.h"
#include "ui/win32/Hyperlink.h"
#include "ui/win32/List.h"
#include "ui/win32/MessagePump.h"
#include "ui/win32/PrepareDialog.h"
#include "ui/win32/UIItem.h"

using namespace pwtest;

namespace {

static_assert(accessible::kRoleList == ROLE_SYSTEM_LIST &&
              accessible::kRoleListItem == ROLE_SYSTEM_LISTITEM &&
              accessible::kRoleMenuPopup == ROLE_SYSTEM_MENUPOPUP &&
              accessible::kRoleMenuItem == ROLE_SYSTEM_MENUITEM &&
              accessible::kRoleSeparator == ROLE_SYSTEM_SEPARATOR &&
              accessible::kRoleCheckButton == ROLE_SYSTEM_CHECKBUTTON);
static_assert(accessible::kStateUnavailable == STATE_SYSTEM_UNAVAILABLE &&
              accessible::kStateSelected == STATE_SYSTEM_SELECTED &&
              accessible::kStateFocused == STATE_SYSTEM_FOCUSED &&
              accessible::kStateChecked == STATE_SYSTEM_CHECKED &&
              accessible::kStateHotTracked == STATE_SYSTEM_HOTTRACKED &&
              accessible::kStateInvisible == STATE_SYSTEM_INVISIBLE &&
              accessible::kStateOffscreen == STATE_SYSTEM_OFFSCREEN &&
              accessible::kStateFocusable == STATE_SYSTEM_FOCUSABLE &&
              accessible::kStateSelectable == STATE_SYSTEM_SELECTABLE &&
              accessible::kStateMultiSelectable == STATE_SYSTEM_MULTISELECTABLE &&
              accessible::kStateExtSelectable == STATE_SYSTEM_EXTSELECTABLE &&
              accessible::kStateHasPopup == STATE_SYSTEM_HASPOPUP);

constexpr int kListId = 1003;

VARIANT Child(long id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

std::string Narrow(BSTR text) {
    if (!text) return std::string();
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? length - 1 : 0, '\0');
    if (length > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    SysFreeString(text);
    return narrow;
}

std::string NameOf(IAccessible* object, long id) {
    BSTR name = nullptr;
    object->get_accName(Child(id), &name);
    return Narrow(name);
}
std::string DescriptionOf(IAccessible* object, long id) {
    BSTR text = nullptr;
    object->get_accDescription(Child(id), &text);
    return Narrow(text);
}
long RoleOf(IAccessible* object, long id) {
    VARIANT role;
    VariantInit(&role);
    if (FAILED(object->get_accRole(Child(id), &role)) || role.vt != VT_I4) return -1;
    return role.lVal;
}
long StateOf(IAccessible* object, long id) {
    VARIANT state;
    VariantInit(&state);
    if (FAILED(object->get_accState(Child(id), &state)) || state.vt != VT_I4) return -1;
    return state.lVal;
}
// The child ids the object calls selected (a single id or an enumeration of them).
std::vector<long> SelectionOf(IAccessible* object) {
    std::vector<long> ids;
    VARIANT selection;
    VariantInit(&selection);
    if (FAILED(object->get_accSelection(&selection))) return ids;
    if (selection.vt == VT_I4) ids.push_back(selection.lVal);
    if (selection.vt == VT_UNKNOWN && selection.punkVal) {
        IEnumVARIANT* items = nullptr;
        if (SUCCEEDED(selection.punkVal->QueryInterface(IID_IEnumVARIANT,
                                                        reinterpret_cast<void**>(&items)))) {
            VARIANT item;
            ULONG fetched = 0;
            while (items->Next(1, &item, &fetched) == S_OK && fetched == 1)
                if (item.vt == VT_I4) ids.push_back(item.lVal);
            items->Release();
        }
    }
    VariantClear(&selection);
    return ids;
}

// The events the hook saw: one record per event of the watched process.
struct SeenEvent {
    DWORD event;
    HWND window;
    LONG object, child;
};
std::vector<SeenEvent> g_events;
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
    g_events.push_back({event, window, object, child});
}
bool Saw(DWORD event, HWND window, LONG child) {
    return std::any_of(g_events.begin(), g_events.end(), [&](const SeenEvent& seen) {
        return seen.event == event && seen.window == window && seen.object == OBJID_CLIENT &&
               seen.child == child;
    });
}

class Accessibility : public ::testing::Test {
  protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        if (hook_) UnhookWinEvent(hook_);
        if (program_.Process().Running()) {
            if (HWND main = program_.WaitForMainWindow(1000)) PostMessageA(main, FM_QUIT, 0, 0);
            EXPECT_TRUE(program_.Process().WaitForExit());
        }
        CoUninitialize();
    }
    HWND Dialog() { return WaitForWindow("#32770", "Panewright", program_.Process().Id()); }
    static HWND ListBox(HWND dialog) {
        HWND container = GetDlgItem(dialog, kListId);
        return container ? FindWindowExA(container, nullptr, "ListBox", nullptr) : nullptr;
    }
    static HWND Focus(HWND dialog) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
        return info.hwndFocus;
    }
    static bool InFrontWithTheListFocused(HWND dialog) {
        return WaitFor([&] {
            if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
            for (int look = 0; look < 5; ++look, Sleep(50))
                if (GetForegroundWindow() != dialog || Focus(dialog) != ListBox(dialog))
                    return false;
            return true;
        });
    }
    ProgramUnderTest program_;
    HWINEVENTHOOK hook_ = nullptr;
};

// The list answers for itself and each row, from another process: the rows a screen reader
// counts are the list box's, each named by its cells, and the selected row is the one the
// keyboard selected. Moving the selection by keyboard raises the focus and selection events.
TEST_F(Accessibility, AScreenReaderReadsTheMainDialogsRowsAndHearsTheKeyboardMoveThem) {
    ASSERT_TRUE(program_.Start());
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    TestWindowProcess first, second;
    ASSERT_TRUE(first.Start(Bits(), "class=PwReadOne \"title=Read me first\""));
    ASSERT_TRUE(second.Start(Bits(), "class=PwReadTwo \"title=Read me second\""));
    HWND list = nullptr;
    const auto rows = [&] {
        list = ListBox(dialog);
        return list ? static_cast<long>(SendMessageA(list, LB_GETCOUNT, 0, 0)) : -1;
    };
    ASSERT_TRUE(WaitFor([&] { return rows() >= 2; }));

    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(list, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(RoleOf(object, CHILDID_SELF), ROLE_SYSTEM_LIST);
    // The engine may still add rows for windows it meets: the count is compared until it holds.
    long count = -1;
    EXPECT_TRUE(WaitFor([&] {
        count = -1;
        object->get_accChildCount(&count);
        return count == rows();
    })) << "children "
        << count << ", rows " << rows();

    // Each test window's row, found by its name, carries its class and the column headers.
    struct Expected {
        const char* caption;
        const char* windowClass;
        long id;
    } expected[] = {{"Read me first", "PwReadOne", 0}, {"Read me second", "PwReadTwo", 0}};
    for (long id = 1; id <= count; ++id) {
        EXPECT_EQ(RoleOf(object, id), ROLE_SYSTEM_LISTITEM) << id;
        const std::string name = NameOf(object, id);
        for (Expected& e : expected)
            if (name.find(e.caption) != std::string::npos) {
                e.id = id;
                EXPECT_NE(name.find(e.windowClass), std::string::npos) << name;
                const std::string description = DescriptionOf(object, id);
                EXPECT_NE(description.find(std::string("Class: ") + e.windowClass),
                          std::string::npos)
                    << description;
            }
    }
    for (const Expected& e : expected) EXPECT_GT(e.id, 0) << "no row named " << e.caption;
    BSTR outside = nullptr;
    EXPECT_EQ(object->get_accName(Child(count + 1), &outside), E_INVALIDARG);

    // Home, then Down: the second row is selected and focused, and the events said so.
    ASSERT_TRUE(InFrontWithTheListFocused(dialog));
    hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTIONWITHIN, nullptr, OnEvent,
                            program_.Process().Id(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
    PressKey(VK_HOME);
    ASSERT_TRUE(WaitFor([&] { return SelectionOf(object) == std::vector<long>{1}; }));
    g_events.clear();
    PressKey(VK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return SelectionOf(object) == std::vector<long>{2}; }));
    EXPECT_TRUE(WaitFor([&] {
        return Saw(EVENT_OBJECT_FOCUS, list, 2) && Saw(EVENT_OBJECT_SELECTION, list, 2);
    })) << "events seen: "
        << g_events.size();
    const long selected = StateOf(object, 2);
    EXPECT_EQ(selected & (STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED),
              STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED)
        << std::hex << selected;
    EXPECT_EQ(StateOf(object, 1) & STATE_SYSTEM_SELECTED, 0) << "the first row was left";
    VARIANT focus;
    VariantInit(&focus);
    EXPECT_EQ(object->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 2);

    // Shift+End selects from the second row to the last: the selection is every one of them.
    INPUT keys[4] = {};
    for (INPUT& key : keys) key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_SHIFT;
    keys[1].ki.wVk = VK_END;
    keys[2].ki.wVk = VK_END;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_SHIFT;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
    std::vector<long> all;
    for (long id = 2; id <= count; ++id) all.push_back(id);
    EXPECT_TRUE(WaitFor([&] { return SelectionOf(object) == all; }));
    object->Release();
}

long ChildNamed(IAccessible* object, const char* name) {
    long count = 0;
    object->get_accChildCount(&count);
    for (long id = 1; id <= count; ++id)
        if (NameOf(object, id) == name) return id;
    return 0;
}

// The window menu a framework window draws itself reads as a menu: a popup of menu items named
// as shown, "Always on Top" checked, "Transparency" opening a submenu that is reached from its
// item, and "Ghost" there unavailable while the window is opaque. The highlight moved by the
// keyboard is the focus, and each popup tells when it opens and closes.
TEST(AccessibleMenus, TheWindowMenuReadsAsAMenuWithItsStatesAndItsSubmenu) {
    ASSERT_TRUE(InitAppForTests());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    constexpr int kNumber = 15;
    DeleteFileA((std::string(g_app.DataFolder()) + "\\(NRX)Win" + std::to_string(kNumber) + ".nxp")
                    .c_str());
    ASSERT_GE(CreateMainWindow(kNumber, nullptr, "Accessible menu test", 1, kWinAlwaysOnTop, 150,
                               150, 400, 300),
              0);
    HWND window = g_app.FrameworkWindow(kNumber);
    CFrameworkWindow* frame = CFrameworkWindow::FromWindow(window);
    ASSERT_NE(frame, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    PumpUntil([&] { return GetForegroundWindow() == window; }, 5000);

    g_events.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_MENUPOPUPSTART, EVENT_OBJECT_FOCUS, nullptr,
                                         OnEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const RECT r = WindowRect(window);
    RightClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_TRUE(PumpUntil([&] { return MenuModeActive(); }));
    CMenu* menu = frame->WindowMenu();
    ASSERT_TRUE(menu && menu->IsOpen());
    EXPECT_TRUE(PumpUntil([&] { return Saw(EVENT_SYSTEM_MENUPOPUPSTART, menu->Popup(), 0); }));

    IAccessible* popup = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(menu->Popup(), OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&popup)),
              S_OK);
    EXPECT_EQ(RoleOf(popup, CHILDID_SELF), ROLE_SYSTEM_MENUPOPUP);
    long count = 0;
    EXPECT_EQ(popup->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, static_cast<long>(menu->Items().size()));
    const long onTop = ChildNamed(popup, "Always on Top");
    const long taskbar = ChildNamed(popup, "Show on Taskbar");
    const long transparency = ChildNamed(popup, "Transparency");
    ASSERT_TRUE(onTop && taskbar && transparency);
    EXPECT_EQ(RoleOf(popup, onTop), ROLE_SYSTEM_MENUITEM);
    EXPECT_EQ(StateOf(popup, onTop) & STATE_SYSTEM_CHECKED, STATE_SYSTEM_CHECKED);
    EXPECT_EQ(StateOf(popup, taskbar) & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(StateOf(popup, transparency) & STATE_SYSTEM_HASPOPUP, STATE_SYSTEM_HASPOPUP);

    // Up wraps to the last item, "Transparency": the focus event names it, and so does the
    // popup's focus.
    PressKey(VK_UP);
    EXPECT_TRUE(PumpUntil([&] { return Saw(EVENT_OBJECT_FOCUS, menu->Popup(), transparency); }));
    VARIANT focus;
    VariantInit(&focus);
    EXPECT_EQ(popup->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.lVal, transparency);
    EXPECT_NE(StateOf(popup, transparency) & STATE_SYSTEM_FOCUSED, 0);

    // Right opens the submenu: its popup starts, and the item leads to it.
    PressKey(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubmenu() != nullptr; }));
    CMenu* sub = menu->OpenSubmenu();
    EXPECT_TRUE(PumpUntil([&] { return Saw(EVENT_SYSTEM_MENUPOPUPSTART, sub->Popup(), 0); }));
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(popup->get_accChild(Child(transparency), &dispatch), S_OK);
    IAccessible* submenu = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&submenu)),
              S_OK);
    dispatch->Release();
    EXPECT_EQ(RoleOf(submenu, CHILDID_SELF), ROLE_SYSTEM_MENUPOPUP);
    EXPECT_EQ(NameOf(submenu, CHILDID_SELF), "Transparency");
    EXPECT_EQ(RoleOf(submenu, 2), ROLE_SYSTEM_SEPARATOR);
    const long ghost = ChildNamed(submenu, "Ghost");
    const long off = ChildNamed(submenu, "Off");
    ASSERT_TRUE(ghost && off);
    EXPECT_EQ(StateOf(submenu, ghost) & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(StateOf(submenu, off) & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_CHECKED),
              STATE_SYSTEM_CHECKED);
    EXPECT_TRUE(PumpUntil([&] { return Saw(EVENT_OBJECT_FOCUS, sub->Popup(), 1); }))
        << "the submenu's first item takes the focus";

    // Escape closes the submenu, Escape again the menu: both popups end.
    const HWND subPopup = sub->Popup();
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return Saw(EVENT_SYSTEM_MENUPOPUPEND, subPopup, 0); }));
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return Saw(EVENT_SYSTEM_MENUPOPUPEND, menu->Popup(), 0); }));
    ASSERT_TRUE(PumpUntil([&] { return !MenuModeActive(); }));
    long left = -1;
    EXPECT_EQ(popup->get_accChildCount(&left), S_OK);
    EXPECT_EQ(left, 0) << "a closed popup has no items";
    submenu->Release();
    popup->Release();
    UnhookWinEvent(hook);
    CloseAllMenus();
    DestroyWindow(window);
    CoUninitialize();
}

// The list's rows as its owner names them, by row value.
std::vector<std::string> g_rowTexts;
bool RowTextOf(void*, intptr_t value, int, char* out, size_t size) {
    if (value < 0 || value >= static_cast<intptr_t>(g_rowTexts.size())) return false;
    lstrcpynA(out, g_rowTexts[value].c_str(), static_cast<int>(size));
    return true;
}

// A row whose text changes while the owner rebuilds the list in place (emptied and filled with
// redrawing off, as the main dialog does on every refresh) is told as a name change of that row,
// beside the rebuild's reorder; rows that kept their texts are not, nor is anything at the first
// build, when a reader had been told of no rows yet.
TEST(AccessibleListEvents, ARowWhoseTextChangesInARebuildRaisesItsNameChange) {
    ASSERT_TRUE(InitAppForTests());
    HWND host = CreateWindowExA(0, "#32770", "Renamed rows", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    CList list;
    ASSERT_EQ(list.Create(kListId, host, host, kListFlagTabStop), 0);
    ASSERT_EQ(list.AddColumn("Caption", 200, 0), 0);
    list.SetCellTextSource(RowTextOf, nullptr);
    SetWindowPos(list.Window(), nullptr, 10, 10, 360, 240, SWP_SHOWWINDOW | SWP_NOZORDER);
    HWND box = list.ListWindow();
    const auto rebuild = [&] {
        SendMessageA(box, WM_SETREDRAW, FALSE, 0);
        list.ClearRows();
        for (intptr_t value = 0; value < static_cast<intptr_t>(g_rowTexts.size()); ++value)
            list.AddRow(value);
        SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    };
    const auto childOf = [&](intptr_t value) {
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.RowValue(row) == value) return static_cast<LONG>(row + 1);
        return 0L;
    };
    const auto names = [&] {
        std::vector<LONG> ids;
        for (const SeenEvent& seen : g_events)
            if (seen.event == EVENT_OBJECT_NAMECHANGE && seen.window == box &&
                seen.object == OBJID_CLIENT)
                ids.push_back(seen.child);
        return ids;
    };
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_NAMECHANGE, nullptr,
                                         OnEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    // The name changes of a rebuild are raised before its reorder, so once the reorder is seen
    // every name change of that rebuild has been delivered.
    const auto rebuildAndWait = [&] {
        g_events.clear();
        rebuild();
        return PumpUntil([&] { return Saw(EVENT_OBJECT_REORDER, box, CHILDID_SELF); }, 5000);
    };

    g_rowTexts = {"Notepad", "Untitled - Paint", "Calculator"};
    ASSERT_TRUE(rebuildAndWait());
    EXPECT_EQ(names(), std::vector<LONG>{}) << "the first build renames nothing";

    g_rowTexts[1] = "Holiday.png - Paint";
    ASSERT_TRUE(rebuildAndWait());
    EXPECT_EQ(names(), std::vector<LONG>{childOf(1)}) << "only the renamed row";

    ASSERT_TRUE(rebuildAndWait());
    EXPECT_EQ(names(), std::vector<LONG>{}) << "a rebuild that changed no text";

    g_rowTexts[0] = "notes.txt - Notepad";
    g_rowTexts[2] = "Calculator - Scientific";
    ASSERT_TRUE(rebuildAndWait());
    std::vector<LONG> both = {childOf(0), childOf(2)};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(names(), both) << "each renamed row, in row order";

    UnhookWinEvent(hook);
    list.Release();
    DestroyWindow(host);
    g_rowTexts.clear();
}

// The focus is visible ------------------------------------------------------------------------

// What a window shows in its client area: one 32-bit pixel per point, row by row.
struct ClientPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
ClientPicture PictureOf(HWND window) {
    UpdateWindow(window);
    ClientPicture picture;
    RECT client;
    GetClientRect(window, &client);
    picture.width = client.right;
    picture.height = client.bottom;
    HDC dc = GetDC(window);
    picture.pixels = CopyPixels(dc, picture.width, picture.height);
    ReleaseDC(window, dc);
    return picture;
}

// Where two pictures of one window differ.
struct Difference {
    int count = 0;
    int offEdge = 0;  // differing points not on the edge of `frame`
};
Difference Compare(const ClientPicture& a, const ClientPicture& b, const RECT& frame) {
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.count = d.offEdge = -1;
        return d;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t at = static_cast<size_t>(y) * a.width + x;
            if ((a.pixels[at] & 0xFFFFFF) == (b.pixels[at] & 0xFFFFFF)) continue;
            ++d.count;
            const bool inside =
                x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
            const bool edge =
                x == frame.left || x == frame.right - 1 || y == frame.top || y == frame.bottom - 1;
            if (!inside || !edge) ++d.offEdge;
        }
    return d;
}

// Gives the focus to a window of this thread and waits until it has it.
bool GiveFocus(HWND window) {
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
    SetFocus(window);
    return PumpUntil([&] { return GetFocus() == window; }, 5000);
}

class VisibleFocus : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppForTests());
        ResetRulesForDialogTests();
        g_settings.hideClosed = 0;
    }
    void TearDown() override {
        if (g_mainDialog) DestroyWindow(g_mainDialog);
    }
    // The main dialog's list box, with the focus on it (or, with `focused` false, on OK).
    static HWND ListWithFocus(bool focused) {
        HWND box = MainDialogList()->ListWindow();
        EXPECT_TRUE(GiveFocus(focused ? box : GetDlgItem(g_mainDialog, IDOK)));
        return box;
    }
};

// The main list shows where the keyboard is: the caret row, not selected, gets a focus
// rectangle when the list has the focus, and an empty list shows one a row high at its top;
// the rest of the list looks the same with the focus and without.
TEST_F(VisibleFocus, TheMainListShowsAFocusRectangleWithRowsAndWhenEmpty) {
    CreateMainDialog();
    ASSERT_NE(g_mainDialog, nullptr);
    CList& list = *MainDialogList();
    ASSERT_EQ(list.RowCount(), 0);
    const ClientPicture emptyAway = PictureOf(ListWithFocus(false));
    const ClientPicture emptyHere = PictureOf(ListWithFocus(true));
    const RECT firstRow = {0, 0, emptyHere.width, list.RowHeight()};
    const Difference empty = Compare(emptyAway, emptyHere, firstRow);
    EXPECT_GT(empty.count, 0) << "an empty list with the focus shows it";
    EXPECT_EQ(empty.offEdge, 0) << "as a rectangle one row high at the top";
    HoldForScreenshot("main-dialog-empty-focus", WindowRect(g_mainDialog));
    DestroyWindow(g_mainDialog);

    g_profile.windows[g_profile.windowCount++] = Entry("first");
    g_profile.windows[g_profile.windowCount++] = Entry("second");
    g_profile.windows[g_profile.windowCount++] = Entry("third");
    CreateMainDialog();
    ASSERT_NE(g_mainDialog, nullptr);
    CList& rows = *MainDialogList();
    ASSERT_EQ(rows.RowCount(), 3);
    HWND box = rows.ListWindow();
    rows.SelectRow(-1, false);
    SendMessageA(box, LB_SETCARETINDEX, 1, FALSE);
    ASSERT_EQ(rows.CaretRow(), 1);
    const ClientPicture away = PictureOf(ListWithFocus(false));
    const ClientPicture here = PictureOf(ListWithFocus(true));
    ASSERT_EQ(rows.CaretRow(), 1);
    RECT caret = {};
    SendMessageA(box, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&caret));
    const Difference withRows = Compare(away, here, caret);
    EXPECT_GT(withRows.count, 0) << "the caret row shows the focus";
    EXPECT_EQ(withRows.offEdge, 0) << "as a rectangle on the caret row's edge, nothing else";
}

// The pixels of a picture in a colour (a COLORREF; the picture's pixels are 0x00RRGGBB).
int CountColour(const ClientPicture& picture, COLORREF colour) {
    const uint32_t pixel = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    int count = 0;
    for (uint32_t p : picture.pixels) count += (p & 0xFFFFFF) == pixel;
    return count;
}

// A drawn menu's keyboard highlight is its focus cue: Down in the window menu changes the look
// of exactly one item, the one that a screen reader is told has the focus. With high contrast
// that item is drawn as the system draws a selection: filled with the highlight colour, its
// text in the highlighted-text colour.
TEST_F(VisibleFocus, TheKeyboardHighlightOfADrawnMenuIsSeenOnTheFocusedItem) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    constexpr int kNumber = 16;
    DeleteFileA((std::string(g_app.DataFolder()) + "\\(NRX)Win" + std::to_string(kNumber) + ".nxp")
                    .c_str());
    ASSERT_GE(CreateMainWindow(kNumber, nullptr, "Focus cue test", 1, 0, 150, 150, 400, 300), 0);
    HWND window = g_app.FrameworkWindow(kNumber);
    CFrameworkWindow* frame = CFrameworkWindow::FromWindow(window);
    ASSERT_NE(frame, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    for (int highContrast : {0, 1}) {
        DrawKit().OverrideHighContrast(highContrast);
        RecolourAllWindows();
        SetForegroundWindow(window);
        PumpUntil([&] { return GetForegroundWindow() == window; }, 5000);
        const RECT r = WindowRect(window);
        RightClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ASSERT_TRUE(PumpUntil([&] { return MenuModeActive(); }));
        CMenu* menu = frame->WindowMenu();
        ASSERT_TRUE(menu && menu->IsOpen());
        PumpUntil([] { return false; }, 300);  // the popup's first paint
        std::vector<ClientPicture> before;
        for (CUIItem* item : menu->Items()) before.push_back(PictureOf(item->Window()));

        PressKey(VK_DOWN);
        IAccessible* popup = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(menu->Popup(), OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&popup)),
                  S_OK);
        VARIANT focus;
        VariantInit(&focus);
        ASSERT_TRUE(PumpUntil([&] {
            VariantInit(&focus);
            return popup->get_accFocus(&focus) == S_OK && focus.vt == VT_I4 && focus.lVal > 0;
        }));
        PumpUntil([] { return false; }, 300);
        std::vector<long> changed;
        std::vector<ClientPicture> after;
        for (size_t i = 0; i < menu->Items().size(); ++i) {
            after.push_back(PictureOf(menu->Items()[i]->Window()));
            if (Compare(before[i], after[i], RECT{}).count != 0)
                changed.push_back(static_cast<long>(i) + 1);
        }
        EXPECT_EQ(changed, std::vector<long>{focus.lVal})
            << "items that changed their look, high contrast " << highContrast;
        if (highContrast && changed.size() == 1) {
            const ClientPicture& was = before[changed[0] - 1];
            const ClientPicture& is = after[changed[0] - 1];
            EXPECT_GT(CountColour(is, GetSysColor(COLOR_HIGHLIGHT)), is.width * is.height / 2)
                << "the focused item is filled with the highlight colour";
            // The item's image keeps its pixels; its text leaves the menu-text colour.
            EXPECT_LT(CountColour(is, GetSysColor(COLOR_MENUTEXT)) + 20,
                      CountColour(was, GetSysColor(COLOR_MENUTEXT)))
                << "its text is drawn in another colour than the menu text";
            EXPECT_GT(CountColour(is, GetSysColor(COLOR_HIGHLIGHTTEXT)), 20)
                << "in the highlighted-text colour";
        }
        popup->Release();
        CloseAllMenus();
        PumpUntil([] { return !MenuModeActive(); }, 5000);
    }
    DrawKit().OverrideHighContrast(-1);
    RecolourAllWindows();
    DestroyWindow(window);
    CoUninitialize();
}

// A link drawn by the program is framed while it has the focus, and the frame goes with it.
TEST_F(VisibleFocus, ALinkIsFramedWhileItHasTheFocus) {
    HWND dialog = CreateWindowExA(0, "#32770", "Link", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100,
                                  360, 160, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    CreateWindowExA(0, "Static", "C:\\Data\\Panewright", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10,
                    300, 24, dialog, reinterpret_cast<HMENU>(100), nullptr, nullptr);
    HWND other = CreateWindowExA(0, "Button", "Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 60,
                                 80, 24, dialog, nullptr, nullptr, nullptr);
    CHyperlink link;
    ASSERT_TRUE(link.Attach(dialog, 100, "C:\\Data\\Panewright"));
    ASSERT_TRUE(GiveFocus(other));
    const ClientPicture away = PictureOf(link.Window());
    ASSERT_TRUE(GiveFocus(link.Window()));
    const ClientPicture here = PictureOf(link.Window());
    RECT client;
    GetClientRect(link.Window(), &client);
    EXPECT_GT(Compare(away, here, client).count, 0) << "the focused link looks different";
    ASSERT_TRUE(GiveFocus(other));
    EXPECT_EQ(Compare(away, PictureOf(link.Window()), client).count, 0)
        << "and looks as before once the focus left";
    link.Detach();
    DestroyWindow(dialog);
}

// A check box on a group box's top line gives its text to the caption and keeps none itself; a
// screen reader still reads it as a check box named by the caption, checked or not, and can
// check it.
// A dialog whose group box has a check box on its caption line, where the group box starts its
// caption (7 pixels in), prepared as the program's dialogs are (the check box joins the
// caption), with a push button beside it; sized for the system's DPI as a dialog template would
// be.
struct CaptionCheckDialog {
    CaptionCheckDialog() {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        const auto at = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
        dialog = CreateWindowExA(0, "#32770", "Caption check box", WS_POPUP | WS_CAPTION, 100, 100,
                                 at(300), at(200), nullptr, nullptr, nullptr, nullptr);
        group = CreateWindowExA(0, "Button", "Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, at(10),
                                at(10), at(260), at(100), dialog, nullptr, nullptr, nullptr);
        check = CreateWindowExA(0, "Button", "&Remember places",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, at(10) + 7, at(10),
                                at(120), at(16), dialog, nullptr, nullptr, nullptr);
        button = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, at(200),
                                 at(130), at(75), at(23), dialog, reinterpret_cast<HMENU>(IDOK),
                                 nullptr, nullptr);
        if (dialog) PrepareDialog(dialog);
    }
    ~CaptionCheckDialog() {
        if (dialog) DestroyWindow(dialog);
    }
    bool Made() const { return dialog && group && check && button; }
    HWND dialog, group, check, button;
};

TEST(AccessibleCaptionCheckBox, IsNamedByTheCaptionItJoined) {
    ASSERT_TRUE(InitAppForTests());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CaptionCheckDialog d;
    ASSERT_TRUE(d.Made());
    HWND check = d.check;
    char text[64] = {};
    GetWindowTextA(check, text, sizeof(text));
    ASSERT_STREQ(text, "") << "the check box joined the caption";

    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(check, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(RoleOf(object, CHILDID_SELF), ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(NameOf(object, CHILDID_SELF), "Remember places");
    BSTR shortcut = nullptr;
    object->get_accKeyboardShortcut(Child(CHILDID_SELF), &shortcut);
    EXPECT_EQ(Narrow(shortcut), "Alt+R");
    EXPECT_EQ(StateOf(object, CHILDID_SELF) & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(object->accDoDefaultAction(Child(CHILDID_SELF)), S_OK);
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }))
        << "the default action checks it";
    EXPECT_EQ(StateOf(object, CHILDID_SELF) & STATE_SYSTEM_CHECKED, STATE_SYSTEM_CHECKED);
    EnableWindow(check, FALSE);
    EXPECT_EQ(StateOf(object, CHILDID_SELF) & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
    object->Release();
    CoUninitialize();
}

// The check box has no text of its own to frame: its square shows the focus, checked or not,
// and nothing else of it changes.
TEST(AccessibleCaptionCheckBox, ShowsTheFocusOnItsSquare) {
    ASSERT_TRUE(InitAppForTests());
    CaptionCheckDialog d;
    ASSERT_TRUE(d.Made());
    ShowWindow(d.dialog, SW_SHOW);
    // As after a key press: focus rectangles are shown.
    SendMessageA(d.dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    RECT square;
    GetClientRect(d.check, &square);
    for (bool checked : {false, true}) {
        SendMessageA(d.check, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        ASSERT_TRUE(GiveFocus(d.button));
        const ClientPicture away = PictureOf(d.check);
        ASSERT_TRUE(GiveFocus(d.check));
        const ClientPicture here = PictureOf(d.check);
        const Difference cue = Compare(away, here, square);
        EXPECT_GT(cue.count, 0) << "checked " << checked << ": the focused square shows it";
        EXPECT_EQ(cue.offEdge, 0) << "checked " << checked << ": as a rectangle on its edge";
    }
    HoldForScreenshot("caption-check-focus", WindowRect(d.dialog));
    // A change of its check repaints the square without a WM_PAINT: the cue stays.
    const ClientPicture before = PictureOf(d.check);
    SendMessageA(d.check, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(d.check, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(Compare(before, PictureOf(d.check), square).count, 0);
}

}  // namespace
