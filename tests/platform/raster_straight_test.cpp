// Straight-alpha compositing in the raster core, as the asset tools' pictures
// use it: a colour keeps its exact value at any opacity.
#include <gtest/gtest.h>

#include "platform/raster_straight.h"

namespace {

using plat::Rgba;

TEST(StraightAlpha, OverReplacesMixesOrLeavesAlone) {
    const Rgba sky{40, 90, 200, 255}, clear{0, 0, 0, 0}, red{250, 10, 20, 255};
    EXPECT_EQ(plat::OverStraight(sky, red), red) << "an opaque source replaces";
    EXPECT_EQ(plat::OverStraight(sky, red, 0.0f), sky) << "no opacity leaves the target";
    EXPECT_EQ(plat::OverStraight(sky, Rgba{250, 10, 20, 0}), sky) << "a transparent source leaves the target";
    // Over nothing, a faint colour keeps its colour exactly and takes the opacity as alpha.
    EXPECT_EQ(plat::OverStraight(clear, Rgba{201, 7, 99, 10}), (Rgba{201, 7, 99, 10}));
    EXPECT_EQ(plat::OverStraight(clear, red, 0.5f), (Rgba{250, 10, 20, 128}));
    // Half of red over opaque sky: halfway in each channel, still opaque.
    EXPECT_EQ(plat::OverStraight(sky, red, 0.5f), (Rgba{145, 50, 110, 255}));
    // Two halves over nothing: three quarters opaque, the later colour weighing twice the earlier.
    const Rgba twice = plat::OverStraight(plat::OverStraight(clear, sky, 0.5f), red, 0.5f);
    EXPECT_NEAR(twice.a, 191.5, 0.5);
    EXPECT_EQ(twice.r, 180);
}

TEST(StraightAlpha, PixelsConvertBothWays) {
    for (const Rgba c : {Rgba{1, 2, 3, 255}, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 0}}) {
        EXPECT_EQ(plat::ToRgba(plat::ToPixel(c)), c);
    }
    EXPECT_EQ(plat::ToPixel(Rgba{200, 100, 50, 0}), 0u) << "transparent is the zero pixel";
    EXPECT_EQ(plat::ToPixel(Rgba{255, 0, 0, 128}), plat::MakePixel(128, 128, 0, 0));
}

}  // namespace
