// The shaded picture of an icon: its opaque pixels re-coloured between two system colours by
// their brightness, so a blinking notification icon alternates between the picture and a flat,
// greyed copy of it.
#pragma once
#include <cstddef>
#include <cstdint>

struct ShadeColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// colour and mask are 32-bit pixels (blue, green, red, fourth byte), pixelCount of each. A pixel
// is opaque when the first byte of its mask pixel is not 255. The brightness of every opaque
// pixel is moved so that their mean lands in the middle, then mapped between dark and light; the
// fourth byte and the transparent pixels stay as they are. Returns false, changing nothing, when
// no pixel is opaque (there is no mean to take).
bool ShadeIconPixels(uint8_t* colour, const uint8_t* mask, size_t pixelCount, ShadeColour dark,
                     ShadeColour light);
