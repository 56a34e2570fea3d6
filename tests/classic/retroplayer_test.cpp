// The classic hero, cell by cell: steps, jumps, falls, belts, head hits,
// what he touches and when; and the attract walker on its two paths.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "classic/retroplayer.h"
#include "classic/retrolayout.h"
#include "classic_support.h"
#include "core/options.h"
#include "core/progress.h"

namespace {

using kwtest::TestField;

// A hero on a fixture field whose buttons the test holds; by level cell.
struct Hero {
    // The field is declared before the hero, so it is built first and destroyed last, and the
    // pointer kept in p.field stays valid as long as p lives.
    TestField field;
    kw::RetroPlayer p;
    // Cells are 16 pixels wide and level row 0 lies three cells down the screen, so Hero(5, 22)
    // starts at x 80, y 400. p.field points into this same object, so a Hero has to stay where it
    // was made: a memberwise copy would still point at the first one's field.
    explicit Hero(int column, int level_row) : p(16 * column, 16 * (level_row + 3), kw::RetroImages::Skip) {
        p.read_controls = false;
        p.field = &field;
    }
    // Input is built anew each frame, so a button left out of the call is up. Nothing derives the
    // hit flags from the held ones: a fresh press has to be passed as held and hit together.
    void Frame(bool right = false, bool left = false, bool jump = false, bool right_hit = false, bool left_hit = false) {
        p.input = kw::RetroInput{};
        p.input.right = right;
        p.input.left = left;
        p.input.jump = jump;
        p.input.right_hit = right_hit;
        p.input.left_hit = left_hit;
        p.update();
    }
    // The same buttons are held for all n frames and no hit flag is set, so a test that needs a
    // fresh press calls Frame itself.
    void Frames(int n, bool right = false, bool left = false, bool jump = false) {
        for (int i = 0; i < n; ++i) Frame(right, left, jump);
    }
    // The division drops the remainder: between two cells this names the left one, so x 90 gives
    // column 5. Pair it with OnCell() where the exact position matters.
    int Column() const { return p.x / 16; }
    // Undoes the constructor's sum: 400 / 16 - 3 gives 22. Between two rows it names the upper
    // one.
    int LevelRow() const { return p.y / 16 - 3; }
    bool OnCell() const { return p.x % 16 == 0 && p.y % 16 == 0 && p.x_counter == 0 && p.y_counter == 0; }
};

// The game state is global, so it is reset on both sides of each test. Starting at 100 lets a loss
// show as well as a gain; the 150 expected in several tests is this 100 plus one award of 50.
class ClassicHero : public ::testing::Test {
protected:
    void SetUp() override {
        kw::ResetGameState();
        kw::score = 100;
    }
    void TearDown() override { kw::ResetGameState(); }
};

TEST_F(ClassicHero, AStepRunsAWholeCellAtTwoPixelsAFrameStartingInTheFrameItIsTaken) {
    Hero h(5, 22);  // on the frame's bottom row
    h.Frame(true);
    EXPECT_EQ(h.p.x, 16 * 5 + 2);
    // One frame of the step's eight is spent; the other seven bring him from 82 to 96, which is
    // column 6.
    h.Frames(7);  // the step goes on without the button
    EXPECT_EQ(h.p.x, 16 * 6);
    EXPECT_TRUE(h.OnCell());
    h.Frames(8);
    EXPECT_EQ(h.p.x, 16 * 6) << "no button, no step";
    // Sixteen frames are two whole steps to the left: 96 - 32 = 64.
    h.Frames(16, false, true);
    EXPECT_EQ(h.p.x, 16 * 4);
}

TEST_F(ClassicHero, AStepIntoAWallIsRefusedAtItsStart) {
    Hero h(5, 22);
    h.field.Put(6, 22, "0A");
    h.Frames(8, true);
    EXPECT_EQ(h.p.x, 16 * 5);
    // A zero counter shows that no step was begun at all, not merely that he ended where he
    // started.
    EXPECT_EQ(h.p.x_counter, 0);
}

TEST_F(ClassicHero, AJumpRisesFourCellsAtMostAndFallsBack) {
    Hero h(10, 22);
    int highest = h.p.y;
    for (int i = 0; i < 120; ++i) {
        h.Frame(false, false, i < 40);  // held through the whole rise
        // y grows downwards, so the highest point is the smallest y. From 400 a rise of four cells
        // reaches 336.
        highest = std::min(highest, h.p.y);
    }
    EXPECT_EQ(highest, 16 * (22 + 3 - 4));
    EXPECT_EQ(h.LevelRow(), 22) << "back on the ground";
    EXPECT_TRUE(h.OnCell());
}

TEST_F(ClassicHero, LettingGoOfJumpCutsTheRiseAfterTheStepUnderWay) {
    Hero h(10, 22);
    h.Frame(false, false, true);
    h.Frame(false, false, true);
    int highest = h.p.y;
    for (int i = 0; i < 60; ++i) {
        h.Frame();
        highest = std::min(highest, h.p.y);
    }
    EXPECT_EQ(highest, 16 * (22 + 3 - 1)) << "one cell, the step begun when jump was let go";
}

TEST_F(ClassicHero, HeldDirectionInTheAirMakesAStaircase) {
    Hero h(10, 22);
    // With jump alone in the first frame the first step is a rise. He has then left cell (10, 22),
    // which is why the list below starts at row 21.
    h.Frame(false, false, true);  // jump first, then right as well
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 200 && cells.size() < 9; ++i) {
        h.Frame(true, false, true);
        // A cell is recorded only when he is aligned on both axes, and only once while he stays
        // there. The bound of 200 frames ends the loop even if the nine cells never come.
        if (h.p.x % 16 == 0 && h.p.y % 16 == 0 &&
            (cells.empty() || cells.back() != std::make_pair(h.Column(), h.LevelRow())))
            cells.push_back({h.Column(), h.LevelRow()});
    }
    // Rises and steps to the right take turns. The fourth rise ends on row 18, four above the
    // start, so after the next step right he drops to row 19.
    const std::vector<std::pair<int, int>> want = {{10, 21}, {11, 21}, {11, 20}, {12, 20}, {12, 19},
                                                   {13, 19}, {13, 18}, {14, 18}, {14, 19}};
    EXPECT_EQ(cells, want);
}

TEST_F(ClassicHero, WalkingOffALedgeFallsAndAQuickPressCarriesHimOverAOneCellGap) {
    {
        Hero h(5, 10);
        h.field.Put(5, 11, "03");
        h.field.Put(7, 11, "03");
        // Right is held but never marked as a hit, so over the open cell in column 6 he falls
        // instead of walking on.
        h.Frames(40, true);
        EXPECT_GT(h.LevelRow(), 10) << "into the gap";
    }
    {
        Hero h(5, 10);
        h.field.Put(5, 11, "03");
        h.field.Put(7, 11, "03");
        h.field.Put(8, 11, "03");
        h.Frame(true);
        // Five frames in all put him at 80 + 10 = 90, ten pixels into a step of sixteen.
        for (int i = 0; i < 4; ++i) h.Frame();  // past the middle of the step, over the gap
        h.Frame(true, false, false, true);       // a press of right
        h.Frames(20);
        EXPECT_EQ(h.LevelRow(), 10);
        EXPECT_EQ(h.Column(), 7) << "the step ran on over the gap";
    }
}

TEST_F(ClassicHero, StandingStillOnABeltCarriesHimUntilAWallStopsHim) {
    Hero h(10, 21);
    for (int c = 3; c <= 12; ++c) h.field.Put(c, 22, "05");  // carries left
    h.field.Put(7, 21, "03");
    h.Frame();
    // The belt began an eight-frame step in this very frame, without any button, and seven frames
    // of it remain.
    EXPECT_EQ(h.p.x_counter, 7);
    h.Frames(7);
    EXPECT_EQ(h.Column(), 9);
    // Forty frames would be enough for five more steps, but the wall in column 7 lets him take
    // just one.
    h.Frames(40);
    EXPECT_EQ(h.Column(), 8);
    EXPECT_TRUE(h.OnCell());
}

TEST_F(ClassicHero, WalkingAgainstABeltMakesNoHeadway) {
    Hero h(10, 21);
    for (int c = 1; c <= 38; ++c) h.field.Put(c, 22, "0D");  // carries right, no arrow
    // Ninety-six frames hold twelve steps of eight frames. The number is even, so steps with and
    // against the belt cancel out; an odd number would leave him a cell away.
    for (int i = 0; i < 96; ++i) h.Frame(false, true);
    EXPECT_EQ(h.Column(), 10);
}

TEST_F(ClassicHero, OnABeltAJumpNeedsTheBeltToCarryHimOrPressHimToAWall) {
    // Just after a step against the belt he cannot jump.
    Hero h(10, 21);
    for (int c = 1; c <= 38; ++c) h.field.Put(c, 22, "05");
    // Held right against the belt: the steps alternate; a jump pressed in a
    // frame that starts a step against it is refused.
    h.Frame(true);  // the belt overrides: carried left
    // These seven frames finish the step the belt began, so that the jump below falls in a frame
    // where a new step starts.
    for (int i = 0; i < 7; ++i) h.Frame(true);
    h.Frame(true, false, true);  // this step is taken against the belt
    EXPECT_EQ(h.p.jump_counter, 0);
    // Pressed by the belt against a wall he can.
    Hero w(1, 21);
    for (int c = 1; c <= 38; ++c) w.field.Put(c, 22, "05");
    w.Frame();
    EXPECT_EQ(w.p.x_counter, 0) << "the belt presses him against the frame";
    w.Frame(false, false, true);
    // jump_counter starts at 4 and drops by one as a rise begins. Here no sideways step is in the
    // way, so the first rise starts at once; in the next case the counter is still 4 because the
    // belt's step has to finish first.
    EXPECT_EQ(w.p.jump_counter, 3) << "the jump starts and its first rise is under way";
    // And while it carries him.
    Hero c(10, 21);
    for (int x = 1; x <= 38; ++x) c.field.Put(x, 22, "05");
    c.Frame();
    c.Frame(false, false, true);
    EXPECT_EQ(c.p.jump_counter, 4) << "the jump waits for the belt's step to end";
}

TEST_F(ClassicHero, AQuestionBlockOverheadIsHitWithoutLeavingTheGroundAndFillsTheCellsAboveWithCoins) {
    Hero h(10, 22);
    h.field.Put(10, 21, "0F");
    h.field.Put(10, 15, "0E");  // a hidden block ends the coins' run and shows
    h.Frame(false, false, true);
    EXPECT_EQ(h.field.At(10, 21), "1E");
    // The run starts right above the block at row 20 and goes up to row 16, below the hidden
    // block. Row 14, beyond it, stays empty.
    for (int r = 16; r <= 20; ++r) EXPECT_EQ(h.field.At(10, r), "01") << "row " << r;
    EXPECT_EQ(h.field.At(10, 15), "1E");
    EXPECT_EQ(h.field.At(10, 14), "00");
    // Only the block he hit pays its 50; the hidden block that the coins uncovered adds nothing.
    EXPECT_EQ(kw::score, 150);
    EXPECT_EQ(h.LevelRow(), 22);
    h.Frames(30, false, false, true);
    EXPECT_EQ(kw::score, 150) << "a used block gives nothing";
}

TEST_F(ClassicHero, AFireballBlockPoursFireballsUpToTheFrame) {
    Hero h(10, 22);
    h.field.Put(10, 21, "11");
    h.Frame(false, false, true);
    // With no block in the way the run goes on to row 1. Row 0 belongs to the frame and keeps its
    // wall.
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(h.field.At(10, r), "02") << "row " << r;
    EXPECT_EQ(h.field.At(10, 0), "03");
}

TEST_F(ClassicHero, AHiddenBlockEndsTheRiseAndStaysAsAUsedBlock) {
    Hero h(10, 22);
    h.field.Put(10, 19, "0E");
    int highest = h.p.y;
    for (int i = 0; i < 60; ++i) {
        h.Frame(false, false, true);
        highest = std::min(highest, h.p.y);
    }
    // Two cells of rise instead of four: he stops on row 20, right below the block. Jump stays
    // held for all 60 frames, yet the block pays only once.
    EXPECT_EQ(highest, 16 * (20 + 3));
    EXPECT_EQ(h.field.At(10, 19), "1E");
    EXPECT_EQ(kw::score, 150);
}

TEST_F(ClassicHero, AHiddenSecretBlockBecomesADoorThatTakesHimToTheSecretRoom) {
    Hero h(10, 22);
    h.field.Put(10, 19, "14");
    h.Frames(20, false, false, true);
    // Jump is released so that he comes down again; finding the door must not by itself send him
    // to the secret room.
    h.Frames(30);
    EXPECT_EQ(h.field.At(10, 19), "15");
    EXPECT_EQ(h.p.secret_level, 0);
    h.Frames(10);
    // The second jump is not stopped at row 19 as the first was: he rises into the door's cell,
    // and the loop ends as soon as secret_level is set.
    for (int i = 0; i < 60 && !h.p.secret_level; ++i) h.Frame(false, false, true);
    EXPECT_EQ(h.p.secret_level, 1);
    EXPECT_EQ(h.field.At(10, 19), "00");
    EXPECT_EQ(h.LevelRow(), 19);
    EXPECT_EQ(kw::score, 150) << "50 for finding the block, nothing for the door";
}

TEST_F(ClassicHero, ItemsAreTakenOnceWhenHeStandsExactlyOnThemAndTheScoreStaysInRange) {
    Hero h(5, 22);
    h.field.Put(6, 22, "01");
    h.field.Put(7, 22, "09");
    h.field.Put(8, 22, "07");
    h.field.Put(9, 22, "12");
    // Four frames are 8 of 16 pixels. From there the totals run 100 + 100 = 200, + 1000 = 1200, -
    // 500 = 700, + 10000 = 10700, one item for each eight-frame step.
    h.Frames(4, true);
    EXPECT_EQ(kw::score, 100) << "half way into the coin's cell";
    h.Frames(4, true);
    EXPECT_EQ(kw::score, 200);
    EXPECT_EQ(h.field.At(6, 22), "00");
    h.Frames(8, true);
    EXPECT_EQ(kw::score, 1200);
    h.Frames(8, true);
    EXPECT_EQ(kw::score, 700);
    EXPECT_EQ(h.field.At(8, 22), "00") << "lava touched is gone";
    h.Frames(8, true);
    EXPECT_EQ(kw::score, 10700);

    Hero poor(5, 22);
    poor.field.Put(6, 22, "08");
    // The score is shared by all heroes in this test, so it is set again before each of the two
    // limits is tried.
    kw::score = 300;
    poor.Frames(8, true);
    EXPECT_EQ(kw::score, 0) << "never below 0";

    Hero rich(5, 22);
    rich.field.Put(6, 22, "12");
    // Only 5 points are left below the limit, so the 10000 seen above has to be cut down to it.
    kw::score = kw::RETRO_SCORE_MAX - 5;
    rich.Frames(8, true);
    EXPECT_EQ(kw::score, kw::RETRO_SCORE_MAX);
}

// The top line and the secret door end the level only while he stands
// exactly on a cell: partway into the top row is not there yet.
TEST_F(ClassicHero, TheTopLineIsReachedOnlyOnItsCellNotOnTheWayIntoIt) {
    // Row 3 is y 96 and the top line, row 1, is y 64. The loop checks y before each frame, so a
    // clear at any y above 64 would leave it early and fail the exact comparison after it.
    Hero h(10, 3);
    h.field.Put(10, 4, "03");
    h.Frame();  // the first frame can never clear
    h.Frame(false, false, true);
    for (int i = 0; i < 40 && !h.p.level_clear; ++i) {
        EXPECT_GT(h.p.y, 16 * (1 + 3)) << "cleared on the way, at y " << h.p.y;
        h.Frame(false, false, true);
    }
    EXPECT_EQ(h.p.level_clear, 1);
    EXPECT_EQ(h.p.y, 16 * (1 + 3));
    EXPECT_EQ(h.p.y_counter, 0);
    const int y = h.p.y;
    h.Frames(10, true, false, true);
    EXPECT_EQ(h.p.y, y) << "a hero who cleared his level stands still";
}

TEST_F(ClassicHero, AHeroMadeOnTheTopLineDoesNotClearInHisFirstFrame) {
    Hero h(10, 1);
    h.field.Put(10, 2, "03");
    h.Frame();
    EXPECT_EQ(h.p.level_clear, 0);
    // One update is not enough even though he is exactly on the line; the clear comes with the
    // second one.
    EXPECT_EQ(h.p.started, 0);
    h.Frame();
    EXPECT_EQ(h.p.level_clear, 1);
}

TEST_F(ClassicHero, OffTheGridEveryCellReadsAsAWall) {
    const kw::RetroField& grid = kw::LevelGridField();
    EXPECT_EQ(grid.Get(-1, 5), "03");
    EXPECT_EQ(grid.Get(40, 5), "03");
    EXPECT_EQ(grid.Get(5, 27), "03");
    EXPECT_EQ(grid.Get(5, -3), "03");
    kw::LevelGridField().Set(40, 5, "01");  // ignored, never out of bounds
    kw::LevelGridField().Set(-1, -1, "01");
    // A column of coins with no frame above it runs to the top of the grid
    // and stops there.
    kw::ClearLevelGrid();
    // Row 0 is emptied too, so nothing inside the grid can stop the run and only the wall read
    // beyond the edge does.
    for (int r = 0; r < 27; ++r) kw::level_grid[3][r][0] = "00";
    // No field is set on this hero, and the reveal lands in kw::level_grid. That grid is global,
    // hence the clearing before and after.
    kw::RetroPlayer p(48, 16 * 20, kw::RetroImages::Skip);
    p.PrizeBlockReveal("01", 3, 19);
    EXPECT_EQ(kw::level_grid[3][0][0], "01");
    EXPECT_EQ(kw::level_grid[3][19][0], "01");
    EXPECT_EQ(kw::level_grid[3][20][0], "00");
    kw::ClearLevelGrid();
}

// ---- the attract walker --------------------------------------------------------

TEST(ClassicWalker, BothPathsAreClosedAndTheWalkerStartsOnTheAttractStartCell) {
    for (int version : {1, 2}) {
        kw::AutoRetroPlayer w(kw::RetroImages::Skip);
        w.SetPath(version);
        EXPECT_EQ(w.pathway.size(), version == 2 ? 91u : 99u);
        EXPECT_EQ(w.x, 64);
        EXPECT_EQ(w.y, 176);
        int dx = 0, dy = 0;
        // Each path entry packs a direction and a length in cells. Both sums must be zero, or the
        // walker would drift a little further with every loop.
        for (int v : w.pathway) {
            dx += kw::RetroPathDx(v) * kw::RetroPathLength(v);
            dy += kw::RetroPathDy(v) * kw::RetroPathLength(v);
        }
        EXPECT_EQ(dx, 0);
        EXPECT_EQ(dy, 0);
    }
    kw::AutoRetroPlayer other(kw::RetroImages::Skip);
    other.SetPath(7);
    EXPECT_EQ(other.pathway.size(), 99u) << "any other version walks version 1's path";
}

TEST(ClassicWalker, OneLoopBringsItBackAndPicksUpWhatItWalksOverWithoutScore) {
    kw::ResetGameState();
    kw::score = 100;
    for (int version : {1, 2}) {
        TestField field;
        for (int r = 1; r <= 22; ++r)
            for (int c = 1; c <= 38; ++c) field.Put(c, r, "01");
        kw::AutoRetroPlayer w(kw::RetroImages::Skip);
        w.field = &field;
        w.SetPath(version);
        int cells = 0;
        for (int v : w.pathway) cells += kw::RetroPathLength(v);
        std::vector<std::pair<int, int>> visited;
        // One cell takes eight frames, so this is exactly one loop. Cells are noted before each
        // update, which includes the starting cell.
        for (int f = 0; f < cells * 8; ++f) {
            if (w.x % 16 == 0 && w.y % 16 == 0) visited.push_back({w.x / 16, w.y / 16});
            w.update();
        }
        EXPECT_EQ(w.x, 64);
        EXPECT_EQ(w.y, 176);
        EXPECT_EQ(w.current_index, 0);
        // These rows are y / 16 without the 3 that LevelRow() takes off, and they go to Get; Put
        // and At are used with level rows.
        for (const auto& [c, r] : visited) EXPECT_EQ(field.Get(c, r), "00") << c << "," << r;
        EXPECT_EQ(field.At(20, 2), "01") << "off the path nothing changes";
        EXPECT_EQ(kw::score, 100);
    }
}

}  // namespace
