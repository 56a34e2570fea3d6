// The raster core on plain pixmaps: coverage at pixel centres, clipping,
// blend modes, tint, shapes and blits into opaque and transparent targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/raster.h"

namespace {

using plat::Blend;
using plat::ClipBox;
using plat::MakePixel;
using plat::Paint;
using plat::Pixel;
using plat::Pixmap;

// A pixel holds alpha in the top byte, then red, green and blue, the layout that Split takes
// apart.
constexpr Pixel kBlack = 0xFF000000u;
constexpr Pixel kWhite = 0xFFFFFFFFu;

// Adds each comparison as 0 or 1. Painted pixels that happen to equal the background are not
// counted, so tests use colours that differ from it.
int CountNot(const Pixmap& p, Pixel background) {
    int n = 0;
    for (Pixel q : p.pixels) n += q != background;
    return n;
}

// The box of pixels that differ from the background: x0, y0, x1, y1 (exclusive).
std::vector<int> Bounds(const Pixmap& p, Pixel background) {
    // The box starts inside out, so the first differing pixel sets all four sides. If nothing
    // differs, the result is width, height, -1, -1.
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    return {x0, y0, x1, y1};
}

ClipBox All(const Pixmap& p) { return ClipBox{0, 0, p.width, p.height}; }

Paint Colour(int r, int g, int b, float alpha = 1.0f, Blend blend = Blend::Alpha) {
    return Paint{r, g, b, alpha, blend};
}

struct Channels {
    int a, r, g, b;
};
// Gives the stored channels, which are still multiplied by the alpha: half-transparent red yields
// a and r both 128, not 255.
Channels Split(Pixel p) { return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)}; }

// ---------------------------------------------------------------------------

struct SpanCase {
    // The edges go into FillRect; first and count describe the painted run after clipping to the
    // 32 pixel wide target.
    float x0, x1;
    int first, count;
};

TEST(CanvasCoverage, RectanglesCoverPixelsWhoseCentresLieInside) {
    const SpanCase cases[] = {
        {0, 16, 0, 16},   // whole pixels: exactly 0..15
        {2.4f, 5.6f, 2, 4},  // centres 2.5 .. 5.5
        {2.6f, 5.4f, 3, 2},  // centres 3.5, 4.5
        {-3, 2, 0, 2},    // clipped by the pixmap's left edge
        {30, 40, 30, 2},  // and by its right edge
        {5, 5, 0, 0},     // empty
        {9, 4, 4, 5},     // corners in either order
    };
    for (const SpanCase& c : cases) {
        Pixmap p(32, 4, kBlack);
        // The vertical edges 1 and 2 hold one centre, 1.5, so row 1 alone is painted. Counting
        // over the whole pixmap then also catches paint that strays into another row.
        plat::FillRect(p, All(p), c.x0, 1, c.x1, 2, Colour(255, 255, 255));
        EXPECT_EQ(CountNot(p, kBlack), c.count) << c.x0 << ".." << c.x1;
        for (int x = 0; x < 32; ++x) {
            bool inside = x >= c.first && x < c.first + c.count;
            EXPECT_EQ(p.At(x, 1), inside ? kWhite : kBlack) << c.x0 << ".." << c.x1 << " at " << x;
        }
    }
}

TEST(CanvasCoverage, ClipBoxLimitsEveryPrimitive) {
    // The box covers columns 4 to 11 and rows 5 to 10, 48 pixels. Each primitive below is larger
    // than the box on every side, so the box alone decides what gets painted.
    const ClipBox clip{4, 5, 8, 6};
    Pixmap src(40, 40, kWhite);
    std::vector<Pixmap> results;
    for (int kind = 0; kind < 5; ++kind) {
        Pixmap p(24, 24, kBlack);
        Paint paint = Colour(255, 255, 255);
        switch (kind) {
            case 0: plat::FillRect(p, clip, -10, -10, 100, 100, paint); break;
            case 1: {
                // The long side of this triangle runs along x + y = 150, far beyond the box's last
                // corner, where the sum is 23.
                const float tri[] = {-50, -50, 200, -50, -50, 200};
                plat::FillPolygon(p, clip, tri, 3, paint);
                break;
            }
            case 2: {
                plat::Affine m;
                // The ellipse is centred on (12, 12) with radius 32, while the farthest corner of
                // the clip box is less than 11 away.
                m.tx = -20;
                m.ty = -20;
                plat::FillEllipse(p, clip, m, 64, 64, paint);
                break;
            }
            case 3: {
                plat::Affine m;
                m.tx = -3;
                m.ty = -3;
                plat::DrawPixmap(p, clip, src, 0, 0, 40, 40, m, paint, false);
                break;
            }
            case 4: {
                plat::Affine m;  // rotated a little: the general path
                // Mapped back, the corner (4, 5) of the clip box lies near (12.4, 10.7) in the
                // source and the corner (12, 11) near (21.4, 15). Both are far from the edges of
                // the 40 by 40 picture, so filtering mixes nothing but white.
                m.a = 0.98f;
                m.b = -0.2f;
                m.c = 0.2f;
                m.d = 0.98f;
                m.tx = -6;
                m.ty = -8;
                plat::DrawPixmap(p, clip, src, 0, 0, 40, 40, m, paint, true);
                break;
            }
        }
        EXPECT_EQ(Bounds(p, kBlack), (std::vector<int>{4, 5, 12, 11})) << "primitive " << kind;
        // The bounds alone would accept a shape with holes; the count of 8 * 6 shows that the box
        // is full.
        EXPECT_EQ(CountNot(p, kBlack), 48) << "primitive " << kind;
    }
}

TEST(CanvasCoverage, ClipBoxBeyondThePixmapAndEmptyTargetsAreSafe) {
    Pixmap p(8, 8, kBlack);
    // Edges and clip box far outside the target are cut down to its 64 pixels.
    plat::FillRect(p, ClipBox{-100, -100, 1000, 1000}, -1e9f, -1e9f, 1e9f, 1e9f, Colour(255, 255, 255));
    EXPECT_EQ(CountNot(p, kBlack), 64);
    Pixmap empty;
    // A pixmap without pixels has nothing to compare, so these two calls pass by returning without
    // touching memory.
    plat::FillRect(empty, ClipBox{0, 0, 10, 10}, 0, 0, 5, 5, Colour(255, 255, 255));
    plat::Affine m;
    plat::DrawPixmap(empty, ClipBox{0, 0, 10, 10}, p, 0, 0, 8, 8, m, Colour(255, 255, 255), false);
    Pixmap q(8, 8, kBlack);
    // A clip box of negative width counts as empty and must not be taken as reaching to the left
    // of its corner.
    plat::FillRect(q, ClipBox{2, 2, -5, 4}, 0, 0, 8, 8, Colour(255, 255, 255));
    // NaN compares false with everything, so it slips through a limit check of the wrong form, and
    // turning it into an int is undefined. The fill has to drop out instead.
    plat::FillRect(q, All(q), NAN, 0, 8, 8, Colour(255, 255, 255));
    EXPECT_EQ(CountNot(q, kBlack), 0);
}

// ---------------------------------------------------------------------------
// Blend modes on a known pair: target (200, 100, 50) opaque, paint colour
// (100, 200, 255).

struct BlendCase {
    const char* name;
    Blend blend;
    float alpha;
    double r, g, b;  // expected, within one step
};

TEST(CanvasBlend, EachModeCombinesAKnownPairOfPixels) {
    // Alpha moves the target towards the paint: 50 + (255 - 50) * 0.5 = 152.5. Light adds the
    // weighted paint and stops at 255: 200 + 100 * 0.5 = 250. Shade multiplies by a factor between
    // 1 and paint / 255: 200 * 100 / 255 is about 78. Mask draws in full from one half up and
    // otherwise not at all.
    const BlendCase cases[] = {
        {"alpha half", Blend::Alpha, 0.5f, 150, 150, 152.5},
        {"alpha full", Blend::Alpha, 1.0f, 100, 200, 255},
        {"alpha none", Blend::Alpha, 0.0f, 200, 100, 50},
        {"light half", Blend::Light, 0.5f, 250, 200, 177.5},
        {"light saturates", Blend::Light, 1.0f, 255, 255, 255},
        {"shade full", Blend::Shade, 1.0f, 200 * 100 / 255.0, 100 * 200 / 255.0, 50},
        {"shade half", Blend::Shade, 0.5f, 200 * (0.5 + 0.5 * 100 / 255.0), 100 * (0.5 + 0.5 * 200 / 255.0), 50},
        {"mask at one half", Blend::Mask, 0.5f, 100, 200, 255},
        {"mask below one half", Blend::Mask, 0.45f, 200, 100, 50},
        {"solid ignores alpha", Blend::Solid, 0.2f, 100, 200, 255},
    };
    const Pixel target = MakePixel(255, 200, 100, 50);
    for (const BlendCase& c : cases) {
        // Shapes and images take the same way through each mode.
        for (int as_image = 0; as_image < 2; ++as_image) {
            // Only the middle 2 by 2 pixels are painted, so the corners checked at the end must
            // keep the target colour.
            Pixmap p(4, 4, target);
            Paint paint = Colour(100, 200, 255, c.alpha, c.blend);
            if (as_image) {
                // A white picture tinted by the paint colour.
                Pixmap src(2, 2, kWhite);
                plat::Affine m;
                m.tx = 1;
                m.ty = 1;
                // White times the tint is the paint colour itself, so the picture has to match the
                // plain shape. It sits on whole pixels, where filtering changes nothing.
                plat::DrawPixmap(p, All(p), src, 0, 0, 2, 2, m, paint, true);
            } else {
                plat::FillRect(p, All(p), 1, 1, 3, 3, paint);
            }
            Channels ch = Split(p.At(1, 1));
            EXPECT_EQ(ch.a, 255) << c.name;
            // Some expected values are fractions, such as 152.5, and channels are whole numbers,
            // so one step of rounding is allowed; the extra 0.01 absorbs error in the doubles.
            EXPECT_NEAR(ch.r, c.r, 1.01) << c.name << (as_image ? " image" : " shape");
            EXPECT_NEAR(ch.g, c.g, 1.01) << c.name << (as_image ? " image" : " shape");
            EXPECT_NEAR(ch.b, c.b, 1.01) << c.name << (as_image ? " image" : " shape");
            EXPECT_EQ(p.At(0, 0), target) << c.name;
            EXPECT_EQ(p.At(3, 3), target) << c.name;
        }
    }
}

TEST(CanvasBlend, SourceAlphaWeighsEveryMode) {
    // A half-transparent white source pixel over a grey target.
    const Pixel grey = MakePixel(255, 100, 100, 100);
    // Stored as 128 in all four channels, since the colour is multiplied by the alpha. The dark
    // one keeps the alpha 128 with colour 0.
    const Pixel half_white = plat::Premultiply(128, 255, 255, 255);
    const Pixel half_dark = plat::Premultiply(128, 0, 0, 0);
    struct Case {
        Blend blend;
        Pixel source;
        int expect;
    } cases[] = {
        {Blend::Alpha, half_white, 178},  // 255 * .5 + 100 * .5
        {Blend::Light, half_white, 228},  // 100 + 128
        {Blend::Shade, half_dark, 50},    // only half covered: 100 * .5
        {Blend::Shade, half_white, 100},  // white multiplies nothing away
        {Blend::Mask, half_white, 255},   // alpha 128 passes, drawn opaque
        {Blend::Mask, plat::Premultiply(127, 255, 255, 255), 100},
        {Blend::Solid, plat::Premultiply(0, 255, 255, 255), 0},  // transparent source is black
    };
    // One pixel over one pixel with white paint at full alpha, so the source's own alpha is the
    // only weight. For Alpha that gives 128 + 100 * 127 / 255, about 178.
    for (const Case& c : cases) {
        Pixmap p(1, 1, grey);
        Pixmap src(1, 1, c.source);
        plat::DrawPixmap(p, All(p), src, 0, 0, 1, 1, plat::Affine{}, Colour(255, 255, 255, 1, c.blend), false);
        Channels ch = Split(p.At(0, 0));
        // An opaque target stays opaque in each mode, even when Solid copies a fully transparent
        // source over it.
        EXPECT_EQ(ch.a, 255);
        EXPECT_NEAR(ch.r, c.expect, 1) << int(c.blend) << " " << std::hex << c.source;
        // Source and target are both grey, so the channels must round alike; a difference would
        // show as a colour cast.
        EXPECT_EQ(ch.r, ch.g);
        EXPECT_EQ(ch.g, ch.b);
    }
}

TEST(CanvasBlend, ColourTintsImagePixels) {
    Pixmap src(3, 1);
    src.At(0, 0) = kWhite;
    src.At(1, 0) = MakePixel(255, 128, 64, 200);
    src.At(2, 0) = plat::Premultiply(128, 255, 255, 255);
    Pixmap p(3, 1, kBlack);
    // Each channel is multiplied by tint / 255: green 64 becomes 64 * 128 / 255, about 32, and
    // blue vanishes. The third pixel is half covered, so its stored 128 gives red 128 and green 64
    // over black.
    plat::DrawPixmap(p, All(p), src, 0, 0, 3, 1, plat::Affine{}, Colour(255, 128, 0), false);
    Channels a = Split(p.At(0, 0)), b = Split(p.At(1, 0)), c = Split(p.At(2, 0));
    EXPECT_EQ(a.r, 255);
    EXPECT_NEAR(a.g, 128, 1);
    EXPECT_EQ(a.b, 0);
    EXPECT_EQ(b.r, 128);
    EXPECT_NEAR(b.g, 32, 1);
    EXPECT_EQ(b.b, 0);
    EXPECT_NEAR(c.r, 128, 1);  // half covered, over black
    EXPECT_NEAR(c.g, 64, 1);
    EXPECT_EQ(c.b, 0);
}

TEST(CanvasBlend, TransparentTargetsKeepPremultipliedAlpha) {
    // Offscreen pictures start transparent and take the source's coverage.
    Pixmap p(2, 1, 0);
    const Pixel half_red = plat::Premultiply(128, 255, 0, 0);
    Pixmap src(1, 1, half_red);
    plat::DrawPixmap(p, All(p), src, 0, 0, 1, 1, plat::Affine{}, Colour(255, 255, 255), false);
    // Over a fully transparent pixel the source must arrive unchanged, without rounding, alpha
    // included.
    EXPECT_EQ(p.At(0, 0), half_red);
    EXPECT_EQ(p.At(1, 0), 0u);
    plat::DrawPixmap(p, All(p), src, 0, 0, 1, 1, plat::Affine{}, Colour(255, 255, 255), false);
    Channels ch = Split(p.At(0, 0));
    EXPECT_NEAR(ch.a, 192, 1);  // .5 + .5 * .5
    // Red and alpha go through the same sum from equal values, so they must stay exactly equal. A
    // red above the alpha would break the premultiplied form.
    EXPECT_EQ(ch.r, ch.a);       // still pure red
    EXPECT_EQ(ch.g, 0);
    plat::FillRect(p, All(p), 1, 0, 2, 1, Colour(0, 0, 255, 0.25f));
    // 0.25 * 255 rounds to 64, which is both the alpha and the stored blue.
    EXPECT_EQ(p.At(1, 0), plat::Premultiply(64, 0, 0, 255));
    int a, r, g, b;
    plat::Unpremultiply(p.At(1, 0), a, r, g, b);
    // Dividing by the alpha brings back the full blue of 255, so no colour was lost in the faint
    // fill.
    EXPECT_EQ(b, 255);
}

// ---------------------------------------------------------------------------
// Shapes

TEST(CanvasShapes, PolygonsFillByTheEvenOddRule) {
    Pixmap p(20, 20, kBlack);
    // Corners are x, y pairs, and the number passed to FillPolygon counts points, not floats: 8
    // floats, 4 points.
    const float square[] = {2, 2, 18, 2, 18, 18, 2, 18};
    plat::FillPolygon(p, All(p), square, 4, Colour(255, 255, 255));
    EXPECT_EQ(Bounds(p, kBlack), (std::vector<int>{2, 2, 18, 18}));
    EXPECT_EQ(CountNot(p, kBlack), 256);
    // The same square walked around twice covers nothing.
    Pixmap q(20, 20, kBlack);
    // A line from any inside point now crosses two edges that lie on each other. Two is even, so
    // the point counts as outside.
    const float twice[] = {2, 2, 18, 2, 18, 18, 2, 18, 2, 2, 18, 2, 18, 18, 2, 18};
    plat::FillPolygon(q, All(q), twice, 8, Colour(255, 255, 255));
    EXPECT_EQ(CountNot(q, kBlack), 0);
    // A frame: outer square, then the inner one, as one outline.
    Pixmap f(20, 20, kBlack);
    // The outline returns to (0, 0), steps to (5, 5), goes around the inner square and closes back
    // to (0, 0). The joining edge is walked twice and cancels itself, so no seam appears in the
    // frame.
    const float frame[] = {0, 0, 20, 0, 20, 20, 0, 20, 0, 0, 5, 5, 5, 15, 15, 15, 15, 5, 5, 5};
    plat::FillPolygon(f, All(f), frame, 10, Colour(255, 255, 255));
    EXPECT_EQ(f.At(10, 10), kBlack);
    EXPECT_EQ(f.At(2, 10), kWhite);
    EXPECT_EQ(CountNot(f, kBlack), 400 - 100);
}

TEST(CanvasShapes, EllipsesFillTheirBoxSymmetrically) {
    Pixmap p(20, 20, kBlack);
    plat::Affine m;
    m.tx = 2;
    m.ty = 2;
    plat::FillEllipse(p, All(p), m, 16, 16, Colour(255, 255, 255));
    EXPECT_EQ(Bounds(p, kBlack), (std::vector<int>{2, 2, 18, 18}));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The circle's centre is (10, 10), on the border between pixels 9 and 10, so column x
            // mirrors to 19 - x. Width and height are equal, so swapping x and y must change
            // nothing either.
            EXPECT_EQ(p.At(x, y), p.At(19 - x, y)) << x << "," << y;
            EXPECT_EQ(p.At(x, y), p.At(x, 19 - y)) << x << "," << y;
            EXPECT_EQ(p.At(x, y), p.At(y, x)) << x << "," << y;
        }
    EXPECT_EQ(p.At(2, 2), kBlack);
    EXPECT_EQ(p.At(10, 10), kWhite);
    // The area of a circle of radius 8 is about 201 pixels; the margin of 10 leaves room for the
    // stepped edge.
    EXPECT_NEAR(CountNot(p, kBlack), 3.14159 * 64, 10);
    // Rotated by a quarter turn through the map, a wide oval stands upright.
    Pixmap q(20, 20, kBlack);
    plat::Affine r;
    // The map is x = 14 - v, y = 2 + u. With u up to 16 and v up to 8 the oval spans x 6 to 14 and
    // y 2 to 18.
    r.a = 0;
    r.b = -1;
    r.c = 1;
    r.d = 0;
    r.tx = 14;
    r.ty = 2;
    plat::FillEllipse(q, All(q), r, 16, 8, Colour(255, 255, 255));
    EXPECT_EQ(Bounds(q, kBlack), (std::vector<int>{6, 2, 14, 18}));
}

// The ends lie on pixel centres and both are painted, so a line from 0.5 to 9.5 lights ten pixels.
// Lines drawn upwards count the same, and one without length still lights its single pixel.
TEST(CanvasShapes, ThinLinesLightOnePixelPerStepWithBothEnds) {
    struct Case {
        float x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {0.5f, 5.5f, 9.5f, 5.5f, {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
        {3.5f, 6.5f, 3.5f, 2.5f, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
        {0.5f, 0.5f, 4.5f, 4.5f, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {6.5f, 6.5f, 6.5f, 6.5f, {{6, 6}}},
    };
    for (const Case& c : cases) {
        Pixmap p(12, 12, kBlack);
        plat::StrokeLine(p, All(p), c.x0, c.y0, c.x1, c.y1, 1, Colour(255, 255, 255));
        EXPECT_EQ(CountNot(p, kBlack), int(c.pixels.size())) << c.x0 << "," << c.y0;
        for (auto [x, y] : c.pixels) EXPECT_EQ(p.At(x, y), kWhite) << x << "," << y;
    }
    // A wide line: a band around the segment, square ends.
    Pixmap p(12, 12, kBlack);
    // Half the width, 1.5, is added on both sides and beyond both ends: x from 1 to 10 and y from
    // 4 to 7, which is 9 * 3 = 27 pixels.
    plat::StrokeLine(p, All(p), 2.5f, 5.5f, 8.5f, 5.5f, 3, Colour(255, 255, 255));
    EXPECT_EQ(Bounds(p, kBlack), (std::vector<int>{1, 4, 10, 7}));
    EXPECT_EQ(CountNot(p, kBlack), 27);
}

// ---------------------------------------------------------------------------
// Blits

Pixmap Numbered(int w, int h) {
    // Red tells the column and green the row, so each pixel has a colour of its own and a
    // misplaced one is noticed. The fixed blue of 7 keeps them all different from the black
    // background.
    Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = MakePixel(255, 10 + x, 100 + y, 7);
    return p;
}

TEST(CanvasBlit, WholePixelBlitsCopyExactlyTheirBox) {
    const Pixmap src = Numbered(5, 3);
    struct Case {
        float tx, ty;
        int x, y;  // where source pixel (0, 0) lands
    } cases[] = {{3, 4, 3, 4}, {3.4f, 4.6f, 3, 5}, {-2, -1, -2, -1}, {14, 9, 14, 9}};
    // A fractional place goes by the pixel centres: from 3.4 the first centre inside is 3.5, so
    // column 3; from 4.6 it is 5.5, so row 5.
    for (const Case& c : cases) {
        Pixmap p(16, 10, kBlack);
        plat::Affine m;
        m.tx = c.tx;
        m.ty = c.ty;
        // Filtering is switched on, yet the pixels must come through unmixed even at 3.4 and 4.6:
        // a pure shift copies.
        plat::DrawPixmap(p, All(p), src, 0, 0, 5, 3, m, Colour(255, 255, 255), true);
        int expected = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x) {
                int sx = x - c.x, sy = y - c.y;
                bool inside = sx >= 0 && sx < 5 && sy >= 0 && sy < 3;
                // Counts how much of the picture falls on the target. At (14, 9) that is two
                // columns of one row, 2 pixels; at (-2, -1) it is 3 * 2 = 6.
                expected += inside;
                EXPECT_EQ(p.At(x, y), inside ? src.At(sx, sy) : kBlack) << c.tx << "," << c.ty << " at " << x << "," << y;
            }
        EXPECT_EQ(CountNot(p, kBlack), expected);
    }
}

TEST(CanvasBlit, SourceBoxIsReadOnlyInsideTheSource) {
    const Pixmap src = Numbered(4, 4);
    Pixmap p(8, 8, kBlack);
    plat::Affine m;
    m.tx = 2;
    m.ty = 2;
    // The box reaches past the source's corner: only the inside part shows,
    // at the place the box's corner gives it.
    plat::DrawPixmap(p, All(p), src, 2, 2, 4, 4, m, Colour(255, 255, 255), false);
    EXPECT_EQ(Bounds(p, kBlack), (std::vector<int>{2, 2, 4, 4}));
    EXPECT_EQ(p.At(2, 2), src.At(2, 2));
    EXPECT_EQ(p.At(3, 3), src.At(3, 3));
    Pixmap q(8, 8, kBlack);
    // The box starts two columns left of the source and one row above it, so source pixel (0, 0)
    // moves to (2 + 2, 2 + 1) = (4, 3). Two columns and three rows remain inside, which is 6
    // pixels.
    plat::DrawPixmap(q, All(q), src, -2, -1, 4, 4, m, Colour(255, 255, 255), false);
    EXPECT_EQ(Bounds(q, kBlack), (std::vector<int>{4, 3, 6, 6}));
    EXPECT_EQ(q.At(4, 3), src.At(0, 0));
    // A box entirely outside the source and one of negative width add nothing, so the count below
    // stays at the 6 from the call before.
    plat::DrawPixmap(q, All(q), src, 10, 10, 4, 4, m, Colour(255, 255, 255), false);
    plat::DrawPixmap(q, All(q), src, 0, 0, -4, 4, m, Colour(255, 255, 255), false);
    EXPECT_EQ(CountNot(q, kBlack), 6);
}

TEST(CanvasBlit, QuarterTurnsAndMirrorsMapPixelsExactly) {
    const Pixmap src = Numbered(4, 2);
    struct Case {
        const char* name;
        plat::Affine m;
        // target pixel of source pixel (i, j): x = X0 + XI * i + XJ * j, y likewise
        int x0, xi, xj, y0, yi, yj;
    } cases[] = {
        {"quarter turn", {0, -1, 1, 0, 10, 10}, 9, 0, -1, 10, 1, 0},
        {"half turn", {-1, 0, 0, -1, 10, 10}, 9, -1, 0, 9, 0, -1},
        {"three quarters", {0, 1, -1, 0, 10, 10}, 10, 0, 1, 9, -1, 0},
        {"mirror x", {-1, 0, 0, 1, 10, 10}, 9, -1, 0, 10, 0, 1},
        {"mirror y", {1, 0, 0, -1, 10, 10}, 10, 1, 0, 9, 0, -1},
    };
    // For the quarter turn x = 10 - v, so source row 0 lies between x 9 and 10 and lands in column
    // 9, and row 1 in column 8. That is where x0 = 9 and xj = -1 come from.
    for (const auto& c : cases) {
        // Exact turns and mirrors must give the same pixels with the filter on or off.
        for (int filtered = 0; filtered < 2; ++filtered) {
            Pixmap p(20, 20, kBlack);
            plat::DrawPixmap(p, All(p), src, 0, 0, 4, 2, c.m, Colour(255, 255, 255), filtered != 0);
            // All 4 * 2 source pixels appear once: none is dropped at an edge and none is drawn
            // double.
            EXPECT_EQ(CountNot(p, kBlack), 8) << c.name;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 4; ++i) {
                    int x = c.x0 + c.xi * i + c.xj * j, y = c.y0 + c.yi * i + c.yj * j;
                    EXPECT_EQ(p.At(x, y), src.At(i, j)) << c.name << " pixel " << i << "," << j;
                }
        }
    }
}

TEST(CanvasBlit, ScaledBlitsCoverTheScaledBox) {
    // Scaled by 2 and 3 from the corner (1, 1), the 3 by 2 picture fills x and y from 1 up to 7.
    Pixmap src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.At(x, y) = MakePixel(255, 40 + 80 * x, 50 + 100 * y, 9);
    plat::Affine m;
    m.a = 2;
    m.d = 3;
    m.tx = 1;
    m.ty = 1;
    Pixmap nearest(12, 12, kBlack);
    plat::DrawPixmap(nearest, All(nearest), src, 0, 0, 3, 2, m, Colour(255, 255, 255), false);
    EXPECT_EQ(Bounds(nearest, kBlack), (std::vector<int>{1, 1, 7, 7}));
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x) EXPECT_EQ(nearest.At(x, y), src.At((x - 1) / 2, (y - 1) / 3)) << x << "," << y;
    // Filtered: the same box; the corners keep the source's corner pixels
    // (edges are clamped, nothing bleeds in from outside) and pixels between
    // source centres blend their neighbours.
    Pixmap smooth(12, 12, kBlack);
    plat::DrawPixmap(smooth, All(smooth), src, 0, 0, 3, 2, m, Colour(255, 255, 255), true);
    EXPECT_EQ(Bounds(smooth, kBlack), (std::vector<int>{1, 1, 7, 7}));
    // The centre of pixel (1, 1) maps to 0.25 in x, left of the first source centre at 0.5.
    // Clamping takes the corner pixel alone there.
    EXPECT_EQ(smooth.At(1, 1), src.At(0, 0));
    EXPECT_EQ(smooth.At(6, 6), src.At(2, 1));
    // The centre 2.5 maps back to (2.5 - 1) / 2 = 0.75, a quarter past the first source centre at
    // 0.5, and 40 + 80 * 0.25 = 60.
    EXPECT_NEAR(Split(smooth.At(2, 1)).r, 60, 1.5);   // a quarter of the way from 40 to 120
    EXPECT_NEAR(Split(smooth.At(3, 1)).r, 100, 1.5);  // three quarters
    EXPECT_EQ(Split(smooth.At(3, 1)).a, 255);
    // In y the centre 3.5 maps to 2.5 / 3, a third of the way past the centre of row 0, so green
    // is about 83.
    EXPECT_NEAR(Split(smooth.At(1, 3)).g, 50 + 100 * (2.5 / 3 - 0.5), 1.5);  // rows blend too
}

TEST(CanvasBlit, SingularOrNonFiniteMapsDrawNothing) {
    const Pixmap src = Numbered(3, 3);
    Pixmap p(8, 8, kBlack);
    plat::Affine zero;
    // With all four factors zero the map has no inverse, so no target pixel can be traced back to
    // the source.
    zero.a = 0;
    zero.d = 0;
    plat::DrawPixmap(p, All(p), src, 0, 0, 3, 3, zero, Colour(255, 255, 255), true);
    plat::Affine inf;
    inf.tx = INFINITY;
    plat::DrawPixmap(p, All(p), src, 0, 0, 3, 3, inf, Colour(255, 255, 255), true);
    plat::Affine nan;
    nan.a = NAN;
    plat::DrawPixmap(p, All(p), src, 0, 0, 3, 3, nan, Colour(255, 255, 255), true);
    // One count at the end serves all three calls, as each has to leave the pixmap black.
    EXPECT_EQ(CountNot(p, kBlack), 0);
}

TEST(CanvasBlit, RandomMapsStayInsideTheClipBox) {
    // Many random maps, boxes and clip boxes through every path: nothing
    // outside the clip box changes (and, under a memory checker, nothing is
    // read outside the source).
    std::mt19937 rng(12345);
    // The seed is fixed, so a run can be repeated, but the library is free in how its
    // distributions use the numbers: another standard library gives other cases. Both ends of pick
    // are included.
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    Pixmap src(13, 9);
    // Every third pixel is opaque white; the rest take alphas spread over 0 to 255, so opaque,
    // soft and nearly clear pixels stand side by side.
    for (std::size_t i = 0; i < src.pixels.size(); ++i)
        src.pixels[i] = i % 3 ? plat::Premultiply(int(i * 37 % 256), 200, 100, 50) : kWhite;
    const Pixel marker = MakePixel(255, 1, 2, 3);
    const Blend blends[] = {Blend::Alpha, Blend::Light, Blend::Shade, Blend::Mask, Blend::Solid};
    for (int n = 0; n < 3000; ++n) {
        Pixmap p(40, 30, marker);
        // Width and height can be zero or negative. The inside test further down is then false for
        // all pixels, and the whole pixmap must keep the marker.
        ClipBox clip{pick(-10, 35), pick(-10, 25), pick(-5, 50), pick(-5, 40)};
        plat::Affine m;
        switch (n % 4) {
            case 0: break;  // whole-pixel translation
            case 1: m.a = pick(0, 1) ? 1 : -1; m.d = pick(0, 1) ? 1 : -1; break;
            case 2: {
                float r = uni(0, 6.3f), sx = uni(-3, 3), sy = uni(-3, 3);
                m.a = std::cos(r) * sx;
                m.b = -std::sin(r) * sy;
                m.c = std::sin(r) * sx;
                m.d = std::cos(r) * sy;
                break;
            }
            case 3: {
                int q = pick(0, 3);
                // The tables give exact 0, 1 and -1. std::cos of a float quarter turn leaves a
                // tiny remainder, and the map would not be an exact quarter turn.
                const float c[4] = {1, 0, -1, 0}, s[4] = {0, 1, 0, -1};
                m.a = c[q];
                m.b = -s[q];
                m.c = s[q];
                m.d = c[q];
                break;
            }
        }
        m.tx = uni(-20, 60);
        m.ty = uni(-20, 50);
        // A multiple of 8 is also one of 4, so this rounds pure shifts only: half of them land on
        // whole pixels, the other half keep their fractions.
        if (n % 8 == 0) {
            m.tx = std::round(m.tx);
            m.ty = std::round(m.ty);
        }
        // Alpha reaches a little below 0 and above 1, so values out of range go through the blends
        // too.
        Paint paint = Colour(pick(0, 255), pick(0, 255), pick(0, 255), uni(-0.2f, 1.2f), blends[pick(0, 4)]);
        // The source box may start before the picture, end after it, lie outside it or have a size
        // of zero or less.
        plat::DrawPixmap(p, clip, src, pick(-4, 12), pick(-4, 8), pick(-2, 16), pick(-2, 12), m, paint, pick(0, 1));
        // The corners come in any order and often lie off the target.
        if (n % 5 == 0) plat::FillRect(p, clip, uni(-50, 90), uni(-50, 80), uni(-50, 90), uni(-50, 80), paint);
        if (n % 7 == 0) {
            const float poly[] = {uni(-20, 60), uni(-20, 50), uni(-20, 60), uni(-20, 50), uni(-20, 60), uni(-20, 50)};
            plat::FillPolygon(p, clip, poly, 3, paint);
            // The line reuses the triangle's first two points, and its width can come close to
            // zero.
            plat::StrokeLine(p, clip, poly[0], poly[1], poly[2], poly[3], uni(0, 4), paint);
            plat::FillEllipse(p, clip, m, uni(-10, 30), uni(-10, 30), paint);
        }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                if (!inside) {
                    // Outside the clip box even one changed pixel ends the test; the case number
                    // gives n, from which the branches for the map and the extra shapes follow.
                    ASSERT_EQ(p.At(x, y), marker) << "case " << n << " at " << x << "," << y;
                }
            }
    }
}

}  // namespace
