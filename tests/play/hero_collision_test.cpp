// The hero against the grid: solidity, push-outs, spikes, and the blocks he
// hits from below (straight above his head or found beside it).
#include "play/blocks.h"
#include "play/hero_support.h"
#include "play/secret.h"
#include "play/stars.h"

namespace {

using kwtest::FLOOR_Y;
using kwtest::HeroTest;
using kwtest::StandingOn;

class HeroCollision : public HeroTest {
protected:
    // Jumps with jump held until he stands again (or `limit` frames).
    void FullJump(kw::player& p, int limit = 120) { JumpAndLand(p, 1000, limit); }
};

TEST_F(HeroCollision, SolidityOfEveryCode) {
    auto hero = Hero(100, 100);
    struct Case {
        const char* code;
        int flag0;
    };
    const Case cases[] = {{"1", 1}, {"2", 1}, {"J", 1}, {"K", 1}, {"L", 1}, {"M", 1}, {"N", 1}, {"O", 1},
                          {"Pr", 1}, {"Px", 1}, {"V", 1}, {"c", 1}, {"P", 0}, {"d", 0}, {"0", 0}, {"4", 0},
                          {"A", 0}, {"H", 0}, {"I", 0}, {"Ia", 0}, {"Q", 0}, {"R", 0}, {"S", 0}, {"U", 0},
                          {"e", 0}, {"dd", 0}, {"11", 0}, {"", 0}, {"3", 0}, {"T", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(hero->Object_check(c.code, 0), c.flag0);
        if (std::string(c.code) != "P" && std::string(c.code) != "d") {
            EXPECT_EQ(hero->Object_check(c.code, 1), c.flag0);
        }
    }
    // Hidden blocks stop him from below only once his head is inside one.
    Put(6, 6, "P");
    hero->y = 7 * 16;  // the centre of his top edge is in (6, 7)
    EXPECT_EQ(hero->Object_check("P", 1), 0);
    hero->y = 6 * 16 + 12;  // now in (6, 6)
    EXPECT_EQ(hero->Object_check("P", 1), 1);
    EXPECT_EQ(hero->Object_check("d", 1), 0);
    Put(6, 6, "d");
    EXPECT_EQ(hero->Object_check("d", 1), 1);
}

TEST_F(HeroCollision, ProbeAndCellHelpersTruncateTowardZeroAndReadNothingOffTheGrid) {
    EXPECT_EQ(kw::CodeAtPixel(-1, 100), At(0, 6));
    EXPECT_EQ(kw::CodeAtPixel(-16, 100), "");
    EXPECT_EQ(kw::CodeAtPixel(640, 100), "");
    EXPECT_EQ(kw::CodeAtPixel(100, 432), "");
    auto hero = Hero(100, 100);
    EXPECT_EQ(hero->BoundaryCheck(0, 10, 5, 10, 0), 1);
    EXPECT_EQ(hero->BoundaryCheck(5, 10, 6, 10, 0), 0);
    EXPECT_EQ(hero->BoundaryCheck(-3, 10, 99, 10, 0), 0);
    Put(7, 10, "V");
    EXPECT_EQ(hero->SingleObjectCheck(6, 10, 7, 10, "V"), 1);
    EXPECT_EQ(hero->SingleObjectCheck(6, 10, 8, 10, "V"), 0);
}

TEST_F(HeroCollision, NothingIsReadOrWrittenOffTheGrid) {
    // A field with no border walls and a coin in every cell along the edges.
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r) Put(c, r, c == 0 || r == 0 || c == 39 || r == 26 ? "A" : "0");
    kw::LevelGrid before;
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r) before[c][r][0] = At(c, r);
    auto hero = Hero(100, 100);
    const int score = kw::score;
    for (const auto& [c, r] : {std::pair{-1, 5}, std::pair{40, 5}, std::pair{5, -1}, std::pair{5, 27}})
        hero->ItemCollect(c, r);
    for (const auto& [c, r] : {std::pair{-1, 5}, std::pair{40, 5}, std::pair{5, -1}, std::pair{5, 27}})
        EXPECT_EQ(hero->ActivateHitBlock(kw::Struct_HitBlock::Create("N", c, r)), "");
    EXPECT_EQ(kw::score, score);
    EXPECT_TRUE(kw::effect_list.IsEmpty());
    // Walkers running off every side, bumps and a reveal placed off the grid.
    kw::prizeCoin::Create(39 * 16, 10 * 16, 1);
    kw::prizeCoin::Create(0, 10 * 16, 3);
    kw::prizeFire::Create(10 * 16, 0, 0);
    kw::prizeFire::Create(10 * 16, 26 * 16, 2);
    kw::emptyBlock::Create(-32, 100, 0);
    kw::hitMsgBlock::Create(100, 27 * 16, 0);
    kw::SecretReveal::Create(40 * 16 + 10, 100);
    for (int f = 0; f < 60; ++f) kw::UpdateEffects();
    EXPECT_TRUE(kw::effect_list.IsEmpty());
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r) EXPECT_EQ(At(c, r), before[c][r][0]) << c << "," << r;
    // A hero at the very edge probes beyond it without harm.
    auto edge = Hero(-8, -8);
    Idle(*edge, 3);
    auto far = Hero(636, 424);
    Idle(*far, 3);
}

TEST_F(HeroCollision, AHeroInsideTheFloorIsLiftedOntoIt) {
    auto hero = Hero(100, FLOOR_Y + 5);
    Idle(*hero);
    EXPECT_EQ(hero->y, FLOOR_Y);
    EXPECT_TRUE(Standing(*hero));
}

TEST_F(HeroCollision, ALowCeilingWedgesTheJumpAtOnce) {
    Row(24, 1, 38, "1");
    auto hero = StandingHero(100);
    Step(*hero, Jump(true));
    EXPECT_EQ(hero->y, FLOOR_Y);
    EXPECT_TRUE(Standing(*hero));
}

TEST_F(HeroCollision, SpikesBounceOnEveryLandingAndCostOnlyWhileTheScoreIsAboveZero) {
    Row(26, 1, 38, "V");
    auto hero = Hero(100, FLOOR_Y - 40);
    int bounces = 0;
    int last_gc = 0;
    for (int f = 0; f < 200; ++f) {
        Idle(*hero);
        if (hero->gravity_counter == -4 && last_gc != -4) ++bounces;
        last_gc = hero->gravity_counter;
        EXPECT_GE(hero->y, FLOOR_Y - 40 - 30);
    }
    EXPECT_GE(bounces, 3);
    EXPECT_EQ(kw::score, 1000 - 50 * bounces);
    // At 0 the bounce stays, the cost goes.
    kw::score = 0;
    for (int f = 0; f < 100; ++f) Idle(*hero);
    EXPECT_EQ(kw::score, 0);
    // One landing in the spikes costs 50 once, not on every probe.
    kw::score = 40;
    while (hero->gravity_counter != -4) Idle(*hero);
    EXPECT_EQ(kw::score, -10);
}

TEST_F(HeroCollision, AHiddenBlockStraightAboveIsHitFromBelow) {
    Put(10, 22, "P");
    auto hero = StandingHero(152);  // centre x 160, in column 10
    // The hit ends the rise at once: in the same frame he starts to fall.
    Step(*hero, Jump(true));
    for (int f = 0; f < 30 && At(10, 22) == "P"; ++f) Step(*hero, Jump(false));
    ASSERT_EQ(At(10, 22), "Pr");
    EXPECT_EQ(hero->gravity_counter, 1);
    // Nothing pushes a hero who no longer rises: his head stays a pixel inside.
    EXPECT_EQ(hero->y, 23 * 16 - 1);
    FullJump(*hero);
    EXPECT_EQ(At(10, 22), "Pr");
    EXPECT_EQ(kw::score, 1050);
    EXPECT_EQ(CountOf<kw::emptyBlock>(), 1);
    EXPECT_EQ(CountOf<kw::itemstar>(), 1);
    // The hit ended the rise under the block.
    EXPECT_EQ(hero->y, FLOOR_Y);
}

TEST_F(HeroCollision, AHiddenBlockBesideTheHeadIsNeverFoundButAPrizeBlockIs) {
    // A ceiling row with the cell above his centre open; the block 2 pixels
    // to the right of his centre.
    for (const char* code : {"P", "N", "O", "c"}) {
        SCOPED_TRACE(code);
        Room();
        Put(10, 24, code);
        auto hero = StandingHero(150);  // centre 158 in column 9, right probe 163 in column 10
        kw::score = 1000;
        Step(*hero, Jump(true));
        Step(*hero, Jump(false), 3);
        const bool hidden = std::string(code) == "P";
        EXPECT_EQ(At(10, 24), hidden ? "P" : "Pr");
        EXPECT_EQ(CountOf<kw::prizeCoin>(), std::string(code) == "N" ? 1 : 0);
        EXPECT_EQ(CountOf<kw::prizeFire>(), std::string(code) == "O" ? 1 : 0);
        EXPECT_EQ(CountOf<kw::hitMsgBlock>(), std::string(code) == "c" ? 1 : 0);
        EXPECT_EQ(kw::score, hidden || std::string(code) == "c" ? 1000 : 1050);
        kw::effect_list.Clear();
    }
}

TEST_F(HeroCollision, TheSidewaysSearchReachesFivePixelsFromTheCentre) {
    // A prize block in the row above a standing hero whose centre (x + 8)
    // lies in the open cell beside it. Column 10 spans x 160..175, column 9
    // 144..159; his probes above are at x + 2 and x + 13.
    struct Case {
        int block_column;
        int hero_x;
        bool found;
    };
    const Case cases[] = {
        {10, 151, true},   // 1 pixel to the right
        {10, 147, true},   // 5 pixels to the right (seen by his right probe)
        {9, 156, true},    // 5 pixels to the left
        {9, 157, false},   // 6 pixels to the left: under his left probe, beyond the search
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hero at " + std::to_string(c.hero_x));
        Room();
        kw::effect_list.Clear();
        Put(c.block_column, 24, "N", "0");
        auto hero = StandingHero(c.hero_x);
        ASSERT_EQ(hero->top_bound, 1);
        Step(*hero, Jump(true));
        Step(*hero, Jump(false), 10);
        EXPECT_EQ(At(c.block_column, 24) == "Pr", c.found);
        EXPECT_EQ(hero->y, FLOOR_Y);  // either way the ceiling keeps him down
    }
}

TEST_F(HeroCollision, NoSidewaysSearchUnderASolidCellOrWithoutACeiling) {
    // A wall straight above his centre hides the prize block beside it.
    Put(9, 24, "1");
    Put(10, 24, "N", "0");
    auto hero = StandingHero(151);  // centre 159 under the wall, right probe 164 under the block
    ASSERT_EQ(hero->top_bound, 1);
    EXPECT_FALSE(hero->HeadHitBlock().has_value());
    Step(*hero, Jump(true));
    Step(*hero, Jump(false), 10);
    EXPECT_EQ(At(10, 24), "N");
    EXPECT_EQ(kw::score, 1000);
    // With nothing solid above his head the search does not look aside.
    hero->top_bound = 0;
    Put(9, 24, "0");
    EXPECT_FALSE(hero->HeadHitBlock().has_value());
    hero->top_bound = 1;
    EXPECT_TRUE(hero->HeadHitBlock().has_value());
}

TEST_F(HeroCollision, OneCollisionLowersAHeadDeepInTheCeilingAtMostSixteenPixels) {
    Row(20, 1, 38, "1");
    Row(21, 1, 38, "1");
    auto hero = Hero(100, 21 * 16 - 4);  // his head 20 pixels deep in the ceiling
    hero->gravity_counter = -4;
    hero->Collision();
    EXPECT_EQ(hero->y, 21 * 16 - 4 + 16);
    // Wedged there (his feet are inside the ceiling too), he stopped
    // rising; rising again, the next collision finishes the push.
    EXPECT_EQ(hero->gravity_counter, 0);
    hero->gravity_counter = -4;
    hero->Collision();
    EXPECT_EQ(hero->y, 22 * 16);
}

TEST_F(HeroCollision, ABlockFoundBesideTheHeadIsActivatedInItsOwnCell) {
    Put(10, 24, "N", "1");
    auto hero = StandingHero(150);
    auto block = hero->HeadHitBlock();
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->blocktype, "N");
    EXPECT_EQ(block->x_grid, 10);
    EXPECT_EQ(block->y_grid, 24);
    Step(*hero, Jump(true));
    auto walker = FirstOf<kw::prizeCoin>();
    ASSERT_TRUE(walker);
    EXPECT_EQ(walker->x, 160);
    EXPECT_EQ(walker->y, 24 * 16);
    EXPECT_EQ(walker->direction, 1);
}

TEST_F(HeroCollision, HiddenBlocksArePassedFromTheSideAndFromAbove) {
    Put(12, 25, "P");
    Put(20, 25, "d");
    auto hero = StandingHero(150);
    Step(*hero, Walk(false, true), 100);
    EXPECT_EQ(hero->x, 350);
    EXPECT_EQ(At(12, 25), "P");
    EXPECT_EQ(At(20, 25), "d");
    // Falling onto a hidden block: he drops through it.
    Put(5, 20, "P");
    auto faller = Hero(80, StandingOn(20) - 20);
    for (int f = 0; f < 200; ++f) Idle(*faller);
    EXPECT_EQ(faller->y, FLOOR_Y);
    EXPECT_EQ(At(5, 20), "P");
}

TEST_F(HeroCollision, JumpingFromInsideAHiddenBlockRisesOutWithoutHittingIt) {
    Put(10, 25, "P");
    auto hero = StandingHero(160);  // standing inside the hidden block's cell
    const int before = kw::score;
    FullJump(*hero);
    EXPECT_EQ(At(10, 25), "P");
    EXPECT_EQ(kw::score, before);
}

TEST_F(HeroCollision, AJumpInsideAHiddenBlockUnderAWallDoesNotSinkIntoTheFloor) {
    // He walked into the hidden block (10, 25) from the side; a wall lies on
    // top of it. The ceiling push-down meets the hidden block with the floor
    // right under it and stops there instead of pushing him into the floor.
    Put(10, 25, "P");
    Put(10, 24, "1");
    Put(11, 24, "1");
    auto hero = StandingHero(160);
    ASSERT_EQ(hero->top_bound, 1);
    for (int f = 0; f < 60; ++f) {
        Step(*hero, Jump(f == 0));
        ASSERT_LE(hero->y, FLOOR_Y) << "frame " << f;
        ASSERT_GE(hero->y, FLOOR_Y - 4) << "frame " << f;
    }
    EXPECT_EQ(hero->y, FLOOR_Y);
    EXPECT_TRUE(Standing(*hero));
    EXPECT_EQ(At(10, 25), "P");
    EXPECT_EQ(kw::score, 1000);
}

TEST_F(HeroCollision, TheFourItemPointsAreTouchedInTheirOrder) {
    // The hero at (150, 392): his points (4, 4), (4, 11), (11, 4), (11, 11)
    // fall in the cells (9, 24), (9, 25), (10, 24), (10, 25). A fire touched
    // before the exit takes the last 200 points and the exit stays shut; the
    // exit touched first lets him out before the fire burns.
    struct Case {
        int fire_col, fire_row, exit_col, exit_row;
        bool leaves;
    };
    const Case cases[] = {
        {9, 24, 10, 25, false}, {10, 25, 9, 24, true},  // first and last point
        {9, 25, 10, 24, false}, {10, 24, 9, 25, true},  // second and third
        {9, 24, 9, 25, false},  {10, 24, 10, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fire at " + std::to_string(c.fire_col) + "," + std::to_string(c.fire_row));
        kw::effect_list.Clear();
        kw::input_blocked = 0;
        Room();
        Put(c.fire_col, c.fire_row, "Q");
        Put(c.exit_col, c.exit_row, "4");
        auto hero = Hero(150, 392, true);
        kw::score = 150;
        hero->Collision();
        EXPECT_EQ(kw::score, -50) << "the fire burns either way";
        EXPECT_EQ(At(c.fire_col, c.fire_row), "0");
        EXPECT_EQ(kw::effect_list.Contains(hero.get()), !c.leaves);
        EXPECT_EQ(hero->touched_goal, c.leaves ? kw::GOAL_EXIT : kw::GOAL_NONE);
    }
}

TEST_F(HeroCollision, MessageAndSecretBlocksGiveNoScore) {
    Put(10, 22, "c");
    Put(20, 22, "d");
    auto hero = StandingHero(152);
    FullJump(*hero);
    EXPECT_EQ(At(10, 22), "Pr");
    EXPECT_EQ(CountOf<kw::hitMsgBlock>(), 1);
    auto secret = StandingHero(312);
    FullJump(*secret);
    EXPECT_EQ(At(20, 22), "0");
    EXPECT_EQ(CountOf<kw::SecretReveal>(), 1);
    auto reveal = FirstOf<kw::SecretReveal>();
    EXPECT_EQ(reveal->x, 20 * 16 + 10);
    EXPECT_EQ(reveal->y, 22 * 16 + 10);
    EXPECT_EQ(kw::score, 1000);
    // The secret block's ring of stars; the message block has none.
    ASSERT_EQ(CountOf<kw::itemstar>(), 1);
    EXPECT_EQ(FirstOf<kw::itemstar>()->x, 20 * 16);
    EXPECT_EQ(FirstOf<kw::itemstar>()->y, 22 * 16);
}

}  // namespace
