// The built pictures of level play that belong to the hero, the overlays, the
// bars and the world backgrounds: each has the cells and frame count the game
// loads it with and no pure magenta; pictures the game lays over nothing are
// opaque; the hero stands on the floor of his cell; and the top bar keeps
// dark, quiet slots under the white texts the game prints into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "tests/support/built_pictures.h"

namespace {

using kwtest::Alpha;
using kwtest::PictureShape;

plat::Pixmap Load(const std::string& name) { return kwtest::LoadBuiltPicture(name); }

std::vector<PictureShape> Pictures() {
    std::vector<PictureShape> v = {
        {"kipwren_stand.png", 16, 16, 2, false},     {"kipwren_walking.png", 16, 16, 4, false},
        {"kipwren_jumping.png", 16, 16, 8, false},   {"kipwren_falling.png", 16, 16, 1, false},
        {"kipwren_stunned.png", 16, 16, 2, false},   {"kipwren_death.png", 16, 16, 10, false},
        {"kipwren_capture.png", 16, 16, 1, false},   {"kipwren_icon.png", 32, 32, 1, false},
        {"levelclear.png", 288, 64, 1, false},       {"melted.png", 220, 48, 1, false},
        {"kipwren_hurryup.png", 640, 48, 1, false},  {"poweritemtext.png", 358, 62, 4, false},
        {"poweritemtext2.png", 204, 30, 1, false},   {"boom.png", 172, 172, 7, false},
        {"world15background_2.png", 640, 384, 1, true},
    };
    for (int w = 1; w <= 15; ++w) {
        std::string n = std::to_string(w);
        v.push_back({"world" + n + "background.png", 640, 384, 1, true});
        v.push_back({"stats_w" + n + ".png", 640, 48, 1, false});
        v.push_back({"stats_bg_w" + n + ".png", 640, 48, 1, true});
        v.push_back({"stats_bottom_w" + n + ".png", 640, 48, 1, true});
    }
    return v;
}

int Luma(plat::Pixel p) { return (int((p >> 16) & 255) * 3 + int((p >> 8) & 255) * 6 + int(p & 255)) / 10; }

class Art2Picture : public ::testing::TestWithParam<PictureShape> {};

TEST_P(Art2Picture, HasItsCellsNoMaskColourAndInkInEveryFrame) { kwtest::ExpectCellsNoMaskAndInk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Art2Assets, Art2Picture, ::testing::ValuesIn(Pictures()), kwtest::PictureCaseName);

// Standing and walking, Kip's feet (or their outline) are on the bottom row
// of the cell, which is the top of the floor he stands on; while he rises,
// falls or is stunned he may leave it. No frame is cut by the cell's sides:
// only his outline (ink, or the darkest snow shade on the lit side) may reach
// the first and last columns, so mirroring
// him keeps the outline whole.
TEST(Art2Hero, StandsOnTheFloorOfHisCellAndKeepsClearOfItsSides) {
    for (const char* name : {"kipwren_stand.png", "kipwren_walking.png", "kipwren_capture.png", "kipwren_death.png"}) {
        plat::Pixmap pm = Load(name);
        for (int f = 0; f < pm.width / 16; ++f) {
            int bottom = 0;
            for (int x = 0; x < 16; ++x) bottom += Alpha(pm.At(f * 16 + x, 15)) != 0;
            EXPECT_GT(bottom, 0) << name << " frame " << f << " floats above the floor";
        }
    }
    for (const char* name : {"kipwren_stand.png", "kipwren_walking.png", "kipwren_jumping.png", "kipwren_falling.png",
                             "kipwren_stunned.png", "kipwren_capture.png"}) {
        plat::Pixmap pm = Load(name);
        for (int f = 0; f < pm.width / 16; ++f)
            for (int y = 0; y < 16; ++y) {
                for (int x : {0, 15}) {
                    plat::Pixel p = pm.At(f * 16 + x, y);
                    EXPECT_TRUE(Alpha(p) == 0 || Luma(p) < 110)
                        << name << " frame " << f << " is cut by the cell's side at (" << x << ", " << y << ")";
                }
            }
    }
}

// The white bar texts need a dark, opaque, even ground: the slot under each
// text is opaque, dark on average and without bright pixels.
TEST(Art2Bars, TopBarHasDarkQuietSlotsWhereTheGamePrints) {
    struct Box {
        const char* what;
        int x, y, w, h;
    };
    const Box boxes[] = {
        {"score", 20, 16, 56, 16},      {"peak score", 96, 12, 56, 8}, {"score bar", 96, 29, 64, 6},
        {"level name", 256, 16, 128, 16}, {"world", 488, 16, 16, 16}, {"level", 512, 16, 16, 16},
        {"best score", 564, 16, 56, 16}, {"time", 300, 40, 40, 8},
    };
    for (int w = 1; w <= 15; ++w) {
        plat::Pixmap bar = Load("stats_w" + std::to_string(w) + ".png");
        ASSERT_EQ(bar.width, 640);
        for (const Box& b : boxes) {
            long sum = 0;
            int brightest = 0, holes = 0;
            for (int y = b.y; y < b.y + b.h; ++y)
                for (int x = b.x; x < b.x + b.w; ++x) {
                    plat::Pixel p = bar.At(x, y);
                    holes += Alpha(p) != 255;
                    sum += Luma(p);
                    brightest = std::max(brightest, Luma(p));
                }
            EXPECT_EQ(holes, 0) << "world " << w << ": the " << b.what << " slot lets the texture through";
            EXPECT_LT(sum / (b.w * b.h), 60) << "world " << w << ": the " << b.what << " slot is too light for white text";
            EXPECT_LT(brightest, 110) << "world " << w << ": a bright pixel in the " << b.what << " slot";
        }
    }
}

// The MELTED, caption and HURRY UP pictures are seen on every world: their
// letters carry a dark outline, so no light, solid pixel touches transparency
// without one between them (a faint glow outside the outline is allowed).
TEST(Art2Overlays, BannerLettersAreOutlinedAgainstAnyBackground) {
    for (const char* name : {"melted.png", "poweritemtext2.png", "kipwren_hurryup.png"}) {
        plat::Pixmap pm = Load(name);
        int bare = 0;
        for (int y = 0; y < pm.height; ++y)
            for (int x = 0; x < pm.width; ++x) {
                if (Alpha(pm.At(x, y)) < 255 || Luma(pm.At(x, y)) < 80) continue;
                const int nx[] = {x - 1, x + 1, x, x};
                const int ny[] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    bool outside = nx[k] < 0 || ny[k] < 0 || nx[k] >= pm.width || ny[k] >= pm.height;
                    if (!outside && Alpha(pm.At(nx[k], ny[k])) == 0) ++bare;
                }
            }
        EXPECT_EQ(bare, 0) << name << " has light pixels next to transparency";
    }
}

}  // namespace
