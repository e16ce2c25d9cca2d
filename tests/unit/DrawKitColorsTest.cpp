#include <gtest/gtest.h>

#include "ui/Colors.h"
#include "ui/Palette.h"

namespace {

// Expected values below were worked out with exact fractions from the conversion formulas; the
// comments show the steps for the ones that exercise a rounding edge.
TEST(HslConversion, PacksHueLightnessAndSaturationTruncated) {
    struct Case {
        PwColor rgb, hsl, back;
    } cases[] = {
        {0x0055ADFF, 0x00FFAA16, 0x0055ADFF},  // the default focus colour survives the trip
        // Blue 238, green 110, red 24: L = 262/510 -> 131 (exact, no loss to binary rounding),
        // S = 214/248 -> 220, H = 60 * (4 - 86/214) = 215.9 degrees -> 152.
        // Back: green = m1 + (m2 - m1) * (240 - 214.59) / 60 = 0.4496 -> 114, so the trip through
        // the packed bytes moves the colour slightly.
        {0x00EE6E18, 0x00DC8398, 0x00ED7218},
        {0x000000FF, 0x00FF7F00, 0x000000FE},  // pure red: L = 127.5 -> 127, one unit lost back
        {0x00FF0000, 0x00FF7FAA, 0x00FE0000},
        {0x00808080, 0x00008000, 0x00808080},  // grey: no saturation, hue 0
        {0x00FFFFFF, 0x0000FF00, 0x00FFFFFF},
        {0x00000000, 0x00000000, 0x00000000},
        {0x00FF00FF, 0x00FF7FD4, 0x00FE00FB},  // magenta: hue 300 degrees wraps past blue
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RgbToHsl(c.rgb), c.hsl) << std::hex << c.rgb;
        EXPECT_EQ(HslToRgb(c.hsl), c.back) << std::hex << c.rgb;
    }
}

TEST(AdjustHsl, ScalesLightnessAndSaturationAndClamps) {
    struct Case {
        PwColor in;
        double hue, light, sat;
        PwColor out;
    } cases[] = {
        // L 131 -> 131 * 1.2 = 157.2 -> 157; S 220 -> 220 * 0.7 = 154 exactly (not 153).
        {0x00EE6E18, 0, 0.2, -0.3, 0x00D89361},
        {0x00EE6E18, 0, 0, 0, 0x00ED7218},     // no change but the trip through the bytes
        {0x00EE6E18, 0, 5.0, 0, 0x00FFFFFF},   // lightness clamped at 255
        {0x00EE6E18, 0, -2.0, 0, 0x00000000},  // and at 0
        {0x00808080, 0, 0, 3.0, 0x00808080},   // no saturation stays none
        // Hue 152 + 0.5 * 255 = 279.5 -> 279 - 256 = 23: a half turn from blue lands on orange.
        {0x00EE6E18, 0.5, 0, 0, 0x00188BED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustHsl(c.in, c.hue, c.light, c.sat), c.out)
            << std::hex << c.in << " " << c.hue << " " << c.light << " " << c.sat;
}

TEST(BlendColors, MixesEachChannelAndTruncates) {
    EXPECT_EQ(BlendColors(0.4, 0x000000FF, 0x00FF0000), 0x00660099u);  // 255*0.6=153, 255*0.4=102
    EXPECT_EQ(BlendColors(0, 0x00123456, 0x00ABCDEF), 0x00123456u);
    EXPECT_EQ(BlendColors(1, 0x00123456, 0x00ABCDEF), 0x00ABCDEFu);
    EXPECT_EQ(BlendColors(0.75, 0x00D1B499, 0x00F0F0F0), 0x00E8E1DAu);
}

TEST(ColorReference, ChoosesPaletteEntryOrCarriedColour) {
    PwColor palette[kPaletteSize] = {};
    palette[3] = 0x333333;
    palette[4] = 0x444444;
    palette[5] = 0x555555;
    EXPECT_EQ(ResolveColorRef(ColorRefEntry(3), palette), 0x333333u);
    EXPECT_EQ(ResolveColorRef(ColorRefEntry(4), palette), 0x444444u);
    EXPECT_EQ(ResolveColorRef(ColorRefEntry(5), palette), 0x555555u);
    EXPECT_EQ(ResolveColorRef(ColorRefOf(0x00ABCDEF), palette), 0x00ABCDEFu);
}

// System colours that differ from each other, so that a wrong index shows.
SystemColors DistinctSystemColors() {
    SystemColors sys = {};
    for (int i = 0; i < kSysColorCount; ++i) sys.color[i] = MakeColor(10 + i, 100 + i, 200 - i);
    return sys;
}

TEST(Palette, CustomSchemeWithDefaultColours) {
    SystemColors sys = DistinctSystemColors();
    CaptionCache cache = {0x00D1B499, 0x00BFCDDB, 0x00FF9933, 0x00000000, 0x00FFFFFF};
    PwColor p[kPaletteSize];
    ComputePalette(kSchemeCustom, kDefaultCustomColors, cache, sys, p);
    // d is 0 and B the default background 0x00EE6E18.
    EXPECT_EQ(p[0], AdjustHsl(0x00EE6E18, 0, 0.2, -0.3));
    EXPECT_EQ(p[0], 0x00D89361u);
    EXPECT_EQ(p[1], 0x00ECA46Fu);  // f(B, 0.33, -0.1)
    EXPECT_EQ(p[2], p[1]);
    EXPECT_EQ(p[3], 0x00725F51u);  // f(B, -0.25, -0.8)
    EXPECT_EQ(p[4], 0u);           // text and highlighted text default to black
    EXPECT_EQ(p[5], 0u);
    EXPECT_EQ(p[6], sys.color[kSysWindow]);
    EXPECT_EQ(p[7], 0u);
    EXPECT_EQ(p[38], 0x00E5AF88u);  // f(B, 0.4, -0.25)
    EXPECT_EQ(p[41], 0x00BBDEFFu);  // f(H, 0.3, 0) of the focus colour 0x0055ADFF
    EXPECT_EQ(p[42], 0x0055ADFFu);  // f(H, 0, 0) converts there and back unchanged
    EXPECT_EQ(p[51], 0x00D8A987u);
    EXPECT_EQ(p[53], 0x00A38875u);  // built on entry 51
    EXPECT_EQ(p[54], AdjustHsl(p[0], 0, -0.2, -0.3));
    EXPECT_EQ(p[36], p[33]);
    EXPECT_EQ(p[37], p[34]);
    EXPECT_EQ(p[46], sys.color[kSysHighlight]);
    // The caption rows do not depend on the scheme.
    EXPECT_EQ(p[10], AdjustHsl(cache.active, 0, -0.2, 0.2));
    EXPECT_EQ(p[25], AdjustHsl(cache.inactive, 0, -0.2, -0.2));
}

TEST(Palette, DefaultSchemeDerivesTheBaseFromTheActiveCaption) {
    SystemColors sys = DistinctSystemColors();
    // Active caption 0x00D1B499 has lightness byte 0xB5 = 181: d = (131 - 181) / 255.
    CaptionCache cache = {0x00D1B499, 0x00BFCDDB, 0x00FF9933, 0x00000001, 0x00FFFFFE};
    PwColor p[kPaletteSize];
    ComputePalette(kSchemeDefault, kDefaultCustomColors, cache, sys, p);
    EXPECT_EQ(p[0], 0x00DFD7D0u);
    EXPECT_EQ(p[4], 0x00000001u);  // the cached menu text, not a custom colour
    EXPECT_EQ(p[5], 0x00FFFFFEu);
    EXPECT_EQ(p[10], 0x00C28F5Du);
}

TEST(Palette, NoneSchemeUsesTheSystemColours) {
    SystemColors sys = DistinctSystemColors();
    CaptionCache cache = {0x00D1B499, 0x00BFCDDB, 0x00FF9933, 0, 0x00FFFFFF};
    PwColor p[kPaletteSize];
    ComputePalette(kSchemeNone, kDefaultCustomColors, cache, sys, p);
    EXPECT_EQ(p[0], sys.color[kSysBtnFace]);
    EXPECT_EQ(p[1], sys.color[k3DLight]);
    EXPECT_EQ(p[2], sys.color[kSysBtnHighlight]);
    EXPECT_EQ(p[3], sys.color[kSysBtnShadow]);
    EXPECT_EQ(p[38], sys.color[kSysMenu]);
    EXPECT_EQ(p[41], BlendColors(0.75, sys.color[kSysActiveCaption], p[0]));
    EXPECT_EQ(p[45], sys.color[kSysActiveCaption]);
    EXPECT_EQ(p[52], sys.color[kSysBtnHighlight]);
    // A menu coloured like the button face gets the button highlight instead.
    sys.color[kSysMenu] = sys.color[kSysBtnFace];
    ComputePalette(kSchemeNone, kDefaultCustomColors, cache, sys, p);
    EXPECT_EQ(p[38], sys.color[kSysBtnHighlight]);
}

TEST(SchemeMode, UnsetIsDecidedByTheThemeOnce) {
    EXPECT_EQ(ResolveSchemeMode(kSchemeUnset, true), kSchemeDefault);
    EXPECT_EQ(ResolveSchemeMode(kSchemeUnset, false), kSchemeNone);
    EXPECT_EQ(ResolveSchemeMode(kSchemeCustom, false), kSchemeCustom);
    EXPECT_EQ(ResolveSchemeMode(kSchemeNone, true), kSchemeNone);
}

TEST(CaptionCache, ThemeColoursAreBlendedWithTheirGradient) {
    SystemColors sys = DistinctSystemColors();
    ThemeColors theme = {{0x000000FF, 0x0000FF00, 3, 4, 5}, 0x00FF0000, 0x00FF0000};
    CaptionCache cache = {};
    UpdateCaptionCache(cache, &theme, sys);
    EXPECT_EQ(cache.active, BlendColors(0.4, 0x000000FF, 0x00FF0000));
    EXPECT_EQ(cache.inactive, BlendColors(0.6, 0x0000FF00, 0x00FF0000));
    EXPECT_EQ(cache.highlight, 3u);
    EXPECT_EQ(cache.highlightText, 5u);
}

TEST(CaptionCache, ThemeSwitchedOffKeepsTheCachedColours) {
    SystemColors sys = DistinctSystemColors();
    sys.gradientCaptions = true;
    ThemeColors theme = {{0x000000FF, 0x0000FF00, 3, 4, 5}, 0x00FF0000, 0x00FF0000};
    CaptionCache cache = {};
    UpdateCaptionCache(cache, &theme, sys);
    const CaptionCache themed = cache;
    UpdateCaptionCache(cache, nullptr, sys);
    EXPECT_EQ(cache.active, themed.active);  // not blended again either
    EXPECT_EQ(cache.inactive, themed.inactive);
    EXPECT_EQ(cache.menuText, themed.menuText);
}

TEST(CaptionCache, FirstFillWithoutThemeReadsTheSystemColours) {
    SystemColors sys = DistinctSystemColors();
    CaptionCache cache = {};
    UpdateCaptionCache(cache, nullptr, sys);
    EXPECT_EQ(cache.active, sys.color[kSysActiveCaption]);  // no gradient: unblended
    EXPECT_EQ(cache.menuText, sys.color[kSysMenuText]);
    CaptionCache withGradient = {};
    sys.gradientCaptions = true;
    UpdateCaptionCache(withGradient, nullptr, sys);
    EXPECT_EQ(withGradient.active,
              BlendColors(0.4, sys.color[kSysActiveCaption], sys.color[kSysGradientActiveCaption]));
}

}  // namespace

// In high contrast every entry is a system colour as it is, and the entries that carry text and
// its background pair the colours the user's scheme made to be read together.
TEST(Palette, HighContrastUsesOnlyTheSystemColoursAsTheyAre) {
    const SystemColors sys = DistinctSystemColors();
    PwColor p[kPaletteSize];
    HighContrastPalette(sys, p);
    for (int i = 0; i < kPaletteSize; ++i) {
        if (i >= 7 && i <= 9) continue;
        bool system = false;
        for (PwColor c : sys.color) system = system || c == p[i];
        EXPECT_TRUE(system) << "entry " << i << " is a blend: " << std::hex << p[i];
    }
    const struct {
        int entry, sysIndex;
        const char* what;
    } pairs[] = {
        {4, kSysMenuText, "item text"},
        {38, kSysMenu, "popup background, under the item text"},
        {43, kSysHighlight, "a hot item is the system's selection"},
        {41, kSysHighlight, "a pressed item too"},
        {5, kSysHighlightText, "the text of a hot or pressed item"},
        {46, kSysHighlight, "list selection"},
        {48, kSysHighlightText, "selected row text"},
        {6, kSysWindow, "window background"},
        {0, kSysBtnFace, "control face"},
        {50, kSysGrayText, "disabled text"},
        {10, kSysActiveCaption, "active caption"},
    };
    for (const auto& pair : pairs) EXPECT_EQ(p[pair.entry], sys.color[pair.sysIndex]) << pair.what;
}
