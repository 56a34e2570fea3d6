// The blast: what it clears within its radius, where it never reaches, and
// when it hurts.
#include "platform/assets.h"
#include "play/blast.h"
#include "play/hero_support.h"

namespace {

using kwtest::HeroTest;

class Blast : public HeroTest {
protected:
    std::shared_ptr<kw::BigBoom> Boom(int x, int y) {
        kw::BigBoom::Create(x, y);
        return FirstOf<kw::BigBoom>();
    }
};

TEST_F(Blast, GlassExactlyAtTheRadiusIsClearedAndOnePixelFurtherIsNot) {
    // The glass cell (10, 10) has its corner at (160, 160).
    for (const auto& [centre_x, cleared] : {std::pair{246, true}, std::pair{247, false}}) {
        SCOPED_TRACE(centre_x);
        kw::effect_list.Clear();
        Room();
        Put(10, 10, "2", "45");
        auto boom = Boom(centre_x, 160);
        boom->Update(nullptr);
        EXPECT_EQ(At(10, 10), cleared ? "0" : "2");
    }
}

TEST_F(Blast, OnlyGlassAndAttackItemsGoAndTheGlassAroundIsRetiled) {
    // A 3 x 3 block of glass beside a wall, prize block, coin and exit.
    for (int c = 9; c <= 11; ++c)
        for (int r = 9; r <= 11; ++r) Put(c, r, "2");
    Put(8, 10, "1");
    Put(12, 12, "N", "0");
    Put(13, 13, "A");
    Put(14, 10, "4");
    Put(15, 10, "Ia");
    auto boom = Boom(10 * 16, 10 * 16);
    boom->Update(nullptr);
    // Every corner of these cells lies within 86 pixels of (160, 160).
    for (int c = 9; c <= 11; ++c)
        for (int r = 9; r <= 11; ++r) EXPECT_EQ(At(c, r), "0") << c << "," << r;
    EXPECT_EQ(At(8, 10), "1");
    EXPECT_EQ(At(12, 12), "N");
    EXPECT_EQ(At(13, 13), "A");
    EXPECT_EQ(At(14, 10), "4");
    EXPECT_EQ(At(15, 10), "0") << "the attack item is destroyed";
}

TEST_F(Blast, RetilesGlassLeftStandingAtTheEdgeOfTheRadius) {
    // A row of glass from column 5 to 20 through the centre cell (10, 10).
    for (int c = 5; c <= 20; ++c) Put(c, 10, "2");
    for (int c = 5; c <= 20; ++c) kw::level_grid[c][10][1] = kw::AutoTileFrame(c, 10, "2");
    auto boom = Boom(10 * 16, 10 * 16);
    boom->Update(nullptr);
    // Corners within 86 pixels of x 160: columns 5 (80) to 15 (240).
    for (int c = 5; c <= 15; ++c) EXPECT_EQ(At(c, 10), "0") << c;
    EXPECT_EQ(At(16, 10), "2");
    EXPECT_EQ(kw::level_grid[16][10][1], kw::AutoTileFrame(16, 10, "2"));
}

TEST_F(Blast, OnlyTheElevenByElevenCellsAroundItsCellAreTested) {
    // A blast at (175, 175) lies in cell (10, 10). The cells six columns or
    // rows to the right and below have their corners at 256, only 81 pixels
    // away along the axis, yet they are beyond the five cells searched.
    for (int c = 4; c <= 16; ++c) Put(c, 10, "2");
    for (int r = 4; r <= 16; ++r) Put(10, r, "2");
    auto boom = Boom(175, 175);
    boom->Update(nullptr);
    for (int c = 5; c <= 15; ++c) EXPECT_EQ(At(c, 10), c == 5 ? "2" : "0") << "column " << c;
    EXPECT_EQ(At(16, 10), "2") << "inside the radius, outside the search";
    EXPECT_EQ(At(10, 16), "2");
    EXPECT_EQ(At(10, 15), "0");
    EXPECT_EQ(At(4, 10), "2");
    EXPECT_EQ(boom->HitsTarget(16 * 16, 10 * 16), 1) << "(256, 160) is 82.4 pixels away";
}

TEST_F(Blast, TheBorderAndCellsOutsideTheFieldAreNeverChanged) {
    Put(0, 6, "2");
    Put(5, 3, "2");
    kw::level_grid[5][2][0] = "2";
    Put(1, 6, "2");
    Put(5, 4, "2");
    auto boom = Boom(3 * 16, 4 * 16);
    boom->Update(nullptr);
    EXPECT_EQ(At(0, 6), "2");
    EXPECT_EQ(At(5, 3), "2");
    EXPECT_EQ(At(5, 2), "2");
    EXPECT_EQ(At(1, 6), "0");
    EXPECT_EQ(At(5, 4), "0");
}

TEST_F(Blast, HurtsWithinTheRadiusDuringTheFirst20FramesAndLasts35) {
    auto boom = Boom(200, 200);
    EXPECT_EQ(boom->HitsTarget(200 + 86, 200), 1);
    EXPECT_EQ(boom->HitsTarget(200 + 60, 200 - 61), 1);  // 7321 <= 86 * 86
    EXPECT_EQ(boom->HitsTarget(200 - 61, 200 + 61), 0);  // 7442
    int calls = 0;
    while (!kw::effect_list.IsEmpty() && calls < 100) {
        EXPECT_EQ(boom->HitsTarget(210, 210), boom->counter < 20 ? 1 : 0);
        kw::UpdateEffects();
        ++calls;
    }
    EXPECT_EQ(calls, 36);
    EXPECT_EQ(boom->counter, 35);
}

TEST_F(Blast, AHurtOrProtectedHeroTakesNoDamageFromIt) {
    auto boom = Boom(200, 200);
    auto hero = Hero(200, 200);
    kw::score = 10000;
    // What level play does every frame.
    auto play_step = [&] {
        if (!hero->IsHurt() && boom->HitsTarget(hero->x, hero->y)) hero->Hurt(4);
    };
    play_step();
    EXPECT_EQ(kw::score, 7000);
    for (int f = 0; f < 10; ++f) {
        kw::UpdateEffects();
        hero->Update();
        play_step();
    }
    EXPECT_EQ(kw::score, 7000);
    auto shielded = Hero(200, 200);
    shielded->Protect();
    if (boom->HitsTarget(shielded->x, shielded->y)) shielded->Hurt(4);
    EXPECT_EQ(kw::score, 7000);
}

TEST_F(Blast, AllBlastsShareOneCentredStrip) {
    plat::RegisterBuiltInAssets();
    if (!plat::FindAsset("boom.png")) GTEST_SKIP() << "the blast picture is not built yet";
    auto first = Boom(100, 100);
    kw::BigBoom::Create(300, 300);
    std::shared_ptr<kw::BigBoom> second;
    kw::effect_list.Each<kw::BigBoom>([&](kw::BigBoom& b, const plat::LinkPtr&) {
        if (&b != first.get()) second = std::static_pointer_cast<kw::BigBoom>(kw::effect_list.FindLink(&b)->Value());
    });
    ASSERT_TRUE(second);
    ASSERT_TRUE(first->boom_image);
    EXPECT_EQ(first->boom_image, second->boom_image);
    EXPECT_EQ(first->boom_image->handle_x, 86);
    EXPECT_EQ(plat::ImageFrameCount(first->boom_image), 7);
}

}  // namespace
