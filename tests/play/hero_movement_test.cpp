// The hero's movement: jump heights and times in every gravity, the jump
// cut and its options, walking and walls, the ceiling-corner assist,
// conveyors and the stun.
#include "app/startup.h"
#include "platform/display_backend.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "play/hero_support.h"

namespace {

using kwtest::FLOOR_Y;
using kwtest::HeroTest;
using kwtest::StandingOn;

class HeroMovement : public HeroTest {};

TEST_F(HeroMovement, HeldJumpRisesSixtySixPixelsAndLandsAfterFiftyFiveFrames) {
    auto hero = StandingHero(100);
    // The speeds of the rise, frame by frame.
    std::vector<int> speeds;
    const int start_y = hero->y;
    int top = start_y;
    int frames = 0;
    for (int f = 0; f < 200; ++f) {
        const int before = hero->y;
        Step(*hero, Jump(f == 0));
        ++frames;
        if (hero->y < before) speeds.push_back(before - hero->y);
        top = std::min(top, hero->y);
        if (f > 0 && Standing(*hero)) break;
    }
    EXPECT_EQ(start_y - top, 66);
    EXPECT_EQ(frames, 55);
    EXPECT_EQ(hero->y, start_y);
    // Each speed lasts seven frames; the gravity step on the seventh takes
    // one pixel back.
    const std::vector<int> expected = {4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(speeds, expected);
}

TEST_F(HeroMovement, GravityOfTheWorldSetsTheHeightOfAFullJump) {
    struct Case {
        int world;
        float delay;
        int rise;
        int frames;  // in the air, the jump's own frame included
    };
    for (const Case c : {Case{1, 6.0f, 66, 55}, Case{6, 14.0f, 146, 119}, Case{14, 10.0f, 106, 87},
                         Case{11, 2.0f, 26, 23}, Case{0, 6.0f, 66, 55}}) {
        SCOPED_TRACE("world " + std::to_string(c.world));
        kw::current_world = c.world;
        auto hero = StandingHero(100);
        EXPECT_EQ(hero->gravity_delay, c.delay);
        const JumpResult jump = JumpAndLand(*hero, 1000);
        EXPECT_EQ(jump.rise, c.rise);
        EXPECT_EQ(jump.frames, c.frames);
        EXPECT_EQ(hero->y, FLOOR_Y);
    }
}

TEST_F(HeroMovement, ReleasingJumpAfterOneFrameRisesFourteenPixels) {
    auto hero = StandingHero(100);
    EXPECT_EQ(JumpAndLand(*hero, 1).rise, 14);
}

TEST_F(HeroMovement, AJumpReleasedAtOnceRisesTheSameInEveryGravityButTheLightest) {
    // Each cut adds 6 / gravity_delay and drops the fraction toward zero, so
    // from -4 the heavy worlds climb -3, -2, -1, 0 like the default one; in
    // world 11 one cut from -4 gives -1 and the next one a fall.
    struct Case {
        int world;
        int rise;
    };
    for (const Case c : {Case{1, 14}, Case{6, 14}, Case{14, 14}, Case{11, 9}}) {
        SCOPED_TRACE("world " + std::to_string(c.world));
        kw::current_world = c.world;
        auto hero = StandingHero(100);
        const JumpResult jump = JumpAndLand(*hero, 1);
        EXPECT_EQ(jump.rise, c.rise);
        EXPECT_EQ(hero->y, FLOOR_Y);
        EXPECT_TRUE(Standing(*hero));
    }
}

TEST_F(HeroMovement, InTheLightWorldOneCutTurnsTheRiseIntoAFall) {
    kw::current_world = 11;
    auto hero = StandingHero(100);
    Step(*hero, Jump(true));
    // Held until the speed is -1, then released.
    while (hero->gravity_counter < -1) Step(*hero, Jump(false));
    ASSERT_EQ(hero->gravity_counter, -1);
    Idle(*hero);
    EXPECT_GT(hero->gravity_counter, 0);
}

TEST_F(HeroMovement, JumpOptionsDecideWhichButtonsStartAndHoldTheRise) {
    struct Case {
        const char* name;
        int upjump, controljump;
        kw::HeroInput first, rest;
        int rise;
    };
    auto with = [](kw::HeroInput in, int up_hit, int up_held, int down_held) {
        in.up_hit = up_hit;
        in.up_held = up_held;
        in.down_held = down_held;
        return in;
    };
    const kw::HeroInput none;
    const kw::HeroInput up_hit = with(none, 1, 1, 0), up_held = with(none, 0, 1, 0);
    const Case cases[] = {
        {"up does nothing without the up-jump option", 0, 1, up_hit, up_held, 0},
        {"up jumps and holds the rise with both options", 1, 1, up_hit, up_held, 66},
        {"up jumps, released cuts the rise", 1, 1, up_hit, none, 14},
        {"without the jump control a released jump rises fully", 1, 0, Jump(true), none, 66},
        {"without the jump control down cuts the rise", 1, 0, Jump(true), with(none, 0, 0, 1), 14},
        {"with the jump control down does not cut a held jump", 1, 1, with(Jump(true), 0, 0, 1),
         with(Jump(false), 0, 0, 1), 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kw::upjumpoption = c.upjump;
        kw::controljumpoption = c.controljump;
        auto hero = StandingHero(100);
        int top = hero->y;
        Step(*hero, c.first);
        top = std::min(top, hero->y);
        for (int f = 0; f < 100; ++f) {
            Step(*hero, c.rest);
            top = std::min(top, hero->y);
        }
        EXPECT_EQ(FLOOR_Y - top, c.rise);
        EXPECT_EQ(hero->y, FLOOR_Y);
    }
}

TEST_F(HeroMovement, NoJumpInTheAirAndAHeldJumpDoesNotJumpAgainOnLanding) {
    // Dropped from high up, the hero presses jump on every frame of the fall.
    auto hero = Hero(100, StandingOn(10));
    for (int f = 0; f < 300 && !Standing(*hero); ++f) {
        const int before = hero->y;
        Step(*hero, Jump(true));
        EXPECT_GE(hero->y, before) << "frame " << f;
    }
    ASSERT_TRUE(Standing(*hero));
    // A jump whose button stays held lands and stays down.
    Step(*hero, Jump(true));
    for (int f = 0; f < 200; ++f) Step(*hero, Jump(false));
    EXPECT_EQ(hero->y, FLOOR_Y);
    EXPECT_TRUE(Standing(*hero));
    // A fresh press jumps again.
    Step(*hero, Jump(true));
    EXPECT_LT(hero->y, FLOOR_Y);
}

TEST_F(HeroMovement, LeftAndRightTogetherNeitherMoveNorTurnTheHero) {
    auto hero = StandingHero(100);
    const kw::HeroInput both = Walk(true, true);
    for (int f = 0; f < 10; ++f) {
        Step(*hero, both);
        hero->Update();
    }
    EXPECT_EQ(hero->x, 100);
    EXPECT_EQ(hero->direction, 0);
    EXPECT_EQ(hero->picture, kw::HeroPicture::Stand);
    // One side alone walks, turns and shows the walk.
    Step(*hero, Walk(true, false));
    hero->Update();
    EXPECT_EQ(hero->x, 98);
    EXPECT_EQ(hero->direction, 1);
    EXPECT_EQ(hero->picture, kw::HeroPicture::Walk);
    Step(*hero, Walk(false, true));
    hero->Update();
    EXPECT_EQ(hero->x, 100);
    EXPECT_EQ(hero->direction, -1);
}

TEST_F(HeroMovement, WalkingIntoAWallStopsTwoPixelsInsideIt) {
    // A wall column at 10 (x 160..175) and one at 5 (x 80..95).
    for (int r = 20; r <= 25; ++r) {
        Put(10, r, "1");
        Put(5, r, "1");
    }
    auto hero = StandingHero(120);
    Step(*hero, Walk(false, true), 40);
    EXPECT_EQ(hero->x, 146);  // his box 146..161 overlaps the wall by 2
    EXPECT_EQ(hero->right_bound, 0);
    Step(*hero, Walk(true, false), 60);
    EXPECT_EQ(hero->x, 94);  // 94..95 inside the left wall
    EXPECT_EQ(hero->left_bound, 0);
}

TEST_F(HeroMovement, CeilingCornerAssistLinesTheHeroUpWithAGapOnTheJumpFrame) {
    // A ceiling just above his head with a one-cell gap at column 10.
    Row(24, 1, 38, "1");
    Put(10, 24, "0");
    auto hero = StandingHero(155);
    ASSERT_EQ(hero->top_bound, 1);
    Step(*hero, Jump(true));
    EXPECT_EQ(hero->x, 160);
    EXPECT_EQ(hero->y, FLOOR_Y - 4) << "the first frame of a jump moves him even under a ceiling";
    for (int f = 0; f < 30; ++f) Step(*hero, Jump(false));
    EXPECT_LT(hero->y, StandingOn(24)) << "he rose through the gap";

    // Without the solid cell on the far side of the gap nothing lines him up,
    // and he stays under the ceiling.
    Put(11, 24, "0");
    auto other = StandingHero(155);
    Step(*other, Jump(true));
    EXPECT_EQ(other->x, 155);
}

TEST_F(HeroMovement, CeilingCornerAssistNeedsEachOfItsFiveCells) {
    // The hero at x 155 under row 24: x - 8 lies in column 9, x + 8 in the
    // gap column 10, x + 24 in column 11; y - 1 in row 24, y in his own row 25.
    // Each case changes a cell or two of the picture; the cells are tested
    // as from the side, so hidden blocks count as open.
    struct Cell {
        int col, row;
        const char* code;
    };
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        int x_after;
    };
    const Case cases[] = {
        {"all five as needed", {}, 160},
        {"no ceiling on the near side", {{9, 24, "0"}}, 155},
        {"a hidden block is no ceiling", {{9, 24, "P"}}, 155},
        {"no gap above his centre", {{10, 24, "1"}}, 155},
        {"a hidden block in the gap is open", {{10, 24, "P"}}, 160},
        {"even with his head inside a hidden block", {{10, 24, "P"}, {10, 25, "P"}}, 160},
        {"no ceiling on the far side", {{11, 24, "0"}}, 155},
        {"a wall at his head on the near side", {{9, 25, "1"}}, 155},
        {"a wall at his head on the far side", {{11, 25, "1"}}, 155},
        {"a hidden block at his head is open", {{11, 25, "P"}}, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room();
        Row(24, 1, 38, "1");
        Put(10, 24, "0");
        for (const Cell& cell : c.cells) Put(cell.col, cell.row, cell.code);
        // Standing under the ceiling, as the last frame's collision left him.
        auto hero = Hero(155, FLOOR_Y);
        hero->bottom_bound = 0;
        hero->top_bound = 1;
        Step(*hero, Jump(true));
        EXPECT_EQ(hero->x, c.x_after);
    }
}

TEST_F(HeroMovement, CeilingCornerAssistActsOnlyWhenTheCeilingTouchesHisHead) {
    // The same gap one row higher: the jump starts without top_bound.
    Row(23, 1, 38, "1");
    Put(10, 23, "0");
    auto hero = StandingHero(155);
    ASSERT_EQ(hero->top_bound, 0);
    Step(*hero, Jump(true));
    for (int f = 0; f < 30; ++f) Step(*hero, Jump(false));
    EXPECT_EQ(hero->x, 155);
}

TEST_F(HeroMovement, RisingIntoACeilingKeepsTheHeroPressedUnderIt) {
    Row(22, 1, 38, "1");  // bottom edge at y 368
    auto hero = StandingHero(100);
    Step(*hero, Jump(true));
    int frames_under = 0;
    while (hero->gravity_counter < 0) {
        Step(*hero, Jump(false));
        if (hero->y == 368) ++frames_under;
        EXPECT_GE(hero->y, 368);
    }
    EXPECT_GT(frames_under, 5);
}

TEST_F(HeroMovement, ConveyorsCarryAStandingHeroAndAStunnedOne) {
    Row(26, 1, 19, "K");
    Row(26, 20, 38, "L");
    auto hero = StandingHero(100);
    int x = hero->x;
    Idle(*hero, 10);
    EXPECT_EQ(hero->x, x + 20);
    // Walking with the belt goes twice as fast, against it not at all.
    x = hero->x;
    Step(*hero, Walk(false, true), 5);
    EXPECT_EQ(hero->x, x + 20);
    x = hero->x;
    Step(*hero, Walk(true, false), 5);
    EXPECT_EQ(hero->x, x);
    // Stunned: no walking, but the belt still carries him.
    hero->stunCounter = 200;
    Step(*hero, Walk(true, false), 10);
    EXPECT_EQ(hero->x, x + 20);
    EXPECT_EQ(hero->stunCounter, 190);
    // The plain belt to the left.
    auto other = StandingHero(400);
    x = other->x;
    Idle(*other, 10);
    EXPECT_EQ(other->x, x - 20);
    // Airborne, nothing carries him.
    x = other->x;
    Step(*other, Jump(true));
    Step(*other, Jump(false), 5);
    EXPECT_EQ(other->x, x);
}

TEST_F(HeroMovement, EachBeltCarriesWithEitherFootOnItUnlessAWallStopsHim) {
    // One belt cell at column 10 (x 160..175) in the floor row. His feet are
    // x + 2 and x + 13: at x 170 only the left foot is on it, at x 150 only
    // the right one.
    struct Case {
        const char* belt;
        int x;
        int wall_col;  // a wall in his row, 0 for none
        int moved;
    };
    const Case cases[] = {
        {"J", 170, 0, -2}, {"J", 150, 0, -2}, {"L", 170, 0, -2}, {"L", 150, 0, -2},
        {"K", 170, 0, 2},  {"K", 150, 0, 2},  {"M", 170, 0, 2},  {"M", 150, 0, 2},
        // Pressed 2 pixels into a wall on the side the belt runs to.
        {"J", 158, 9, 0},  {"K", 162, 11, 0},
        // Only the cells under his feet count.
        {"K", 144, 0, 0},  {"K", 176, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.belt) + " at x " + std::to_string(c.x));
        Room();
        Put(10, 26, c.belt);
        if (c.wall_col) Put(c.wall_col, 25, "1");
        auto hero = Hero(c.x, FLOOR_Y);
        Idle(*hero);
        EXPECT_EQ(hero->x, c.x + c.moved);
        EXPECT_EQ(hero->y, FLOOR_Y);
    }
}

TEST_F(HeroMovement, AStunnedHeroCannotJumpAndAnyRiseIsCut) {
    auto hero = StandingHero(100);
    hero->stunCounter = 5;
    Step(*hero, Jump(true));
    EXPECT_EQ(hero->y, FLOOR_Y);
    Idle(*hero, 5);
    EXPECT_EQ(hero->stunCounter, 0);
    // A rise under way is cut by a stun.
    Step(*hero, Jump(true));
    hero->stunCounter = 50;
    int top = hero->y;
    for (int f = 0; f < 60; ++f) {
        Step(*hero, Jump(false));
        top = std::min(top, hero->y);
    }
    EXPECT_LE(FLOOR_Y - top, 14);
}

TEST_F(HeroMovement, FrozenHeroIsNotTurnedByUpdate) {
    auto hero = StandingHero(100);
    hero->freeze_movement = 1;
    hero->input = Walk(false, true);
    hero->Update();
    EXPECT_EQ(hero->direction, 0);
}

TEST_F(HeroMovement, PicturesFollowTheVerticalState) {
    auto hero = StandingHero(100);
    hero->Update();
    EXPECT_EQ(hero->picture, kw::HeroPicture::Stand);
    Step(*hero, Jump(true));
    hero->Update();
    EXPECT_EQ(hero->picture, kw::HeroPicture::Jump);
    while (hero->gravity_counter <= 0) Step(*hero, Jump(false));
    hero->Update();
    EXPECT_EQ(hero->picture, kw::HeroPicture::Fall);
    EXPECT_EQ(hero->animation_frame, 0);
    hero->stunCounter = 10;
    hero->Update();
    EXPECT_EQ(hero->picture, kw::HeroPicture::Stun);
}

TEST_F(HeroMovement, EachPictureRunsItsOwnCycleOfFrames) {
    // The counter moves on before the frame is taken, from 0.
    struct Case {
        const char* name;
        kw::HeroPicture picture;
        int cycle;     // updates until the counter is back at 0
        int divisor;   // updates per frame
        int frames;    // frames of the strip
    };
    const Case cases[] = {
        {"stunned", kw::HeroPicture::Stun, 8, 4, 2},
        {"walking", kw::HeroPicture::Walk, 20, 5, 4},
        {"rising", kw::HeroPicture::Jump, 16, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hero = Hero(100, FLOOR_Y);
        hero->bottom_bound = c.picture == kw::HeroPicture::Jump ? 1 : 0;
        hero->gravity_counter = c.picture == kw::HeroPicture::Jump ? -3 : 0;
        hero->stunCounter = c.picture == kw::HeroPicture::Stun ? 50 : 0;
        hero->input = c.picture == kw::HeroPicture::Walk ? Walk(false, true) : kw::HeroInput{};
        std::vector<int> seen, expected;
        for (int f = 1; f <= 2 * c.cycle; ++f) {
            hero->StepTimers();
            ASSERT_EQ(hero->picture, c.picture);
            seen.push_back(hero->picture_frame);
            expected.push_back((f % c.cycle) / c.divisor);
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), c.frames - 1);
    }
}

TEST_F(HeroMovement, StandingPictureBlinksForSixFramesInEvery126) {
    auto hero = StandingHero(100);
    int blinks = 0;
    for (int f = 0; f < 126; ++f) {
        hero->Update();
        if (hero->picture_frame == 1) ++blinks;
    }
    EXPECT_EQ(blinks, 6);
}

// The real keyboard controller drives a hero that reads the controls.
class HeroControls : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        plat::internal::UseVirtualClock(true);
        plat::backend::ResetInputState();
        kw::SetupControls(0);
    }
    void TearDown() override {
        kw::ResetGameState();
        plat::backend::ResetInputState();
        plat::internal::UseVirtualClock(false);
        HeroTest::TearDown();
    }
    // One frame: the controller samples the keys, then the hero moves.
    static void Frame(kw::player& p) {
        plat::internal::AdvanceVirtualClock(16);
        kw::player_controls->Update();
        p.Movement();
        p.StepTimers();
    }
    static constexpr int LEFT = 37, RIGHT = 39, SPACE = 32;
};

TEST_F(HeroControls, KeysWalkAndJumpTheHeroUnlessInputIsBlocked) {
    auto hero = StandingHero(100);
    hero->read_controls = true;
    plat::input_feed::KeyPress(RIGHT);
    Frame(*hero);
    Frame(*hero);
    EXPECT_EQ(hero->x, 104);
    EXPECT_EQ(hero->direction, -1);
    // Both directions cancel.
    plat::input_feed::KeyPress(LEFT);
    Frame(*hero);
    EXPECT_EQ(hero->x, 104);
    plat::input_feed::KeyRelease(RIGHT);
    plat::input_feed::KeyRelease(LEFT);
    // A space press jumps; with the input blocked nothing happens.
    kw::input_blocked = 1;
    plat::input_feed::KeyPress(SPACE);
    Frame(*hero);
    EXPECT_EQ(hero->y, FLOOR_Y);
    plat::input_feed::KeyRelease(SPACE);
    Frame(*hero);
    Frame(*hero);
    kw::input_blocked = 0;
    plat::input_feed::KeyPress(SPACE);
    Frame(*hero);
    EXPECT_EQ(hero->y, FLOOR_Y - 4);
}

TEST_F(HeroMovement, StateCopiesBranchASearch) {
    auto hero = StandingHero(100);
    const kw::HeroState saved = *hero;
    Step(*hero, Jump(true), 10);
    Step(*hero, Walk(false, true), 10);
    EXPECT_NE(hero->y, saved.y);
    hero->State() = saved;
    EXPECT_EQ(hero->x, 100);
    EXPECT_EQ(hero->y, FLOOR_Y);
    // From the restored state the same input gives the same path.
    Step(*hero, Jump(true));
    const int y1 = hero->y;
    hero->State() = saved;
    Step(*hero, Jump(true));
    EXPECT_EQ(hero->y, y1);
}

}  // namespace
