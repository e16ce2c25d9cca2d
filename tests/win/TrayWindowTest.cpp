// Windows hidden to the tray: the engine in this process behind a main window of its own acts on
// real windows of other processes; the end-to-end cases run the real program with its hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Records.h"
#include "engine/TraySlots.h"
#include "engine/win32/Engine.h"
#include "engine/win32/MainWindow.h"
#include "framework/win32/Application.h"
#include "hooklib/HookMessages.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"

using namespace pwtest;

namespace {

constexpr UINT kFirstIcon = 1024;

bool Visible(HWND window) {
    Settle(window);
    return IsWindowVisible(window) != FALSE;
}

class TrayWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        main_ = InProcessMainWindow();
        ASSERT_NE(main_, nullptr);
        BuildDefaultSettings(g_settings, true, "Default");
        BuildDefaultProfile(g_profile, "Panewright");
    }
    void TearDown() override {
        RestoreAllTrayWindows();
        PumpMessages();
    }

    HWND StartWindow(const char* title) {
        windows_.push_back(std::make_unique<TestWindowProcess>());
        std::string arguments = std::string("\"title=") + title + "\"";
        if (!windows_.back()->Start(Bits(), arguments)) return nullptr;
        return windows_.back()->Window();
    }
    // As the hook library reports a right click on the minimize button.
    void RightClickMinimize(HWND window) {
        PostMessageA(main_, HM_MINBUTTONRCLICK, 0, reinterpret_cast<LPARAM>(window));
        PumpMessages();
    }
    void Notify(UINT icon, UINT mouse) {
        PostMessageA(main_, HM_TRAYNOTIFY, icon, mouse);
        PumpMessages();
    }
    // Opens the icon's menu and picks an entry with the keyboard: downs is the number of arrow
    // presses from no selection (1 pin, 2 close, 3 the last entry).
    void ChooseFromMenu(UINT icon, int downs) {
        PostMessageA(main_, HM_TRAYNOTIFY, icon, WM_RBUTTONUP);
        for (int i = 0; i < downs; ++i) PostMessageA(main_, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(main_, WM_KEYDOWN, VK_RETURN, 0);
        PumpMessages();
        PumpMessages();
    }
    bool IconFor(UINT icon) { return NotifyIconExists(main_, icon); }

    HWND main_ = nullptr;
    std::vector<std::unique_ptr<TestWindowProcess>> windows_;
};

TEST_F(TrayWindowTest, HiddenWindowGetsAnIconWhoseLeftClickBringsItBack) {
    HWND window = StartWindow("Tray me");
    ASSERT_NE(window, nullptr);
    NotifyRecorder recorder;
    RightClickMinimize(window);
    EXPECT_TRUE(WaitFor([&] { return !Visible(window); }));
    ASSERT_TRUE(IconFor(kFirstIcon));
    ASSERT_GE(recorder.Calls().size(), 1u);
    const NotifyCall& add = recorder.Calls()[0];
    EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(add.tip, "Tray me");
    EXPECT_EQ(add.owner, main_);
    EXPECT_NE(add.icon, nullptr);

    Notify(kFirstIcon, WM_MOUSEMOVE);
    EXPECT_TRUE(IconFor(kFirstIcon)) << "a hidden window keeps its icon";
    Notify(kFirstIcon, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return Visible(window); }));
    EXPECT_FALSE(IconFor(kFirstIcon));
}

TEST_F(TrayWindowTest, WindowShownOrDestroyedByItsProgramLosesItsIcon) {
    HWND first = StartWindow("Shown by its program");
    HWND second = StartWindow("Destroyed");
    ASSERT_TRUE(first && second);
    RightClickMinimize(first);
    RightClickMinimize(second);
    ASSERT_TRUE(IconFor(kFirstIcon) && IconFor(kFirstIcon + 1));

    // The report of a show before it happened changes nothing.
    PostMessageA(main_, HM_WINDOWSHOWN, 0, reinterpret_cast<LPARAM>(first));
    PumpMessages();
    EXPECT_TRUE(IconFor(kFirstIcon));
    ShowWindowAsync(first, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return Visible(first); }));
    PostMessageA(main_, HM_WINDOWSHOWN, 0, reinterpret_cast<LPARAM>(first));
    PumpMessages();
    EXPECT_FALSE(IconFor(kFirstIcon));

    PostMessageA(second, WM_CLOSE, 0, 0);
    ASSERT_TRUE(windows_[1]->Process().WaitForExit());
    PostMessageA(main_, HM_WINDOWSHOWN, WM_NCDESTROY, reinterpret_cast<LPARAM>(second));
    PumpMessages();
    EXPECT_FALSE(IconFor(kFirstIcon + 1));
}

TEST_F(TrayWindowTest, PinnedIconStaysAndItsLeftClicksAlternateHideAndShow) {
    HWND window = StartWindow("Pinned");
    ASSERT_NE(window, nullptr);
    RightClickMinimize(window);
    ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));
    ChooseFromMenu(kFirstIcon, 1);  // "Pin Tray Icon"

    Notify(kFirstIcon, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return Visible(window); })) << "pinned: shown";
    EXPECT_TRUE(IconFor(kFirstIcon)) << "a pinned icon stays while its window is shown";
    Notify(kFirstIcon, WM_MOUSEMOVE);
    EXPECT_TRUE(IconFor(kFirstIcon));
    Notify(kFirstIcon, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return !Visible(window); })) << "pinned: hidden again";
    Notify(kFirstIcon, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return Visible(window); }));

    // A right click on the minimize button of the shown, pinned window hides it in its slot.
    RightClickMinimize(window);
    EXPECT_TRUE(WaitFor([&] { return !Visible(window); }));
    EXPECT_TRUE(IconFor(kFirstIcon));
    EXPECT_FALSE(IconFor(kFirstIcon + 1));

    ChooseFromMenu(kFirstIcon, 3);  // "Show Window" for a hidden pinned window
    EXPECT_TRUE(WaitFor([&] { return Visible(window); }));
    EXPECT_TRUE(IconFor(kFirstIcon));
    ChooseFromMenu(kFirstIcon, 3);  // now "Hide Window"
    EXPECT_TRUE(WaitFor([&] { return !Visible(window); }));
}

TEST_F(TrayWindowTest, MenuRestoresOrClosesTheWindow) {
    HWND restored = StartWindow("Restored from the menu");
    HWND closed = StartWindow("Closed from the menu");
    ASSERT_TRUE(restored && closed);
    RightClickMinimize(restored);
    RightClickMinimize(closed);
    ASSERT_TRUE(WaitFor([&] { return !Visible(restored) && !Visible(closed); }));

    ChooseFromMenu(kFirstIcon, 3);  // "Restore Window"
    EXPECT_TRUE(WaitFor([&] { return Visible(restored); }));
    EXPECT_FALSE(IconFor(kFirstIcon));

    ChooseFromMenu(kFirstIcon + 1, 2);  // "Close Window"
    EXPECT_TRUE(windows_[1]->Process().WaitForExit()) << "the window was asked to close";
    EXPECT_FALSE(IconFor(kFirstIcon + 1));
}

// A program that no longer answers gets its window into the tray without freezing the engine: the
// icon falls back to the class or system icon and the hide waits in the window's queue.
TEST_F(TrayWindowTest, HungWindowDoesNotFreezeTheEngine) {
    windows_.push_back(std::make_unique<TestWindowProcess>());
    ASSERT_TRUE(windows_.back()->Start(Bits(), "title=Hung hang=300"));
    HWND hung = windows_.back()->Window();
    DWORD_PTR result = 0;
    ASSERT_TRUE(WaitFor([&] {
        return !SendMessageTimeoutA(hung, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &result);
    })) << "the test window never stopped answering";

    NotifyRecorder recorder;
    MinimizeToTray(hung);  // a plain send of WM_GETICON would never come back
    EXPECT_TRUE(IconFor(kFirstIcon));
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_NE(recorder.Calls()[0].icon, nullptr);
    EXPECT_EQ(recorder.Calls()[0].tip, "Hung");

    windows_.back()->Process().Kill();
    PostMessageA(main_, HM_WINDOWSHOWN, WM_NCDESTROY, reinterpret_cast<LPARAM>(hung));
    PumpMessages();
    EXPECT_FALSE(IconFor(kFirstIcon));
}

// Up to 64 windows fit; the 65th is left as it is. Windows of this process serve here, shown
// without activation: Wine takes seconds to hide a window that was once active.
TEST_F(TrayWindowTest, The65thWindowIsLeftAlone) {
    std::vector<HWND> windows;
    for (int i = 0; i < 65; ++i) {
        std::string title = "Window " + std::to_string(i);
        windows.push_back(CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, "STATIC",
                                          title.c_str(), WS_POPUP, 10 + i, 10 + i, 120, 80, nullptr,
                                          nullptr, nullptr, nullptr));
        ASSERT_NE(windows.back(), nullptr);
        ShowWindow(windows.back(), SW_SHOWNA);
    }
    NotifyRecorder recorder;
    for (HWND window : windows) MinimizeToTray(window);
    for (int i = 0; i < 64; ++i) EXPECT_FALSE(IsWindowVisible(windows[i])) << i;
    EXPECT_TRUE(IsWindowVisible(windows[64]));
    EXPECT_TRUE(IconFor(kFirstIcon + 63));
    int adds = 0;
    for (const NotifyCall& call : recorder.Calls())
        if (call.message == NIM_ADD) ++adds;
    EXPECT_EQ(adds, 64);

    // Ids outside the table are ignored.
    Notify(kFirstIcon - 1, WM_LBUTTONUP);
    Notify(kFirstIcon + 64, WM_LBUTTONUP);
    EXPECT_FALSE(IsWindowVisible(windows[0]));

    // Their end takes the icons away (showing them all again would activate each, which Wine
    // makes slow to undo; the end of the program is shown with windows of their own below).
    for (HWND window : windows) {
        DestroyWindow(window);
        PostMessageA(main_, HM_WINDOWSHOWN, WM_NCDESTROY, reinterpret_cast<LPARAM>(window));
    }
    PumpMessages();
    EXPECT_FALSE(IconFor(kFirstIcon));
    EXPECT_FALSE(IconFor(kFirstIcon + 63));
}

// A right click on the minimize button of an MDI child does nothing; a plain child window stands
// for its top-level window.
TEST_F(TrayWindowTest, MdiChildIsIgnoredAndAPlainChildHidesItsTopLevelWindow) {
    HWND frame = CreateWindowExA(0, "STATIC", "MDI frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT clientCreate = {};
    HWND client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 380, 260,
                                  frame, nullptr, nullptr, &clientCreate);
    ASSERT_NE(client, nullptr);
    MDICREATESTRUCTA childCreate = {};
    childCreate.szClass = "STATIC";
    childCreate.szTitle = "Document";
    childCreate.x = childCreate.y = childCreate.cx = childCreate.cy = CW_USEDEFAULT;
    childCreate.style = WS_VISIBLE;
    auto child = reinterpret_cast<HWND>(
        SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&childCreate)));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(GetWindowLongPtrA(child, GWL_EXSTYLE) & WS_EX_MDICHILD);

    NotifyRecorder recorder;
    MinimizeToTray(child);
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(IsWindowVisible(frame));

    MinimizeToTray(client);
    EXPECT_FALSE(IsWindowVisible(frame)) << "the child's top-level window went to the tray";
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ(recorder.Calls()[0].tip, "MDI frame");
    RestoreAllTrayWindows();
    EXPECT_TRUE(IsWindowVisible(frame));
    DestroyWindow(frame);
}

// End to end with the real program: minimize-to-tray on, its hooks turn a real right click on a
// minimize button into a hidden window with an icon; the icons come back after the shell's
// taskbar is re-created; and every hidden window is shown again when the program ends.
class TrayProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SettingsRecord options;
        BuildDefaultSettings(options, true, "Default");
        options.learnExplorerCaption = 0;  // no Explorer window at start
        options.minimizeToTray = 1;
        ASSERT_TRUE(
            WriteFileBytes(program_.DataFolder().File("Options.nxp"),
                           std::string(reinterpret_cast<char*>(&options), sizeof(options))));
        ASSERT_TRUE(program_.Start("-MINIMIZE"));
        main_ = program_.WaitForMainWindow();
        ASSERT_NE(main_, nullptr);
        ASSERT_TRUE(WaitFor([&] { return NotifyIconExists(main_, 0); }));
    }
    HWND StartWindow(const char* title, int x) {
        windows_.push_back(std::make_unique<TestWindowProcess>());
        std::string arguments =
            std::string("\"title=") + title + "\" x=" + std::to_string(x) + " y=200 w=300 h=200";
        if (!windows_.back()->Start(Bits(), arguments)) return nullptr;
        return windows_.back()->Window();
    }
    void ToTray(HWND window) {
        PostMessageA(main_, HM_MINBUTTONRCLICK, 0, reinterpret_cast<LPARAM>(window));
    }

    ProgramUnderTest program_;
    HWND main_ = nullptr;
    std::vector<std::unique_ptr<TestWindowProcess>> windows_;
};

TEST_F(TrayProgramTest, RealRightClickOnTheMinimizeButtonHidesTheWindowToItsIcon) {
    TempFolder folder;
    windows_.push_back(std::make_unique<TestWindowProcess>());
    ASSERT_TRUE(windows_.back()->Start(
        Bits(), "title=Clicked x=200 y=200 w=400 h=300 \"log=" + folder.File("mouse.log") + "\""));
    HWND window = windows_.back()->Window();
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    POINT button;
    ASSERT_TRUE(MinimizeButtonPoint(window, &button)) << "no minimize button on the caption";
    // A click that comes before the hook library is mapped into the window's process is not
    // reported (the window logs it instead of opening its menu); click again until one is.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Visible(window)) return true;
            RightClickAt(button);
            return WaitFor([&] { return !Visible(window); }, 2000);
        },
        60000));
    ASSERT_TRUE(WaitFor([&] { return NotifyIconExists(main_, kFirstIcon); }));

    PostMessageA(main_, HM_TRAYNOTIFY, kFirstIcon, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return Visible(window); }));
    EXPECT_TRUE(WaitFor([&] { return !NotifyIconExists(main_, kFirstIcon); }));
}

TEST_F(TrayProgramTest, TaskbarRecreationBringsBackEveryIcon) {
    HWND first = StartWindow("First", 100);
    HWND second = StartWindow("Second", 450);
    ASSERT_TRUE(first && second);
    ToTray(first);
    ToTray(second);
    ASSERT_TRUE(WaitFor([&] {
        return NotifyIconExists(main_, kFirstIcon) && NotifyIconExists(main_, kFirstIcon + 1);
    }));
    for (UINT id : {0u, kFirstIcon, kFirstIcon + 1}) ASSERT_TRUE(ForgetNotifyIcon(main_, id));

    DWORD_PTR result;
    ASSERT_TRUE(
        SendMessageTimeoutA(main_, FM_TASKBAR_CREATED, 0, 0, SMTO_ABORTIFHUNG, 20000, &result));
    EXPECT_TRUE(NotifyIconExists(main_, 0)) << "the program's own icon";
    EXPECT_TRUE(NotifyIconExists(main_, kFirstIcon));
    EXPECT_TRUE(NotifyIconExists(main_, kFirstIcon + 1));
    EXPECT_FALSE(Visible(first));
    EXPECT_FALSE(Visible(second));
}

TEST_F(TrayProgramTest, ProgramEndShowsAllHiddenWindowsAgain) {
    std::vector<HWND> windows = {StartWindow("One", 100), StartWindow("Two", 350),
                                 StartWindow("Three", 600)};
    for (HWND window : windows) {
        ASSERT_NE(window, nullptr);
        ToTray(window);
    }
    for (HWND window : windows) ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));
    ASSERT_TRUE(WaitFor([&] { return NotifyIconExists(main_, kFirstIcon + 2); }));

    PostMessageA(main_, FM_QUIT, 0, 0);
    ASSERT_TRUE(program_.Process().WaitForExit());
    for (HWND window : windows) EXPECT_TRUE(WaitFor([&] { return Visible(window); }));
}

constexpr char kTooltipClass[] = "tooltips_class32";

// The notification area under Wine without a window manager: the X11 driver's own tray window,
// its icons child windows from left to right in the order they came.
HWND StandaloneTray() {
    return FindWindowA("__winex11_standalone_tray", nullptr);
}
std::vector<RECT> TrayIconRects(HWND tray) {
    std::vector<RECT> icons;
    for (HWND child = GetWindow(tray, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) icons.push_back(WindowRect(child));
    std::sort(icons.begin(), icons.end(),
              [](const RECT& a, const RECT& b) { return a.left < b.left; });
    return icons;
}
// The tray window and every visible top-level window of that class (a tooltip, a menu).
std::vector<RECT> WithShown(HWND tray, const char* className) {
    std::vector<RECT> rects = {WindowRect(tray)};
    for (HWND w = FindWindowExA(nullptr, nullptr, className, nullptr); w;
         w = FindWindowExA(nullptr, w, className, nullptr))
        if (IsWindowVisible(w)) rects.push_back(WindowRect(w));
    return rects;
}
POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Pictures of the program's icon beside the icons of two hidden windows, with its tooltip, with a
// hidden window's menu, and grey after a right click turned the program off: run by
// scripts/screenshot-held, which takes each picture while the test holds it.
TEST_F(TrayProgramTest, DISABLED_ShowsTheIconsForScreenshots) {
    ASSERT_NE(std::getenv("PW_SCREENSHOT_DIR"), nullptr);
    for (const char* title : {"Quarterly report.pdf", "Shopping list - Notepad"}) {
        HWND window = StartWindow(title, 600);
        ASSERT_NE(window, nullptr);
        ToTray(window);
    }
    ASSERT_TRUE(WaitFor([&] { return NotifyIconExists(main_, kFirstIcon + 1); }));
    HWND tray = nullptr;
    std::vector<RECT> icons;
    ASSERT_TRUE(WaitFor([&] {
        tray = StandaloneTray();
        return tray && (icons = TrayIconRects(tray)).size() == 3;
    })) << "the X11 driver's tray window with three icons";
    // Room above and to the left for the menu, which opens there.
    SetWindowPos(tray, HWND_TOPMOST, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_TRUE(WaitFor([&] { return WindowRect(tray).left == 300; }));
    icons = TrayIconRects(tray);

    MoveMouse(Centre(icons[0]));
    ASSERT_TRUE(WaitFor([&] { return WithShown(tray, kTooltipClass).size() > 1; }))
        << "the program's tooltip";
    Sleep(300);
    HoldForScreenshot("tray-icon", WithShown(tray, kTooltipClass));

    MoveMouse(Centre(icons[1]));
    PostMessageA(main_, HM_TRAYNOTIFY, kFirstIcon, WM_RBUTTONUP);
    ASSERT_TRUE(WaitFor([&] { return FindTopWindow("#32768", nullptr) != nullptr; }))
        << "the hidden window's menu";
    Sleep(300);
    HoldForScreenshot("tray-menu", WithShown(tray, "#32768"));
    PostMessageA(main_, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] {
        HWND menu = FindTopWindow("#32768", nullptr);
        return !menu || !IsWindowVisible(menu);
    }));

    MoveMouse({WindowRect(tray).right + 200, WindowRect(tray).bottom + 200});
    PostMessageA(main_, FM_APP_TRAY, 0, WM_RBUTTONDOWN);
    Sleep(1000);
    HoldForScreenshot("tray-disabled", WindowRect(tray));
}

}  // namespace
