/*
 * Checks how a record read from disk is judged by its length, and how a damaged file gets the name
 * it is kept under.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/RecordImage.h"

namespace {

// A reader asks for one byte more than the record: only exactly one record is taken.
TEST(RecordImage, OnlyExactlyOneRecordIsAccepted) {
    const std::string bytes(563, 'r');
    struct Case {
        size_t length;
        RecordImageVerdict verdict;
    } cases[] = {
        {562, RI_ACCEPT}, {0, RI_DAMAGED}, {1, RI_DAMAGED}, {561, RI_DAMAGED}, {563, RI_DAMAGED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeRecordImage(bytes.data(), c.length, 562), c.verdict) << c.length;
    // A matching length is not enough: a null buffer and a record size of 0 are both refused.
    EXPECT_EQ(JudgeRecordImage(nullptr, 562, 562), RI_DAMAGED);
    EXPECT_EQ(JudgeRecordImage(bytes.data(), 0, 0), RI_DAMAGED);
}

TEST(RecordImage, DamagedFilesAreKeptUnderNamesThatSaySoAndNeverRepeat) {
    char name[64];
    ASSERT_TRUE(DamagedFileName("Options.nxp", 0, name, sizeof(name)));
    EXPECT_STREQ(name, "Options.nxp.damaged");
    ASSERT_TRUE(DamagedFileName("Profile-Work.nxp", 2, name, sizeof(name)));
    EXPECT_STREQ(name, "Profile-Work.nxp.damaged2");
    // "Options.nxp.damaged" needs 20 bytes with its terminator. Twelve hold just "Options.nxp", so
    // the call must fail rather than give a shortened name.
    char small[12];
    EXPECT_FALSE(DamagedFileName("Options.nxp", 0, small, sizeof(small)));
    EXPECT_FALSE(DamagedFileName("", 0, name, sizeof(name)));
    EXPECT_FALSE(DamagedFileName("Options.nxp", -1, name, sizeof(name)));
}

}  // namespace
