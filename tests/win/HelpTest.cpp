// Opening the help file: the viewer registered for .chm files gets the quoted short path with the
// topic; the failures are told to the user in a message box.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

#include "framework/win32/Application.h"
#include "framework/win32/Help.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

std::string g_viewer;
std::string g_parameters;
int g_starts;

// Copies both strings, so a test can compare them after ShowHelp has returned.
void RecordStart(const char* viewer, const char* parameters) {
    g_viewer = viewer;
    g_parameters = parameters;
    ++g_starts;
}

// Finds this process's message box, reads its text and presses OK.
class MessageBoxWatcher {
  public:
    // The thread has to be running before ShowHelp is called: a message box holds its caller until
    // it is dismissed, so the test thread could not press OK itself. If no box turns up within 30
    // seconds, the text stays empty and the test's text checks fail.
    MessageBoxWatcher()
        : thread_([this] {
              WaitFor(
                  [this] {
                      HWND box = FindTopWindow("#32770", nullptr, GetCurrentProcessId());
                      // The box may be found before it is laid out and shown.
                      if (!box || !IsWindowVisible(box)) return false;
                      text_ = MessageBoxText(box);
                      if (text_.empty()) return false;
                      // Posted rather than sent, so this thread does not wait for the box to
                      // handle the click.
                      PostMessageA(box, WM_COMMAND, IDOK, 0);
                      return true;
                  },
                  30000);
          }) {}
    ~MessageBoxWatcher() { thread_.join(); }
    // Joining first means the text is complete and no lock is needed. An empty thread then takes
    // the place of the joined one, because the destructor joins again and joining a finished
    // std::thread object twice throws.
    std::string Text() {
        thread_.join();
        thread_ = std::thread([] {});
        return text_;
    }

  private:
    std::string text_;
    // Declared after the text, so the string exists before the thread starts writing to it.
    std::thread thread_;
};

class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppForTests());
        g_starts = 0;
        g_parameters.clear();
        SetHelpStartObserver(RecordStart);
    }
    // Runs after a failed assertion too, so the observer does not stay set for later tests in this
    // process.
    void TearDown() override { SetHelpStartObserver(nullptr); }
    static std::string ShortHelpPath() {
        std::string path = std::string(g_app.ProgramFolder()) + "\\Panewright.chm";
        char shortPath[MAX_PATH];
        DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof(shortPath));
        // A length of 0 means the call failed, for example because the file does not exist; the
        // long path is used then.
        return length ? std::string(shortPath, length) : path;
    }

    // As a fixture member it is constructed before the test body starts any viewer.
    NewProcessesEnded viewers_{"hh.exe"};
};

TEST_F(HelpTest, OpensTheTopicInTheRegisteredViewer) {
    ASSERT_TRUE(FileExists(std::string(g_app.ProgramFolder()) + "\\Panewright.chm"))
        << "the help file is built into the program folder";
    EXPECT_EQ(ShowHelp("Panewright.chm", "Options.htm"), SHR_OPENED);
    EXPECT_EQ(g_parameters, "\"" + ShortHelpPath() + "::/Options.htm\"");
    std::string viewer = g_viewer;
    for (char& c : viewer) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(viewer.find("hh.exe"), std::string::npos) << g_viewer;
    EXPECT_TRUE(viewers_.WaitForOne());
}

TEST_F(HelpTest, StartPageWithoutTopicAndForATopicThatWouldBreakTheQuotes) {
    // The cast gives the list one element type, which nullptr beside string literals would not
    // allow.
    for (const char* topic : {static_cast<const char*>(nullptr), "", "x\" -decompile C:\\ \""}) {
        EXPECT_EQ(ShowHelp("Panewright.chm", topic), SHR_OPENED);
        EXPECT_EQ(g_parameters, "\"" + ShortHelpPath() + "\"") << (topic ? topic : "null");
    }
}

TEST_F(HelpTest, MissingFileIsReportedAndNameWithoutChmIgnored) {
    {
        MessageBoxWatcher watcher;
        EXPECT_EQ(ShowHelp("Missing.chm", "Options.htm"), SHR_MISSING);
        std::string text = watcher.Text();
        EXPECT_NE(text.find("Could not find the manual"), std::string::npos) << text;
        EXPECT_NE(text.find("Missing.chm"), std::string::npos) << text;
    }
    EXPECT_EQ(ShowHelp("Panewright.hlp", "Options.htm"), SHR_NOT_CHM);
    EXPECT_EQ(ShowHelp("Panewright.CHM", nullptr), SHR_NOT_CHM)
        << "the extension is matched exactly";
    // Neither the missing file nor the two refused names got as far as starting a viewer.
    EXPECT_EQ(g_starts, 0);
    EXPECT_EQ(FindTopWindow("#32770", nullptr, GetCurrentProcessId()), nullptr);
}

}  // namespace
