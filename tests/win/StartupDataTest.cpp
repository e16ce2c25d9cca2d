// The settings and the current profile read at start, or the defaults of a first start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/Records.h"
#include "engine/win32/Engine.h"
#include "engine/win32/WindowRules.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "tests/win/support/InProcessApp.h"

namespace {

class StartupDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pwtest::InitAppForTests());
        Clean();
        std::memset(&g_settings, 0xCC, sizeof(g_settings));
        std::memset(&g_profile, 0xCC, sizeof(g_profile));
    }
    void TearDown() override { Clean(); }
    static void Clean() {
        for (const char* stem : {"Options", "Profile-Work", "Profile-Default", "Work"})
            DeleteDataFile(stem);
    }
    static SettingsRecord Settings(const char* profileName) {
        SettingsRecord settings;
        BuildDefaultSettings(settings, false, profileName);
        settings.sortColumn = 2;
        settings.compatibilityMode = 0;
        return settings;
    }
    static void ExpectDefaultProfile() {
        auto expected = std::make_unique<ProfileRecord>();
        BuildDefaultProfile(*expected, "Panewright");
        EXPECT_EQ(std::memcmp(expected.get(), &g_profile, sizeof(ProfileRecord)), 0);
        EXPECT_STREQ(g_settings.profileName, "Default");
    }
};

TEST_F(StartupDataTest, FirstStartGivesTheDefaults) {
    EXPECT_TRUE(LoadStartupData());
    SettingsRecord expected;
    BuildDefaultSettings(expected, g_app.SystemVersionCode() >= 600, "Default");
    EXPECT_EQ(std::memcmp(&expected, &g_settings, sizeof(expected)), 0);
    ExpectDefaultProfile();
    EXPECT_TRUE(ProfileEnabled());
    EXPECT_TRUE(SettingCompatibilityHooks());
    EXPECT_FALSE(SettingMinimizeToTray());
    EXPECT_STREQ(g_specialTemplates[ST_EXPLORER].windowClass, "CabinetWClass");
}

// A name that climbs out of "Profile-" would reach another file: here "Work.nxp" beside it.
TEST_F(StartupDataTest, OptionsNamingAMissingOrUnsafeProfileGiveTheDefaultTemplates) {
    auto other = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*other, "Other");
    other->enabled = 0;
    ASSERT_EQ(WriteDataFile("Work", -1, other.get(), sizeof(ProfileRecord)), sizeof(ProfileRecord));
    for (const char* name : {"Missing", "x\\..\\Work", ""}) {
        SettingsRecord options = Settings(name);
        ASSERT_EQ(WriteDataFile("Options", -1, &options, sizeof(options)), sizeof(options));
        EXPECT_TRUE(LoadStartupData());
        ExpectDefaultProfile();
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
    SetCaption(work->windows[4095], "Unused slot", MM_MATCHES);
    work->trigger.originX = 0x7FFFFFFF;
    ASSERT_EQ(WriteDataFile("Profile-Work", -1, work.get(), sizeof(ProfileRecord)),
              sizeof(ProfileRecord));
    SettingsRecord options = Settings("Work");
    ASSERT_EQ(WriteDataFile("Options", -1, &options, sizeof(options)), sizeof(options));

    EXPECT_TRUE(LoadStartupData());
    EXPECT_EQ(std::memcmp(work.get(), &g_profile, sizeof(ProfileRecord)), 0);
    EXPECT_STREQ(g_settings.profileName, "Work");
    EXPECT_FALSE(ProfileEnabled());
}

}  // namespace
