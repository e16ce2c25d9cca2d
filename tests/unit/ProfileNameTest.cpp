// Profile names become file names in the data folder: only a name that names exactly the file
// "Profile-" + name + ".nxp" there is accepted, wherever it comes from.
#include <gtest/gtest.h>

#include <string>

#include "engine/ProfileTriggers.h"
#include "engine/Records.h"

namespace {

// IsSafeProfileName and ProfileFileStem must refuse the same names, so a caller that builds the
// stem directly gets no path outside the folder either.
TEST(ProfileName, HostileNamesAreRefused) {
    // The longest accepted length; one more letter, at the end of the table, crosses it.
    const std::string longest(kMaxProfileNameLength, 'a');
    const struct {
        std::string name;
        const char* why;
    } hostile[] = {
        {"", "empty"},
        {"..\\Options", "climbs out with a backslash"},
        {"../Options", "climbs out with a slash"},
        {"x\\..\\Work", "climb inside the name"},
        {"..", "the parent folder"},
        {".", "the folder itself"},
        {"a..b", "a double dot anywhere"},
        {"C:Work", "drive colon"},
        {"Work:stream", "alternate data stream"},
        {"\\\\server\\share\\x", "network path"},
        {"Work\t", "control character"},
        {std::string("Wo\x01rk"), "control character inside"},
        {"Wo\x7Frk", "delete character"},
        {"W*", "wildcard"},
        {"W?", "wildcard"},
        {"a\"b", "quote"},
        {"a<b", "less than"},
        {"a>b", "greater than"},
        {"a|b", "pipe"},
        {"CON", "console device"},
        {"con", "device name in lower case"},
        {"PRN", "printer device"},
        {"AUX", "aux device"},
        {"NUL", "null device"},
        {"NUL.txt", "device name with an extension"},
        {"com1", "serial port"},
        {"COM9.log", "serial port with an extension"},
        {"LPT1", "parallel port"},
        {"lpt9", "parallel port, lower case"},
        {"COM\xB9", "serial port with a superscript one"},
        {"lpt\xB2.txt", "parallel port with a superscript two and an extension"},
        {"Com\xB3", "serial port with a superscript three"},
        {"CONOUT$", "console output"},
        {"Work.", "trailing dot"},
        {"Work ", "trailing space"},
        {longest + "a", "longer than a file name may be"},
    };
    for (const auto& c : hostile) {
        EXPECT_FALSE(IsSafeProfileName(c.name.c_str())) << c.why << ": \"" << c.name << "\"";
        // The preset text shows that a refusal empties the buffer instead of leaving the old
        // contents for a caller to use.
        char stem[300] = "unchanged";
        EXPECT_FALSE(ProfileFileStem(c.name.c_str(), stem, sizeof(stem))) << c.why;
        EXPECT_STREQ(stem, "") << c.why;
    }
    EXPECT_FALSE(IsSafeProfileName(nullptr));
}

// Several names sit just beside a refused one: COM0 and COM10 fall outside the device numbers 1 to
// 9, CONSOLE merely begins with CON, and v1.2 and .hidden have single dots that are not at the
// end.
TEST(ProfileName, OrdinaryNamesAreAccepted) {
    const std::string longest(kMaxProfileNameLength, 'a');
    for (const std::string& name :
         {std::string("Work"), std::string("Home office"), std::string("Laptop (docked)"),
          std::string("v1.2"), std::string(".hidden"), std::string("COM10"), std::string("COM0"),
          std::string("COM\xB4"), std::string("CONSOLE"), std::string("LPT"),
          std::string("Auxiliary"), std::string("Caf\xE9"), longest}) {
        EXPECT_TRUE(IsSafeProfileName(name.c_str())) << name;
        // Needs room for the 8 characters of the prefix, the longest name and the terminator.
        char stem[300];
        ASSERT_TRUE(ProfileFileStem(name.c_str(), stem, sizeof(stem))) << name;
        EXPECT_EQ(std::string(stem), "Profile-" + name);
    }
}

TEST(ProfileName, StemThatDoesNotFitIsRefused) {
    // "Profile-Wor" is 11 characters and fills the 12 bytes with its terminator; "Profile-Work"
    // needs 13. It is refused rather than cut, because a shortened stem would name another
    // profile's file.
    char stem[12];
    EXPECT_TRUE(ProfileFileStem("Wor", stem, sizeof(stem)));
    EXPECT_STREQ(stem, "Profile-Wor");
    EXPECT_FALSE(ProfileFileStem("Work", stem, sizeof(stem)));
    EXPECT_STREQ(stem, "");
}

// The way back from a file name to a profile name. The extension may be missing, the prefix must
// match in letter case here, and what remains has to pass as a name: "Profile-Work..nxp" leaves
// "Work.", refused for its trailing dot.
TEST(ProfileName, NameOfAFoundFile) {
    const struct {
        const char* file;
        bool ok;
        const char* name;
    } cases[] = {
        {"Profile-Work.nxp", true, "Work"}, {"Profile-v1.2.nxp", true, "v1.2"},
        {"Profile-Work", true, "Work"},     {"Profile-.nxp", false, ""},
        {"Profile-NUL.nxp", false, ""},     {"Profile-Work..nxp", false, ""},
        {"Options.nxp", false, ""},         {"profile-Work.nxp", false, ""},
    };
    for (const auto& c : cases) {
        char name[260] = "unchanged";
        EXPECT_EQ(ProfileNameFromFileName(c.file, name, sizeof(name)), c.ok) << c.file;
        EXPECT_STREQ(name, c.name) << c.file;
    }
}

}  // namespace
