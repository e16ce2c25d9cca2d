/*
 * Checks which command strings are collected from a profile record, read as a structure or as raw
 * bytes, and which file names count as profile files. SetUp fills one record with entries to be
 * picked and entries to be passed over for a missing flag, an empty command or a slot past the
 * count. The tests then change counts or bytes and compare the returned list, where windows come
 * before templates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ProfileCommands.h"
#include "engine/Records.h"

namespace {

void SetCommand(WindowEntry& entry, const char* command, uint32_t flags) {
    entry.actionFlags = flags;
    CopyTextField(entry.command, sizeof(entry.command), command);
}

class ProfileCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildDefaultProfile(*profile, "Panewright");
        // With a count of 2, windows[2] lies outside the list although it carries a command. The
        // default profile counts 8 templates, so slots 3 and 5 are inside and slot 1000 is not.
        profile->windowCount = 2;
        SetCommand(profile->windows[0], "C:\\Tools\\sync.exe;-quiet", AF_EXECUTE | AF_IGNORE);
        SetCommand(profile->windows[1], "not run.exe", AF_MOVE);
        SetCommand(profile->windows[2], "beyond the count.exe", AF_EXECUTE);
        SetCommand(profile->templates[3], "notepad.exe", AF_EXECUTE | AF_MOVE);
        SetCommand(profile->templates[5], "", AF_EXECUTE);
        SetCommand(profile->templates[1000], "unused slot.exe", AF_EXECUTE);
    }
    std::vector<std::string> FromImage() const {
        return ExecuteCommandsOfImage(profile.get(), sizeof(ProfileRecord));
    }
    std::unique_ptr<ProfileRecord> profile = std::make_unique<ProfileRecord>();
};

TEST_F(ProfileCommandsTest, ValidExecuteEntriesOfBothListsInOrder) {
    const std::vector<std::string> expected = {"C:\\Tools\\sync.exe;-quiet", "notepad.exe"};
    EXPECT_EQ(ExecuteCommandsOf(*profile), expected);
    EXPECT_EQ(FromImage(), expected);

    BuildDefaultProfile(*profile, "Panewright");
    EXPECT_TRUE(FromImage().empty()) << "the default templates run nothing";
}

// Counts from a file are clamped as everywhere: a huge count reads the whole list, a negative
// one none of it, and a command that fills its field is taken without running past it.
TEST_F(ProfileCommandsTest, CountsAreClampedAndFullFieldsStayInside) {
    // The clamp brings windows[2] and windows[4095] into the list and the negative count drops the
    // template notepad.exe, leaving window slots 0, 2 and 4095, hence 3 commands.
    profile->windowCount = 0x7FFFFFFF;
    profile->templateCount = -5;
    // No zero byte is left in the field, so its length must be bounded by kCommandSize, not by a
    // search for the terminator.
    std::memset(profile->windows[4095].command, 'z', sizeof(profile->windows[4095].command));
    profile->windows[4095].actionFlags = AF_EXECUTE;
    const std::vector<std::string> commands = FromImage();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1], "beyond the count.exe");
    EXPECT_EQ(commands[2], std::string(kCommandSize, 'z'));
}

TEST_F(ProfileCommandsTest, AnImageOfAnotherSizeRunsNothing) {
    const std::string bytes(reinterpret_cast<const char*>(profile.get()), sizeof(ProfileRecord));
    for (size_t size : {size_t{0}, size_t{100}, sizeof(ProfileRecord) - 1}) {
        EXPECT_TRUE(ExecuteCommandsOfImage(bytes.data(), size).empty()) << size;
    }
    // One byte too many is refused like one too few: the size has to match exactly.
    const std::string longer = bytes + "x";
    EXPECT_TRUE(ExecuteCommandsOfImage(longer.data(), longer.size()).empty());
    EXPECT_TRUE(ExecuteCommandsOfImage(nullptr, sizeof(ProfileRecord)).empty());
}

// The name needs at least one character between prefix and extension, and a path separator of
// either kind rules it out.
TEST(IsProfileFileName, ProfilesDirectlyInTheDataFolderInAnyLetterCase) {
    struct Case {
        const char* name;
        bool profile;
    } cases[] = {
        {"Profile-Work.nxp", true},      {"profile-work.NXP", true},
        {"Profile-a.b.nxp", true},       {"Profile-.nxp", false},
        {"Options.nxp", false},          {"Sub\\Profile-Work.nxp", false},
        {"Sub/Profile-Work.nxp", false}, {"Profile-Work.txt", false},
        {"XProfile-Work.nxp", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProfileFileName(c.name), c.profile) << c.name;
    EXPECT_FALSE(IsProfileFileName(nullptr));
}

}  // namespace
