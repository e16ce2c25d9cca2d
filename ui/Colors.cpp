/*
 * Converts colours between packed RGB and packed HSL, blends them per channel and resolves palette
 * references. AdjustHsl unpacks what RgbToHsl returns, changes the parts as integers and repacks
 * them for HslToRgb, so all three must agree on the byte order. Each conversion truncates to whole
 * bytes, so a round trip can darken a colour slightly.
 */
#include "ui/Colors.h"

#include <algorithm>

namespace {

// Truncation toward zero of a value that is exact on paper: the nudge keeps a product such as
// 130.99999999999997 from losing a whole unit to binary rounding.
int Truncate(double value) {
    return static_cast<int>(value + (value >= 0 ? 1e-9 : -1e-9));
}

int ClampByte(int value) {
    return std::min(255, std::max(0, value));
}

// One channel of the HSL-to-RGB conversion, from the hue in degrees (any turn).
double HueChannel(double m1, double m2, double hue) {
    // One correction is enough: HslToRgb passes a hue of 0 to 360 shifted by at most 120 either
    // way.
    if (hue < 0) hue += 360;
    if (hue > 360) hue -= 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

}  // namespace

PwColor RgbToHsl(PwColor rgb) {
    const double r = RedOf(rgb) / 255.0;
    const double g = GreenOf(rgb) / 255.0;
    const double b = BlueOf(rgb) / 255.0;
    const double max = std::max(r, std::max(g, b));
    const double min = std::min(r, std::min(g, b));
    const double l = (max + min) / 2;
    double s = 0;
    double h = 0;
    // Greys skip this block and keep hue and saturation 0; black and white would otherwise divide
    // by zero below.
    if (max != min) {
        const double delta = max - min;
        s = l < 0.5 ? delta / (max + min) : delta / (2 - max - min);
        if (r == max)
            h = (g - b) / delta;
        else if (g == max)
            h = 2 + (b - r) / delta;
        else
            h = 4 + (r - g) / delta;
        h *= 60;
        if (h < 0) h += 360;
        if (h > 360) h -= 360;
    }
    // Pure red packs as hue 0, lightness 127 (from 127.5) and saturation 255, which HslToRgb turns
    // into red 254.
    return MakeColor(Truncate(h / 360 * 255), Truncate(l * 255), Truncate(s * 255));
}

PwColor HslToRgb(PwColor hsl) {
    double h = (hsl & 0xFF) * 360.0 / 255;
    double l = ((hsl >> 8) & 0xFF) / 255.0;
    double s = ((hsl >> 16) & 0xFF) / 255.0;
    h = std::min(360.0, std::max(0.0, h));
    l = std::min(1.0, std::max(0.0, l));
    s = std::min(1.0, std::max(0.0, s));
    if (s == 0) {
        const int v = Truncate(l * 255);
        return MakeColor(v, v, v);
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return MakeColor(Truncate(HueChannel(m1, m2, h + 120) * 255),
                     Truncate(HueChannel(m1, m2, h) * 255),
                     Truncate(HueChannel(m1, m2, h - 120) * 255));
}

PwColor AdjustHsl(PwColor color, double hueShift, double lightness, double saturation) {
    const PwColor hsl = RgbToHsl(color);
    int hue = static_cast<int>(hsl & 0xFF);
    int light = static_cast<int>((hsl >> 8) & 0xFF);
    int sat = static_cast<int>((hsl >> 16) & 0xFF);
    hue = Truncate(hueShift * 255 + hue);
    // The byte wraps by 256, so hue 250 shifted by 10 becomes 4.
    if (hue < 0) hue += 256;
    if (hue > 255) hue -= 256;
    light = ClampByte(Truncate(light * lightness + light));
    sat = ClampByte(Truncate(sat * saturation + sat));
    return HslToRgb(MakeColor(hue, light, sat));
}

PwColor BlendColors(double x, PwColor a, PwColor b) {
    // Truncates the sum, not the step: from 20 to 10 at x = 0.25 is 17.5, stored as 17. An x
    // outside 0 to 1 extrapolates until the clamp stops it.
    auto mix = [x](int from, int to) { return ClampByte(Truncate((to - from) * x + from)); };
    return MakeColor(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)),
                     mix(BlueOf(a), BlueOf(b)));
}

// The palette needs at least six entries, except for a direct colour, which never reads it:
// 0x12345603 yields 0x123456.
PwColor ResolveColorRef(uint32_t reference, const PwColor* palette) {
    switch (reference & 3) {
        case 0:
            return palette[3];
        case 1:
            return palette[4];
        case 2:
            return palette[5];
        default:
            return reference >> 8;
    }
}
