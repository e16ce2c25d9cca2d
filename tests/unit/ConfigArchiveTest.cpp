/*
 * Exercises the functions that name, list, write and vet a configuration backup: a ZIP archive
 * with a manifest entry called "Panewright" beside .nxp data files. The first tests run string
 * functions over tables of inputs and expected results. The later ones use a fixture that writes
 * real archives to the temp directory with CZipWriter and opens them with CZipReader. MakeArchive
 * and Make add the manifest first, so it is entry 0, and the index numbers in the checks follow
 * from the order of adding. For a damaged or lying archive, a well-formed one is read into a
 * string, altered there and written out again before a reader opens it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/ConfigArchive.h"
#include "framework/ZipArchive.h"

namespace {

TEST(Manifest, IsTheKeepListANulAndTheVersionWithoutTerminator) {
    const std::string empty = BuildManifest("", 1, 0, 0);
    // The length 6 has to be passed because a std::string built from a plain literal would end at
    // the leading NUL. The literal is in two pieces because "\01" written together would be read
    // as one octal escape.
    EXPECT_EQ(empty, std::string("\0"
                                 "1.0.0",
                                 6));
    // A null keep list gives the same result as an empty one: the NUL and the 8 characters of
    // "12.3.456", 9 bytes.
    EXPECT_EQ(BuildManifest(nullptr, 12, 3, 456), std::string("\0"
                                                              "12.3.456",
                                                              9));
    // Multi-digit parts are written without padding: 19 characters of keep list, the NUL and 6 of
    // version make 26 bytes.
    const std::string kept = BuildManifest("a.nxp;Profile-*.nxp", 2, 10, 7);
    EXPECT_EQ(kept, std::string("a.nxp;Profile-*.nxp\0"
                                "2.10.7",
                                26));
    // The size leaves no room for a second NUL, so whoever reads the version must take its end
    // from the entry's length.
    EXPECT_EQ(kept.size(), std::strlen("a.nxp;Profile-*.nxp") + 1 + std::strlen("2.10.7"));
}

TEST(Manifest, KeepListIsTheTextBeforeTheFirstNul) {
    // Only the first NUL counts: "x", NUL, "y", NUL, "z" yields "x". Text without a NUL is keep
    // list to its end, and a leading NUL or no bytes at all yields an empty list.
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
    // A null pointer gives an empty list even when the length beside it says 5.
    EXPECT_EQ(KeepListOf(nullptr, 5), "");
}

TEST(ArchiveEntryName, IsThePathAfterTheDataFolderAndItsBackslash) {
    // The folder is matched without regard to case, but the name keeps the case of the file's own
    // path. The backslash after the folder must be there, which is what tells "C:\DataX" from
    // "C:\Data", and something must follow it, so the folder itself has no entry name.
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
        // The text is compared only when a name was both expected and produced; a wrong result has
        // already been reported by the line above.
        if (c.name && ok) {
            EXPECT_STREQ(out, c.name) << c.file;
        }
    }
    // "Options.nxp" needs 12 bytes with its terminator. With 6 the call fails instead of giving a
    // cut name, which could stand for a different file.
    char small[6];
    EXPECT_FALSE(ArchiveEntryName("C:\\Data", "C:\\Data\\Options.nxp", small, sizeof(small)));
}

// Entry names come from whoever made the archive; none of these may become a file anywhere but
// below the data folder.
TEST(SafeEntryPath, RefusesEveryNameThatLeavesTheDataFolder) {
    // The rows go by kind: empty and climbing names, parts made of dots and spaces (Windows drops
    // these at the end of a name), rooted, drive and network paths, a colon that would name an
    // alternate data stream, device names with or without extension, empty path parts and control
    // characters. The bytes B9, B2 and B3 are superscript 1, 2 and 3 in Latin-1, which Windows
    // also takes as port digits. "a\x01" is split from "b.nxp" because the hex escape would
    // otherwise swallow the b.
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
        "COM\xB9",
        "lpt\xB2.nxp",
        "Sub/Com\xB3.txt",
        "Sub/",
        "Sub\\",
        "a//b.nxp",
        "a\\\\b.nxp",
        "a\x01"
        "b.nxp",
        "tab\there.nxp",
    };
    // "Sub/.." is refused although it only leads back to the folder: a ".." part is turned down
    // wherever it stands, not resolved and then judged.
    for (const char* name : hostile) {
        char out[260] = "unchanged";
        EXPECT_FALSE(SafeEntryPath(name, out, sizeof(out))) << "accepted \"" << name << "\"";
    }
    char out[260];
    EXPECT_FALSE(SafeEntryPath(nullptr, out, sizeof(out)));
}

TEST(SafeEntryPath, KeepsOrdinaryNamesWithBackslashes) {
    // Near misses of the refusals above: dots inside a longer part, names that merely begin like a
    // device, COM followed by two digits, and byte B4, which is no superscript digit. Forward
    // slashes come out as backslashes.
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
        {"COM\xB4.nxp", "COM\xB4.nxp"},
        {"Console.nxp", "Console.nxp"},
    };
    for (const Case& c : cases) {
        // Zeroed so that a refused name leaves an empty string for the comparison below, not unset
        // bytes.
        char out[260] = {};
        EXPECT_TRUE(SafeEntryPath(c.stored, out, sizeof(out))) << c.stored;
        EXPECT_STREQ(out, c.path);
    }
    // 260 characters need 261 bytes with the terminator, one more than the buffer has, so this is
    // the shortest name that must fail for its length.
    const std::string tooLong(260, 'a');
    char out[260];
    EXPECT_FALSE(SafeEntryPath(tooLong.c_str(), out, sizeof(out)));
}

// A restore takes only the entries a backup writes: data files below the data folder.
TEST(IsBackupEntryName, TakesOnlyDataFilesBelowTheFolder) {
    // A name has to be acceptable as a path and also end in .nxp, in either case, with something
    // in front of the extension. A dot or space at the end of a part is refused because Windows
    // would drop it, so two stored names could reach one file. The manifest "Panewright" is not a
    // data file and is turned down too.
    struct Case {
        const char* stored;
        bool taken;
    } cases[] = {
        {"Options.nxp", true},
        {"Profile-Work Day.nxp", true},
        {"(NRX)Win12.nxp", true},
        {"Sub\\Deeper\\x.nxp", true},
        {"Sub/x.NXP", true},
        {"Panewright", false},
        {"notes.txt", false},
        {"Options.nxp.txt", false},
        {".nxp", false},
        {"Options.nxp.", false},
        {"Options.nxp ", false},
        {"Sub.\\x.nxp", false},
        {"Sub \\x.nxp", false},
        {"..\\Options.nxp", false},
        {"C:\\Options.nxp", false},
        {"COM\xB9.nxp", false},
        {"Options.nxp:stream", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBackupEntryName(c.stored), c.taken) << c.stored;
    EXPECT_FALSE(IsBackupEntryName(nullptr));
}

TEST(CommandListText, ShowsEachCommandOnceAndCountsWhatDoesNotFit) {
    // The repeated and the empty command vanish from the list. CR, LF and byte 01 each become a
    // question mark, so a command cannot start a line of its own and pass for a second one.
    const std::vector<std::string> few = {"calc.exe", "notepad.exe;x.txt", "calc.exe", "",
                                          std::string("evil\r\nline\x01")};
    EXPECT_EQ(CommandListText(few, 200), "calc.exe\nnotepad.exe;x.txt\nevil??line?");
    EXPECT_EQ(CommandListText({}, 200), "");

    std::vector<std::string> many;
    // Each of the first ten commands takes 22 bytes with its newline. Five of them and "... and 35
    // more" would need 110 + 15 = 125 bytes, so at most four fit into 120: the room for the
    // closing line has to be kept free while commands are added.
    for (int i = 0; i < 40; ++i) many.push_back("C:\\Tools\\program" + std::to_string(i) + ".exe");
    const std::string text = CommandListText(many, 120);
    EXPECT_LE(text.size(), 120u);
    EXPECT_EQ(text.substr(0, 22), "C:\\Tools\\program0.exe\n");
    // Each shown command ends in a newline and the closing line has none, so the newlines count
    // the commands shown.
    const size_t shown = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_NE(text.find("... and " + std::to_string(40 - shown) + " more"), std::string::npos)
        << text;
    // One command longer than the room is still counted, not cut.
    EXPECT_EQ(CommandListText({std::string(300, 'x')}, 100), "... and 1 more");
}

// Gives each test its own file names and a small archive to read. Tests that need raw bytes go
// through Read and Write, which work in binary mode so that no line ending is translated.
class ZipArchiveTest : public ::testing::Test {
  protected:
    // Named after the test as well: ctest runs the tests side by side, and one test removed the
    // shared data file while another was packing it.
    std::string Path(const char* name) {
        // For example "roundtrip.zip" becomes
        // "pw-zip-WrittenEntriesReadBackByNameAndIndex-roundtrip.zip" in the temp directory. The
        // suite's name is not part of it, so tests sharing this helper need distinct names.
        return ::testing::TempDir() + "pw-zip-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
    }
    static std::string Read(const std::string& path) {
        // A file that cannot be opened reads as an empty string; callers notice it through their
        // own size or search checks.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when a reader opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // An archive like a backup: the manifest and two data files, one from a subfolder.
    std::string MakeArchive(const char* name) {
        const std::string data = Path("data.bin");
        std::string content;
        // The pattern repeats after 251 bytes, so it deflates well, yet the byte at any offset can
        // be worked out again when the entry is read back.
        for (int i = 0; i < 5000; ++i) content += static_cast<char>(i * 7 % 251);
        Write(data, content);
        const std::string path = Path(name);
        CZipWriter writer;
        EXPECT_TRUE(writer.Create(path.c_str()));
        const std::string manifest = BuildManifest("", 1, 2, 3);
        EXPECT_TRUE(writer.AddFromMemory("Panewright", manifest.data(), manifest.size()));
        EXPECT_TRUE(writer.AddFromFile("Options.nxp", data.c_str()));
        EXPECT_TRUE(writer.AddFromMemory("Sub\\Profile-A.nxp", "abc", 3));
        // A source file that cannot be read fails this one call and must not spoil the archive:
        // Close still succeeds, and the reading test counts three entries.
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
    // Valid indexes are 0 to 2; one past the end gives an empty name.
    EXPECT_EQ(reader.EntryName(3), "");

    // The return value is the number of bytes read: the NUL and the five characters of "1.2.3".
    // Nothing terminates the buffer, hence the explicit length in the comparison.
    char manifest[kManifestLimit];
    EXPECT_EQ(reader.ReadEntry(0, manifest, sizeof(manifest)), 6);
    EXPECT_EQ(std::string(manifest, 6), std::string("\0"
                                                    "1.2.3",
                                                    6));
    char cut[2];
    EXPECT_EQ(reader.ReadEntry(1, cut, sizeof(cut)), 2) << "a read stops at the buffer's size";

    std::string extracted;
    // The sink receives the entry in pieces of a size it does not choose, so it appends, and it
    // returns true to be given more.
    auto sink = [](void* context, const void* bytes, size_t length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
        return true;
    };
    ASSERT_TRUE(reader.ExtractEntry(1, sink, &extracted));
    ASSERT_EQ(extracted.size(), 5000u);
    // 4999 * 7 = 34993, and 34993 % 251 = 104. The last byte only matches if the pieces came
    // complete and in order.
    EXPECT_EQ(extracted[4999], static_cast<char>(4999 * 7 % 251));
    EXPECT_FALSE(reader.ExtractEntry(
        1, [](void*, const void*, size_t) { return false; }, nullptr))
        << "a refusing sink fails the extraction";
    // Runs after a partial read and a refused extraction, so it also shows that neither leaves the
    // reader unusable.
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
    // The first match of the name is the local header, as the central directory stands at the end
    // of a ZIP file. Adding 11 passes the name and 40 more lands inside the deflated data. XOR
    // with a nonzero value is certain to change the byte.
    flipped[options + 11 + 40] ^= 0x55;
    // The flipped byte leaves the directory intact, so that archive opens and only VerifyAll finds
    // the damage. Cutting 30 bytes takes away the whole 22-byte end record and the last 8 bytes of
    // the directory, so there is nothing left to open by.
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
        // VerifyAll must also say no on a reader whose Open failed, so a caller who missed that
        // result does not take an archive without readable entries for a good one.
        EXPECT_FALSE(reader.VerifyAll()) << c.what;
    }
}

// Archives made to exhaust the reader or the disk: each is refused before an entry is written,
// without reading its data through.
class ArchiveLimitsTest : public ZipArchiveTest {
  protected:
    struct Entry {
        std::string name;
        std::string bytes;
    };
    // The entries get fixed indexes: the manifest 0, the given entries from 1 on in their order,
    // then the runs of zeros. Tests that expect certain data file indexes rely on this.
    std::string Make(const char* name, const std::vector<Entry>& entries, int zeros = 0,
                     size_t zeroSize = 0) {
        const std::string path = Path(name);
        CZipWriter writer;
        EXPECT_TRUE(writer.Create(path.c_str()));
        const std::string manifest = BuildManifest("", 1, 0, 0);
        EXPECT_TRUE(writer.AddFromMemory("Panewright", manifest.data(), manifest.size()));
        for (const Entry& entry : entries)
            EXPECT_TRUE(
                writer.AddFromMemory(entry.name.c_str(), entry.bytes.data(), entry.bytes.size()));
        // Large runs of zeros deflate to almost nothing: the shape of a bomb.
        const std::string zero(zeroSize, '\0');
        for (int i = 0; i < zeros; ++i) {
            const std::string entryName = "Profile-" + std::to_string(i) + ".nxp";
            EXPECT_TRUE(writer.AddFromMemory(entryName.c_str(), zero.data(), zero.size()));
        }
        EXPECT_TRUE(writer.Close());
        return path;
    }
    // Puts a 32-bit little-endian value into the bytes at an offset.
    static void Put32(std::string* bytes, size_t offset, uint32_t value) {
        // Overwrites four bytes in place, lowest first, so offsets found earlier stay valid; the
        // caller makes sure that offset + 3 is inside the string.
        for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<char>(value >> (8 * i));
    }
    // The uncompressed size of the entry of that name, changed in its local header and in its
    // central directory record alike.
    static std::string WithDeclaredSize(std::string bytes, const std::string& name, uint32_t size) {
        // The name follows the fixed part of both records: 30 bytes in a local header, with the
        // size at offset 22, and 46 bytes in a directory record, with the size at 24. Checking the
        // signature that far back skips matches elsewhere, and the comparison of "at" first keeps
        // the subtraction from wrapping below zero. Checksum and compressed size stay as they
        // were, so only the declared length is untrue.
        for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
            if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0)
                Put32(&bytes, at - 30 + 22, size);
            if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0)
                Put32(&bytes, at - 46 + 24, size);
        }
        return bytes;
    }
    // Hands back the bytes, not the path, because the table of cases writes each archive out again
    // under one name.
    std::string NoManifest() {
        const std::string path = Path("nomanifest.zip");
        CZipWriter writer;
        EXPECT_TRUE(writer.Create(path.c_str()));
        EXPECT_TRUE(writer.AddFromMemory("Options.nxp", "x", 1));
        EXPECT_TRUE(writer.Close());
        return Read(path);
    }
    int Check(const std::string& path, ArchiveContents* contents = nullptr) {
        CZipReader reader;
        // Opening with the entry limit lets the reader refuse before any entry is looked at. The
        // -2 and -1 are this helper's own results, for too many entries and for any other failure
        // to open; otherwise the result of CheckConfigArchive is passed on.
        if (!reader.Open(path.c_str(), kMaxArchiveEntries))
            return reader.TooManyEntries() ? -2 : -1;
        return CheckConfigArchive(reader, "Panewright", contents);
    }
};

TEST_F(ArchiveLimitsTest, ABackupOfManyProfilesIsWithinTheLimits) {
    ArchiveContents contents;
    const std::string path = Make("backup.zip",
                                  {{"Options.nxp", std::string(562, 'o')},
                                   {"(NRX)App.nxp", std::string(33, 'a')},
                                   {"notes.txt", "not taken"},
                                   {"..\\Climb.nxp", "not taken"}},
                                  20, 4920372);
    ASSERT_EQ(Check(path, &contents), AC_OK);
    EXPECT_EQ(contents.manifest, 0);
    // Manifest 0, Options.nxp 1, (NRX)App.nxp 2, the two names not taken 3 and 4, so the twenty
    // profiles run from 5 to 24. Together those hold about 98 million bytes, which still has to
    // pass.
    std::vector<int> expected = {1, 2};
    for (int i = 0; i < 20; ++i) expected.push_back(5 + i);
    EXPECT_EQ(contents.dataFiles, expected) << "the text file and the climbing name are left out";
}

TEST_F(ArchiveLimitsTest, BombsAndLiesAreRefused) {
    std::vector<Entry> tiny;
    // The manifest that Make adds comes on top of these, which puts the archive exactly one entry
    // over the limit.
    for (int i = 0; i < kMaxArchiveEntries; ++i) tiny.push_back({std::to_string(i) + ".nxp", ""});
    // The end record's two entry counts (this disk, total) at offsets 8 and 10 of its 22 bytes.
    std::string manyDeclared = Read(Make("count.zip", {{"Options.nxp", "options"}}));
    // Searched from the back because the end record is the last one in the file.
    const size_t end = manyDeclared.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    manyDeclared[end + 8] = manyDeclared[end + 10] = '\xFF';
    manyDeclared[end + 9] = manyDeclared[end + 11] = '\xFF';

    const std::string pattern = [] {
        std::string bytes;
        for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 13 % 241);
        return bytes;
    }();
    // Both lies below are made from these bytes, so they differ from an accepted archive in the
    // declared size and nothing else.
    const std::string honest = Read(Make("honest.zip", {{"Profile-A.nxp", pattern}}));
    // For the total, integer division plus one gives the smallest count of full-size entries that
    // exceeds it: with a total of 10 and an entry limit of 3 it would be 4 entries, 12 in all.
    // Each of them is exactly at the entry limit, so only the sum can be the reason for refusal.
    struct Case {
        const char* what;
        std::string bytes;
        int result;  // -2: refused on opening as too many entries
    } cases[] = {
        {"one entry more than the limit", Read(Make("many.zip", tiny)), -2},
        {"a count of 65535 declared for two entries", manyDeclared, -2},
        {"an entry over the size limit", Read(Make("big.zip", {}, 1, kMaxArchiveEntrySize + 1)),
         AC_TOO_LARGE},
        {"entries within the limit over the total",
         Read(Make("total.zip", {}, kMaxArchiveTotalSize / kMaxArchiveEntrySize + 1,
                   kMaxArchiveEntrySize)),
         AC_TOO_LARGE},
        {"an entry declared smaller than it is", WithDeclaredSize(honest, "Profile-A.nxp", 10),
         AC_DAMAGED},
        {"an entry declared larger than it is", WithDeclaredSize(honest, "Profile-A.nxp", 200000),
         AC_DAMAGED},
        {"no manifest", NoManifest(), AC_WRONG_PRODUCT},
    };
    for (const Case& c : cases) {
        const std::string path = Path("hostile.zip");
        Write(path, c.bytes);
        EXPECT_EQ(Check(path), c.result) << c.what;
    }
    EXPECT_EQ(Check(Path("honest.zip")), AC_OK) << "the honest original passes";
}

// A bomb under a name a backup never writes is not taken, so it is never read.
TEST_F(ArchiveLimitsTest, EntriesNotTakenAreNotCountedOrRead) {
    // One byte over the entry limit, a size that is refused as AC_TOO_LARGE under a data file's
    // name. Here the check passes and lists only entry 2, after the manifest and the text file.
    const std::string zero(kMaxArchiveEntrySize + 1, '\0');
    ArchiveContents contents;
    ASSERT_EQ(Check(Make("skipped.zip", {{"readme.txt", zero}, {"Options.nxp", "o"}}), &contents),
              AC_OK);
    EXPECT_EQ(contents.dataFiles, std::vector<int>{2});
}

TEST_F(ArchiveLimitsTest, TheReaderPassesOnNoMoreThanAnEntryDeclares) {
    std::string bytes(100000, 'x');
    const std::string lying = WithDeclaredSize(
        Read(Make("lying-source.zip", {{"Options.nxp", bytes}})), "Options.nxp", 1000);
    const std::string path = Path("lying.zip");
    Write(path, lying);
    CZipReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    // The reader reports the declared 1000, although 100000 bytes were packed.
    EXPECT_EQ(reader.EntrySize(1), 1000u);
    size_t passed = 0;
    auto count = [](void* context, const void*, size_t length) {
        *static_cast<size_t*>(context) += length;
        return true;
    };
    // The extraction fails, but up to 1000 bytes may have reached the sink by then. A caller
    // therefore has to discard what it collected when the result is false.
    EXPECT_FALSE(reader.ExtractEntry(1, count, &passed));
    EXPECT_LE(passed, 1000u);
}

}  // namespace
