#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/IconShading.h"

namespace {

constexpr uint8_t kOpaque = 0;
constexpr uint8_t kClear = 255;

struct Pixel {
    uint8_t blue, green, red, fourth;
};

std::vector<uint8_t> Bytes(const std::vector<Pixel>& pixels) {
    std::vector<uint8_t> bytes;
    for (const Pixel& p : pixels) bytes.insert(bytes.end(), {p.blue, p.green, p.red, p.fourth});
    return bytes;
}

std::vector<uint8_t> Mask(const std::vector<uint8_t>& firstBytes) {
    std::vector<uint8_t> bytes;
    for (uint8_t b : firstBytes) bytes.insert(bytes.end(), {b, 7, 7, 7});
    return bytes;
}

const ShadeColour kBlack = {0, 0, 0};
const ShadeColour kWhite = {255, 255, 255};

// The mean brightness of the opaque pixels is moved to the middle: a dark and a light pixel keep
// their order but land around the middle of the dark..light range; transparent pixels and the
// fourth byte are untouched.
TEST(ShadeIconPixels, CentresTheOpaquePixelsAroundTheMiddle) {
    // Brightness 60 and 210: mean 135, offset -7.
    auto colour = Bytes({{30, 60, 90, 11}, {210, 210, 210, 22}, {1, 2, 3, 33}});
    auto mask = Mask({kOpaque, kOpaque, kClear});
    ASSERT_TRUE(ShadeIconPixels(colour.data(), mask.data(), 3, kBlack, kWhite));
    // (180 - 7) / 765 * 255 = 57.66 and (630 - 7) / 765 * 255 = 207.66, truncated.
    EXPECT_EQ(colour, Bytes({{57, 57, 57, 11}, {207, 207, 207, 22}, {1, 2, 3, 33}}));
}

TEST(ShadeIconPixels, MixesEachChannelOfTheTwoColoursInBlueGreenRedOrder) {
    // One mid-grey pixel: offset 0, t = 384 / 765.
    auto colour = Bytes({{128, 128, 128, 255}});
    auto mask = Mask({kOpaque});
    ShadeColour dark = {10, 20, 30};  // red, green, blue
    ShadeColour light = {250, 200, 150};
    ASSERT_TRUE(ShadeIconPixels(colour.data(), mask.data(), 1, dark, light));
    EXPECT_EQ(colour, Bytes({{90, 110, 130, 255}}));
}

TEST(ShadeIconPixels, ClampsPixelsFarFromTheMean) {
    struct Case {
        std::vector<Pixel> in, out;
        const char* why;
    } cases[] = {
        // Mean 63, offset 65: white gives t > 1 (276.6 -> 255), black t = 65/765 (21.6 -> 21).
        {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}},
         {{21, 21, 21, 0}, {21, 21, 21, 0}, {21, 21, 21, 0}, {255, 255, 255, 0}},
         "above the light colour"},
        // Mean 191, offset -63: black gives t < 0 (-21 -> 0); white (702/765 -> 234.0).
        {{{255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}},
         {{234, 234, 234, 0}, {234, 234, 234, 0}, {234, 234, 234, 0}, {0, 0, 0, 0}},
         "below the dark colour"},
    };
    for (Case& c : cases) {
        auto colour = Bytes(c.in);
        auto mask = Mask({kOpaque, kOpaque, kOpaque, kOpaque});
        ASSERT_TRUE(ShadeIconPixels(colour.data(), mask.data(), 4, kBlack, kWhite)) << c.why;
        EXPECT_EQ(colour, Bytes(c.out)) << c.why;
    }
}

TEST(ShadeIconPixels, AnIconWithoutOpaquePixelsIsLeftAlone) {
    auto colour = Bytes({{10, 20, 30, 40}, {50, 60, 70, 80}});
    const auto before = colour;
    auto mask = Mask({kClear, kClear});
    EXPECT_FALSE(ShadeIconPixels(colour.data(), mask.data(), 2, kBlack, kWhite));
    EXPECT_EQ(colour, before);
    EXPECT_FALSE(ShadeIconPixels(nullptr, nullptr, 0, kBlack, kWhite));
}

}  // namespace
