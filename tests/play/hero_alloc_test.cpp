// The hero's movement and collision allocate nothing on a frame in which
// nothing is collected, hit or burnt: the level checker steps them millions
// of times.
#include "play/hero_support.h"
#include "support/alloc_counter.h"

namespace {

using kwtest::FLOOR_Y;
using kwtest::HeroTest;
using kwtest::StandingOn;

class HeroAllocation : public HeroTest {};

TEST_F(HeroAllocation, MovementAndCollisionAllocateNothingOnAPlainFrame) {
    // Walls, a ceiling with a gap, belts, spikes, a hidden block to stand in
    // and a fake wall: everything the hero meets without changing the level.
    Row(22, 5, 20, "1");
    Put(12, 22, "0");
    Row(26, 21, 25, "K");
    Row(26, 27, 29, "V");
    Row(26, 33, 35, "L");
    Put(8, 25, "P");
    Put(9, 25, "11");
    for (int r = 18; r <= 25; ++r) Put(37, r, "1");
    auto hero = Hero(40, StandingOn(20));
    kw::score = 1000000;
    const kw::HeroInput inputs[] = {Walk(false, true), Jump(true), Jump(false), kw::HeroInput{}, Walk(true, false)};
    // Warm up once, then count.
    for (int f = 0; f < 50; ++f) Step(*hero, inputs[f % 5]);
    const long before = kwtest::AllocationsOnThisThread();
    int frames = 0, resets = 0;
    for (int round = 0; round < 40; ++round) {
        for (int f = 0; f < 30; ++f, ++frames) Step(*hero, Walk(false, true));
        Step(*hero, Jump(true));
        for (int f = 0; f < 60; ++f, ++frames) Step(*hero, Jump(false));
        for (int f = 0; f < 10; ++f, ++frames) hero->StepTimers();
        if (hero->x > 500) {
            hero->x = 40;
            hero->y = StandingOn(20);
            ++resets;
        }
    }
    EXPECT_EQ(kwtest::AllocationsOnThisThread() - before, 0) << "over " << frames << " frames";
    EXPECT_TRUE(kw::effect_list.IsEmpty()) << "nothing was collected";
    EXPECT_LT(kw::score, 1000000) << "the spikes were met";
    EXPECT_GT(resets, 2) << "the whole way was walked";
}

TEST_F(HeroAllocation, TheCounterSeesAnAllocation) {
    const long before = kwtest::AllocationsOnThisThread();
    auto hero = Hero(0, 0);
    EXPECT_GE(kwtest::AllocationsOnThisThread() - before, 1);
}

}  // namespace
