// Colour arithmetic of the drawing kit on the COLORREF layout 0x00BBGGRR (red in the low byte),
// and the standard HSL model packed into the same layout: hue in the low byte, lightness in the
// second, saturation in the third.
#pragma once
#include <cstdint>

using PwColor = uint32_t;

constexpr PwColor MakeColor(int red, int green, int blue) {
    return static_cast<PwColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(PwColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(PwColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(PwColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Packed HSL of a colour: each part scaled to 0-255 and truncated.
PwColor RgbToHsl(PwColor rgb);
// The colour of a packed HSL value; channels truncated.
PwColor HslToRgb(PwColor hsl);
// Shifts the hue by a fraction of the circle and scales lightness and saturation by (1 + factor),
// each clamped; the kit always passes a hue shift of 0.
PwColor AdjustHsl(PwColor color, double hueShift, double lightness, double saturation);
// Per channel a + (b - a) * x, truncated.
PwColor BlendColors(double x, PwColor a, PwColor b);

// A colour reference of the text and arrow primitives: the low 2 bits choose palette entry 3, 4
// or 5, or (3) the colour held in bits 8-31.
constexpr uint32_t ColorRefEntry(int entry) {
    return entry == 4 ? 1u : entry == 5 ? 2u : 0u;
}
constexpr uint32_t ColorRefOf(PwColor color) {
    return (color << 8) | 3u;
}
PwColor ResolveColorRef(uint32_t reference, const PwColor* palette);
