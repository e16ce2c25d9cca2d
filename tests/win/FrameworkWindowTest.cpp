// Framework windows in this process: creation and the "(NRX)Win" record, styles, locks and
// transparency through the window menu's commands, and the window menu itself opened by a real
// right click and driven by real key presses through the framework's message loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/FrameworkRecords.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/MessageLoop.h"
#include "tests/win/support/DisplayLayout.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"
#include "ui/Palette.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/FrameworkWindow.h"
#include "ui/win32/MessagePump.h"
#include "ui/win32/UIItem.h"

using namespace pwtest;

namespace {

// A framework window of its own number, destroyed with the test; its record file removed first.
class TestFrame {
  public:
    explicit TestFrame(int number, uint32_t flags = 0, int left = 0, int top = 0, int width = 0,
                       int height = 0, bool keepRecord = false) {
        if (!keepRecord) DeleteRecord(number);
        index = CreateMainWindow(number, nullptr, "Framework window test", 1, flags, left, top,
                                 width, height);
        window = g_app.FrameworkWindow(number);
        frame = CFrameworkWindow::FromWindow(window);
    }
    ~TestFrame() {
        CloseAllMenus();
        if (window && IsWindow(window)) DestroyWindow(window);
    }
    static void DeleteRecord(int number) {
        std::string path =
            std::string(g_app.DataFolder()) + "\\(NRX)Win" + std::to_string(number) + ".nxp";
        DeleteFileA(path.c_str());
    }
    void Show() {
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
        PumpUntil([this] { return GetForegroundWindow() == window; }, 5000);
    }
    LONG_PTR Style() const { return GetWindowLongPtrA(window, GWL_STYLE); }
    LONG_PTR ExStyle() const { return GetWindowLongPtrA(window, GWL_EXSTYLE); }
    void Command(uint16_t id) { SendMessageA(window, kMsgItemCommand, id, 0); }
    int index = -1;
    HWND window = nullptr;
    CFrameworkWindow* frame = nullptr;
};

TEST(FrameworkWindow, BuiltInCommandsAndImagesAreDefinedAtStart) {
    ASSERT_TRUE(InitAppForTests());
    const CommandDefinition* onTop = Commands().Find(61712);
    ASSERT_NE(onTop, nullptr);
    EXPECT_EQ(onTop->type, kItemButton);
    EXPECT_EQ(onTop->flags & 0x0000F1FF, 0x1181u);
    EXPECT_GE(DrawKit().FindImage(61712), 0);
    EXPECT_GE(DrawKit().FindImage(61789), 0);
    const CommandDefinition* custom = Commands().Find(61747);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->type, kItemMenu);
    EXPECT_TRUE(custom->flags & kCmdStyle24);  // a split item: "Custom" plus its colour submenu
    int w = 0, h = 0;
    EXPECT_GE(DrawKit().GetImageSize(61748, &w, &h), 0);  // owner-drawn colour swatch
    EXPECT_EQ(w, static_cast<int>(16 * DrawKit().DpiFactor()));
    for (uint16_t id : {61440, 61701, 61729, 61766, 61777, 61787})
        EXPECT_NE(Commands().Find(id), nullptr) << id;
}

TEST(FrameworkWindow, DefaultPlaceOfWindowThreeIsSteppedAndWrapped) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(3);
    ASSERT_GE(f.index, 0);
    MONITORINFO info = {sizeof(info)};
    GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT m = info.rcMonitor;
    const int width = (m.right - m.left) * 2 / 3;
    const int height = (m.bottom - m.top) * 2 / 3;
    const int left = ((m.right - m.left - width) / 2 + 120) % (m.right - width);
    const int top = ((m.bottom - m.top - height) / 2 + 120) % (m.bottom - height);
    RECT r = WindowRect(f.window);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_FALSE(IsWindowVisible(f.window));  // created hidden
    char className[32] = {};
    GetClassNameA(f.window, className, sizeof(className));
    EXPECT_STREQ(className, "NRXWindow");
}

TEST(FrameworkWindow, CloseWritesTheRecordAndTheNextCreationReadsIt) {
    ASSERT_TRUE(InitAppForTests());
    {
        TestFrame f(7, 0x2, 100, 120, 400, 300);
        ASSERT_GE(f.index, 0);
        SetWindowPos(f.window, nullptr, 140, 160, 420, 310, SWP_NOZORDER | SWP_NOACTIVATE);
        f.frame->SetTransparency(30, true);
        SendMessageA(f.window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(f.window));  // closing only writes the record
        WindowPositionRecord record = {};
        ASSERT_EQ(ReadDataFile("(NRX)Win", 7, &record, sizeof(record)), sizeof(record));
        EXPECT_EQ(record.left, 140);
        EXPECT_EQ(record.top, 160);
        EXPECT_EQ(record.width, 420);
        EXPECT_EQ(record.height, 310);
        EXPECT_EQ(record.flags, 0x2u);
        EXPECT_EQ(record.appearance, 30u | 0x1000u);
    }
    // Created again with other values: the record wins, flag word and transparency included.
    TestFrame again(7, 0x400, 10, 10, 200, 200, true);
    ASSERT_GE(again.index, 0);
    RECT r = WindowRect(again.window);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 160);
    EXPECT_EQ(r.right - r.left, 420);
    EXPECT_EQ(again.frame->Flags(), 0x2u);
    EXPECT_EQ(again.frame->Transparency(), 30);
    EXPECT_TRUE(again.frame->ClickThrough());
    EXPECT_TRUE(again.Style() & WS_THICKFRAME);
}

TEST(FrameworkWindow, CaptionStylesRestyleInPlace) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(8, 0x2, 200, 150, 400, 300);
    ASSERT_GE(f.index, 0);
    f.Show();
    EXPECT_EQ(f.Style() & WS_CAPTION, WS_CAPTION);
    RECT before = WindowRect(f.window);
    f.Command(kWmCaptionSmall);
    EXPECT_TRUE(f.ExStyle() & WS_EX_TOOLWINDOW);
    f.Command(kWmCaptionNone);
    EXPECT_NE(f.Style() & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(f.Style() & WS_DLGFRAME);
    f.Command(kWmCaptionBorderless);
    EXPECT_EQ(f.Style() & (WS_CAPTION | WS_DLGFRAME | WS_THICKFRAME), 0);
    EXPECT_TRUE(f.frame->Flags() & kWinBorderless);
    f.Command(kWmCaptionNormal);
    EXPECT_EQ(f.Style() & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(f.Style() & WS_THICKFRAME);
    EXPECT_FALSE(f.ExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(IsWindowVisible(f.window));
    RECT after = WindowRect(f.window);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(f.frame->NormalRect().left, before.left);

    f.Command(kWmShowOnTaskbar);
    EXPECT_TRUE(f.ExStyle() & WS_EX_APPWINDOW);
    f.Command(kWmAlwaysOnTop);
    EXPECT_TRUE(f.ExStyle() & WS_EX_TOPMOST);
    f.Command(kWmAlwaysOnTop);
    // Wine 8 keeps WS_EX_TOPMOST after SetWindowPos(HWND_NOTOPMOST) on these windows, so only
    // the flag word is checked for the way back.
    EXPECT_FALSE(f.frame->Flags() & kWinAlwaysOnTop);
}

TEST(FrameworkWindow, TransparencyAndGhost) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(9, 0, 220, 170, 300, 200);
    ASSERT_GE(f.index, 0);
    f.Show();
    f.Command(61782);  // 50 %
    EXPECT_TRUE(f.ExStyle() & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD how = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(f.window, nullptr, &alpha, &how));
    EXPECT_EQ(alpha, 127);
    EXPECT_TRUE(how & LWA_ALPHA);
    EXPECT_FALSE(f.ExStyle() & WS_EX_TRANSPARENT);
    f.Command(kWmGhost);
    EXPECT_TRUE(f.ExStyle() & WS_EX_TRANSPARENT);
    EXPECT_TRUE(f.frame->ClickThrough());
    f.Command(kWmTransparencyOff);
    EXPECT_FALSE(f.ExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT));
    EXPECT_FALSE(f.frame->ClickThrough());
}

int g_colourChangesHeard = 0;
LRESULT CALLBACK CountColourChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOLORCHANGE) ++g_colourChangesHeard;
    return DefWindowProcA(window, message, wParam, lParam);
}

// High contrast switched on or off while the program runs: the first framework window hears
// the system's broadcast, the drawn controls take the system's colours as they are (or their
// scheme's again), every window is repainted, and the controls of other windows (as a dialog's
// common controls) are told of the change.
TEST(FrameworkWindow, ASwitchOfHighContrastRecoloursAndRepaints) {
    ASSERT_TRUE(InitAppForTests());
    CDrawKit& kit = DrawKit();
    AppSettingsRecord& settings = g_app.MutableAppSettings();
    const uint8_t savedScheme = settings.colourScheme;
    settings.colourScheme = kSchemeDefault;
    kit.ComputeColors();
    const COLORREF schemeBackground = kit.Color(0);
    ASSERT_NE(schemeBackground, GetSysColor(COLOR_BTNFACE));
    TestFrame f(16, 0, 200, 150, 300, 200);
    ASSERT_GE(f.index, 0);
    f.Show();
    PumpFor(200);
    ASSERT_FALSE(GetUpdateRect(f.window, nullptr, FALSE));
    HWND first = g_app.FrameworkWindows().front()->Window();
    WNDCLASSA listener = {};
    listener.lpfnWndProc = CountColourChanges;
    listener.hInstance = GetModuleHandleA(nullptr);
    listener.lpszClassName = "PwColourListener";
    RegisterClassA(&listener);
    HWND dialogLike = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                      nullptr, nullptr);
    HWND control = CreateWindowExA(0, "PwColourListener", "", WS_CHILD, 0, 0, 10, 10, dialogLike,
                                   nullptr, listener.hInstance, nullptr);
    ASSERT_NE(control, nullptr);

    struct Case {
        int highContrast;
        UINT message;
        WPARAM wParam;
    };
    for (const Case& c : {Case{1, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST},
                          Case{0, WM_SYSCOLORCHANGE, 0}}) {
        kit.OverrideHighContrast(c.highContrast);
        const int heard = g_colourChangesHeard;
        SendMessageA(first, c.message, c.wParam, 0);
        EXPECT_EQ(g_colourChangesHeard, heard + 1) << "message " << c.message;
        if (c.highContrast) {
            EXPECT_EQ(kit.Color(0), GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(kit.Color(4), GetSysColor(COLOR_MENUTEXT));
            EXPECT_EQ(kit.Color(10), GetSysColor(COLOR_ACTIVECAPTION));
            EXPECT_EQ(kit.Color(45), GetSysColor(COLOR_HIGHLIGHT));
        } else {
            EXPECT_EQ(kit.Color(0), schemeBackground);
        }
        EXPECT_TRUE(GetUpdateRect(f.window, nullptr, FALSE))
            << "not repainted after message " << c.message;
        PumpFor(200);
    }
    // Another setting's change leaves the palette alone.
    kit.OverrideHighContrast(1);
    SendMessageA(first, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_EQ(kit.Color(0), schemeBackground);

    kit.OverrideHighContrast(-1);
    settings.colourScheme = savedScheme;
    kit.ComputeColors();
    DestroyWindow(dialogLike);
}

TEST(FrameworkWindow, LocksRefuseMovesAndSizes) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(10, 0x2, 100, 100, 300, 200);
    ASSERT_GE(f.index, 0);
    f.Command(kWmLockSize);
    SetWindowPos(f.window, nullptr, 110, 110, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r = WindowRect(f.window);
    EXPECT_EQ(r.left, 110);            // moved
    EXPECT_EQ(r.right - r.left, 300);  // not resized
    // No sizing cursor on the border while the size is locked.
    EXPECT_TRUE(SendMessageA(f.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(f.window),
                             MAKELPARAM(HTRIGHT, WM_MOUSEMOVE)));
    f.Command(kWmLockSize);
    f.Command(kWmLockPosition);
    SetWindowPos(f.window, nullptr, 300, 300, 320, 220, SWP_NOZORDER | SWP_NOACTIVATE);
    r = WindowRect(f.window);
    EXPECT_EQ(r.left, 110);  // not moved
    EXPECT_EQ(r.right - r.left, 320);
    f.Command(kWmLockAll);
    EXPECT_EQ(f.frame->Flags() & kWinAllLocks, kWinAllLocks);
    f.Command(kWmLockAll);
    EXPECT_EQ(f.frame->Flags() & kWinAllLocks, 0u);
}

TEST(FrameworkWindow, StatusTextsStartReadyAndFollowTheHotItem) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(11);
    ASSERT_GE(f.index, 0);
    EXPECT_EQ(f.frame->StatusText(), "Ready");
    f.frame->SetStatusText(-2, "Keeps the window on top of all others");
    EXPECT_EQ(f.frame->StatusText(), "Keeps the window on top of all others");
    f.frame->SetStatusText(-2, "");
    EXPECT_EQ(f.frame->StatusText(), "Ready");
}

// After a display change every window not locked against it is scaled from its old monitor to
// the new one; here the old table says the monitor was twice as large.
TEST(FrameworkWindow, DisplayChangeScalesUnlockedWindows) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame moving(16, 0x2, 200, 100, 400, 300);
    TestFrame locked(17, 0x2 | kWinLockResolution, 200, 100, 400, 300);
    TestFrame kept(18, 0x2 | kWinKeepOnDisplayChange, 200, 100, 400, 300);
    ASSERT_GE(moving.index, 0);
    ASSERT_GE(locked.index, 0);
    ASSERT_GE(kept.index, 0);
    MeasureMonitors();
    const PwRect now = g_app.monitors[0].rects[0];
    g_app.monitors[0].count = 1;
    g_app.monitors[0].rects[0] = {now.left, now.top, now.left + 2 * now.Width(),
                                  now.top + 2 * now.Height()};
    SendMessageA(g_app.PhantomWindow(), WM_DISPLAYCHANGE, 32, 0);
    RECT r = WindowRect(moving.window);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 150);
    EXPECT_FALSE(IsWindowVisible(moving.window));  // moved without being shown
    EXPECT_EQ(WindowRect(locked.window).left, 200);
    EXPECT_EQ(WindowRect(kept.window).right - WindowRect(kept.window).left, 400);
    MeasureMonitors();
}

// On the harness's two-monitor display: a window on the docked monitor is scaled onto the
// monitor that takes its place when the dock goes, where the user still sees it.
TEST(TwoMonitorsFrameworkWindow, UndockingMovesAWindowOntoTheMonitorLeft) {
    if (!HasDisplayLayouts()) GTEST_SKIP() << "needs the harness's two-monitor display";
    ASSERT_TRUE(InitAppForTests());
    ASSERT_TRUE(SetMonitorCount(2));
    TestFrame docked(20, 0x2, 1400, 100, 400, 300);
    ASSERT_GE(docked.index, 0);
    ASSERT_EQ(WindowRect(docked.window).left, 1400);

    ASSERT_TRUE(SetMonitorCount(1));
    // 1024x768 at 1280,0 becomes 1280x1024 at 0,0: the offset 120,100 and the size scale by
    // 1.25 and 4/3.
    RECT r = WindowRect(docked.window);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 133);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 400);
    EXPECT_TRUE(Inside(r, kPrimaryMonitor));
    MeasureMonitors();
}

// Tab moves the focus among the window's tab stops (Shift+Tab backwards, wrapping around) in the
// framework's message loop.
TEST(FrameworkWindow, TabMovesBetweenItsTabStops) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(19, 0, 150, 150, 300, 200);
    ASSERT_GE(f.index, 0);
    HWND first = CreateWindowExA(0, "BUTTON", "One", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 80,
                                 24, f.window, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, "BUTTON", "Two", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 40,
                                  80, 24, f.window, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "BUTTON", "No stop", WS_CHILD | WS_VISIBLE, 10, 70, 80, 24, f.window,
                    nullptr, nullptr, nullptr);
    f.Show();
    SetFocus(first);
    PressKey(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == second; }, 5000));
    PressKey(VK_TAB);  // wraps around, past the child that is no tab stop
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == first; }, 5000));
    INPUT shiftTab[4] = {};
    for (INPUT& in : shiftTab) in.type = INPUT_KEYBOARD;
    shiftTab[0].ki.wVk = VK_SHIFT;
    shiftTab[1].ki.wVk = VK_TAB;
    shiftTab[2].ki.wVk = VK_TAB;
    shiftTab[2].ki.dwFlags = KEYEVENTF_KEYUP;
    shiftTab[3].ki.wVk = VK_SHIFT;
    shiftTab[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, shiftTab, sizeof(INPUT));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == second; }, 5000));
}

// A borderless window is sized by dragging its border with the mouse; with "Window Size" locked
// the border does not react.
TEST(FrameworkWindow, BorderlessWindowIsSizedByDraggingItsBorder) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(20, kWinBorderless, 200, 150, 300, 200);
    ASSERT_GE(f.index, 0);
    f.Show();
    // The left edge, 2 pixels inside: zone "left".
    MoveMouse({202, 250});
    PumpFor(200);
    MouseButtonAt({202, 250}, MOUSEEVENTF_LEFTDOWN);
    PumpFor(200);
    MoveMouse({172, 260});
    ASSERT_TRUE(PumpUntil([&] { return WindowRect(f.window).left == 170; }, 5000));
    MouseButtonAt({172, 260}, MOUSEEVENTF_LEFTUP);
    PumpFor(200);
    RECT r = WindowRect(f.window);
    EXPECT_EQ(r.right, 500);  // the other edges stay
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.bottom, 350);

    f.Command(kWmLockSize);
    MoveMouse({172, 250});
    PumpFor(200);
    MouseButtonAt({172, 250}, MOUSEEVENTF_LEFTDOWN);
    PumpFor(200);
    MoveMouse({150, 250});
    PumpFor(300);
    MouseButtonAt({150, 250}, MOUSEEVENTF_LEFTUP);
    PumpFor(200);
    EXPECT_EQ(WindowRect(f.window).left, 170);
}

TEST(WindowMenu, OpensAtARightClickAndFollowsTheKeyboard) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(12, 0x2, 150, 150, 400, 300);
    ASSERT_GE(f.index, 0);
    f.Show();
    RECT r = WindowRect(f.window);
    POINT click = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    RightClickAt(click);
    ASSERT_TRUE(PumpUntil([&] { return MenuModeActive(); }));
    CMenu* menu = f.frame->WindowMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsOpen());
    RECT popup;
    GetWindowRect(menu->Popup(), &popup);
    EXPECT_EQ(popup.left, click.x);  // opens at the cursor
    EXPECT_EQ(popup.top, click.y);
    ASSERT_EQ(menu->Items().size(), 6u);
    EXPECT_EQ(menu->Items()[0]->Id(), kWmAlwaysOnTop);

    // Down highlights "Always on Top", Down again "Show on Taskbar"; Up goes back.
    PressKey(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return menu->HighlightedIndex() == 0; }));
    PressKey(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return menu->HighlightedIndex() == 1; }));
    PressKey(VK_UP);
    ASSERT_TRUE(PumpUntil([&] { return menu->HighlightedIndex() == 0; }));
    // Up from the first wraps to the last, "Transparency"; Right opens it with its first item.
    PressKey(VK_UP);
    ASSERT_TRUE(PumpUntil([&] { return menu->HighlightedIndex() == 5; }));
    PressKey(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubmenu() != nullptr; }));
    CMenu* transparency = menu->OpenSubmenu();
    EXPECT_EQ(transparency->Id(), kWmTransparency);
    ASSERT_TRUE(PumpUntil([&] { return transparency->HighlightedIndex() == 0; }));
    // Down skips the separator: "10%".
    PressKey(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return transparency->HighlightedIndex() == 2; }));
    // Escape closes only the submenu; Left would have done the same.
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubmenu() == nullptr; }));
    EXPECT_TRUE(menu->IsOpen());
    // Back in: Enter on "50%" applies it and closes every menu.
    PressKey(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubmenu() != nullptr; }));
    for (int i = 0; i < 5; ++i) PressKey(VK_DOWN);  // Off, 10, 20, 30, 40, 50 (separator skipped)
    CMenu* sub = menu->OpenSubmenu();
    ASSERT_TRUE(PumpUntil([&] {
        return sub->HighlightedIndex() >= 0 && sub->Items()[sub->HighlightedIndex()]->Id() == 61782;
    }));
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !MenuModeActive(); }));
    EXPECT_EQ(f.frame->Transparency(), 50);
    BYTE alpha = 0;
    GetLayeredWindowAttributes(f.window, nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 127);
}

TEST(WindowMenu, ClickOutsideClosesAndChecksFollowTheWindow) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(13, kWinAlwaysOnTop, 150, 150, 400, 300);
    ASSERT_GE(f.index, 0);
    f.Show();
    RECT r = WindowRect(f.window);
    RightClickAt({r.left + 40, r.top + 60});
    ASSERT_TRUE(PumpUntil([&] { return MenuModeActive(); }));
    EXPECT_TRUE(Commands().Find(kWmAlwaysOnTop)->flags & kCmdChecked);
    EXPECT_FALSE(Commands().Find(kWmShowOnTaskbar)->flags & kCmdChecked);
    EXPECT_FALSE(Commands().Find(kWmGhost)->flags & kCmdEnabled);  // transparency is off
    // A click with the left button away from the menu closes it and sends no command.
    LeftClickAt({r.right - 20, r.bottom - 20});
    ASSERT_TRUE(PumpUntil([&] { return !MenuModeActive(); }));
    EXPECT_TRUE(f.frame->Flags() & kWinAlwaysOnTop);
}

// A click on a menu item with the mouse: pressing, then releasing over the item sends its
// command; pressing, leaving and releasing elsewhere does not.
TEST(WindowMenu, MouseClickOnAnItemSendsItsCommand) {
    ASSERT_TRUE(InitAppForTests());
    TestFrame f(14, 0, 150, 150, 400, 300);
    ASSERT_GE(f.index, 0);
    f.Show();
    RECT r = WindowRect(f.window);
    RightClickAt({r.left + 50, r.top + 50});
    ASSERT_TRUE(PumpUntil([&] { return MenuModeActive(); }));
    CMenu* menu = f.frame->WindowMenu();
    RECT onTop, taskbar;
    GetWindowRect(menu->Items()[0]->Window(), &onTop);
    GetWindowRect(menu->Items()[1]->Window(), &taskbar);
    // Press on "Show on Taskbar", release on "Always on Top": nothing happens.
    const POINT taskbarPoint = {(taskbar.left + taskbar.right) / 2,
                                (taskbar.top + taskbar.bottom) / 2};
    const POINT onTopPoint = {(onTop.left + onTop.right) / 2, (onTop.top + onTop.bottom) / 2};
    MoveMouse(taskbarPoint);
    PumpFor(100);
    MouseButtonAt(taskbarPoint, MOUSEEVENTF_LEFTDOWN);
    PumpFor(100);
    MoveMouse(onTopPoint);
    PumpFor(100);
    MouseButtonAt(onTopPoint, MOUSEEVENTF_LEFTUP);
    PumpFor(300);
    EXPECT_FALSE(f.frame->Flags() & (kWinShowOnTaskbar | kWinAlwaysOnTop));
    EXPECT_TRUE(MenuModeActive());
    // A real click on "Always on Top".
    MouseButtonAt(onTopPoint, MOUSEEVENTF_LEFTDOWN);
    PumpFor(100);
    MouseButtonAt(onTopPoint, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return !MenuModeActive(); }));
    EXPECT_TRUE(f.frame->Flags() & kWinAlwaysOnTop);
    EXPECT_TRUE(f.ExStyle() & WS_EX_TOPMOST);
}

// Screenshots of the window menu in each colour scheme: run by scripts/screenshot-window-menu,
// which takes a picture each time this test holds the menu open.
// The window menu opened by a right click, its "Color" submenu by the keyboard, held for a
// picture cropped to the window and its open menus (with 4 pixels more to the right and below).
void HoldWindowMenu(TestFrame& f, const std::string& name) {
    RightClickAt({140, 130});
    ASSERT_TRUE(PumpUntil([&] { return MenuModeActive(); }));
    CMenu* menu = f.frame->WindowMenu();
    PressKey(VK_UP);
    PressKey(VK_UP);
    PressKey(VK_UP);  // "Color"
    ASSERT_TRUE(PumpUntil([&] { return menu->HighlightedIndex() == 3; }));
    PressKey(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubmenu() != nullptr; }));
    PumpFor(300);
    RECT all = WindowRect(f.window);
    for (CMenu* m = menu; m; m = m->OpenSubmenu()) {
        RECT popup;
        GetWindowRect(m->Popup(), &popup);
        UnionRect(&all, &all, &popup);
    }
    all.right += 4;
    all.bottom += 4;
    ASSERT_TRUE(HoldForScreenshot("window-menu-" + name, all));
    CloseAllMenus();
    PumpFor(100);
}

// Screenshots of the window menu in each colour scheme: run by scripts/screenshot-window-menu,
// which takes a picture each time this test holds the menu open.
TEST(WindowMenu, DISABLED_ShowsInEachColourScheme) {
    ASSERT_TRUE(InitAppForTests());
    ASSERT_NE(std::getenv("PW_SCREENSHOT_DIR"), nullptr);
    TestFrame f(15, 0x2, 60, 60, 420, 300);
    ASSERT_GE(f.index, 0);
    SetWindowTextA(f.window, "Panewright");
    f.Show();
    const char* names[3] = {"none", "default", "custom"};
    for (int scheme = 0; scheme < 3; ++scheme) {
        f.Command(static_cast<uint16_t>(kWmColorNone + scheme));
        HoldWindowMenu(f, names[scheme]);
    }
}

// The same with high contrast on, over any scheme: run by scripts/screenshot-high-contrast, in a
// prefix whose system colours are a high-contrast scheme (Wine never reports high contrast on,
// so the drawing kit is told).
TEST(WindowMenu, DISABLED_ShowsInHighContrast) {
    ASSERT_TRUE(InitAppForTests());
    ASSERT_NE(std::getenv("PW_SCREENSHOT_DIR"), nullptr);
    ASSERT_EQ(GetSysColor(COLOR_WINDOW), RGB(0, 0, 0)) << "needs the high-contrast prefix";
    TestFrame f(15, 0x2, 60, 60, 420, 300);
    ASSERT_GE(f.index, 0);
    SetWindowTextA(f.window, "Panewright");
    f.Show();
    f.Command(kWmColorDefault);
    DrawKit().OverrideHighContrast(1);
    RecolourAllWindows();
    HoldWindowMenu(f, "high-contrast");
    DrawKit().OverrideHighContrast(-1);
    RecolourAllWindows();
}

}  // namespace
