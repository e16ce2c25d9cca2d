// The wait for an unreachable data folder: nothing is shown for a folder that can be made; an
// unreachable one gets a blinking icon until it appears, the user gives up or the rounds run out.
#include <gtest/gtest.h>

#include <string>

#include "engine/Records.h"
#include "framework/win32/WaitWindow.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TraySupport.h"

using namespace pwtest;

namespace {

// Guards every wait of these tests: a wait that never ends fails with result 2 instead.
constexpr int kRounds = 60;

// A folder that cannot be made while a file of the same name stands in its path.
class BlockedFolder {
  public:
    BlockedFolder() {
        WriteFileBytes(Blocker(), "not a folder");
        path_ = Blocker() + "\\data";
    }
    std::string Blocker() const { return temp_.File("blocker"); }
    const char* Path() const { return path_.c_str(); }
    void Unblock() const { DeleteFileA(Blocker().c_str()); }

  private:
    TempFolder temp_;
    std::string path_;
};

// A path on a drive letter that does not exist.
std::string MissingDrivePath() {
    DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter)
        if (!(drives & (1u << (letter - 'A')))) return std::string(1, letter) + ":\\Panewright";
    return "";
}

bool IsShow(const NotifyCall& call) {
    return call.message == NIM_ADD || (call.message == NIM_MODIFY && call.result);
}

class WaitWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(InitAppForTests()); }
};

TEST_F(WaitWindowTest, FolderThatCanBeCreatedReturnsAtOnceShowingNothing) {
    TempFolder temp;
    const std::string path = temp.Path() + "\\new\\deeper";
    NotifyRecorder recorder;
    CWaitWindow wait;
    EXPECT_EQ(wait.WaitForFolder(path.c_str(), kRounds, 1, "Waiting", "Quit"), WFF_EXISTS);
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FindWindowA("NRXWaitForDataPath", nullptr), nullptr);
}

// The icon alternates between the shaded and the normal picture once per round until the folder
// can be made; then the icon and the window go.
TEST_F(WaitWindowTest, BlinksUntilTheFolderAppears) {
    BlockedFolder folder;
    NotifyRecorder recorder;
    static int shows;
    static bool iconSeen;
    static const BlockedFolder* blocked;
    shows = 0;
    iconSeen = false;
    blocked = &folder;
    recorder.onCall = [](const NotifyCall& call) {
        if (!IsShow(call)) return;
        if (++shows == 2) iconSeen = NotifyIconExists(call.owner, call.id);
        if (shows == 3) blocked->Unblock();
    };
    CWaitWindow wait;
    EXPECT_EQ(wait.WaitForFolder(folder.Path(), kRounds, 1, "Waiting for data folder", "Quit"),
              WFF_EXISTS);
    std::string told;
    for (const NotifyCall& call : recorder.Calls())
        told += std::to_string(call.message) + (call.result ? " answered, " : " refused, ");
    EXPECT_TRUE(iconSeen) << "the icon was in the notification area; the shell was told (message, "
                             "answer): "
                          << told;
    EXPECT_EQ(shows, 3);

    std::vector<HICON> pictures;
    HWND shownBy = nullptr;
    for (const NotifyCall& call : recorder.Calls()) {
        if (!IsShow(call)) continue;
        pictures.push_back(call.icon);
        shownBy = call.owner;
        EXPECT_EQ(call.tip, "Waiting for data folder");
        EXPECT_EQ(call.id, 1u);
    }
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_NE(pictures[0], nullptr);
    EXPECT_NE(pictures[1], nullptr);
    EXPECT_NE(pictures[0], pictures[1]) << "shaded, then normal";
    EXPECT_EQ(pictures[0], pictures[2]);
    // The last call takes the icon that was shown away. Whether the shell still knew the icon
    // then is its own affair: Wine's tray at times answers this removal with failure.
    ASSERT_FALSE(recorder.Calls().empty());
    const NotifyCall& last = recorder.Calls().back();
    EXPECT_EQ(last.message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(last.id, 1u);
    EXPECT_EQ(last.owner, shownBy);
    EXPECT_FALSE(NotifyIconExists(shownBy, 1)) << "the icon stays in the notification area";
    EXPECT_EQ(wait.Window(), nullptr);
    EXPECT_NE(GetFileAttributesA(folder.Path()), INVALID_FILE_ATTRIBUTES);
}

// A left click, a left double click and a right click on the icon all open the menu; its one
// entry ends the wait. The entry is chosen with the keyboard.
TEST_F(WaitWindowTest, MenuEntryEndsTheWaitOnAnUnreachableDrive) {
    const std::string path = MissingDrivePath();
    ASSERT_FALSE(path.empty());
    for (LPARAM click : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN}) {
        NotifyRecorder recorder;
        static LPARAM mouse;
        mouse = click;
        recorder.onCall = [](const NotifyCall& call) {
            if (!IsShow(call) || call.message != NIM_MODIFY) return;
            PostMessageA(call.owner, 33777, 1, mouse);
            PostMessageA(call.owner, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageA(call.owner, WM_KEYDOWN, VK_RETURN, 0);
        };
        CWaitWindow wait;
        EXPECT_EQ(wait.WaitForFolder(path.c_str(), kRounds, 1, "Waiting", "Quit Panewright"),
                  WFF_CANCELLED)
            << click;
        ASSERT_FALSE(recorder.Calls().empty());
        EXPECT_EQ(recorder.Calls().back().message, static_cast<DWORD>(NIM_DELETE)) << click;
    }
}

TEST_F(WaitWindowTest, RoundsRunOut) {
    BlockedFolder folder;
    NotifyRecorder recorder;
    CWaitWindow wait;
    EXPECT_EQ(wait.WaitForFolder(folder.Path(), 2, 1, "Waiting", "Quit"), WFF_GAVE_UP);
    int shows = 0;
    for (const NotifyCall& call : recorder.Calls()) shows += IsShow(call);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(recorder.Calls().back().message, static_cast<DWORD>(NIM_DELETE));
}

// Without its icon resource the wait shows nothing it could not take back, and still ends when
// the folder appears or the rounds run out.
TEST_F(WaitWindowTest, MissingIconResourceWaitsWithoutAnIcon) {
    BlockedFolder folder;
    NotifyRecorder recorder;
    CWaitWindow wait;
    EXPECT_EQ(wait.WaitForFolder(folder.Path(), 1, 4242, "Waiting", "Quit"), WFF_GAVE_UP);
    for (const NotifyCall& call : recorder.Calls()) EXPECT_FALSE(IsShow(call));
}

}  // namespace

namespace {

// The program started with "-WAITFORDATAPATH" while its data folder cannot be made: it waits with
// its icon until the folder can be made, then starts as usual.
TEST(WaitForDataPathStart, ProgramWaitsWithItsIconUntilTheFolderCanBeMade) {
    BlockedFolder folder;
    ASSERT_TRUE(WriteInstallRecord(DistDir(), folder.Path()));
    ChildProcess program;
    ASSERT_TRUE(program.Start("\"" + DistDir() + "\\Panewright.exe\" -WAITFORDATAPATH -MINIMIZE"));
    HWND wait = WaitForWindow("NRXWaitForDataPath", nullptr, program.Id());
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(WaitFor([&] { return NotifyIconExists(wait, 1); }));
    EXPECT_EQ(FindTopWindow("NRXWindow", "Panewright", program.Id()), nullptr);

    // The folder appears at once with its settings (prepared beside it and moved in place), which
    // open no Explorer window at the first start.
    TempFolder stage;
    const std::string staged = stage.File("blocker");
    ASSERT_TRUE(CreateDirectoryA(staged.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((staged + "\\data").c_str(), nullptr));
    SettingsRecord options;
    BuildDefaultSettings(options, true, "Default");
    options.learnExplorerCaption = 0;
    ASSERT_TRUE(WriteFileBytes(staged + "\\data\\Options.nxp",
                               std::string(reinterpret_cast<char*>(&options), sizeof(options))));
    folder.Unblock();
    ASSERT_TRUE(MoveFileA(staged.c_str(), folder.Blocker().c_str()));
    HWND main = WaitForWindow("NRXWindow", "Panewright", program.Id());
    EXPECT_NE(main, nullptr);
    EXPECT_FALSE(IsWindow(wait));
    EXPECT_NE(GetFileAttributesA(folder.Path()), INVALID_FILE_ATTRIBUTES);
    // Asked to quit rather than killed: Wine keeps a killed process's hooks registered.
    if (main) PostMessageA(main, 33795, 0, 0);
    EXPECT_TRUE(program.WaitForExit());
    program.Kill();
    DeleteInstallRecord();
}

}  // namespace
