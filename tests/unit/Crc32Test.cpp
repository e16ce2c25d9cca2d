/*
 * Checks Crc32 in both ways of calling it: with an explicit byte count, and with a length of
 * size_t(-1), which makes it stop at the first NUL.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "framework/Crc32.h"

namespace {

TEST(Crc32, MatchesTheKnownCheckValues) {
    struct Case {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"", 0x00000000u},           {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},  {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {"Panewright", 0x69A61562u},  // the product tag of the broadcast between instances
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32(c.text, static_cast<size_t>(-1)), c.expected) << c.text;
        EXPECT_EQ(Crc32(c.text, std::char_traits<char>::length(c.text)), c.expected) << c.text;
    }
}

TEST(Crc32, CountsBytesPastANulWhenGivenALength) {
    // The leading zero byte separates the two forms: the counted call covers three bytes, the text
    // form none, so it yields 0 like the empty string.
    const unsigned char bytes[] = {0x00, 0xFF, 0x01};
    EXPECT_EQ(Crc32(bytes, sizeof(bytes)), 0x1B6214F6u);
    EXPECT_EQ(Crc32(bytes, static_cast<size_t>(-1)), 0u) << "text form stops at the NUL";
}

}  // namespace
