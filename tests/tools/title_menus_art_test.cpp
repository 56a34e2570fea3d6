// The built pictures of the title and the menus: each has the cells and
// frame count the screens load it with and no pure magenta; the full-screen
// backdrops cover their whole box; the strips drawn over the logo (the glow
// and the blink) line up with it pixel for pixel where they repeat it; and
// the help pages' items are the game's own item pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster.h"
#include "tests/support/built_pictures.h"

namespace {

using kwtest::Alpha;
using kwtest::PictureShape;

plat::Pixmap Load(const std::string& name) { return kwtest::LoadBuiltPicture(name); }

const PictureShape kPictures[] = {
    {"titlebackground.png", 640, 480, 1, true}, {"kipwren_title.png", 291, 151, 1, false},
    {"kipwren_titleoutline.png", 299, 159, 3, false}, {"kipwren_titleeyes.png", 32, 30, 3, false},
    {"vmlogo.png", 88, 56, 1, false},          {"filemenubg.png", 640, 480, 1, true},
    {"rubarrow.png", 16, 16, 1, false},        {"help_items.png", 16, 16, 10, false},
    {"startest.png", 16, 16, 1, false},        {"smallstartest.png", 8, 8, 1, false},
    {"rockettest.png", 16, 32, 1, false},      {"rocketflame.png", 8, 12, 4, false},
    {"glass.png", 16, 16, 1, false},
};

class TitleMenusPicture : public ::testing::TestWithParam<PictureShape> {};

TEST_P(TitleMenusPicture, HasItsCellsNoMaskColourAndInkInEveryFrame) { kwtest::ExpectCellsNoMaskAndInk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(TitleMenusArt, TitleMenusPicture, ::testing::ValuesIn(kPictures), kwtest::PictureCaseName);

// The title screen draws the glow strip at (170, 44) over the logo at
// (174, 48): wherever the logo has ink, every glow frame repeats it exactly,
// and the glow itself lies only outside the logo.
TEST(TitleMenusArt, GlowStripRepeatsTheLogoAndRingsItFromOutside) {
    plat::Pixmap logo = Load("kipwren_title.png");
    plat::Pixmap glow = Load("kipwren_titleoutline.png");
    ASSERT_EQ(logo.width, 291);
    for (int f = 0; f < 3; ++f) {
        int mismatched = 0, ring = 0;
        for (int y = 0; y < 159; ++y)
            for (int x = 0; x < 299; ++x) {
                plat::Pixel g = glow.At(f * 299 + x, y);
                const int lx = x - 4, ly = y - 4;
                const bool in_logo = lx >= 0 && ly >= 0 && lx < 291 && ly < 151 && Alpha(logo.At(lx, ly)) == 255;
                if (in_logo && g != logo.At(lx, ly)) ++mismatched;
                if (!in_logo && Alpha(g) > 0) ++ring;
            }
        EXPECT_EQ(mismatched, 0) << "frame " << f;
        EXPECT_GT(ring, 0) << "frame " << f << " has no glow";
    }
}

// The blink strip is drawn at (345, 133), that is at (171, 85) of the logo:
// every pixel it paints is either the logo's own pixel there (the open part
// of an eye) or a lid, and the lids close further frame by frame.
TEST(TitleMenusArt, BlinkStripLiesOnTheLogosEyesAndClosesThem) {
    plat::Pixmap logo = Load("kipwren_title.png");
    plat::Pixmap eyes = Load("kipwren_titleeyes.png");
    int changed[3] = {};
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 32; ++x) {
                plat::Pixel e = eyes.At(f * 32 + x, y);
                if (Alpha(e) == 0) continue;
                ASSERT_EQ(Alpha(e), 255) << "frame " << f << " at " << x << "," << y;
                if (e != logo.At(171 + x, 85 + y)) ++changed[f];
            }
    EXPECT_GT(changed[0], 0);
    EXPECT_GT(changed[1], changed[0]);
    EXPECT_GT(changed[2], changed[1]) << "the last frame shuts the eyes";
}

// Each help item is the first frame of the item picture the level shows
// (the lava and acid pieces are their cells standing alone, frame 45).
TEST(TitleMenusArt, HelpItemsAreTheGamesOwnItems) {
    plat::Pixmap items = Load("help_items.png");
    const struct {
        int frame;
        const char* source;
        int source_frame;
    } kCut[] = {{0, "kipwren_msgblock.png", 0}, {1, "kipwren_coin.png", 0},  {2, "kipwren_emerald.png", 0},
                {3, "kipwren_poweritem.png", 0}, {4, "kipwren_flame.png", 0}, {5, "lava1.png", 45},
                {6, "acid1.png", 45},           {7, "kipwren_prizeblock.png", 0}, {9, "kipwren_exit.png", 0}};
    for (const auto& c : kCut) {
        plat::Pixmap src = Load(c.source);
        int differ = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) differ += items.At(c.frame * 16 + x, y) != src.At(c.source_frame * 16 + x, y);
        EXPECT_EQ(differ, 0) << "help item " << c.frame << " from " << c.source;
    }
}

}  // namespace
