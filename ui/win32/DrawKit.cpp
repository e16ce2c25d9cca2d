#include "ui/win32/DrawKit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/IconShading.h"
#include "framework/win32/Application.h"
#include "ui/DrawGeometry.h"

namespace {

constexpr int kIconNotLoaded = 61445;
constexpr int kNullText = 61448;
constexpr int kUnknownImage = 61449;

// Deletes a GDI object it was given when it goes.
struct OwnedObject {
    // May be null, in which case nothing is deleted. Copying is disabled because two owners would
    // delete the same handle.
    HGDIOBJ object;
    explicit OwnedObject(HGDIOBJ o) : object(o) {}
    ~OwnedObject() {
        if (object) DeleteObject(object);
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
};

// LineTo leaves out the end point, so callers pass one pixel past the last one wanted: from 0 to 5
// draws pixels 0 to 4.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

ShadeColour Shade(COLORREF c) {
    return {static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
            static_cast<uint8_t>(GetBValue(c))};
}

// Reads a bitmap as 32-bit top-down pixels.
bool ReadPixels(HDC screen, HBITMAP bitmap, int width, int height, std::vector<uint8_t>* pixels) {
    // Works for the 1-bit icon mask too, since GetDIBits converts it to 32-bit pixels. The call
    // returns the number of rows copied, so a partial read also counts as failure.
    BITMAPINFO info = TopDownBitmapInfo(width, height);
    pixels->assign(static_cast<size_t>(width) * height * 4, 0);
    return GetDIBits(screen, bitmap, 0, height, pixels->data(), &info, DIB_RGB_COLORS) == height;
}

// The counterpart of ReadPixels with the same row layout. SetDIBits needs a bitmap that is not
// selected into a DC, which holds for the ones GetIconInfo returns.
bool WritePixels(HDC screen, HBITMAP bitmap, int width, int height,
                 const std::vector<uint8_t>& pixels) {
    BITMAPINFO info = TopDownBitmapInfo(width, height);
    return SetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) == height;
}

void ReadSystemColors(SystemColors* sys) {
    for (int i = 0; i < kSysColorCount; ++i) sys->color[i] = GetSysColor(i);
    // Stays FALSE when the query fails, so captions then count as plain.
    BOOL gradient = FALSE;
    SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
    sys->gradientCaptions = gradient != FALSE;
}

// The theme's caption colours, when a visual theme is active. UxTheme is loaded by name so that
// the program runs where it is missing; it is released again in every case.
bool ReadThemeColors(ThemeColors* theme) {
    HMODULE uxtheme = LoadLibraryA("UxTheme.dll");
    if (!uxtheme) return false;
    using IsActiveFn = BOOL(WINAPI*)();
    using OpenFn = HANDLE(WINAPI*)(HWND, LPCWSTR);
    using ColorFn = COLORREF(WINAPI*)(HANDLE, int);
    using CloseFn = HRESULT(WINAPI*)(HANDLE);
    auto isActive = reinterpret_cast<IsActiveFn>(
        reinterpret_cast<void*>(GetProcAddress(uxtheme, "IsThemeActive")));
    auto open =
        reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(uxtheme, "OpenThemeData")));
    auto color = reinterpret_cast<ColorFn>(
        reinterpret_cast<void*>(GetProcAddress(uxtheme, "GetThemeSysColor")));
    auto close = reinterpret_cast<CloseFn>(
        reinterpret_cast<void*>(GetProcAddress(uxtheme, "CloseThemeData")));
    bool found = false;
    // CloseThemeData is not among the required functions; without the other three, or with themes
    // switched off, the result is false and the caller falls back to system colours.
    if (isActive && open && color && isActive()) {
        if (HANDLE data = open(nullptr, L"WINDOW")) {
            const int indexes[5] = {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_HIGHLIGHT,
                                    COLOR_MENUTEXT, COLOR_HIGHLIGHTTEXT};
            for (int i = 0; i < 5; ++i) theme->caption[i] = color(data, indexes[i]);
            theme->gradientActive = color(data, COLOR_GRADIENTACTIVECAPTION);
            theme->gradientInactive = color(data, COLOR_GRADIENTINACTIVECAPTION);
            // The theme handle has to be closed while the library is still loaded, hence before
            // FreeLibrary.
            if (close) close(data);
            found = true;
        }
    }
    FreeLibrary(uxtheme);
    return found;
}

}  // namespace

// Never destroyed: a static kit made after the application object would be destroyed before it,
// while the application object's destructor still destroys framework windows that use the kit.
// The last shutdown step frees its resources.
CDrawKit& DrawKit() {
    // Built on the first call, and empty at that point: the fonts and the scratch DC are null
    // until CreateResources runs.
    static CDrawKit* kit = new CDrawKit;
    return *kit;
}

int CDrawKit::CreateResources() {
    // Makes a repeated call possible without leaking handles. It also empties the image list, so
    // images have to be added again afterwards.
    FreeResources();
    NONCLIENTMETRICSA metrics = {};
    // The structure's size depends on the Windows version the build targets, and the system checks
    // cbSize. A changed target therefore stops the build here instead of making the query fail at
    // run time.
    static_assert(sizeof(NONCLIENTMETRICSA) == 344, "non-client metrics of 344 bytes");
    metrics.cbSize = sizeof(metrics);
    const bool haveMetrics =
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
        metrics.lfMessageFont.lfFaceName[0] != '\0';
    LOGFONTA font = {};
    if (haveMetrics) {
        font = metrics.lfMenuFont;
        normalFont_ = CreateFontIndirectA(&font);
        // The bold font differs from the normal one in weight alone, so both share face and
        // height.
        font.lfWeight = 600;
        boldFont_ = CreateFontIndirectA(&font);
    } else {
        font.lfHeight = 14;
        font.lfWeight = FW_NORMAL;
        std::strcpy(font.lfFaceName, "MS Shell Dlg");
        normalFont_ = CreateFontIndirectA(&font);
        font.lfWeight = FW_BOLD;
        boldFont_ = CreateFontIndirectA(&font);
    }
    // Starts from the record either branch left behind, whose weight is bold by now and has to be
    // reset. Angles are in tenths of a degree, so -900 turns the text a quarter clockwise and it
    // reads downwards. TrueType is demanded because bitmap fonts do not rotate freely.
    font.lfWeight = FW_NORMAL;
    font.lfEscapement = -900;
    font.lfOrientation = -900;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    verticalFont_ = CreateFontIndirectA(&font);

    HDC screen = GetDC(nullptr);
    scratchDC_ = CreateCompatibleDC(screen);
    // A DIB section shares its memory with the program: GDI draws into it and BlendCorner reads
    // and writes the same bytes through scratchPixels_. That pointer is valid as long as the
    // bitmap exists.
    BITMAPINFO info = TopDownBitmapInfo(kScratchSize, kScratchSize);
    void* bits = nullptr;
    scratchBitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    scratchPixels_ = static_cast<uint8_t*>(bits);
    // The DC's original bitmap is kept because FreeResources must put it back before deleting the
    // scratch bitmap.
    if (scratchDC_ && scratchBitmap_) scratchPrevious_ = SelectObject(scratchDC_, scratchBitmap_);
    // 96 DPI gives 1.0 and 144 DPI gives 1.5. Image sizes, arrows and check marks are scaled by
    // this factor.
    dpiFactor_ = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ReleaseDC(nullptr, screen);
    if (dpiFactor_ <= 0) dpiFactor_ = 1.0;

    int width = 0;
    // Comes last because MeasureText selects the new fonts into the scratch DC; without that DC it
    // would report 0 for both sizes.
    MeasureText("Ag", false, &width, &textHeight_);
    int ignored = 0;
    MeasureText(" ", false, &spaceWidth_, &ignored);
    return 0;
}

// Can run repeatedly, since handles are cleared once freed; CreateResources and the destructor
// both call it. Palette, DPI factor and text metrics keep their values.
void CDrawKit::FreeResources() {
    for (ImageEntry& entry : images_) DestroyIcons(entry);
    images_.clear();
    for (HFONT* font : {&normalFont_, &boldFont_, &verticalFont_}) {
        if (*font) DeleteObject(*font);
        *font = nullptr;
    }
    // GDI does not delete a bitmap that is still selected into a DC, so the original one goes back
    // first, then the bitmap and the DC are deleted.
    if (scratchDC_ && scratchPrevious_) SelectObject(scratchDC_, scratchPrevious_);
    if (scratchBitmap_) DeleteObject(scratchBitmap_);
    if (scratchDC_) DeleteDC(scratchDC_);
    scratchDC_ = nullptr;
    scratchBitmap_ = nullptr;
    scratchPrevious_ = nullptr;
    scratchPixels_ = nullptr;
}

// Wine reports high contrast never on (its SPI_GETHIGHCONTRAST is a stub), so there the schemes
// apply.
bool CDrawKit::AskHighContrast() const {
    if (highContrastOverride_ >= 0) return highContrastOverride_ != 0;
    HIGHCONTRASTA contrast = {sizeof(contrast)};
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

int CDrawKit::ComputeColors() {
    ThemeColors theme = {};
    const bool themeActive = ReadThemeColors(&theme);
    SystemColors sys = {};
    ReadSystemColors(&sys);
    UpdateCaptionCache(captionCache_, themeActive ? &theme : nullptr, sys);
    AppSettingsRecord& settings = g_app.MutableAppSettings();
    settings.colourScheme = ResolveSchemeMode(settings.colourScheme, themeActive);
    PwColor custom[5];
    std::memcpy(custom, settings.customColours, sizeof(custom));
    PwColor palette[kPaletteSize];
    ComputePalette(settings.colourScheme, custom, captionCache_, sys, palette);
    // High contrast overrides any scheme: the user chose those colours to be able to read.
    highContrast_ = AskHighContrast();
    if (highContrast_) HighContrastPalette(sys, palette);
    for (int i = 0; i < kPaletteSize; ++i) palette_[i] = palette[i];
    if (settings.colourScheme >= kSchemeCustom) {
        schemeColors_[0] = custom[0];
        schemeColors_[1] = custom[2];
        schemeColors_[2] = custom[3];
        schemeColors_[3] = custom[4];
    } else {
        const PwColor a = captionCache_.active;
        const double d = 131.0 / 255 - ((RgbToHsl(a) >> 8) & 0xFF) / 255.0;
        schemeColors_[0] = AdjustHsl(a, 0, d + 0.4, -0.25);
        schemeColors_[1] = captionCache_.highlight;
        schemeColors_[2] = captionCache_.menuText;
        schemeColors_[3] = captionCache_.highlightText;
    }
    return 0;
}

// Needed after ComputeColors because the recoloured icons have the old shades baked into their
// pixels. Entries are updated in place, so the order by id is kept.
void CDrawKit::ReloadImages() {
    for (ImageEntry& entry : images_) LoadEntry(entry);
}

// The two handles are always separate icons, since the fallback for a failed recolouring is a
// CopyIcon and not the same handle; each can be destroyed once. Clearing them allows another call.
void CDrawKit::DestroyIcons(ImageEntry& entry) {
    if (entry.icon) DestroyIcon(entry.icon);
    if (entry.recoloured) DestroyIcon(entry.recoloured);
    entry.icon = entry.recoloured = nullptr;
}

// Fills in an entry's size and, for an icon resource, its two icons: one as loaded and one shaded
// between the palette's shadow and light colours. Used for new entries and for reloads.
int CDrawKit::LoadEntry(ImageEntry& entry) {
    if (entry.flags & kImageOwnerDrawn) {
        // The source is a pointer here, and its record is read as 16-bit halves: a SIZE of 24 x 18
        // lies in memory as 24, 0, 18, 0, so elements 0 and 2 are the size. A null source gives 0
        // x 0, which makes GetImageSize ask the window instead.
        const uint16_t* size = reinterpret_cast<const uint16_t*>(entry.source);
        entry.width = size ? static_cast<int16_t>(size[0]) : 0;
        entry.height = size ? static_cast<int16_t>(size[2]) : 0;
        return 0;
    }
    // On a reload the old icons are still present and would leak if they were simply overwritten.
    DestroyIcons(entry);
    // One number serves as width and height, so a square icon is requested. The entry's size is
    // replaced below by that of the bitmap actually loaded.
    const int requested = entry.width;
    entry.icon = static_cast<HICON>(LoadImageA(g_app.Instance(),
                                               MAKEINTRESOURCEA(static_cast<WORD>(entry.source)),
                                               IMAGE_ICON, requested, requested, LR_DEFAULTCOLOR));
    if (!entry.icon) return kIconNotLoaded;
    ICONINFO info = {};
    if (!GetIconInfo(entry.icon, &info)) {
        DestroyIcons(entry);
        return kIconNotLoaded;
    }
    // GetIconInfo returns copies of the bitmaps that the caller has to delete. Handing them over
    // here covers the early return below as well as the normal end; CreateIconIndirect makes its
    // own copies, so the new icon survives.
    OwnedObject colour(info.hbmColor);
    OwnedObject mask(info.hbmMask);
    BITMAP bitmap = {};
    // A purely black-and-white icon has no colour bitmap and is rejected, as there would be
    // nothing to recolour.
    if (!info.hbmColor || !GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap)) {
        DestroyIcons(entry);
        return kIconNotLoaded;
    }
    entry.width = static_cast<int16_t>(bitmap.bmWidth);
    entry.height = static_cast<int16_t>(bitmap.bmHeight);
    HDC screen = GetDC(nullptr);
    std::vector<uint8_t> pixels, maskPixels;
    // The mask is read at the colour bitmap's size so that both buffers match pixel by pixel for
    // the shading.
    bool ok = ReadPixels(screen, info.hbmColor, bitmap.bmWidth, bitmap.bmHeight, &pixels) &&
              ReadPixels(screen, info.hbmMask, bitmap.bmWidth, bitmap.bmHeight, &maskPixels);
    if (ok) {
        // An icon without opaque pixels keeps its colours.
        ShadeIconPixels(pixels.data(), maskPixels.data(),
                        static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight,
                        Shade(palette_[kColorShadow]), Shade(palette_[kColorLight]));
        // Changes the copied colour bitmap; the icon in entry.icon keeps its original colours for
        // the enabled look.
        ok = WritePixels(screen, info.hbmColor, bitmap.bmWidth, bitmap.bmHeight, pixels);
    }
    ReleaseDC(nullptr, screen);
    if (ok) {
        // Reuses the handles from GetIconInfo: the mask is unchanged, and the colour bitmap now
        // holds the shaded pixels.
        ICONINFO recoloured = info;
        recoloured.fIcon = TRUE;
        entry.recoloured = CreateIconIndirect(&recoloured);
    }
    // Without a recoloured copy the image is drawn as loaded in both states.
    if (!entry.recoloured) entry.recoloured = CopyIcon(entry.icon);
    return 0;
}

// Loads the image before touching the list, so a failure leaves the list as it was. The list stays
// sorted by id, which FindImage depends on. A second image under an existing id is inserted ahead
// of the first, so lookups then find the newer one.
int CDrawKit::AddImage(uint16_t imageId, intptr_t source, int32_t flags, int size) {
    ImageEntry entry = {};
    entry.imageId = imageId;
    entry.source = source;
    entry.flags = flags;
    // The scaled size is cut to a whole number: 16 at a factor of 1.25 becomes 20, 15 becomes 18.
    // For an owner-drawn image LoadEntry overwrites it.
    entry.width = entry.height = static_cast<int16_t>(size * dpiFactor_);
    if (LoadEntry(entry) != 0) return kIconNotLoaded;
    auto at = std::lower_bound(images_.begin(), images_.end(), imageId,
                               [](const ImageEntry& e, uint16_t id) { return e.imageId < id; });
    // Taken before the insertion, which invalidates the iterator. Inserting an image with a
    // smaller or equal id later shifts this one up, so the index should not be stored; the id is
    // the lasting key.
    const size_t index = static_cast<size_t>(at - images_.begin());
    images_.insert(at, entry);
    return static_cast<int>(index);
}

int CDrawKit::FindImage(uint16_t imageId) const {
    auto at = std::lower_bound(images_.begin(), images_.end(), imageId,
                               [](const ImageEntry& e, uint16_t id) { return e.imageId < id; });
    // The search stops at the first id that is not smaller, which may be a different one: with ids
    // 10, 20 and 30, looking for 15 lands on 20 and has to give -1.
    if (at == images_.end() || at->imageId != imageId) return -1;
    return static_cast<int>(at - images_.begin());
}

// Can change the list entry, because a size obtained from the window is stored there for the next
// call.
int CDrawKit::GetImageSize(uint16_t imageId, int* width, int* height) {
    *width = *height = 0;
    if (imageId == kNoImage) return 0;
    const int index = FindImage(imageId);
    if (index < 0) return -1;
    ImageEntry& entry = images_[index];
    // The height decides whether the size is still unknown. The first framework window is asked
    // with a null DC, meaning measure; as long as it answers 0, or no such window exists, the
    // question is repeated on later calls.
    if ((entry.flags & kImageOwnerDrawn) && entry.height == 0) {
        HWND first = g_app.FirstFrameworkWindow();
        ImageRequest request = {imageId, {0, 0, 0, 0}};
        if (first) {
            SendMessageA(first, kMsgImageRequest, 0, reinterpret_cast<LPARAM>(&request));
            entry.width = static_cast<int16_t>(request.rect.right & 0xFFFF);
            entry.height = static_cast<int16_t>(request.rect.bottom & 0xFFFF);
        }
    }
    *width = entry.width;
    *height = entry.height;
    return index;
}

int CDrawKit::DrawImage(HDC dc, uint16_t imageId, int state, const RECT& rect) {
    const int index = FindImage(imageId);
    if (index < 0) return kUnknownImage;
    const ImageEntry& entry = images_[index];
    if (entry.flags & kImageOwnerDrawn) {
        HWND first = g_app.FirstFrameworkWindow();
        ImageRequest request = {imageId, rect};
        // The state argument is not part of the request. The window's answer becomes the result,
        // or 0 when there is no window to draw.
        return first ? static_cast<int>(SendMessageA(first, kMsgImageRequest,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(&request)))
                     : 0;
    }
    SetStretchBltMode(dc, HALFTONE);
    // Zero width and height in DrawIconEx, without the default-size flag, mean the icon's own
    // size. That is the size stored in the entry, so the centring fits.
    PwPoint at = CentreImage(ToPwRect(rect), entry.width, entry.height);
    DrawIconEx(dc, at.x, at.y, (state & 1) ? entry.icon : entry.recoloured, 0, 0, 0, nullptr,
               DI_NORMAL);
    return 0;
}

// Measures on the scratch DC, so no window or paint DC is needed. Before CreateResources it
// returns 0 with both sizes at 0.
int CDrawKit::MeasureText(const char* text, bool bold, int* width, int* height) {
    *width = *height = 0;
    if (!text) return kNullText;
    if (!scratchDC_) return 0;
    HGDIOBJ previous = SelectObject(scratchDC_, bold ? boldFont_ : normalFont_);
    // With DT_CALCRECT nothing is drawn; the rectangle grows from (0, 0), so its right and bottom
    // are the width and height. DT_NOPREFIX makes an ampersand count as a character, matching what
    // PrintText draws.
    RECT r = {0, 0, 0, 0};
    DrawTextA(scratchDC_, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(scratchDC_, previous);
    *width = r.right;
    *height = r.bottom;
    return 0;
}

// The format goes through printf rules, so text that may contain a percent sign has to be passed
// as an argument to "%s".
int CDrawKit::PrintText(HDC dc, uint32_t colorRef, const char* format, const RECT& rect,
                        int alignment, bool bold, ...) {
    if (!format) return kNullText;
    // Longer results are cut to 1039 characters plus the terminator.
    char text[1040];
    va_list args;
    va_start(args, bold);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ResolveColorRef(colorRef, palette_));
    if (alignment & kTextVertical) {
        SelectObject(dc, verticalFont_);
        // The extent is computed as if the text were horizontal: cx is the length, which runs
        // downwards here, and cy is the thickness of the column.
        SIZE size = {};
        const int length = static_cast<int>(std::strlen(text));
        GetTextExtentPoint32A(dc, text, length, &size);
        // After the clockwise turn the text's top faces right, so x is the column's right edge. In
        // a rectangle from 0 to 20 with cy = 14, x is 17 and the column covers 3 to 17.
        const int x = (rect.left + rect.right + size.cy) / 2;
        const int where = alignment & 0xFF;
        // For a rectangle from 0 to 100 and a text 40 long, y is 0 at the top, 30 centred and 60
        // at the bottom. A text longer than the rectangle is clipped, with no ellipsis.
        const int y = where == 0   ? rect.top
                      : where == 1 ? (rect.top + rect.bottom - size.cx) / 2
                                   : rect.bottom - size.cx;
        ExtTextOutA(dc, x, y, ETO_CLIPPED, &rect, text, static_cast<UINT>(length), nullptr);
        return 0;
    }
    SelectObject(dc, bold ? boldFont_ : normalFont_);
    // Values other than the three alignments go to DrawText unchanged, so callers can pass its own
    // flags.
    UINT flags = alignment == kTextLeft     ? DT_LEFT
                 : alignment == kTextCentre ? DT_CENTER
                 : alignment == kTextRight  ? DT_RIGHT
                                            : static_cast<UINT>(alignment);
    RECT r = rect;
    DrawTextA(dc, text, -1, &r, flags | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    return 0;
}

// PatBlt paints exactly the given width and height without an outline, so adjacent rectangles
// neither overlap nor leave a gap.
void CDrawKit::FillSolid(HDC dc, const RECT& rect, COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ previous = SelectObject(dc, brush);
    PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
    SelectObject(dc, previous);
    DeleteObject(brush);
}

// FrameRect draws a border one pixel wide inside the rectangle, which is why backgrounds fill an
// inner area shrunk by one.
void CDrawKit::FrameSolid(HDC dc, const RECT& rect, COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Runs from the first colour at the top or left to the second at the bottom or right.
void CDrawKit::FillGradient(HDC dc, COLORREF from, COLORREF to, const RECT& rect,
                            bool vertical) const {
    TRIVERTEX vertices[2] = {};
    vertices[0].x = rect.left;
    vertices[0].y = rect.top;
    // Vertex colours have 16 bits per channel with the significant byte on top, so 255 becomes
    // 0xFF00.
    vertices[0].Red = static_cast<COLOR16>(GetRValue(from) << 8);
    vertices[0].Green = static_cast<COLOR16>(GetGValue(from) << 8);
    vertices[0].Blue = static_cast<COLOR16>(GetBValue(from) << 8);
    vertices[1].x = rect.right;
    vertices[1].y = rect.bottom;
    vertices[1].Red = static_cast<COLOR16>(GetRValue(to) << 8);
    vertices[1].Green = static_cast<COLOR16>(GetGValue(to) << 8);
    vertices[1].Blue = static_cast<COLOR16>(GetBValue(to) << 8);
    GRADIENT_RECT gradient = {0, 1};
    GradientFill(dc, vertices, 2, &gradient, 1,
                 vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// Raised puts colour a on the left and top and b on the right and bottom; sunken swaps them. For a
// rectangle (0, 0, 10, 8) the first pen covers x = 0 from y = 7 up and the whole top row; the
// second covers x = 9 from y = 1 down and the bottom row from x = 9 to 1. The corners at the top
// right and bottom left thus belong to the first pen.
void CDrawKit::Draw3DEdge(HDC dc, const RECT& r, bool raised, COLORREF a, COLORREF b) const {
    HPEN topLeft = CreatePen(PS_SOLID, 1, raised ? a : b);
    HPEN bottomRight = CreatePen(PS_SOLID, 1, raised ? b : a);
    HGDIOBJ previous = SelectObject(dc, topLeft);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, bottomRight);
    MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, previous);
    DeleteObject(topLeft);
    DeleteObject(bottomRight);
}

// The stock DC pen and brush take their colours from the DC, so nothing has to be created or
// deleted. The fill is 64 bits wide so that a negative value cannot collide with a 32-bit colour.
void CDrawKit::DrawBox(HDC dc, const RECT& r, COLORREF outline, int64_t fill) const {
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, outline);
    HGDIOBJ previousBrush;
    if (fill < 0) {
        previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    } else {
        previousBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
        SetDCBrushColor(dc, static_cast<COLORREF>(fill));
    }
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
}

namespace {

// Takes at most six points, the size of the local array. The outline pen has the fill's colour, so
// edge pixels belong to the shape as well.
void FillPolygon(HDC dc, COLORREF color, const PwPoint* points, int count) {
    POINT p[6];
    for (int i = 0; i < count; ++i) p[i] = {points[i].x, points[i].y};
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    Polygon(dc, p, count);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

}  // namespace

void CDrawKit::DrawArrow(HDC dc, uint32_t colorRef, int direction, const RECT& rect) const {
    PwPoint points[3];
    ArrowTriangle(ToPwRect(rect), direction, dpiFactor_, points);
    FillPolygon(dc, ResolveColorRef(colorRef, palette_), points, 3);
}

void CDrawKit::DrawCheckMark(HDC dc, uint32_t colorRef, const RECT& rect) const {
    PwPoint points[6];
    CheckMarkPolygon(ToPwRect(rect), dpiFactor_, points);
    FillPolygon(dc, ResolveColorRef(colorRef, palette_), points, 6);
}

void CDrawKit::DrawSizeGrip(HDC dc, const RECT& rect) const {
    GripDot dots[6];
    SizeGripDots(ToPwRect(rect), dots);
    // The dark part is painted second and wins wherever the two rectangles of a dot overlap.
    for (const GripDot& dot : dots) {
        FillSolid(dc, ToRect(dot.light), palette_[kColorGripLight]);
        FillSolid(dc, ToRect(dot.dark), palette_[kColorGripDark]);
    }
}

// Two parallel lines, the light one shifted one pixel right and down, look like a groove. For (0,
// 0, 10, 2) the dark line covers x 0 to 8 in row 0 and the light one x 1 to 9 in row 1. A square
// rectangle counts as vertical.
void CDrawKit::DrawEtchedLine(HDC dc, const RECT& r) const {
    HPEN dark = CreatePen(PS_SOLID, 1, palette_[kColorEtchedDark]);
    HPEN light = CreatePen(PS_SOLID, 1, palette_[kColorEtchedLight]);
    HGDIOBJ previous = SelectObject(dc, dark);
    const bool horizontal = r.right - r.left > r.bottom - r.top;
    if (horizontal)
        Line(dc, r.left, r.top, r.right - 1, r.top);
    else
        Line(dc, r.left, r.top, r.left, r.bottom - 1);
    SelectObject(dc, light);
    if (horizontal)
        Line(dc, r.left + 1, r.top + 1, r.right, r.top + 1);
    else
        Line(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom);
    SelectObject(dc, previous);
    DeleteObject(dark);
    DeleteObject(light);
}

void CDrawKit::DrawSplitter(HDC dc, RECT* rect, RECT* out, bool vertical) const {
    // Without an output rectangle the caller's own one is overwritten. The target first holds the
    // whole bar for the edge, then shrinks to the interior, which is what the caller gets back.
    RECT* target = out ? out : rect;
    *target = ToRect(SplitterBar(ToPwRect(*rect), vertical));
    if (dc) Draw3DEdge(dc, *target, true, palette_[kColorHighlight], palette_[kColorShadow]);
    *target = ToRect(Shrink(ToPwRect(*target), 1));
    if (dc) FillSolid(dc, *target, palette_[kColorSplitter]);
}

void CDrawKit::DrawWindowFrame(HDC dc, const RECT& windowRect, bool active) const {
    // Frame widths are read on each call, so a changed system setting takes effect at the next
    // paint.
    const auto strips = WindowFrameStrips(ToPwRect(windowRect), GetSystemMetrics(SM_CXFRAME),
                                          GetSystemMetrics(SM_CYFRAME), active);
    for (const FrameStrip& strip : strips) FillSolid(dc, ToRect(strip.rect), palette_[strip.entry]);
}

// A memory DC belongs to no window, so during buffered painting the lookup fails and the window
// recorded by CBufferedDC::Begin stands in.
HWND CDrawKit::WindowOf(HDC dc) const {
    HWND window = WindowFromDC(dc);
    return window ? window : bufferedWindow_;
}

// Does nothing when no parent is given and none can be found, leaving the pixels as they are.
void CDrawKit::PaintParentBackground(HWND parent, HDC dc, const RECT& rect) const {
    HWND window = WindowOf(dc);
    if (!parent) parent = window ? GetParent(window) : nullptr;
    if (!parent) return;
    // The window's client origin in the parent's coordinates: a control at (30, 50) sends exactly
    // that, so the parent can line up its background. Each coordinate travels as 16 bits, so the
    // receiver must read them as signed to handle negative positions.
    POINT origin = {0, 0};
    if (window) MapWindowPoints(window, parent, &origin, 1);
    // Keeps the parent's painting inside the rectangle. SelectClipRgn works on a copy, so the
    // region is deleted separately afterwards.
    HRGN clip = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    SelectClipRgn(dc, clip);
    SendMessageA(parent, kMsgPaintBackground, reinterpret_cast<WPARAM>(dc),
                 MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    // Removes clipping altogether, including a region the caller had selected before.
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}

void CDrawKit::DrawBackground(HDC dc, const RECT& rect, int kind, int corners, int width, int entry,
                              int gradientTop, int gradientBottom) {
    // A given palette entry replaces the kind's main colour, either the frame or the panel face;
    // -1 takes the fallback.
    auto colour = [&](int fallback) { return palette_[entry >= 0 ? entry : fallback]; };
    RECT r = rect;
    const RECT inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    switch (kind) {
        case kBackParent:
            PaintParentBackground(nullptr, dc, r);
            break;
        case kBackPressed:
            FrameSolid(dc, r, colour(kColorItemFrame));
            FillGradient(dc, palette_[41], palette_[42], inner, true);
            break;
        case kBackSunken:
            // The lighter edge also depends on the override: entry 51 when a colour is given, 52
            // otherwise.
            Draw3DEdge(dc, r, false, palette_[entry >= 0 ? 51 : 52], palette_[53]);
            FillSolid(dc, inner, colour(kColorPanel));
            break;
        case kBackRaised:
            Draw3DEdge(dc, r, true, palette_[entry >= 0 ? 51 : 52], palette_[53]);
            FillSolid(dc, inner, colour(kColorPanel));
            break;
        case kBackSolid:
            FillSolid(dc, r, colour(kColorPanel));
            break;
        case kBackHotTab:
        case kBackHot: {
            // With a width, the parent's background fills the whole rectangle first and r then
            // shrinks to the item: 40 in a rectangle from 0 to 100 leaves 40 to 100 showing the
            // parent. Corners are later rounded on the shrunk rectangle too.
            if (kind == kBackHotTab && width != 0) {
                PaintParentBackground(nullptr, dc, r);
                r.right = r.left + width;
            }
            FrameSolid(dc, r, colour(kColorItemFrame));
            // Computed again because inner still describes the full width.
            const RECT in = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            FillGradient(dc, palette_[43], palette_[44], in, true);
            break;
        }
        case kBackEtchedTab:
            // With a width the inside keeps the parent's background; without one it gets the panel
            // colour.
            if (width != 0) {
                PaintParentBackground(nullptr, dc, r);
                r.right = r.left + width;
            } else {
                FillSolid(dc, inner, colour(kColorPanel));
            }
            // The raised flag with shadow passed first puts the dark colour at the top left, which
            // gives the sunken look.
            Draw3DEdge(dc, r, true, palette_[kColorShadow], palette_[kColorHighlight]);
            break;
        case kBackGradient:
            FrameSolid(dc, r, colour(kColorItemFrame));
            FillGradient(dc, palette_[gradientTop >= 0 ? gradientTop : 43],
                         palette_[gradientBottom >= 0 ? gradientBottom : 44], inner, true);
            break;
        default:
            break;
    }
    // Has to follow the painting, since blending reads the item's finished pixels back from the
    // DC.
    if (corners) RoundCorners(nullptr, dc, r, corners);
}

void CDrawKit::RoundCorners(HWND parent, HDC dc, const RECT& rect, int corners) {
    for (const CornerBlock& block : CornerBlocks(ToPwRect(rect), corners))
        BlendCorner(parent, dc, block.corner, block.x, block.y);
}

// Mixes a 3 x 3 corner block of the item with the parent's background. The scratch bitmap holds
// three blocks below each other: the item in rows 0 to 2, the parent in rows 3 to 5 and the result
// in rows 6 to 8, so it must be at least nine rows high.
void CDrawKit::BlendCorner(HWND parent, HDC dc, int corner, int x, int y) {
    if (!scratchDC_ || !scratchPixels_) return;
    HWND window = WindowOf(dc);
    if (!parent) parent = window ? GetParent(window) : nullptr;
    POINT origin = {0, 0};
    if (window && parent) MapWindowPoints(window, parent, &origin, 1);
    // The parent's background behind the block lands in rows 3-5 of the scratch bitmap.
    if (parent) {
        // The offset of -3 puts the wanted background row at scratch row 3: for a block at y = 20
        // in a window at y = 50 of the parent, 67 is sent for row 0, so row 3 shows parent row 70.
        SendMessageA(
            parent, kMsgPaintBackground, reinterpret_cast<WPARAM>(scratchDC_),
            MAKELPARAM(static_cast<WORD>(x + origin.x), static_cast<WORD>(y - 3 + origin.y)));
    }
    GdiFlush();
    // Comes after the parent's painting, which may also have covered rows 0 to 2.
    BitBlt(scratchDC_, 0, 0, 3, 3, dc, x, y, SRCCOPY);
    // GDI may hold drawing calls back in a batch; flushing makes sure the copied pixels are in
    // memory before the blend reads them directly.
    GdiFlush();
    BlendCornerBlock(corner, scratchPixels_);
    BitBlt(dc, x, y, 3, 3, scratchDC_, 0, 6, SRCCOPY);
}

// A running buffer is finished first, so one object can be reused. The size covers the area from
// (0, 0) that End copies back.
bool CBufferedDC::Begin(HDC* dc, int width, int height) {
    End();
    target_ = *dc;
    width_ = width;
    height_ = height;
    memory_ = CreateCompatibleDC(target_);
    // The bitmap is made compatible with the target and not with the memory DC, which starts out
    // monochrome. Sizes of zero or less become 1 to get a usable bitmap.
    bitmap_ = memory_
                  ? CreateCompatibleBitmap(target_, width > 0 ? width : 1, height > 0 ? height : 1)
                  : nullptr;
    if (!memory_ || !bitmap_) {
        if (bitmap_) DeleteObject(bitmap_);
        if (memory_) DeleteDC(memory_);
        memory_ = nullptr;
        bitmap_ = nullptr;
        target_ = nullptr;
        return false;
    }
    // The kit remembers a single window, and End resets it to null, so two buffered paints must
    // not overlap.
    DrawKit().SetBufferedWindow(WindowFromDC(target_));
    previous_ = SelectObject(memory_, bitmap_);
    *dc = memory_;
    return true;
}

// Without an active buffer this does nothing, so the destructor may follow an explicit call. The
// target DC must still be valid here, which means ending the buffer before EndPaint or ReleaseDC.
void CBufferedDC::End() {
    if (!memory_) return;
    BitBlt(target_, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
    DrawKit().SetBufferedWindow(nullptr);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(memory_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    memory_ = nullptr;
    bitmap_ = nullptr;
    target_ = nullptr;
}
