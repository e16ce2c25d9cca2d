// Data files, folders and the file finder against the real file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/FileFinder.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// Builds a repeatable pattern in which each byte is 7 above the one before, wrapping at 256, so
// lost, shifted or mixed bytes show up in a comparison. Starting from 1, a 16-byte record runs 1,
// 8, 15 and so on up to 106. The pattern starts over only after 256 bytes, because 7 and 256 share
// no factor.
std::string Bytes(size_t size, char first) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i * 7);
    return bytes;
}

// Names of the files directly in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    // A folder that cannot be opened gives the same empty list as a folder without files.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // Skipping directories also drops the "." and ".." entries. Every other name is kept, so a
        // leftover temporary file shows up in the tests that compare the whole list.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // The file system decides the order in which entries are returned, so the names are sorted
    // before a test compares them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFiles, RecordsAreWrittenAndReadBackByteForByte) {
    ASSERT_TRUE(InitAppForTests());
    const std::string record = Bytes(16, '\x01');
    // The stem and the number are joined into the file name, here (NRX)Win3.nxp in the data
    // folder. The result is the number of bytes written.
    EXPECT_EQ(WriteDataFile("(NRX)Win", 3, record.data(), record.size()), 16u);
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(std::string(g_app.DataFolder()) + "\\(NRX)Win3.nxp", &onDisk));
    EXPECT_EQ(onDisk, record);

    char buffer[32];
    // The filler marks bytes the read must not touch. The buffer holds 32 bytes and the file 16,
    // so the result has to be the file's length and not the buffer's, and buffer[16] must still be
    // 'x'.
    std::fill(buffer, buffer + sizeof(buffer), 'x');
    EXPECT_EQ(ReadDataFile("(NRX)Win", 3, buffer, sizeof(buffer)), 16u);
    EXPECT_EQ(std::string(buffer, 16), record);
    EXPECT_EQ(buffer[16], 'x') << "bytes past what was read keep their contents";

    const std::string text = "-PROFILE Work";
    // A number of -1 adds nothing to the stem, which gives TestStem.nxp. The length includes the
    // terminating zero: 13 characters make 14 bytes.
    EXPECT_EQ(WriteDataFile("TestStem", -1, text.c_str(), text.size() + 1), text.size() + 1);
    std::string path = std::string(g_app.DataFolder()) + "\\TestStem.nxp";
    EXPECT_EQ(ReadWholeFile(path.c_str(), nullptr, 0), text.size() + 1) << "null buffer: size";
    // Deleting returns 0 when the file was removed and 1 when there was none, so the second call
    // below depends on this one having succeeded.
    EXPECT_EQ(DeleteDataFile("TestStem"), 0);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(DeleteDataFile("TestStem"), 1);
    // A missing file reads as 0 bytes, both by stem and as a size query by path.
    EXPECT_EQ(ReadDataFile("TestStem", -1, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(ReadWholeFile(path.c_str(), nullptr, 0), 0u);
}

TEST(DataFiles, AShorterWriteLeavesExactlyTheNewLengthAndNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.File("Options.nxp");
    const std::string longer = Bytes(3000, 'a');
    const std::string shorter = Bytes(10, 'z');
    EXPECT_EQ(WriteWholeFile(path.c_str(), longer.data(), longer.size(), false), 3000u);
    // Writing 10 bytes over 3000 would leave 2990 old ones at the end if the new data were simply
    // laid over the old file.
    EXPECT_EQ(WriteWholeFile(path.c_str(), shorter.data(), shorter.size(), false), 10u);
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(path, &onDisk));
    EXPECT_EQ(onDisk, shorter);
    // Comparing the whole folder catches a leftover file whatever its name is.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"Options.nxp"});
}

TEST(DataFiles, AppendingAddsToTheEnd) {
    TempFolder folder;
    const std::string path = folder.File("log.nxp");
    // The first append finds no file and has to create it. Each result counts the bytes of its own
    // call, so the second one is 2 and not 5.
    EXPECT_EQ(WriteWholeFile(path.c_str(), "abc", 3, true), 3u);
    EXPECT_EQ(WriteWholeFile(path.c_str(), "de", 2, true), 2u);
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(path, &onDisk));
    EXPECT_EQ(onDisk, "abcde");
}

TEST(DataFiles, AWriteIntoAMissingFolderCreatesItWithAllItsParents) {
    TempFolder folder;
    // None of the three levels exists yet, so creating just the last folder would not be enough.
    const std::string path = folder.Path() + "\\one\\two\\three\\(NRX)App.nxp";
    EXPECT_EQ(WriteWholeFile(path.c_str(), "0123", 4, false), 4u);
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(path, &onDisk));
    EXPECT_EQ(onDisk, "0123");
}

TEST(DataFiles, CreatePathResults) {
    TempFolder folder;
    // Three results are told apart: 2 for an empty path, 0 when the folder exists afterwards,
    // whether or not it had to be created, and 1 when a level cannot be made.
    EXPECT_EQ(CreatePath("", false), 2);
    EXPECT_EQ(CreatePath(folder.Path().c_str(), false), 0) << "an existing folder";
    const std::string deep = folder.Path() + "\\a\\b\\c";
    EXPECT_EQ(CreatePath(deep.c_str(), false), 0);
    EXPECT_NE(GetFileAttributesA(deep.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // A file takes the name of the first level here, so no folder can be created below it.
    ASSERT_TRUE(WriteFileBytes(folder.File("plain"), "x"));
    const std::string underFile = folder.Path() + "\\plain\\sub\\deeper";
    EXPECT_EQ(CreatePath(underFile.c_str(), false), 1) << "a level that cannot be created";
    // Windows file systems limit a single name to 255 characters, so this level fails although its
    // parent exists.
    const std::string tooLong = folder.Path() + "\\" + std::string(300, 'n');
    EXPECT_EQ(CreatePath(tooLong.c_str(), false), 1);
}

TEST(DataFiles, TestDataPathLeavesNothingBehind) {
    TempFolder folder;
    EXPECT_EQ(TestDataPath(folder.Path().c_str()), 0);
    // The folder is accepted with or without a trailing backslash. The emptiness check comes after
    // both calls, so a file left by either would be noticed.
    EXPECT_EQ(TestDataPath((folder.Path() + "\\").c_str()), 0);
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
    EXPECT_EQ(TestDataPath((folder.Path() + "\\missing").c_str()), 2);
}

// Stops a replacing write between its temporary file and the move, as a crash there would.
std::string g_seenTemporary;
// The hook receives nothing but the two paths, so what it sees is passed to the test through these
// globals.
std::string g_seenTemporaryBytes;
// Returning false makes the write give up before the move. The temporary file is read here, while
// it is still certain to exist, so the test can later check that it was complete.
bool CrashBeforeMove(const char* temporaryPath, const char*) {
    g_seenTemporary = temporaryPath;
    ReadFileBytes(temporaryPath, &g_seenTemporaryBytes);
    return false;
}

TEST(DataFiles, AWriteInterruptedAfterItsTemporaryFileLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string path = folder.File("Profile-Default.nxp");
    const std::string old = Bytes(5000, 'o');
    // The replacement differs from the old content in both length and starting letter, so a partly
    // replaced file matches neither.
    const std::string replacement = Bytes(4000, 'n');
    ASSERT_EQ(WriteWholeFile(path.c_str(), old.data(), old.size(), false), old.size());
    SetReplaceWriteHook(CrashBeforeMove);
    size_t result = WriteWholeFile(path.c_str(), replacement.data(), replacement.size(), false);
    // The hook is removed before anything is checked, because a failing ASSERT leaves the test at
    // once and would keep the hook installed for later tests.
    SetReplaceWriteHook(nullptr);
    // The result is 0 even though all 4000 bytes had reached the temporary file: a write counts
    // only once the target is replaced.
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(g_seenTemporaryBytes, replacement) << "the replacement was complete beside it";
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(path, &onDisk));
    EXPECT_EQ(onDisk, old);

    // The next write after such a crash replaces the file normally.
    EXPECT_EQ(WriteWholeFile(path.c_str(), replacement.data(), replacement.size(), false),
              replacement.size());
    ASSERT_TRUE(ReadFileBytes(path, &onDisk));
    EXPECT_EQ(onDisk, replacement);
}

TEST(DataFiles, AFailedReplaceKeepsTheOldFileAndRemovesTheTemporary) {
    TempFolder folder;
    const std::string path = folder.File("Options.nxp");
    const std::string old = Bytes(64, 'o');
    ASSERT_EQ(WriteWholeFile(path.c_str(), old.data(), old.size(), false), old.size());
    // A folder of the file's name cannot be replaced by a file.
    const std::string blocked = folder.File("Blocked.nxp");
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    EXPECT_EQ(WriteWholeFile(blocked.c_str(), "new", 3, false), 0u);
    // FilesIn leaves out directories, so the folder Blocked.nxp is not expected in the list.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"Options.nxp"})
        << "the temporary file was removed";
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(path, &onDisk));
    EXPECT_EQ(onDisk, old);
}

// Gives each test its own tree of four folders, counting the root, and seven files: three .nxp,
// two .txt (one in capitals) and two .dat. The counts expected in the tests follow from these
// numbers, so a file added here changes them.
class FileFinderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Parents come before their children because CreateDirectoryA makes one level at a time.
        for (const char* sub : {"\\sub", "\\sub\\deeper", "\\other"})
            ASSERT_TRUE(CreateDirectoryA((root.Path() + sub).c_str(), nullptr));
        for (const char* file : {"\\a.nxp", "\\b.txt", "\\c.dat", "\\sub\\d.nxp", "\\sub\\e.TXT",
                                 "\\sub\\deeper\\f.nxp", "\\other\\g.dat"})
            ASSERT_TRUE(WriteFileBytes(root.Path() + file, "x"));
    }
    // Cuts the root path off each result, keeping the backslash after it, so expected names do not
    // depend on where the temporary folder lies. Sorting makes the order of discovery irrelevant.
    std::vector<std::string> Found(const CFileFinder& finder) {
        std::vector<std::string> found;
        for (int i = 0; i < finder.FileCount(); ++i)
            found.push_back(std::string(finder.File(i)).substr(root.Path().size()));
        std::sort(found.begin(), found.end());
        return found;
    }
    TempFolder root;
};

TEST_F(FileFinderTest, TwoPatternsFindEachMatchingFileOfAllFoldersOnce) {
    CFileFinder finder;
    // The last argument replaces %s, giving *.nxp;*.txt;*.NXP. Matching ignores case: the first
    // pattern finds 3 files, the second 2 including e.TXT, and the third meets the same 3 again
    // without adding them, hence 5.
    EXPECT_EQ(finder.Search(root.Path().c_str(), "*.nxp;*.%s;*.NXP", true, "txt"), 5);
    const std::vector<std::string> expected = {"\\a.nxp", "\\b.txt", "\\sub\\d.nxp",
                                               "\\sub\\deeper\\f.nxp", "\\sub\\e.TXT"};
    EXPECT_EQ(Found(finder), expected);
    EXPECT_EQ(finder.FolderCount(), 4);
}

TEST_F(FileFinderTest, AListEndingInTheSeparatorSearchesOnlyThePatternsBeforeIt) {
    CFileFinder finder;
    EXPECT_EQ(finder.Search(root.Path().c_str(), "*.dat;", true), 2);
    const std::vector<std::string> expected = {"\\c.dat", "\\other\\g.dat"};
    EXPECT_EQ(Found(finder), expected);
    // An empty pattern ends the list, so *.nxp after the double separator is not searched. With it
    // the result would be 5.
    EXPECT_EQ(finder.Search(root.Path().c_str(), "*.dat;;*.nxp", true), 2);
}

TEST_F(FileFinderTest, EmptyBaseOrPatternsAndAppendingSearches) {
    CFileFinder finder;
    // An empty base gives -1, which keeps it apart from a search that finds nothing.
    EXPECT_EQ(finder.Search("", "*.nxp", true), -1);
    EXPECT_EQ(finder.Search(root.Path().c_str(), "*.dat", true), 2);
    EXPECT_EQ(finder.Search(root.Path().c_str(), "", true), 0);
    EXPECT_EQ(finder.FileCount(), 2) << "an empty pattern list leaves the lists";
    const std::string sub = root.Path() + "\\sub";
    EXPECT_EQ(finder.Search(sub.c_str(), "*.nxp", true), 2);
    // The result is the total in the list: d.nxp and f.nxp from the search before, plus a.nxp. The
    // folders sub and deeper are already listed, so their files are not added twice.
    EXPECT_EQ(finder.Search(root.Path().c_str(), "*.nxp", false), 3)
        << "appends, searching only the folders the second search added (the base and other)";
}

TEST(InitialDataFiles, AreCopiedButNeverReplaceAnExistingFile) {
    TempFolder program;
    TempFolder data;
    ASSERT_TRUE(CreateDirectoryA(program.File("Init").c_str(), nullptr));
    // Nested\Deep.nxp, Loose.nxp and Other\Init\Elsewhere.nxp are decoys: just the files directly
    // in the program folder's own Init may be copied.
    ASSERT_TRUE(CreateDirectoryA(program.File("Init\\Nested").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(program.File("Init\\Options.nxp"), "shipped options"));
    ASSERT_TRUE(WriteFileBytes(program.File("Init\\Profile-Default.nxp"), "shipped profile"));
    ASSERT_TRUE(WriteFileBytes(program.File("Init\\Nested\\Deep.nxp"), "not direct"));
    ASSERT_TRUE(WriteFileBytes(program.File("Loose.nxp"), "not in Init"));
    ASSERT_TRUE(CreateDirectoryA(program.File("Other").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(program.File("Other\\Init").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(program.File("Other\\Init\\Elsewhere.nxp"), "another Init"));
    ASSERT_TRUE(WriteFileBytes(data.File("Options.nxp"), "the user's options"));

    // Two files qualify, but Options.nxp is already in the data folder, so the count of copied
    // files is 1.
    EXPECT_EQ(CopyInitialDataFiles(program.Path().c_str(), data.Path().c_str()), 1);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(data.File("Options.nxp"), &bytes));
    EXPECT_EQ(bytes, "the user's options");
    ASSERT_TRUE(ReadFileBytes(data.File("Profile-Default.nxp"), &bytes));
    EXPECT_EQ(bytes, "shipped profile");
    const std::vector<std::string> expected = {"Options.nxp", "Profile-Default.nxp"};
    EXPECT_EQ(FilesIn(data.Path()), expected);

    EXPECT_EQ(CopyInitialDataFiles(program.Path().c_str(), data.Path().c_str()), 0)
        << "a second start copies nothing";
    TempFolder missing;
    // Creating a folder and then removing it yields a path that is known not to exist.
    RemoveTree(missing.Path());
    EXPECT_EQ(CopyInitialDataFiles(program.Path().c_str(), missing.Path().c_str()), 0)
        << "a data folder that does not exist yet is skipped silently";
}

}  // namespace
