/*
 * Checks the drawing helpers by their results: the bars around the picture, the bitmap font, the
 * panels and the presenting of a finished picture. The Drawing and Panels fixtures draw on
 * plat::Screen() and read single pixels back, while Present opens a display on the Null backend
 * and reads the pixels last presented. Colour, viewport, offsets and panel images are global in
 * plat and kw, so the fixtures set a known state before a test and reset it afterwards. Many tests
 * dirty that state on purpose first, to see what a helper leaves behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/screen.h"
#include "platform/assets.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/raster.h"

namespace {

// Alpha is the first argument, so this is opaque black. It differs from a pixel of 0, which is
// fully transparent.
constexpr plat::Pixel BLACK = plat::MakePixel(255, 0, 0, 0);
constexpr plat::Pixel WHITE = plat::MakePixel(255, 255, 255, 255);

TEST(ScreenBars, OddDisplaySizeGivesTheExtraPixelToTheRightAndBottom) {
    // The first two arguments are the game's offsets on the display, the last two the display's
    // size. Integer division makes both offsets 0 here, so the spare column 640 and row 480 fall
    // to the right and bottom bars.
    const auto bars = kw::ScreenBars((641 - 640) / 2, (481 - 480) / 2, 641, 481);
    // left, right, top, bottom
    EXPECT_EQ(bars[0].w, 0);
    EXPECT_EQ(bars[1].x, 640);
    EXPECT_EQ(bars[1].w, 1);
    EXPECT_EQ(bars[1].h, 481);
    EXPECT_EQ(bars[2].h, 0);
    EXPECT_EQ(bars[3].y, 480);
    EXPECT_EQ(bars[3].h, 1);
    EXPECT_EQ(bars[3].w, 641);

    // A wider display: bars of 80 on each side, one more on the right.
    const auto wide = kw::ScreenBars(80, 0, 800, 480);
    // Bars are given in game coordinates, whose origin lies 80 pixels into the display, so the
    // display's left edge is at -80.
    EXPECT_EQ(wide[0].x, -80);
    EXPECT_EQ(wide[0].w, 80);
    // Both cases fit a width of offset + 1: 0 + 1 above and 80 + 1 here. That always covers an odd
    // spare column; on an even display the last column simply falls past the edge.
    EXPECT_EQ(wide[1].w, 81);
    EXPECT_EQ(wide[3].w, 800);
}

// An image of `frames` frames of w x h, frame n filled with colour n + 1 in
// its blue channel, opaque.
plat::Image NumberedStrip(int frames, int w, int h) {
    auto img = std::make_shared<plat::ImageData>();
    img->width = w;
    img->height = h;
    img->flags = 0;
    // Counting from 1 keeps frame 0 apart from the black background, whose blue is 0. The 69
    // frames of a font stay well within the channel's 255.
    for (int n = 0; n < frames; ++n) img->frames.emplace_back(w, h, plat::MakePixel(255, 0, 0, n + 1));
    return img;
}

// Starts each test on a black 640 x 480 screen. The reset in TearDown matters to other tests: one
// expects the panel images to be null at first, while the Panels tests set them.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResizeScreen(640, 480);
        plat::ResetDrawState();
        plat::Screen().Fill(BLACK);
        // With both offsets zero a game coordinate is also a screen pixel, so tests can hand the
        // same numbers to the helpers and to At.
        kw::screen_x_offset = kw::screen_y_offset = 0;
    }
    void TearDown() override {
        kw::ResetGameState();
        plat::ResetDrawState();
    }
    static plat::Pixel At(int x, int y) { return plat::Screen().At(x, y); }
};

TEST_F(Drawing, BitmapFontMapsCharactersAdvancesAndBreaksLines) {
    auto font = kw::StandardFont::Create(kw::StandardFont::SMALL_FONT);
    EXPECT_EQ(font->character_map.size(), 69u);
    EXPECT_EQ(font->character_map.front(), ' ');
    // The map leaves out the lower-case letters: 64 entries from the space up to the underscore,
    // then these five. So '~' is at 64 + 4 = 68, and 'a' has no entry and falls back to glyph 0,
    // the blank.
    EXPECT_EQ(font->character_map.substr(64), "`{|}~");
    EXPECT_EQ(font->GlyphIndex('A'), 'A' - 32);
    EXPECT_EQ(font->GlyphIndex('a'), 0);
    EXPECT_EQ(font->GlyphIndex('~'), 68);
    EXPECT_EQ(font->GlyphIndex(0xE9), 0);

    // Swapping in the numbered strip makes the colour tell which glyph was drawn: 'A' has index
    // 33, so its cell is filled with blue 34.
    font->fontCharacters = NumberedStrip(69, 8, 8);
    font->draw("A\nBa!", 100, 50);
    EXPECT_EQ(At(100, 50), plat::MakePixel(255, 0, 0, 'A' - 32 + 1));
    EXPECT_EQ(At(107, 57), plat::MakePixel(255, 0, 0, 'A' - 32 + 1));
    // The line feed moves 16 down, also for the 8-pixel-high font.
    EXPECT_EQ(At(100, 58), BLACK);
    // The second line starts again at x = 100 and at y = 50 + 16 = 66. From there each character
    // takes 8 pixels, which puts the next ones at 108 and 116.
    EXPECT_EQ(At(100, 66), plat::MakePixel(255, 0, 0, 'B' - 32 + 1));
    // The blank is opaque in this strip, unlike the built-in one, so blue 1 shows that an unmapped
    // character is drawn as glyph 0 and still advances the line.
    EXPECT_EQ(At(108, 66), plat::MakePixel(255, 0, 0, 1));  // lower case: the blank glyph
    EXPECT_EQ(At(116, 66), plat::MakePixel(255, 0, 0, '!' - 32 + 1));
    EXPECT_EQ(At(124, 66), BLACK);
    EXPECT_EQ(font->letterIndex, 0);
}

TEST_F(Drawing, TheTwoBitmapFontsAndThePanelPicturesComeFromTheirBuiltInStrips) {
    plat::RegisterBuiltInAssets();
    struct {
        int kind, cell_h;
    } fonts[] = {{kw::StandardFont::LARGE_FONT, 16}, {kw::StandardFont::SMALL_FONT, 8}};
    for (const auto& f : fonts) {
        auto font = kw::StandardFont::Create(f.kind);
        ASSERT_NE(font->fontCharacters, nullptr) << f.kind;
        EXPECT_EQ(font->fontCharacters->frames.size(), 69u) << f.kind;
        EXPECT_EQ(font->fontCharacters->width, 8) << f.kind;
        EXPECT_EQ(font->fontCharacters->height, f.cell_h) << f.kind;
        // The blank is the first glyph and draws nothing.
        for (plat::Pixel p : font->fontCharacters->frames[0].pixels) ASSERT_EQ(p >> 24, 0u) << f.kind;
        EXPECT_EQ(font->string_length, 0);
    }

    // The panel texture on the first panel, the frame pieces on the first
    // framed one.
    ASSERT_EQ(kw::panel_tile_image, nullptr);
    // The last argument turns the frame on. Drawing without it first shows that each picture is
    // loaded only when needed: the texture appears now, the border image stays null until the
    // framed panel below.
    kw::DrawPanel(10, 10, 40, 40, 0x000000, 0xFFFFFF, 0);
    ASSERT_NE(kw::panel_tile_image, nullptr);
    EXPECT_EQ(kw::panel_tile_image->width, 16);
    EXPECT_EQ(kw::panel_tile_image->height, 16);
    EXPECT_EQ(kw::panel_border_image, nullptr);
    kw::DrawPanel(10, 10, 40, 40, 0x000000, 0xFFFFFF, 1);
    ASSERT_NE(kw::panel_border_image, nullptr);
    EXPECT_EQ(kw::panel_border_image->frames.size(), 2u);
    EXPECT_EQ(kw::panel_border_image->width, 9);
    EXPECT_EQ(kw::panel_border_image->height, 9);
}

TEST_F(Drawing, TitleTextLeavesWhiteAndTheDefaultFont) {
    kw::title_font = plat::LoadImageFont("incbin::gravity_.ttf", 23);
    // A colour and a font unlike the defaults, so the checks below can tell that DrawTitleText
    // ends on white and the default font and does not put the caller's settings back.
    plat::SetColor(1, 2, 3);
    plat::SetImageFont(kw::title_font);
    kw::DrawTitleText("KIP WREN", 10, 10, 0x102030, 0xFF8000);
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    const plat::Font now = plat::GetImageFont();
    EXPECT_TRUE(now == nullptr || now == plat::DefaultFont());
}

// Supplies both panel images by hand, so DrawPanel works with known pixels and no asset has to be
// registered.
class Panels : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        // A white texture takes on exactly the tint colour, so the tests can compare with the
        // plain colour they passed in.
        kw::panel_tile_image = plat::CreateImage(plat::Pixmap(16, 16, WHITE), 0);
        // Border pieces: frame 0 an edge with its top 6 rows opaque, frame 1
        // a full corner.
        auto border = std::make_shared<plat::ImageData>();
        border->width = border->height = 9;
        border->flags = 0;
        // Starts out transparent. The piece is 9 pixels high but only rows 0 to 5 are filled, so
        // the visible band is 6 thick and the fill shows through the other three rows.
        plat::Pixmap edge(9, 9, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) edge.At(x, y) = plat::MakePixel(255, 200, 200, 200);
        border->frames = {edge, plat::Pixmap(9, 9, plat::MakePixel(255, 200, 200, 200))};
        kw::panel_border_image = border;
    }
};

TEST_F(Panels, UnborderedPanelIsTintedTextureOverItsWholeBox) {
    kw::DrawPanel(100, 100, 50, 40, 0x000000, 0x00FF00, 0);
    EXPECT_EQ(At(100, 100), plat::MakePixel(255, 0, 255, 0));
    // The last pixel inside: 100 + 50 - 1 = 149 and 100 + 40 - 1 = 139. One further either way
    // must still be black.
    EXPECT_EQ(At(149, 139), plat::MakePixel(255, 0, 255, 0));
    EXPECT_EQ(At(150, 139), BLACK);
    EXPECT_EQ(At(149, 140), BLACK);
    EXPECT_EQ(At(99, 100), BLACK);
    int vx, vy, vw, vh;
    // The viewport has to be the full screen after a panel, or whatever is drawn next would be cut
    // off at the wrong place.
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 0);
    EXPECT_EQ(vw, 640);
    EXPECT_EQ(vh, 480);
    int r, g, b;
    plat::GetColor(r, g, b);
    // 765 is 3 x 255, a sum reached only when all three channels are at their maximum.
    EXPECT_EQ(r + g + b, 765);
}

TEST_F(Panels, SmallPanelsGrowTo19) {
    kw::DrawPanel(10, 10, 10, 5, 0x000000, 0xFFFFFF, 0);
    // The requested 10 x 5 is raised to 19 on both axes, so the panel covers 10 to 28 and pixel 29
    // is the first one outside.
    EXPECT_EQ(At(28, 28), WHITE);
    EXPECT_EQ(At(29, 28), BLACK);
    EXPECT_EQ(At(28, 29), BLACK);
}

TEST_F(Panels, BorderedPanelFillsInsideItsFrameAndTheBandsLieInsideTheBox) {
    const int x = 200, y = 100, w = 60, h = 50;
    kw::DrawPanel(x, y, w, h, 0x000000, 0x0000FF, 1);
    const plat::Pixel tint = plat::MakePixel(255, 0, 0, 255);
    const plat::Pixel band = plat::MakePixel(255, 200, 200, 200);
    // The texture covers (x + 6, y + 6) to (x + w - 4, y + h - 1), minus the
    // frame drawn over it.
    EXPECT_EQ(At(x + 20, y + 20), tint);
    EXPECT_EQ(At(x + w - 5, y + 20), band);  // right band over the fill
    EXPECT_EQ(At(x + 20, y + h - 2), band);  // bottom band over the fill
    // The bands: 6 pixels inside each side of the box, nothing outside it.
    for (int i = 0; i < 6; ++i) {
        // The box spans 200 to 259 and 100 to 149, so i = 0 is the outermost pixel on each side
        // and i = 5 the innermost of the band, 205 on the left and 254 on the right. The probes at
        // y + 25 and x + 30 stay clear of the 9-pixel corners.
        EXPECT_EQ(At(x + i, y + 25), band) << i;
        EXPECT_EQ(At(x + w - 1 - i, y + 25), band) << i;
        EXPECT_EQ(At(x + 30, y + i), band) << i;
        EXPECT_EQ(At(x + 30, y + h - 1 - i), band) << i;
    }
    EXPECT_EQ(At(x + 6, y + 25), tint);
    EXPECT_EQ(At(x - 1, y + 25), BLACK);
    EXPECT_EQ(At(x + w, y + 25), BLACK);
    EXPECT_EQ(At(x + 30, y - 1), BLACK);
    EXPECT_EQ(At(x + 30, y + h), BLACK);
    // Corners drawn, nothing past them.
    EXPECT_EQ(At(x, y), band);
    EXPECT_EQ(At(x + w - 1, y + h - 1), band);
    EXPECT_EQ(At(x + w, y + h), BLACK);
    // One edge picture serves all four sides, so it has to be turned for some of them. A rotation
    // left behind would tilt every image drawn later.
    EXPECT_EQ(plat::GetRotation(), 0.0f);
}

class Present : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ClearFlipHooks();
        // The backend must be chosen before InitBackend starts it, and started before a display
        // can be opened.
        plat::SelectBackend(plat::BackendKind::Null);
        plat::InitBackend();
        ASSERT_TRUE(plat::OpenDisplay(640, 480, 0, 60));
        plat::ResetDrawState();
    }
    void TearDown() override {
        plat::CloseDisplay();
        plat::ResetDrawState();
        kw::ResetGameState();
    }
};

TEST_F(Present, LeavesWhiteOpaqueAndTheCentredViewportAndClears) {
    // Leaves a small viewport, a dark colour and half alpha behind, none of which may survive
    // PresentScreen.
    kw::ApplyCenteredViewport(10, 10, 20, 20);
    plat::SetColor(9, 9, 9);
    plat::SetAlpha(0.5f);
    plat::SetBlend(plat::Blend::Alpha);
    plat::DrawRect(0, 0, 640, 480);
    int hooks = 0;
    plat::AddFlipHook(0, [&] { ++hooks; });
    const long before = plat::PresentedFrames();
    kw::PresentScreen();
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(plat::PresentedFrames(), before + 1);
    int r, g, b, vx, vy, vw, vh;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 765);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 0);
    EXPECT_EQ(vw, 640);
    EXPECT_EQ(vh, 480);
    EXPECT_EQ(plat::Screen().At(320, 240), BLACK);
    ASSERT_NE(plat::LastPresentedPixels(), nullptr);
    // The hook refers to the local counter, so it has to be removed before this function returns;
    // TearDown does not clear the hooks.
    plat::ClearFlipHooks();
}

TEST_F(Present, ADisplayOfAnotherSizeGetsTheGameCentredBetweenBlackBars) {
    // 643 x 485: a remainder of 3 and 5, so the offsets are 1 and 2 and the
    // right and bottom bars are the wider ones.
    ASSERT_TRUE(plat::OpenDisplay(643, 485, 0, 60));
    // Run after the display has its new size, because the offsets come from it: (643 - 640) / 2 =
    // 1 and (485 - 480) / 2 = 2. The right bar is left with 2 columns and the bottom one with 3
    // rows.
    kw::UpdateScreenOffsets();
    ASSERT_EQ(kw::screen_x_offset, 1);
    ASSERT_EQ(kw::screen_y_offset, 2);
    // Game coordinates go in and display coordinates come out: 10 + 1 and 20 + 2. The size is not
    // changed.
    kw::ApplyCenteredViewport(10, 20, 30, 40);
    int vx, vy, vw, vh;
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vx, 11);
    EXPECT_EQ(vy, 22);
    EXPECT_EQ(vw, 30);
    EXPECT_EQ(vh, 40);
    kw::ApplyCenteredOrigin(5, 6);
    float ox, oy;
    plat::GetOrigin(ox, oy);
    EXPECT_EQ(ox, 6.0f);
    EXPECT_EQ(oy, 8.0f);

    // The whole display white, then the game's picture ends.
    kw::ApplyCenteredOrigin(0, 0);
    // Widens the viewport from the 30 x 40 set above; the white would otherwise not reach the
    // places where the bars belong.
    plat::SetViewport(0, 0, 643, 485);
    plat::SetColor(255, 255, 255);
    // The origin is now at display pixel (1, 2), so the rectangle starts at (-1, -2) to cover the
    // display from its very first pixel.
    plat::DrawRect(-1, -2, 643, 485);
    kw::PresentScreen();
    const std::vector<std::uint32_t>* shown = plat::LastPresentedPixels();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->size(), std::size_t(643 * 485));
    auto at = [&](int x, int y) { return (*shown)[std::size_t(y) * 643 + std::size_t(x)]; };
    // Both reference colours are taken from the presented picture, one from the left bar and one
    // from the game's first pixel, so the test need not know the format of the presented pixels.
    // The check that they differ keeps the comparisons below meaningful.
    const std::uint32_t black = at(0, 100);
    const std::uint32_t white = at(1, 2);
    EXPECT_NE(black, white);
    // Rows 2 and 481 are the first and last of the game area, as 2 + 480 - 1 = 481. Columns 1 and
    // 640 are its limits across.
    for (int y : {2, 100, 481}) {
        EXPECT_EQ(at(0, y), black) << "left bar, row " << y;
        EXPECT_EQ(at(1, y), white) << "game area, row " << y;
        EXPECT_EQ(at(640, y), white) << "game area, row " << y;
        EXPECT_EQ(at(641, y), black) << "right bar, row " << y;
        EXPECT_EQ(at(642, y), black) << "right bar, row " << y;
    }
    for (int x : {1, 300, 640}) {
        EXPECT_EQ(at(x, 0), black) << "top bar, column " << x;
        EXPECT_EQ(at(x, 1), black) << "top bar, column " << x;
        EXPECT_EQ(at(x, 2), white) << "game area, column " << x;
        EXPECT_EQ(at(x, 481), white) << "game area, column " << x;
        EXPECT_EQ(at(x, 482), black) << "bottom bar, column " << x;
        EXPECT_EQ(at(x, 484), black) << "bottom bar, column " << x;
    }
    // The viewport is back on the centred 640 x 480 area.
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vx, 1);
    EXPECT_EQ(vy, 2);
    EXPECT_EQ(vw, 640);
    EXPECT_EQ(vh, 480);
    ASSERT_TRUE(plat::OpenDisplay(640, 480, 0, 60));
}

TEST_F(Present, SetupGraphicsOpensAWindowWithOffsetsZero) {
    // A stale offset, to show that SetupGraphics works it out again. The display opened by SetUp
    // is still open at this point.
    kw::screen_x_offset = 5;
    kw::SetupGraphics();
    EXPECT_TRUE(plat::DisplayIsOpen());
    EXPECT_EQ(kw::screen_x_offset, 0);
    EXPECT_EQ(kw::screen_y_offset, 0);
    EXPECT_EQ(plat::GetBlend(), plat::Blend::Alpha);
}

}  // namespace
