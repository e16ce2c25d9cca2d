// Every dialog template gives each of its mnemonics (the letter after "&") to one control only:
// Alt and a letter that two controls share reaches just the first of them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ui/AccessibleText.h"

namespace {

// "DIALOG: letter 'x' in "A" and "B"" for each letter that two controls of one dialog share.
std::vector<std::string> DuplicateMnemonics(const std::string& rcText) {
    static const std::regex dialogStart(R"(^\s*(\w+)\s+DIALOG(EX)?\b)");
    static const std::regex control(
        R"re(^\s*(LTEXT|CTEXT|RTEXT|PUSHBUTTON|DEFPUSHBUTTON|AUTOCHECKBOX|CHECKBOX|GROUPBOX|AUTORADIOBUTTON|RADIOBUTTON|CONTROL)\s+"((?:[^"]|"")*)")re");
    std::vector<std::string> problems;
    std::istringstream lines(rcText);
    std::string line, dialog;
    std::map<char, std::string> seen;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, dialogStart)) {
            dialog = match[1];
            seen.clear();
            continue;
        }
        if (dialog.empty() || !std::regex_search(line, match, control)) continue;
        const std::string text = match[2];
        const char letter = MenuMnemonic(text.c_str());
        if (!letter) continue;
        auto [at, added] = seen.emplace(letter, text);
        if (!added)
            problems.push_back(dialog + ": letter '" + letter + "' in \"" + at->second +
                               "\" and \"" + text + "\"");
    }
    return problems;
}

TEST(DialogMnemonics, TheCheckFindsALetterTwoControlsShare) {
    const std::string rc =
        "IDD_ONE DIALOGEX 0, 0, 10, 10\nBEGIN\n"
        "  PUSHBUTTON \"&Save\", 1, 0, 0, 1, 1\n"
        "  AUTOCHECKBOX \"&show all\", 2, 0, 0, 1, 1\n"
        "  LTEXT \"Fish && chips\", -1, 0, 0, 1, 1\n"
        "END\n"
        "IDD_TWO DIALOG 0, 0, 10, 10\nBEGIN\n"
        "  PUSHBUTTON \"&Save\", 1, 0, 0, 1, 1\n"
        "  LTEXT \"Say \"\"&hello\"\"\", -1, 0, 0, 1, 1\n"
        "END\n";
    const std::vector<std::string> problems = DuplicateMnemonics(rc);
    ASSERT_EQ(problems.size(), 1u) << "another dialog may use the same letter; \"&&\" is no mark";
    EXPECT_EQ(problems[0], "IDD_ONE: letter 's' in \"&Save\" and \"&show all\"");
}

TEST(DialogMnemonics, NoDialogOfTheProgramUsesALetterTwice) {
    for (const char* name : {"MainDialog.rc", "WindowPropertiesDialog.rc", "OptionsDialog.rc",
                             "TriggerDialog.rc", "Panewright.rc"}) {
        std::ifstream file(std::string(PW_SOURCE_DIR) + "/resources/" + name);
        ASSERT_TRUE(file) << name;
        std::stringstream text;
        text << file.rdbuf();
        for (const std::string& problem : DuplicateMnemonics(text.str()))
            ADD_FAILURE() << name << ": " << problem;
    }
}

}  // namespace
