// The drawing kit on real GDI: fonts and metrics, the palette of the scheme in the application
// settings, images with their recoloured copies, primitives and corner blending against a real
// parent window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "framework/win32/Application.h"
#include "tests/win/support/InProcessApp.h"
#include "ui/DrawGeometry.h"
#include "ui/win32/DrawKit.h"

using namespace pwtest;

namespace {

// A 32-bit memory bitmap whose pixels the test reads directly.
class PixelCanvas {
  public:
    // The bitmap is top-down, so row 0 comes first in memory and At can index rows directly.
    // CreateDIBSection points bits_ at the pixels themselves, and that memory belongs to the
    // bitmap, so it is valid until the bitmap is deleted.
    PixelCanvas(int width, int height) : width_(width) {
        BITMAPINFO info = TopDownBitmapInfo(width, height);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~PixelCanvas() {
        // A bitmap must not be deleted while it is selected into a DC, so the previous one goes
        // back first.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    // The coordinates are not checked and must lie inside the canvas.
    COLORREF At(int x, int y) const {
        // GDI may hold drawing calls back in a batch, so they are flushed before the memory is
        // read directly.
        GdiFlush();
        // Each pixel takes 4 bytes, stored as blue, green, red and an unused one, which is why red
        // is p[2]. On a canvas 40 wide, pixel (2, 1) starts at byte (40 + 2) * 4 = 168.
        const uint8_t* p = bits_ + (y * width_ + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }

  private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    uint8_t* bits_ = nullptr;
};

TEST(DrawKit, FontsAndMetricsAreReady) {
    ASSERT_TRUE(InitAppForTests());
    CDrawKit& kit = DrawKit();
    EXPECT_NE(kit.NormalFont(), nullptr);
    EXPECT_NE(kit.BoldFont(), nullptr);
    EXPECT_NE(kit.VerticalFont(), nullptr);
    EXPECT_GT(kit.TextHeight(), 0);
    EXPECT_GT(kit.SpaceWidth(), 0);
    EXPECT_GT(kit.DpiFactor(), 0.0);
    LOGFONTA bold = {};
    GetObjectA(kit.BoldFont(), sizeof(bold), &bold);
    // On the Windows weight scale 400 is normal, 600 semibold and 700 bold, so a semibold face is
    // accepted too.
    EXPECT_GE(bold.lfWeight, 600);
    LOGFONTA vertical = {};
    GetObjectA(kit.VerticalFont(), sizeof(vertical), &vertical);
    // Escapement is counted in tenths of a degree counterclockwise, so -900 turns the text a
    // quarter turn clockwise and it reads downwards.
    EXPECT_EQ(vertical.lfEscapement, -900);
}

TEST(DrawKit, MeasureTextCountsLinesAndRefusesNull) {
    ASSERT_TRUE(InitAppForTests());
    CDrawKit& kit = DrawKit();
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    ASSERT_EQ(kit.MeasureText("Ag", false, &w1, &h1), 0);
    ASSERT_EQ(kit.MeasureText("Ag\nAg", false, &w2, &h2), 0);
    // The width is that of the widest line and not a sum, so two equal lines measure as wide as
    // one, while the height doubles.
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h2, 2 * h1);
    int wb = 0, hb = 0;
    kit.MeasureText("Wide bold text", true, &wb, &hb);
    int wn = 0, hn = 0;
    kit.MeasureText("Wide bold text", false, &wn, &hn);
    EXPECT_GE(wb, wn);
    // Measuring and printing refuse a null text with the same code, 61448.
    EXPECT_EQ(kit.MeasureText(nullptr, false, &w1, &h1), 61448);
    PixelCanvas canvas(10, 10);
    RECT r = {0, 0, 10, 10};
    EXPECT_EQ(kit.PrintText(canvas.Dc(), ColorRefEntry(4), nullptr, r, kTextLeft, false), 61448);
}

TEST(DrawKit, PaletteFollowsTheStoredScheme) {
    ASSERT_TRUE(InitAppForTests());
    CDrawKit& kit = DrawKit();
    AppSettingsRecord& settings = g_app.MutableAppSettings();
    // The settings are a reference to the application's own record, so this copy is needed to put
    // them back for the tests that follow.
    const AppSettingsRecord saved = settings;

    settings.colourScheme = kSchemeCustom;
    for (int i = 0; i < 5; ++i) settings.customColours[i] = kDefaultCustomColors[i];
    // A changed setting has no effect on the palette until the colours are computed again, so this
    // call follows every change of scheme.
    kit.ComputeColors();
    EXPECT_EQ(kit.Color(0), 0x00D89361u);  // f(0x00EE6E18, 0.2, -0.3)
    EXPECT_EQ(kit.Color(4), 0u);
    // A COLORREF holds blue, green and red from high byte to low, so this value is red 255, green
    // 173, blue 85.
    EXPECT_EQ(kit.Color(42), 0x0055ADFFu);

    settings.colourScheme = kSchemeNone;
    kit.ComputeColors();
    // Without a scheme, these entries are the system colours unchanged.
    EXPECT_EQ(kit.Color(0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(kit.Color(3), GetSysColor(COLOR_BTNSHADOW));

    // Not yet chosen: decided by the visual theme and stored.
    settings.colourScheme = kSchemeUnset;
    kit.ComputeColors();
    // Either outcome is accepted because it depends on the theme of the machine running the test.
    // What matters is that the unset value does not survive.
    EXPECT_TRUE(settings.colourScheme == kSchemeNone || settings.colourScheme == kSchemeDefault);

    settings = saved;
    // Restoring the record is not enough: the palette would still hold the colours of the last
    // scheme tried.
    kit.ComputeColors();
}

TEST(DrawKit, ImagesAreKeptSortedAndSized) {
    ASSERT_TRUE(InitAppForTests());
    CDrawKit& kit = DrawKit();
    // The ids are added out of order on purpose. Their positions are looked up only after the
    // third call, since inserting into a sorted list can move entries that are already there.
    ASSERT_GE(kit.AddImage(40003, 1, 0, 16), 0);
    ASSERT_GE(kit.AddImage(40001, 1, 0, 32), 0);
    ASSERT_GE(kit.AddImage(40002, 1, 0, 16), 0);
    const int a = kit.FindImage(40001);
    const int b = kit.FindImage(40002);
    const int c = kit.FindImage(40003);
    ASSERT_GE(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    int w = -1, h = -1;
    EXPECT_EQ(kit.GetImageSize(40001, &w, &h), a);
    // The requested size is scaled by the DPI factor and cut to a whole number: 32 at a factor of
    // 1.25 gives 40.
    EXPECT_EQ(w, static_cast<int>(32 * kit.DpiFactor()));
    EXPECT_EQ(h, w);
    // kNoImage is a valid request with size 0 by 0 and result 0, unlike an unknown id, which gives
    // -1. Both variables held a real size from the call before, so the zeros show that they were
    // written.
    EXPECT_EQ(kit.GetImageSize(kNoImage, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(kit.GetImageSize(40999, &w, &h), -1);
    EXPECT_EQ(kit.FindImage(40999), -1);
    // A resource that does not exist is refused and not listed.
    EXPECT_EQ(kit.AddImage(40004, 4321, 0, 16), 61445);
    EXPECT_EQ(kit.FindImage(40004), -1);
    PixelCanvas canvas(16, 16);
    RECT r = {0, 0, 16, 16};
    // Drawing reports an unknown id with 61449, where the lookups above return -1.
    EXPECT_EQ(kit.DrawImage(canvas.Dc(), 40999, 1, r), 61449);
}

// The recoloured copy maps every opaque pixel between the shadow (entry 3) and light (entry 1)
// colours; the icon as loaded keeps its own colours.
TEST(DrawKit, RecolouredImageUsesThePaletteColours) {
    ASSERT_TRUE(InitAppForTests());
    CDrawKit& kit = DrawKit();
    AppSettingsRecord& settings = g_app.MutableAppSettings();
    const AppSettingsRecord saved = settings;
    settings.colourScheme = kSchemeCustom;
    for (int i = 0; i < 5; ++i) settings.customColours[i] = kDefaultCustomColors[i];
    kit.ComputeColors();
    ASSERT_GE(kit.AddImage(40010, 1, 0, 16), 0);
    // Reloading after the palette change makes the recoloured copies use the same colours that are
    // read into dark and light below.
    kit.ReloadImages();
    const COLORREF dark = kit.Color(kColorShadow);
    const COLORREF light = kit.Color(kColorLight);
    // The bounds are ordered for each channel, so it does not matter which of the two colours has
    // the larger value there.
    auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };

    PixelCanvas recoloured(16, 16);
    PixelCanvas original(16, 16);
    RECT r = {0, 0, 16, 16};
    // Magenta marks the pixels that the icon leaves transparent: where the original canvas still
    // shows it, nothing was drawn.
    const COLORREF background = RGB(255, 0, 255);
    kit.FillSolid(recoloured.Dc(), r, background);
    kit.FillSolid(original.Dc(), r, background);
    // The third argument selects the copy: 0 is the recoloured one and 1 the icon as loaded.
    ASSERT_EQ(kit.DrawImage(recoloured.Dc(), 40010, 0, r), 0);
    ASSERT_EQ(kit.DrawImage(original.Dc(), 40010, 1, r), 0);
    int opaque = 0, differing = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            COLORREF c = recoloured.At(x, y);
            // The original decides which pixels are opaque, so one that is missing from the
            // recoloured copy is still checked.
            if (original.At(x, y) == background) continue;
            ++opaque;
            if (c != original.At(x, y)) ++differing;
            EXPECT_TRUE(between(GetRValue(c), GetRValue(dark), GetRValue(light)) &&
                        between(GetGValue(c), GetGValue(dark), GetGValue(light)) &&
                        between(GetBValue(c), GetBValue(dark), GetBValue(light)))
                << x << "," << y << " " << std::hex << c;
        }
    }
    // Of the 256 pixels more than 100 must have been compared, or the loop could pass with hardly
    // any checks. At least one changed colour shows that the copy is not simply the original.
    EXPECT_GT(opaque, 100);
    EXPECT_GT(differing, 0);
    settings = saved;
    kit.ComputeColors();
    // The images are reloaded as well, so that later tests do not draw copies made with the custom
    // colours.
    kit.ReloadImages();
}

TEST(DrawKit, PrimitivesPaintTheirPaletteEntries) {
    ASSERT_TRUE(InitAppForTests());
    CDrawKit& kit = DrawKit();
    PixelCanvas canvas(40, 40);
    RECT all = {0, 0, 40, 40};
    kit.FillSolid(canvas.Dc(), all, RGB(1, 2, 3));
    // The right and bottom of a RECT lie outside it, so 39 is the last column and row that the
    // fill must reach.
    EXPECT_EQ(canvas.At(39, 39), RGB(1, 2, 3));
    kit.DrawSizeGrip(canvas.Dc(), all);
    // The dark square is drawn over the light one's top-left pixel: a light pixel shows at the
    // bottom-right of each dot.
    EXPECT_EQ(canvas.At(38, 38), kit.Color(kColorGripLight));
    // The samples walk up the diagonal through one dot: light at 38, dark at 37 and 36, then the
    // untouched fill at 35.
    EXPECT_EQ(canvas.At(37, 37), kit.Color(kColorGripDark));
    EXPECT_EQ(canvas.At(36, 36), kit.Color(kColorGripDark));
    EXPECT_EQ(canvas.At(35, 35), RGB(1, 2, 3));  // between the dots

    kit.FillSolid(canvas.Dc(), all, RGB(1, 2, 3));
    // The first colour goes to the left and top edges, the second to the right and bottom. The
    // samples are taken mid-edge, away from the corners where the two meet.
    kit.Draw3DEdge(canvas.Dc(), all, true, RGB(200, 0, 0), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(0, 20), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(20, 0), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(39, 20), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(20, 39), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(20, 20), RGB(1, 2, 3));

    RECT bar = {0, 0, 40, 40};
    RECT interior = {};
    kit.DrawSplitter(nullptr, &bar, &interior, true);
    // The interior covers columns 1 and 2, as its right side of 3 is exclusive.
    EXPECT_EQ(interior.left, 1);
    EXPECT_EQ(interior.right, 3);
    EXPECT_EQ(bar.right, 40);  // without a DC only the out rectangle is written

    kit.FillSolid(canvas.Dc(), all, RGB(1, 2, 3));
    RECT arrow = {10, 10, 30, 30};
    kit.DrawArrow(canvas.Dc(), ColorRefOf(RGB(9, 90, 190)), kArrowRight, arrow);
    EXPECT_EQ(canvas.At(20, 20), RGB(9, 90, 190));  // the centre is inside the triangle
    // The triangle narrows towards the right, so this point near the upper right corner of the
    // arrow's rectangle stays outside it.
    EXPECT_EQ(canvas.At(28, 12), RGB(1, 2, 3));

    // A fill of -1 draws the outline alone. The canvas is not repainted first, so the arrow's
    // colour at the centre shows that the inside was left as it was.
    kit.DrawBox(canvas.Dc(), all, RGB(5, 5, 5), -1);
    EXPECT_EQ(canvas.At(0, 0), RGB(5, 5, 5));
    EXPECT_EQ(canvas.At(20, 20), RGB(9, 90, 190));  // not filled
}

// A parent that paints a flat background through the kit's background message.
const COLORREF kParentColour = RGB(0, 100, 200);

// Answers the kit's message by painting into the DC passed in wParam, and returns 1 to say so. The
// fill covers just 16 by 16 pixels from that DC's origin, so a larger area would need a larger
// rectangle here.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgPaintBackground) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT r = {0, 0, 16, 16};
        DrawKit().FillSolid(dc, r, kParentColour);
        return 1;
    }
    // Everything else needs the default handling, including the creation messages, without which
    // CreateWindowExA would fail.
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(DrawKit, RoundedCornersBlendWithTheParentBehindABufferedPaint) {
    ASSERT_TRUE(InitAppForTests());
    WNDCLASSA cls = {};
    cls.lpfnWndProc = ParentProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "DrawKitTestParent";
    RegisterClassA(&cls);
    // The parent is created without WS_VISIBLE, so no window appears on the screen during the
    // test.
    HWND parent = CreateWindowExA(0, "DrawKitTestParent", "", WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, cls.hInstance, nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 10, 40, 20, parent, nullptr,
                                 cls.hInstance, nullptr);
    ASSERT_NE(child, nullptr);
    CDrawKit& kit = DrawKit();
    HDC target = GetDC(child);
    HDC dc = target;
    CBufferedDC buffer;
    // Begin exchanges dc for the buffer's own DC, and target keeps the window's, which is needed
    // for ReleaseDC at the end. The buffer has the child's size, 40 by 20.
    ASSERT_TRUE(buffer.Begin(&dc, 40, 20));
    EXPECT_NE(dc, target);
    EXPECT_EQ(kit.BufferedWindow(), child);
    RECT r = {0, 0, 40, 20};
    kit.FillSolid(dc, r, RGB(200, 200, 0));
    // No window is passed, and the buffer's DC is not the child's own. The parent to blend with is
    // therefore found through the window that the kit remembers during a buffered paint.
    kit.RoundCorners(nullptr, dc, r, kCornerTopLeft | kCornerBottomRight);
    auto pixel = [&](int x, int y) { return GetPixel(dc, x, y); };
    // 5 % of the drawn colour over the parent's: red 0 + 200 * 0.05 = 10, green 100 + 5 = 105,
    // blue 200 - 10 = 190.
    EXPECT_EQ(pixel(0, 0), RGB(10, 105, 190));
    EXPECT_EQ(pixel(39, 19), RGB(10, 105, 190));
    EXPECT_EQ(pixel(39, 0), RGB(200, 200, 0));  // corners not asked for stay
    // Two pixels in from the corner the point already lies inside the curve, so the blending must
    // not reach it.
    EXPECT_EQ(pixel(2, 2), RGB(200, 200, 0));
    // The buffer ends while the child's DC is still held, and the kit then forgets the buffered
    // window. Destroying the parent afterwards destroys the child too.
    buffer.End();
    EXPECT_EQ(kit.BufferedWindow(), nullptr);
    ReleaseDC(child, target);
    DestroyWindow(parent);
}

}  // namespace
