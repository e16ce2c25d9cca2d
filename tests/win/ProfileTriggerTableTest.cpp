// The trigger table built from the profile files of the data folder, loading and saving profiles
// in this process, and what a save and a table build cost with ten profiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "engine/win32/Profiles.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// The exact table counts below rest on this number. TriggerOf adds the index to 'A', so up to 26
// profiles still get a letter as their key.
constexpr int kProfiles = 10;

// The tests share the real data folder and the process-wide records. The table is built from
// whatever profile files lie there and its size is checked exactly, so the files are deleted both
// before and after each test.
class ProfileTriggerTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitAppForTests());
        Clean();
    }
    void TearDown() override {
        Clean();
        // The table is a global and would otherwise carry this test's entries into the next one.
        g_triggerTable.clear();
    }
    static std::string Stem(int i) { return "Profile-Bench" + std::to_string(i); }
    static void Clean() {
        for (int i = 0; i < kProfiles; ++i) DeleteDataFile(Stem(i).c_str());
        // Options is in the list because SaveAll writes it; the numbered stems are covered by the
        // loop above.
        for (const char* stem :
             {"Profile-Short", "Profile-Empty", "Profile-NUL", "Profile-Tail.", "Options"})
            DeleteDataFile(stem);
    }
    // Varies nearly every field with the index, so an entry holding another profile's trigger
    // fails the comparison. For i = 3 the result is {1, 0x0344, 1, true, 3, -3, 1003,
    // kAnyScreenValue}, where 0x44 is 'D'.
    static ProfileTrigger TriggerOf(int i) {
        return {i % 2,    static_cast<int32_t>(0x0300 | ('A' + i)),
                1,        i % 3 == 0,
                i,        -i,
                1000 + i, kAnyScreenValue};
    }
    // Changes the caller's record: afterwards it holds the trigger of the last profile, i = 9. A
    // failed ASSERT leaves only this helper, not the test that called it.
    static void WriteProfiles(ProfileRecord& record) {
        for (int i = 0; i < kProfiles; ++i) {
            record.trigger = TriggerOf(i);
            ASSERT_EQ(WriteDataFile(Stem(i).c_str(), -1, &record, sizeof(record)), sizeof(record));
        }
    }
    // Returns a pointer into the table itself, so it must not be used after the next build or
    // clear. A null result means that no entry has the name.
    static const TriggerTableEntry* Find(const char* name) {
        for (const TriggerTableEntry& entry : g_triggerTable)
            if (std::strcmp(entry.name, name) == 0) return &entry;
        return nullptr;
    }
};

TEST_F(ProfileTriggerTableTest, TableHoldsEveryReadableProfileWithItsTrigger) {
    // The record is close to 5 MB, more than the usual 1 MB stack of a Windows thread, so it has
    // to live on the heap.
    auto record = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*record, "Panewright");
    WriteProfiles(*record);
    // The record still carries the trigger of profile 9, so any trigger bytes wrongly taken from
    // it would show against the zeroed one expected below.
    ASSERT_EQ(WriteDataFile("Profile-Short", -1, record.get(), 100), 100u);
    ASSERT_EQ(WriteDataFile("Profile-Empty", -1, record.get(), 0), 0u);
    // Files whose names would not be safe profile names stay out of the table.
    ASSERT_EQ(WriteDataFile("Profile-NUL", -1, record.get(), sizeof(ProfileRecord)),
              sizeof(ProfileRecord));

    BuildTriggerTable();
    // Ten numbered profiles plus Short make 11; Empty and NUL must not count.
    EXPECT_EQ(g_triggerTable.size(), static_cast<size_t>(kProfiles + 1));
    for (int i = 0; i < kProfiles; ++i) {
        std::string name = "Bench" + std::to_string(i);
        const TriggerTableEntry* entry = Find(name.c_str());
        ASSERT_NE(entry, nullptr) << name;
        ProfileTrigger expected = TriggerOf(i);
        // Comparing the bytes covers all fields at once.
        EXPECT_EQ(std::memcmp(&entry->trigger, &expected, sizeof(expected)), 0) << name;
        EXPECT_EQ(entry->hotKeyId, ProfileHotKeyId(name.c_str()));
    }
    const TriggerTableEntry* shortFile = Find("Short");
    ASSERT_NE(shortFile, nullptr) << "a short file is a profile without trigger";
    ProfileTrigger none = {};
    EXPECT_EQ(std::memcmp(&shortFile->trigger, &none, sizeof(none)), 0);
    EXPECT_EQ(Find("Empty"), nullptr);
    EXPECT_EQ(Find("NUL"), nullptr);
}

TEST_F(ProfileTriggerTableTest, LoadAndSaveRefuseNamesThatAreNoPlainFileNames) {
    auto record = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*record, "Panewright");
    // The file holds 1 and the record in memory gets 7, so a load that touches the record is
    // visible.
    record->freeze = 1;
    ASSERT_EQ(WriteDataFile("Profile-Bench0", -1, record.get(), sizeof(ProfileRecord)),
              sizeof(ProfileRecord));
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), "Before");
    g_profile.freeze = 7;
    // Steps up, a stream colon, a device name, a trailing dot, an empty name and a drive path must
    // each be refused before either global changes.
    for (const char* name :
         {"..\\Profile-Bench0", "x\\..\\Bench0", "Bench0:", "NUL", "Bench0.", "", "C:\\Bench0"}) {
        EXPECT_EQ(LoadProfile(name, nullptr), 1) << name;
        EXPECT_EQ(g_profile.freeze, 7) << name << ": the record changed";
        EXPECT_STREQ(g_settings.profileName, "Before") << name;
    }
    // A plain name without a file fails with the same 1. The load after it returns 0, which shows
    // that the refusals above came from the names and not from an unreadable Bench0.
    EXPECT_EQ(LoadProfile("Missing", nullptr), 1);
    EXPECT_EQ(LoadProfile("Bench0", nullptr), 0);
    EXPECT_EQ(g_profile.freeze, 1);
    EXPECT_STREQ(g_settings.profileName, "Bench0");

    // A current name that is no plain file name (the settings file may hold anything) saves the
    // settings but writes no profile anywhere.
    std::memset(g_settings.profileName, 0, sizeof(g_settings.profileName));
    // With the extension added this name ends in "Tail..nxp", hence the double dots in the paths
    // checked below, once without and once with the "Profile-" prefix.
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), "..\\Tail.");
    SaveAll();
    std::string options;
    // Options must exist, or the two missing files would prove nothing.
    EXPECT_TRUE(ReadFileBytes(std::string(g_app.DataFolder()) + "\\Options.nxp", &options));
    EXPECT_FALSE(FileExists(std::string(g_app.DataFolder()) + "\\..\\Tail..nxp"));
    EXPECT_FALSE(FileExists(std::string(g_app.DataFolder()) + "\\Profile-..\\Tail..nxp"));
}

// Timings are printed, never asserted: the machines are shared.
TEST_F(ProfileTriggerTableTest, SaveAndTableBuildTimingsWithTenProfiles) {
    auto record = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*record, "Panewright");
    WriteProfiles(*record);
    std::memcpy(&g_profile, record.get(), sizeof(ProfileRecord));
    std::memset(g_settings.profileName, 0, sizeof(g_settings.profileName));
    // SaveAll now overwrites the file of Bench0 instead of adding an eleventh profile, which keeps
    // the count at the end of the build timing at ten.
    CopyTextField(g_settings.profileName, sizeof(g_settings.profileName), "Bench0");

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    // Captures by reference, so each call uses the latest start and end. The 1000.0 comes first to
    // make the division floating point: 25,000 ticks at 10,000,000 per second give 2.5 ms.
    auto ms = [&] { return 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart; };
    const int rounds = 5;

    QueryPerformanceCounter(&start);
    for (int i = 0; i < rounds; ++i) SaveAll();
    QueryPerformanceCounter(&end);
    std::printf("[ timing ] SaveAll (Options + 4,920,372-byte profile): %.2f ms per save\n",
                ms() / rounds);

    QueryPerformanceCounter(&start);
    for (int i = 0; i < rounds; ++i) BuildTriggerTable();
    QueryPerformanceCounter(&end);
    std::printf(
        "[ timing ] BuildTriggerTable, %d profiles, trigger bytes only: %.2f ms per build\n",
        kProfiles, ms() / rounds);
    // Still ten after five builds: a build replaces the old entries, and the Options file is not
    // taken for a profile.
    EXPECT_EQ(g_triggerTable.size(), static_cast<size_t>(kProfiles));

    // What a build that reads every profile whole would cost, for comparison.
    auto buffer = std::make_unique<ProfileRecord>();
    // Each round reads 10 x 4,920,372 bytes, about 49 MB.
    QueryPerformanceCounter(&start);
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < kProfiles; ++i)
            ASSERT_EQ(ReadDataFile(Stem(i).c_str(), -1, buffer.get(), sizeof(ProfileRecord)),
                      sizeof(ProfileRecord));
    QueryPerformanceCounter(&end);
    std::printf("[ timing ] reading the %d profiles whole: %.2f ms per build\n", kProfiles,
                ms() / rounds);
}

}  // namespace
