// Rules as text files through the real program's command line: "-EXPORT" and "-IMPORT" done by
// the program alone and ended with an exit code, or handed over to the running program.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ProfileJournal.h"
#include "engine/ProfileTextCommand.h"
#include "engine/Records.h"
#include "framework/win32/Application.h"
#include "tests/win/support/ProgramProfiles.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

class ProfileTextCommandsTest : public ProgramProfilesTest {
  protected:
    // A start of the program given these arguments alone; its exit code.
    static DWORD RunAlone(ProgramUnderTest& program, const std::string& arguments) {
        if (!program.Start(arguments)) return 0xFFFFFFFF;
        if (!program.Process().WaitForExit()) return 0xFFFFFFFE;
        return program.Process().ExitCode();
    }
    static DWORD SecondStartExit(const std::string& arguments) {
        ChildProcess second;
        if (!second.Start(ProgramCommand(arguments))) return 0xFFFFFFFF;
        if (!second.WaitForExit()) return 0xFFFFFFFE;
        return second.ExitCode();
    }
    // The same with its standard error in a file, as a console's would be; the file's text.
    static DWORD SecondStartExit(const std::string& arguments, const std::string& errorFile,
                                 std::string* errors) {
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE file = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 0xFFFFFFFF;
        STARTUPINFOA startup = {sizeof(startup)};
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = file;
        startup.hStdError = file;
        std::string line = ProgramCommand(arguments);
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        PROCESS_INFORMATION info = {};
        DWORD code = 0xFFFFFFFF;
        if (CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &info)) {
            if (!WaitFor([&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }))
                TerminateProcess(info.hProcess, 0xFFFFFFFE);
            WaitForSingleObject(info.hProcess, 5000);
            GetExitCodeProcess(info.hProcess, &code);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        CloseHandle(file);
        ReadFileBytes(errorFile, errors);
        return code;
    }

    // Twenty files at once, one start each: the even ones add a template of a class of their
    // own, the odd ones are damaged. Each start's exit code must be its own file's, and each
    // good file must have been taken exactly once into the profile "Work" (read after quitting
    // the running program, when there is one).
    void ImportTwentyAtOnce(ProgramUnderTest& program, bool running) {
        constexpr int kStarts = 20;
        auto work = NewProfile();
        AddPlacingTemplate(*work, "PwTextClass", 150, 70, 330, 210);
        WriteProfile("Work", *work);
        if (running) {
            ASSERT_TRUE(program.Start("-MINIMIZE"));
            ASSERT_NE(program.WaitForMainWindow(), nullptr);
        }
        std::vector<std::string> files;
        for (int i = 0; i < kStarts; ++i) {
            const std::string file = files_.File(("import" + std::to_string(i) + ".ini").c_str());
            const std::string position = i % 2 ? "far left" : std::to_string(10 * i);
            ASSERT_TRUE(WriteFileBytes(file, "[template]\nclass = PwImport" + std::to_string(i) +
                                                 "\nactions = move size\nx = " + position +
                                                 "\ny = 5\nwidth = 300\nheight = 190\n"));
            files.push_back(file);
        }
        ASSERT_TRUE(WriteInstallRecord(program.programFolder, program.DataFolder().Path()));
        std::vector<std::unique_ptr<ChildProcess>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<ChildProcess>());
            ASSERT_TRUE(starts.back()->Start(ProgramCommand("-IMPORT \"" + files[i] + "\" Work")));
        }
        for (int i = 0; i < kStarts; ++i) {
            ASSERT_TRUE(starts[i]->WaitForExit(180000)) << "start " << i;
            EXPECT_EQ(starts[i]->ExitCode(), DWORD(i % 2 ? TX_FAILED : TX_OK)) << "start " << i;
        }
        if (running) {
            EXPECT_TRUE(program.Process().Running());
            PostMessageA(program.WaitForMainWindow(1000), FM_QUIT, 0, 0);
            ASSERT_TRUE(program.Process().WaitForExit());
        }
        auto saved = ReadProfile("Work");
        ASSERT_NE(saved, nullptr);
        for (int i = 0; i < kStarts; ++i) {
            const std::string windowClass = "PwImport" + std::to_string(i);
            int found = 0;
            for (int t = 0; t < saved->templateCount && t < kMaxTemplateEntries; ++t)
                if (windowClass == saved->templates[t].windowClass) ++found;
            EXPECT_EQ(found, i % 2 ? 0 : 1) << windowClass;
        }
        EXPECT_EQ(saved->templateCount, work->templateCount + kStarts / 2);
    }

    TempFolder files_;
};

TEST_F(ProfileTextCommandsTest, TwentyImportsAtOnceWithoutARunningProgramEachTakeTheirOwnFile) {
    WriteOptions("Work");
    ImportTwentyAtOnce(program_, false);
}

TEST_F(ProfileTextCommandsTest, TwentyImportsAtOnceHandedOverEachGetTheirOwnResult) {
    WriteOptions("Work");
    ImportTwentyAtOnce(program_, true);
}

// A profile name that begins with '-' is a value however the command line travels on: handed
// over, "-QUIT" names a profile and does not end the running program.
TEST_F(ProfileTextCommandsTest, AProfileNamedLikeAnOptionIsImportedIntoAndEndsNothing) {
    WriteOptions("Work");
    WriteProfile("Work", *NewProfile());
    ASSERT_TRUE(program_.Start("-MINIMIZE"));
    ASSERT_NE(program_.WaitForMainWindow(), nullptr);
    const std::string file = files_.File("rules.ini");
    ASSERT_TRUE(WriteFileBytes(file, "[template]\nclass = PwDash\nactions = move\nx = 1\ny = 2\n"));
    EXPECT_EQ(SecondStartExit("-IMPORT \"" + file + "\" \"-QUIT\""), DWORD{TX_OK});
    EXPECT_TRUE(program_.Process().Running());
    auto dashed = ReadProfile("-QUIT");
    ASSERT_NE(dashed, nullptr);
    ASSERT_EQ(dashed->templateCount, 1);
    EXPECT_STREQ(dashed->templates[0].windowClass, "PwDash");
}

// A run that ended abruptly left what it learned in the profile's journal. An import on its own
// keeps it: the export shows it and the imported profile holds it, and the journal is gone.
TEST_F(ProfileTextCommandsTest, AnImportAloneKeepsWhatTheProfileLearnedSinceItsLastSave) {
    WriteOptions("Default");  // "Work" is not the current profile: no start reads it
    WriteProfile("Work", *NewProfile());
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(
        GetFileAttributesExA(File("Profile-Work.nxp").c_str(), GetFileExInfoStandard, &data));
    const uint64_t stamp =
        uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
    WindowEntry learned = Entry("Learned Window", 0, AF_MOVE | AF_LAST_POSITION);
    learned.x = 321;
    ASSERT_TRUE(WriteFileBytes(File("Profile-Work.nxj"),
                               JournalHeaderBytes(stamp) + JournalRecordBytes({learned, true})));

    const std::string exported = files_.File("work.ini");
    ASSERT_EQ(RunAlone(program_, "-EXPORT Work \"" + exported + "\""), DWORD{TX_OK});
    std::string text;
    ASSERT_TRUE(ReadFileBytes(exported, &text));
    EXPECT_NE(text.find("Learned Window"), std::string::npos) << text;

    const std::string file = files_.File("rules.ini");
    ASSERT_TRUE(WriteFileBytes(file, "[template]\nclass = PwJournalImport\nactions = move\n"
                                     "x = 1\ny = 2\n"));
    ASSERT_EQ(RunAlone(program_, "-IMPORT \"" + file + "\" Work"), DWORD{TX_OK});
    auto saved = ReadProfile("Work");
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->windowCount, NewProfile()->windowCount + 1);
    EXPECT_STREQ(saved->windows[0].caption, "Learned Window");
    EXPECT_EQ(int{saved->windows[0].x}, 321);
    EXPECT_EQ(saved->templateCount, NewProfile()->templateCount + 1);
    EXPECT_FALSE(FileExists(File("Profile-Work.nxj")));
}

// A profile exported from one data folder and imported into a fresh one places a window there
// as it did at home; the running program takes a further file handed over by a second start,
// and refuses a damaged one, changing nothing, with an exit code that says so.
TEST_F(ProfileTextCommandsTest, ExportedProfileImportedIntoAFreshDataFolderPlacesWindows) {
    WriteOptions("Work");
    auto work = NewProfile();
    AddPlacingTemplate(*work, "PwTextClass", 150, 70, 330, 210);
    WriteProfile("Work", *work);
    const std::string exported = files_.File("work rules.ini");
    ASSERT_EQ(RunAlone(program_, "-EXPORT Work \"" + exported + "\""), DWORD{TX_OK});
    std::string text;
    ASSERT_TRUE(ReadFileBytes(exported, &text));
    EXPECT_NE(text.find("class = \"PwTextClass\""), std::string::npos) << text;
    EXPECT_EQ(RunAlone(program_, "-EXPORT Missing \"" + files_.File("none.ini") + "\""),
              DWORD{TX_FAILED});
    EXPECT_FALSE(FileExists(files_.File("none.ini")));

    // The fresh folder knows its Explorer caption, so no start opens a folder window to learn it.
    ProgramUnderTest fresh;
    SettingsRecord settings;
    BuildDefaultSettings(settings, false, "Default");
    ASSERT_TRUE(
        WriteFileBytes(fresh.DataFolder().File("Options.nxp"), Bytes(&settings, sizeof(settings))));
    ASSERT_EQ(RunAlone(fresh, "-IMPORT \"" + exported + "\" Work"), DWORD{TX_OK});
    ASSERT_TRUE(FileExists(fresh.DataFolder().File("Profile-Work.nxp")));

    ASSERT_TRUE(fresh.Start("-MINIMIZE -PROFILE Work"));
    ASSERT_NE(fresh.WaitForMainWindow(), nullptr);
    TestWindowProcess window;
    ASSERT_TRUE(window.Start(Bits(), "class=PwTextClass x=10 y=20 w=200 h=150"));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(window.Window(), 150, 70, 330, 210); }))
        << Describe(window.Window());

    // Handed over: one more template for the current profile, from a file written by hand.
    const std::string added = files_.File("added.ini");
    ASSERT_TRUE(WriteFileBytes(added,
                               "# one more rule\n[template]\nclass = PwTextOther\n"
                               "actions = move size\nx = 220\ny = 130\nwidth = 300\n"
                               "height = 190\n"));
    EXPECT_EQ(SecondStartExit("-IMPORT \"" + added + "\""), DWORD{TX_OK});
    TestWindowProcess other;
    ASSERT_TRUE(other.Start(Bits(), "class=PwTextOther x=10 y=20 w=200 h=150"));
    EXPECT_TRUE(WaitFor([&] { return IsPlaced(other.Window(), 220, 130, 300, 190); }))
        << Describe(other.Window());

    const std::string damaged = files_.File("damaged.ini");
    ASSERT_TRUE(WriteFileBytes(damaged, "[template]\nclass = PwTextClass\nx = far left\n"));
    std::string errors;
    EXPECT_EQ(
        SecondStartExit("-IMPORT \"" + damaged + "\" Work", files_.File("errors.txt"), &errors),
        DWORD{TX_FAILED});
    EXPECT_NE(errors.find("Line 3: expected a whole number"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Nothing was changed."), std::string::npos) << errors;
    EXPECT_TRUE(fresh.Process().Running());

    PostMessageA(fresh.WaitForMainWindow(1000), FM_QUIT, 0, 0);
    ASSERT_TRUE(fresh.Process().WaitForExit());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(fresh.DataFolder().File("Profile-Work.nxp"), &bytes));
    ASSERT_EQ(bytes.size(), sizeof(ProfileRecord));
    auto saved = std::make_unique<ProfileRecord>();
    std::memcpy(saved.get(), bytes.data(), sizeof(ProfileRecord));
    EXPECT_EQ(saved->templateCount, work->templateCount + 1) << "the damaged file added entries";
}

}  // namespace
