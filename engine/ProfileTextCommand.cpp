#include "engine/ProfileTextCommand.h"

#include <cstring>

#include "engine/Records.h"

namespace {

// The pointer refers into the vector, so it holds only until the list is resized.
CArgument* FindOption(std::vector<CArgument>* arguments, const char* name) {
    for (CArgument& argument : *arguments)
        if (EqualsNoCase(argument.name, name)) return &argument;
    return nullptr;
}

}  // namespace

TextCommand FindTextCommand(const std::vector<CArgument>& arguments) {
    TextCommand command;
    const CArgument* exportOption = FindArgument(arguments, "-EXPORT");
    const CArgument* importOption = FindArgument(arguments, "-IMPORT");
    if (!exportOption && !importOption) return command;
    // Bad until the values fit one of the two forms, so the branches that find a problem set only
    // its text.
    command.kind = TC_BAD;
    if (exportOption && importOption) {
        command.problem = "-EXPORT and -IMPORT cannot be given together.";
    } else if (exportOption && exportOption->values.size() != 2) {
        command.problem = "-EXPORT takes a profile name and a file name.";
    } else if (importOption && (importOption->values.empty() || importOption->values.size() > 2)) {
        command.problem = "-IMPORT takes a file name and, optionally, a profile name.";
    } else if (exportOption) {
        command.kind = TC_EXPORT;
        command.profile = exportOption->values[0].text;
        command.file = exportOption->values[1].text;
    } else {
        command.kind = TC_IMPORT;
        command.file = importOption->values[0].text;
        if (importOption->values.size() == 2) command.profile = importOption->values[1].text;
    }
    if (command.kind != TC_BAD && command.file.empty()) {
        command.kind = TC_BAD;
        command.problem = "The file name is empty.";
    }
    // An export must name its profile, so an empty name is checked here and refused; an import may
    // leave it empty.
    if (command.kind != TC_BAD && (command.kind == TC_EXPORT || !command.profile.empty()) &&
        !IsSafeProfileName(command.profile.c_str())) {
        command.kind = TC_BAD;
        command.problem = "The profile name \"" + command.profile +
                          "\" cannot be used. A profile name must be a plain file name.";
    }
    return command;
}

std::string JoinArguments(const std::vector<CArgument>& arguments) {
    std::string line;
    const auto add = [&line](const char* word) {
        if (!line.empty()) line += ' ';
        // A value that begins with '-' would be read as an option: "-QUIT" as a profile name
        // would end the running instance.
        const bool quote = std::strchr(word, ' ') != nullptr || !*word || *word == '-';
        if (quote) line += '"';
        line += word;
        if (quote) line += '"';
    };
    for (const CArgument& argument : arguments) {
        if (argument.name[0]) {
            if (!line.empty()) line += ' ';
            line += argument.name;
        }
        for (const ArgumentValue& value : argument.values) add(value.text);
    }
    return line;
}

void SetTextCommandFile(std::vector<CArgument>* arguments, const std::string& fullPath) {
    CArgument* option = FindOption(arguments, "-EXPORT");
    // The file is the second value of -EXPORT but the first of -IMPORT.
    const size_t index = option ? 1 : 0;
    if (!option) option = FindOption(arguments, "-IMPORT");
    if (!option || option->values.size() <= index) return;
    CopyTextField(option->values[index].text, sizeof(option->values[index].text), fullPath.c_str());
}
