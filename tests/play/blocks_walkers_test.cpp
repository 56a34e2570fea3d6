// Bumped blocks and prize walkers: the bump's path and final tile, the exploding
// mark of message blocks, and the lines of coins and fire with their chains.
#include "play/blocks.h"
#include "play/hero_support.h"
#include "play/stars.h"

namespace {

using kwtest::HeroTest;
using kwtest::StandingOn;

class BlocksAndWalkers : public HeroTest {
protected:
    // One call of the effects update is one frame. The hero is not stepped here, so he stays where
    // the last step left him.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) kw::UpdateEffects();
    }
};

TEST_F(BlocksAndWalkers, ABumpedBlockGoesOutTwelvePixelsAndWritesItsTileOnTheFifteenthFrame) {
    // Distances from the starting place, not steps to add up. The block goes out to 12, stays
    // there for three frames and is back at 0 on the 14th.
    const int offsets[14] = {3, 6, 8, 10, 11, 12, 12, 12, 11, 10, 8, 6, 3, 0};
    struct Way {
        int direction, dx, dy;
    };
    // Directions 0 to 3 are up, right, down and left, with y growing downward. In direction 1 the
    // fourth frame puts the block at x 160 + 10 = 170 and leaves y at 160.
    for (const Way w : {Way{0, 0, -1}, Way{1, 1, 0}, Way{2, 0, 1}, Way{3, -1, 0}}) {
        SCOPED_TRACE("direction " + std::to_string(w.direction));
        kw::effect_list.Clear();
        // Set anew for each direction, because the round before ended by writing "Px" here.
        Put(10, 10, "Pr");
        kw::emptyBlock::Create(160, 160, w.direction);
        auto block = FirstOf<kw::emptyBlock>();
        for (int f = 0; f < 14; ++f) {
            kw::UpdateEffects();
            EXPECT_EQ(block->x, 160 + w.dx * offsets[f]) << "frame " << f + 1;
            EXPECT_EQ(block->y, 160 + w.dy * offsets[f]) << "frame " << f + 1;
            EXPECT_EQ(At(10, 10), "Pr");
        }
        kw::UpdateEffects();
        EXPECT_EQ(At(10, 10), "Px");
        EXPECT_TRUE(kw::effect_list.IsEmpty());
    }
}

TEST_F(BlocksAndWalkers, OnlyTheFirstHitOfABombBlockExplodes) {
    Put(10, 22, "c");
    kw::level_grid[10][22][2] = "bomb";
    auto hero = StandingHero(152);
    Step(*hero, Jump(true), 10);
    auto first = FirstOf<kw::hitMsgBlock>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rogue, 1);
    // The first hit uses up the cell's "bomb" entry. The tile itself comes back as "c", so the
    // block can be hit again, but then without an explosion.
    EXPECT_EQ(kw::level_grid[10][22][2], "");
    Frames(15);
    EXPECT_EQ(At(10, 22), "c");
    EXPECT_EQ(CountOf<kw::hitMsgBlock>(), 0);
    // Sixty frames without input let the hero come down and the jump button go up before he jumps
    // again.
    Step(*hero, kw::HeroInput{}, 60);
    Step(*hero, Jump(true), 10);
    auto second = FirstOf<kw::hitMsgBlock>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rogue, 0);
}

TEST_F(BlocksAndWalkers, AWalkerLaysOneCellEveryThirdFrameUntilTheFirstNonEmptyCell) {
    // Anything but "0" stops the line, even a coin that already lies there.
    for (const char* stopper : {"1", "A", "Q", "4", "c", "V", "dd", "Px", "11"}) {
        SCOPED_TRACE(stopper);
        kw::effect_list.Clear();
        // Coins from the round before would stop the new walker early, so the room is set up
        // again.
        Room();
        Put(10, 10, stopper);
        kw::prizeCoin::Create(5 * 16, 10 * 16, 1);
        // The walker starts in column 5 and lays columns 6 to 9 on frames 3, 6, 9 and 12. On frame
        // 15 it meets the stopper in column 10, leaves that tile alone and ends.
        for (int step = 1; step <= 4; ++step) {
            Frames(2);
            EXPECT_EQ(At(5 + step, 10), "0");
            Frames(1);
            EXPECT_EQ(At(5 + step, 10), "A") << "step " << step;
        }
        Frames(3);
        EXPECT_EQ(At(10, 10), stopper);
        EXPECT_TRUE(kw::effect_list.IsEmpty());
        EXPECT_EQ(At(11, 10), "0");
    }
}

TEST_F(BlocksAndWalkers, WalkersRunInAllFourDirectionsAndFireWalkersLayFire) {
    struct Way {
        int direction, dc, dr;
    };
    for (const Way w : {Way{0, 0, -1}, Way{1, 1, 0}, Way{2, 0, 1}, Way{3, -1, 0}}) {
        SCOPED_TRACE("direction " + std::to_string(w.direction));
        kw::effect_list.Clear();
        Room();
        kw::prizeFire::Create(20 * 16, 15 * 16, w.direction);
        // The longest line, 19 cells to the left, needs about 60 frames, so every walker has ended
        // by then.
        Frames(300);
        EXPECT_TRUE(kw::effect_list.IsEmpty());
        int laid = 0;
        for (int c = 20 + w.dc, r = 15 + w.dr; At(c, r) == "Q"; c += w.dc, r += w.dr) ++laid;
        // Up to the border walls.
        const int expected = w.direction == 0 ? 15 - 4 : w.direction == 1 ? 38 - 20 : w.direction == 2 ? 25 - 15 : 19;
        // Counted from the cell next to the start: rows 14 to 4 going up make 11, columns 21 to 38
        // make 18, rows 16 to 25 make 10 and columns 19 to 1 make 19.
        EXPECT_EQ(laid, expected);
    }
}

TEST_F(BlocksAndWalkers, APrizeBlockAimedAtAWallLaysNothing) {
    // The block's "3" sends its coins left, and from column 1 the next cell that way is the border
    // wall.
    Put(1, 22, "N", "3");
    auto hero = StandingHero(16);
    Step(*hero, Jump(true), 15);
    EXPECT_EQ(At(1, 22), "Pr");
    Frames(30);
    EXPECT_EQ(At(1, 22), "Px");
    for (int r = 4; r <= 25; ++r)
        for (int c = 1; c <= 38; ++c) EXPECT_NE(At(c, r), "A");
}

TEST_F(BlocksAndWalkers, AHitPrizeBlockScoresOnceAndItsCoinsRunItsWay) {
    Put(10, 22, "N", "0");
    auto hero = StandingHero(152);
    Step(*hero, Jump(true), 15);
    EXPECT_EQ(kw::score, 1050);
    Frames(100);
    for (int r = 4; r <= 21; ++r) EXPECT_EQ(At(10, r), "A") << "row " << r;
    EXPECT_EQ(At(10, 22), "Px");
    // The same score as before the coins were laid: the hit counts, laying the line does not.
    EXPECT_EQ(kw::score, 1050);
}

TEST_F(BlocksAndWalkers, AWalkerSetsOffPrizeAndHiddenBlocksWithoutScoreInItsOwnDirection) {
    // Coins right from (5, 10) into a coin block at (8, 10) that sends coins
    // down, whose line meets a hidden block at (8, 13); a fire block at
    // (12, 10) is never reached because the first walker stopped at (8, 10).
    Put(8, 10, "N", "2");
    Put(8, 13, "P");
    Put(12, 10, "O", "0");
    kw::prizeCoin::Create(5 * 16, 10 * 16, 1);
    const int score = kw::score;
    // Columns 6 and 7 are laid on frames 3 and 6, and the coin block is hit on frame 9.
    Frames(9);
    EXPECT_EQ(At(6, 10), "A");
    EXPECT_EQ(At(7, 10), "A");
    EXPECT_EQ(At(8, 10), "Pr");
    auto bump = FirstOf<kw::emptyBlock>();
    ASSERT_TRUE(bump);
    EXPECT_EQ(bump->direction, 1) << "bumped the walker's way";
    auto chained = FirstOf<kw::prizeCoin>();
    ASSERT_TRUE(chained);
    // The block's own "2" steers the new line down, while the bump above goes right with the
    // walker that caused it.
    EXPECT_EQ(chained->direction, 2);
    EXPECT_EQ(chained->x, 8 * 16);
    // The down-going line reaches the hidden block on its third step and
    // bumps it downward, the line's way.
    Frames(9);
    ASSERT_EQ(At(8, 13), "Pr");
    std::shared_ptr<kw::emptyBlock> hidden_bump;
    kw::effect_list.Each<kw::emptyBlock>([&](kw::emptyBlock& b, const plat::LinkPtr& link) {
        // The first block's bump lasts 15 frames and is still in the list, so taking the first one
        // found could pick the wrong block. The position tells them apart: 160 against more than
        // 192.
        if (b.x == 8 * 16 && b.y > 12 * 16) hidden_bump = std::static_pointer_cast<kw::emptyBlock>(link->Value());
    });
    ASSERT_TRUE(hidden_bump);
    EXPECT_EQ(hidden_bump->direction, 2);
    Frames(51);
    EXPECT_EQ(At(8, 11), "A");
    EXPECT_EQ(At(8, 12), "A");
    EXPECT_EQ(At(8, 13), "Px");
    EXPECT_EQ(At(8, 14), "0") << "the hidden block stops the line";
    EXPECT_EQ(At(8, 10), "Px");
    EXPECT_EQ(At(12, 10), "O");
    EXPECT_EQ(kw::score, score);
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(BlocksAndWalkers, AFireBlockReachedByACoinWalkerSendsFire) {
    Put(8, 10, "O", "0");
    kw::prizeCoin::Create(5 * 16, 10 * 16, 1);
    Frames(100);
    EXPECT_EQ(At(7, 10), "A");
    EXPECT_EQ(At(8, 10), "Px");
    // The block decides what is sent, not the walker that reached it: coins arrive and fire
    // leaves, upward because of the "0".
    for (int r = 4; r <= 9; ++r) EXPECT_EQ(At(8, r), "Q");
}

TEST_F(BlocksAndWalkers, SteppingWithoutDrawingGivesTheSameGrid) {
    Put(10, 22, "N", "3");
    Put(4, 22, "O", "0");
    auto hero = StandingHero(152);
    Step(*hero, Jump(true), 15);
    kw::LevelGrid drawn;
    // This run steps without drawing. Its tiles are copied below to be compared with those of the
    // second run, which uses the drawing update.
    for (int f = 0; f < 200; ++f) kw::StepGridEffects();
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r) drawn[c][r][0] = At(c, r);
    // The same again, with the drawing walk.
    kw::effect_list.Clear();
    Room();
    Put(10, 22, "N", "3");
    Put(4, 22, "O", "0");
    auto again = StandingHero(152);
    Step(*again, Jump(true), 15);
    Frames(200);
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r) EXPECT_EQ(At(c, r), drawn[c][r][0]) << c << "," << r;
    // Guards against two runs that agree because nothing happened. The coins go left from column
    // 10 through column 5, then set off the fire block in column 4, which sends fire up to row 21.
    EXPECT_EQ(At(4, 21), "Q");
    EXPECT_EQ(At(5, 22), "A");
}

}  // namespace
