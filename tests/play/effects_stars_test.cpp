// The star effects: how long each lives, what it shows in its last call, and
// the ring of spinning stars that only ends when stopped.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/effects_support.h"
#include "play/stars.h"

namespace {

using kwtest::EffectTest;

// Updates the effect list until it is empty; answers the number of walks.
int WalksUntilGone(int limit = 1000) {
    int walks = 0;
    // The count includes the walk that removes the effect. An effect that never ends gives back
    // the limit, which then fails the caller's comparison.
    while (!kw::effect_list.IsEmpty() && walks < limit) {
        kw::UpdateEffects();
        ++walks;
    }
    return walks;
}

class StarEffects : public EffectTest {};

TEST_F(StarEffects, TimedEffectsLiveTheirNumberOfCalls) {
    struct Case {
        const char* name;
        std::function<void()> create;
        int calls;
    };
    // The counts include the removing call, whether or not it draws. The flash draws in 2 of its 3
    // calls, the lava splash in 11 of 12 and the acid splash in 14 of 15, while itemstar still
    // draws in its 26th.
    const Case cases[] = {
        {"itemstar", [] { kw::itemstar::Create(100, 100); }, 26},
        {"itemstarflash", [] { kw::itemstarflash::Create(100, 100); }, 26},
        {"itemstarsingle", [] { kw::itemstarsingle::Create(100, 100); }, 26},
        {"bigspinstars", [] { kw::bigspinstars::Create(100, 100); }, 201},
        {"flashing", [] { kw::flashing::Create(100, 100); }, 3},
        {"heatDamage", [] { kw::heatDamage::Create(100, 100); }, 12},
        {"acidDamage", [] { kw::acidDamage::Create(100, 100); }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty list, because WalksUntilGone() waits for every effect in it and
        // a leftover would lengthen the count.
        kw::effect_list.Clear();
        c.create();
        ASSERT_EQ(kw::effect_list.Count(), 1);
        EXPECT_EQ(WalksUntilGone(), c.calls);
    }
}

TEST_F(StarEffects, TheRingSpreadsGlintsAndShowsItsLastFrameWhenRemoved) {
    kw::itemstar::Create(320, 240);
    auto star = Last<kw::itemstar>();
    // The strip gives each of the four frames its own colour, so FrameAt() can tell from one pixel
    // which frame was drawn.
    star->image = kwtest::ColourStrip(16, 16, 4);
    // Frame 0 lasts 17 calls and frames 1, 2 and 3 last three calls each, which makes 26.
    const int expected_frames[26] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int call = 0; call < 26; ++call) {
        SCOPED_TRACE("call " + std::to_string(call + 1));
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // The ring grows by 2 pixels a call, reaches 30 in call 15 and stays there for the other
        // eleven calls.
        const int d = call < 15 ? 2 * (call + 1) : 30;
        EXPECT_EQ(star->distance, d);
        // The star at angle 0 sits straight above the centre; the one at 180
        // straight below.
        EXPECT_EQ(kwtest::FrameAt(320 + 8, 240 - d + 8), expected_frames[call]);
        EXPECT_EQ(kwtest::FrameAt(320 + 8, 240 + d + 8), expected_frames[call]);
    }
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(StarEffects, FlashAndSplashesDrawNothingInTheCallThatRemovesThem) {
    kw::flashing::Create(100, 100);
    kw::UpdateEffects();
    // A white disc at alpha 0.8, centred on the point, 40 across.
    EXPECT_NEAR(kwtest::ScreenPixel(100, 100).r, 204, 1);
    // White at alpha 0.8 over black gives 255 x 0.8 = 204. The disc's radius is 20, so x = 82, 18
    // pixels from the centre, is lit, and x = 77, 23 pixels away, is black.
    EXPECT_NEAR(kwtest::ScreenPixel(100, 100).b, 204, 1);
    EXPECT_NEAR(kwtest::ScreenPixel(82, 100).g, 204, 1);
    EXPECT_EQ(kwtest::ScreenPixel(77, 100).g, 0);
    kwtest::ClearScreen();
    kw::UpdateEffects();
    EXPECT_FALSE(kwtest::ScreenIsBlack());
    kwtest::ClearScreen();
    kw::UpdateEffects();
    EXPECT_TRUE(kwtest::ScreenIsBlack());
    EXPECT_TRUE(kw::effect_list.IsEmpty());

    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "heatDamage" : "acidDamage");
        // The two effects are unrelated types for this test, so each branch fetches its own and
        // swaps in its pictures. The acid drops need a strip of four frames because their frame
        // number runs from 0 to 3; the flames get by with one.
        if (kind == 0) {
            kw::heatDamage::Create(200, 200);
            auto e = Last<kw::heatDamage>();
            e->image = kwtest::ColourStrip(64, 64, 4);
            e->image2 = kwtest::ColourStrip(16, 16, 1);
        } else {
            kw::acidDamage::Create(200, 200);
            auto e = Last<kw::acidDamage>();
            e->image = kwtest::ColourStrip(64, 64, 4);
            e->image2 = kwtest::ColourStrip(16, 16, 4);
        }
        // One less than the lifetimes of 12 and 15 calls, since the last call only removes the
        // splash.
        const int drawn = kind == 0 ? 11 : 14;
        for (int call = 1; call <= drawn; ++call) {
            kwtest::ClearScreen();
            kw::UpdateEffects();
            EXPECT_FALSE(kwtest::ScreenIsBlack()) << "call " << call;
        }
        kwtest::ClearScreen();
        kw::UpdateEffects();
        EXPECT_TRUE(kwtest::ScreenIsBlack());
        EXPECT_TRUE(kw::effect_list.IsEmpty());
    }
}

TEST_F(StarEffects, TheLavaSplashSitsOnTheCellAndShowsItsCircleFrames) {
    kw::heatDamage::Create(320, 240);  // the cell's top-left corner
    auto e = Last<kw::heatDamage>();
    // The splash moves its position 16 pixels up and left of the point it is given: 320 - 16 = 304
    // and 240 - 16 = 224.
    EXPECT_EQ(e->x, 304);
    EXPECT_EQ(e->y, 224);
    e->image = kwtest::ColourStrip(64, 64, 4);
    e->image2 = nullptr;  // only the circle, so that its frame can be read
    // The first frame lasts two calls and the other three last three calls each, 11 in all.
    const int frames[11] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int call = 0; call < 11; ++call) {
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // Drawn at scale 0.75 (48 x 48) from the corner, at alpha 0.8.
        const kwtest::Rgb inside = kwtest::ScreenPixel(304 + 24, 224 + 24);
        EXPECT_NEAR(inside.r, kwtest::FrameRed(frames[call]) * 0.8, 2) << "call " << call + 1;
        EXPECT_EQ(kwtest::ScreenPixel(304 + 50, 224 + 24).r, 0) << "the picture is 48 pixels wide";
    }
}

TEST_F(StarEffects, TheAcidSplashShowsItsCircleForElevenCallsAndDropsForFourteen) {
    kw::acidDamage::Create(300, 200);
    auto e = Last<kw::acidDamage>();
    // Unlike the lava splash, this one keeps the position it is given, so its caller has to pass
    // the shifted corner.
    EXPECT_EQ(e->x, 300);
    e->image = kwtest::ColourStrip(64, 64, 4);
    // Here the first three frames last three calls each and the last only two, the reverse of the
    // lava splash.
    const int frames[11] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3};
    int drop_frames[14];
    for (int call = 0; call < 14; ++call) {
        kwtest::ClearScreen();
        // Without the drop picture the sampled pixel can only come from the circle. The drops'
        // frame counter runs on regardless, which is why it is read from the field and not from
        // the screen.
        e->image2 = nullptr;
        kw::UpdateEffects();
        const kwtest::Rgb inside = kwtest::ScreenPixel(300 + 24, 200 + 24);
        if (call < 11) EXPECT_NEAR(inside.r, kwtest::FrameRed(frames[call]) * 0.8, 2) << "call " << call + 1;
        else EXPECT_EQ(inside.r, 0) << "call " << call + 1;
        drop_frames[call] = e->anim_index;
    }
    // After call n the drop frame is n / 2, rounded down, modulo 4. Call 7 gives 3, call 8 wraps
    // to 0 and call 14 ends on 3.
    const int expected_drops[14] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(drop_frames[i], expected_drops[i]) << "call " << i + 1;
}

TEST_F(StarEffects, TheSingleStarLandsOnTheRingsSquare) {
    kw::itemstarsingle::Create(320, 240);
    auto e = Last<kw::itemstarsingle>();
    e->image = kwtest::ColourStrip(1, 1, 4);  // one pixel marks the star's corner
    for (int call = 1; call <= 26; ++call) {
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // The radius grows by 1 pixel a call up to 15, half the speed and half the reach of the
        // full ring.
        const int d = call <= 15 ? call : 15;
        int lit = 0;
        // The star's place is random, with separate angles for x and y, so it may land anywhere in
        // the square and not just on the circle. The scan covers that whole square plus a margin
        // of one pixel for rounding.
        for (int y = 240 - d - 1; y <= 240 + d + 1; ++y)
            for (int x = 320 - d - 1; x <= 320 + d + 1; ++x)
                if (kwtest::FrameAt(x, y) >= 0) ++lit;
        EXPECT_EQ(lit, 1) << "one star a call, call " << call;
        EXPECT_EQ(e->distance, d);
    }
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(StarEffects, TheFlashingRingFlashesOnItsFirstTwoCallsOnly) {
    kw::itemstarflash::Create(200, 150);
    auto e = Last<kw::itemstarflash>();
    e->image = nullptr;  // only the flash
    for (int call = 1; call <= 4; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // A white disc at alpha 0.8 in the box from (x - 12, y - 12), 40 x 40.
        const int centre = kwtest::ScreenPixel(200 + 8, 150 + 8).r;
        if (call <= 2) {
            EXPECT_NEAR(centre, 204, 1);
            EXPECT_NEAR(kwtest::ScreenPixel(200 - 10, 150 + 8).r, 204, 1);
            EXPECT_NEAR(kwtest::ScreenPixel(200 + 26, 150 + 8).r, 204, 1);
            EXPECT_EQ(kwtest::ScreenPixel(200 - 14, 150 + 8).r, 0);
            EXPECT_EQ(kwtest::ScreenPixel(200 + 30, 150 + 8).r, 0);
        } else {
            EXPECT_TRUE(kwtest::ScreenIsBlack());
        }
    }
    // The clock must advance even with no picture to draw; otherwise the flash would not end after
    // two calls here.
    EXPECT_EQ(e->delayer, 4) << "the ring's own clock runs as usual";
}

TEST_F(StarEffects, BigSpinStarsFlyOutOnATurningSpiralAndSpinThroughThreeHundredSixty) {
    // The checks below expect pure 255, so the drawing starts from a known white.
    plat::SetColor(255, 255, 255);
    kw::bigspinstars::Create(200, 240);
    auto e = Last<kw::bigspinstars>();
    std::vector<int> rotations;
    for (int call = 1; call <= 38; ++call) {
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // The stars turn 10 degrees a call, so call 35 gives 350. The reset happens only once 360
        // is passed: call 36 still shows 360, and call 37 gives 0 instead of 370.
        if (call >= 35) rotations.push_back(e->rotation);
        if (call == 30) {
            // Star i sits at distance 5 x 30 and angle 36 i + 3 x 30 from the
            // point: star 0 straight to the right, star 5 straight to the left.
            EXPECT_EQ(kwtest::ScreenPixel(200 + 150, 240).r, 255);
            EXPECT_EQ(kwtest::ScreenPixel(200 - 150, 240).r, 255);
            // Star 1 stands at 126 degrees, to the lower right of the point at about (321, 328).
            // It shows that angles run clockwise from straight up.
            const double a = 36.0 + 90.0;
            EXPECT_EQ(kwtest::ScreenPixel(int(200 + 150 * kw::SinDeg(a)), int(240 - 150 * kw::CosDeg(a))).r, 255);
            // Without the turn star 0 would be here. After it the nearest stars, 7 and 8, stand 18
            // degrees to either side.
            EXPECT_EQ(kwtest::ScreenPixel(200, 240 - 150).r, 0) << "the spiral has turned 90 degrees";
            EXPECT_EQ(kwtest::ScreenPixel(200, 240).r, 0) << "nothing is left at the centre";
        }
    }
    // 360 is shown once before the spin starts again from 0.
    EXPECT_EQ(rotations, (std::vector<int>{350, 360, 0, 10}));
}

TEST_F(StarEffects, SpinningStarsTurnBackwardsAndWrapBelowZero) {
    struct Case {
        int rotation, interval, after;
    };
    // The interval is subtracted, and its sign doesn't matter: -3 turns the same way as 3. On
    // passing below zero the angle becomes 360 minus the size of the interval, not the exact
    // remainder, so 1 by 3 gives 357 and not 358. Landing on 0 exactly keeps 0, and an interval of
    // 0 holds the ring still.
    const Case cases[] = {
        {0, 1, 359}, {5, 1, 4}, {0, -3, 357}, {3, 3, 0}, {1, 3, 357}, {10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + " by " + std::to_string(c.interval));
        kw::effect_list.Clear();
        kw::spinstars::Create(100, 100, 32, 32, 8);
        auto ring = Last<kw::spinstars>();
        ring->rotation = c.rotation;
        ring->rotate_interval = c.interval;
        kw::UpdateEffects();
        EXPECT_EQ(ring->rotation, c.after);
    }
}

TEST_F(StarEffects, TheSingleStarDrawsItsRowAngleBeforeItsColumnAngle) {
    // After fifteen calls the ring's radius is 15. A star's x comes from the
    // second random draw, its y from the first.
    std::uint64_t seed = 1;
    int a = 0, b = 0;
    // Looks for a seed whose two draws differ enough: exchanging them must move the star by more
    // than 4 pixels along one axis. The check at the end allows a single pixel, so with such a
    // seed a swapped order can't pass.
    for (;; ++seed) {
        plat::SeedRnd(seed);
        // Drawn in the order the effect is expected to use, with b for the row first and a for the
        // column second.
        b = plat::Rand(0, 9);
        a = plat::Rand(0, 9);
        const double dx = 15 * (kw::SinDeg(36.0 * a) - kw::SinDeg(36.0 * b));
        const double dy = 15 * (kw::CosDeg(36.0 * a) - kw::CosDeg(36.0 * b));
        if (std::abs(dx) > 4 || std::abs(dy) > 4) break;  // swapping the draws would show
    }
    kw::itemstarsingle::Create(320, 240);
    auto e = Last<kw::itemstarsingle>();
    e->image = kwtest::ColourStrip(1, 1, 4);
    // Brings the radius to its full 15, the value the seed search assumed. These calls draw random
    // numbers too, so the generator is seeded only afterwards, right before the call under test.
    for (int call = 0; call < 15; ++call) kw::UpdateEffects();
    ASSERT_EQ(e->distance, 15);
    plat::SeedRnd(seed);
    kwtest::ClearScreen();
    kw::UpdateEffects();
    const int px = int(320 + 15 * kw::SinDeg(36.0 * a)), py = int(240 - 15 * kw::CosDeg(36.0 * b));
    int near = 0;
    // Looks one pixel around the computed corner, because the int conversion here and the drawing
    // may round differently.
    for (int y = py - 1; y <= py + 1; ++y)
        for (int x = px - 1; x <= px + 1; ++x) near += kwtest::FrameAt(x, y) >= 0;
    EXPECT_EQ(near, 1) << "seed " << seed << ": a " << a << ", b " << b;
}

TEST_F(StarEffects, SplashFlamesAndDropsRingTheCellAndTurn) {
    // Distance and angle are the call number times the step: lava in call 11 is at 11 x 3 = 33
    // pixels and 11 x 5 = 55 degrees, acid in call 14 at 28 pixels and 140 degrees. Those two
    // calls are also the last in which each splash draws.
    struct Case {
        const char* name;
        bool acid;
        int call;
        double distance, angle;  // of flame or drop 0
    };
    // Lava: radius 3 and 5 degrees a call; acid: radius 2 and 10 degrees.
    const Case cases[] = {
        {"lava, call 6", false, 6, 18, 30},   {"lava, call 11", false, 11, 33, 55},
        {"acid, call 9", true, 9, 18, 90},    {"acid, call 14", true, 14, 28, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kw::effect_list.Clear();
        // The lava splash is given the cell's corner (320, 240), the acid
        // splash that corner minus 16: both rings turn around (320, 240).
        if (c.acid) {
            kw::acidDamage::Create(320 - 16, 240 - 16);
            auto e = Last<kw::acidDamage>();
            e->image = nullptr;
            e->image2 = kwtest::ColourStrip(1, 1, 4);
        } else {
            kw::heatDamage::Create(320, 240);
            auto e = Last<kw::heatDamage>();
            e->image = nullptr;
            e->image2 = kwtest::ColourStrip(1, 1, 1);
        }
        for (int call = 1; call <= c.call; ++call) {
            // Cleared before every call, so the screen ends up with the flames of the last call
            // only and not the trail of the earlier ones.
            kwtest::ClearScreen();
            kw::UpdateEffects();
        }
        for (int i = 0; i < 8; ++i) {
            // Eight flames stand 45 degrees apart. Even at the smallest radius tested, 18,
            // neighbours are about 14 pixels apart, so a box of 3 x 3 pixels can't hold two and
            // exactly one is expected.
            const double a = c.angle + 45.0 * i;
            const int px = int(320 + c.distance * kw::SinDeg(a)), py = int(240 - c.distance * kw::CosDeg(a));
            int near = 0;
            for (int y = py - 1; y <= py + 1; ++y)
                for (int x = px - 1; x <= px + 1; ++x) near += kwtest::FrameAt(x, y) >= 0;
            EXPECT_EQ(near, 1) << "flame " << i;
        }
    }
}

TEST_F(StarEffects, BigSpinStarsPutTheDrawingStateBack) {
    plat::SetColor(255, 255, 255);
    kw::bigspinstars::Create(320, 240);
    for (int i = 0; i < 10; ++i) kw::UpdateEffects();
    // Scale, origin, handle and rotation are shared drawing state. Anything the stars left changed
    // would shift or turn whatever is drawn after them, so each must be back at its neutral value.
    float sx, sy, ox, oy, hx, hy;
    plat::GetScale(sx, sy);
    plat::GetOrigin(ox, oy);
    plat::GetHandle(hx, hy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(hy, 0);
    EXPECT_EQ(plat::GetRotation(), 0);
    auto e = Last<kw::bigspinstars>();
    EXPECT_EQ(e->counter, 10);
    EXPECT_EQ(e->rotation, 100);
    EXPECT_NEAR(e->scaling, 0.7f, 1e-5);
    // Guards the checks above: they would prove nothing if no star had been drawn at all.
    EXPECT_FALSE(kwtest::ScreenIsBlack());
}

TEST_F(StarEffects, SpinningStarsRunUntilStoppedAndDrawOneLastFrame) {
    kw::spinstars::Create(320, 240, 32, 32, 0);
    auto ring = Last<kw::spinstars>();
    EXPECT_EQ(ring->totalparticles, 1);  // a count below 1 makes one star
    ring->image = kwtest::ColourStrip(8, 8, 5);  // a fifth frame that must never show
    // Full opacity brings the strip's colours to the screen unmixed, as FrameAt() needs them.
    ring->alpha = 1.0f;
    int max_frame = -1;
    for (int i = 0; i < 500; ++i) {
        kwtest::ClearScreen();
        kw::UpdateEffects();
        // The ring's radius is 16 and each star's corner is set 4 pixels up and left of its point.
        // An 8-pixel star can thus cover 300 to 340 across and 220 to 260 down, which the scan
        // encloses.
        for (int y = 220; y < 262; ++y)
            for (int x = 300; x < 342; ++x) max_frame = std::max(max_frame, kwtest::FrameAt(x, y));
    }
    // Both directions count here: a 4 would mean the fifth frame was shown, and the starting -1
    // would mean nothing was ever drawn.
    EXPECT_EQ(max_frame, 3);
    EXPECT_EQ(kw::effect_list.Count(), 1);

    // Only sets the stop flag. The ring leaves in its next update, after drawing once more, so the
    // count is still 1 until then.
    kw::spinstars::Destroy();
    EXPECT_EQ(kw::effect_list.Count(), 1);  // stopping never removes by itself
    kwtest::ClearScreen();
    kw::UpdateEffects();
    EXPECT_FALSE(kwtest::ScreenIsBlack());  // the last frame is drawn
    EXPECT_TRUE(kw::effect_list.IsEmpty());
    kw::spinstars::Destroy();  // nothing left to stop
}

TEST_F(StarEffects, SpinningStarsSpaceTheirStarsByWholeDegrees) {
    kw::spinstars::Create(320, 240, 100, 100, 7);
    auto ring = Last<kw::spinstars>();
    ring->image = kwtest::ColourStrip(1, 1, 4);
    ring->alpha = 1.0f;
    ring->rotate_interval = 0;  // keep the ring still: rotation stays 0
    // Seven stars share the circle in steps of 360 / 7 cut down to 51. With exact steps the
    // seventh would stand at 360 degrees, about 2.6 pixels from its place at 357, and the search
    // below, one pixel each way, would miss it.
    kw::UpdateEffects();
    // Star k sits at 51 k degrees; the gap between the seventh (357) and the
    // first (51) is 54 degrees.
    for (int k = 1; k <= 7; ++k) {
        const double a = 51.0 * k;
        // The radius is half the width of 100, and the 4 subtracted is the star's fixed offset
        // from its point on the ring.
        const int px = int(320 + kw::SinDeg(a) * 50 - 4), py = int(240 - kw::CosDeg(a) * 50 - 4);
        int found = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (kwtest::FrameAt(px + dx, py + dy) == 0) ++found;
        EXPECT_GE(found, 1) << "star " << k;
    }
}

// A ring of another kind built on the spinning stars (the boss fight's
// appearing attack item is one).
struct DerivedRing : kw::spinstars {};

TEST_F(StarEffects, DestroyStopsEveryRingAndNothingElse) {
    kw::spinstars::Create(10, 10, 32, 32, 8);
    kw::itemstar::Create(10, 10);
    kw::spinstars::Create(50, 50, 32, 32, 8);
    // Added by hand, since Create() makes plain rings. It checks that the search by type also
    // finds classes derived from spinstars.
    kw::effect_list.AddLast(std::make_shared<DerivedRing>());
    kw::spinstars::Destroy();
    // Adds up the stop flags, so 3 means that both plain rings and the derived one were stopped.
    int stopped = 0;
    kw::effect_list.Each<kw::spinstars>([&](kw::spinstars& s, const plat::LinkPtr&) { stopped += s.stop; });
    EXPECT_EQ(stopped, 3);
    // One update is enough for the stopped rings to leave. The itemstar lives 26 calls, so if it
    // is missing afterwards, Destroy() reached too far.
    kw::UpdateEffects();
    EXPECT_EQ(kw::effect_list.Count(), 1);
    EXPECT_NE(Last<kw::itemstar>(), nullptr);
}

}  // namespace
