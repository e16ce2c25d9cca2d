// The command line a user or another instance hands over, and the handed-over command-line
// file, which is read into 259 bytes.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "framework/CommandLine.h"

namespace {

void Parse(const std::string& text) {
    std::vector<CArgument> arguments(1);  // replaced by the parse
    CommandLineFlags flags;
    const int result = ParseCommandLine(text.c_str(), &arguments, &flags);
    FUZZ_CHECK(result == CL_NORMAL || result == CL_WAIT_FOR_DATA_PATH || result == CL_QUIT);
    size_t words = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const CArgument& argument = arguments[i];
        const size_t length = strnlen(argument.name, kArgumentTextSize);
        FUZZ_CHECK(length < static_cast<size_t>(kArgumentTextSize));
        // Only values before every option come without a name.
        FUZZ_CHECK(argument.name[0] == '-' || (i == 0 && length == 0));
        for (const ArgumentValue& value : argument.values)
            FUZZ_CHECK(strnlen(value.text, kArgumentTextSize) <
                       static_cast<size_t>(kArgumentTextSize));
        words += (length > 0 ? 1 : 0) + argument.values.size();
        // Looked up again by name: the first few are enough, and keep each run linear.
        if (i < 8) {
            const CArgument* found = FindArgument(arguments, argument.name);
            FUZZ_CHECK(found && found <= &argument && EqualsNoCase(found->name, argument.name));
        }
    }
    // Every option and every value takes at least one character of the text.
    FUZZ_CHECK(words <= text.size());
    if (FindArgument(arguments, "-QUIT")) FUZZ_CHECK(result == CL_QUIT);
    if (FindArgument(arguments, "-autostart")) FUZZ_CHECK(flags.autostart);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = InputText(data, size);
    Parse(text);
    Parse(text.substr(0, 259));
    return 0;
}
