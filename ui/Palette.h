// The drawing kit's palette of 57 colours, computed from the system or theme colours or from a
// custom colour scheme. Plain data in, plain data out: the Win32 side gathers the colours.
#pragma once
#include <cstdint>

#include "ui/Colors.h"

constexpr int kPaletteSize = 57;

// Colour scheme modes as stored in the application settings record.
enum SchemeMode : uint8_t {
    kSchemeNone = 0,
    kSchemeDefault = 1,
    kSchemeCustom = 2,
    kSchemeUnset = 255,  // becomes Default with an active visual theme, else None
};

// Default custom colours: background, (unused), focus, text, highlighted text.
constexpr PwColor kDefaultCustomColors[5] = {0x00EE6E18, 0, 0x0055ADFF, 0, 0};

// System colour indexes (the GetSysColor numbers) that the palette reads.
enum SystemColorIndex : int {
    kSysActiveCaption = 2,
    kSysInactiveCaption = 3,
    kSysMenu = 4,
    kSysWindow = 5,
    kSysMenuText = 7,
    kSysHighlight = 13,
    kSysHighlightText = 14,
    kSysBtnFace = 15,
    kSysBtnShadow = 16,
    kSysGrayText = 17,
    kSysBtnHighlight = 20,
    k3DLight = 22,
    kSysGradientActiveCaption = 27,
    kSysGradientInactiveCaption = 28,
    kSysColorCount = 31,
};

struct SystemColors {
    PwColor color[kSysColorCount];
    bool gradientCaptions;  // SPI_GETGRADIENTCAPTIONS
};

// What the visual theme reported, when one is active.
struct ThemeColors {
    PwColor caption[5];  // active caption, inactive caption, highlight, menu text, highlighted text
    PwColor gradientActive;    // COLOR_GRADIENTACTIVECAPTION of the theme
    PwColor gradientInactive;  // COLOR_GRADIENTINACTIVECAPTION of the theme
};

// The caption colours kept between computations; all 0 at start.
struct CaptionCache {
    PwColor active, inactive, highlight, menuText, highlightText;
};

// Refreshes the cache from the theme (null: no active theme) or, while the cached active caption
// is still 0, from the system colours, then blends the gradient colours into the two caption
// colours. A cache filled once stays as it is when the theme goes away: the palette keeps the
// look it had rather than jumping to the classic colours.
void UpdateCaptionCache(CaptionCache& cache, const ThemeColors* theme, const SystemColors& sys);

// The stored mode 255 is decided the first time the palette is computed.
inline uint8_t ResolveSchemeMode(uint8_t mode, bool themeActive) {
    if (mode != kSchemeUnset) return mode;
    return themeActive ? kSchemeDefault : kSchemeNone;
}

// The palette while the system's high-contrast mode is on: every entry is one of the system's
// colours, none blended, so the drawn controls show the user's high-contrast scheme as the
// system's own controls do. A hot or pressed item keeps the menu background and is marked by a
// frame in the highlight colour, so its text stays in the menu text colour it was chosen for.
void HighContrastPalette(const SystemColors& sys, PwColor palette[kPaletteSize]);

// The palette for a resolved mode; custom holds the five custom colours of the settings record.
// Entries 7-9 are not part of any scheme and stay 0.
void ComputePalette(uint8_t mode, const PwColor custom[5], const CaptionCache& cache,
                    const SystemColors& sys, PwColor palette[kPaletteSize]);
