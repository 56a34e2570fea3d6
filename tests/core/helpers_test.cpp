/*
 * Checks small shared helpers by calling them directly: the ellipse test, the random pick and
 * shuffle, the choice between strings, the coloured score change and the power-saving switch. The
 * random tests seed the generator first, so their counts repeat from run to run. Score drawing is
 * judged from pixels on the software screen, with a made-up font whose glyphs are solid blocks.
 * The power test runs its body inside RunProgram, because the settings are put back when the
 * program ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/startup.h"
#include "core/power.h"
#include "core/screen.h"
#include "platform/draw.h"
#include "platform/raster.h"
#include "platform/system.h"

namespace {

// A point is inside while the squares of its scaled offsets add up to at most 1. For radius 10 the
// offset 6,8 gives 36 + 64 = 100 and is on the edge, while 6,9 gives 117 and is out. For radius 86
// the offset 60,60 gives 7200 against 7396 and is in, but 61,61 gives 7442.
TEST(InEllipse, PointsOnTheEdgeCountAsInside) {
    struct {
        float x1, y1, a, b, x2, y2;
        int inside;
    } cases[] = {
        {0, 0, 10, 10, 6, 8, 1},    {0, 0, 10, 10, 6, 9, 0},     {0, 0, 32, 51, 0, 51, 1},
        {0, 0, 32, 51, 32, 1, 0},   {0, 0, 32, 51, 32, 0, 1},    {100, 100, 86, 86, 100, 186, 1},
        {100, 100, 86, 86, 160, 160, 1}, {100, 100, 86, 86, 161, 161, 0}, {5, 5, 51, 16, 5 - 51, 5, 1},
        {5, 5, 51, 16, 5, 5 + 17, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kw::InEllipse(c.x1, c.y1, c.a, c.b, c.x2, c.y2), c.inside)
            << c.a << "x" << c.b << " offset " << c.x2 - c.x1 << "," << c.y2 - c.y1;
}

// With b = 0 only points with dy = 0 and dx from -a to a count, and with a = 0 the same holds the
// other way round. With both zero only the centre is inside.
TEST(InEllipse, AZeroSemiAxisIsASegmentAndNeverDividesByZero) {
    struct {
        float a, b, dx, dy;
        int inside;
    } cases[] = {
        {10, 0, 0, 0, 1}, {10, 0, 10, 0, 1}, {10, 0, -7, 0, 1}, {10, 0, 11, 0, 0}, {10, 0, 3, 1, 0},
        {0, 6, 0, 6, 1},  {0, 6, 1, 0, 0},   {0, 0, 0, 0, 1},   {0, 0, 0.5f, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kw::InEllipse(0, 0, c.a, c.b, c.dx, c.dy), c.inside) << c.a << "x" << c.b << " offset " << c.dx << "," << c.dy;
}

// The weights add up to 4, so index 0 is due a quarter of the 8000 draws, about 2000, and index 2
// the rest. The tolerance of 0.03 is 240 draws.
TEST(WeightedPick, ChoosesInProportionAndNeverAZeroWeight) {
    plat::SeedRnd(99);
    const std::vector<int> weights{1, 0, 3};
    int counts[3] = {};
    for (int i = 0; i < 8000; ++i) {
        const int k = kw::WeightedPick(weights);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        ++counts[k];
    }
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[0] / 8000.0, 0.25, 0.03);
    EXPECT_NEAR(counts[2] / 8000.0, 0.75, 0.03);

    // Without a positive weight there is nothing to pick, and the answer is -1, which a caller
    // must check before using it as an index.
    EXPECT_EQ(kw::WeightedPick(std::vector<int>{}), -1);
    EXPECT_EQ(kw::WeightedPick(std::vector<int>{0, 0, 0}), -1);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(kw::WeightedPick(std::vector<int>{0, 0, 5}), 2);
}

TEST(ShuffleInts, KeepsTheValuesAndReachesEveryOrder) {
    plat::SeedRnd(5);
    std::vector<int> empty;
    kw::ShuffleInts(empty);
    EXPECT_TRUE(empty.empty());

    std::vector<int> v(20);
    std::iota(v.begin(), v.end(), 0);
    kw::ShuffleInts(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // The sorted copy must be 0 to 19 again, which rules out a lost or doubled value.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[i], i);

    // Three values: all six orders come up.
    std::vector<std::vector<int>> seen;
    for (int i = 0; i < 600; ++i) {
        // Each round starts from the same order, so every result comes from a single shuffle.
        int a[3] = {1, 2, 3};
        kw::ShuffleInts(a);
        std::vector<int> order(a, a + 3);
        if (std::find(seen.begin(), seen.end(), order) == seen.end()) seen.push_back(order);
    }
    EXPECT_EQ(seen.size(), 6u);
}

// Only 0 and 1 choose a string; other values give an empty one.
TEST(ChooseString, PicksByChoice) {
    EXPECT_EQ(kw::ChooseString("ON", "OFF", 1), "ON");
    EXPECT_EQ(kw::ChooseString("ON", "OFF", 0), "OFF");
    EXPECT_EQ(kw::ChooseString("ON", "OFF", 2), "");
    EXPECT_EQ(kw::ChooseString("ON", "OFF", -1), "");
}

// DrawScoreChange with a font of solid white glyphs: the drawn pixels show
// the colour and how many characters were drawn.
class ScoreChange : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResizeScreen(640, 480);
        plat::ResetDrawState();
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        font_ = kw::StandardFont::Create(kw::StandardFont::LARGE_FONT);
        auto glyphs = std::make_shared<plat::ImageData>();
        glyphs->width = 8;
        glyphs->height = 16;
        glyphs->flags = 0;
        // Every glyph gets the same opaque block, so each character drawn at full size colours
        // exactly 8 columns, whichever character it is.
        glyphs->frames.assign(kw::StandardFont::GLYPH_COUNT, plat::Pixmap(8, 16, plat::MakePixel(255, 255, 255, 255)));
        font_->fontCharacters = glyphs;
        // The global takes over the font, which leaves font_ empty for the rest of the test.
        kw::large_font = std::move(font_);
    }
    void TearDown() override {
        kw::large_font.reset();
        plat::ResetDrawState();
    }
    // Columns of row 4 painted in `colour`, counted from x = 0.
    int PaintedWidth(plat::Pixel colour) {
        // Row 4 crosses the 16 pixel high glyphs of text drawn at y = 0.
        int n = 0;
        for (int x = 0; x < 640; ++x) n += plat::Screen().At(x, 4) == colour ? 1 : 0;
        return n;
    }
    std::unique_ptr<kw::StandardFont> font_;
};

TEST_F(ScoreChange, GainsInGreenLossesInRedAndWhiteAfterwards) {
    int r, g, b;
    // An odd colour is set beforehand, so that white afterwards, 3 * 255 in sum, must come from
    // the call itself.
    plat::SetColor(10, 20, 30);
    kw::DrawScoreChange(5000, 5100, 0, 0);  // "+100"
    EXPECT_EQ(PaintedWidth(plat::MakePixel(255, 0, 255, 0)), 4 * 8);
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255);

    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    plat::SetColor(10, 20, 30);
    kw::DrawScoreChange(5100, 5000, 0, 0);  // "-100"
    EXPECT_EQ(PaintedWidth(plat::MakePixel(255, 255, 0, 0)), 4 * 8);
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255);

    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    plat::SetColor(10, 20, 30);
    kw::DrawScoreChange(5000, 5000, 0, 0);
    // An unchanged score draws nothing: all 640 columns are still black.
    EXPECT_EQ(PaintedWidth(plat::MakePixel(255, 0, 0, 0)), 640);
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255);
}

class PowerGuard : public ::testing::Test {
protected:
    void SetUp() override { kw::ResetGameState(); }
    // The flags belong to the platform layer, so they are set back separately from the game state.
    void TearDown() override {
        kw::ResetGameState();
        plat::SetPowerFlags(plat::PowerFlags{});
    }
};

TEST_F(PowerGuard, SwitchesOffAndPutsBackWhatItFoundAtTheEnd) {
    // The flags are mixed on purpose: putting back must restore the one that was off as off, and
    // not just switch everything on.
    plat::PowerFlags found;
    found.low_power_active = true;
    found.power_off_active = false;
    found.screen_saver_active = true;
    plat::SetPowerFlags(found);

    // Nothing saved yet: putting back changes nothing.
    kw::SuppressPowerSaving(0, 0, 0, 0);
    EXPECT_TRUE(plat::GetPowerFlags().screen_saver_active);

    const int status = plat::RunProgram([] {
        kw::SuppressPowerSaving(1, 0, 0, 0);
        const plat::PowerFlags now = plat::GetPowerFlags();
        EXPECT_FALSE(now.low_power_active);
        EXPECT_FALSE(now.power_off_active);
        EXPECT_FALSE(now.screen_saver_active);
        // A second arming changes the settings but keeps the first saved ones.
        kw::SuppressPowerSaving(1, 1, 1, 0);
        EXPECT_TRUE(plat::GetPowerFlags().power_off_active);
        // The program ends through an error, to show that the flags are put back on that way out
        // too. The second arming left power_off_active on, so finding it off afterwards proves
        // that the first saved values were used.
        plat::RuntimeError("boom");
    });
    EXPECT_EQ(status, 255);
    const plat::PowerFlags after = plat::GetPowerFlags();
    EXPECT_TRUE(after.low_power_active);
    EXPECT_FALSE(after.power_off_active);
    EXPECT_TRUE(after.screen_saver_active);
}

}  // namespace
