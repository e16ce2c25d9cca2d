// The settings and the current profile read at start, or the defaults of a first start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/MessageBox.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// What the message boxes of the engine were told.
std::vector<std::pair<uint32_t, std::string>> g_told;
// Answers in place of a real box, which would wait for a user and stall the test. The 1 it returns
// equals IDOK.
int NoteMessage(uint32_t flags, const char* text) {
    g_told.emplace_back(flags, text);
    return 1;
}

// Each test writes files into the data folder, calls LoadStartupData or LoadProfile, and then
// checks the global records, the files left behind and the messages noted in g_told.
class StartupDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pwtest::InitAppForTests());
        SetMessageBoxAnswerer(NoteMessage);
        g_told.clear();
        Clean();
        // The fill makes any byte that the load forgets to set fail the whole-record comparisons;
        // zeros could pass for defaults.
        std::memset(&g_settings, 0xCC, sizeof(g_settings));
        std::memset(&g_profile, 0xCC, sizeof(g_profile));
    }
    void TearDown() override {
        // The answerer is process-wide and would otherwise outlast this fixture.
        SetMessageBoxAnswerer(nullptr);
        Clean();
    }
    static std::string InData(const std::string& name) {
        return std::string(g_app.DataFolder()) + "\\" + name;
    }
    // The damaged copies must go too: the number in a copy's name depends on which copies already
    // exist, so a leftover would shift the names expected later. Deleting a file that is not there
    // is harmless.
    static void Clean() {
        for (const char* stem : {"Options", "Profile-Work", "Profile-Default", "Work"}) {
            DeleteDataFile(stem);
            for (const char* kept : {".nxp.damaged", ".nxp.damaged1", ".nxp.damaged2"})
                DeleteFileA(InData(std::string(stem) + kept).c_str());
        }
    }
    // Gives settings that can be told from the defaults: compatibilityMode 0 turns off the hooks
    // that a first start has on, and sortColumn 2 marks the record as read from the file.
    static SettingsRecord Settings(const char* profileName) {
        SettingsRecord settings;
        BuildDefaultSettings(settings, false, profileName);
        settings.sortColumn = 2;
        settings.compatibilityMode = 0;
        return settings;
    }
    // Also checks the current name: whatever profile the options asked for, falling back must
    // leave "Default" there, not the name that could not be loaded.
    static void ExpectDefaultProfile() {
        auto expected = std::make_unique<ProfileRecord>();
        BuildDefaultProfile(*expected, "Panewright");
        EXPECT_EQ(std::memcmp(expected.get(), &g_profile, sizeof(ProfileRecord)), 0);
        EXPECT_STREQ(g_settings.profileName, "Default");
    }
};

TEST_F(StartupDataTest, FirstStartGivesTheDefaults) {
    // Clean has removed the files, so nothing can be read; that still counts as success.
    EXPECT_TRUE(LoadStartupData());
    SettingsRecord expected;
    // The defaults depend on the system version, so the expected record is built with the same
    // condition on any machine.
    BuildDefaultSettings(expected, g_app.SystemVersionCode() >= 600, "Default");
    EXPECT_EQ(std::memcmp(&expected, &g_settings, sizeof(expected)), 0);
    ExpectDefaultProfile();
    // These accessors and the special templates are checked apart from the records, since the rest
    // of the engine goes through them.
    EXPECT_TRUE(ProfileEnabled());
    EXPECT_TRUE(SettingCompatibilityHooks());
    EXPECT_FALSE(SettingMinimizeToTray());
    EXPECT_STREQ(g_specialTemplates[ST_EXPLORER].windowClass, "CabinetWClass");
}

// A name that climbs out of "Profile-" would reach another file: here "Work.nxp" beside it.
TEST_F(StartupDataTest, OptionsNamingAMissingOrUnsafeProfileGiveTheDefaultTemplates) {
    auto other = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*other, "Other");
    // A disabled profile differs from the default one, so reading this file by mistake would show.
    other->enabled = 0;
    ASSERT_EQ(WriteDataFile("Work", -1, other.get(), sizeof(ProfileRecord)), sizeof(ProfileRecord));
    // With the prefix, the second name becomes "Profile-x\..\Work.nxp", which Windows shortens to
    // "Work.nxp", the file written above.
    for (const char* name : {"Missing", "x\\..\\Work", ""}) {
        SettingsRecord options = Settings(name);
        ASSERT_EQ(WriteDataFile("Options", -1, &options, sizeof(options)), sizeof(options));
        EXPECT_TRUE(LoadStartupData());
        ExpectDefaultProfile();
        // Only the profile falls back; a bad name must not cost the user the remaining settings.
        EXPECT_EQ(g_settings.sortColumn, 2) << name << ": the other settings stay as read";
        EXPECT_FALSE(SettingCompatibilityHooks()) << name;
    }
}

TEST_F(StartupDataTest, TheNamedProfileIsReadByteForByte) {
    auto work = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*work, "Panewright");
    work->enabled = 0;
    work->windowCount = 1;
    SetCaption(work->windows[0], "Remembered", MM_MATCHES);
    work->windows[0].hwnd = 0x1234;
    // Lies far beyond windowCount, which is 1. The whole array has to come back, not just the
    // entries in use.
    SetCaption(work->windows[4095], "Unused slot", MM_MATCHES);
    work->trigger.originX = 0x7FFFFFFF;
    ASSERT_EQ(WriteDataFile("Profile-Work", -1, work.get(), sizeof(ProfileRecord)),
              sizeof(ProfileRecord));
    SettingsRecord options = Settings("Work");
    ASSERT_EQ(WriteDataFile("Options", -1, &options, sizeof(options)), sizeof(options));

    EXPECT_TRUE(LoadStartupData());
    // The stored window handle 0x1234 is part of this comparison, so loading alone must not clear
    // it.
    EXPECT_EQ(std::memcmp(work.get(), &g_profile, sizeof(ProfileRecord)), 0);
    EXPECT_STREQ(g_settings.profileName, "Work");
    EXPECT_FALSE(ProfileEnabled());
}

// A file of the wrong size is damaged: it is kept aside under a name that says so, the record
// starts from its defaults, not from part of the file over what was in memory, and the user is
// told once; an earlier damaged copy is never replaced.
TEST_F(StartupDataTest, DamagedFilesAreKeptAsideAndTheDefaultsUsedWithoutMixing) {
    auto work = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*work, "Panewright");
    work->enabled = 0;
    // Sits near no default text, so a record that mixes file and defaults fails the comparison.
    SetCaption(work->templates[0], "From the damaged file", MM_MATCHES);
    const std::string profileImage(reinterpret_cast<const char*>(work.get()),
                                   sizeof(ProfileRecord));
    const SettingsRecord options = Settings("Work");
    const std::string optionsImage(reinterpret_cast<const char*>(&options), sizeof(options));
    // The order of the cases matters. Copies from earlier cases stay in the folder, so the three
    // damaged profiles end in .damaged, .damaged1 and .damaged2, while Options starts its own
    // series. A further case for the profile needs a longer list in Clean as well.
    struct Case {
        const char* what;
        const char* file;  // the damaged one
        std::string bytes;
        const char* keptAs;
    } cases[] = {
        {"a short profile", "Profile-Work.nxp", profileImage.substr(0, 1000000),
         "Profile-Work.nxp.damaged"},
        {"a profile one byte too long", "Profile-Work.nxp", profileImage + "x",
         "Profile-Work.nxp.damaged1"},
        {"an empty profile", "Profile-Work.nxp", "", "Profile-Work.nxp.damaged2"},
        {"short options", "Options.nxp", optionsImage.substr(0, 300), "Options.nxp.damaged"},
        {"options one byte too long", "Options.nxp", optionsImage + "x", "Options.nxp.damaged1"},
    };
    for (const Case& c : cases) {
        g_told.clear();
        // Each case starts from the fill pattern again, or the results of the previous case could
        // hide a record that was never set.
        std::memset(&g_settings, 0xCC, sizeof(g_settings));
        std::memset(&g_profile, 0xCC, sizeof(g_profile));
        const bool damagedOptions = std::string(c.file) == "Options.nxp";
        // Just one of the two files is damaged in each case; the other is written whole, so the
        // single message expected below can only concern the damaged one.
        ASSERT_TRUE(WriteFileBytes(InData("Options.nxp"), damagedOptions ? c.bytes : optionsImage));
        ASSERT_TRUE(
            WriteFileBytes(InData("Profile-Work.nxp"), damagedOptions ? profileImage : c.bytes));

        EXPECT_TRUE(LoadStartupData());
        if (damagedOptions) {
            SettingsRecord defaults;
            // The name "Work" was in the damaged options and is lost with them, so the defaults
            // name "Default" even though a whole Profile-Work lies in the folder.
            BuildDefaultSettings(defaults, g_app.SystemVersionCode() >= 600, "Default");
            EXPECT_EQ(std::memcmp(&defaults, &g_settings, sizeof(defaults)), 0) << c.what;
        } else {
            ExpectDefaultProfile();
            EXPECT_EQ(g_settings.sortColumn, 2) << c.what << ": the settings stay as read";
        }
        // The file is moved, not copied: its old name must be free afterwards.
        EXPECT_FALSE(FileExists(InData(c.file))) << c.what;
        std::string kept;
        ASSERT_TRUE(ReadFileBytes(InData(c.keptAs), &kept)) << c.what;
        EXPECT_TRUE(kept == c.bytes) << c.what << ": kept as it was";
        ASSERT_EQ(g_told.size(), 1u) << c.what;
        // The message has to name both the damaged file and its copy, in quotes, so that the user
        // can find it.
        EXPECT_NE(g_told[0].second.find(std::string("\"") + c.file + "\""), std::string::npos)
            << g_told[0].second;
        EXPECT_NE(g_told[0].second.find(std::string("\"") + c.keptAs + "\""), std::string::npos)
            << g_told[0].second;

        // Told once: the file is gone, so the next start reads what it finds (the defaults).
        g_told.clear();
        // In the profile cases the options still name Work, which is now missing. That gives the
        // defaults without a message, because a missing file is not a damaged one.
        DeleteDataFile("Profile-Work");
        EXPECT_TRUE(LoadStartupData());
        EXPECT_TRUE(g_told.empty()) << c.what;
    }
}

// A profile switched to while the program runs: a damaged file leaves the current profile whole.
TEST_F(StartupDataTest, ADamagedProfileIsNotLoadedOverTheCurrentOne) {
    // Replaces the fill pattern with a real current profile, whose window entry would be lost if
    // the load touched the record.
    BuildDefaultProfile(g_profile, "Panewright");
    g_profile.windowCount = 1;
    SetCaption(g_profile.windows[0], "Current", MM_MATCHES);
    auto before = std::make_unique<ProfileRecord>();
    std::memcpy(before.get(), &g_profile, sizeof(ProfileRecord));
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), "Default");
    auto other = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*other, "Other");
    other->enabled = 0;
    // Only the first 4000 bytes are written, so the size is wrong although the content is valid as
    // far as it goes.
    ASSERT_EQ(WriteDataFile("Profile-Work", -1, other.get(), 4000), 4000u);

    // Fails with 1, as for a missing file, but here the file is also set aside and the user told,
    // just as at start.
    EXPECT_EQ(LoadProfile("Work", nullptr), 1);
    EXPECT_EQ(std::memcmp(before.get(), &g_profile, sizeof(ProfileRecord)), 0);
    EXPECT_STREQ(g_settings.profileName, "Default");
    EXPECT_TRUE(FileExists(InData("Profile-Work.nxp.damaged")));
    EXPECT_EQ(g_told.size(), 1u);
}

}  // namespace
