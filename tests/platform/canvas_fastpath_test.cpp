// The canvas's fast paths against its general ones, pixel for pixel: the
// whole-pixel blit, the quarter-turn index remap and the scaled blit against
// the sampling blit, wide fills against one pixel at a time, the waiting clear
// against a clear done at once, and the stacked ovals against one oval after
// another.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/image.h"
#include "platform/raster.h"
#include "platform/raster_blit.h"
#include "tests/support/scratch_screen.h"

namespace {

using plat::Affine;
using plat::Blend;
using plat::ClipBox;
using plat::MakePixel;
using plat::Paint;
using plat::Pixel;
using plat::Pixmap;

// Premultiplied noise: every channel at most the alpha.
Pixmap Noise(int w, int h, unsigned seed, bool opaque) {
    // The generator starts from the seed on each call, so the same size, seed and flag give the
    // same picture on every run and a failure can be repeated.
    std::mt19937 rng(seed);
    Pixmap p(w, h);
    for (Pixel& q : p.pixels) {
        // An opaque picture draws no number for its alpha, so one seed gives unrelated colours
        // with and without the flag.
        const int a = opaque ? 255 : int(rng() % 256);
        // The language leaves the order of a call's arguments open, so the three colour draws may
        // change places between compilers. The tests here compare two results made from one
        // picture, so no fixed colour is expected.
        q = plat::Premultiply(a, int(rng() % 256), int(rng() % 256), int(rng() % 256));
    }
    return p;
}

// Pictures the blits treat differently: fully opaque (straight row copies,
// the fixed widths 8, 16 and 32 among them), masked with transparent ends
// (opaque runs between skipped ends), soft alpha, nothing at all.
struct Picture {
    const char* name;
    Pixmap pixels;
};

// Built anew on each call from fixed seeds, so the tests that loop over it see the same set. A
// range-for keeps the returned vector alive for the whole loop.
std::vector<Picture> Pictures() {
    std::vector<Picture> out;
    out.push_back({"opaque 16x16", Noise(16, 16, 1, true)});
    out.push_back({"opaque 8x5", Noise(8, 5, 2, true)});
    out.push_back({"opaque 32x9", Noise(32, 9, 3, true)});
    out.push_back({"opaque 21x13", Noise(21, 13, 4, true)});
    Pixmap masked = Noise(16, 16, 5, true);
    // Keeps a disc of radius 7 around 7.5, the point between the two middle pixels. At (1, 7) the
    // squared distance is 42.5, below 49, so the pixel stays; (0, 7) gives 56.5 and is cleared.
    // Rows 0 and 15 become wholly transparent, and row 6 gets a hole at x 4 to 8, which leaves two
    // opaque runs, 1 to 3 and 9 to 14.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) > 49 || (y == 6 && x > 3 && x < 9)) masked.At(x, y) = 0;
    out.push_back({"masked 16x16", masked});
    out.push_back({"soft 13x7", Noise(13, 7, 6, false)});
    out.push_back({"empty 6x6", Pixmap(6, 6, 0)});
    out.push_back({"one pixel", Noise(1, 1, 7, true)});
    return out;
}

struct Ink {
    const char* name;
    Paint paint;
};
// The quarter turn and scaled tests pick inks by index: 0, 1, 4 and 7 in one, 0, 2, 3, 4 and 7 in
// the other. A new ink belongs at the end, or those numbers point at other blends.
const Ink kInks[] = {
    {"plain", {255, 255, 255, 1.0f, Blend::Alpha}},
    {"tinted", {200, 90, 30, 1.0f, Blend::Alpha}},
    {"half alpha", {255, 255, 255, 0.5f, Blend::Alpha}},
    {"tinted faint", {40, 250, 120, 0.3f, Blend::Alpha}},
    {"mask", {255, 255, 255, 1.0f, Blend::Mask}},
    {"mask tinted", {90, 200, 255, 0.8f, Blend::Mask}},
    {"solid", {255, 255, 255, 1.0f, Blend::Solid}},
    {"light", {255, 180, 90, 0.7f, Blend::Light}},
    {"shade", {255, 255, 255, 1.0f, Blend::Shade}},
    {"invisible", {255, 255, 255, 0.0f, Blend::Alpha}},
};

// The places and clip boxes below are written for this size: (47, 39) is the last pixel, so a
// picture placed there shows only its first one.
constexpr int kW = 48, kH = 40;

const ClipBox kClips[] = {
    {0, 0, kW, kH},       // the whole target
    {5, 7, 20, 17},       // a box inside it
    {-10, 30, 100, 100},  // a box reaching past two of its edges
    {12, 12, 0, 9},       // empty
};

// Corners: inside, over each edge, past each edge, far away.
const int kPlaces[][2] = {{10, 9}, {0, 0}, {-5, 3}, {40, -4}, {30, 35}, {-20, -20}, {47, 39}, {-2000, 5}, {3, 1000}};

// Names the whole combination, because the loops stop at the first failing one and nothing else
// tells which it was.
std::string Where(const Picture& pic, const Ink& ink, const ClipBox& c, int x, int y) {
    return std::string(pic.name) + ", " + ink.name + ", clip " + std::to_string(c.x) + "," + std::to_string(c.y) +
           " " + std::to_string(c.w) + "x" + std::to_string(c.h) + ", at " + std::to_string(x) + "," +
           std::to_string(y);
}

// The first pixel that differs, or -1.
long FirstDifference(const Pixmap& a, const Pixmap& b) {
    // Walks the pixels of a and reads b at the same index, so b must be at least as large. The
    // callers compare pixmaps of one size.
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i]) return long(i);
    return -1;
}

// Draws each combination four ways onto copies of the same target: once through the general path,
// then with the spans, through an identity map and without the spans. The last three must equal
// the first. That makes 8 pictures, 10 inks, 4 clip boxes, 9 places and 2 targets, 5760
// combinations.
TEST(CanvasFastPath, WholePixelBlitsMatchTheSamplingBlit) {
    const Pixmap under = Noise(kW, kH, 99, true);
    // A target with alpha below 255 checks the resulting alpha as well, which stays constant on an
    // opaque one.
    const Pixmap under_soft = Noise(kW, kH, 98, false);
    for (const Picture& pic : Pictures()) {
        // The spans describe this one picture's pixels, so they are computed again for each
        // picture and handed only to blits of that picture.
        plat::PixmapSpans spans;
        plat::ComputeSpans(pic.pixels, spans);
        for (const Ink& ink : kInks)
            for (const ClipBox& clip : kClips)
                for (const auto& at : kPlaces)
                    for (const Pixmap* target : {&under, &under_soft}) {
                        const int x = at[0], y = at[1];
                        // The general one: a hair of shear sends the blit through
                        // the sampling path, which lands on the same pixels.
                        Pixmap want = *target;
                        // The 1e-4 moves a row sideways by that much for each row further down.
                        // The tallest picture has 16 rows, so the shift stays below 0.002 pixel,
                        // while a sample at a pixel centre has half a pixel to spare on either
                        // side.
                        plat::DrawPixmap(want, clip, pic.pixels, 0, 0, pic.pixels.width, pic.pixels.height,
                                         Affine{1, 1e-4f, 0, 1, float(x), float(y)}, ink.paint, false);
                        Pixmap fast = *target;
                        plat::BlitWhole(fast, clip, pic.pixels, &spans, x, y, plat::MakeInk(ink.paint));
                        Pixmap by_map = *target;
                        // Filtering is on here although the reference has it off: at whole pixels
                        // the samples fall on source centres, so both must give the same result.
                        plat::DrawPixmapSpans(by_map, clip, pic.pixels, 0, 0, pic.pixels.width, pic.pixels.height,
                                              Affine{1, 0, 0, 1, float(x), float(y)}, ink.paint, true, &spans);
                        Pixmap no_facts = *target;
                        // The spans are optional. With a null pointer the blit has to find out
                        // about transparent pixels by itself and still end with the same picture.
                        plat::BlitWhole(no_facts, clip, pic.pixels, nullptr, x, y, plat::MakeInk(ink.paint));
                        const std::string where = Where(pic, ink, clip, x, y);
                        // ASSERT leaves the test at the first mismatch; with EXPECT one broken
                        // path could print thousands of messages.
                        ASSERT_EQ(FirstDifference(fast, want), -1) << where;
                        ASSERT_EQ(FirstDifference(by_map, want), -1) << where << " (through the map)";
                        ASSERT_EQ(FirstDifference(no_facts, want), -1) << where << " (without the facts)";
                    }
    }
}

// Compares the exact quarter turns with nearly equal maps, on an opaque target only, for the
// plain, tinted, mask and light inks.
TEST(CanvasFastPath, QuarterTurnsMatchTheSamplingBlit) {
    const Pixmap under = Noise(kW, kH, 97, true);
    // b and c of each quarter turn (a = d = 0), and the same map a hair
    // away from it, which samples.
    const int turns[][2] = {{-1, 1}, {1, -1}, {1, 1}, {-1, -1}};
    for (const Picture& pic : Pictures()) {
        for (const auto& t : turns)
            for (const Ink& ink : {kInks[0], kInks[1], kInks[4], kInks[7]})
                for (const ClipBox& clip : kClips)
                    for (const auto& at : kPlaces)
                        for (int part = 0; part < 2; ++part) {
                            // The whole picture, or a box of it reaching past its edge.
                            const int sx = part ? 2 : 0, sy = part ? 1 : 0;
                            const int sw = part ? pic.pixels.width : pic.pixels.width;
                            // The partial box starts at row 1, so height + 3 rows reach four past
                            // the bottom: for a picture 16 high it spans rows 1 to 19 while the
                            // last real row is 15. In the one-pixel picture the box holds no
                            // source pixel at all.
                            const int sh = part ? pic.pixels.height + 3 : pic.pixels.height;
                            // Opposite signs of b and c give a pure rotation, equal signs a turn
                            // with a mirror, since the determinant is -b * c when a and d are
                            // zero.
                            const float b = float(t[0]), c = float(t[1]);
                            Pixmap want = under;
                            // With a and d at 1e-4 instead of 0 the map is no longer an exact
                            // quarter turn. Over the widest picture, 32 pixels, the drift is about
                            // 0.003 pixel, too little to reach a neighbouring source pixel.
                            plat::DrawPixmap(want, clip, pic.pixels, sx, sy, sw, sh,
                                             Affine{1e-4f, b, c, 1e-4f, float(at[0]), float(at[1])}, ink.paint,
                                             false);
                            // One unfiltered reference serves both rounds, as a quarter turn at
                            // whole pixels puts centres on centres and leaves filtering nothing to
                            // mix.
                            for (int filtered = 0; filtered < 2; ++filtered) {
                                Pixmap got = under;
                                plat::DrawPixmap(got, clip, pic.pixels, sx, sy, sw, sh,
                                                 Affine{0, b, c, 0, float(at[0]), float(at[1])}, ink.paint,
                                                 filtered != 0);
                                ASSERT_EQ(FirstDifference(got, want), -1)
                                    << Where(pic, ink, clip, at[0], at[1]) << ", turn " << t[0] << "," << t[1]
                                    << (part ? ", part" : "") << (filtered ? ", filtered" : "");
                            }
                        }
    }
}

TEST(CanvasFastPath, ScaledBlitsMatchTheSamplingBlit) {
    // Scales of each axis (negative: mirrored), with the growth of the level
    // clear banner (just over 1) among them; corners at whole and fractional
    // pixels; the whole picture or a box of it reaching past its edge.
    const float scales[][2] = {{1.002f, 1.002f}, {2, 2}, {0.5f, 0.75f}, {3.7f, 1}, {1, 0.3f},
                               {-1.5f, 1.25f}, {1.1f, -2}, {-0.9f, -0.9f}};
    const float places[][2] = {{10, 9}, {0.5f, 0.25f}, {-5.3f, 3.7f}, {40, -4.5f}, {30.49f, 35.5f}, {-2000, 5}};
    const Pixmap under = Noise(kW, kH, 96, true);
    for (const Picture& pic : Pictures()) {
        for (const auto& sc : scales)
            for (const Ink& ink : {kInks[0], kInks[2], kInks[3], kInks[4], kInks[7]})
                for (const ClipBox& clip : kClips)
                    for (const auto& at : places)
                        for (int part = 0; part < 2; ++part)
                            for (int filtered = 0; filtered < 2; ++filtered) {
                                // The partial box begins one row above the picture and ends two
                                // rows below it, and it runs two columns past the right edge. The
                                // parts outside must be left out without shifting the rest.
                                const int sx = part ? 2 : 0, sy = part ? -1 : 0;
                                const int sw = pic.pixels.width, sh = pic.pixels.height + (part ? 3 : 0);
                                const Affine m{sc[0], 0, 0, sc[1], at[0], at[1]};
                                Pixmap want = under;
                                // The sampling function is called directly, so unlike the tests
                                // above this one needs no nudged map: both sides get the same
                                // matrix and the same filter flag, and filtered results must agree
                                // exactly too.
                                plat::DrawPixmapSampling(want, clip, pic.pixels, sx, sy, sw, sh, m, ink.paint,
                                                         filtered != 0);
                                Pixmap got = under;
                                // The same arguments through the general entry point, which is
                                // free to take a quicker way for a map without rotation or shear.
                                plat::DrawPixmap(got, clip, pic.pixels, sx, sy, sw, sh, m, ink.paint, filtered != 0);
                                ASSERT_EQ(FirstDifference(got, want), -1)
                                    << pic.name << ", " << ink.name << ", scale " << sc[0] << "," << sc[1] << ", at "
                                    << at[0] << "," << at[1] << ", clip " << clip.x << "," << clip.y << " "
                                    << clip.w << "x" << clip.h << (part ? ", part" : "")
                                    << (filtered ? ", filtered" : "");
                            }
    }
}

TEST(CanvasFastPath, WideScaledBlitsMatchTheSamplingBlit) {
    // Wider than the blit's chunk of columns, and tall enough that the mixed
    // rows are kept and replaced many times over.
    const Pixmap pic = Noise(150, 90, 41, false);
    Pixmap under = Noise(700, 300, 42, true);
    for (const float scale : {1.002f, 2.5f, 4.3f, -3.1f}) {
        for (int filtered = 0; filtered < 2; ++filtered) {
            // A negative scale draws leftwards from the corner: 150 columns at -3.1 take 465
            // pixels, so a corner at 690 puts them between 225 and 690. From 3.25 they would
            // nearly all fall off the left edge.
            const Affine m{scale, 0, 0, scale * 0.77f, scale < 0 ? 690.0f : 3.25f, 2.5f};
            Pixmap want = under, got = under;
            const ClipBox clip{0, 0, 700, 300};
            plat::DrawPixmapSampling(want, clip, pic, 0, 0, pic.width, pic.height, m, Paint{}, filtered != 0);
            plat::DrawPixmap(got, clip, pic, 0, 0, pic.width, pic.height, m, Paint{}, filtered != 0);
            EXPECT_EQ(FirstDifference(got, want), -1) << "scale " << scale << (filtered ? ", filtered" : "");
        }
    }
}

TEST(CanvasFastPath, WideFillsMatchOnePixelAtATime) {
    // A fill across many pixels goes through the vector code (eight or four
    // pixels a step, on soft and opaque targets); one pixel wide, it takes
    // the plain sums.
    const Paint paints[] = {{0, 0, 0, 0.75f, Blend::Alpha},   {0, 0, 0, 0.02f, Blend::Alpha},
                            {250, 30, 90, 0.5f, Blend::Alpha}, {255, 255, 255, 0.99f, Blend::Alpha},
                            {10, 200, 30, 1.0f, Blend::Alpha}, {90, 90, 255, 0.4f, Blend::Light}};
    for (const bool opaque : {true, false}) {
        // 43 is no multiple of 8 or 4, so each row leaves three pixels over after the full steps,
        // and the code for the remainder is compared as well.
        const Pixmap under = Noise(43, 5, opaque ? 51 : 52, opaque);
        for (const Paint& paint : paints) {
            const ClipBox clip{0, 0, under.width, under.height};
            Pixmap wide = under, narrow = under;
            plat::FillRect(wide, clip, 0, 0, float(under.width), float(under.height), paint);
            // Column x runs from x to x + 1 and holds just the centre x + 0.5, so each pixel is
            // painted once. Any overlap would blend a column twice and spoil the reference.
            for (int x = 0; x < under.width; ++x)
                plat::FillRect(narrow, clip, float(x), 0, float(x + 1), float(under.height), paint);
            EXPECT_EQ(FirstDifference(wide, narrow), -1)
                << (opaque ? "opaque" : "soft") << " target, alpha " << paint.alpha;
        }
    }
}

// The canvas: a waiting clear must leave the same screen as a clear done at
// once, whatever is drawn after it.
class CanvasWaitingClear : public ::testing::Test {
protected:
    // As a fixture member it is built before each test body and destroyed after it, so the screen
    // it provides has the size of the reference pixmaps throughout.
    kwtest::ScratchScreen screen_{kW, kH};

    static plat::Image Opaque(int w, int h, unsigned seed) { return plat::CreateImage(Noise(w, h, seed, true)); }
    static plat::Image Soft(int w, int h, unsigned seed) { return plat::CreateImage(Noise(w, h, seed, false)); }
};

// Plays each list of steps twice side by side: on a plain pixmap with the raster functions, where
// a clear is painted at once, and on the screen through the canvas calls. The two must match at
// each READ and at the end.
TEST_F(CanvasWaitingClear, LeavesTheScreenAClearAtOnceLeaves) {
    const plat::Image wide = Opaque(kW, 20, 11), tile = Opaque(16, 16, 12), soft = Soft(10, 9, 13);
    const Pixmap start = Noise(kW, kH, 14, true);
    // The cases fill this by position and lean on the defaults, so the order of the fields
    // matters. CLEAR reads the colour and the view, IMAGE the picture, place, view and alpha, RECT
    // the place and view, READ nothing.
    struct Step {
        enum Kind { CLEAR, IMAGE, RECT, READ } kind = CLEAR;
        const plat::Image* image = nullptr;
        float x = 0, y = 0;
        int r = 0, g = 0, b = 0;  // clear colour
        ClipBox view = {0, 0, kW, kH};
        float alpha = 1.0f;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The wide picture is 48 by 20 on a screen of 48 by 40, so one covers half of it. At x 4 it
    // leaves four columns of the clear visible on the left, at x -4 four on the right. In the
    // three bands, the pictures at y 0 and 20 cover everything, including the tile between them.
    const Case cases[] = {
        {"opaque picture over part of it", {{Step::CLEAR}, {Step::IMAGE, &wide, 0, 10}}},
        {"shaken picture", {{Step::CLEAR}, {Step::IMAGE, &wide, 4, 10}, {Step::IMAGE, &wide, -4, 25}}},
        {"covered in three bands",
         {{Step::CLEAR}, {Step::IMAGE, &wide, 0, 0}, {Step::IMAGE, &tile, 3, 22}, {Step::IMAGE, &wide, 0, 20}}},
        {"soft picture", {{Step::CLEAR}, {Step::IMAGE, &soft, 5, 5}}},
        {"faded picture", {{Step::CLEAR}, {Step::IMAGE, &wide, 0, 10, 0, 0, 0, {0, 0, kW, kH}, 0.5f}}},
        {"rectangle first", {{Step::CLEAR}, {Step::RECT, nullptr, 3, 3}, {Step::IMAGE, &wide, 0, 10}}},
        {"read between", {{Step::CLEAR}, {Step::IMAGE, &tile, 2, 2}, {Step::READ}, {Step::IMAGE, &wide, 0, 10}}},
        {"two clears in two colours",
         {{Step::CLEAR, nullptr, 0, 0, 10, 20, 30},
          {Step::IMAGE, &tile, 0, 0},
          {Step::CLEAR, nullptr, 0, 0, 200, 0, 0, {5, 5, 30, 20}},
          {Step::IMAGE, &tile, 20, 8}}},
        {"clear in a viewport", {{Step::CLEAR, nullptr, 0, 0, 0, 90, 0, {-5, 8, 30, 100}}, {Step::IMAGE, &wide, 0, 4}}},
        {"picture past the viewport",
         {{Step::CLEAR}, {Step::IMAGE, &wide, 0, 10, 0, 0, 0, {10, 0, 20, kH}}, {Step::IMAGE, &tile, 30, 30}}},
        {"cleared again over a waiting clear",
         {{Step::CLEAR}, {Step::IMAGE, &wide, 0, 10}, {Step::CLEAR}, {Step::IMAGE, &tile, 8, 8}}},
        {"nothing drawn", {{Step::CLEAR}}},
    };
    for (const Case& c : cases) {
        // The reference clears at once, with a rectangle of the raster core.
        Pixmap want = start;
        // Viewport, colour and alpha are global to the canvas, so each case starts by dropping
        // what the one before it set.
        plat::ResetDrawState();
        plat::Screen() = start;
        for (const Step& s : c.steps) {
            const ClipBox& v = s.view;
            switch (s.kind) {
                case Step::CLEAR:
                    // The clear reaches only as far as the viewport. For the view -5, 8, 30, 100
                    // it changes columns 0 to 24 and rows 8 to 39; the noise elsewhere must
                    // survive.
                    plat::FillRect(want, v, float(v.x), float(v.y), float(v.x + v.w), float(v.y + v.h),
                                   Paint{s.r, s.g, s.b, 1.0f, Blend::Solid});
                    // Viewport and colour have to be set before Cls, which works with the values
                    // in force at that moment.
                    plat::SetViewport(v.x, v.y, v.w, v.h);
                    plat::SetClsColor(s.r, s.g, s.b);
                    plat::Cls();
                    break;
                case Step::IMAGE: {
                    // The reference reads the pixels out of the image itself, so both sides draw
                    // the same first frame.
                    const Pixmap& pm = (*s.image)->frames[0];
                    plat::DrawPixmap(want, v, pm, 0, 0, pm.width, pm.height, Affine{1, 0, 0, 1, s.x, s.y},
                                     Paint{255, 255, 255, s.alpha, Blend::Alpha}, false);
                    plat::SetViewport(v.x, v.y, v.w, v.h);
                    plat::SetAlpha(s.alpha);
                    plat::DrawImage(*s.image, s.x, s.y);
                    // Back to full alpha, or a later RECT step would be drawn faded while its
                    // reference is painted at 1.0.
                    plat::SetAlpha(1.0f);
                    break;
                }
                case Step::RECT:
                    plat::FillRect(want, v, s.x, s.y, s.x + 5, s.y + 5, Paint{9, 8, 7, 1.0f, Blend::Alpha});
                    plat::SetViewport(v.x, v.y, v.w, v.h);
                    plat::SetColor(9, 8, 7);
                    plat::DrawRect(s.x, s.y, 5, 5);
                    // The colour also tints pictures, so it returns to white to match the white
                    // paint of the IMAGE reference.
                    plat::SetColor(255, 255, 255);
                    break;
                case Step::READ:
                    // The screen read in the middle of the steps must already show the clear
                    // wherever nothing has covered it.
                    EXPECT_EQ(FirstDifference(plat::Screen(), want), -1) << c.name << ", read between";
                    break;
            }
        }
        EXPECT_EQ(FirstDifference(plat::Screen(), want), -1) << c.name;
    }
}

TEST_F(CanvasWaitingClear, TiledPicturesHideWhatTheyCover) {
    const plat::Image tile = Opaque(16, 16, 21);
    Pixmap want(kW, kH);
    // Noise below the clear makes any pixel that the clear or the tiles miss stand out.
    plat::Screen() = Noise(kW, kH, 22, true);
    plat::SetClsColor(1, 2, 3);
    // This comes before SetViewport because the reference is filled from edge to edge; afterwards
    // the clear would be cut to the small view.
    plat::Cls();
    plat::SetViewport(4, 6, 30, 25);
    plat::TileImage(tile, 3, 5);
    // The reference: the clear, then the tiles laid from (3, 5) inside the viewport.
    want.Fill(MakePixel(255, 1, 2, 3));
    const ClipBox view{4, 6, 30, 25};
    // Steps of 16 put the left edges at -13, 3, 19 and 35. The view spans columns 4 to 33, so the
    // tiles at 3 and 19 are the ones that show.
    for (int ty = 5 - 16; ty < kH; ty += 16)
        for (int tx = 3 - 16; tx < kW; tx += 16)
            plat::DrawPixmap(want, view, tile->frames[0], 0, 0, 16, 16, Affine{1, 0, 0, 1, float(tx), float(ty)},
                             Paint{}, false);
    EXPECT_EQ(FirstDifference(plat::Screen(), want), -1);
}

// Stacked ovals against one oval after another: nested like the power
// item's halo, overlapping apart, rotated, partly off the screen, with
// blends that add, multiply and copy, and invisible ones among them.
TEST(CanvasOvalStack, DrawsWhatOneOvalAfterAnotherDraws) {
    kwtest::ScratchScreen screen(kW, kH);
    // A start picture with soft alpha, so the stack has to get the target's alpha right as well as
    // its colours.
    const Pixmap start = Noise(kW, kH, 31, false);
    struct Case {
        const char* name;
        std::vector<plat::OvalLayer> ovals;
        Blend blend;
        int r, g, b;
        float rotation;
    };
    // Nine circles around (24, 20), from 40 pixels wide down to 8. At i = 8 the corner is (20,
    // 16), the size 8 and the alpha 9 / 30 * 0.8 = 0.24; at i = 0 the alpha is about 0.027.
    std::vector<plat::OvalLayer> nested;
    for (int i = 0; i <= 8; ++i)
        nested.push_back({24.0f - (20 - 2 * i), 20.0f - (20 - 2 * i), float(40 - 4 * i), float(40 - 4 * i),
                          (i + 1) / 30.0f * 0.8f});
    const Case cases[] = {
        {"nested", nested, Blend::Alpha, 255, 255, 255, 0},
        {"nested tinted", nested, Blend::Alpha, 250, 120, 10, 0},
        {"apart and crossing",
         {{-6, -4, 30, 20, 0.4f}, {20, 10, 30, 34, 0.7f}, {10, 5, 12, 40, 1.0f}, {0, 0, 0, 10, 0.5f}},
         Blend::Alpha,
         90,
         200,
         255,
         0},
        {"light", {{2, 2, 40, 30, 0.5f}, {8, 6, 20, 20, 0.9f}, {30, 20, 30, 30, 0.3f}}, Blend::Light, 255, 128, 60, 0},
        {"shade", {{2, 2, 40, 30, 1.0f}, {8, 6, 20, 20, 0.6f}}, Blend::Shade, 128, 200, 90, 0},
        {"solid and mask", {{2, 2, 40, 30, 0.2f}, {8, 6, 20, 20, 0.9f}, {12, 9, 9, 9, 0.3f}}, Blend::Mask, 10, 20, 30, 0},
        {"invisible among them", {{2, 2, 40, 30, 0.0f}, {8, 6, 20, 20, 0.5f}, {-1e9f, 0, 5, 5, 1.0f}}, Blend::Alpha,
         255, 255, 255, 0},
        {"rotated", nested, Blend::Alpha, 255, 255, 0, 33},
    };
    for (const Case& c : cases) {
        // Runs before each of the two passes, so both start from the same pixels, blend, colour
        // and rotation. Alpha is left to the ovals themselves.
        auto prepare = [&] {
            plat::ResetDrawState();
            plat::Screen() = start;
            plat::SetBlend(c.blend);
            plat::SetColor(c.r, c.g, c.b);
            plat::SetRotation(c.rotation);
        };
        prepare();
        for (const plat::OvalLayer& o : c.ovals) {
            plat::SetAlpha(o.alpha);
            plat::DrawOval(o.x, o.y, o.w, o.h);
        }
        // This must be a copy: the next call of prepare overwrites the screen.
        const Pixmap want = plat::Screen();
        prepare();
        plat::DrawOvals(c.ovals.data(), int(c.ovals.size()));
        EXPECT_EQ(FirstDifference(plat::Screen(), want), -1) << c.name;
        // DrawOvals has to leave the alpha of the last oval behind, as the loop with SetAlpha
        // does, even when that oval has no width or lies far off the screen. The check needs a
        // list that is not empty.
        EXPECT_EQ(plat::GetAlpha(), c.ovals.back().alpha) << c.name;
    }
    // The last case leaves a rotation of 33 set, which would carry over into whatever test draws
    // next.
    plat::ResetDrawState();
}

}  // namespace
