// The command-line grammar: options that begin with '-' and the values that follow them.
#pragma once
#include <vector>

constexpr int kArgumentTextSize = 260;  // an option name or value: 259 characters and the NUL
constexpr int kCommandLineSize = 1040;  // a command line: 1039 characters and the NUL

struct ArgumentValue {
    char text[kArgumentTextSize];
};

// One option as written (with its '-'; empty for values before every option) and its values.
struct CArgument {
    char name[kArgumentTextSize] = {};
    std::vector<ArgumentValue> values;
};

// The framework options seen by a parse. A parse only ever sets them, so "-AUTOSTART" and
// "-MINIMIZE" stay in effect after a later command line without them.
struct CommandLineFlags {
    bool autostart = false;
    bool minimize = false;
};

enum CommandLineResult : int {
    CL_NORMAL = 0,
    CL_WAIT_FOR_DATA_PATH = 1,
    CL_QUIT = -1,  // wins over "-WAITFORDATAPATH"
};

// Replaces the list with the parsed command line. Names and values longer than 259 characters
// are cut there; the rest of such a word is skipped. Null or empty text gives an empty list.
int ParseCommandLine(const char* commandLine, std::vector<CArgument>* arguments,
                     CommandLineFlags* flags);

// ASCII comparison without regard to letter case.
bool EqualsNoCase(const char* a, const char* b);

// The first argument with that name (any letter case), or null.
const CArgument* FindArgument(const std::vector<CArgument>& arguments, const char* name);
