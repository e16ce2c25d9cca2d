/*
 * Feeds command lines to ParseCommandLine and checks the three things it delivers: the list of
 * arguments, the flags and the returned code. A word that starts with a dash opens a new argument,
 * and the words after it become that argument's values. Describe flattens the list into one
 * string, so that a table row can state the whole expected result. The later tests cover what
 * carries over between calls, null text, over-long words, arbitrary bytes and the lookup by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CommandLine.h"

namespace {

// The parsed list written as text: each argument as name[value|value], in order.
std::string Describe(const std::vector<CArgument>& arguments) {
    // Values given before any option belong to an argument without a name, so they show as
    // "[one|two]". An empty value and no value both read "[]".
    std::string out;
    for (const CArgument& argument : arguments) {
        out += argument.name;
        out += "[";
        for (size_t i = 0; i < argument.values.size(); ++i) {
            if (i) out += "|";
            out += argument.values[i].text;
        }
        out += "]";
    }
    return out;
}

// A quote counts only at the start of a value: it keeps spaces and dashes, and runs to the end of
// the text if never closed. Its closing quote ends the value, so "a"b becomes two. The code comes
// from whole option names, which is why -QUITNOW and a bare QUIT stay normal, and -QUIT wins over
// -WAITFORDATAPATH in either order.
TEST(ParseCommandLine, FollowsTheGrammar) {
    struct Case {
        const char* commandLine;
        const char* expected;
        int result;
    } cases[] = {
        {"", "", CL_NORMAL},
        {"   ", "", CL_NORMAL},
        {"-PROFILE Work", "-PROFILE[Work]", CL_NORMAL},
        {"-PROFILE  Work", "-PROFILE[Work]", CL_NORMAL},
        {"  -PROFILE   Work   ", "-PROFILE[Work]", CL_NORMAL},
        {"-PROFILE \"Work Day\"", "-PROFILE[Work Day]", CL_NORMAL},
        {"-PROFILE \"Work  Day -QUIT", "-PROFILE[Work  Day -QUIT]", CL_NORMAL},
        {"-PROFILE \"\"", "-PROFILE[]", CL_NORMAL},
        {"one two", "[one|two]", CL_NORMAL},
        {"one -MINIMIZE two three", "[one]-MINIMIZE[two|three]", CL_NORMAL},
        {"-A -B", "-A[]-B[]", CL_NORMAL},
        {"-", "-[]", CL_NORMAL},
        {"-PROFILE a\"b", "-PROFILE[a\"b]", CL_NORMAL},
        {"-PROFILE \"a\"b", "-PROFILE[a|b]", CL_NORMAL},
        {"-WAITFORDATAPATH -AUTOSTART", "-WAITFORDATAPATH[]-AUTOSTART[]", CL_WAIT_FOR_DATA_PATH},
        {"-waitfordatapath", "-waitfordatapath[]", CL_WAIT_FOR_DATA_PATH},
        {"-QUIT", "-QUIT[]", CL_QUIT},
        {"-quit", "-quit[]", CL_QUIT},
        {"-WAITFORDATAPATH -QUIT", "-WAITFORDATAPATH[]-QUIT[]", CL_QUIT},
        {"-QUIT -WaitForDataPath", "-QUIT[]-WaitForDataPath[]", CL_QUIT},
        {"-QUITNOW", "-QUITNOW[]", CL_NORMAL},
        {"QUIT", "[QUIT]", CL_NORMAL},
        {"x -QUIT\"", "[x]-QUIT\"[]", CL_NORMAL},
    };
    for (const Case& c : cases) {
        std::vector<CArgument> arguments;
        // Fresh for each row, because parsing sets flags but does not clear them.
        CommandLineFlags flags;
        EXPECT_EQ(ParseCommandLine(c.commandLine, &arguments, &flags), c.result) << c.commandLine;
        EXPECT_EQ(Describe(arguments), c.expected) << c.commandLine;
    }
}

TEST(ParseCommandLine, SetsTheFlagsInAnyLetterCaseAndNeverClearsThem) {
    std::vector<CArgument> arguments;
    CommandLineFlags flags;
    ParseCommandLine("-autostart", &arguments, &flags);
    EXPECT_TRUE(flags.autostart);
    EXPECT_FALSE(flags.minimize);
    ParseCommandLine("-Minimize", &arguments, &flags);
    EXPECT_TRUE(flags.minimize);
    ParseCommandLine("-PROFILE Work", &arguments, &flags);
    EXPECT_TRUE(flags.autostart);
    EXPECT_TRUE(flags.minimize);
    EXPECT_EQ(Describe(arguments), "-PROFILE[Work]") << "the list is replaced by every parse";
}

TEST(ParseCommandLine, NullTextGivesAnEmptyList) {
    // Starts with one element, so an empty list afterwards proves that it was cleared.
    std::vector<CArgument> arguments(1);
    CommandLineFlags flags;
    EXPECT_EQ(ParseCommandLine(nullptr, &arguments, &flags), CL_NORMAL);
    EXPECT_TRUE(arguments.empty());
}

// The limit of 259 characters leaves room for the terminator in 260 bytes. The rest of a cut word
// is skipped: 41 characters of the 300-character value and 241 of the quoted one, so "after" is
// still the third value.
TEST(ParseCommandLine, CutsLongNamesAndValuesAtTheirBuffers) {
    const std::string longName = "-" + std::string(400, 'N');
    const std::string longValue(300, 'v');
    const std::string longQuoted(500, 'q');
    std::vector<CArgument> arguments;
    CommandLineFlags flags;
    ParseCommandLine((longName + " " + longValue + " \"" + longQuoted + "\" after").c_str(),
                     &arguments, &flags);
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(std::string(arguments[0].name), longName.substr(0, 259));
    ASSERT_EQ(arguments[0].values.size(), 3u) << "the cut words do not spill into new values";
    EXPECT_EQ(std::string(arguments[0].values[0].text), longValue.substr(0, 259));
    EXPECT_EQ(std::string(arguments[0].values[1].text), longQuoted.substr(0, 259));
    EXPECT_STREQ(arguments[0].values[2].text, "after");
}

TEST(ParseCommandLine, AcceptsBytesThatAreNotText) {
    // "(NRX)Cmd.nxp" may hold anything; the reader gives the parser a NUL-terminated buffer.
    std::string bytes;
    // Starts at 1 because a zero byte would end the text early. Bytes from 128 up are negative
    // where char is signed, so the parser must cope with those too.
    for (int i = 1; i < 256; ++i) bytes += static_cast<char>(i);
    std::vector<CArgument> arguments;
    CommandLineFlags flags;
    EXPECT_EQ(ParseCommandLine(bytes.c_str(), &arguments, &flags), CL_NORMAL);
    EXPECT_FALSE(arguments.empty());
}

// The name is looked up with its dash, and a missing option gives a null pointer, which callers
// must check before use.
TEST(FindArgument, FindsAnOptionInAnyLetterCase) {
    std::vector<CArgument> arguments;
    CommandLineFlags flags;
    ParseCommandLine("-minimize -profile Home", &arguments, &flags);
    const CArgument* profile = FindArgument(arguments, "-PROFILE");
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->values.size(), 1u);
    EXPECT_STREQ(profile->values[0].text, "Home");
    EXPECT_EQ(FindArgument(arguments, "-QUIT"), nullptr);
}

}  // namespace
