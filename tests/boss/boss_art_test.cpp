// The built pictures of the boss fight: each has the cells and frame count
// the fight loads it with, real transparency and no pure magenta, ink in
// every frame, and the animated strips really move from frame to frame.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace {

// The frames of a picture lie side by side in one row, so the file is cell_w * frames wide:
// meteorblast.png is 5 * 101 = 505 by 243 pixels.
struct Expect {
    std::string name;
    int cell_w, cell_h, frames;
};

std::vector<Expect> Pictures() {
    return {
        {"meteorblast.png", 101, 243, 5},
        {"vazeveraz_vanishing.png", 272, 165, 1},
        {"vazeveraz_frozen.png", 126, 77, 5},
        {"vazeveraz_morph.png", 250, 202, 6},
        {"vazeveraz_appear_wing.png", 121, 130, 4},
        {"vazeveraz_appear_horn.png", 30, 48, 1},
        {"vazeveraz_appear_eye.png", 14, 10, 4},
        {"vazeveraz_break.png", 126, 77, 7},
        {"boss_fireball.png", 64, 64, 1},
        {"boss_fireball2.png", 33, 33, 4},
        {"boss_fireball3.png", 16, 16, 8},
        {"boss_fireball4.png", 103, 103, 6},
        {"boss_firebomb.png", 32, 32, 4},
        {"vazeveraz_body_front.png", 300, 241, 4},
        {"vazeveraz_body_side.png", 284, 270, 4},
        {"vazeveraz_body_down.png", 256, 194, 4},
        {"vazeveraz_body_up.png", 276, 169, 4},
        {"vazeveraz_head_front.png", 92, 119, 3},
        {"vazeveraz_head_side.png", 96, 113, 3},
        {"vazeveraz_head_down.png", 92, 99, 3},
        {"vazeveraz_head_up.png", 130, 80, 3},
        {"vazeveraz_head_front_hurt.png", 140, 119, 1},
        {"vazeveraz_head_side_hurt.png", 132, 116, 1},
        {"vazeveraz_head_down_hurt.png", 168, 116, 1},
        {"vazeveraz_head_up_hurt.png", 128, 90, 1},
    };
}

plat::Pixmap Load(const std::string& name) {
    plat::Pixmap pm;
    std::string err;
    // EXPECT is used because gtest's ASSERT can't stand in a function that returns a value; a
    // failed load is reported with its error text and the function still returns a Pixmap.
    EXPECT_TRUE(plat::LoadPngFile(std::string(KW_ASSET_DIR) + "/" + name, pm, nullptr, &err)) << name << ": " << err;
    return pm;
}

// Alpha is the top byte of a pixel, so 0 is fully clear and 255 fully solid.
int Alpha(plat::Pixel p) { return int(p >> 24); }

// Pictures with one frame have no neighbour to compare with and are left out.
std::vector<Expect> Strips() {
    std::vector<Expect> v;
    for (const Expect& e : Pictures())
        if (e.frames > 1) v.push_back(e);
    return v;
}

std::string CaseName(const ::testing::TestParamInfo<Expect>& i) {
    // gtest accepts only letters, digits and underscores in a case name, and each name must be
    // unique. The last four characters, ".png", are cut off, so "boss_firebomb.png" gives
    // "boss_firebomb".
    std::string n = i.param.name.substr(0, i.param.name.size() - 4);
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// gtest ties a list of parameters to a fixture class, so the two lists need two classes although
// both are empty.
class BossPicture : public ::testing::TestWithParam<Expect> {};
class BossStrip : public ::testing::TestWithParam<Expect> {};

TEST_P(BossPicture, HasItsCellsRealTransparencyAndInkInEveryFrame) {
    const Expect& e = GetParam();
    plat::Pixmap pm = Load(e.name);
    // The loops below address pixels by these sizes, so a picture of the wrong size must stop the
    // test here.
    ASSERT_EQ(pm.width, e.cell_w * e.frames);
    ASSERT_EQ(pm.height, e.cell_h);
    int magenta = 0;
    for (int f = 0; f < e.frames; ++f) {
        int ink = 0, clear = 0;
        for (int y = 0; y < e.cell_h; ++y)
            for (int x = f * e.cell_w; x < (f + 1) * e.cell_w; ++x) {
                const plat::Pixel p = pm.At(x, y);
                if (Alpha(p) == 0) ++clear;
                else ++ink;
                // Only a fully solid pixel counts as the mask colour; the lower three bytes are
                // compared without the alpha.
                if (Alpha(p) == 255 && (p & 0xffffff) == 0xff00ff) ++magenta;
            }
        // At least about one pixel in fifty must hold ink. A 64 by 64 frame has 4096 pixels, and
        // 4096 / 50 gives 81, so it needs 82 or more.
        EXPECT_GT(ink, e.cell_w * e.cell_h / 50) << e.name << " frame " << f << " is (nearly) empty";
        EXPECT_GT(clear, 0) << e.name << " frame " << f << " has no transparent pixel";
    }
    EXPECT_EQ(magenta, 0) << e.name << " holds the mask colour";
}

TEST_P(BossStrip, EveryFrameDiffersFromTheNext) {
    const Expect& e = GetParam();
    plat::Pixmap pm = Load(e.name);
    // Compares neighbours only; the last frame is not held against the first.
    for (int f = 0; f + 1 < e.frames; ++f) {
        int differ = 0;
        for (int y = 0; y < e.cell_h; ++y)
            for (int x = 0; x < e.cell_w; ++x)
                if (pm.At(f * e.cell_w + x, y) != pm.At((f + 1) * e.cell_w + x, y)) ++differ;
        // The limit is one pixel in two hundred: a 33 by 33 frame has 1089 pixels, so more than 5
        // of them must change.
        EXPECT_GT(differ, e.cell_w * e.cell_h / 200) << e.name << ": frames " << f << " and " << f + 1 << " are (nearly) the same";
    }
}

INSTANTIATE_TEST_SUITE_P(BossArt, BossPicture, ::testing::ValuesIn(Pictures()), CaseName);
INSTANTIATE_TEST_SUITE_P(BossArt, BossStrip, ::testing::ValuesIn(Strips()), CaseName);

}  // namespace
