/*
 * Checks text lookup by id and column over two tables, one for the program's ids up to 61439 and
 * one for the framework's ids from 61440. Tables end with a marker row, may arrive unsorted and
 * are sorted when installed, because the search relies on ascending ids. The tests also cover the
 * choice of language with its fallback, the replacing of single texts, and the free function that
 * turns an absent text into an empty one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ProgramStrings.h"
#include "framework/StringTable.h"

namespace {

// A fresh table object over the real framework table and the real program table.
class StringTableTest : public ::testing::Test {
  protected:
    // The program table must be installed before a lookup. If this assertion fails, gtest skips
    // the body of the test.
    void SetUp() override { ASSERT_EQ(strings.SetApplicationTable(0, ProgramStringTable()), 0); }
    CStringTable strings{FrameworkStringTable()};
};

TEST_F(StringTableTest, LooksUpProgramAndFrameworkTexts) {
    struct Case {
        uint16_t id;
        int column;
        const char* expected;  // null: no text
    } cases[] = {
        {0, 0, "Panewright"},
        {0, 2, "Default"},
        {30, 14, "View"},
        {5020, 0,
         "Could not set system hooks!\nPlease restart the computer if the problem persists."},
        {61952, 4, "Yes"},
        {61952, 6, nullptr},
        {61443, 0, "Error initializing the application!\nError code 0x%08X."},
        {61712, 0, "Always on Top"},  // stored after the 61760 rows, found after sorting
        {61766, 2, "Locks the size and position of the window if the screen resolution changes"},
        {61442, 1, nullptr},  // an empty cell between two texts
        {61701, 0, ""},
        {5008, 0, nullptr},   // between two rows
        {61440, 0, nullptr},  // a framework id without a row
        {0xFFFF, 0, nullptr},
        {0, 16, nullptr},
        {0, -1, nullptr},
        {1, 0, nullptr},      // below the second row
        {61953, 0, nullptr},  // above the last framework row
        {61439, 0, nullptr},  // last program id, above every program row
    };
    for (const Case& c : cases) {
        const char* text = strings.GetString(c.id, c.column);
        if (!c.expected) {
            // A null pointer is the answer for an absent text; an empty string would fail here.
            EXPECT_EQ(text, nullptr) << c.id << "/" << c.column;
        } else {
            ASSERT_NE(text, nullptr) << c.id << "/" << c.column;
            EXPECT_STREQ(text, c.expected) << c.id << "/" << c.column;
        }
    }
}

// EXPECT_EQ compares the pointers, not the characters: the lookup must hand out the row's own text
// rather than a copy. Both loops rely on the marker row to stop.
TEST_F(StringTableTest, FindsEveryRowOfBothTables) {
    for (const StringRecord* table : {ProgramStringTable(), FrameworkStringTable()})
        for (const StringRecord* row = table; row->id != kStringTableEnd; ++row)
            EXPECT_EQ(strings.GetString(row->id, 0), row->texts[0]) << row->id;
}

TEST(StringTableSort, OrdersAnUnsortedTableAndCountsItsRows) {
    StringRecord table[] = {{7, {"seven"}}, {3, {"three"}}, {9, {"nine"}},
                            {1, {"one"}},   {5, {"five"}},  {kStringTableEnd, {}}};
    // The marker row is not counted.
    EXPECT_EQ(SortStringTable(table), 5);
    const uint16_t expected[] = {1, 3, 5, 7, 9, kStringTableEnd};
    // Six passes cover the five rows and the marker, which must stay last, since loops over a
    // table stop there.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(table[i].id, expected[i]);
    EXPECT_STREQ(table[2].texts[0], "five");  // whole records moved
}

TEST(StringTableSort, AnUnsortedApplicationTableIsSortedWhenInstalled) {
    StringRecord table[] = {
        {40, {"forty"}}, {10, {"ten"}}, {30, {"thirty"}}, {20, {"twenty"}}, {kStringTableEnd, {}}};
    // A table of just the marker row is a valid empty table, so a framework id finds nothing
    // below.
    StringRecord framework[] = {{kStringTableEnd, {}}};
    CStringTable strings(framework);
    strings.SetApplicationTable(0, table);
    for (uint16_t id : {10, 20, 30, 40}) EXPECT_NE(strings.GetString(id, 0), nullptr) << id;
    EXPECT_STREQ(strings.GetString(30, 0), "thirty");
    EXPECT_EQ(strings.GetString(25, 0), nullptr);
    EXPECT_EQ(strings.GetString(61443, 0), nullptr) << "empty framework table";
}

TEST(StringTableSearch, ASingleRowTableFindsThatRowAndNothingElse) {
    StringRecord table[] = {{42, {"only"}}, {kStringTableEnd, {}}};
    StringRecord framework[] = {{kStringTableEnd, {}}};
    CStringTable strings(framework);
    strings.SetApplicationTable(0, table);
    EXPECT_STREQ(strings.GetString(42, 0), "only");
    // The ids 0 and 41 lie below the row, 43 and 61439 above it; 61439 is still a program id, so
    // this table is the one searched.
    for (uint16_t id : {0, 41, 43, 61439}) EXPECT_EQ(strings.GetString(id, 0), nullptr) << id;
}

TEST(StringTableSearch, EveryRowOfTablesOfManySizesIsFound) {
    // The search's rounding of the middle must reach both ends of every table size.
    for (int count = 1; count <= 20; ++count) {
        // Room for 20 rows and the marker.
        StringRecord table[21] = {};
        // Ids are filled in descending order, for count 3 as 30, 20, 10, so each table with more
        // than one row must be sorted on installing before the search can work.
        for (int i = 0; i < count; ++i) table[i] = {static_cast<uint16_t>(10 * (count - i)), {"x"}};
        table[count].id = kStringTableEnd;
        StringRecord framework[] = {{kStringTableEnd, {}}};
        CStringTable strings(framework);
        strings.SetApplicationTable(0, table);
        for (int i = 1; i <= count; ++i) {
            EXPECT_NE(strings.GetString(static_cast<uint16_t>(10 * i), 0), nullptr)
                << "size " << count << " id " << 10 * i;
            // With count 3 these are 15, 25 and 35: two gaps between rows and one id above the
            // last. The check after the loop adds an id below the first.
            EXPECT_EQ(strings.GetString(static_cast<uint16_t>(10 * i + 5), 0), nullptr);
        }
        EXPECT_EQ(strings.GetString(5, 0), nullptr);
    }
}

// Language 1 has no table of its own here. Program texts then come from language 0, while
// framework texts have no such fallback and are null.
TEST_F(StringTableTest, LanguageOneFallsBackToEnglishProgramTextsButHasNoFrameworkTexts) {
    strings.SetLanguage(1);
    EXPECT_STREQ(strings.GetString(0, 0), "Panewright");
    EXPECT_EQ(strings.GetString(61952, 0), nullptr);
    // The language was 1 until now, so 0 shows that an unknown number selects language 0 instead
    // of being ignored.
    strings.SetLanguage(5);
    EXPECT_EQ(strings.Language(), 0);
    EXPECT_STREQ(strings.GetString(61952, 0), "OK");
}

TEST_F(StringTableTest, SetApplicationTableRefusesUnknownLanguagesAndKeepsAnInstalledTable) {
    EXPECT_EQ(strings.SetApplicationTable(2, ProgramStringTable()), 61446);
    StringRecord other[] = {{0, {"Other"}}, {kStringTableEnd, {}}};
    // The result is 0 although the table is not taken over, so 0 alone does not tell a caller that
    // its table is in use.
    EXPECT_EQ(strings.SetApplicationTable(0, other), 0);
    EXPECT_STREQ(strings.GetString(0, 0), "Panewright") << "an installed table stays";
    EXPECT_EQ(strings.SetApplicationTable(1, nullptr), 0);  // language 0's table for language 1
    strings.SetLanguage(1);
    EXPECT_STREQ(strings.GetString(10, 1), "Templates");
    EXPECT_STREQ(strings.LanguageName(0), "English");
    EXPECT_STREQ(strings.LanguageName(1), "Deutsch");
}

TEST(StringTableSetString, ReplacesACellUntilTheNextSetStringAndIgnoresUnknownIds) {
    StringRecord table[] = {{20, {"#", "Caption"}}, {30, {"Keep"}}, {kStringTableEnd, {}}};
    CStringTable strings(FrameworkStringTable());
    strings.SetApplicationTable(0, table);
    strings.SetString(20, 1, "Title");
    EXPECT_STREQ(strings.GetString(20, 1), "Title");
    strings.SetString(20, 1, "Heading");
    EXPECT_STREQ(strings.GetString(20, 1), "Heading");
    // An unknown id adds no row; the lookup afterwards still finds nothing.
    strings.SetString(21, 0, "nowhere");
    EXPECT_EQ(strings.GetString(21, 0), nullptr);
    strings.SetString(61952, 0, "framework ids are not the program's");
    EXPECT_STREQ(strings.GetString(61952, 0), "OK");
    // Column 16 is just past the last valid one. Row 30 follows row 20 in memory, so a write
    // beyond row 20's cells could show up in its text.
    strings.SetString(20, 16, "out of range");
    EXPECT_STREQ(strings.GetString(30, 0), "Keep");
}

// Callers of the free function can use the result without a null check. It also takes ids that do
// not fit 16 bits: 70000 cut to 16 bits would be 4464 and -1 would be 65535, yet both give an
// empty text.
TEST(StringTableFreeFunction, GivesAnEmptyTextForAnAbsentOne) {
    EXPECT_STREQ(GetString(61952, 1), "Cancel");
    EXPECT_STREQ(GetString(61952, 6), "");
    EXPECT_STREQ(GetString(-1, 0), "");
    EXPECT_STREQ(GetString(70000, 0), "");
}

}  // namespace
