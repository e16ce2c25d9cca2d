// The test programs' command lines: name=value pairs in any order.
#pragma once
#include <cstring>

// The value of the first "name=value" argument, or the fallback when there is none.
inline const char* Argument(int argc, char** argv, const char* name, const char* fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return argv[i] + length + 1;
    return fallback;
}
