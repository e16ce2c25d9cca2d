// What every fuzz target shares: the input as zero-terminated text, and a check that stops the
// run (and keeps the input) when a parser breaks one of its own promises.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

// The bytes as a text, up to the first NUL as the parsers read it.
inline std::string InputText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size).c_str();
}

// Splits the input at its first NUL byte: what comes before, and the rest. Lets one input carry
// two texts (a pattern entry and a window, a header and a name).
struct SplitInput {
    std::string first;
    const uint8_t* rest;
    size_t restSize;
};
inline SplitInput SplitAtNul(const uint8_t* data, size_t size) {
    size_t n = 0;
    while (n < size && data[n] != 0) ++n;
    SplitInput split;
    split.first.assign(reinterpret_cast<const char*>(data), n);
    split.rest = n < size ? data + n + 1 : data + size;
    split.restSize = n < size ? size - n - 1 : 0;
    return split;
}
