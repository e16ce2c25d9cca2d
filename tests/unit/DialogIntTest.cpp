/*
 * Checks that ParseDialogInt turns field text into an integer clamped to a range and reports
 * errors through its last argument. Strict mode refuses trailing characters, even a space;
 * otherwise the leading digits count, and "abc" reads as 0 before clamping.
 */
#include <gtest/gtest.h>

#include "framework/DialogInt.h"
#include "framework/FrameworkErrors.h"

TEST(ParseDialogInt, ParsesClampsAndReportsErrors) {
    struct Case {
        const char* text;
        int minimum, maximum;
        bool strict;
        int expected, error;
    } cases[] = {
        {"", 5, 10, false, 5, FR_EMPTY_FIELD},
        {"", 5, 10, true, 5, FR_EMPTY_FIELD},
        {"12a", 0, 100, true, 0, FR_NOT_A_NUMBER},
        {"12a", 0, 100, false, 12, 0},
        {"12a", 0, 10, false, 10, 0},
        {"-40", -20, 20, true, -20, 0},
        {"99999999999999", 0, 65535, true, 65535, 0},
        {"  7", 0, 10, true, 7, 0},
        {"7 ", 0, 10, true, 0, FR_NOT_A_NUMBER},
        {"abc", 3, 9, false, 3, 0},
        {"42", 0, 100, true, 42, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that success really writes 0.
        int error = -1;
        EXPECT_EQ(ParseDialogInt(c.text, c.minimum, c.maximum, c.strict, &error), c.expected)
            << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
}

TEST(ParseDialogInt, OnlyTheFirst31CharactersCount) {
    // Were the x read, strict mode would report an error; instead the 31 ones clamp to 5.
    std::string text = std::string(31, '1') + "x";  // the x lies beyond what the field reads
    int error = -1;
    EXPECT_EQ(ParseDialogInt(text.c_str(), 0, 5, true, &error), 5);
    EXPECT_EQ(error, 0);
}
