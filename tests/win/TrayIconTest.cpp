// The application's own notification icon: one per framework window number, changed in place,
// removed with -1, and the program's enabled and disabled looks with the right-click toggle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Records.h"
#include "engine/win32/MainWindow.h"
#include "framework/win32/Application.h"
#include "framework/win32/TrayIcon.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"

using namespace pwtest;

namespace {

// Tests the icon at two levels. In-process cases call ShowTrayIcon and UpdateAppTrayIcon directly
// on a main window in the test process and watch the shell calls through a NotifyRecorder, while
// the end-to-end cases start the program and read its state back from the profile it saves. The
// in-process cases share that main window and the globals g_settings and g_profile, so SetUp
// rebuilds both records and TearDown removes the icons. Without this, a switch or icon left by one
// test would change the calls the next one counts.
class TrayIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        main_ = InProcessMainWindow();
        ASSERT_NE(main_, nullptr);
        BuildDefaultSettings(g_settings, true, "Default");
        BuildDefaultProfile(g_profile, "Panewright");
    }
    void TearDown() override {
        // These are the two window numbers the tests use. Removing an icon that is not there is
        // harmless, so both go without asking which one the test added.
        ShowTrayIcon(0, -1);
        ShowTrayIcon(9, -1);
    }

    HWND main_ = nullptr;
};

TEST_F(TrayIconTest, SameWindowNumberChangesTheIconInsteadOfAddingOne) {
    NotifyRecorder recorder;
    auto& calls = recorder.Calls();
    ShowTrayIcon(0, 1, "First %d", 1);
    // Showing tries a modify first and adds only when that fails, so the first show makes two
    // calls and a later one for the same number makes one.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_FALSE(calls[0].result) << "no icon yet";
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(calls[1].result);
    EXPECT_EQ(calls[1].owner, main_) << "the framework window with that number";
    EXPECT_EQ(calls[1].id, 0u);
    EXPECT_EQ(calls[1].flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(calls[1].tip, "First 1");
    EXPECT_NE(calls[1].icon, nullptr);

    ShowTrayIcon(0, 101, "Second");
    ASSERT_EQ(calls.size(), 3u) << "changed in place, nothing added";
    EXPECT_EQ(calls[2].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(calls[2].result);
    EXPECT_EQ(calls[2].tip, "Second");
    EXPECT_TRUE(NotifyIconExists(main_, 0));
}

TEST_F(TrayIconTest, MinusOneRemovesTheIconAndIsHarmlessWithoutOne) {
    ShowTrayIcon(0, 1);
    ASSERT_TRUE(NotifyIconExists(main_, 0));
    NotifyRecorder recorder;
    ShowTrayIcon(0, -1);
    EXPECT_FALSE(NotifyIconExists(main_, 0));
    ShowTrayIcon(0, -1);
    EXPECT_FALSE(NotifyIconExists(main_, 0));
    // The second removal still reaches the shell, as a delete that fails, so two calls are
    // recorded.
    for (const NotifyCall& call : recorder.Calls())
        EXPECT_EQ(call.message, static_cast<DWORD>(NIM_DELETE)) << "nothing but removals";
    ASSERT_EQ(recorder.Calls().size(), 2u);
    EXPECT_FALSE(recorder.Calls()[1].result);
}

TEST_F(TrayIconTest, TipIsTheProductNameByDefaultAndCutTo127Characters) {
    NotifyRecorder recorder;
    ShowTrayIcon(9, 1);
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ(recorder.Calls().back().tip, "Panewright");
    EXPECT_EQ(recorder.Calls().back().owner, GetDesktopWindow())
        << "no framework window has number 9";

    // The shell's tip field holds 128 characters including the terminating null, so 127 of these
    // 300 remain.
    const std::string longTip(300, 'x');
    ShowTrayIcon(9, 1, "%s", longTip.c_str());
    EXPECT_EQ(recorder.Calls().back().tip, std::string(127, 'x'));
}

TEST(LoadIconImage, LoadsTheProgramsIconsAtTheAskedSize) {
    struct Case {
        int id, size;
        bool found;
    } cases[] = {{1, 16, true}, {1, 32, true}, {101, 48, true}, {4242, 16, false}, {-1, 16, false}};
    // An id without an icon resource, such as 4242 or -1, must give null rather than a substitute
    // icon.
    for (const Case& c : cases) {
        HICON icon = LoadIconImage(c.id, c.size);
        EXPECT_EQ(icon != nullptr, c.found) << c.id;
        if (!icon) continue;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap = {};
        GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, c.size) << c.id;
        // GetIconInfo hands out copies of both bitmaps that the caller owns, so they are deleted
        // apart from the icon itself.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// A right click on the application's icon (the shell's 33777 with WM_RBUTTONDOWN) flips the
// enabled switch and the icon's tip while the toggle switch is on, and does nothing while it is
// off. The tips are seen as they are handed to the shell.
TEST_F(TrayIconTest, RightClickTogglesEnabledAndTheTipOnlyWithTheToggleSwitch) {
    // The icon is added before the recorder exists, so the recorder sees only the changes that the
    // clicks cause.
    UpdateAppTrayIcon(true);
    ASSERT_TRUE(NotifyIconExists(main_, 0));
    NotifyRecorder recorder;
    auto rightClick = [&] {
        // The window belongs to this thread, so the posted click is handled inside PumpMessages
        // and its effects can be checked as soon as the lambda returns.
        PostMessageA(main_, FM_APP_TRAY, 0, WM_RBUTTONDOWN);
        PumpMessages();
    };

    rightClick();
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ(recorder.Calls().back().tip, "Panewright (Disabled)");
    EXPECT_EQ(g_profile.enabled, 0);
    rightClick();
    EXPECT_EQ(recorder.Calls().back().tip, "Panewright");
    EXPECT_EQ(g_profile.enabled, 1);
    EXPECT_TRUE(NotifyIconExists(main_, 0));
    for (const NotifyCall& call : recorder.Calls())
        EXPECT_EQ(call.message, static_cast<DWORD>(NIM_MODIFY)) << "the one icon changes";

    g_settings.trayToggle = 0;
    // Emptied so that any call found afterwards must come from the click made with the switch off.
    recorder.Calls().clear();
    rightClick();
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(g_profile.enabled, 1);

    // A profile switch value other than 0 and 1 shows the disabled look and toggles to 1.
    g_settings.trayToggle = 1;
    // Only 1 counts as enabled. A plain logical negation would turn 7 into 0, whereas the toggle
    // must give 1.
    g_profile.enabled = 7;
    UpdateAppTrayIcon(true);
    EXPECT_EQ(recorder.Calls().back().tip, "Panewright (Disabled)");
    rightClick();
    EXPECT_EQ(g_profile.enabled, 1);
}

TEST_F(TrayIconTest, TrayIconSwitchOffOrShowFalseRemovesTheIcon) {
    UpdateAppTrayIcon(true);
    ASSERT_TRUE(NotifyIconExists(main_, 0));
    UpdateAppTrayIcon(false);
    EXPECT_FALSE(NotifyIconExists(main_, 0));
    UpdateAppTrayIcon(true);
    ASSERT_TRUE(NotifyIconExists(main_, 0));
    // The icon is present at this point, so its absence afterwards shows that the setting wins
    // over a show argument of true.
    g_settings.trayIcon = 0;
    UpdateAppTrayIcon(true);
    EXPECT_FALSE(NotifyIconExists(main_, 0));
}

// The real program: its icon is there after the start, and right clicks on it turn window
// handling off and on again, which the saved profile shows.
class AppTrayProgramTest : public ::testing::Test {
  protected:
    // The options file is the raw bytes of a SettingsRecord, so the test and the program must
    // agree on its layout. It is written before the start so that the program finds it when it
    // loads its settings.
    void StartWith(int trayToggle) {
        SettingsRecord options;
        BuildDefaultSettings(options, true, "Default");
        options.learnExplorerCaption = 0;  // no Explorer window at start
        options.trayToggle = trayToggle;
        ASSERT_TRUE(
            WriteFileBytes(program_.DataFolder().File("Options.nxp"),
                           std::string(reinterpret_cast<char*>(&options), sizeof(options))));
        ASSERT_TRUE(program_.Start("-MINIMIZE"));
        main_ = program_.WaitForMainWindow();
        ASSERT_NE(main_, nullptr);
        ASSERT_TRUE(WaitFor([&] { return NotifyIconExists(main_, 0); }))
            << "the program shows its icon";
    }
    // The enabled switch as the program saves it on request.
    int SavedEnabled() {
        const std::string path = program_.DataFolder().File("Profile-Default.nxp");
        // An older save is deleted first, so a save that fails gives -1 instead of a stale value.
        DeleteFileA(path.c_str());
        DWORD_PTR result;
        SendMessageTimeoutA(main_, FM_SAVE, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
        std::string bytes;
        // The enabled switch is the first four bytes of the saved profile; moving that field in
        // the record breaks this read. A missing or shorter file gives -1, which matches neither
        // expected state.
        if (!ReadFileBytes(path, &bytes) || bytes.size() < 4) return -1;
        int32_t enabled;
        std::memcpy(&enabled, bytes.data(), 4);
        return enabled;
    }
    void RightClick() {
        DWORD_PTR result;
        PostMessageA(main_, FM_APP_TRAY, 0, WM_RBUTTONDOWN);
        SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
    }

    ProgramUnderTest program_;
    HWND main_ = nullptr;
};

TEST_F(AppTrayProgramTest, RightClickTurnsTheProgramOffAndOn) {
    // The saved switch should go 1, 0, 1. The first reading fixes the starting state, and the icon
    // must survive being disabled, since it is what the user clicks to turn the program on again.
    StartWith(1);
    EXPECT_EQ(SavedEnabled(), 1);
    RightClick();
    EXPECT_EQ(SavedEnabled(), 0);
    EXPECT_TRUE(NotifyIconExists(main_, 0));
    RightClick();
    EXPECT_EQ(SavedEnabled(), 1);
}

TEST_F(AppTrayProgramTest, RightClickDoesNothingWithoutTheToggleSwitch) {
    StartWith(0);
    RightClick();
    EXPECT_EQ(SavedEnabled(), 1);
}

}  // namespace
