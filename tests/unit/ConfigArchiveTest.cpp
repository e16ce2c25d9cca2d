#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/ConfigArchive.h"
#include "framework/ZipArchive.h"

namespace {

TEST(Manifest, IsTheKeepListANulAndTheVersionWithoutTerminator) {
    const std::string empty = BuildManifest("", 1, 0, 0);
    EXPECT_EQ(empty, std::string("\0"
                                 "1.0.0",
                                 6));
    EXPECT_EQ(BuildManifest(nullptr, 12, 3, 456), std::string("\0"
                                                              "12.3.456",
                                                              9));
    const std::string kept = BuildManifest("a.nxp;Profile-*.nxp", 2, 10, 7);
    EXPECT_EQ(kept, std::string("a.nxp;Profile-*.nxp\0"
                                "2.10.7",
                                26));
    EXPECT_EQ(kept.size(), std::strlen("a.nxp;Profile-*.nxp") + 1 + std::strlen("2.10.7"));
}

TEST(Manifest, KeepListIsTheTextBeforeTheFirstNul) {
    struct Case {
        std::string manifest;
        std::string keepList;
    } cases[] = {
        {std::string("\0"
                     "1.0.0",
                     6),
         ""},
        {std::string("a.nxp;b.nxp\0"
                     "1.0.0",
                     17),
         "a.nxp;b.nxp"},
        {std::string("no nul at all"), "no nul at all"},
        {std::string("x\0y\0z", 5), "x"},
        {std::string(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepListOf(c.manifest.data(), c.manifest.size()), c.keepList) << c.manifest;
    EXPECT_EQ(KeepListOf(nullptr, 5), "");
}

TEST(ArchiveEntryName, IsThePathAfterTheDataFolderAndItsBackslash) {
    struct Case {
        const char* file;
        const char* name;  // null: not below the folder
    } cases[] = {
        {"C:\\Data\\Options.nxp", "Options.nxp"},
        {"c:\\DATA\\Sub\\Deeper\\x.nxp", "Sub\\Deeper\\x.nxp"},
        {"C:\\DataX\\Options.nxp", nullptr},
        {"C:\\Data", nullptr},
        {"C:\\Data\\", nullptr},
        {"D:\\Data\\Options.nxp", nullptr},
    };
    for (const Case& c : cases) {
        char out[260] = "unchanged";
        const bool ok = ArchiveEntryName("C:\\Data", c.file, out, sizeof(out));
        EXPECT_EQ(ok, c.name != nullptr) << c.file;
        if (c.name && ok) {
            EXPECT_STREQ(out, c.name) << c.file;
        }
    }
    char small[6];
    EXPECT_FALSE(ArchiveEntryName("C:\\Data", "C:\\Data\\Options.nxp", small, sizeof(small)));
}

// Entry names come from whoever made the archive; none of these may become a file anywhere but
// below the data folder.
TEST(SafeEntryPath, RefusesEveryNameThatLeavesTheDataFolder) {
    const char* hostile[] = {
        "",
        "..",
        "../x.nxp",
        "..\\x.nxp",
        "Sub/../../x.nxp",
        "Sub\\..\\..\\x.nxp",
        "Sub/..",
        "Sub\\..\\",
        "...\\x.nxp",
        ".. \\x.nxp",
        ". .\\x.nxp",
        "./x.nxp",
        "/etc/passwd",
        "\\Windows\\win.ini",
        "C:\\Windows\\win.ini",
        "C:win.ini",
        "c:/x.nxp",
        "Sub\\C:\\x.nxp",
        "\\\\server\\share\\x.nxp",
        "//server/share/x.nxp",
        "\\\\?\\C:\\x.nxp",
        "\\\\.\\pipe\\x",
        "Options.nxp:hidden",
        "CON",
        "nul.nxp",
        "Sub/aux.txt",
        "COM1",
        "lpt9.nxp",
        "CONOUT$",
        "Sub/",
        "Sub\\",
        "a//b.nxp",
        "a\\\\b.nxp",
        "a\x01"
        "b.nxp",
        "tab\there.nxp",
    };
    for (const char* name : hostile) {
        char out[260] = "unchanged";
        EXPECT_FALSE(SafeEntryPath(name, out, sizeof(out))) << "accepted \"" << name << "\"";
    }
    char out[260];
    EXPECT_FALSE(SafeEntryPath(nullptr, out, sizeof(out)));
}

TEST(SafeEntryPath, KeepsOrdinaryNamesWithBackslashes) {
    struct Case {
        const char* stored;
        const char* path;
    } cases[] = {
        {"Options.nxp", "Options.nxp"},
        {"(NRX)App.nxp", "(NRX)App.nxp"},
        {"Profile-Work Day.nxp", "Profile-Work Day.nxp"},
        {"Sub\\x.nxp", "Sub\\x.nxp"},
        {"Sub/Deeper/x.nxp", "Sub\\Deeper\\x.nxp"},
        {"..x.nxp", "..x.nxp"},
        {"a..b.nxp", "a..b.nxp"},
        {"CONFIG.nxp", "CONFIG.nxp"},
        {"COM10.nxp", "COM10.nxp"},
        {"Console.nxp", "Console.nxp"},
    };
    for (const Case& c : cases) {
        char out[260] = {};
        EXPECT_TRUE(SafeEntryPath(c.stored, out, sizeof(out))) << c.stored;
        EXPECT_STREQ(out, c.path);
    }
    const std::string tooLong(260, 'a');
    char out[260];
    EXPECT_FALSE(SafeEntryPath(tooLong.c_str(), out, sizeof(out)));
}

class ZipArchiveTest : public ::testing::Test {
  protected:
    std::string Path(const char* name) { return ::testing::TempDir() + "pw-zip-" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // An archive like a backup: the manifest and two data files, one from a subfolder.
    std::string MakeArchive(const char* name) {
        const std::string data = Path("data.bin");
        std::string content;
        for (int i = 0; i < 5000; ++i) content += static_cast<char>(i * 7 % 251);
        Write(data, content);
        const std::string path = Path(name);
        CZipWriter writer;
        EXPECT_TRUE(writer.Create(path.c_str()));
        const std::string manifest = BuildManifest("", 1, 2, 3);
        EXPECT_TRUE(writer.AddFromMemory("Panewright", manifest.data(), manifest.size()));
        EXPECT_TRUE(writer.AddFromFile("Options.nxp", data.c_str()));
        EXPECT_TRUE(writer.AddFromMemory("Sub\\Profile-A.nxp", "abc", 3));
        EXPECT_FALSE(writer.AddFromFile("Missing.nxp", Path("missing").c_str()));
        EXPECT_TRUE(writer.Close());
        std::remove(data.c_str());
        return path;
    }
};

TEST_F(ZipArchiveTest, WrittenEntriesReadBackByNameAndIndex) {
    const std::string path = MakeArchive("roundtrip.zip");
    CZipReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    ASSERT_EQ(reader.EntryCount(), 3) << "the file that could not be read left no entry";
    EXPECT_EQ(reader.FindEntry("Panewright"), 0);
    EXPECT_EQ(reader.FindEntry("panewright"), -1) << "names compare case-sensitively";
    EXPECT_EQ(reader.FindEntry("Panewright.nxp"), -1);
    EXPECT_EQ(reader.EntryName(2), "Sub\\Profile-A.nxp");
    EXPECT_EQ(reader.EntryName(3), "");

    char manifest[kManifestLimit];
    EXPECT_EQ(reader.ReadEntry(0, manifest, sizeof(manifest)), 6);
    EXPECT_EQ(std::string(manifest, 6), std::string("\0"
                                                    "1.2.3",
                                                    6));
    char cut[2];
    EXPECT_EQ(reader.ReadEntry(1, cut, sizeof(cut)), 2) << "a read stops at the buffer's size";

    std::string extracted;
    auto sink = [](void* context, const void* bytes, size_t length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
        return true;
    };
    ASSERT_TRUE(reader.ExtractEntry(1, sink, &extracted));
    ASSERT_EQ(extracted.size(), 5000u);
    EXPECT_EQ(extracted[4999], static_cast<char>(4999 * 7 % 251));
    EXPECT_FALSE(reader.ExtractEntry(
        1, [](void*, const void*, size_t) { return false; }, nullptr))
        << "a refusing sink fails the extraction";
    EXPECT_TRUE(reader.VerifyAll());
}

TEST_F(ZipArchiveTest, DamagedArchivesAreFoundBeforeAnythingIsUsed) {
    const std::string good = Read(MakeArchive("good.zip"));
    ASSERT_GT(good.size(), 200u);
    // The deflated bytes of "Options.nxp" follow its local header (30 bytes and the name) after
    // the manifest's entry; one flipped byte there is only seen by reading the entry through.
    const size_t options = good.find("Options.nxp");
    ASSERT_NE(options, std::string::npos);
    std::string flipped = good;
    flipped[options + 11 + 40] ^= 0x55;
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"flipped data byte", flipped, true},
        {"cut in half", good.substr(0, good.size() / 2), false},
        {"last 30 bytes missing", good.substr(0, good.size() - 30), false},
        {"not a ZIP file",
         std::string("Panewright\0"
                     "1.0.0 is not an archive",
                     33),
         false},
        {"empty file", std::string(), false},
    };
    for (const Case& c : cases) {
        const std::string path = Path("damaged.zip");
        Write(path, c.bytes);
        CZipReader reader;
        EXPECT_EQ(reader.Open(path.c_str()), c.opens) << c.what;
        EXPECT_FALSE(reader.VerifyAll()) << c.what;
    }
}

}  // namespace
