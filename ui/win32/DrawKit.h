// The drawing kit: the framework's fonts, metrics, palette and images, and the GDI primitives
// that every self-drawn control paints with. One kit exists for the process (DrawKit()); it is
// used on the user-interface thread only.
//
// Colours: palette entries 0-56 (see PaletteEntry below for the ones controls use) are COLORREFs
// recomputed by ComputeColors whenever the colour scheme changes. Never keep a palette colour
// across a repaint. The text and arrow primitives take a colour reference (ui/Colors.h):
// ColorRefEntry(3 / 4 / 5) for the shadow, text and highlighted-text entries, ColorRefOf(rgb) for
// any other colour.
//
// Painting a control: wrap the paint in a CBufferedDC so that nothing flickers, draw with the
// primitives, and leave no GDI object selected that the kit created (the primitives clean up
// after themselves; PrintText leaves one of the kit's fonts selected, which the kit owns).
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/Monitors.h"
#include "framework/win32/Bitmaps.h"
#include "framework/win32/Rects.h"
#include "ui/Colors.h"
#include "ui/Palette.h"

// Palette entries with a fixed role.
enum PaletteEntry : int {
    kColorFace = 0,             // face of controls
    kColorLight = 1,            // light edge; recoloured images are mapped between 3 and 1
    kColorHighlight = 2,        // highlight edge
    kColorShadow = 3,           // shadow edge, default text of the text primitives (colour ref 0)
    kColorText = 4,             // text (colour ref 1)
    kColorHighlightedText = 5,  // text on a highlighted background (colour ref 2)
    kColorWindow = 6,           // window background
    kColorActiveFrame = 10,     // 10-17 active caption shades, 18-25 inactive
    kColorInactiveFrame = 18,
    kColorGripDark = 26,
    kColorGripLight = 27,
    kColorSplitter = 30,
    kColorEtchedDark = 31,
    kColorEtchedLight = 32,
    kColorMenuBand = 36,  // 36-37 the image band of a popup menu
    kColorMenuBackground = 38,
    kColorFocusTop = 41,  // 41-42 pressed gradient, 43-44 hot gradient
    kColorHotTop = 43,
    kColorItemFrame = 45,     // frame of a hot or pressed item
    kColorSelection = 46,     // COLOR_HIGHLIGHT
    kColorWindowSystem = 47,  // COLOR_WINDOW
    kColorGrayText = 50,
    kColorPanel = 51,  // 51-53 panel face, light and dark edge
    kColorPanelLight = 52,
    kColorPanelDark = 53,
};

// Flags of an image entry.
constexpr int32_t kImageOwnerDrawn = 0x4000;
// Image id that stands for "no image": size 0 x 0.
constexpr uint16_t kNoImage = 0xFFFF;

// Messages the kit sends (framework range).
constexpr UINT kMsgPaintBackground = 33786;  // wParam DC, lParam client point (x low, y high)
constexpr UINT kMsgImageRequest = 33788;     // wParam DC (0: measure), lParam ImageRequest*

#pragma pack(push, 1)
// Request for an owner-drawn image, sent to the framework's first window.
struct ImageRequest {
    uint16_t imageId;
    RECT rect;  // measuring: the receiver sets right and bottom to the size
};
#pragma pack(pop)

// Kinds of DrawBackground.
enum BackgroundKind : int {
    kBackParent = 0,     // the parent's background
    kBackPressed = 1,    // frame and the pressed gradient (entries 41-42)
    kBackHot = 2,        // frame and the hot gradient (entries 43-44)
    kBackSunken = 3,     // sunken panel
    kBackRaised = 4,     // raised panel
    kBackSolid = 5,      // solid panel colour
    kBackHotTab = 6,     // parent background, then kBackHot on the first `width` pixels
    kBackEtchedTab = 7,  // sunken etched edge (optionally on the first `width` pixels)
    kBackGradient = 8,   // frame and a gradient of two given entries
};

// Text alignment of PrintText: 0 left, 1 centred, 2 right; kTextVertical draws top to bottom with
// the low byte then meaning top, centred, bottom.
constexpr int kTextLeft = 0;
constexpr int kTextCentre = 1;
constexpr int kTextRight = 2;
constexpr int kTextVertical = 0x100;

class CDrawKit {
  public:
    CDrawKit() = default;
    ~CDrawKit() { FreeResources(); }
    CDrawKit(const CDrawKit&) = delete;
    CDrawKit& operator=(const CDrawKit&) = delete;

    // Fonts (from the system's menu font, or "MS Shell Dlg" when the metrics have none), scratch
    // DC and bitmap, DPI factor, text height and space width; 0.
    int CreateResources();
    // Destroys icons, fonts, the scratch bitmap and DC and empties the image list.
    void FreeResources();
    // Recomputes the palette from the colour scheme of the application settings (a mode of 255
    // is decided and stored); 0. Call ReloadImages and repaint afterwards.
    int ComputeColors();
    // Loads and recolours every image again (after ComputeColors).
    void ReloadImages();
    // Whether ComputeColors takes the high-contrast palette: the system's setting, unless set
    // here (1 on, 0 off, -1 the system's again). Wine never reports high contrast on, so the
    // pictures of that palette are taken with it set.
    void OverrideHighContrast(int on) { highContrastOverride_ = on; }
    // Whether the palette is the high-contrast one (as of the last ComputeColors).
    bool HighContrastOn() const { return highContrast_; }

    // Registers an icon resource (or, with kImageOwnerDrawn, a pointer to a SIZE-like record whose
    // first and third 16-bit values are width and height) under an image id, at a size in pixels
    // at 96 DPI. Index in the image list; -1 when the list cannot grow; 61445 when the icon
    // cannot be loaded.
    int AddImage(uint16_t imageId, intptr_t source, int32_t flags, int size);
    // Index of an image id, or -1.
    int FindImage(uint16_t imageId) const;
    // Size of an image: index, -1 when unknown, 0 with 0 x 0 for kNoImage.
    int GetImageSize(uint16_t imageId, int* width, int* height);
    // Draws an image centred in the rectangle: bit 0 of state set = as loaded, clear = in the
    // palette's colours (the look of a disabled item). 0, or 61449 for an unknown id.
    int DrawImage(HDC dc, uint16_t imageId, int state, const RECT& rect);

    // Width and height of a text (several lines allowed) in the normal or bold font; 0, or 61448
    // for a null text.
    int MeasureText(const char* text, bool bold, int* width, int* height);
    // Formats and draws one line of text: single line, vertically centred, end ellipsis, no
    // prefix, transparent. 0, or 61448 for a null format. The font stays selected in the DC.
    int PrintText(HDC dc, uint32_t colorRef, const char* format, const RECT& rect, int alignment,
                  bool bold, ...);

    // Primitives. Rectangles are left/top inclusive, right/bottom exclusive.
    void FillSolid(HDC dc, const RECT& rect, COLORREF color) const;
    void FrameSolid(HDC dc, const RECT& rect, COLORREF color) const;
    void FillGradient(HDC dc, COLORREF from, COLORREF to, const RECT& rect, bool vertical) const;
    void Draw3DEdge(HDC dc, const RECT& rect, bool raised, COLORREF a, COLORREF b) const;
    // Outline and fill with the DC pen and brush; fill -1 leaves the inside alone.
    void DrawBox(HDC dc, const RECT& rect, COLORREF outline, int64_t fill) const;
    void DrawArrow(HDC dc, uint32_t colorRef, int direction, const RECT& rect) const;
    void DrawCheckMark(HDC dc, uint32_t colorRef, const RECT& rect) const;
    void DrawSizeGrip(HDC dc, const RECT& rect) const;
    void DrawEtchedLine(HDC dc, const RECT& rect) const;
    // A 4-pixel raised bar at the rectangle's left (vertical) or top; with no DC only its
    // interior rectangle is computed, into out (or into rect when out is null).
    void DrawSplitter(HDC dc, RECT* rect, RECT* out, bool vertical) const;
    void DrawWindowFrame(HDC dc, const RECT& windowRect, bool active) const;
    // The parent (or the parent of the DC's window) paints its background under the rectangle.
    void PaintParentBackground(HWND parent, HDC dc, const RECT& rect) const;
    // The background of an item; entries -1 take each kind's default.
    void DrawBackground(HDC dc, const RECT& rect, int kind, int corners, int width, int entry,
                        int gradientTop, int gradientBottom);
    // Blends the chosen corners (ui/DrawGeometry.h CornerFlag) with the parent's background.
    void RoundCorners(HWND parent, HDC dc, const RECT& rect, int corners);

    HFONT NormalFont() const { return normalFont_; }
    HFONT BoldFont() const { return boldFont_; }
    HFONT VerticalFont() const { return verticalFont_; }
    COLORREF Color(int entry) const {
        return entry >= 0 && entry < kPaletteSize ? palette_[entry] : 0;
    }
    const PwColor* Palette() const { return palette_; }
    double DpiFactor() const { return dpiFactor_; }
    int TextHeight() const { return textHeight_; }
    // The spacing unit of items and menus: the width of a space in the normal font.
    int SpaceWidth() const { return spaceWidth_; }
    int Margin() const { return spaceWidth_ > 0 ? spaceWidth_ : 3; }
    // The scheme's base colours (background, focus, text, highlighted text) as computed last;
    // the colour dialog of the window menu offers them as its first custom colours.
    const PwColor* SchemeColors() const { return schemeColors_; }
    // The window whose painting goes through a CBufferedDC now, or null.
    HWND BufferedWindow() const { return bufferedWindow_; }
    void SetBufferedWindow(HWND window) { bufferedWindow_ = window; }

  private:
    struct ImageEntry {
        uint16_t imageId;
        intptr_t source;
        int32_t flags;
        HICON icon;
        HICON recoloured;
        int16_t width, height;
    };
    bool AskHighContrast() const;
    int LoadEntry(ImageEntry& entry);
    static void DestroyIcons(ImageEntry& entry);
    HWND WindowOf(HDC dc) const;
    void BlendCorner(HWND parent, HDC dc, int corner, int x, int y);

    HFONT normalFont_ = nullptr;
    HFONT boldFont_ = nullptr;
    HFONT verticalFont_ = nullptr;
    PwColor palette_[kPaletteSize] = {};
    double dpiFactor_ = 1.0;
    HWND bufferedWindow_ = nullptr;
    int textHeight_ = 0;
    int spaceWidth_ = 0;
    HDC scratchDC_ = nullptr;
    HBITMAP scratchBitmap_ = nullptr;
    HGDIOBJ scratchPrevious_ = nullptr;
    uint8_t* scratchPixels_ = nullptr;
    std::vector<ImageEntry> images_;
    CaptionCache captionCache_ = {};
    PwColor schemeColors_[4] = {};
    int highContrastOverride_ = -1;
    bool highContrast_ = false;
};

// Off-screen painting: Begin swaps the caller's DC for a memory DC of the given size; End (or
// the destructor) copies it to the target at (0, 0) and frees it.
class CBufferedDC {
  public:
    CBufferedDC() = default;
    ~CBufferedDC() { End(); }
    CBufferedDC(const CBufferedDC&) = delete;
    CBufferedDC& operator=(const CBufferedDC&) = delete;

    // dc is replaced by the memory DC; on failure it is left as the target (painting still
    // happens, only unbuffered). False on failure.
    bool Begin(HDC* dc, int width, int height);
    void End();

  private:
    int width_ = 0;
    int height_ = 0;
    HDC memory_ = nullptr;
    HDC target_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// The process's drawing kit.
CDrawKit& DrawKit();
