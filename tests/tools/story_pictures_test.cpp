// The built pictures of the story scenes and the demo: each has the size the
// scenes show it at, no pure magenta and (for the pictures drawn over black
// in a window) no hole; the pictures that pan, swap halves, cross-fade or
// scroll line up exactly where the scenes rely on it; Kip's winking eye
// starts as the very pixels of the portrait it is drawn over.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "tests/support/built_pictures.h"

namespace {

struct Expect {
    std::string name;
    int w, h;     // the whole picture (all cells of a strip)
    bool opaque;  // a painting shown in a window: every pixel fully opaque
};

std::vector<Expect> Pictures() {
    return {
        {"intro1.png", 512, 285, true},   {"intro2.png", 262, 460, true},   {"intro3.png", 400, 266, true},
        {"intro4.png", 418, 285, true},   {"intro5.png", 524, 174, true},   {"intro6.png", 640, 263, true},
        {"intro7.png", 616, 251, true},   {"intro8.png", 243, 212, true},   {"intro9.png", 331, 254, true},
        {"intro10.png", 402, 274, true},  {"intro11.png", 245, 342, true},  {"intro12.png", 405, 795, true},
        {"intro13.png", 223, 264, true},  {"intro14.png", 250, 347, true},  {"intro15.png", 186, 176, true},
        {"intro16.png", 252, 368, true},  {"intro17.png", 196, 264, true},  {"intro18.png", 185, 243, true},
        {"intro19.png", 196, 264, true},  {"intro20.png", 424, 150, true},  {"intro21.png", 415, 267, true},
        {"boss1.png", 326, 257, true},    {"boss2.png", 262, 181, true},    {"boss3.png", 196, 264, true},
        {"boss4.png", 196, 264, true},    {"boss5.png", 290, 274, true},    {"boss6.png", 279, 214, true},
        {"boss7.png", 200, 238, true},    {"boss8.png", 321, 280, true},    {"boss9.png", 216, 237, true},
        {"boss10.png", 525, 219, true},   {"boss11.png", 306, 269, true},   {"boss12.png", 290, 237, true},
        {"ending1.png", 296, 217, true},  {"ending2.png", 260, 259, true},  {"ending3.png", 193, 229, true},
        {"ending4.png", 218, 229, true},  {"ending5.png", 326, 247, true},  {"ending6.png", 205, 273, true},
        {"ending7.png", 337, 264, true},  {"ending8.png", 337, 264, true},  {"ending9.png", 337, 264, true},
        {"ending10.png", 292, 237, true}, {"ending11.png", 292, 237, true}, {"ending12.png", 276, 241, true},
        {"ending13.png", 344, 257, true}, {"ending14.png", 345, 286, true}, {"ending15.png", 318, 285, true},
        {"theendbg.png", 640, 480, true}, {"theend.png", 294, 74, false},   {"kipwren_eye.png", 124, 34, false},
        {"kipwren_titleflat.png", 432, 88, false}, {"kipwren_demo.png", 334, 43, false},
        {"worldbackground.png", 96, 96, true},
    };
}

plat::Pixmap Load(const std::string& name) { return kwtest::LoadBuiltPicture(name); }

class StoryPicture : public ::testing::TestWithParam<Expect> {};

TEST_P(StoryPicture, HasItsSizeNoMaskColourAndNoHoles) {
    const Expect& e = GetParam();
    plat::Pixmap pm = Load(e.name);
    ASSERT_EQ(pm.width, e.w) << e.name;
    ASSERT_EQ(pm.height, e.h) << e.name;
    int magenta = 0, holes = 0, ink = 0;
    for (int y = 0; y < pm.height; ++y)
        for (int x = 0; x < pm.width; ++x) {
            plat::Pixel p = pm.At(x, y);
            magenta += kwtest::IsMaskColour(p);
            holes += (p >> 24) != 255;
            ink += (p >> 24) != 0;
        }
    EXPECT_EQ(magenta, 0) << e.name;
    if (e.opaque) {
        EXPECT_EQ(holes, 0) << e.name << ": a window would show black through it";
    }
    EXPECT_GT(ink, pm.width * pm.height / 10) << e.name << ": hardly anything drawn";
}

std::string CaseName(const ::testing::TestParamInfo<Expect>& info) {
    std::string n = info.param.name.substr(0, info.param.name.size() - 4);
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(StoryPictures, StoryPicture, ::testing::ValuesIn(Pictures()), CaseName);

// The scroll of boss10 shows x .. x + 393 with x = (2 t) mod 131: every column
// must equal the one 131 to its left, or the picture jumps once a period.
TEST(StoryPictureJoins, TheScrollingLandRepeatsEveryHundredAndThirtyOnePixels) {
    plat::Pixmap pm = Load("boss10.png");
    ASSERT_EQ(pm.width, 525);
    for (int y = 0; y < pm.height; ++y)
        for (int x = 131; x < pm.width; ++x) ASSERT_EQ(pm.At(x, y), pm.At(x - 131, y)) << x << "," << y;
}

// Intro 20 switches from its left half to its right half at the moment the
// rocket sprite starts drawing over picture x 89..121: apart from the rocket,
// the halves are the same scene, pixel for pixel.
TEST(StoryPictureJoins, TheLaunchPadHalvesDifferOnlyWhereTheRocketStands) {
    plat::Pixmap pm = Load("intro20.png");
    ASSERT_EQ(pm.width, 424);
    int rocket = 0;
    for (int y = 0; y < pm.height; ++y)
        for (int x = 0; x < 212; ++x) {
            bool same = pm.At(x, y) == pm.At(x + 212, y);
            if (x >= 86 && x <= 124) {
                rocket += !same;
            } else {
                ASSERT_TRUE(same) << x << "," << y;
            }
        }
    EXPECT_GT(rocket, 20 * 60) << "the left half shows the rocket on the pad";
}

// Pictures that cross-fade in one window keep their scenery where it is.
TEST(StoryPictureJoins, CrossFadingPicturesShareTheirScenery) {
    struct Pair {
        const char* a;
        const char* b;
        int x0, y0, x1, y1;  // a box of scenery away from the figures
    };
    const Pair pairs[] = {
        {"intro17.png", "intro19.png", 0, 0, 196, 100},
        {"boss3.png", "boss4.png", 0, 0, 196, 120},
    };
    for (const Pair& p : pairs) {
        plat::Pixmap a = Load(p.a), b = Load(p.b);
        ASSERT_EQ(a.width, b.width);
        for (int y = p.y0; y < p.y1; ++y)
            for (int x = p.x0; x < p.x1; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << p.a << " " << x << "," << y;
    }
}

TEST(StoryPictureJoins, TheWinkOpensOnTheVeryPixelsOfThePortrait) {
    plat::Pixmap eye = Load("kipwren_eye.png"), face = Load("ending6.png");
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 31; ++x) ASSERT_EQ(eye.At(x, y), face.At(46 + x, 131 + y)) << x << "," << y;
    // and the closed frame really covers the eye
    int changed = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 31; ++x) changed += eye.At(93 + x, y) != eye.At(x, y);
    EXPECT_GT(changed, 150);
}

// The demo's backdrop is tiled: its edges must run on into each other.
TEST(StoryPictureJoins, TheDemoBackdropTilesWithoutASeam) {
    plat::Pixmap pm = Load("worldbackground.png");
    auto luma = [&](int x, int y) {
        plat::Pixel p = pm.At(x, y);
        return int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
    };
    // Neighbours across the seam differ no more than neighbours inside the tile.
    long inside = 0, seam = 0;
    for (int y = 0; y < 96; ++y) {
        inside += std::abs(luma(47, y) - luma(48, y));
        seam += std::abs(luma(95, y) - luma(0, y));
    }
    for (int x = 0; x < 96; ++x) {
        inside += std::abs(luma(x, 47) - luma(x, 48));
        seam += std::abs(luma(x, 95) - luma(x, 0));
    }
    EXPECT_LE(seam, inside * 2 + 96 * 8);
}

}  // namespace
