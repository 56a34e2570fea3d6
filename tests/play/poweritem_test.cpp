// The power item's capture (the flight to the centre, the banner, the level
// score recorded ten seconds after the capture) and the HURRY UP band.
#include <cmath>

#include "play/glitter.h"
#include "play/playlevel_support.h"
#include "play/poweritem.h"

namespace {

using kwtest::PlayTest;

// Adds nothing to PlayTest. Most tests here call Update by hand, one call per frame, so the frame
// numbers below are counts of calls.
class PowerItem : public PlayTest {};

TEST_F(PowerItem, TheCapturedFigureFliesToTheCentreInFiftyNineStepsAndArrivesExactly) {
    kw::capturestar::Create(64, 300, -1);
    auto star = FirstOf<kw::capturestar>();
    ASSERT_TRUE(star);
    EXPECT_FLOAT_EQ(star->xrate, (320.0f - 64) / 60);
    EXPECT_FLOAT_EQ(star->yrate, (240.0f - 300) / 60);
    for (int i = 0; i < 75; ++i) star->Update(nullptr);
    EXPECT_EQ(star->x, 64);
    EXPECT_EQ(star->y, 300);
    for (int i = 76; i <= 134; ++i) star->Update(nullptr);
    EXPECT_NEAR(star->x, 64 + 59 * (256.0f / 60), 0.01);
    EXPECT_NEAR(star->y, 300 - 59 * 1.0f, 0.01);
    EXPECT_EQ(CountOf<kw::gotpoweritem>(), 0);
    star->Update(nullptr);  // frame 135
    EXPECT_EQ(star->x, 320);
    EXPECT_EQ(star->y, 240);
    EXPECT_EQ(CountOf<kw::gotpoweritem>(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<kw::gotpoweritem>(kw::effect_list.First()->Value()))
        << "the banner is drawn behind everything";
    EXPECT_EQ(CountOf<kw::glitterNEW>(), 1);
}

TEST_F(PowerItem, TenSecondsAfterTheCaptureTheScoreIsRecordedAndTheLevelFadesOut) {
    for (int mode : {0, 1}) {
        SetUp();
        actions.clear();
        kw::play_mode = mode;
        kw::current_world = 4;
        kw::current_level = 10;
        kw::score = 23456;
        kw::shown_best_score_level = 7;
        kw::level_scores[3][9] = 99999;  // a higher old score is overwritten
        kw::capturestar::Create(300, 300, 1);
        auto star = FirstOf<kw::capturestar>();
        for (int i = 0; i < 604; ++i) star->Update(nullptr);
        EXPECT_EQ(CountOf<kw::levelblackout>(), 0);
        EXPECT_EQ(kw::best_score_levels[3], 0);
        star->Update(nullptr);  // frame 605
        EXPECT_EQ(CountOf<kw::levelblackout>(), 1);
        EXPECT_EQ(kw::best_score_levels[3], 7);
        if (mode == 0) {
            EXPECT_EQ(kw::level_scores[3][9], 23456);
        } else {
            EXPECT_EQ(kw::level_scores[3][9], 99999);
            EXPECT_EQ(kw::run_level_scores[9], 23456);
        }
        for (int i = 0; i < 100; ++i) star->Update(nullptr);
        EXPECT_EQ(CountOf<kw::levelblackout>(), 1) << "the fade starts once";
        EXPECT_EQ(star->counter, 606);
        EXPECT_EQ(star->x, 320);
        // The fade moves on to the next level.
        for (int i = 0; i < 62; ++i) TransitionPass();
        EXPECT_EQ(actions, (std::vector<int>{0}));
    }
}

TEST_F(PowerItem, TheMirroredFigureCoversTheSameSquare) {
    for (int direction : {-1, 1, 0}) {
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        kw::capturestar::Create(100, 100, direction);
        auto star = FirstOf<kw::capturestar>();
        if (!star->image) GTEST_SKIP() << "kipwren_capture.png is not built yet";
        star->Update(nullptr);
        int minx = 640, maxx = -1;
        for (int y = 90; y < 130; ++y)
            for (int x = 70; x < 140; ++x)
                if ((plat::Screen().At(x, y) & 0x00FFFFFFu) != 0) {
                    minx = std::min(minx, x);
                    maxx = std::max(maxx, x);
                }
        EXPECT_GE(minx, 100) << direction;
        EXPECT_LT(maxx, 116) << direction;
        float ox, oy, sx, sy;
        plat::GetOrigin(ox, oy);
        plat::GetScale(sx, sy);
        EXPECT_EQ(ox, 0);
        EXPECT_EQ(sx, 1);
        kw::effect_list.Clear();
    }
}

TEST_F(PowerItem, TheBannerRepeatsItsLastThirtySixFramesForever) {
    kw::gotpoweritem::Create();
    auto banner = FirstOf<kw::gotpoweritem>();
    for (int i = 0; i < 288; ++i) banner->Update(nullptr);
    EXPECT_EQ(banner->counter, 288);
    int lowest = 1000, highest = 0;
    bool frames_seen[4] = {};
    for (int i = 0; i < 36 * 10; ++i) {
        banner->Update(nullptr);
        lowest = std::min(lowest, banner->counter);
        highest = std::max(highest, banner->counter);
        frames_seen[banner->animcounter] = true;
        ASSERT_GE(banner->colorcounter, 0);
        ASSERT_LE(banner->colorcounter, 11);
    }
    EXPECT_EQ(lowest, 288);
    EXPECT_EQ(highest, 323);
    for (bool seen : frames_seen) EXPECT_TRUE(seen);
    float alpha = plat::GetAlpha();
    EXPECT_EQ(alpha, 1.0f);
}

TEST_F(PowerItem, TheHurryUpBandOpensBlinksClosesAndGoes) {
    kw::HurryUp::Create();
    auto band = FirstOf<kw::HurryUp>();
    auto link = kw::effect_list.FindLink(band.get());
    int calls = 0, blinks_shown = 0;
    while (!link->Removed() && calls < 500) {
        band->Update(link);
        ++calls;
        if ((band->counter % 10) / 5 == 1) ++blinks_shown;
        if (calls == 12) {
            EXPECT_EQ(band->recHeight, 12);
        }
    }
    EXPECT_EQ(calls, 125) << "12 opening, 100 blinking, 12 closing, one to go";
    EXPECT_EQ(blinks_shown, 50);
}

TEST_F(PowerItem, HautAllClosesOnlyTheFirstBandFromWhereItIs) {
    kw::HurryUp::HautAll();  // nothing to close
    kw::HurryUp::Create();
    kw::HurryUp::Create();
    auto first = FirstOf<kw::HurryUp>();
    std::shared_ptr<kw::HurryUp> second;
    kw::effect_list.Each<kw::HurryUp>([&](kw::HurryUp& h, const plat::LinkPtr&) {
        if (&h != first.get()) second = std::static_pointer_cast<kw::HurryUp>(kw::effect_list.FindLink(&h)->Value());
    });
    for (int i = 0; i < 5; ++i) EffectPass();
    kw::HurryUp::HautAll();
    EXPECT_EQ(first->counter, 100);
    EXPECT_EQ(second->counter, 0);
    int frames = 0;
    while (CountOf<kw::HurryUp>() == 2 && frames < 200) {
        EffectPass();
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "closes from a height of 5, then goes";
    EXPECT_EQ(CountOf<kw::HurryUp>(), 1);
}

}  // namespace
