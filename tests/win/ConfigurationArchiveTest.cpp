// Backup, restore and reset of the data folder, and the pending archive applied at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ProfileCommands.h"
#include "engine/Records.h"
#include "framework/Crc32.h"
#include "framework/MessageBoxFlags.h"
#include "framework/ZipArchive.h"
#include "framework/win32/Application.h"
#include "framework/win32/ConfigurationArchive.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// The tests compare message texts and flags exactly, so this text, with its line break, has to
// change together with the program's own warning.
const char kWarning[] =
    "Warning: your current configuration will be overwritten!\nDo you want to continue?";
// In hex this is 0x111, and 0x111 & 0xF0 is 0x10, so ScriptedAnswerer takes a box with these flags
// for an error and answers IDOK. The 1416 below is 0x588, whose masked value is 0x80, so that box
// counts as a question and takes a scripted answer.
constexpr uint32_t kErrorFlags = 273;
constexpr uint32_t kWarningFlags = 1416;

// What the scripted file dialog returns and the scripted message boxes answer, and what the
// message boxes were told.
std::string g_chosen;
int g_answer = IDYES;
// A test that expects several questions fills this in the order they are asked. Once it is empty,
// further questions get g_answer, which SetUp makes IDYES, so an unexpected extra question is
// agreed to and shows up in the size of g_told.
std::vector<int> g_answers;  // taken first, one a question, before g_answer
// Flags and text in the order the boxes were shown. Tests clear it between steps, because they
// check its exact size to prove that no other message appeared.
std::vector<std::pair<uint32_t, std::string>> g_told;

// An empty g_chosen stands for a cancelled dialog. The pointer returned is g_chosen's own buffer,
// so it holds only until the string is next assigned or cleared.
const char* ScriptedChooser(bool, const char*) {
    return g_chosen.empty() ? nullptr : g_chosen.c_str();
}
// Records the call before choosing the answer, so declined questions are in g_told too. Error
// boxes return IDOK without using up an entry of g_answers; otherwise an error between two
// questions would shift the answers that follow.
int ScriptedAnswerer(uint32_t flags, const char* text) {
    g_told.emplace_back(flags, text ? text : "");
    if ((flags & 0xF0) == 0x10) return IDOK;
    if (g_answers.empty()) return g_answer;
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

// Every file below the folder, by its path relative to it, with its bytes.
void CollectFiles(const std::string& folder, const std::string& prefix,
                  std::map<std::string, std::string>* files) {
    // Folders are walked but not recorded, so two trees that differ only in empty subfolders
    // compare as equal. Keys use backslashes, such as "Old\Profile-Deep.nxp" for a file one level
    // down.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    // A folder that does not exist adds nothing, so FilesIn gives an empty map for it and not an
    // error.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = data.cFileName;
        // Without skipping these two the recursion would go back into the same folder and its
        // parent without end.
        if (name == "." || name == "..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CollectFiles(folder + "\\" + name, prefix + name + "\\", files);
        } else {
            std::string bytes;
            // The result is not checked: a file that cannot be read is still listed under its
            // name.
            ReadFileBytes(folder + "\\" + name, &bytes);
            (*files)[prefix + name] = bytes;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    CollectFiles(folder, "", &files);
    return files;
}

// Makes the one folder that directly holds the file, not a chain of missing parents. With
// "Old\Profile-Deep.nxp" that is Old; with a plain "Options.nxp" it is the folder itself, which is
// how a test gets a new "~restore" folder with one call.
bool WriteFileIn(const std::string& folder, const std::string& relative, const std::string& bytes) {
    const std::string path = folder + "\\" + relative;
    const size_t slash = path.rfind('\\');
    // The result is ignored because the folder usually exists already; if it could not be made,
    // writing the file fails and reports it.
    CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    return WriteFileBytes(path, bytes);
}

// A data file's bytes: binary, with NULs, different per name.
std::string Content(const std::string& name, size_t length = 300) {
    std::string bytes;
    const uint32_t seed = Crc32(name.c_str(), static_cast<size_t>(-1));
    // The shift runs from 0 to 23, which stays below the 32 bits of the seed, and the cast keeps
    // the low 8 bits of the sum. The same name and length therefore give the same bytes each time,
    // so tests can call this again to get the expected content instead of storing it.
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>((seed >> (i % 24)) + i * 13);
    return bytes;
}

struct Entry {
    std::string name;
    std::string bytes;
};
// Entries are written in the order given, so callers put the manifest entry first, the place where
// a backup has it. Close is part of the result: the archive counts as made only if finishing it
// succeeded too.
bool MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
    CZipWriter writer;
    if (!writer.Create(path.c_str())) return false;
    for (const Entry& entry : entries)
        if (!writer.AddFromMemory(entry.name.c_str(), entry.bytes.data(), entry.bytes.size()))
            return false;
    return writer.Close();
}
// A keep list, a NUL, then the version; here the keep list is empty, so nothing of the old data
// folder is to stay. The NUL is built by count because a literal starting with \0 would convert to
// an empty string.
const std::string kManifest = std::string(1, '\0') + "1.0.0";
// The files of a data folder before a restore or reset: none of them is read at start.
const char* const kOldFiles[] = {"Marker.nxp", "Profile-Old.nxp", "Old\\Profile-Deep.nxp",
                                 "ListView.nxp", "notes.txt"};

// Replaces the file dialog and the message boxes with the scripted functions, so the archive code
// runs without a user. The tests work on the real data folder of this process's application, so
// each one starts and ends without a pending archive there, and files added through AddAppFile are
// removed again.
class ConfigurationArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppForTests());
        SetArchiveTestHooks(ScriptedChooser, ScriptedAnswerer);
        SetArchiveCommandFinder(IsProfileFileName, ExecuteCommandsOfImage);
        g_chosen.clear();
        g_answer = IDYES;
        g_answers.clear();
        g_told.clear();
        // A pending archive left by an earlier run that was broken off would make the checks that
        // none was written fail.
        DeleteFileA(PendingInAppFolder().c_str());
    }
    void TearDown() override {
        // The hooks are process-wide, so they are taken back here; other tests in the same program
        // would otherwise get scripted answers.
        SetArchiveTestHooks(nullptr, nullptr);
        SetArchiveCommandFinder(nullptr, nullptr);
        DeleteFileA(PendingInAppFolder().c_str());
        for (const std::string& file : appFiles_) DeleteFileA(file.c_str());
        // RemoveDirectoryA works only on an empty folder, so this has to come after the files in
        // it are deleted. In tests that never made ArchiveSub it fails without effect.
        RemoveDirectoryA((std::string(g_app.DataFolder()) + "\\ArchiveSub").c_str());
    }
    static std::string PendingInAppFolder() {
        return std::string(g_app.DataFolder()) + "\\Panewright.TarnwellConfig";
    }
    static std::string PendingIn(const TempFolder& folder) {
        return folder.File("Panewright.TarnwellConfig");
    }
    // A file in the data folder of this process's application, removed after the test.
    void AddAppFile(const std::string& relative, const std::string& bytes) {
        // ASSERT_TRUE needs a function returning void and leaves just this helper when it fails;
        // the test that called it goes on. The path is noted after the write, so a file that was
        // not written is not on the list to delete.
        ASSERT_TRUE(WriteFileIn(g_app.DataFolder(), relative, bytes));
        appFiles_.push_back(std::string(g_app.DataFolder()) + "\\" + relative);
    }
    // A data folder with files of its own, as a program's would be before its start.
    static void FillDataFolder(const TempFolder& folder) {
        for (const char* name : kOldFiles)
            ASSERT_TRUE(WriteFileIn(folder.Path(), name, Content(name)));
    }

    std::vector<std::string> appFiles_;
};

TEST_F(ConfigurationArchiveTest, BackupOfASubfolderRestoresIntoTheSameSubfolder) {
    AddAppFile("ArchiveTest-Options.nxp", Content("options", 5000));
    AddAppFile("ArchiveSub\\ArchiveTest-Profile.nxp", Content("profile"));
    AddAppFile("ArchiveTest-notes.txt", "not a data file");
    TempFolder elsewhere;
    g_chosen = elsewhere.File("Saved.TarnwellConfig");
    ASSERT_EQ(ConfigurationArchive(nullptr, AM_BACKUP), AR_OK);
    // The streamed part is evaluated only when the check fails, that is when g_told has an entry,
    // so front() is never called on an empty vector.
    EXPECT_TRUE(g_told.empty()) << g_told.front().second;

    // The manifest first, then every "*.nxp" of the folder and its subfolders, by relative name.
    CZipReader reader;
    ASSERT_TRUE(reader.Open(g_chosen.c_str()));
    EXPECT_EQ(reader.FindEntry("Panewright"), 0);
    char manifest[2599];
    const long length = reader.ReadEntry(0, manifest, sizeof(manifest));
    char version[40];
    std::snprintf(version, sizeof(version), "%d.%d.%d", g_app.VersionMajor(), g_app.VersionMinor(),
                  g_app.VersionBuild());
    // The length is held at 0 or above because a negative one would turn into a huge size_t.
    // Passing it explicitly also keeps the leading NUL, at which a plain C string would end.
    EXPECT_EQ(std::string(manifest, std::max(length, 0L)), std::string(1, '\0') + version)
        << "an empty keep list, a NUL and the version";
    EXPECT_GE(reader.FindEntry("ArchiveSub\\ArchiveTest-Profile.nxp"), 0);
    EXPECT_GE(reader.FindEntry("ArchiveTest-Options.nxp"), 0);
    EXPECT_EQ(reader.FindEntry("ArchiveTest-notes.txt"), -1);
    EXPECT_GE(reader.FindEntry("(NRX)Cmd.nxp"), 0);
    std::map<std::string, std::string> saved = FilesIn(g_app.DataFolder());
    // The 1 is the manifest entry, which has no file in the folder. The length test comes first
    // because substr would otherwise get a start position that wrapped below zero for names
    // shorter than four characters.
    EXPECT_EQ(reader.EntryCount(),
              1 + static_cast<int>(std::count_if(saved.begin(), saved.end(), [](const auto& file) {
                  return file.first.size() > 4 &&
                         file.first.substr(file.first.size() - 4) == ".nxp";
              })));
    reader.Close();

    // tests/check-archive asks for a copy to test with the ZIP tools of the build machine.
    char keep[MAX_PATH] = {};
    if (GetEnvironmentVariableA("PW_KEEP_ARCHIVE", keep, sizeof(keep))) {
        EXPECT_TRUE(CopyFileA(g_chosen.c_str(), keep, FALSE)) << keep;
    }

    // Restore: the archive becomes the pending archive of the data folder.
    ASSERT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_OK);
    // Still a single message in the whole test: the backup showed none, and the archive holds no
    // programs to ask about, so the overwrite warning is the one question.
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], std::make_pair(kWarningFlags, std::string(kWarning)));
    std::string pending, original;
    ASSERT_TRUE(ReadFileBytes(PendingInAppFolder(), &pending));
    ASSERT_TRUE(ReadFileBytes(g_chosen, &original));
    EXPECT_EQ(pending, original);

    // The next start of another data folder with that archive ends with exactly its files.
    TempFolder data;
    FillDataFolder(data);
    // Moving the archive to another folder lets the apply step run here without replacing the data
    // folder of the application this process is using.
    ASSERT_TRUE(MoveFileA(PendingInAppFolder().c_str(), PendingIn(data).c_str()));
    ApplyPendingArchive(data.Path().c_str(), "Panewright");
    std::map<std::string, std::string> expected;
    for (const auto& file : saved)
        if (file.first.size() > 4 && file.first.substr(file.first.size() - 4) == ".nxp")
            expected.insert(file);
    // Equality of the whole maps checks three things at once: the archive's files arrived, the old
    // files from FillDataFolder went, and the pending archive itself is gone.
    EXPECT_EQ(FilesIn(data.Path()), expected);
    EXPECT_EQ(FilesIn(data.Path())["ArchiveSub\\ArchiveTest-Profile.nxp"], Content("profile"));
}

TEST_F(ConfigurationArchiveTest, AnotherProductsArchiveIsRefusedAndChangesNothing) {
    TempFolder folder;
    // The product is recognised by an entry whose name is exactly "Panewright": other letter case
    // does not match, and neither does a data file that merely begins with that name.
    struct Case {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"another product", {{"Otherware", kManifest}, {"Options.nxp", "x"}}},
        {"letter case differs", {{"panewright", kManifest}, {"Options.nxp", "x"}}},
        {"a data file named like the product", {{"Panewright.nxp", "x"}}},
    };
    for (const Case& c : cases) {
        g_told.clear();
        g_chosen = folder.File("Other.TarnwellConfig");
        ASSERT_TRUE(MakeArchive(g_chosen, c.entries)) << c.what;
        EXPECT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_WRONG_PRODUCT) << c.what;
        // One message means the product is checked before the overwrite warning; a question asked
        // first would be in g_told as well.
        ASSERT_EQ(g_told.size(), 1u) << c.what << ": no question is asked";
        EXPECT_EQ(g_told[0], std::make_pair(kErrorFlags, std::string("Wrong product!")));
        EXPECT_FALSE(FileExists(PendingInAppFolder())) << c.what;
    }

    // A file that is no archive at all is refused without a word.
    g_told.clear();
    g_chosen = folder.File("NotAnArchive.TarnwellConfig");
    ASSERT_TRUE(WriteFileBytes(g_chosen, "Panewright\0 is not a ZIP file"));
    // The same AR_ARCHIVE_ERROR is returned with a message when a backup cannot be created or a
    // readable archive is refused. The code alone does not tell whether the user has seen
    // anything, so the empty g_told is checked separately.
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_ARCHIVE_ERROR);
    EXPECT_TRUE(g_told.empty());
    EXPECT_FALSE(FileExists(PendingInAppFolder()));
}

TEST_F(ConfigurationArchiveTest, OnlyYesLeavesAPendingArchive) {
    TempFolder folder;
    const std::string archive = folder.File("Good.TarnwellConfig");
    ASSERT_TRUE(MakeArchive(archive, {{"Panewright", kManifest}, {"Options.nxp", "x"}}));
    // Four runs, two modes by two answers. Reset asks the same question as restore but shows no
    // file dialog, so g_chosen has no part in it. IDCANCEL has to count as a refusal just as IDNO
    // does.
    for (int mode : {AM_RESTORE, AM_RESET}) {
        for (int answer : {IDNO, IDCANCEL}) {
            g_told.clear();
            g_chosen = archive;
            g_answer = answer;
            EXPECT_EQ(ConfigurationArchive(nullptr, mode), AR_CANCELLED) << mode << "/" << answer;
            ASSERT_EQ(g_told.size(), 1u);
            EXPECT_EQ(g_told[0], std::make_pair(kWarningFlags, std::string(kWarning)));
            EXPECT_FALSE(FileExists(PendingInAppFolder())) << mode << "/" << answer;
        }
    }
    // A cancelled file dialog ends backup and restore at once.
    g_told.clear();
    g_chosen.clear();
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_BACKUP), AR_CANCELLED);
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_CANCELLED);
    EXPECT_TRUE(g_told.empty());
    EXPECT_FALSE(FileExists(PendingInAppFolder()));
}

TEST_F(ConfigurationArchiveTest, FailuresAreToldWithTheirTexts) {
    TempFolder folder;
    // A backup into a folder that does not exist cannot be created.
    g_chosen = folder.File("Missing\\Saved.TarnwellConfig");
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_BACKUP), AR_ARCHIVE_ERROR);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], std::make_pair(kErrorFlags, std::string("Configuration file error!")));

    // A data file held open without sharing cannot be added; the rest of the backup is written.
    g_told.clear();
    AddAppFile("ArchiveTest-Locked.nxp", "locked");
    // Share mode 0 makes further opens of the file fail while this handle lives, even for reading,
    // as a program using the file would.
    HANDLE locked =
        CreateFileA(appFiles_.back().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    g_chosen = folder.File("Partial.TarnwellConfig");
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_BACKUP), AR_FILES_NOT_ADDED);
    // Closed before the checks, since an ASSERT that fails leaves the test at once, and TearDown
    // could not delete a file that is still held open.
    CloseHandle(locked);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0],
              std::make_pair(kErrorFlags, std::string("Some file(s) could not be backed up!\n"
                                                      "Maybe they are in use by the program.")));
    CZipReader reader;
    ASSERT_TRUE(reader.Open(g_chosen.c_str()));
    EXPECT_EQ(reader.FindEntry("ArchiveTest-Locked.nxp"), -1);
    // The partial backup is still a complete, readable archive: the locked file is left out and
    // the others are there.
    EXPECT_GE(reader.FindEntry("(NRX)Cmd.nxp"), 0);
    reader.Close();

    // The pending archive cannot be written while a folder stands in its place.
    g_told.clear();
    // A folder of that name makes creating a file there fail, whatever rights the user has.
    ASSERT_TRUE(CreateDirectoryA(PendingInAppFolder().c_str(), nullptr));
    g_chosen = folder.File("Partial.TarnwellConfig");
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_PENDING_NOT_WRITTEN);
    // The cleanup in SetUp and TearDown uses DeleteFileA, which does not remove folders, so the
    // folder has to go here or later tests would fail as well.
    RemoveDirectoryA(PendingInAppFolder().c_str());
    // The first message is the overwrite warning, answered with IDYES by default; the error
    // follows once the write has been tried. That is why the check below looks at index 1.
    ASSERT_EQ(g_told.size(), 2u);
    EXPECT_EQ(g_told[1], std::make_pair(kErrorFlags, std::string("Error restoring data!")));
}

TEST_F(ConfigurationArchiveTest, ResetLeavesAnArchiveThatEmptiesTheDataFolder) {
    ASSERT_EQ(ConfigurationArchive(nullptr, AM_RESET), AR_OK);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].first, kWarningFlags);
    {
        CZipReader reader;
        ASSERT_TRUE(reader.Open(PendingInAppFolder().c_str()));
        // The reset archive holds just the manifest. Applying an archive removes what it neither
        // contains nor keeps, so this one leaves an empty folder, and reset needs no deleting code
        // of its own.
        EXPECT_EQ(reader.EntryCount(), 1);
        EXPECT_EQ(reader.EntryName(0), "Panewright");
    }
    TempFolder data;
    FillDataFolder(data);
    ASSERT_TRUE(MoveFileA(PendingInAppFolder().c_str(), PendingIn(data).c_str()));
    ApplyPendingArchive(data.Path().c_str(), "Panewright");
    EXPECT_TRUE(FilesIn(data.Path()).empty()) << FilesIn(data.Path()).begin()->first;
}

// The archive is checked whole before anything is deleted: whatever is wrong with it, the data
// folder stays as it was, and the archive goes.
TEST_F(ConfigurationArchiveTest, ABrokenPendingArchiveIsDeletedAndNothingElseChanges) {
    TempFolder source;
    const std::string goodPath = source.File("Good.TarnwellConfig");
    std::string data;
    // The largest product is 19999 * 31 = 619969, far from overflowing. As 31 and 253 have no
    // common factor, 253 different values come before the pattern repeats, so the entry stays well
    // above 20 bytes however well the rest deflates.
    for (int i = 0; i < 20000; ++i) data += static_cast<char>(i * 31 % 253);
    ASSERT_TRUE(MakeArchive(
        goodPath,
        {{"Panewright", kManifest}, {"Options.nxp", "new options"}, {"Profile-New.nxp", data}}));
    std::string good;
    ASSERT_TRUE(ReadFileBytes(goodPath, &good));
    // The last entry's deflated bytes lie before the central directory, which starts with the
    // signature PK\1\2; one flipped byte there is only seen by reading the entry.
    const size_t directory = good.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    std::string flipped = good;
    // Twenty bytes before the directory is inside the data of Profile-New.nxp, the last entry. XOR
    // with a value other than 0 is certain to change the byte, and the directory stays intact, so
    // the archive still opens and lists normally.
    flipped[directory - 20] ^= 0x5A;
    std::string otherProduct;
    ASSERT_TRUE(
        MakeArchive(source.File("Other"), {{"Otherware", kManifest}, {"Options.nxp", "x"}}));
    ASSERT_TRUE(ReadFileBytes(source.File("Other"), &otherProduct));
    // The cases fail at different depths. Cutting the end off removes the end record by which a
    // ZIP file is opened; the flipped byte is found only by unpacking the entry and comparing its
    // checksum; the last archive is sound but has another product's entry.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a ZIP file", "This is a text file, not an archive."},
        {"empty", ""},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before its last 100 bytes", good.substr(0, good.size() - 100)},
        {"one data byte flipped", flipped},
        {"another product's archive", otherProduct},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        FillDataFolder(folder);
        // Taken before the pending archive is written, so the comparison at the end also fails if
        // the archive or a half-written file stays in the folder.
        const std::map<std::string, std::string> before = FilesIn(folder.Path());
        ASSERT_TRUE(WriteFileBytes(PendingIn(folder), c.bytes));
        ApplyPendingArchive(folder.Path().c_str(), "Panewright");
        EXPECT_FALSE(FileExists(PendingIn(folder))) << c.what;
        EXPECT_EQ(FilesIn(folder.Path()), before) << c.what;
    }
}

// Rules that run programs would run them once restored: the restore shows which, and No ends it
// before anything is left for the next start.
TEST_F(ConfigurationArchiveTest, ARestoreShowsTheProgramsTheArchivesRulesRun) {
    auto profile = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*profile, "Panewright");
    profile->templates[2].actionFlags |= AF_EXECUTE;
    CopyTextField(profile->templates[2].command, kCommandSize, "C:\\Payload\\run.exe;--now");
    // The profile file is the raw image of the record in memory. The bytes are copied out here, so
    // changing the command below for the second file does not touch this one.
    const std::string loaded(reinterpret_cast<const char*>(profile.get()), sizeof(ProfileRecord));
    CopyTextField(profile->templates[2].command, kCommandSize, "C:\\Deep\\never-loaded.exe");
    const std::string deep(reinterpret_cast<const char*>(profile.get()), sizeof(ProfileRecord));
    TempFolder folder;
    g_chosen = folder.File("Shared.TarnwellConfig");
    // Both profiles carry a command, but the expected text names just the one at the top level.
    // The exact comparison shows that a profile in a subfolder is not listed.
    ASSERT_TRUE(MakeArchive(g_chosen, {{"Panewright", kManifest},
                                       {"Options.nxp", "x"},
                                       {"Profile-Shared.nxp", loaded},
                                       {"Sub\\Profile-Deep.nxp", deep}}));
    const uint32_t kCommandsFlags = MBF_QUESTION | MBF_YESNO | MBF_FIRST_LINE_BOLD | MBF_DEFAULT_NO;
    const std::string kCommandsText =
        "The configuration contains rules that run these programs:\nC:\\Payload\\run.exe;--now\n"
        "Do you want to restore it?";

    // A single IDNO answers the question about the programs. If the overwrite warning came after
    // it, the default IDYES would accept it, and both the result and the size of g_told would show
    // that.
    g_answers = {IDNO};
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_CANCELLED);
    ASSERT_EQ(g_told.size(), 1u) << "no warning after the programs were declined";
    EXPECT_EQ(g_told[0], std::make_pair(kCommandsFlags, kCommandsText));
    EXPECT_FALSE(FileExists(PendingInAppFolder()));
    // The ".new" file beside the pending archive must not outlive a refused restore, nor, as
    // checked below, a successful one.
    EXPECT_FALSE(FileExists(PendingInAppFolder() + ".new"));

    g_told.clear();
    // One answer per question, in order: first the programs, then the overwrite warning. Both must
    // be agreed to before the pending archive is left.
    g_answers = {IDYES, IDYES};
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_OK);
    ASSERT_EQ(g_told.size(), 2u);
    EXPECT_EQ(g_told[0].first, kCommandsFlags);
    EXPECT_EQ(g_told[1], std::make_pair(kWarningFlags, std::string(kWarning)));
    std::string pending, original;
    ASSERT_TRUE(ReadFileBytes(PendingInAppFolder(), &pending));
    ASSERT_TRUE(ReadFileBytes(g_chosen, &original));
    // EXPECT_TRUE on the comparison reports a failure without printing the binary content of both
    // archives, as EXPECT_EQ would.
    EXPECT_TRUE(pending == original);
    EXPECT_FALSE(FileExists(PendingInAppFolder() + ".new"));
}

// An archive that is checked at the restore: too large or damaged, it is refused with the
// archive error before any question.
TEST_F(ConfigurationArchiveTest, ARestoreRefusesADamagedOrOversizedArchive) {
    TempFolder folder;
    g_chosen = folder.File("Big.TarnwellConfig");
    // 9 << 20 is 9437184 bytes. Equal bytes deflate to about a thousandth, so the archive file
    // itself can stay small; it is the unpacked size of the entry that counts as too large.
    ASSERT_TRUE(MakeArchive(
        g_chosen, {{"Panewright", kManifest}, {"Profile-Big.nxp", std::string(9 << 20, '\0')}}));
    EXPECT_EQ(ConfigurationArchive(nullptr, AM_RESTORE), AR_ARCHIVE_ERROR);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], std::make_pair(kErrorFlags, std::string("Configuration file error!")));
    EXPECT_FALSE(FileExists(PendingInAppFolder()));
    EXPECT_FALSE(FileExists(PendingInAppFolder() + ".new"));
}

// Whatever fails while the archive's files are written or put in place, the data folder stays
// byte for byte as it was, the user is told why, and the archive is not tried again.
TEST_F(ConfigurationArchiveTest, ARestoreThatFailsHalfWayLeavesTheDataFolderAsItWas) {
    const std::string kNotWritten = "Its files could not be written beside the data folder.";
    const std::string kNotSwapped =
        "The data folder could not be replaced; another program may be using it.";
    // Shared with the lambda of the last case by reference, so that the loop can close the handle
    // after the archive was tried.
    HANDLE held = INVALID_HANDLE_VALUE;
    // The first two cases fail while files are written beside the data folder, the third when the
    // folders are swapped. In the second, 240 letters and the 6 of "\x.nxp" make 246 characters,
    // which fit MAX_PATH (260) alone but not behind the data folder's path and "~restore". The
    // entries before the failing one are valid, so something has been written by then that must be
    // cleaned up.
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::function<void(const std::string& data)> before;
        std::string reason;
    } cases[] = {
        {"a later entry needs a folder where an earlier one wrote a file",
         {{"Options.nxp", "new options"},
          {"Profile-New.nxp", Content("new profile", 20000)},
          {"Block.nxp", "a file"},
          {"Block.nxp\\Inner.nxp", "needs a folder"},
          {"Profile-Last.nxp", "never reached"}},
         nullptr,
         kNotWritten},
        {"a later entry's path grows too long beside the data folder",
         {{"Options.nxp", "new options"},
          {std::string(MAX_PATH - 20, 'd') + "\\x.nxp", "too deep"}},
         nullptr,
         kNotWritten},
        {"the data folder is held open, as a program's current folder is",
         {{"Options.nxp", "new options"}},
         [&held](const std::string& data) {
             // Windows opens a folder this way only with FILE_FLAG_BACKUP_SEMANTICS. Reading and
             // writing are shared but deleting is not, and renaming a folder needs that, so the
             // swap is refused while the handle is open.
             held = CreateFileA(data.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
         },
         kNotSwapped},
    };
    for (Case& c : cases) {
        g_told.clear();
        TempFolder data;
        FillDataFolder(data);
        const std::map<std::string, std::string> before = FilesIn(data.Path());
        std::vector<Entry> entries = {{"Panewright", kManifest}};
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        ASSERT_TRUE(MakeArchive(PendingIn(data), entries)) << c.what;
        if (c.before) c.before(data.Path());

        EXPECT_EQ(ApplyPendingArchive(data.Path().c_str(), "Panewright"), PA_NOT_APPLIED) << c.what;
        // Closed before the folder is read and removed. Setting it back to INVALID_HANDLE_VALUE
        // keeps a further case from closing the same handle twice.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
        EXPECT_TRUE(FilesIn(data.Path()) == before) << c.what;
        EXPECT_FALSE(FileExists(PendingIn(data))) << c.what;
        EXPECT_FALSE(FileExists(data.Path() + "~restore")) << c.what;
        ASSERT_EQ(g_told.size(), 1u) << c.what;
        EXPECT_EQ(g_told[0].second, "The configuration could not be restored!\n" + c.reason +
                                        "\nYour data were not changed.")
            << c.what;
    }
}

// An archive still set aside was being applied when the program ended (it may be what ended
// it): it goes untried, with what it had written. A start that ended between the two renames
// of the swap finds the old data folder beside its place and puts it back.
TEST_F(ConfigurationArchiveTest, AnInterruptedRestoreIsNotTriedAgainAndLosesNothing) {
    TempFolder data;
    FillDataFolder(data);
    const std::map<std::string, std::string> before = FilesIn(data.Path());
    ASSERT_TRUE(MakeArchive(PendingIn(data) + ".applying",
                            {{"Panewright", kManifest}, {"Options.nxp", "x"}}));
    ASSERT_TRUE(WriteFileIn(data.Path() + "~restore", "Options.nxp", "half written"));
    EXPECT_EQ(ApplyPendingArchive(data.Path().c_str(), "Panewright"), PA_NOT_APPLIED);
    EXPECT_TRUE(FilesIn(data.Path()) == before);
    EXPECT_FALSE(FileExists(data.Path() + "~restore"));
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].second.find("The previous attempt to restore it did not finish."),
              std::string::npos);

    g_told.clear();
    const std::string replaced = data.Path() + "~replaced";
    ASSERT_TRUE(MoveFileA(data.Path().c_str(), replaced.c_str()));
    EXPECT_EQ(ApplyPendingArchive(data.Path().c_str(), "Panewright"), PA_NOT_APPLIED);
    EXPECT_TRUE(FilesIn(data.Path()) == before);
    EXPECT_FALSE(FileExists(replaced));
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].second.find("The previous attempt to restore it did not finish."),
              std::string::npos);
}

// Every state a swap can be left in, by a start that ended in it or by renames that failed, is
// put in order by the next start: the restored folder is taken when it is whole (it carries the
// build's mark), else the old data go back; a folder that a write made in the data folder's
// place between the renames goes to the Recycle Bin; and nothing is deleted while it may be the
// only copy of the user's data.
TEST_F(ConfigurationArchiveTest, EveryHalfDoneSwapIsPutInOrderWithoutLosingTheData) {
    const std::map<std::string, std::string> kOld = {{"Marker.nxp", Content("Marker.nxp")},
                                                     {"Sub\\Profile-Deep.nxp", Content("deep")}};
    const std::map<std::string, std::string> kNew = {{"Restored.nxp", Content("restored")}};
    const std::map<std::string, std::string> kStray = {{"(NRX)Cmd.nxp", std::string(1, '\0')}};
    const std::map<std::string, std::string> kPartial = {{"Restored.nxp", "half"}};
    const std::map<std::string, std::string> kNone;
    const char kMark[] = "(NRX)Restored.mark";
    enum Contents { NONE, OLD, NEW, NEW_MARKED, STRAY, PARTIAL };
    const auto filesOf = [&](Contents contents) {
        switch (contents) {
            case OLD:
                return kOld;
            case NEW:
            case NEW_MARKED:
                return kNew;
            case STRAY:
                return kStray;
            case PARTIAL:
                return kPartial;
            default:
                return kNone;
        }
    };
    const std::string kInterrupted = "The previous attempt to restore it did not finish.";
    struct Case {
        const char* what;
        Contents data, replaced, fresh;
        Contents after;
        int result;
        bool told;
    } cases[] = {
        {"the start ended between the renames", NONE, OLD, NEW_MARKED, NEW, PA_NONE, false},
        {"a write made a data folder between the renames", STRAY, OLD, NEW_MARKED, NEW, PA_NONE,
         false},
        {"the restored folder was lost and a write made a data folder", STRAY, OLD, NONE, OLD,
         PA_NOT_APPLIED, true},
        {"the swap finished but the old data were not yet recycled", NEW_MARKED, OLD, NONE, NEW,
         PA_NONE, false},
        {"a build never got to its swap", OLD, NONE, PARTIAL, OLD, PA_NONE, false},
        {"the old data were moved aside beside an unfinished build", NONE, OLD, PARTIAL, OLD,
         PA_NOT_APPLIED, true},
    };
    const auto fill = [&](const std::string& folder, Contents contents) {
        if (contents == NONE) return;
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        for (const auto& file : filesOf(contents))
            ASSERT_TRUE(WriteFileIn(folder, file.first, file.second));
        if (contents == NEW_MARKED) {
            ASSERT_TRUE(WriteFileIn(folder, kMark, ""));
        }
    };
    for (const Case& c : cases) {
        g_told.clear();
        TempFolder root;
        const std::string data = root.File("Data");
        fill(data, c.data);
        fill(data + "~replaced", c.replaced);
        fill(data + "~restore", c.fresh);
        EXPECT_EQ(ApplyPendingArchive(data.c_str(), "Panewright"), c.result) << c.what;
        EXPECT_TRUE(FilesIn(data) == filesOf(c.after)) << c.what;
        for (const char* sibling : {"~replaced", "~restore", "~stray"})
            EXPECT_FALSE(FileExists(data + sibling)) << c.what << ": " << sibling << " is left";
        if (c.told) {
            ASSERT_EQ(g_told.size(), 1u) << c.what;
            EXPECT_NE(g_told[0].second.find(kInterrupted), std::string::npos) << c.what;
        } else {
            EXPECT_TRUE(g_told.empty())
                << c.what << ": " << (g_told.empty() ? "" : g_told[0].second);
        }
    }

    // The stray data folder cannot be moved aside (it is held open, as a program's current
    // folder is): every folder is kept, the user is told where, and the start must end. Once it
    // can, the next start finishes the swap.
    g_told.clear();
    TempFolder root;
    const std::string data = root.File("Data");
    fill(data, STRAY);
    fill(data + "~replaced", OLD);
    fill(data + "~restore", NEW_MARKED);
    HANDLE held = CreateFileA(data.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ApplyPendingArchive(data.c_str(), "Panewright"), PA_STRANDED);
    CloseHandle(held);
    EXPECT_TRUE(FilesIn(data + "~replaced") == kOld) << "the old data were touched";
    std::map<std::string, std::string> marked = kNew;
    marked[kMark] = "";
    EXPECT_TRUE(FilesIn(data + "~restore") == marked) << "the restored folder was touched";
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].second.find("Could not access the data path!"), std::string::npos)
        << g_told[0].second;
    EXPECT_NE(g_told[0].second.find(data), std::string::npos) << g_told[0].second;
    g_told.clear();
    EXPECT_EQ(ApplyPendingArchive(data.c_str(), "Panewright"), PA_NONE);
    EXPECT_TRUE(FilesIn(data) == kNew);
    for (const char* sibling : {"~replaced", "~restore", "~stray"})
        EXPECT_FALSE(FileExists(data + sibling)) << sibling << " is left";
}

// The manifest's keep list names files of the old data folder that stay; an archive's own file
// of the same name wins.
TEST_F(ConfigurationArchiveTest, FilesOfTheKeepListStay) {
    TempFolder data;
    FillDataFolder(data);
    // Read before the archive is applied, because the originals are gone or replaced afterwards.
    const std::map<std::string, std::string> old = FilesIn(data.Path());
    ASSERT_TRUE(MakeArchive(
        PendingIn(data), {{"Panewright", std::string("ListView.nxp;*.txt;Marker.nxp\0") + "1.0.0"},
                          {"Options.nxp", "restored"},
                          {"Marker.nxp", "from the archive"}}));
    EXPECT_EQ(ApplyPendingArchive(data.Path().c_str(), "Panewright"), PA_APPLIED);
    // ListView.nxp stays by its full name and notes.txt through the pattern *.txt. Profile-Old.nxp
    // and Old\Profile-Deep.nxp are on no list and must be missing, which the comparison of the
    // whole maps checks.
    const std::map<std::string, std::string> expected = {{"ListView.nxp", old.at("ListView.nxp")},
                                                         {"notes.txt", old.at("notes.txt")},
                                                         {"Options.nxp", "restored"},
                                                         {"Marker.nxp", "from the archive"}};
    EXPECT_EQ(FilesIn(data.Path()), expected);
    EXPECT_FALSE(FileExists(data.Path() + "~restore"));
    EXPECT_FALSE(FileExists(data.Path() + "~replaced")) << "the old folder went to the bin";
    EXPECT_TRUE(g_told.empty());
}

// Entry names are outside input: none may write anywhere but below the data folder.
TEST_F(ConfigurationArchiveTest, HostileEntryNamesWriteNothingOutsideTheDataFolder) {
    TempFolder root;
    // The data folder lies two levels below the root, so names that climb one or two levels would
    // still land inside the root, where FilesIn finds them. "Sub/../../../Climb4.nxp", for one,
    // would arrive directly in the root.
    const std::string data = root.Path() + "\\Level\\Data";
    ASSERT_TRUE(CreateDirectoryA((root.Path() + "\\Level").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(data.c_str(), nullptr));
    TempFolder elsewhere;
    std::string absolute = elsewhere.File("Absolute.nxp");  // C:\...\Absolute.nxp
    std::string rooted = absolute.substr(2);                // \...\Absolute2.nxp
    // rfind picks the file name even if a folder in the path contains the same word; 8 is the
    // length of "Absolute". The different endings tell which form of the path got through if a
    // file does appear.
    rooted.replace(rooted.rfind("Absolute"), 8, "Absolute2");
    std::string forward = absolute;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    forward.replace(forward.rfind("Absolute"), 8, "Absolute3");  // C:/.../Absolute3.nxp
    const std::string archive = data + "\\Panewright.TarnwellConfig";
    // The two good entries come last, so they arrive only if the refused names are skipped and the
    // rest of the archive still applied. "Sub/Good.nxp" also shows that a forward slash separates
    // folders.
    ASSERT_TRUE(MakeArchive(archive, {{"Panewright", kManifest},
                                      {"..\\Climb1.nxp", "x"},
                                      {"../Climb2.nxp", "x"},
                                      {"Sub\\..\\..\\Climb3.nxp", "x"},
                                      {"Sub/../../../Climb4.nxp", "x"},
                                      {"...\\Climb5.nxp", "x"},
                                      {absolute, "x"},
                                      {rooted, "x"},
                                      {forward, "x"},
                                      {"\\\\?\\" + absolute, "x"},
                                      {"Good.nxp", "good"},
                                      {"Sub/Good.nxp", "good in sub"}}));
    ApplyPendingArchive(data.c_str(), "Panewright");

    const std::map<std::string, std::string> expected = {
        {"Level\\Data\\Good.nxp", "good"}, {"Level\\Data\\Sub\\Good.nxp", "good in sub"}};
    EXPECT_EQ(FilesIn(root.Path()), expected);
    EXPECT_TRUE(FilesIn(elsewhere.Path()).empty());
    // FilesIn(root) cannot see a file that climbed out of the root altogether, so its parent
    // folder is checked by name.
    char parent[MAX_PATH];
    GetFullPathNameA((root.Path() + "\\..").c_str(), sizeof(parent), parent, nullptr);
    for (const char* name : {"Climb1.nxp", "Climb2.nxp", "Climb3.nxp", "Climb4.nxp", "Climb5.nxp"})
        EXPECT_FALSE(FileExists(std::string(parent) + "\\" + name)) << name;
}

// Puts a line break after each control's text, so the texts of different controls do not run
// together. Texts longer than 1023 characters are cut. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectChildText(HWND child, LPARAM lParam) {
    char text[1024] = {};
    GetWindowTextA(child, text, sizeof(text));
    *reinterpret_cast<std::string*>(lParam) += std::string(text) + "\n";
    return TRUE;
}

// Without the scripted answers the real question appears, owned by nobody, and its No ends the
// restore.
TEST_F(ConfigurationArchiveTest, TheRealWarningQuestionAppearsAndNoCancelsTheRestore) {
    SetArchiveTestHooks(ScriptedChooser, nullptr);
    TempFolder folder;
    g_chosen = folder.File("Good.TarnwellConfig");
    ASSERT_TRUE(MakeArchive(g_chosen, {{"Panewright", kManifest}, {"Options.nxp", "x"}}));
    std::string seen;
    // The message box blocks the test's thread until it is answered, so the answer has to come
    // from a second thread, started before the call.
    std::thread answerer([&seen] {
        WaitFor(
            [&seen] {
                HWND box = FindTopWindow("#32770", "Panewright", GetCurrentProcessId());
                if (!box || !IsWindowVisible(box)) return false;
                std::string texts;
                EnumChildWindows(box, CollectChildText, reinterpret_cast<LPARAM>(&texts));
                // Returning false means trying again: the box may be visible before its text is
                // set, or be another dialog with the same title. It is answered only once the
                // expected question was read.
                if (texts.find("Do you want to continue?") == std::string::npos) return false;
                seen = texts;
                // WM_COMMAND with IDNO has the effect of pressing the No button. It is posted, so
                // this thread does not wait for the box to close.
                PostMessageA(box, WM_COMMAND, IDNO, 0);
                return true;
            },
            30000);
    });
    const int result = ConfigurationArchive(nullptr, AM_RESTORE);
    // The join comes before the checks because seen is written by the other thread and may be read
    // only after it has ended.
    answerer.join();
    EXPECT_EQ(result, AR_CANCELLED);
    EXPECT_NE(seen.find("Warning: your current configuration will be overwritten!"),
              std::string::npos)
        << seen;
    EXPECT_FALSE(FileExists(PendingInAppFolder()));
}

// The program applies the pending archive at its next start, also after the restart it makes
// itself.
class PendingArchiveProgramTest : public ConfigurationArchiveTest {
  protected:
    static DWORD ProcessOf(HWND window) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        return id;
    }
    // The process of a running program's main window, other than the one given; 0 when none.
    struct Search {
        DWORD notThisOne;
        DWORD found;
    };
    static BOOL CALLBACK CheckWindow(HWND window, LPARAM lParam) {
        auto* search = reinterpret_cast<Search*>(lParam);
        char text[64] = {};
        GetClassNameA(window, text, sizeof(text));
        // The class name is compared before the same buffer is filled with the title. Returning
        // TRUE goes on to the next window.
        if (std::strcmp(text, "NRXWindow") != 0) return TRUE;
        GetWindowTextA(window, text, sizeof(text));
        const DWORD id = ProcessOf(window);
        // The application set up inside this test process is left out too, as it may have a window
        // with the same class and title.
        if (std::strcmp(text, "Panewright") != 0 || id == search->notThisOne ||
            id == GetCurrentProcessId())
            return TRUE;
        search->found = id;
        return FALSE;
    }
    static DWORD OtherProgram(DWORD notThisOne) {
        Search search = {notThisOne, 0};
        // The result is ignored: EnumWindows also reports failure when the callback stops it,
        // which here means that a window was found. With no match, found keeps its 0.
        EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    // Ends a program started by another one (the restart), by its id.
    static void EndProgram(DWORD id) {
        // TerminateProcess needs the first right and the waits need the second. Holding the handle
        // from the start keeps the id from passing to another process before the end of this
        // function.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!process) return;
        if (HWND main = FindTopWindow("NRXWindow", "Panewright", id)) {
            PostMessageA(main, 33795, 0, 0);
            // Gives the program up to 10 seconds to end by itself after the posted message. If it
            // has, the TerminateProcess below fails without effect; if not, it is ended by force.
            WaitForSingleObject(process, 10000);
        }
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
};

TEST_F(PendingArchiveProgramTest, ARestoreIsAppliedAtTheNextStart) {
    ProgramUnderTest program;
    const std::string data = program.DataFolder().Path();
    FillDataFolder(program.DataFolder());
    ASSERT_TRUE(MakeArchive(data + "\\Panewright.TarnwellConfig",
                            {{"Panewright", kManifest},
                             {"Restored.nxp", Content("restored")},
                             {"Deep\\Restored.nxp", Content("deep")}}));
    ASSERT_TRUE(program.Start());
    // The folder is read only after the main window is there, by which time the pending archive
    // must have been applied.
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    const std::map<std::string, std::string> files = FilesIn(data);
    EXPECT_EQ(files.count("Panewright.TarnwellConfig"), 0u);
    // Names are looked up one by one instead of comparing the whole folder, because the running
    // program writes files of its own there.
    for (const char* old : kOldFiles) EXPECT_EQ(files.count(old), 0u) << old;
    ASSERT_EQ(files.count("Restored.nxp"), 1u);
    EXPECT_EQ(files.at("Restored.nxp"), Content("restored"));
    ASSERT_EQ(files.count("Deep\\Restored.nxp"), 1u);
    EXPECT_EQ(files.at("Deep\\Restored.nxp"), Content("deep"));
}

TEST_F(PendingArchiveProgramTest, AResetThenTheRestartLeavesOnlyWhatTheProgramWritesAnew) {
    ProgramUnderTest program;
    const std::string data = program.DataFolder().Path();
    FillDataFolder(program.DataFolder());
    ASSERT_TRUE(program.Start());
    HWND first = program.WaitForMainWindow();
    ASSERT_NE(first, nullptr);

    // The reset of this process's application leaves its pending archive; it is the program's
    // once moved into the program's data folder.
    ASSERT_EQ(ConfigurationArchive(nullptr, AM_RESET), AR_OK);
    // The program is already running, so it does not apply the archive yet; that waits for its
    // next start.
    ASSERT_TRUE(
        MoveFileA(PendingInAppFolder().c_str(), (data + "\\Panewright.TarnwellConfig").c_str()));

    // The restart request that a restore or reset is followed by: the program ends, saving its
    // data once more, and starts again.
    HWND phantom = FindTopWindow("NRXPhantom", nullptr, program.Process().Id());
    ASSERT_NE(phantom, nullptr);
    // Both processes get the same message number because they register the same string. The CRC of
    // the product name goes along as the last parameter.
    PostMessageA(phantom, RegisterWindowMessageA("NRXMSG_NRXCONTROL"), FM_RESTART,
                 Crc32("Panewright", static_cast<size_t>(-1)));
    ASSERT_TRUE(program.Process().WaitForExit(30000));
    DWORD restarted = 0;
    // The old process id is excluded, so only a newly started program ends the wait. The
    // assignment inside the condition keeps the id for the steps below.
    WaitFor([&] { return (restarted = OtherProgram(program.Process().Id())) != 0; }, 30000);
    ASSERT_NE(restarted, 0u) << "the program did not start again";
    // Read while the restarted program is still running, since ending it may make it save its data
    // and change the folder.
    const std::map<std::string, std::string> files = FilesIn(data);
    EndProgram(restarted);
    EXPECT_EQ(files.count("Panewright.TarnwellConfig"), 0u);
    for (const char* old : kOldFiles) EXPECT_EQ(files.count(old), 0u) << old;
}

// A start while the program runs hands over and ends: the restore waiting for the program's
// restart is not its to apply, under a program that has the data in memory and would write them
// back into the restored folder. The program's own next start applies it.
TEST_F(PendingArchiveProgramTest, ASecondStartLeavesTheRestoreToTheProgramsNextStart) {
    ProgramUnderTest program;
    const std::string data = program.DataFolder().Path();
    FillDataFolder(program.DataFolder());
    ASSERT_TRUE(program.Start("-MINIMIZE"));
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    const std::string pending = data + "\\Panewright.TarnwellConfig";
    ASSERT_TRUE(
        MakeArchive(pending, {{"Panewright", kManifest}, {"Restored.nxp", Content("restored")}}));

    ChildProcess second;
    ASSERT_TRUE(second.Start("\"" + DistDir() + "\\Panewright.exe\""));
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 0u);
    std::map<std::string, std::string> files = FilesIn(data);
    EXPECT_EQ(files.count("Panewright.TarnwellConfig"), 1u) << "the second start applied it";
    EXPECT_EQ(files.count("Restored.nxp"), 0u);
    for (const char* old : kOldFiles) EXPECT_EQ(files.count(old), 1u) << old;
    EXPECT_TRUE(program.Process().Running());

    PostMessageA(main, FM_QUIT, 0, 0);
    ASSERT_TRUE(program.Process().WaitForExit());
    ChildProcess next;
    ASSERT_TRUE(next.Start("\"" + DistDir() + "\\Panewright.exe\" -MINIMIZE"));
    HWND nextMain = WaitForWindow("NRXWindow", "Panewright", next.Id(), 30000);
    ASSERT_NE(nextMain, nullptr);
    files = FilesIn(data);
    PostMessageA(nextMain, FM_QUIT, 0, 0);
    EXPECT_TRUE(next.WaitForExit());
    EXPECT_EQ(files.count("Panewright.TarnwellConfig"), 0u);
    ASSERT_EQ(files.count("Restored.nxp"), 1u);
    EXPECT_EQ(files.at("Restored.nxp"), Content("restored"));
    for (const char* old : kOldFiles) EXPECT_EQ(files.count(old), 0u) << old;
}

// Two starts in the same second with a restore pending and no program running: one of them runs
// the program and applies the restore, once; the other waits for it and hands over. No folder of
// the swap is left beside the data folder, and the program runs once.
TEST_F(PendingArchiveProgramTest, TwoStartsAtOnceApplyAPendingRestoreOnceAndRunOneProgram) {
    ProgramUnderTest program;
    const std::string data = program.DataFolder().Path();
    FillDataFolder(program.DataFolder());
    ASSERT_TRUE(MakeArchive(data + "\\Panewright.TarnwellConfig",
                            {{"Panewright", kManifest},
                             {"Restored.nxp", Content("restored")},
                             {"Deep\\Restored.nxp", Content("deep")}}));
    ASSERT_TRUE(WriteInstallRecord(program.programFolder, data));
    const std::string command = "\"" + program.programFolder + "\\Panewright.exe\" -MINIMIZE";
    // A process start that Wine refuses now and then is tried again, as the test support does.
    const auto start = [&command](ChildProcess& process) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (process.Start(command)) return true;
            std::fprintf(stderr, "start failed (error %lu)\n", GetLastError());
            Sleep(200);
        }
        return false;
    };
    ChildProcess first, second;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(start(second));

    // The one that hands over ends; the other runs on with its window.
    ChildProcess* ended = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            ended = !first.Running() ? &first : !second.Running() ? &second : nullptr;
            return ended != nullptr;
        },
        60000))
        << "neither start ended";
    ChildProcess* runs = ended == &first ? &second : &first;
    EXPECT_EQ(ended->ExitCode(), 0u);
    ASSERT_NE(WaitForWindow("NRXWindow", "Panewright", runs->Id(), 30000), nullptr);
    EXPECT_TRUE(runs->Running());
    EXPECT_EQ(OtherProgram(runs->Id()), 0u) << "two programs run";
    const std::map<std::string, std::string> files = FilesIn(data);
    EXPECT_EQ(files.count("Panewright.TarnwellConfig"), 0u);
    EXPECT_EQ(files.count("Panewright.TarnwellConfig.applying"), 0u);
    for (const char* old : kOldFiles) EXPECT_EQ(files.count(old), 0u) << old;
    ASSERT_EQ(files.count("Restored.nxp"), 1u);
    EXPECT_EQ(files.at("Restored.nxp"), Content("restored"));
    ASSERT_EQ(files.count("Deep\\Restored.nxp"), 1u);
    for (const char* sibling : {"~replaced", "~restore", "~stray"})
        EXPECT_FALSE(FileExists(data + sibling)) << sibling << " is left";
    PostMessageA(WaitForWindow("NRXWindow", "Panewright", runs->Id(), 1000), FM_QUIT, 0, 0);
    EXPECT_TRUE(runs->WaitForExit());
}

}  // namespace

namespace {

// The name box of the Explorer-style file dialog: a drop-down combo box, whose text is its
// edit's, or an edit of its own.
HWND FileNameBox(HWND dialog) {
    // Both lookups give null while the dialog is still being built, which AnswerFileDialog takes
    // as a reason to try again.
    if (HWND combo = GetDlgItem(dialog, 0x47C)) return combo;
    return GetDlgItem(dialog, 0x480);
}

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM lParam) {
    char name[16] = {};
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    GetClassNameA(window, name, sizeof(name));
    // The buffer cuts class names at 15 characters, which is enough: "#32770" has 6, and a longer
    // name cannot match it after the cut. Returning FALSE below stops at the first match.
    if (id != GetCurrentProcessId() || std::strcmp(name, "#32770") || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
}

// This process's visible dialog; hidden ones of the system may come first.
HWND VisibleDialog() {
    HWND found = nullptr;
    EnumWindows(FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct DialogSeen {
    std::string presetName;
};

// Waits for this process's file dialog, notes its preset name, then types the answer
// and presses OK, or presses Cancel when there is none.
std::thread AnswerFileDialog(const std::string& answer, DialogSeen* seen) {
    // The answer is copied into the thread, since the caller's string may be gone before the
    // dialog appears. The seen object is used through a pointer, so the caller has to keep it
    // alive until the thread is joined.
    return std::thread([answer, seen] {
        WaitFor(
            [&] {
                HWND dialog = VisibleDialog();
                if (!dialog) return false;
                HWND name = FileNameBox(dialog);
                char text[MAX_PATH] = {};
                // An empty name box counts as not ready and is tried again, so this helper needs a
                // dialog opened with a default name; without one it would never answer.
                if (!name || !GetWindowTextA(name, text, sizeof(text))) return false;
                seen->presetName = text;
                if (answer.empty()) {
                    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                } else {
                    SetWindowTextA(name, answer.c_str());
                    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                }
                return true;
            },
            30000);
    });
}

// Pairs of a description and a pattern, each ended by a NUL. The list ends with two NULs: the last
// one written here and the one the compiler adds to a literal.
const char kFilter[] = "Tarnwell Configuration Data\0*.TarnwellConfig\0All files\0*.*\0";

TEST(SelectFile, ShowsTheDialogWithTheDefaultNameAndReturnsTheChosenPath) {
    ASSERT_TRUE(InitAppForTests());
    TempFolder folder;
    const std::string existing = folder.File("Chosen.TarnwellConfig");
    ASSERT_TRUE(WriteFileBytes(existing, "x"));
    struct Case {
        bool save;
        std::string answer;
        const char* result;  // null: cancelled
    } cases[] = {
        {false, existing, existing.c_str()},
        {true, folder.File("New.TarnwellConfig"), nullptr},
        {false, "", nullptr},
    };
    // Set after the array exists, because the pointer has to refer to the string stored in
    // cases[1]. It stays valid as long as that string is not changed.
    cases[1].result = cases[1].answer.c_str();
    for (const Case& c : cases) {
        DialogSeen seen = {};
        std::thread answerer = AnswerFileDialog(c.answer, &seen);
        const char* chosen = SelectFile(c.save, kFilter, "Panewright.TarnwellConfig");
        // Joined before any ASSERT can leave the test: destroying a thread that was not joined
        // ends the whole test program.
        answerer.join();
        EXPECT_EQ(seen.presetName, "Panewright.TarnwellConfig") << c.save;
        if (c.result) {
            ASSERT_NE(chosen, nullptr) << c.answer;
            // Windows paths do not depend on letter case, so a result that differs from the typed
            // path only in case is accepted.
            EXPECT_EQ(_stricmp(chosen, c.result), 0) << chosen;
        } else {
            EXPECT_EQ(chosen, nullptr);
        }
    }
}

}  // namespace
