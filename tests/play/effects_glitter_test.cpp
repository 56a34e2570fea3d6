// The lasting sparkle effects: the glitter field's lattice and sparkles, the
// halo's pulse and rays, the glare's outline, and how each is stopped.
#include <cstdint>
#include <string>
#include <vector>

#include "play/effects_support.h"
#include "play/glitter.h"

namespace {

// Checks the sparkle field, the halo and the glare by stepping them through the shared effect list
// and reading back their fields or screen pixels. Small colour strips stand in for the pictures,
// so a pixel's colour tells which frame was drawn. Stopping an effect only marks it, and it leaves
// the list in a later update: the field after its last sparkle ends, the halo at once without
// drawing, the glare after one more drawn frame. Where random placement matters, the generator is
// seeded and the same draws are repeated for comparison.
class Glitter : public kwtest::EffectTest {};

// The frame of a colour strip drawn at alpha 0.75 over black, or -1.
int FrameAtThreeQuarters(int x, int y) {
    // At alpha 0.75 over black each channel keeps three quarters of its value, so a blue of 200
    // reads 150. A black pixel matches no frame and gives -1.
    const kwtest::Rgb p = kwtest::ScreenPixel(x, y);
    for (int k = 0; k < 4; ++k)
        if (std::abs(p.r - kwtest::FrameRed(k) * 0.75) <= 1.0 && std::abs(p.b - 150) <= 1) return k;
    return -1;
}

int LitPoints(const kw::glitterNEW& g) {
    int lit = 0;
    // An age of 0 marks a free point; any other age is a sparkle in progress.
    for (int age : g.glitter_container) lit += age != 0;
    return lit;
}

// Points along a side are the length divided by the spacing, rounded down, plus one: 64 / 4 + 1 =
// 17, 100 / 8 + 1 = 13, and 1 / 8 + 1 = 1.
TEST_F(Glitter, TheLatticeCountsPointsIncludingBothEdges) {
    kw::glitterNEW::Create(288, 208, 64, 64, 0, 4);
    auto g = Last<kw::glitterNEW>();
    EXPECT_EQ(g->width, 17);
    EXPECT_EQ(g->height, 17);
    EXPECT_EQ(g->glitter_container.size(), 17u * 17u);
    kw::glitterNEW::Create(0, 0, 100, 1, 0, 8);
    g = Last<kw::glitterNEW>();
    EXPECT_EQ(g->width, 13);
    EXPECT_EQ(g->height, 1);
    kw::glitterNEW::Create(0, 0, 10, 10, 0, 0);  // never passed by the game: no division by zero
    EXPECT_GE(Last<kw::glitterNEW>()->width, 1);
}

TEST_F(Glitter, ASparkleShowsFifteenFramesAndAStoppedFieldThenLeaves) {
    kw::glitterNEW::Create(100, 100, 32, 32, 0, 16);
    auto g = Last<kw::glitterNEW>();
    g->image = kwtest::ColourStrip(16, 16, 4);
    g->stop = 1;  // no new sparkles: only the one placed here
    g->CreateSparkle(1, 1);
    EXPECT_EQ(g->Age(1, 1), 1);
    std::vector<int> frames;
    for (int call = 0; call < 15; ++call) {
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // Lattice point (1, 1) lies at 100 + 16 = 116 on both axes; the sample is taken 4 pixels
        // further in.
        frames.push_back(FrameAtThreeQuarters(116 + 4, 116 + 4));
    }
    // The frames last 3, 5, 5 and 1 calls, and the 15th call shows frame 0 once more before the
    // sparkle ends.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 0}));
    EXPECT_TRUE(kw::effect_list.IsEmpty()) << "removed in the call its last sparkle ended";
}

TEST_F(Glitter, NewSparklesComeEveryRatePlusOneFramesUntilStopped) {
    kw::glitterNEW::Create(0, 0, 160, 160, 2, 8);
    auto g = Last<kw::glitterNEW>();
    std::vector<int> lit;
    for (int call = 0; call < 9; ++call) {
        kw::UpdateEffects();
        lit.push_back(LitPoints(*g));
    }
    // With a rate of 2 a sparkle appears in calls 3, 6 and 9. The first still plays in call 9, so
    // the counts only rise. No seed is needed, since a sparkle that meets a taken point moves to a
    // free one.
    EXPECT_EQ(lit, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
    kw::glitterNEW::DestroyAll();
    // The newest sparkle, made in call 9, ends in call 23.
    for (int call = 10; call <= 22; ++call) kw::UpdateEffects();
    EXPECT_EQ(kw::effect_list.Count(), 1) << "the last sparkle still plays";
    kw::UpdateEffects();
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(Glitter, ANewSparklesRowIsDrawnBeforeItsColumn) {
    // A lattice of 21 columns and 11 rows: the first random draw picks the
    // row (0 to 10), the second the column (0 to 20).
    std::uint64_t seed = 1;
    int row = 0, column = 0;
    // Looks for a seed whose two draws differ; with equal numbers a swapped row and column would
    // go unnoticed.
    for (;; ++seed) {
        plat::SeedRnd(seed);
        row = plat::Rand(0, 10);
        column = plat::Rand(0, 20);
        if (row != column) break;
    }
    kw::glitterNEW::Create(0, 0, 160, 80, 0, 8);
    auto g = Last<kw::glitterNEW>();
    ASSERT_EQ(g->width, 21);
    ASSERT_EQ(g->height, 11);
    // Seeded again after the field is made, so that its first update gets exactly the two draws
    // recorded above. The rate of 0 makes a sparkle in that very update.
    plat::SeedRnd(seed);
    kw::UpdateEffects();
    EXPECT_EQ(LitPoints(*g), 1);
    EXPECT_EQ(g->Age(column, row), 2) << "made and aged in the same frame";
}

TEST_F(Glitter, AFullLatticeTakesItsDrawsAndAddsNothing) {
    auto g = kw::glitterNEW::Make(0, 0, 16, 8, 0, 8);  // 3 x 2 points
    for (int& age : g->glitter_container) age = 5;
    plat::SeedRnd(99);
    g->CreateSparkle(0, 0);
    // With no free point the sparkle is dropped and the running ages are left alone.
    for (int age : g->glitter_container) EXPECT_EQ(age, 5);
    // Exactly width x height draws of a column and a row were made.
    const int after = plat::Rand(0, 1000000);
    // Repeats the expected 12 draws, six pairs for the 3 x 2 points, and then compares the next
    // number. One draw more or fewer would shift the sequence and change it. The column comes
    // first in this search, unlike the row-first order of a new sparkle's own draws.
    plat::SeedRnd(99);
    for (int i = 0; i < 6; ++i) {
        plat::Rand(0, 2);
        plat::Rand(0, 1);
    }
    EXPECT_EQ(plat::Rand(0, 1000000), after);

    // A taken point sends the sparkle to a free one.
    g->glitter_container.assign(6, 0);
    // The random sequence simply runs on from the seed above, so the free point found is the same
    // in each run.
    g->Age(0, 0) = 5;
    g->CreateSparkle(0, 0);
    EXPECT_EQ(g->Age(0, 0), 5);
    EXPECT_EQ(LitPoints(*g), 2);
}

// Argument 0 stops the first field in the list and 1 the last. The stopped fields stay in their
// places, as the unchanged x values show, until an update lets them go.
TEST_F(Glitter, DestroyStopsTheOldestOrTheNewestAndKeepsTheOrder) {
    for (int i = 0; i < 3; ++i) kw::glitterNEW::Create(10 * i, 0, 8, 8, 0, 4);
    auto stops = [] {
        std::vector<int> s;
        kw::effect_list.Each<kw::glitterNEW>([&](kw::glitterNEW& g, const plat::LinkPtr&) { s.push_back(g.stop); });
        return s;
    };
    auto xs = [] {
        std::vector<float> s;
        kw::effect_list.Each<kw::glitterNEW>([&](kw::glitterNEW& g, const plat::LinkPtr&) { s.push_back(g.x); });
        return s;
    };
    kw::glitterNEW::Destroy(0);
    EXPECT_EQ(stops(), (std::vector<int>{1, 0, 0}));
    kw::glitterNEW::Destroy(1);
    EXPECT_EQ(stops(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 20}));
    kw::glitterNEW::DestroyAll();
    EXPECT_EQ(stops(), (std::vector<int>{1, 1, 1}));
}

// Without a link the field cannot take itself out of a list, so its owner asks IsEmpty instead.
// Twenty updates after the stop are enough, because a sparkle lasts 15.
TEST_F(Glitter, AFieldInAListOfItsOwnRunsWithoutALink) {
    auto g = kw::glitterNEW::Make(0, 0, 64, 64, 0, 8);
    for (int i = 0; i < 100; ++i) g->Update(nullptr);
    EXPECT_GT(LitPoints(*g), 0);
    g->stop = 1;
    for (int i = 0; i < 20; ++i) g->Update(nullptr);
    EXPECT_TRUE(g->IsEmpty());
}

TEST_F(Glitter, TheHaloPulsesOverSixtyFourFramesAndLeavesWithoutDrawing) {
    kw::Shiny::Create(320, 240);
    auto s = Last<kw::Shiny>();
    for (int i = 0; i < 64; ++i) kw::UpdateEffects();
    EXPECT_EQ(s->counter, 0);
    // At the top of the pulse the centre is brightest.
    s->counter = 32;
    kwtest::ClearScreen();
    kw::UpdateEffects();
    const int centre = kwtest::ScreenPixel(320, 240).r;
    // All nine discs cover the centre, but only those of radius 64, 60, 56 and 52 reach 50 pixels
    // out.
    EXPECT_GT(centre, kwtest::ScreenPixel(320 + 50, 240).r);
    EXPECT_GT(kwtest::ScreenPixel(320 + 50, 240).r, 0);
    EXPECT_EQ(kwtest::ScreenPixel(320 + 70, 240).r, 0) << "the halo's radius is 64";
    EXPECT_EQ(plat::GetLineWidth(), 1.0f);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);

    kw::Shiny::Destroy();
    kwtest::ClearScreen();
    kw::UpdateEffects();
    EXPECT_TRUE(kwtest::ScreenIsBlack());
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

// The expected value multiplies what each covering disc lets through. At counter 16 the pulse is
// 0.5: 62 pixels out only the first disc counts, giving 255 / 60 = 4.25, while at the centre all
// nine give about 140. Counter 48 has the same pulse on the way down and must match.
TEST_F(Glitter, TheHalosDiscsFollowATriangularPulse) {
    // Nine discs of radius 64 - 4 i at alpha (i + 1) / 30 times the pulse,
    // counter / 32 on the way up and (64 - counter) / 32 on the way down.
    auto expected = [](int counter, int distance) {
        const double pulse = counter < 32 ? counter / 32.0 : (64 - counter) / 32.0;
        double clear = 1;
        for (int i = 0; i <= 8; ++i)
            if (distance < 64 - 4 * i) clear *= 1 - (i + 1) / 30.0 * pulse;
        return 255 * (1 - clear);
    };
    struct Case {
        int counter, distance;
    };
    const Case cases[] = {{16, 0}, {16, 62}, {16, 58}, {48, 0}, {48, 62}, {32, 0}, {32, 40}, {8, 44}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.counter) + ", " + std::to_string(c.distance) + " from the centre");
        // Halos left from earlier cases would add their light to the samples.
        kw::effect_list.Clear();
        kw::Shiny::Create(320, 240);
        Last<kw::Shiny>()->counter = c.counter;
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // Straight below the centre, off the dashes of that phase.
        EXPECT_NEAR(kwtest::ScreenPixel(320 + 1, 240 + c.distance).g, expected(c.counter, c.distance), 2.0);
    }
}

// The comparison is exact, so the single pass must reproduce the rounding of nine blends made one
// after another, and must also leave the same alpha behind. The second place, (20, 470), puts the
// 64-pixel radius across the left and bottom edges.
TEST_F(Glitter, TheHalosOnePassGlowIsTheNineFlashesPixelForPixel) {
    // Over a coloured, patterned screen, in every pulse step, tinted and
    // not, and cut by the screen's edge.
    kw::Shiny::Create(320, 240);
    auto s = Last<kw::Shiny>();
    auto paint_under = [] {
        plat::SetAlpha(1);
        for (int y = 0; y < 480; y += 20)
            for (int x = 0; x < 640; x += 20) {
                plat::SetColor((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256);
                plat::DrawRect(float(x), float(y), 20, 20);
            }
    };
    struct Place {
        float x, y;
        int r, g, b;
    };
    for (const Place& at : {Place{320, 240, 255, 255, 255}, Place{20, 470, 255, 255, 255}, Place{300, 200, 255, 64, 0}}) {
        s->x = at.x;
        s->y = at.y;
        for (int counter = 0; counter < 64; ++counter) {
            s->counter = counter;
            kwtest::ClearScreen();
            paint_under();
            // Set again because painting the pattern leaves its last tile's colour current.
            plat::SetColor(at.r, at.g, at.b);
            for (int i = 0; i <= 8; ++i) s->DrawFlash(float(i + 1) / 30.0f, 4 * i);
            const float alpha_after = plat::GetAlpha();
            const plat::PixelBuffer want = plat::Screen().pixels;
            kwtest::ClearScreen();
            paint_under();
            plat::SetColor(at.r, at.g, at.b);
            s->DrawGlow();
            EXPECT_EQ(plat::GetAlpha(), alpha_after) << "counter " << counter;
            ASSERT_TRUE(plat::Screen().pixels == want) << "counter " << counter << " at " << at.x << "," << at.y;
        }
    }
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
}

TEST_F(Glitter, TheHalosRaysAreInvisibleForTheLastEightPhases) {
    kw::Shiny::Create(320, 240);
    auto s = Last<kw::Shiny>();
    for (int p = 0; p < 64; ++p) {
        kwtest::ClearScreen();
        plat::SetLineWidth(3);
        // The second argument selects one half of the rays, so both calls are needed before a
        // phase can be called invisible.
        s->DrawLines(p, 0);
        s->DrawLines(p, 1);
        plat::SetAlpha(1);
        const bool drawn = !kwtest::ScreenIsBlack();
        EXPECT_EQ(drawn, p > 0 && p < 56) << "phase " << p;
    }
    // At phase 0 the dashes start at radius 64 (invisible); at 30 they run
    // from radius 34 to 26, the even rays straight up first.
    kwtest::ClearScreen();
    s->DrawLines(30, 0);
    EXPECT_GT(kwtest::ScreenPixel(320, 240 - 30).r, 0);
    EXPECT_EQ(kwtest::ScreenPixel(320, 240 - 40).r, 0);
    EXPECT_EQ(kwtest::ScreenPixel(320, 240 - 20).r, 0);
}

// Each edge adds as many points as the larger of its two extents. Here that is 72 for all eight,
// so 8 * 72 = 576. The slower axis is rounded down: step 71 of the last edge has x = 72 + 24 * 71
// / 72 = 95.67, stored as 95.
TEST_F(Glitter, TheGlareBuildsItsOutlineFromTheCorners) {
    const std::vector<int> cx = {96, 120, 192, 120, 96, 72, 0, 72, 96};
    const std::vector<int> cy = {0, 72, 96, 120, 192, 120, 96, 72, 0};
    kw::glareeffect::Create(320, 240, cx, cy, 16, 4, 0);
    auto g = Last<kw::glareeffect>();
    EXPECT_EQ(g->length, 576);
    EXPECT_EQ(g->polygonx.size(), 576u);
    EXPECT_EQ(g->width, 192);
    EXPECT_EQ(g->height, 192);
    EXPECT_EQ(g->polygonx[0], 96);
    EXPECT_EQ(g->polygony[0], 0);
    EXPECT_EQ(g->polygonx[3], 97);  // a third of a pixel across per step down
    EXPECT_EQ(g->polygony[3], 3);
    EXPECT_EQ(g->polygonx[72], 120);
    EXPECT_EQ(g->polygony[72], 72);
    EXPECT_EQ(g->polygonx[575], 95);  // the last step before closing at (96, 0)
    EXPECT_EQ(g->polygony[575], 1);
    // Every point lies on the star and neighbours are at most a pixel apart.
    for (std::size_t i = 1; i < 576; ++i) {
        EXPECT_LE(std::abs(g->polygonx[i] - g->polygonx[i - 1]), 1) << i;
        EXPECT_LE(std::abs(g->polygony[i] - g->polygony[i - 1]), 1) << i;
    }
}

TEST_F(Glitter, TheGlareGrowsTravelsAndWrapsAtItsEnd) {
    kw::glareeffect::Create(320, 240, {0, 100, 100, 0}, {0, 0, 100, 100}, 4, 99, 0);
    auto g = Last<kw::glareeffect>();
    // The path is not closed by itself: four corners without a repeated first one give three edges
    // of 100.
    EXPECT_EQ(g->length, 300);
    g->image = kwtest::ColourStrip(1, 1, 1);
    std::vector<float> positions;
    for (int i = 0; i < 4; ++i) {
        kw::UpdateEffects();
        positions.push_back(g->poscounter);
    }
    // 99, 198, 297 (still below 299), then 396 > 299: back to 0.
    EXPECT_EQ(positions, (std::vector<float>{99, 198, 297, 0}));
    g->poscounter = 200;
    g->rate = 99;
    kw::UpdateEffects();
    // The last position is the length less one, 299. Only a step beyond it returns to 0, and the
    // excess is not carried over.
    EXPECT_EQ(g->poscounter, 299) << "landing on the last position keeps it";
    kw::UpdateEffects();
    EXPECT_EQ(g->poscounter, 0);

    kw::effect_list.Clear();
    kw::glareeffect::Create(320, 240, {0, 10}, {0, 0}, 1, 1, 0);
    g = Last<kw::glareeffect>();
    // Growth stops in the first update that takes the spacing past 1, and the overshoot is kept:
    // steps of 0.03 give 0.99 after 33 updates and 1.02 after 34.
    for (int i = 0; i < 33; ++i) kw::UpdateEffects();
    EXPECT_LT(g->spacing, 1.0f);
    kw::UpdateEffects();
    EXPECT_NEAR(g->spacing, 1.02f, 1e-4);
    for (int i = 0; i < 10; ++i) kw::UpdateEffects();
    EXPECT_NEAR(g->spacing, 1.02f, 1e-4);
}

// The rate of 0 keeps the stars in place, and the final argument of 1 gives them their full
// spacing from the first update. The closed square has 160 points, so four stars stand 40 apart.
// Half the outline's size is taken off each point: corner (40, 0) lands at 320 + 40 - 20 = 340 and
// 240 + 0 - 20 = 220.
TEST_F(Glitter, TheGlareDrawsItsStarsCentredOnThePointAndOneLastFrameWhenStopped) {
    kw::glareeffect::Create(320, 240, {0, 40, 40, 0, 0}, {0, 0, 40, 40, 0}, 4, 0, 1);
    auto g = Last<kw::glareeffect>();
    g->image = kwtest::ColourStrip(2, 2, 1);
    kwtest::ClearScreen();
    kw::UpdateEffects();
    // Stars at outline positions 40, 80, 120 and 160 - 160 = 0: the corners
    // of a 40 x 40 square centred on (320, 240), each star centred there.
    for (auto [x, y] : {std::pair{340, 220}, std::pair{340, 260}, std::pair{300, 260}, std::pair{300, 220}})
        EXPECT_EQ(kwtest::FrameAt(x, y), 0) << x << "," << y;
    kw::glareeffect::DestroyAll();
    // Cleared after the stop, so whatever is lit comes from the one remaining update.
    kwtest::ClearScreen();
    kw::UpdateEffects();
    EXPECT_FALSE(kwtest::ScreenIsBlack());
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

// The repeated corner (5, 0) makes an edge of length zero, leaving 5 + 0 + 4 = 9 points.
TEST_F(Glitter, DestroyStopsOneGlareAndRepeatedCornersAddNoPoints) {
    kw::glareeffect::Create(0, 0, {0, 5, 5, 9}, {0, 0, 0, 0}, 1, 1, 0);
    EXPECT_EQ(Last<kw::glareeffect>()->length, 9);
    EXPECT_EQ(Last<kw::glareeffect>()->polygonx.size(), 9u);
    kw::glareeffect::Create(0, 0, {0, 5}, {0, 0}, 1, 1, 0);
    kw::glareeffect::Destroy(0);
    std::vector<int> stops;
    kw::effect_list.Each<kw::glareeffect>([&](kw::glareeffect& g, const plat::LinkPtr&) { stops.push_back(g.stop); });
    EXPECT_EQ(stops, (std::vector<int>{1, 0}));
}

// Nine x values meet eight y values. The error must come before the effect joins the list, and if
// nothing is thrown the message stays empty and the comparison fails.
TEST_F(Glitter, UnevenCornerArraysEndTheProgram) {
    std::string message;
    try {
        kw::glareeffect::Create(0, 0, {96, 120, 192, 120, 96, 72, 0, 72, 96}, {0, 72, 96, 120, 192, 120, 96, 72}, 16,
                                4, 0);
    } catch (const plat::RuntimeErrorSignal& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "uneven dimensions for glareeffect");
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

}  // namespace
