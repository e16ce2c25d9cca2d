/*
 * Recolours an icon in place in two passes: the first averages the brightness of the opaque
 * pixels, the second turns each one's channel sum and the offset from that average into a weight
 * for Blend.
 */
#include "framework/IconShading.h"

namespace {

// Weight 0 gives dark and 1 gives light: light 200 and dark 100 at 0.25 give 125.
uint8_t Blend(uint8_t light, uint8_t dark, double t) {
    // Truncated toward zero, then clamped: t leaves 0..1 for pixels far from the mean.
    const double value = light * t + dark * (1.0 - t);
    const long whole = static_cast<long>(value);
    if (whole < 0) return 0;
    if (whole > 255) return 255;
    return static_cast<uint8_t>(whole);
}

}  // namespace

bool ShadeIconPixels(uint8_t* colour, const uint8_t* mask, size_t pixelCount, ShadeColour dark,
                     ShadeColour light) {
    uint64_t sum = 0;
    uint64_t opaque = 0;
    for (size_t i = 0; i < pixelCount; ++i) {
        if (mask[i * 4] == 255) continue;
        const uint8_t* p = colour + i * 4;
        sum += (p[0] + p[1] + p[2]) / 3;
        ++opaque;
    }
    // With no opaque pixel the division below would be by zero.
    if (opaque == 0) return false;
    const long offset = 128 - static_cast<long>(sum / opaque);
    for (size_t i = 0; i < pixelCount; ++i) {
        if (mask[i * 4] == 255) continue;
        uint8_t* p = colour + i * 4;
        const double t = static_cast<double>(p[0] + p[1] + p[2] + offset) / 765.0;
        p[0] = Blend(light.blue, dark.blue, t);
        p[1] = Blend(light.green, dark.green, t);
        p[2] = Blend(light.red, dark.red, t);
    }
    return true;
}
