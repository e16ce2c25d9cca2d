/*
 * Checks a printf-like formatter that takes its arguments as a list of typed values. The Format
 * helper wraps C++ arguments into that list, calls FormatText with a roomy buffer and compares the
 * returned length with the text. Two tests use it for conversions that fit their arguments and for
 * those that do not, while the last calls FormatText directly with tiny buffers to check cutting
 * and termination.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/MessageFormat.h"

namespace {

template <typename... Args>
std::string Format(const char* format, const Args&... args) {
    // The extra element keeps the array from having size zero when there are no arguments. The
    // count passed below leaves it out, so it is never offered to a conversion.
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)...};
    char out[256];
    size_t length = FormatText(out, sizeof(out), format, list, sizeof...(Args));
    EXPECT_EQ(length, std::string(out).size());
    return out;
}

TEST(FormatText, ConversionsWithFittingArguments) {
    EXPECT_EQ(Format("Error code 0x%08X.", 61462), "Error code 0x0000F016.");
    EXPECT_EQ(Format("%X", -1), "FFFFFFFF") << "an int keeps its own width";
    EXPECT_EQ(Format("%llX", int64_t{-1}), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Format("%u", static_cast<unsigned long>(4000000000u)), "4000000000");
    EXPECT_EQ(Format("%d|%-4d|%+d", -12, 7, 3), "-12|7   |+3");
    EXPECT_EQ(Format("%s v%d.%d.%d", "Panewright", 1, 2, 3), "Panewright v1.2.3");
    EXPECT_EQ(Format("%.3s|%5s", "abcdef", "ab"), "abc|   ab");
    // A star takes its number from the list before the value itself, so these two conversions use
    // four arguments.
    EXPECT_EQ(Format("%*d|%.*f", 4, 7, 2, 3.14159), "   7|3.14");
    EXPECT_EQ(Format("%c%c", 'O', 'K'), "OK");
    // 257 is 256 + 1 and keeps 1 in a byte, while 65535 has all sixteen bits set and reads as -1
    // in a signed short.
    EXPECT_EQ(Format("%hhu %hd", 257, 65535), "1 -1") << "hh and h narrow the value";
    EXPECT_EQ(Format("%I64d %ld %lu", int64_t{1} << 40, 5L, 6UL), "1099511627776 5 6");
    EXPECT_EQ(Format("%5.1f%%", 42.25), " 42.2%");
    EXPECT_EQ(Format("%s", nullptr), "(null)");
    enum Colour { kRed = 3 };
    EXPECT_EQ(Format("%d", kRed), "3");
    char path[260] = "C:\\Data";
    EXPECT_EQ(Format("path %s", path), "path C:\\Data");
    int x = 0;
    char expected[32];
    // The form of a printed pointer differs between C libraries, so the expected text comes from
    // snprintf.
    std::snprintf(expected, sizeof(expected), "%p", static_cast<void*>(&x));
    EXPECT_EQ(Format("%p", &x), expected);
}

TEST(FormatText, MissingOrUnfittingArgumentsLeaveTheConversionAsWritten) {
    // The texts are formatted while the table is being built. A conversion that cannot be carried
    // out is copied as written, yet an argument of the wrong kind is still used up: in "%s|%d"
    // with 5 and 6, the 5 is spent and %d prints 6.
    struct Case {
        std::string got, expected;
        const char* why;
    } cases[] = {
        {Format("%s and %s", "one"), "one and %s", "more conversions than arguments"},
        {Format("%d %s %08X"), "%d %s %08X", "no arguments at all"},
        {Format("%*d", 4), "%*d", "the width took the only argument"},
        {Format("%s|%d", 5, 6), "%s|6", "a wrong kind is used up, the next keeps its place"},
        {Format("%d", "text"), "%d", "a text for a number"},
        {Format("%f", "text"), "%f", "a text for a real"},
        {Format("%n|%d", &cases, 9), "%n|9", "%n never writes"},
        {Format("%y%d", 1, 2), "%y2", "unknown conversion"},
        {Format("100%"), "100%", "a format ending in %"},
        {Format("%5"), "%5", "a format ending inside a conversion"},
        {Format("%0000000000000000000000000000000000000000000000001d", 1),
         "%0000000000000000000000000000000000000000000000001d", "a conversion too long to rebuild"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.why;
}

TEST(FormatText, OutputIsCutToTheBufferAndAlwaysTerminated) {
    const FormatArg args[] = {FormatArg("abcdefghij"), FormatArg(123456)};
    char out[8];
    // Eight bytes hold seven characters and the terminator, and the returned length counts what
    // was stored, not the ten characters asked for.
    EXPECT_EQ(FormatText(out, sizeof(out), "%s", args, 1), 7u);
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(FormatText(out, sizeof(out), "xy%s", args, 1), 7u);
    EXPECT_STREQ(out, "xyabcde");
    // Passing args + 1 makes the number the first argument. Five literal characters leave room for
    // two of its digits.
    EXPECT_EQ(FormatText(out, sizeof(out), "12345%d", args + 1, 1), 7u);
    EXPECT_STREQ(out, "1234512");
    EXPECT_EQ(FormatText(out, sizeof(out), "%1000d", args + 1, 1), 7u);
    EXPECT_STREQ(out, "       ");
    EXPECT_EQ(FormatText(out, sizeof(out), nullptr, args, 1), 0u);
    EXPECT_STREQ(out, "");

    char untouched[4] = {'z', 'z', 'z', 'z'};
    // With size 0 not even a terminator may be written, so all four bytes must survive.
    EXPECT_EQ(FormatText(untouched, 0, "%s", args, 1), 0u);
    EXPECT_EQ(std::string(untouched, 4), "zzzz");
    char one[1] = {'z'};
    EXPECT_EQ(FormatText(one, 1, "%s", args, 1), 0u);
    EXPECT_EQ(one[0], '\0');
}

}  // namespace
