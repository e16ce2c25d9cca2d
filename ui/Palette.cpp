#include "ui/Palette.h"

#include <initializer_list>

namespace {

PwColor F(PwColor c, double l, double s) {
    return AdjustHsl(c, 0, l, s);
}

const double kCaptionSteps[8] = {-0.2, -0.1, 0, -0.1, -0.3, -0.2, -0.1, -0.2};

}  // namespace

void UpdateCaptionCache(CaptionCache& cache, const ThemeColors* theme, const SystemColors& sys) {
    bool gradient = false;
    PwColor gradientActive = 0;
    PwColor gradientInactive = 0;
    if (theme) {
        // The raw theme colours replace the cached ones on each call, so the blend below starts
        // afresh and does not build up.
        cache = {theme->caption[0], theme->caption[1], theme->caption[2], theme->caption[3],
                 theme->caption[4]};
        gradientActive = theme->gradientActive;
        gradientInactive = theme->gradientInactive;
        gradient = true;
    } else if (cache.active == 0) {
        // Once the cache is filled without a theme, this branch is skipped and gradient stays
        // false, which keeps already blended colours from being blended again.
        gradient = sys.gradientCaptions;
        cache = {sys.color[kSysActiveCaption], sys.color[kSysInactiveCaption],
                 sys.color[kSysHighlight], sys.color[kSysMenuText], sys.color[kSysHighlightText]};
        if (gradient) {
            gradientActive = sys.color[kSysGradientActiveCaption];
            gradientInactive = sys.color[kSysGradientInactiveCaption];
        }
    }
    if (gradient) {
        cache.active = BlendColors(0.4, cache.active, gradientActive);
        cache.inactive = BlendColors(0.6, cache.inactive, gradientInactive);
    }
}

void ComputePalette(uint8_t mode, const PwColor custom[5], const CaptionCache& cache,
                    const SystemColors& sys, PwColor p[kPaletteSize]) {
    for (int i = 0; i < kPaletteSize; ++i) p[i] = 0;
    const PwColor a = cache.active;
    const PwColor in = cache.inactive;
    double d = 0;
    PwColor b, h, t, u;
    // The mode must be resolved beforehand: 255 would land in the custom branch. There d stays 0,
    // so the offsets below apply to the custom colours as they are, and custom[1] is not read.
    if (mode < kSchemeCustom) {
        // d measures how far one byte of the converted active caption lies from 131: a byte of 100
        // gives 31 / 255, about 0.12, and 131 gives 0. Adding d to the offsets evens out darker
        // and lighter captions.
        d = 131.0 / 255 - ((RgbToHsl(a) >> 8) & 0xFF) / 255.0;
        b = F(a, d + 0.4, -0.25);
        h = cache.highlight;
        t = cache.menuText;
        u = cache.highlightText;
    } else {
        b = custom[0];
        h = custom[2];
        t = custom[3];
        u = custom[4];
    }
    const PwColor* s = sys.color;
    const bool none = mode == kSchemeNone;
    p[0] = none ? s[kSysBtnFace] : F(b, d + 0.2, -0.3);
    p[1] = none ? s[k3DLight] : F(b, d + 0.33, -0.1);
    p[2] = none ? s[kSysBtnHighlight] : p[1];
    p[3] = none ? s[kSysBtnShadow] : F(b, d - 0.25, -0.8);
    p[4] = t;
    p[5] = u;
    p[6] = s[kSysWindow];
    // Entries 10 to 17 are steps of the active caption and 18 to 25 the same steps of the inactive
    // one, in each mode.
    for (int i = 0; i < 8; ++i) {
        p[10 + i] = F(a, kCaptionSteps[i], 0.2);
        p[18 + i] = F(in, kCaptionSteps[i], -0.2);
    }
    p[26] = none ? p[3] : F(b, d - 0.6, -0.1);
    p[27] = none ? p[2] : F(b, d + 0.35, -0.1);
    p[28] = none ? p[2] : p[1];
    p[29] = p[3];
    p[30] = p[0];
    p[31] = p[3];
    p[32] = none ? p[2] : p[1];
    p[33] = none ? s[kSysBtnFace] : F(b, d + 0.3, 0);
    p[34] = none ? s[kSysBtnFace] : F(b, 0, 0);
    p[35] = none ? s[kSysBtnFace] : p[0];
    p[36] = none ? s[kSysBtnFace] : p[33];
    p[37] = none ? s[kSysBtnFace] : p[34];
    // Without a scheme p[33] is the button face; a menu colour equal to it is replaced by the
    // button highlight.
    if (none)
        p[38] = s[kSysMenu] == p[33] ? s[kSysBtnHighlight] : s[kSysMenu];
    else
        p[38] = F(b, d + 0.4, -0.25);
    p[39] = none ? p[2] : p[1];
    p[40] = p[3];
    p[41] = none ? BlendColors(0.75, s[kSysActiveCaption], p[0]) : F(h, d + 0.3, 0);
    p[42] = none ? p[41] : F(h, 0, 0);
    p[43] = none ? BlendColors(0.85, s[kSysActiveCaption], p[0]) : F(h, d + 0.4, 0);
    p[44] = none ? p[43] : F(h, d + 0.2, 0);
    p[45] = none ? s[kSysActiveCaption] : F(b, d - 0.5, -0.5);
    p[46] = s[kSysHighlight];
    p[47] = s[kSysWindow];
    p[48] = s[kSysHighlightText];
    p[49] = s[kSysMenuText];
    p[50] = s[kSysGrayText];
    p[51] = none ? s[kSysBtnFace] : F(b, d + 0.35, -0.4);
    // The next two shades start from p[51], not from b, so p[51] has to be set before them.
    p[52] = none ? s[kSysBtnHighlight] : F(p[51], d + 0.4, -0.2);
    p[53] = none ? s[kSysBtnShadow] : F(p[51], d - 0.2, -0.6);
    // These three are shades of p[0] in each mode, the one without a scheme included.
    p[54] = F(p[0], -0.2, -0.3);
    p[55] = F(p[0], -0.05, -0.3);
    p[56] = F(p[0], 0.05, -0.3);
}

void HighContrastPalette(const SystemColors& sys, PwColor p[kPaletteSize]) {
    constexpr int kWindowFrame = 6;  // COLOR_WINDOWFRAME
    const PwColor* s = sys.color;
    const PwColor face = s[kSysBtnFace], light = s[kSysBtnHighlight], dark = s[kSysBtnShadow];
    const PwColor menu = s[kSysMenu];
    for (int i = 0; i < kPaletteSize; ++i) p[i] = face;
    p[1] = p[2] = p[27] = p[28] = p[32] = p[39] = p[52] = light;
    p[3] = p[26] = p[29] = p[31] = p[53] = dark;
    p[4] = p[49] = s[kSysMenuText];
    p[5] = p[48] = s[kSysHighlightText];
    p[6] = p[47] = s[kSysWindow];
    for (int i = 0; i < 8; ++i) {
        p[10 + i] = s[kSysActiveCaption];
        p[18 + i] = s[kSysInactiveCaption];
    }
    for (int i : {36, 37, 38}) p[i] = menu;
    p[40] = s[kWindowFrame];
    // A hot or pressed item is the system's selection; its text takes entry 5.
    for (int i : {41, 42, 43, 44, 45, 46}) p[i] = s[kSysHighlight];
    p[50] = s[kSysGrayText];
    p[7] = p[8] = p[9] = 0;
}
