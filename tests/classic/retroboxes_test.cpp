// The classic game's boxes, stars and colour effect.
#include <gtest/gtest.h>

#include "classic/retroboxes.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "support/scratch_screen.h"

namespace {

// One Update is one frame, both opening and closing. The expected frames are the height rounded
// down to a multiple of 16, divided by 16: a height of 100 becomes 96 and takes 6 frames each way.
TEST(ClassicBoxes, ABoxOpensSixteenPixelsAFrameAndClosesWithItsTopEdgeMovingDown) {
    struct Case {
        int height, frames;
    };
    // The four boxes of the game, and a height that is no multiple of 16.
    for (const Case& c : {Case{272, 17}, Case{96, 6}, Case{64, 4}, Case{112, 7}, Case{100, 6}}) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        kwtest::ScratchScreen screen(640, 480);
        kw::RetroTable t = kw::RetroTable::Create(100, 50, 200, c.height);
        EXPECT_EQ(t.height % 16, 0);
        // IsClosed reports the end of a closing, not a height of 0. Code that drops a box once it
        // is closed would otherwise drop a new one before it opened.
        EXPECT_EQ(t.IsClosed(), 0) << "a new box is not closed, though it has no height yet";
        // The loop stops one frame short of the full height. For a height of 64 it sees 16, 32 and
        // 48 pixels, and the Update after it adds the last 16.
        for (int f = 1; f < c.frames; ++f) {
            t.Update();
            EXPECT_EQ(t.IsFullyOpen(), 0);
            t.CloseTable();  // refused while it opens
            EXPECT_EQ(t.close, 0);
        }
        t.Update();
        EXPECT_EQ(t.IsFullyOpen(), 1);
        t.Update();
        EXPECT_EQ(t.current_height, t.height) << "it stays open";
        t.CloseTable();
        // y_counter holds the pixels closed so far: for a height of 64 it runs 16, 32, 48, 64, and
        // the box counts as closed in the frame that reaches the height.
        for (int f = 1; f <= c.frames; ++f) {
            t.Update();
            EXPECT_EQ(t.y_counter, 16 * f);
        }
        EXPECT_EQ(t.IsClosed(), 1);
        EXPECT_EQ(t.current_height, 0);
    }
}

// Update draws the box as well as moving it. With 32 of its 64 pixels open it fills rows 50 to 81,
// and the border lies outside that: row 83 is white, while row 90 still has the cleared screen's
// 40, 40, 40. The mask drops the top byte of a pixel and leaves its colour.
TEST(ClassicBoxes, ABoxIsABlackFieldInAWhiteBorderAndClipsToItsOpenPart) {
    kwtest::ScratchScreen screen(640, 480);
    plat::SetClsColor(40, 40, 40);
    plat::Cls();
    kw::RetroTable t = kw::RetroTable::Create(100, 50, 200, 64);
    t.Update();
    t.Update();  // 32 pixels open
    const plat::Pixmap& p = plat::Screen();
    EXPECT_EQ(p.At(101, 51) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(p.At(99, 60) & 0xFFFFFF, 0xFFFFFFu) << "the border";
    EXPECT_EQ(p.At(150, 83) & 0xFFFFFF, 0xFFFFFFu) << "the border under the open part";
    EXPECT_EQ(p.At(150, 90) & 0xFFFFFF, 0x282828u) << "nothing below it yet";
    t.SetMenuViewport();
    int x, y, w, h;
    plat::GetViewport(x, y, w, h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(w, 200);
    // The clip height is the open 32 pixels, not the final 64, so a menu drawn early cannot spill
    // below the box.
    EXPECT_EQ(h, 32);
    plat::SetViewport(0, 0, 640, 480);
}

// Each AddParticle call appends six stars, one of each startype from 0 to 5 in that order, which
// is why star i has type i % 6. The y range is the field's: it starts below three rows of 16
// pixels, at 48, and ends at 27 rows, 432.
TEST(ClassicStars, SixtyBatchesStrewThreeHundredAndSixtyStarsOverTheField) {
    plat::RegisterBuiltInAssets();
    plat::SeedRnd(7);
    kw::RetroParticles::Clear();
    for (int i = 0; i < 60; ++i) kw::RetroParticles::AddParticle();
    const auto& list = kw::RetroParticles::Particles();
    ASSERT_EQ(list.size(), 360u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].startype, int(i % 6));
        EXPECT_EQ(list[i].x % 2, 0);
        EXPECT_EQ(list[i].y % 2, 0);
        EXPECT_GE(list[i].x, 0);
        EXPECT_LE(list[i].x, 640);
        EXPECT_GE(list[i].y, 48);
        EXPECT_LE(list[i].y, 432);
    }
    EXPECT_TRUE(kw::RetroParticles::star1_image);
    EXPECT_TRUE(kw::RetroParticles::star2_image);
    kw::RetroParticles::Clear();
    EXPECT_TRUE(kw::RetroParticles::Particles().empty());
    EXPECT_TRUE(kw::RetroParticles::star1_image) << "the pictures stay loaded";
}

// Draw writes the lowered position back into the star. The limit is 640 by 432 less a margin that
// depends on the kind: 10 pixels for kind 0, 6 for kind 1, 2 for kinds 2 and 5.
TEST(ClassicStars, AStarPastTheEdgeIsLoweredToItAndStaysThere) {
    kwtest::ScratchScreen screen(640, 480);
    plat::RegisterBuiltInAssets();
    struct Case {
        int kind, max_x, max_y;
    };
    for (const Case& c : {Case{0, 630, 422}, Case{1, 634, 426}, Case{2, 638, 430}, Case{5, 638, 430}}) {
        kw::RetroParticles p;
        p.startype = c.kind;
        p.x = 640;
        p.y = 432;
        p.Draw();
        EXPECT_EQ(p.x, c.max_x);
        EXPECT_EQ(p.y, c.max_y);
    }
    kw::RetroParticles dot;
    dot.startype = 3;
    dot.x = 100;
    dot.y = 100;
    // The dot covers 100 and 101 in both directions, so 102 is the first pixel left untouched.
    dot.Draw();
    const plat::Pixmap& s = plat::Screen();
    EXPECT_EQ(s.At(101, 101) & 0xFFFFFF, 0x54FCFCu) << "a 2 x 2 dot";
    EXPECT_EQ(s.At(102, 102) & 0xFFFFFF, 0x000000u);
}

// Each four-bit part is multiplied by 17, which takes 0 to 15 onto 0 to 255: 0x123 gives 17, 34,
// 51. The value -1 is legal too: -1 / 256 is 0, so it has no red, while its low eight bits are all
// set and give full green and blue.
TEST(ClassicDisco, TwelveBitColoursSpreadTheirFourBitPartsOverTheWholeRange) {
    struct Case {
        int c, r, g, b;
    };
    for (const Case& c : {Case{-1, 0, 255, 255}, Case{0, 0, 0, 0}, Case{4095, 255, 255, 255}, Case{0xF00, 255, 0, 0},
                          Case{0x0F0, 0, 255, 0}, Case{0x00F, 0, 0, 255}, Case{0x123, 17, 34, 51}}) {
        kw::DiscoEffect::ConvertColor(c.c);
        int r, g, b;
        plat::GetColor(r, g, b);
        EXPECT_EQ(r, c.r) << c.c;
        EXPECT_EQ(g, c.g) << c.c;
        EXPECT_EQ(b, c.b) << c.c;
    }
    plat::SetColor(255, 255, 255);
}

TEST(ClassicDisco, TheSquaresChangeEverySixthFrameAndOnlyTintWhatIsLight) {
    kwtest::ScratchScreen screen(640, 480);
    plat::SeedRnd(3);
    // White on the left half of the grid, black on the right.
    plat::SetColor(255, 255, 255);
    plat::DrawRect(0, 0, 32, 32);
    plat::SetColor(255, 255, 255);
    // Four columns by two rows of 16-pixel squares cover 64 by 32 pixels, so the white rectangle
    // lies under the two left columns only.
    kw::DiscoEffect d = kw::DiscoEffect::Create(0, 0, 4, 2, 16);
    d.Colorize();
    ASSERT_EQ(d.square_colors.size(), 8u);
    for (int c : d.square_colors) {
        // In C++ -1 % 2 is -1, so the test for odd compares with 0 and not with 1.
        EXPECT_EQ(c % 2 != 0, true) << "odd colours from -1 to 4095";
        EXPECT_GE(c, -1);
        EXPECT_LE(c, 4095);
    }
    const std::vector<int> first = d.square_colors;
    const plat::Pixmap& s = plat::Screen();
    const int c0 = first[0];
    const plat::Pixel tinted = plat::Pixel((c0 / 256) * 17) << 16 | plat::Pixel(((c0 & 240) / 16) * 17) << 8 |
                               plat::Pixel((c0 & 15) * 17);
    EXPECT_EQ(s.At(8, 8) & 0xFFFFFF, tinted) << "white takes the square's colour";
    EXPECT_EQ(s.At(40, 8) & 0xFFFFFF, 0u) << "black stays black";
    EXPECT_EQ(s.At(60, 24) & 0xFFFFFF, 0u);
    // The first call picked the colours and these five keep them. The counter is back at 0 after
    // the sixth call, and the seventh picks again.
    for (int i = 1; i < 6; ++i) d.Colorize();
    EXPECT_EQ(d.square_colors, first) << "held for six frames";
    EXPECT_EQ(d.loop_counter, 0);
    d.Colorize();
    EXPECT_NE(d.square_colors, first) << "new colours on the seventh";
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 255 * 3) << "white afterwards";
    EXPECT_EQ(plat::GetBlend(), plat::Blend::Alpha);
}

}  // namespace
