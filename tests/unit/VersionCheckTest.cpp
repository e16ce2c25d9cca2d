/*
 * Runs the update check's own logic over tables of inputs and expected results: reading a version
 * text, comparing it with a given version, deciding whether an automatic check is due, and keeping
 * the record of the last check. The present time is passed in as a fixed number, so the results do
 * not depend on the day of the run. StoreCheck writes the version text that AlreadyReported
 * compares later, and the record's lastCheck doubles as the switch for automatic checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "update/VersionCheck.h"

TEST(VersionCheck, VersionTextNeedsThreeNumbers) {
    // Blanks before a number, a sign and text after the third number are accepted, but a blank
    // before a dot is not. A number too large for an int ends at 2147483647.
    struct Case {
        const char* text;
        bool ok;
        int major, minor, build;
    } cases[] = {
        {"2.5.1", true, 2, 5, 1},
        {"2.5.1\r\n", true, 2, 5, 1},
        {" 2. 5. 1 beta", true, 2, 5, 1},
        {"2.5.1.7", true, 2, 5, 1},
        {"10.20.300", true, 10, 20, 300},
        {"-1.0.0", true, -1, 0, 0},
        {"99999999999.0.0", true, 2147483647, 0, 0},
        {"2.5", false, 0, 0, 0},
        {"2.5.", false, 0, 0, 0},
        {"2..5", false, 0, 0, 0},
        {"v2.5.1", false, 0, 0, 0},
        {"2 .5.1", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"<html>", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int v[3] = {};
        EXPECT_EQ(ParseVersionText(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v[0], c.major) << c.text;
            EXPECT_EQ(v[1], c.minor) << c.text;
            EXPECT_EQ(v[2], c.build) << c.text;
        }
    }
}

TEST(VersionCheck, AnyDifferenceIsANewVersion) {
    const int newer[3] = {2, 5, 1}, older[3] = {2, 4, 9}, same[3] = {2, 5, 0};
    EXPECT_TRUE(VersionDiffers(newer, 2, 5, 0));
    // 2.4.9 is lower than 2.5.0 and still counts: the test is for inequality, not for order.
    EXPECT_TRUE(VersionDiffers(older, 2, 5, 0));
    EXPECT_FALSE(VersionDiffers(same, 2, 5, 0));
}

TEST(VersionCheck, AutomaticCheckRunsAfterMoreThanADay) {
    const int64_t now = 1700000000;
    // The limit is 86400 seconds and is itself not yet due. INT64_MIN needs care because now -
    // INT64_MIN does not fit in 64 bits.
    struct Case {
        int64_t lastCheck;
        bool due;
    } cases[] = {
        {0, true},  // no record yet
        {now - 86401, true}, {now - 86400, false},
        {now - 10, false},   {now + 100, false},  // in the future
        {-1, false},                              // switched off
        {INT64_MIN, true},                        // damaged record: no overflow
        {INT64_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutomaticCheckDue(c.lastCheck, now), c.due) << c.lastCheck;
}

TEST(VersionCheck, RecordIsStoredAsItsByteImage) {
    UpdateCheckRecord record;
    // The filler shows stale bytes: everything between the text's NUL and the time at offset 264
    // must become zero.
    std::memset(&record, 0x55, sizeof(record));
    StoreCheck(record, "2.5.1", 0x0102030405060708LL);
    unsigned char expected[272] = {};
    std::memcpy(expected, "2.5.1", 6);
    const unsigned char time[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    std::memcpy(expected + 264, time, 8);
    EXPECT_EQ(std::memcmp(&record, expected, sizeof(expected)), 0);

    // 300 characters are cut to 259 and a NUL. AlreadyReported must allow for the cut, or a long
    // text would count as new at each check.
    const std::string longText(300, '7');
    StoreCheck(record, longText.c_str(), 5);
    EXPECT_EQ(std::strlen(record.lastVersion), 259u);
    EXPECT_TRUE(AlreadyReported(record, longText.c_str()));
    EXPECT_FALSE(AlreadyReported(record, "2.5.1"));
}

TEST(VersionCheck, ReportedTextIsComparedWhole) {
    UpdateCheckRecord record = {};
    StoreCheck(record, "2.5.1", 1);
    EXPECT_TRUE(AlreadyReported(record, "2.5.1"));
    EXPECT_FALSE(AlreadyReported(record, "2.5.1 "));
    EXPECT_FALSE(AlreadyReported(record, "2.5.10"));
}

TEST(VersionCheck, CheckBoxSwitchesAutomaticChecks) {
    // Checking the box turns -1 into 0, which makes a check due at once, and keeps a real time
    // such as 12345.
    struct Case {
        int64_t before;
        bool checked;
        int64_t after;
    } cases[] = {
        {-1, true, 0}, {-1, false, -1}, {12345, true, 12345}, {12345, false, -1}, {0, true, 0},
    };
    for (const Case& c : cases) {
        UpdateCheckRecord record = {};
        record.lastCheck = c.before;
        ApplyAutomaticCheckBox(record, c.checked);
        EXPECT_EQ(record.lastCheck, c.after) << c.before << " " << c.checked;
    }
}
