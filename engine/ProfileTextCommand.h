// The command-line options that move rules between profiles and text files:
//   -EXPORT name file     writes the profile "name" to the file
//   -IMPORT file [name]   reads the file into the profile "name" (without one: the current one)
// A second start hands its command line over to the running instance, whose current folder is
// another: the file is made a full path before the command line is handed on.
#pragma once
#include <string>
#include <vector>

#include "framework/CommandLine.h"

enum TextCommandKind { TC_NONE = 0, TC_EXPORT = 1, TC_IMPORT = 2, TC_BAD = 3 };

struct TextCommand {
    TextCommandKind kind = TC_NONE;
    std::string profile;  // empty: the current profile (import only)
    std::string file;
    std::string problem;  // why a TC_BAD command line is wrong
};

// Exit codes of a start with one of the options.
enum TextCommandExit : int {
    TX_OK = 0,
    TX_FAILED = 1,    // refused or failed; a message says why
    TX_DECLINED = 2,  // the user declined the file's "Execute" rules
    TX_NO_ANSWER = 3  // the running instance did not report a result
};

TextCommand FindTextCommand(const std::vector<CArgument>& arguments);

// The command line that parses into the same list: every value quoted where it holds a blank,
// is empty or begins with '-'.
std::string JoinArguments(const std::vector<CArgument>& arguments);

// Replaces the file value of the command's option with fullPath.
void SetTextCommandFile(std::vector<CArgument>* arguments, const std::string& fullPath);
