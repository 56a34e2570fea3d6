// The drawing state over the screen: clamping, viewport, origin and handle,
// scale and rotation about the handle, stretched, partial and tiled images,
// and the panel's rotated border pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/draw.h"
#include "support/scratch_screen.h"

namespace {

using plat::MakePixel;
using plat::Pixel;
using plat::Pixmap;

// Count and Bounds measure against this value, so a pixel drawn in opaque black shows up in
// neither. The checks for cleared areas and for holes in a shape rest on that.
constexpr Pixel kBlack = 0xFF000000u;
constexpr Pixel kWhite = 0xFFFFFFFFu;

// GoogleTest builds a new fixture object for each test, and with it a new 48 x 40 screen_. Many
// tests draw in white without setting a colour and count pixels without clearing first, so they
// need a black screen and default drawing state at the start. Inside one test the state carries
// over from step to step, which is why later steps put back what earlier ones set.
class Canvas : public ::testing::Test {
protected:
    kwtest::ScratchScreen screen_{48, 40};
    static Pixel At(int x, int y) { return plat::Screen().At(x, y); }
    static int Count() {
        int n = 0;
        for (Pixel p : plat::Screen().pixels) n += p != kBlack;
        return n;
    }
    // The right and bottom values are one past the last lit pixel, so a single pixel at (4, 5)
    // gives {4, 5, 5, 6}. The start values are inside out on purpose: a screen with nothing on it
    // gives {48, 40, -1, -1}, which no drawn box can match.
    static std::vector<int> Bounds() {
        const Pixmap& s = plat::Screen();
        int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.At(x, y) != kBlack) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
        return {x0, y0, x1, y1};
    }
};

// A picture whose every pixel tells where it came from.
plat::Image Numbered(int w, int h, int flags = plat::MASKEDIMAGE) {
    // Red carries the column and green the row, so pixel (3, 1) is (23, 41, 60). The sums fit a
    // channel up to column 235 and row 215. None of these colours is black, so Count sees the
    // whole picture.
    Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = MakePixel(255, 20 + x, 40 + y, 60);
    return plat::CreateImage(p, flags);
}

// This has to stay the same formula as in Numbered, since the tests compare screen pixels with it
// to learn which source pixel landed there.
Pixel NumberedPixel(int x, int y) { return MakePixel(255, 20 + x, 40 + y, 60); }

// ---------------------------------------------------------------------------

TEST_F(Canvas, ColourAndAlphaAreClampedWhenSet) {
    // One channel below the range, one above and one inside it: -5 becomes 0, 300 becomes 255 and
    // 128 stays.
    plat::SetColor(-5, 300, 128);
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 128);
    plat::SetAlpha(1.5f);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    plat::DrawRect(0, 0, 2, 2);
    EXPECT_EQ(At(0, 0), MakePixel(255, 0, 255, 128));  // above 1 draws opaque
    plat::SetAlpha(-0.2f);
    EXPECT_EQ(plat::GetAlpha(), 0.0f);
    plat::SetColor(255, 255, 255);
    plat::DrawRect(4, 4, 2, 2);
    plat::DrawImage(Numbered(3, 3), 10, 10);
    // The four pixels are the 2 x 2 rectangle drawn at full alpha above. The second rectangle and
    // the 3 x 3 picture were drawn at alpha 0 and add nothing.
    EXPECT_EQ(Count(), 4);  // below 0 draws nothing
}

TEST_F(Canvas, RectsArePlacedByTheirTopLeftAndCoverWholePixels) {
    plat::DrawRect(3, 5, 16, 16);
    EXPECT_EQ(Bounds(), (std::vector<int>{3, 5, 19, 21}));
    EXPECT_EQ(Count(), 256);
}

TEST_F(Canvas, ViewportClipsInScreenPixelsAndCopesWithTheOrigin) {
    plat::SetViewport(4, 6, 10, 8);
    plat::SetOrigin(2, 3);  // moves drawing, not the viewport
    // With the origin at (2, 3) this rectangle spans far more than the screen, so the bounds that
    // follow are the viewport's own: 4 + 10 = 14 and 6 + 8 = 14.
    plat::DrawRect(-100, -100, 300, 300);
    EXPECT_EQ(Bounds(), (std::vector<int>{4, 6, 14, 14}));
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    EXPECT_EQ(Count(), 0);
    // The origin puts this square on columns 2 to 5 and rows 3 to 6. The viewport starts at (4,
    // 6), which leaves columns 4 and 5 of row 6, hence {4, 6, 6, 7}.
    plat::DrawRect(0, 0, 4, 4);  // at the origin
    EXPECT_EQ(Bounds(), (std::vector<int>{4, 6, 6, 7}));
    // Cls clears the viewport only.
    plat::SetViewport(0, 0, 48, 40);
    // The origin is still (2, 3), so starting at (-2, -3) fills the screen from its real corner.
    // The 5 x 5 clear then leaves a hole of 25 black pixels in 1920.
    plat::DrawRect(-2, -3, 48, 40);
    plat::SetViewport(10, 10, 5, 5);
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    EXPECT_EQ(Count(), 48 * 40 - 25);
    EXPECT_EQ(At(12, 12), kBlack);
    plat::SetClsColor(1, 2, 3);
    plat::Cls();
    EXPECT_EQ(At(12, 12), MakePixel(255, 1, 2, 3));
    // A viewport partly off the screen clips to the screen.
    plat::SetViewport(-10, 30, 100, 100);
    // The origin from the start of the test has to be undone here, or the red rectangle would
    // begin at (2, 3) and miss the left columns. Row 29 keeps the earlier white because the
    // viewport starts at row 30.
    plat::SetOrigin(0, 0);
    plat::SetColor(255, 0, 0);
    plat::DrawRect(0, 0, 48, 40);
    EXPECT_EQ(At(0, 29), kWhite);
    EXPECT_EQ(At(0, 30), MakePixel(255, 255, 0, 0));
    EXPECT_EQ(At(47, 39), MakePixel(255, 255, 0, 0));
}

// An edge at distance d from the shape's corner lands at position + (d - handle) * scale. For the
// second case that is 16 + (0 - 8) * 2 = 0 and 16 + (16 - 8) * 2 = 32. For the last case x gives
// 16 + 1 = 17 and 16 - 3 = 13, so a negative scale swaps the sides.
TEST_F(Canvas, HandleScaleAndMirrorApplyToShapes) {
    struct Case {
        const char* name;
        float hx, hy, sx, sy;
        float x, y, w, h;
        std::vector<int> bounds;
    } cases[] = {
        {"handle", 8, 8, 1, 1, 16, 16, 16, 16, {8, 8, 24, 24}},
        {"scaled about the handle", 8, 8, 2, 2, 16, 16, 16, 16, {0, 0, 32, 32}},
        {"mirrored about the handle", 0, 0, -1, 1, 16, 2, 4, 3, {12, 2, 16, 5}},
        {"mirrored both ways", 1, 1, -1, -1, 16, 16, 4, 3, {13, 14, 17, 17}},
    };
    for (const Case& c : cases) {
        plat::Cls();
        plat::SetHandle(c.hx, c.hy);
        plat::SetScale(c.sx, c.sy);
        plat::DrawRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(Bounds(), c.bounds) << c.name;
        // The bounds alone would accept a shape with gaps, so the number of lit pixels must also
        // equal the area of the box.
        EXPECT_EQ(Count(), (c.bounds[2] - c.bounds[0]) * (c.bounds[3] - c.bounds[1])) << c.name;
    }
}

TEST_F(Canvas, RotationTurnsClockwiseAboutTheHandle) {
    // A 4 x 1 bar turned a quarter clockwise hangs down from its handle.
    plat::SetRotation(90);
    // With y pointing down, a quarter turn sends an offset (u, v) from the handle to (-v, u). The
    // bar's 0..4 by 0..1 becomes columns 9..10 and rows 10..14. With the handle at (2, 0) the bar
    // reaches two pixels to either side, so rows 8..12.
    plat::DrawRect(10, 10, 4, 1);
    EXPECT_EQ(Bounds(), (std::vector<int>{9, 10, 10, 14}));
    plat::Cls();
    plat::SetHandle(2, 0);
    plat::DrawRect(10, 10, 4, 1);
    EXPECT_EQ(Bounds(), (std::vector<int>{9, 8, 10, 12}));
    plat::Cls();
    // An eighth of a turn: a diamond around the handle.
    plat::SetHandle(4, 4);
    plat::SetRotation(45);
    plat::DrawRect(20, 20, 8, 8);
    // The diamond reaches 4 * sqrt(2), about 5.66, from its centre, and a pixel counts by its own
    // centre. Pixel (24, 20) is 4.5 + 0.5 = 5 away, measured along both axes, and is lit. Pixel
    // (25, 20) is 6 away and (16, 16) is 7, so both stay black. Sampling at centres makes the
    // count differ a little from the true area of 64.
    EXPECT_EQ(At(20, 20), kWhite);
    EXPECT_EQ(At(20, 15), kWhite);
    EXPECT_EQ(At(24, 20), kWhite);
    EXPECT_EQ(At(25, 20), kBlack);
    EXPECT_EQ(At(16, 16), kBlack);  // the square's corner turned away
    EXPECT_NEAR(Count(), 64, 6);
}

TEST_F(Canvas, ImagesMirrorAboutTheirHandle) {
    plat::Image img = Numbered(4, 2);
    struct Case {
        const char* name;
        bool mid;
        float sx, sy;
        int left, top;  // where the mirrored picture's box lands
    } cases[] = {
        {"plain", false, 1, 1, 10, 10},
        {"x mirrored, corner handle", false, -1, 1, 6, 10},
        {"y mirrored, corner handle", false, 1, -1, 10, 8},
        {"x mirrored, mid handle", true, -1, 1, 8, 9},
        {"both mirrored, mid handle", true, -1, -1, 8, 9},
    };
    for (const Case& c : cases) {
        plat::Cls();
        // The handle is stored in the picture, which the cases share, so each case sets it anew.
        // The mid handle of a 4 x 2 picture is (2, 1), which puts the box at (8, 9) whichever way
        // it is mirrored.
        if (c.mid)
            plat::MidHandleImage(img);
        else
            plat::SetImageHandle(img, 0, 0);
        plat::SetScale(c.sx, c.sy);
        plat::DrawImage(img, 10, 10);
        EXPECT_EQ(Bounds(), (std::vector<int>{c.left, c.top, c.left + 4, c.top + 2})) << c.name;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i) {
                // A mirrored axis reads backwards inside the same box. In the second case the box
                // starts at 6, so source column 0 lands on 6 + 3 = 9 and column 3 on 6.
                int x = c.left + (c.sx < 0 ? 3 - i : i), y = c.top + (c.sy < 0 ? 1 - j : j);
                EXPECT_EQ(At(x, y), NumberedPixel(i, j)) << c.name << " pixel " << i << "," << j;
            }
    }
}

TEST_F(Canvas, ImagesRotateAQuarterTurnAboutTheirHandle) {
    // The default flags ask for filtering, yet the comparisons below are exact: a quarter turn has
    // to map pixels one to one without blending neighbours.
    plat::Image img = Numbered(4, 2, plat::DEFAULT_IMAGE_FLAGS);
    // Corner handle: source pixel (i, j) lands on (9 - j, 10 + i).
    plat::SetRotation(90);
    plat::DrawImage(img, 10, 10);
    EXPECT_EQ(Count(), 8);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(At(9 - j, 10 + i), NumberedPixel(i, j)) << i << "," << j;
    // Mid handle (2, 1): the picture turns about its centre.
    plat::Cls();
    plat::MidHandleImage(img);
    plat::DrawImage(img, 10, 10);
    EXPECT_EQ(Count(), 8);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(At(10 - j, 8 + i), NumberedPixel(i, j)) << i << "," << j;
    // 270 degrees: pixel (i, j) lands on (10 + j, 9 - i) from a corner handle.
    plat::Cls();
    // MidHandleImage changed the picture's own handle, and clearing the screen does not undo that.
    plat::SetImageHandle(img, 0, 0);
    plat::SetRotation(270);
    plat::DrawImage(img, 10, 10);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(At(10 + j, 9 - i), NumberedPixel(i, j)) << i << "," << j;
    // A full turn and more is the same as none.
    plat::Cls();
    plat::SetRotation(720);
    plat::DrawImage(img, 10, 10);
    EXPECT_EQ(At(10, 10), NumberedPixel(0, 0));
    EXPECT_EQ(At(13, 11), NumberedPixel(3, 1));
}

TEST_F(Canvas, DrawImageRectStretchesTheFrameAndItsHandle) {
    plat::Image img = Numbered(2, 2);  // unfiltered: blocks of 4 x 4
    plat::DrawImageRect(img, 4, 4, 8, 8);
    EXPECT_EQ(Bounds(), (std::vector<int>{4, 4, 12, 12}));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) EXPECT_EQ(At(x, y), NumberedPixel((x - 4) / 4, (y - 4) / 4)) << x << "," << y;
    plat::Cls();
    plat::SetImageHandle(img, 1, 1);  // the handle stretches with the frame
    // The frame grows 4 times across and 3 times down, and the handle (1, 1) grows with it to (4,
    // 3). The box therefore starts at 20 - 4 = 16 and 20 - 3 = 17.
    plat::DrawImageRect(img, 20, 20, 8, 6);
    EXPECT_EQ(Bounds(), (std::vector<int>{16, 17, 24, 23}));
    // Filtered stretch: exact box, corner pixels unchanged, no bleeding.
    plat::Cls();
    plat::Image smooth = Numbered(2, 2, plat::DEFAULT_IMAGE_FLAGS);
    plat::DrawImageRect(smooth, 4, 4, 8, 8);
    EXPECT_EQ(Bounds(), (std::vector<int>{4, 4, 12, 12}));
    EXPECT_EQ(At(4, 4), NumberedPixel(0, 0));
    EXPECT_EQ(At(11, 11), NumberedPixel(1, 1));
}

TEST_F(Canvas, DrawSubImageRectDrawsPartOfAFrame) {
    plat::Image img = Numbered(4, 4);
    plat::DrawSubImageRect(img, 0, 0, 2, 2, 1, 1, 2, 2);
    EXPECT_EQ(Bounds(), (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(At(0, 0), NumberedPixel(1, 1));
    EXPECT_EQ(At(1, 1), NumberedPixel(2, 2));
    // Stretched twice, with the part's own handle.
    plat::Cls();
    // The last two numbers are a handle in source pixels, measured inside the part. At twice the
    // size, handle column 1 moves the box left by 2, so it starts at 8.
    plat::DrawSubImageRect(img, 10, 10, 4, 4, 1, 1, 2, 2, 1, 0);
    EXPECT_EQ(Bounds(), (std::vector<int>{8, 10, 12, 14}));
    EXPECT_EQ(At(8, 10), NumberedPixel(1, 1));
    EXPECT_EQ(At(11, 13), NumberedPixel(2, 2));
    // A part reaching past the frame shows only what the frame has.
    plat::Cls();
    // The part starts at the frame's last pixel, so three of its four pixels lie outside. They are
    // left undrawn, and the one inside is not stretched to fill the box.
    plat::DrawSubImageRect(img, 0, 0, 2, 2, 3, 3, 2, 2);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(At(0, 0), NumberedPixel(3, 3));
}

TEST_F(Canvas, TileImageLaysOneCopyAtThePlaceAndFillsTheViewport) {
    plat::Image img = Numbered(4, 3);
    plat::TileImage(img, 1, 2);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            // The remainder in C++ keeps the sign of its left side, so the sum is brought back
            // above zero first. For x = 0, -1 % 4 is -1, plus 4 is 3: the column left of the copy
            // at 1 shows source column 3.
            int i = ((x - 1) % 4 + 4) % 4, j = ((y - 2) % 3 + 3) % 3;
            ASSERT_EQ(At(x, y), NumberedPixel(i, j)) << x << "," << y;
        }
    // Origin and handle move the pattern; the viewport limits it.
    plat::Cls();
    plat::SetOrigin(5, 0);
    plat::SetImageHandle(img, 1, 0);
    plat::SetViewport(10, 10, 7, 5);
    plat::TileImage(img, 0, 0);
    EXPECT_EQ(Bounds(), (std::vector<int>{10, 10, 17, 15}));
    // The copy's corner sits at 5 + 0 - 1 = 4: pixel 12 shows column 0.
    EXPECT_EQ(At(12, 12), NumberedPixel(0, 0));
    EXPECT_EQ(At(10, 10), NumberedPixel(2, 1));
    // Scale and rotation leave tiles as they are.
    plat::SetViewport(0, 0, 48, 40);
    plat::SetImageHandle(img, 0, 0);
    plat::SetOrigin(0, 0);
    plat::SetScale(2, 2);
    plat::SetRotation(30);
    plat::TileImage(img, 0, 0);
    // Unscaled tiles put column 5 % 4 = 1 and row 4 % 3 = 1 here. Tiles of twice the size would
    // show column 2 instead.
    EXPECT_EQ(At(5, 4), NumberedPixel(1, 1));
}

TEST_F(Canvas, NothingDrawsFromMissingImagesOrFrames) {
    plat::Image none;
    plat::DrawImage(none, 0, 0);
    plat::DrawImageRect(none, 0, 0, 5, 5);
    plat::TileImage(none);
    EXPECT_EQ(plat::ImageWidth(none), 0);
    EXPECT_EQ(plat::ImageHeight(none), 0);
    EXPECT_EQ(plat::ImageFrameCount(none), 0);
    plat::SetImageHandle(none, 1, 1);
    plat::MidHandleImage(none);
    plat::Image img = Numbered(3, 3);
    // The picture was made from one pixmap, so 0 is its one valid frame number. The numbers tried
    // here lie just past it, below it and well beyond it, through each of the image calls.
    plat::DrawImage(img, 0, 0, 1);
    plat::DrawImage(img, 0, 0, -1);
    plat::DrawImageRect(img, 0, 0, 9, 9, 5);
    plat::DrawSubImageRect(img, 0, 0, 9, 9, 0, 0, 3, 3, 0, 0, 2);
    plat::TileImage(img, 0, 0, 7);
    EXPECT_EQ(Count(), 0);
}

TEST_F(Canvas, ImageAlphaBlendAndTintFollowTheState) {
    Pixmap p(2, 1);
    p.At(0, 0) = kWhite;
    p.At(1, 0) = 0;  // transparent
    plat::Image img = plat::CreateImage(p);
    plat::SetColor(0, 255, 0);
    plat::SetAlpha(2.0f);
    plat::DrawImage(img, 0, 0);
    EXPECT_EQ(At(0, 0), MakePixel(255, 0, 255, 0));
    EXPECT_EQ(At(1, 0), kBlack);
    // The grey bar gives the next draw something to overwrite. Without it, the black left by the
    // transparent pixel in Solid mode could not be told from the background.
    plat::SetColor(100, 100, 100);
    plat::DrawRect(0, 2, 2, 1);
    plat::SetBlend(plat::Blend::Solid);
    plat::SetColor(255, 255, 255);
    plat::DrawImage(img, 0, 2);
    EXPECT_EQ(At(0, 2), kWhite);
    EXPECT_EQ(At(1, 2), kBlack);  // transparent pixels copy as black
    plat::SetBlend(plat::Blend::Light);
    plat::SetAlpha(0.5f);
    // The target is the green pixel drawn at the start. Light adds half of white, so red goes from
    // 0 to about 128 while green is already full and stays at 255.
    plat::DrawImage(img, 0, 0);
    EXPECT_NEAR(int((At(0, 0) >> 16) & 255), 128, 1);
    EXPECT_EQ(int((At(0, 0) >> 8) & 255), 255);
}

TEST_F(Canvas, ReplacedFramesDrawTheirNewPixels) {
    plat::Image img = Numbered(3, 3);
    plat::DrawImage(img, 0, 0);
    // The frame is replaced in place after it has been drawn once. Drawing from anything kept from
    // the first draw would light nine pixels instead of one.
    img->frames[0] = Pixmap(3, 3, 0);  // a transparent frame now
    img->frames[0].At(1, 1) = kWhite;
    plat::Cls();
    plat::DrawImage(img, 0, 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(At(1, 1), kWhite);
}

TEST_F(Canvas, PanelBorderPiecesLandInsideThePanelBox) {
    // The panel's border: an edge piece whose top six rows show, stretched
    // along each side and turned 0, 90, 180 and 270 degrees, with the image
    // handle at the piece's top-left.
    Pixmap edge(9, 9, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) edge.At(x, y) = kWhite;
    plat::Image piece = plat::CreateImage(edge);  // masked and filtered
    const int x = 4, y = 3, w = 38, h = 33;
    plat::SetRotation(0);
    // The box is 38 x 33, so this strip covers columns 13 to 32 and rows 3 to 8. Its thickness
    // stays 9 to 9 and the stretch runs along rows of equal pixels, so filtering leaves no
    // in-between shades and the comparison below can be exact.
    plat::DrawImageRect(piece, float(x + 9), float(y), float(w - 18), 9);
    plat::SetRotation(90);
    // Turned by 90 degrees, the visible rows extend to the left of the anchor. That is why the
    // anchor is 6 in from the side: 10 - 6 = 4 is the box's left edge. The 270 degree piece
    // mirrors this, from 36 to 42.
    plat::DrawImageRect(piece, float(x + 6), float(y + 9), float(h - 18), 9);
    plat::SetRotation(180);
    plat::DrawImageRect(piece, float(x + w - 9), float(y + h), float(w - 18), 9);
    plat::SetRotation(270);
    plat::DrawImageRect(piece, float(x + w - 6), float(y + h - 9), float(h - 18), 9);
    for (int py = 0; py < 40; ++py)
        for (int px = 0; px < 48; ++px) {
            bool along_x = px >= x + 9 && px < x + w - 9, along_y = py >= y + 9 && py < y + h - 9;
            bool top = along_x && py >= y && py < y + 6;
            bool bottom = along_x && py >= y + h - 6 && py < y + h;
            bool left = along_y && px >= x && px < x + 6;
            bool right = along_y && px >= x + w - 6 && px < x + w;
            ASSERT_EQ(At(px, py), (top || bottom || left || right) ? kWhite : kBlack) << px << "," << py;
        }
}

TEST_F(Canvas, ResetDrawStatePutsEverythingBack) {
    plat::SetColor(1, 2, 3);
    plat::SetAlpha(0.5f);
    plat::SetBlend(plat::Blend::Shade);
    plat::SetScale(2, 3);
    plat::SetRotation(45);
    plat::SetOrigin(4, 5);
    plat::SetHandle(6, 7);
    plat::SetViewport(1, 1, 2, 2);
    plat::SetLineWidth(4);
    plat::ResetDrawState();
    int r, g, b, vx, vy, vw, vh;
    float a, c, d;
    plat::GetColor(r, g, b);
    // SetColor clamps channels to 255, so a sum of 765 means that all three are at 255.
    EXPECT_EQ(r + g + b, 765);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    EXPECT_EQ(plat::GetBlend(), plat::Blend::Alpha);
    plat::GetScale(c, d);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(plat::GetRotation(), 0.0f);
    plat::GetOrigin(c, d);
    EXPECT_EQ(c + d, 0.0f);
    plat::GetHandle(c, d);
    EXPECT_EQ(c + d, 0.0f);
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ((std::vector<int>{vx, vy, vw, vh}), (std::vector<int>{0, 0, 48, 40}));
    a = plat::GetLineWidth();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(plat::GetImageFont(), plat::DefaultFont());
}

TEST_F(Canvas, LinesAndPointsLightTheNamedPixels) {
    plat::DrawLine(2, 5, 11, 5);
    EXPECT_EQ(Bounds(), (std::vector<int>{2, 5, 12, 6}));
    EXPECT_EQ(Count(), 10);
    plat::Cls();
    plat::SetOrigin(1, 1);
    plat::Plot(3, 4);
    EXPECT_EQ(Bounds(), (std::vector<int>{4, 5, 5, 6}));
    plat::Cls();
    plat::SetOrigin(0, 0);
    plat::SetLineWidth(3);
    plat::DrawLine(5, 10, 5, 20);
    // The line runs through pixel centres, from (5.5, 10.5) to (5.5, 20.5), and half its width is
    // 1.5. That gives columns 4..7, and the ends also reach 1.5 further, to rows 9 and 22.
    EXPECT_EQ(Bounds(), (std::vector<int>{4, 9, 7, 22}));
    plat::Cls();
    plat::SetLineWidth(1);
    plat::SetRotation(90);
    plat::DrawLine(10, 10, 14, 10);  // turned about its first end
    EXPECT_EQ(Bounds(), (std::vector<int>{10, 10, 11, 15}));
}

TEST_F(Canvas, PolygonsAndOvalsUseTheHandleAndTransform) {
    plat::SetHandle(2, 2);
    plat::DrawPoly({0, 0, 4, 0, 4, 4, 0, 4}, 10, 10);
    EXPECT_EQ(Bounds(), (std::vector<int>{8, 8, 12, 12}));
    plat::Cls();
    plat::SetHandle(0, 0);
    plat::SetScale(2, 1);
    // The scale stretches the oval from its own corner and leaves the position alone: 4 + 10 * 2 =
    // 24 on the right, while the left stays at 4.
    plat::DrawOval(4, 4, 10, 10);
    EXPECT_EQ(Bounds(), (std::vector<int>{4, 4, 24, 14}));
    plat::Cls();
    plat::DrawPoly({0, 0, 1, 1});  // fewer than three points
    EXPECT_EQ(Count(), 0);
}

TEST_F(Canvas, FarAwayAndNonFiniteCoordinatesAreSafe) {
    plat::Image img = Numbered(4, 4);
    const float far = 1e30f, inf = INFINITY, nan = NAN;
    // Nothing is compared inside this loop. It passes if every call returns, even for values that
    // do not fit an int. Rotation and scale are put back after use so that each bad value is tried
    // in one place at a time.
    for (float v : {far, -far, inf, -inf, nan}) {
        plat::DrawImage(img, v, 3);
        plat::DrawImage(img, 3, v);
        plat::DrawImageRect(img, 0, 0, v, 4);
        plat::TileImage(img, v, 0);
        plat::DrawRect(v, 0, 4, 4);
        plat::DrawOval(0, v, 4, 4);
        plat::DrawPoly({0, 0, v, 0, 4, 4});
        plat::Plot(v, 1);
        plat::SetRotation(v);
        plat::DrawImage(img, 40, 30);
        plat::SetRotation(0);
        plat::SetScale(v, 1);
        plat::DrawImage(img, 40, 30);
        plat::SetScale(1, 1);
    }
    // A line from far away crosses the screen where it should.
    plat::Cls();
    plat::DrawLine(-1e9f, 7, 1e9f, 7);
    EXPECT_EQ(Bounds(), (std::vector<int>{0, 7, 48, 8}));
    plat::Cls();
    // Unlike the huge but finite line above, a line with a NaN or infinite end has no usable
    // direction and must be dropped whole.
    plat::DrawLine(nan, 7, 10, 7);
    plat::DrawLine(0, 7, inf, 7);
    EXPECT_EQ(Count(), 0);
}

}  // namespace
