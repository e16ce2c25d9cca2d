#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/DataFolders.h"

namespace {

InstallRecord Record(int16_t useDataPath, int16_t userSubfolder, const char* dataPath,
                     const char* programFolder) {
    InstallRecord record;
    // The zero fill supplies the terminator: strncpy is limited to one byte less than the field,
    // so it never writes the last byte.
    std::memset(&record, 0, sizeof(record));
    record.useDataPath = useDataPath;
    record.userSubfolder = userSubfolder;
    std::strncpy(record.dataPath, dataPath, sizeof(record.dataPath) - 1);
    std::strncpy(record.programFolder, programFolder, sizeof(record.programFolder) - 1);
    return record;
}

const FolderInputs kInputs = {"Panewright", "alice", "C:\\Users\\alice\\AppData\\Roaming",
                              "C:\\ProgramData"};

TEST(ComputeFolders, FollowsTheInstallationRecord) {
    // With useDataPath zero, the record's dataPath is ignored and userSubfolder changes nothing.
    // With it set, userSubfolder appends the user name to the data folder alone: D:\Shared becomes
    // D:\Shared\alice, while common stays D:\Shared.
    struct Case {
        int16_t useDataPath, userSubfolder;
        const char* dataPath;
        FolderInputs inputs;
        const char* data;
        const char* common;
    } cases[] = {
        {1, 1, "D:\\Shared", kInputs, "D:\\Shared\\alice", "D:\\Shared"},
        {1, 0, "D:\\Shared", kInputs, "D:\\Shared", "D:\\Shared"},
        {0, 0, "D:\\Ignored", kInputs, "C:\\Users\\alice\\AppData\\Roaming\\Tarnwell\\Panewright",
         "C:\\ProgramData\\Tarnwell\\Panewright"},
        {0, 1, "D:\\Ignored", kInputs, "C:\\Users\\alice\\AppData\\Roaming\\Tarnwell\\Panewright",
         "C:\\ProgramData\\Tarnwell\\Panewright"},
        {0,
         0,
         "",
         {"Panewright", "alice", "", ""},
         "\\Tarnwell\\Panewright",
         "\\Tarnwell\\Panewright"},  // unresolved special folders keep the suffix
        {-1, 0, "E:\\Data", kInputs, "E:\\Data", "E:\\Data"},  // any non-zero flag
    };
    for (const Case& c : cases) {
        InstallRecord record = Record(c.useDataPath, c.userSubfolder, c.dataPath, "C:\\Program");
        Folders folders;
        EXPECT_TRUE(ComputeFolders(record, c.inputs, &folders)) << c.data;
        EXPECT_STREQ(folders.data, c.data);
        EXPECT_STREQ(folders.common, c.common);
        EXPECT_STREQ(folders.program, "C:\\Program");
    }
}

TEST(ComputeFolders, ReadsTheRecordAtItsByteOffsets) {
    // The memcpy into the record reads sizeof(InstallRecord) bytes from here, so the array must be
    // at least that long.
    unsigned char bytes[1326] = {};
    bytes[16] = 1;  // data-path flag
    bytes[18] = 1;  // user-subfolder flag
    // Eight bytes are the seven characters and their NUL.
    std::memcpy(bytes + 20, "P:\\Prog", 8);
    std::memcpy(bytes + 280, "Q:\\Data", 8);
    InstallRecord record;
    std::memcpy(&record, bytes, sizeof(record));
    Folders folders;
    ASSERT_TRUE(ComputeFolders(record, kInputs, &folders));
    EXPECT_STREQ(folders.program, "P:\\Prog");
    EXPECT_STREQ(folders.data, "Q:\\Data\\alice");
    EXPECT_STREQ(folders.common, "Q:\\Data");
}

TEST(ComputeFolders, NeverCutsAFolderAndNeverReadsPastAnUnterminatedField) {
    InstallRecord record = Record(1, 1, "", "");
    std::memset(record.dataPath, 'd', sizeof(record.dataPath));            // no NUL at all
    std::memset(record.programFolder, 'p', sizeof(record.programFolder));  // no NUL at all
    Folders folders;
    // The 259 characters taken from dataPath plus "\alice" would make 265, so the data folder
    // fails. The common and program folders are still filled in.
    EXPECT_FALSE(ComputeFolders(record, kInputs, &folders));
    EXPECT_STREQ(folders.data, "") << "a data folder that does not fit stays empty";
    EXPECT_EQ(std::strlen(folders.common), 259u);
    EXPECT_EQ(std::strlen(folders.program), 259u);

    const std::string longUser(300, 'u');
    InstallRecord fits = Record(1, 1, "D:\\Shared", "C:\\Program");
    FolderInputs inputs = kInputs;
    // The pointer refers to longUser's buffer, which must outlive the call. Here the data folder
    // would need 9 + 1 + 300 = 310 characters.
    inputs.userName = longUser.c_str();
    EXPECT_FALSE(ComputeFolders(fits, inputs, &folders));
    EXPECT_STREQ(folders.data, "");
    EXPECT_STREQ(folders.common, "D:\\Shared");
}

TEST(DataFilePath, NamesFilesWithAndWithoutANumber) {
    struct Case {
        const char* stem;
        // A number of -1 leaves the digits out, whereas 0 is a real number and gives
        // "(NRX)Win0.nxp".
        int number;
        const char* expected;
    } cases[] = {
        {"(NRX)Win", 0, "C:\\Data\\(NRX)Win0.nxp"},
        {"(NRX)Win", 12, "C:\\Data\\(NRX)Win12.nxp"},
        {"(NRX)App", -1, "C:\\Data\\(NRX)App.nxp"},
        {"Profile-Work", -1, "C:\\Data\\Profile-Work.nxp"},
    };
    for (const Case& c : cases) {
        char path[kPathSize];
        EXPECT_TRUE(DataFilePath("C:\\Data", c.stem, c.number, path, sizeof(path)));
        EXPECT_STREQ(path, c.expected);
    }
}

TEST(DataFilePath, RefusesAnEmptyFolderAndPathsThatDoNotFit) {
    // Starting with old text shows that a refused call clears the buffer.
    char path[kPathSize] = "stale";
    EXPECT_FALSE(DataFilePath("", "(NRX)App", -1, path, sizeof(path)));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(DataFilePath(nullptr, "(NRX)App", -1, path, sizeof(path)));
    // 250 characters plus the 21 of "\(NRX)UpdateCheck.nxp" make 271.
    const std::string folder(250, 'f');
    EXPECT_FALSE(DataFilePath(folder.c_str(), "(NRX)UpdateCheck", -1, path, sizeof(path)));
    EXPECT_STREQ(path, "");
    // The suffix takes 6 characters, so 253 remain for the folder and the path comes to exactly
    // 259 plus its NUL.
    const std::string exact(259 - std::strlen("\\a.nxp"), 'f');
    EXPECT_TRUE(DataFilePath(exact.c_str(), "a", -1, path, sizeof(path)));
    EXPECT_EQ(std::strlen(path), 259u);
}

// The processes of one data folder share its locks however they write its path.
TEST(DataFolderKey, IsOneKeyPerFolderHoweverItsPathIsWritten) {
    const uint64_t key = DataFolderKey("C:\\Users\\Ann\\AppData\\Tarnwell\\Panewright");
    EXPECT_NE(key, 0u);
    for (const char* same : {"c:\\users\\ann\\appdata\\tarnwell\\panewright",
                             "C:/Users/Ann/AppData/Tarnwell/Panewright",
                             "C:\\Users\\Ann\\AppData\\Tarnwell\\Panewright\\"})
        EXPECT_EQ(DataFolderKey(same), key) << same;
    for (const char* other :
         {"C:\\Users\\Ann\\AppData\\Tarnwell\\Panewright2", "C:\\Users\\Ann\\AppData\\Tarnwell",
          "D:\\Users\\Ann\\AppData\\Tarnwell\\Panewright"})
        EXPECT_NE(DataFolderKey(other), key) << other;
    EXPECT_EQ(DataFolderKey(""), 0u);
    EXPECT_EQ(DataFolderKey(nullptr), 0u);
}

TEST(DefaultAppSettings, HasTheDefaultsBeforeTheFirstRead) {
    const unsigned char expected[33] = {0,    0,    0, 0, 0, 0, 0,    0,    255,  0x18, 0x6E,
                                        0xEE, 0x00, 0, 0, 0, 0, 0xFF, 0xAD, 0x55, 0x00, 0,
                                        0,    0,    0, 0, 0, 0, 0,    0,    0,    0,    0};
    AppSettingsRecord record = DefaultAppSettings();
    // Comparing raw bytes fixes the record's layout along with its values, so a moved or resized
    // field can show up here.
    EXPECT_EQ(std::memcmp(&record, expected, sizeof(expected)), 0);
}

}  // namespace
