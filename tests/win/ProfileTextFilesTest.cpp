// Profile texts against the system's ANSI code page and real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/ProfileTextCommand.h"
#include "engine/Records.h"
#include "engine/win32/ProfileTextFiles.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// The handle that keeps a profile from being read; the write lets go of it just before the
// replacement, as a scanner that had the file open would.
HANDLE g_held = INVALID_HANDLE_VALUE;
bool LetGoBeforeTheReplacement(const char*, const char*) {
    if (g_held != INVALID_HANDLE_VALUE) CloseHandle(g_held);
    g_held = INVALID_HANDLE_VALUE;
    return true;
}

// The Western code page: its Euro sign and accented letters are kept, a CJK character is not.
class ProfileTextFilesTest : public ::testing::Test {
  protected:
    // The expected bytes hold only in code page 1252, so the test is skipped elsewhere. GTEST_SKIP
    // returns from SetUp at once, and the test body does not run.
    void SetUp() override {
        if (GetACP() != 1252) GTEST_SKIP() << "the code page is " << GetACP();
        ASSERT_TRUE(InitAppForTests());  // the messages come from the string table
    }
    TempFolder folder_;
};

TEST_F(ProfileTextFilesTest, TextsConvertExactlyOrAreRefusedNamingTheLine) {
    const SystemAnsiCodec codec;
    std::string ansi, utf8;
    // C3 A9 is the UTF-8 form of U+00E9, byte E9 in the code page; E2 82 AC is the Euro sign, byte
    // 80.
    ASSERT_TRUE(codec.ToAnsi("Caf\xC3\xA9 \xE2\x82\xAC", &ansi));
    EXPECT_EQ(ansi, "Caf\xE9 \x80");
    ASSERT_TRUE(codec.ToUtf8(ansi, &utf8));
    EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_FALSE(codec.ToAnsi("\xE4\xB8\xAD", &ansi)) << "no best-fit stand-in";
    // A best-fit conversion would turn this letter into a plain A and report success.
    EXPECT_FALSE(codec.ToAnsi("\xC4\x80", &ansi)) << "A with macron";

    const std::string path = folder_.File("rules.ini");
    ASSERT_TRUE(WriteFileBytes(path,
                               "[template]\nclass = Caf\xC3\xA9\n\n[template]\n"
                               "caption = \"\xE4\xB8\xAD\"\n"));
    ProfileText parsed;
    std::string message;
    EXPECT_FALSE(LoadProfileTextFile(path.c_str(), &parsed, &message));
    EXPECT_NE(message.find("Line 5: "), std::string::npos) << message;
    EXPECT_NE(message.find("code page"), std::string::npos) << message;
    // The first template is valid, yet it is not handed out: one bad line refuses the whole file.
    EXPECT_TRUE(parsed.entries.empty());

    // What an export writes, an import reads back the same.
    ASSERT_TRUE(WriteFileBytes(path, "[template]\nclass = Caf\xC3\xA9 \xE2\x82\xAC\n"));
    ASSERT_TRUE(LoadProfileTextFile(path.c_str(), &parsed, &message)) << message;
    ASSERT_EQ(parsed.entries.size(), 1u);
    // The entry holds code page bytes, while the file and the written text are UTF-8.
    EXPECT_STREQ(parsed.entries[0].entry.windowClass, "Caf\xE9 \x80");
    std::string text;
    TextError error;
    ASSERT_TRUE(WriteEntriesText(&parsed.entries[0].entry, 1, TL_TEMPLATES, codec, &text, &error));
    EXPECT_NE(text.find("class = \"Caf\xC3\xA9 \xE2\x82\xAC\""), std::string::npos) << text;
    EXPECT_FALSE(LoadProfileTextFile(folder_.File("missing.ini").c_str(), &parsed, &message));
    EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
    // The third text has a section, but a [trigger] alone counts neither as a profile nor as an
    // entry.
    for (const char* empty : {"", "# nothing\n", "[trigger]\nhotkey = yes\n"}) {
        ASSERT_TRUE(WriteFileBytes(path, empty));
        EXPECT_FALSE(LoadProfileTextFile(path.c_str(), &parsed, &message)) << empty;
        EXPECT_NE(message.find("no [profile] and no entries"), std::string::npos) << message;
    }
}

// A profile that is there but cannot be read is no missing profile: an import of entries into it
// fails and leaves it as it was, instead of starting empty and replacing it.
TEST_F(ProfileTextFilesTest, AnImportIntoAProfileThatCannotBeReadFailsAndKeepsIt) {
    auto kept = std::make_unique<ProfileRecord>();
    std::memset(kept.get(), 0, sizeof(ProfileRecord));
    kept->enabled = 1;
    kept->templateCount = 1;
    CopyTextField(kept->templates[0].windowClass, kClassSize, "PwKept");
    const std::string profile = std::string(g_app.DataFolder()) + "\\Profile-Unreadable.nxp";
    ASSERT_TRUE(WriteFileBytes(
        profile, std::string(reinterpret_cast<const char*>(kept.get()), sizeof(ProfileRecord))));
    const std::string rules = folder_.File("rules.ini");
    ASSERT_TRUE(WriteFileBytes(rules, "[template]\nclass = PwAdded\n"));

    // Another process holds the file open without letting it be read, and lets go before a
    // write would replace it: the read fails where the write would succeed.
    g_held = CreateFileA(profile.c_str(), GENERIC_READ, FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(g_held, INVALID_HANDLE_VALUE);
    SetReplaceWriteHook(LetGoBeforeTheReplacement);
    std::string message;
    const int result = ImportIntoProfileFile(rules.c_str(), "Unreadable", nullptr, &message);
    SetReplaceWriteHook(nullptr);
    LetGoBeforeTheReplacement(nullptr, nullptr);
    EXPECT_EQ(result, TX_FAILED);
    EXPECT_NE(message.find("The profile \"Unreadable\" could not be read."), std::string::npos)
        << message;
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(profile, &bytes));
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(kept.get()), sizeof(ProfileRecord)))
        << "the profile was replaced";

    // Readable again, the same import adds its entry to what was there.
    message.clear();
    ASSERT_EQ(ImportIntoProfileFile(rules.c_str(), "Unreadable", nullptr, &message), TX_OK)
        << message;
    ASSERT_TRUE(ReadFileBytes(profile, &bytes));
    ASSERT_EQ(bytes.size(), sizeof(ProfileRecord));
    auto after = std::make_unique<ProfileRecord>();
    std::memcpy(after.get(), bytes.data(), sizeof(ProfileRecord));
    ASSERT_EQ(after->templateCount, 2);
    EXPECT_STREQ(after->templates[0].windowClass, "PwKept");
    EXPECT_STREQ(after->templates[1].windowClass, "PwAdded");
    DeleteFileA(profile.c_str());
}

}  // namespace
