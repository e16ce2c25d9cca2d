/*
 * Checks how a command line becomes an import or export request, and how that line is rebuilt with
 * another file path. Text goes through ParseCommandLine into a list of arguments, which
 * FindTextCommand turns into a kind, a profile, a file and, for a bad request, a problem text. The
 * second test changes the parsed list, joins it to text again and parses that, so quoting must
 * survive the round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ProfileTextCommand.h"

namespace {

TextCommand Find(const char* line) {
    std::vector<CArgument> arguments;
    CommandLineFlags flags;
    ParseCommandLine(line, &arguments, &flags);
    return FindTextCommand(arguments);
}

TEST(ProfileTextCommandTest, OptionsAndTheirValues) {
    // The two options take their values in opposite order: -EXPORT wants profile then file,
    // -IMPORT wants file then an optional profile. So "-IMPORT rules.ini" gives an empty profile,
    // while "-EXPORT Work" is bad.
    struct Case {
        const char* line;
        TextCommandKind kind;
        const char* profile;
        const char* file;
    };
    const Case cases[] = {
        {"-MINIMIZE", TC_NONE, "", ""},
        {"-PROFILE Work", TC_NONE, "", ""},
        {"-EXPORT Work rules.ini", TC_EXPORT, "Work", "rules.ini"},
        {"-export \"Work Day\" \"C:\\My Rules\\day.ini\"", TC_EXPORT, "Work Day",
         "C:\\My Rules\\day.ini"},
        {"-IMPORT rules.ini", TC_IMPORT, "", "rules.ini"},
        {"-Import rules.ini Home -MINIMIZE", TC_IMPORT, "Home", "rules.ini"},
        {"-EXPORT Work", TC_BAD, "", ""},
        {"-EXPORT Work a.ini b.ini", TC_BAD, "", ""},
        {"-EXPORT Work \"\"", TC_BAD, "", ""},
        {"-IMPORT", TC_BAD, "", ""},
        {"-IMPORT a.ini Home extra", TC_BAD, "", ""},
        {"-IMPORT a.ini -EXPORT Home b.ini", TC_BAD, "", ""},
        {"-EXPORT ..\\..\\evil x.ini", TC_BAD, "", ""},
        {"-IMPORT x.ini CON", TC_BAD, "", ""},
        {"-EXPORT \"\" x.ini", TC_BAD, "", ""},
    };
    for (const Case& c : cases) {
        const TextCommand command = Find(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        // A bad command must explain itself; its profile and file are not compared, so the empty
        // strings in those rows are only fillers.
        if (c.kind == TC_BAD) {
            EXPECT_FALSE(command.problem.empty()) << c.line;
            continue;
        }
        EXPECT_EQ(command.profile, c.profile) << c.line;
        EXPECT_EQ(command.file, c.file) << c.line;
    }
}

// The command line handed on with the file as a full path parses into the same options.
TEST(ProfileTextCommandTest, TheFileBecomesAFullPathInAnEqualCommandLine) {
    // A quoted value that begins with '-' stays a value: unquoted it would be read as an option
    // ("-QUIT" would end the running program the line is handed to).
    for (const char* line :
         {"-IMPORT rules.ini \"Work Day\" -MINIMIZE", "x -EXPORT Home r.ini",
          "-IMPORT r.ini \"-QUIT\"", "-EXPORT \"-PROFILE\" r.ini", "-IMPORT r.ini \"\""}) {
        std::vector<CArgument> arguments;
        CommandLineFlags flags;
        ParseCommandLine(line, &arguments, &flags);
        // The new path holds a space, so joining it without quotes would split it into two values.
        SetTextCommandFile(&arguments, "C:\\Users\\Ann Lee\\r.ini");
        const std::string joined = JoinArguments(arguments);
        std::vector<CArgument> again;
        ParseCommandLine(joined.c_str(), &again, &flags);
        // Equal sizes are asserted before the loops, because the indexes of one list are used on
        // the other.
        ASSERT_EQ(again.size(), arguments.size()) << joined;
        for (size_t i = 0; i < again.size(); ++i) {
            EXPECT_STREQ(again[i].name, arguments[i].name);
            ASSERT_EQ(again[i].values.size(), arguments[i].values.size()) << joined;
            for (size_t v = 0; v < again[i].values.size(); ++v)
                EXPECT_STREQ(again[i].values[v].text, arguments[i].values[v].text);
        }
        EXPECT_EQ(FindTextCommand(again).file, "C:\\Users\\Ann Lee\\r.ini") << joined;
    }
}

}  // namespace
