// The after-boss rebuild phase by phase: the clearing, the fade, YOU WIN in
// coins and its framing, the lost points given back, and the four exits.
#include <string>

#include "boss/boss_support.h"
#include "boss/rebuild.h"

namespace {

using kwtest::BossTest;

// Runs the rebuild on a loaded arena by calling Update until its phase flags come up in turn:
// lvl_point_done after the clearing, lvl_fade_done after the fade and lvl_set_done once the prizes
// are placed. The results are read back from the level grid as counts of codes. The points to give
// back go in through score_diff, which a test sets before the first Update.
class Rebuild : public BossTest {
protected:
    // Collectable codes ("A" to "H") in the arena, worth their points.
    static int Worth() {
        int points = 0;
        for (int r = 4; r <= 25; ++r)
            for (int c = 1; c <= 38; ++c) {
                // The code has to match exactly or be a single letter, so longer codes such as
                // "Ia" are worth nothing here.
                const std::string& s = Code(c, r);
                if (s == "A") points += 100;
                else if (s.size() == 1 && s[0] >= 'B' && s[0] <= 'H') points += 1000;
            }
        return points;
    }
    static void Collect() {
        for (int r = 4; r <= 25; ++r)
            for (int c = 1; c <= 38; ++c) {
                const std::string& s = Code(c, r);
                // Taking a prize leaves an empty cell; "I" and walls are not touched, so the
                // exits' condition can be tested with a power item lying about.
                if (s.size() == 1 && s[0] >= 'A' && s[0] <= 'H') Code(c, r) = "0";
            }
    }
    // Runs until the rebuild is set up; the frames it took.
    static int UntilSet(kw::PostBossLevelSetup& p) {
        int f = 0;
        // After 5000 frames the helper returns even if the rebuild is not set up, and the caller's
        // counts then fail.
        while (!p.lvl_set_done && f < 5000) {
            p.Update();
            ++f;
        }
        return f;
    }
};

TEST_F(Rebuild, ClearsEverythingButEmptyCellsWallsAndGlassTwoCellsAFrame) {
    LoadArena();
    Code(5, 10) = "R";
    Code(6, 10) = "Ia";
    Code(7, 10) = "4";
    Code(8, 10) = "2";
    kw::PostBossLevelSetup p;
    int frames = 0;
    while (!p.lvl_point_done) {
        p.Update();
        ++frames;
    }
    // The arena's 22 rows of 38 cells are 836 cells, 418 frames at two a frame; one more frame
    // raises the flag.
    EXPECT_EQ(frames, 418 + 1);
    EXPECT_EQ(Code(5, 10), "0");
    EXPECT_EQ(Code(6, 10), "0");
    EXPECT_EQ(Code(7, 10), "0");
    EXPECT_EQ(Code(8, 10), "2");
    EXPECT_EQ(Code(1, 25), "1") << "walls stay";
}

TEST_F(Rebuild, FadesForFourHundredFramesThenWritesYouWinInOneHundredTwentyCoins) {
    LoadArena();
    kw::PostBossLevelSetup p;
    while (!p.lvl_point_done) p.Update();
    int fade = 0;
    while (!p.lvl_fade_done) {
        p.Update();
        ++fade;
    }
    EXPECT_EQ(fade, 400 + 1);
    // The steps are called directly, so only the lettering is counted, without its framing. There
    // are 98 steps for 120 coins, so some steps write more than one.
    for (int s = 0; s <= 97; ++s) p.YouWin(s);
    EXPECT_EQ(CountCode("A"), 120);
    EXPECT_EQ(Code(8, 13), "A") << "the Y's first stroke";
    EXPECT_EQ(Code(30, 11), "A") << "the upper line's end";
    EXPECT_EQ(Code(9, 20), "A") << "the lower line's end";
    p.YouWin(98);
    p.YouWin(-1);
    EXPECT_EQ(CountCode("A"), 120) << "steps outside 0..97 write nothing";
}

TEST_F(Rebuild, GivesBackExactlyTheLostPointsInHundredsAndThousands) {
    struct {
        int diff, coins, treasures;
    } cases[] = {{0, 0, 0}, {99, 0, 0}, {250, 2, 0}, {2300, 3, 2}, {15000, 0, 15}};
    // For 2300 points the rebuild adds 2 treasures and 3 coins, and for 250 it adds 2 coins while
    // the last 50 are dropped.
    for (const auto& c : cases) {
        // The lettering and its framing are the reward; what comes on top is
        // the points given back.
        LoadArena();
        kw::PostBossLevelSetup q;
        q.score_diff = 0;
        UntilSet(q);
        const int base_coins = CountCode("A");
        int base_treasures = 0;
        for (char t = 'B'; t <= 'H'; ++t) base_treasures += CountCode(std::string(1, t));
        kw::ClearLevelGrid();
        LoadArena();
        kw::PostBossLevelSetup r;
        r.score_diff = c.diff;
        UntilSet(r);
        int treasures = 0;
        for (char t = 'B'; t <= 'H'; ++t) treasures += CountCode(std::string(1, t));
        // Subtracting the run without lost points leaves just what score_diff added.
        EXPECT_EQ(CountCode("A") - base_coins, c.coins) << c.diff;
        EXPECT_EQ(treasures - base_treasures, c.treasures) << c.diff;
        // Nothing is carried over, not even a remainder below 100.
        EXPECT_EQ(r.score_diff, 0);
    }
}

TEST_F(Rebuild, ThePointsAreLostOnlyWhenNoCellIsEmpty) {
    LoadArena();
    kw::PostBossLevelSetup p;
    for (int r = 4; r <= 25; ++r)
        for (int c = 1; c <= 38; ++c) Code(c, r) = "1";
    // With no empty cell the call has to return without writing, neither searching forever nor
    // replacing a wall.
    p.PlaceObject("A");
    EXPECT_EQ(CountCode("A"), 0);
    // With one empty cell in the whole arena, the object has to find it.
    Code(3, 9) = "0";
    p.PlaceObject("C");
    EXPECT_EQ(Code(3, 9), "C");
}

TEST_F(Rebuild, OpensFourCornerExitsFiftyFramesAfterTheLastPrize) {
    LoadArena();
    kw::PostBossLevelSetup p;
    p.score_diff = 1200;
    UntilSet(p);
    EXPECT_EQ(Worth(), 120 * 100 + 188 * 1000 + 1200) << "YOU WIN, its framing and the points given back";
    Code(10, 10) = "I";  // a power item does not keep the exits shut
    // Far more frames than the exits' delay, so that their absence is due to the prizes left.
    for (int i = 0; i < 200; ++i) p.Update();
    EXPECT_EQ(CountCode("4"), 0) << "not while prizes are left";
    Collect();
    int frames = 0;
    while (CountCode("4") == 0 && frames < 200) {
        p.Update();
        ++frames;
    }
    // Fifty frames pass after the collection and the next update opens the exits.
    EXPECT_EQ(frames, 51);
    // The exits take the arena's outermost corner cells, which may hold walls until then.
    for (auto [c, r] : {std::pair{1, 4}, {1, 25}, {38, 4}, {38, 25}}) EXPECT_EQ(Code(c, r), "4") << c << "," << r;
    EXPECT_EQ(CountOf<kw::itemstarflash>(), 4);
}

}  // namespace
