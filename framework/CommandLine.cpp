/*
 * Splits a command line into options and their values and notes the framework's own options on the
 * way. Callers parse first and then look options up by name with FindArgument; both steps compare
 * names through EqualsNoCase.
 */
#include "framework/CommandLine.h"

namespace {

// ASCII letters only and independent of the locale; other bytes stay as they are.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Copies [begin, end) into a fixed buffer, cut at its size.
void CopyWord(const char* begin, const char* end, char* out) {
    int n = 0;
    while (begin < end && n < kArgumentTextSize - 1) out[n++] = *begin++;
    out[n] = '\0';
}

}  // namespace

bool EqualsNoCase(const char* a, const char* b) {
    // Null equals nothing, not even another null.
    if (!a || !b) return false;
    while (*a && Lower(*a) == Lower(*b)) ++a, ++b;
    return *a == '\0' && *b == '\0';
}

// The result points into the list and is valid only until the list changes.
const CArgument* FindArgument(const std::vector<CArgument>& arguments, const char* name) {
    for (const CArgument& argument : arguments)
        if (EqualsNoCase(argument.name, name)) return &argument;
    return nullptr;
}

// Example: a.txt -IMPORT "my file" Work -QUIT gives an unnamed argument with a.txt, then -IMPORT
// with the values my file and Work, then -QUIT without values, and returns CL_QUIT.
int ParseCommandLine(const char* commandLine, std::vector<CArgument>* arguments,
                     CommandLineFlags* flags) {
    arguments->clear();
    bool quit = false;
    bool wait = false;
    const char* p = commandLine ? commandLine : "";
    CArgument current;
    bool started = false;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        if (*p == '-') {
            // An argument is stored only when the next one begins, since its values are still
            // being collected; the last one is stored after the loop.
            if (started) arguments->push_back(std::move(current));
            current = CArgument();
            started = true;
            const char* begin = p;
            while (*p && *p != ' ') ++p;
            CopyWord(begin, p, current.name);
            if (EqualsNoCase(current.name, "-QUIT"))
                quit = true;
            else if (EqualsNoCase(current.name, "-WAITFORDATAPATH"))
                wait = true;
            else if (EqualsNoCase(current.name, "-AUTOSTART"))
                flags->autostart = true;
            else if (EqualsNoCase(current.name, "-MINIMIZE"))
                flags->minimize = true;
            continue;
        }
        if (!started) {
            current = CArgument();
            started = true;
        }
        ArgumentValue value;
        // Quotes count only at the start of a word and let a value hold spaces or begin with '-'.
        // Without a closing quote the value runs to the end of the line.
        if (*p == '"') {
            const char* begin = ++p;
            while (*p && *p != '"') ++p;
            CopyWord(begin, p, value.text);
            if (*p == '"') ++p;
        } else {
            const char* begin = p;
            while (*p && *p != ' ') ++p;
            CopyWord(begin, p, value.text);
        }
        current.values.push_back(value);
    }
    if (started) arguments->push_back(std::move(current));
    if (quit) return CL_QUIT;
    return wait ? CL_WAIT_FOR_DATA_PATH : CL_NORMAL;
}
