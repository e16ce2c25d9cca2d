// Profiles end to end: the real program switches profiles by "-PROFILE", by a second start, by
// hot-keys and by a display change, applies them to open windows, and keeps its profile files
// whole. The data files are written into the program's own data folder before it starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/ProfileJournal.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "framework/win32/Application.h"
#include "tests/win/support/ProgramProfiles.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

class ProfilesTest : public ProgramProfilesTest {
  protected:
    // "Default" current, with a template that remembers the places of the windows of class
    // "PwJournalClass"; the profile as written.
    std::unique_ptr<ProfileRecord> WriteRememberingProfile() {
        WriteOptions("Default");
        auto profile = NewProfile();
        AddRememberingTemplate(*profile, "PwJournalClass", 0, 0, 0, 0);
        WriteProfile("Default", *profile);
        return profile;
    }
    static std::string RememberedWindow(const char* title) {
        return std::string("class=PwJournalClass title=\"") + title + "\" x=10 y=20 w=200 h=150";
    }
    // Moves the window as a user does: once the program has met it (its entry is in the data
    // folder), and well after that.
    void MoveOnceMet(HWND window, const char* title, int x, int y) {
        ASSERT_TRUE(WaitFor([&] { return StoredEntry("Default", title) != nullptr; })) << title;
        Sleep(2500);
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void KillProgram() {
        program_.Process().Kill();
        ASSERT_TRUE(program_.Process().WaitForExit());
    }
};

TEST_F(ProfilesTest, FirstStartWritesTheDefaultRecords) {
    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    Quit();

    std::string options, profile;
    ASSERT_TRUE(ReadFileBytes(File("Options.nxp"), &options));
    ASSERT_TRUE(ReadFileBytes(File("Profile-Default.nxp"), &profile));
    ASSERT_EQ(options.size(), 562u);
    ASSERT_EQ(profile.size(), 4920372u);

    SettingsRecord expected;
    BuildDefaultSettings(expected, GetSystemVersionCode(nullptr) >= 600, "Default");
    SettingsRecord actual;
    std::memcpy(&actual, options.data(), sizeof(actual));
    // Where Explorer caption learning runs, a learned caption is what the file holds.
    if (expected.learnExplorerCaption && !actual.learnExplorerCaption) {
        EXPECT_NE(actual.explorerCaption[0], '\0');
        expected.learnExplorerCaption = 0;
        std::memcpy(expected.explorerCaption, actual.explorerCaption,
                    sizeof(expected.explorerCaption));
    }
    EXPECT_EQ(Bytes(&expected, sizeof(expected)), options);

    // The start applies the profile to the windows already open, so the Windows list holds the
    // visible windows of the desktop (under Wine its system tray window); all else is default.
    auto defaults = NewProfile();
    const ProfileRecord* saved = reinterpret_cast<const ProfileRecord*>(profile.data());
    for (int i = 0; i < ValidCount(saved->windowCount, kMaxWindowEntries); ++i)
        EXPECT_NE(saved->windows[i].caption[0], '\0') << "entry " << i;
    defaults->windowCount = saved->windowCount;
    std::memcpy(defaults->windows, saved->windows, sizeof(defaults->windows));
    EXPECT_TRUE(Bytes(defaults.get(), sizeof(ProfileRecord)) == profile)
        << "Profile-Default differs from the default profile";
}

TEST_F(ProfilesTest, StartWithProfileOptionMakesItCurrentAndAppliesIt) {
    WriteOptions("Default");
    WriteProfile("Default", *NewProfile());
    auto work = NewProfile();
    AddPlacingTemplate(*work, "PwWorkClass", 140, 90, 420, 310);
    // A handle stored in the file whose window is long gone.
    work->windowCount = 1;
    SetCaption(work->windows[0], "Gone window", MM_MATCHES);
    SetClass(work->windows[0], "PwGoneClass", MM_MATCHES);
    work->windows[0].hwnd = 0x00ABCDE0;
    WriteProfile("Work", *work);

    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwWorkClass x=10 y=20 w=200 h=150"));
    ASSERT_TRUE(program_.Start("-PROFILE Work"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 140, 90, 420, 310); }))
        << Describe(window.Window());
    EXPECT_EQ(CurrentProfileAfterQuit(), "Work");

    std::string saved;
    ASSERT_TRUE(ReadFileBytes(File("Profile-Work.nxp"), &saved));
    ASSERT_EQ(saved.size(), sizeof(ProfileRecord));
    const ProfileRecord* record = reinterpret_cast<const ProfileRecord*>(saved.data());
    bool goneReleased = false;
    for (int i = 0; i < ValidCount(record->windowCount, kMaxWindowEntries); ++i)
        if (std::strcmp(record->windows[i].caption, "Gone window") == 0)
            goneReleased = record->windows[i].hwnd == 0;
    EXPECT_TRUE(goneReleased) << "the stale window handle was kept";
}

// A first start with nothing but one profile in the data folder: the start may wait seconds for
// the folder window it opens to learn the Explorer caption. A window that opens meanwhile and
// closes again soon must still meet the profile named on the command line: placed while it is
// open and remembered in that profile's Windows list.
TEST_F(ProfilesTest, WindowOpenedRightAfterAFirstStartMeetsTheStartupProfile) {
    auto work = NewProfile();
    AddPlacingTemplate(*work, "PwEarlyClass", 321, 123, 300, 200);
    WriteProfile("Work", *work);
    ASSERT_TRUE(program_.Start("-MINIMIZE -PROFILE Work"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);

    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwEarlyClass x=10 y=20 w=200 h=150"));
    // The user keeps the window for a moment and closes it.
    bool placed = WaitFor([&] { return IsPlaced(window.Window(), 321, 123, 300, 200); }, 1500);
    std::string seen = Describe(window.Window());
    PostMessageA(window.Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(window.Process().WaitForExit());
    EXPECT_TRUE(placed) << seen;
    EXPECT_EQ(CurrentProfileAfterQuit(), "Work");

    std::string saved;
    ASSERT_TRUE(ReadFileBytes(File("Profile-Work.nxp"), &saved));
    ASSERT_EQ(saved.size(), sizeof(ProfileRecord));
    const ProfileRecord* record = reinterpret_cast<const ProfileRecord*>(saved.data());
    int entries = 0;
    for (int i = 0; i < ValidCount(record->windowCount, kMaxWindowEntries); ++i)
        if (std::strcmp(record->windows[i].windowClass, "PwEarlyClass") == 0) ++entries;
    EXPECT_EQ(entries, 1) << "the window is not in the Windows list of Work";
}

TEST_F(ProfilesTest, SecondStartWithProfileSwitchesTheRunningProgram) {
    WriteOptions("Work");
    auto work = NewProfile();
    AddPlacingTemplate(*work, "PwSwitchClass", 110, 60, 300, 200);
    WriteProfile("Work", *work);
    auto home = NewProfile();
    AddPlacingTemplate(*home, "PwSwitchClass", 260, 160, 350, 250);
    WriteProfile("Home", *home);

    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwSwitchClass x=10 y=20 w=200 h=150"));
    ASSERT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 110, 60, 300, 200); }))
        << "Work was not applied to a new window: " << Describe(window.Window());

    SecondStart("-PROFILE Home");
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 260, 160, 350, 250); }))
        << Describe(window.Window());
    EXPECT_TRUE(program_.Process().Running());
    EXPECT_EQ(CurrentProfileAfterQuit(), "Home");
}

// Key presses through SendInput reach the system's hot-key handling like real key strokes.
void PressHotKey(WORD modifier1, WORD modifier2, WORD key) {
    INPUT inputs[6] = {};
    WORD keys[3] = {modifier1, modifier2, key};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[5 - i].type = INPUT_KEYBOARD;
        inputs[5 - i].ki.wVk = keys[i];
        inputs[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(6, inputs, sizeof(INPUT));
}

TEST_F(ProfilesTest, HotKeysSwitchProfilesAndReapplyThemToOpenWindows) {
    WriteOptions("Default");
    WriteProfile("Default", *NewProfile());
    auto home = NewProfile();
    AddPlacingTemplate(*home, "PwHotKeyClass", 150, 80, 330, 220);
    home->trigger.hotKeyEnabled = 1;
    home->trigger.hotKey = ((kHotKeyControl | kHotKeyAlt) << 8) | 'H';
    WriteProfile("Home", *home);
    auto work = NewProfile();
    AddPlacingTemplate(*work, "PwHotKeyClass", 300, 200, 280, 180);
    work->trigger.hotKeyEnabled = 1;
    work->trigger.hotKey = ((kHotKeyControl | kHotKeyAlt) << 8) | 'W';
    WriteProfile("Work", *work);

    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwHotKeyClass x=10 y=20 w=200 h=150"));
    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    HWND main = program_.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    // The hot-keys exist once the table is built; until then a press changes nothing, so press
    // again until the program answers.
    ASSERT_TRUE(WaitFor([&] {
        PressHotKey(VK_CONTROL, VK_MENU, 'H');
        return WaitFor([&] { return IsPlaced(window.Window(), 150, 80, 330, 220); }, 500);
    })) << "Ctrl+Alt+H: "
        << Describe(window.Window());

    PressHotKey(VK_CONTROL, VK_MENU, 'W');
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 300, 200, 280, 180); }))
        << "Ctrl+Alt+W: " << Describe(window.Window());
    EXPECT_EQ(CurrentProfileAfterQuit(), "Work");
}

TEST_F(ProfilesTest, DisplayChangeLoadsTheProfileWhoseScreenTriggerFits) {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    WriteOptions("Default");
    WriteProfile("Default", *NewProfile());
    auto other = NewProfile();
    AddPlacingTemplate(*other, "PwScreenClass", 50, 50, 250, 150);
    other->trigger = {0, 0, 1, 1, x, y, w + 1, h};  // another screen size
    WriteProfile("Other", *other);
    auto fits = NewProfile();
    AddPlacingTemplate(*fits, "PwScreenClass", 170, 130, 360, 240);
    // Any origin, this size; not checked at start, so only the display change loads it.
    fits->trigger = {0, 0, 1, 0, kAnyScreenValue, kAnyScreenValue, w, h};
    WriteProfile("Fits", *fits);

    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwScreenClass x=10 y=20 w=200 h=150"));
    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    HWND main = program_.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    // The start is over once a sent message is answered by the loop.
    DWORD_PTR result;
    ASSERT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result));
    EXPECT_TRUE(IsPlaced(window.Window(), 10, 20, 200, 150))
        << "a trigger without check-at-start fired at start: " << Describe(window.Window());

    PostMessageA(main, WM_DISPLAYCHANGE, 32, MAKELPARAM(w, h));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 170, 130, 360, 240); }))
        << Describe(window.Window());
    EXPECT_EQ(CurrentProfileAfterQuit(), "Fits");
}

// A profile name that climbs out of the data folder names a file there that must stay unread and
// unwritten, from the command line and from a second start alike.
TEST_F(ProfilesTest, ProfileNameThatClimbsOutOfTheDataFolderIsRefused) {
    TempFolder outside;
    auto evil = NewProfile();
    AddPlacingTemplate(*evil, "PwClimbClass", 222, 111, 321, 123);
    const std::string evilBytes = Bytes(evil.get(), sizeof(ProfileRecord));
    ASSERT_TRUE(WriteFileBytes(outside.File("Evil.nxp"), evilBytes));
    // Both folders lie in the temporary folder: "{data}\Profile-x\..\..\{outside}\Evil" is the
    // file outside, and so is a full path with a drive.
    const std::string outsideName = outside.Path().substr(outside.Path().rfind('\\') + 1);
    const std::string climb = "x\\..\\..\\" + outsideName + "\\Evil";
    const std::string rooted = outside.Path() + "\\Evil";
    WriteOptions("Default");
    WriteProfile("Default", *NewProfile());

    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwClimbClass x=10 y=20 w=200 h=150"));
    ASSERT_TRUE(program_.Start("-MINIMIZE -PROFILE \"" + climb + "\""));
    HWND main = program_.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    SecondStart("-PROFILE \"" + rooted + "\"");
    SecondStart("-PROFILE \"..\\Evil\"");
    DWORD_PTR result;
    ASSERT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result));
    EXPECT_TRUE(IsPlaced(window.Window(), 10, 20, 200, 150)) << Describe(window.Window());
    EXPECT_EQ(CurrentProfileAfterQuit(), "Default");

    std::string after;
    ASSERT_TRUE(ReadFileBytes(outside.File("Evil.nxp"), &after));
    EXPECT_TRUE(after == evilBytes) << "the file outside the data folder was written";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((outside.Path() + "\\*").c_str(), &found);
    int files = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, "..")) ++files;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    EXPECT_EQ(files, 1) << "a file was created outside the data folder";
    EXPECT_TRUE(FileExists(File("Profile-Default.nxp")));
}

// The program is killed while it saves, again and again: the profile file is always there and
// whole, either the old or the new image.
TEST_F(ProfilesTest, KillDuringSaveNeverLeavesADamagedProfile) {
    WriteOptions("Work");
    auto work = NewProfile();
    AddPlacingTemplate(*work, "PwKillClass", 1, 2, 300, 200);
    WriteProfile("Work", *work);
    const std::string templates =
        Bytes(work->templates, sizeof(work->templates[0]) * work->templateCount);
    for (int round = 0; round < 5; ++round) {
        ProgramUnderTest& program = program_;
        ASSERT_TRUE(program.Start("-MINIMIZE"));
        HWND main = program.WaitForMainWindow();
        ASSERT_NE(main, nullptr) << "round " << round;
        for (int i = 0; i < 8; ++i) PostMessageA(main, FM_SAVE, 0, 0);
        Sleep(20 + 37 * round);
        program.Process().Kill();
        ASSERT_TRUE(program.Process().WaitForExit()) << "round " << round;

        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(File("Profile-Work.nxp"), &bytes)) << "round " << round;
        ASSERT_EQ(bytes.size(), sizeof(ProfileRecord)) << "round " << round;
        const ProfileRecord* saved = reinterpret_cast<const ProfileRecord*>(bytes.data());
        EXPECT_EQ(saved->templateCount, work->templateCount) << "round " << round;
        EXPECT_TRUE(Bytes(saved->templates, templates.size()) == templates) << "round " << round;
        std::string options;
        ASSERT_TRUE(ReadFileBytes(File("Options.nxp"), &options)) << "round " << round;
        EXPECT_EQ(options.size(), sizeof(SettingsRecord)) << "round " << round;
    }
}

// A place learned a few seconds before the program is killed (no save since its start) is where
// the window opens after the next start.
TEST_F(ProfilesTest, KilledSecondsAfterAMoveTheProgramKeepsThePlaceItLearned) {
    auto profile = WriteRememberingProfile();
    {
        TestWindowProcess window;
        ASSERT_TRUE(window.Start(Bits(), RememberedWindow("Journal Kept")));
        ASSERT_TRUE(program_.Start("-MINIMIZE"));
        ASSERT_NE(program_.WaitForMainWindow(), nullptr);
        MoveOnceMet(window.Window(), "Journal Kept", 333, 222);
        Sleep(3000);
        KillProgram();
        window.Process().Kill();
    }
    auto saved = ReadProfile("Default");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->windowCount, profile->windowCount) << "the program saved before the kill";

    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    TestWindowProcess again;
    ASSERT_TRUE(again.Start(Bits(), RememberedWindow("Journal Kept")));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(again.Window(), 333, 222, 200, 150); }))
        << "after the kill and a new start: " << Describe(again.Window());
}

// The program is killed at once after a move, before it read the report (the hooks stay loaded in
// the window's process, their move mark left on the window), and started again: the window, open
// throughout, is still reported and its next move is learned.
TEST_F(ProfilesTest, AfterAKillTheNextStartLearnsTheMovesOfAWindowOpenThroughout) {
    WriteRememberingProfile();
    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), RememberedWindow("Journal Open")));
    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    MoveOnceMet(window.Window(), "Journal Open", 250, 60);
    KillProgram();

    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    HWND main = program_.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Settle(main, 20000));  // the start, with its look at the open windows, is over
    MoveOnceMet(window.Window(), "Journal Open", 345, 123);
    EXPECT_TRUE(WaitFor([&] { return StoredAt("Default", "Journal Open", 345, 123); }))
        << "the move after the new start was not learned; " << Describe(window.Window());
}

// A journal left by a kill in the middle of an append, or damaged on the disk: the start replays
// every sound record, loses only the damaged one, folds the journal into the profile file and
// removes it.
TEST_F(ProfilesTest, AJournalCutOrDamagedInItsLastRecordLosesThatRecordOnly) {
    struct Case {
        const char* name;
        size_t cutAt;   // bytes of the last record kept
        size_t flipAt;  // a byte of the last record damaged; past the record: none
    };
    const Case cases[] = {{"cut after its first byte", 1, kJournalRecordSize},
                          {"cut in its entry", 500, kJournalRecordSize},
                          {"cut before its last byte", kJournalRecordSize - 1, kJournalRecordSize},
                          {"a byte of its entry damaged", kJournalRecordSize, 700}};
    for (const Case& c : cases) {
        WriteOptions("Default");
        WriteProfile("Default", *NewProfile());
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA(File("Profile-Default.nxp").c_str(), GetFileExInfoStandard,
                                         &data));
        const uint64_t stamp = uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 |
                               data.ftLastWriteTime.dwLowDateTime;
        WindowEntry kept = Entry("Journal Sound", 0, AF_MOVE | AF_LAST_POSITION);
        kept.x = 333;
        WindowEntry lost = Entry("Journal Damaged", 0, AF_MOVE | AF_LAST_POSITION);
        lost.x = 444;
        std::string last = JournalRecordBytes({lost, true});
        if (c.flipAt < last.size()) last[c.flipAt] = static_cast<char>(last[c.flipAt] ^ 0x40);
        const std::string journal =
            JournalHeaderBytes(stamp) + JournalRecordBytes({kept, true}) + last.substr(0, c.cutAt);
        ASSERT_TRUE(WriteFileBytes(File("Profile-Default.nxj"), journal));

        ASSERT_TRUE(program_.Start("-MINIMIZE")) << c.name;
        ASSERT_NE(program_.WaitForMainWindow(), nullptr) << c.name;
        Quit();
        auto saved = ReadProfile("Default");
        ASSERT_NE(saved, nullptr) << c.name;
        int sound = -1, damaged = -1;
        for (int i = 0; i < ValidCount(saved->windowCount, kMaxWindowEntries); ++i) {
            if (std::strcmp(saved->windows[i].caption, "Journal Sound") == 0) sound = i;
            if (std::strcmp(saved->windows[i].caption, "Journal Damaged") == 0) damaged = i;
        }
        ASSERT_GE(sound, 0) << c.name << ": the sound record was not replayed";
        EXPECT_EQ(int{saved->windows[sound].x}, 333) << c.name;
        EXPECT_LT(damaged, 0) << c.name << ": the damaged record was replayed";
        EXPECT_FALSE(FileExists(File("Profile-Default.nxj"))) << c.name << ": the journal stayed";
    }
}

}  // namespace
