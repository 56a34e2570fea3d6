// Tile drawing: the shared animation clock, the lava and acid cycles, belt
// pieces, the picture and frame of every code, the demo's and the after-boss
// variants, and level data that names frames the pictures do not have.
#include <string>
#include <vector>

#include "play/effects_support.h"
#include "play/levelgrid.h"
#include "play/tiles.h"

namespace {

using kwtest::Shown;

// Strip ids (green channel) of the fixture pictures.
enum : int {
    // The ids leave gaps between families, so an id plus its offset names one picture only: lava
    // phases give 31 to 35, acid phases 41 to 48, items 50 to 57, and each belt family takes four
    // ids from its base. A new strip must stay clear of these ranges.
    WALL = 1, GLASS, EXIT, POWER, FLAME, PRIZE, EMPTY, SPARK, SPIKE, MSG, PORTAL, FAKE,
    OVERLAY = 20, LAVA0 = 30, ACID0 = 40, ITEM0 = 50, ARROW_L0 = 60, ARROW_R0 = 70, ARROWLESS0 = 80,
};

// Each strip carries its id in its colour, so a test can write a cell, draw the grid and read back
// from the screen which picture and which frame landed there.
class TileDrawing : public kwtest::EffectTest {
protected:
    // The frame counts matter to the tests. Wall, glass, lava, acid and overlay strips have 47
    // frames, so 46 is the last valid index there, while the fake exits have only 4.
    void SetUp() override {
        EffectTest::SetUp();
        kw::ClearLevelGrid();
        auto s = [](int frames, int id) { return kwtest::ColourStrip(16, 16, frames, id); };
        wall_ = s(47, WALL);
        overlay_ = s(47, OVERLAY);
        images_.glass = s(47, GLASS);
        // The lava list holds each phase picture: entry i shows phase
        // LavaPhase, so the id tells which phase picture was used.
        for (int i = 0; i < 8; ++i) images_.lava[i] = s(47, LAVA0 + kw::LavaPhase(4 * i));
        // AcidPhase runs from 1 to 8 but the list starts at 0, hence the + 1: entry 0 gets id 41
        // for phase 1.
        for (int i = 0; i < 8; ++i) images_.acid[i] = s(47, ACID0 + i + 1);
        images_.exit = s(1, EXIT);
        for (int i = 0; i < 8; ++i) images_.items[i] = s(8, ITEM0 + i);
        images_.poweritem = s(8, POWER);
        images_.flame = s(8, FLAME);
        images_.prizeblock = s(8, PRIZE);
        images_.prizeempty = s(1, EMPTY);
        images_.spark = s(4, SPARK);
        images_.spike = s(1, SPIKE);
        images_.msgblock = s(1, MSG);
        images_.portal = s(4, PORTAL);
        images_.fakeexits = s(4, FAKE);
        // The index is the value of a BeltPiece, so each of the four belt shapes has its own strip
        // in all three families.
        for (int i = 0; i < 4; ++i) {
            images_.arrow_l[i] = s(8, ARROW_L0 + i);
            images_.arrow_r[i] = s(8, ARROW_R0 + i);
            images_.arrowless[i] = s(8, ARROWLESS0 + i);
        }
    }
    // All three texts are written each time, so reusing a cell with fewer arguments blanks what an
    // earlier call left in l1 and l2.
    void Cell(int c, int r, const std::string& code, const std::string& l1 = "", const std::string& l2 = "") {
        kw::level_grid[c][r][0] = code;
        kw::level_grid[c][r][1] = l1;
        kw::level_grid[c][r][2] = l2;
    }
    // Samples the middle of the 16 by 16 cell, so (7, 9) is read at pixel (120, 152). The screen
    // is cleared first, which lets {-1, -1} stand for a cell where nothing was drawn. Other cells
    // of the same drawing can still be read afterwards with ShownAt.
    Shown Draw(int c, int r, int counter, const kw::TileDrawOptions& options = {}) {
        kwtest::ClearScreen();
        kw::DrawTiles(images_, wall_, counter, options);
        return kwtest::ShownAt(16 * c + 8, 16 * r + 8);
    }
    kw::TileImages images_;
    plat::Image wall_, overlay_;
};

// Sixty-four frames are two whole cycles of 32, so the counter must be back at 0 and the second
// half must repeat the first.
TEST(TileClock, RunsThirtyTwoStepsAndDerivesItsPhases) {
    int counter = 0;
    std::vector<int> lava, acid, slow, spark;
    for (int frame = 0; frame < 64; ++frame) {
        lava.push_back(kw::LavaPhase(counter));
        acid.push_back(kw::AcidPhase(counter));
        slow.push_back(kw::SlowPhase(counter));
        spark.push_back(kw::SparkPhase(counter));
        kw::AdvanceTileAnimation(counter);
    }
    EXPECT_EQ(counter, 0);
    // Lava climbs to phase 5 and comes back without showing 1 or 5 twice in a row. Frame 20 falls
    // in step 20 / 4 = 5, which is phase 4 on the way down.
    const int lava_cycle[8] = {1, 2, 3, 4, 5, 4, 3, 2};
    for (int f = 0; f < 64; ++f) {
        EXPECT_EQ(lava[f], lava_cycle[(f % 32) / 4]) << f;
        EXPECT_EQ(acid[f], (f % 32) / 4 + 1) << f;
        EXPECT_EQ(slow[f], (f % 32) / 4) << f;
        EXPECT_EQ(spark[f], (f % 32) / 8) << f;
    }
    // Without an argument the call advances the shared counter; 31 is the last value before it
    // wraps.
    kw::tile_anim_counter = 31;
    kw::AdvanceTileAnimation();
    EXPECT_EQ(kw::tile_anim_counter, 0);
    kw::tile_anim_counter = 5;
    kw::ResetTileAnimation();
    EXPECT_EQ(kw::tile_anim_counter, 0);
}

TEST_F(TileDrawing, BeltPiecesFollowTheirNeighbours) {
    struct Case {
        const char* row;  // from column 2
        std::vector<kw::BeltPiece> pieces;
    };
    using P = kw::BeltPiece;
    // J joins only J and K only K, while L and M join each other. A neighbour of another kind
    // counts as a gap, which leaves both cells of "JK" and "LJ" single.
    const Case cases[] = {
        {"J", {P::BELT_SINGLE}},
        {"JJJ", {P::BELT_LEFT_END, P::BELT_MIDDLE, P::BELT_RIGHT_END}},
        {"JK", {P::BELT_SINGLE, P::BELT_SINGLE}},
        {"KK", {P::BELT_LEFT_END, P::BELT_RIGHT_END}},
        {"LM", {P::BELT_LEFT_END, P::BELT_RIGHT_END}},
        {"MLM", {P::BELT_LEFT_END, P::BELT_MIDDLE, P::BELT_RIGHT_END}},
        {"LJ", {P::BELT_SINGLE, P::BELT_SINGLE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        kw::ClearLevelGrid();
        const std::string row = c.row;
        // Starting at column 2 keeps an empty cell on both sides of the row, so its ends are
        // decided by real neighbours and not by the grid's edge.
        for (std::size_t i = 0; i < row.size(); ++i) Cell(2 + int(i), 10, std::string(1, row[i]));
        // The pieces are asked for only once the whole row is in place, because a piece depends on
        // its right neighbour too.
        for (std::size_t i = 0; i < row.size(); ++i) EXPECT_EQ(kw::BeltPieceAt(2 + int(i), 10), c.pieces[i]);
    }
    // A belt at the grid's edge: the missing neighbour does not join.
    kw::ClearLevelGrid();
    Cell(0, 5, "K");
    Cell(1, 5, "K");
    EXPECT_EQ(kw::BeltPieceAt(0, 5), P::BELT_LEFT_END);
}

TEST_F(TileDrawing, EveryCodeShowsItsPictureAndFrame) {
    struct Case {
        const char* code;
        const char* l1;
        const char* l2;
        int counter;
        Shown shown;
    };
    // Eight-frame strips show counter / 4, so A at 13 shows frame 3. Spark and portal have four
    // frames and show counter / 8, so dd at 24 shows frame 3. Walls, glass, lava and acid take
    // their frame from l1, and e takes it from l2. For lava the counter picks the strip instead:
    // at 20 the phase is 4, so the id is 34. The l1 of N and O has no effect on the frame.
    const Case cases[] = {
        {"1", "17", "", 0, {WALL, 17}},
        {"11", "21", "", 0, {WALL, 21}},
        {"2", "45", "", 0, {GLASS, 45}},
        {"4", "", "", 9, {EXIT, 0}},
        {"A", "", "", 13, {ITEM0, 3}},
        {"B", "", "", 13, {ITEM0 + 1, 3}},
        {"H", "", "", 31, {ITEM0 + 7, 7}},
        {"I", "", "", 8, {POWER, 2}},
        {"Ia", "", "", 8, {POWER, 2}},
        {"N", "1", "", 20, {PRIZE, 5}},
        {"O", "3", "", 4, {PRIZE, 1}},
        {"Px", "", "", 20, {EMPTY, 0}},
        {"Q", "", "", 27, {FLAME, 6}},
        {"R", "5", "", 0, {LAVA0 + 1, 5}},
        {"R", "5", "", 16, {LAVA0 + 5, 5}},
        {"R", "5", "", 20, {LAVA0 + 4, 5}},
        {"R", "5", "", 28, {LAVA0 + 2, 5}},
        {"S", "0", "", 0, {ACID0 + 1, 0}},
        {"S", "0", "", 31, {ACID0 + 8, 0}},
        {"U", "", "", 15, {SPARK, 1}},
        {"U", "", "", 31, {SPARK, 3}},
        {"V", "", "", 5, {SPIKE, 0}},
        {"c", "", "bomb", 5, {MSG, 0}},
        {"dd", "", "", 24, {PORTAL, 3}},
        {"e", "", "2", 0, {FAKE, 2}},
        {"J", "", "", 12, {ARROW_L0 + int(kw::BELT_SINGLE), 3}},
        {"K", "", "", 12, {ARROW_R0 + int(kw::BELT_SINGLE), 3}},
        {"M", "", "", 12, {ARROWLESS0 + int(kw::BELT_SINGLE), 3}},
        // Drawn as nothing.
        {"0", "", "", 0, {-1, -1}},
        {"P", "", "", 0, {-1, -1}},
        {"Pr", "", "", 0, {-1, -1}},
        {"d", "", "", 0, {-1, -1}},
        {"3", "", "", 0, {-1, -1}},
        {"", "", "", 0, {-1, -1}},
        {"Z", "", "", 0, {-1, -1}},
        {"111", "1", "", 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("code \"") + c.code + "\" at counter " + std::to_string(c.counter));
        kw::ClearLevelGrid();
        // The cell stands alone in an emptied grid, which is why the belt codes in the table
        // expect the BELT_SINGLE strip.
        Cell(7, 9, c.code, c.l1, c.l2);
        EXPECT_EQ(Draw(7, 9, c.counter), c.shown);
    }
}

TEST_F(TileDrawing, AllAnimatedTilesRunInStepAndRowsUnderTheBarDrawToo) {
    Cell(1, 1, "A");
    Cell(5, 10, "Q");
    Cell(20, 20, "N", "2");
    Cell(30, 5, "G");
    // One full cycle: each frame holds for four counter values, 0 to 3 giving frame 0 and 28 to 31
    // giving frame 7. The four cells have different codes, yet all must agree on the frame.
    for (int counter = 0; counter < 32; ++counter) {
        kwtest::ClearScreen();
        kw::DrawTiles(images_, wall_, counter);
        const int frame = counter / 4;
        EXPECT_EQ(kwtest::ShownAt(16 + 8, 16 + 8).frame, frame);
        EXPECT_EQ(kwtest::ShownAt(80 + 8, 160 + 8).frame, frame);
        EXPECT_EQ(kwtest::ShownAt(320 + 8, 320 + 8).frame, frame);
        EXPECT_EQ(kwtest::ShownAt(480 + 8, 80 + 8).frame, frame);
    }
}

TEST_F(TileDrawing, FramesTheLevelDataNamesAreCheckedAgainstThePictures) {
    // 47 is the first index past a 47-frame strip, -1 lies below the first one, and 99999999999 is
    // more than a 32-bit int can hold.
    const char* bad[] = {"47", "-1", "99999999999", "$FFFFFFFF"};
    for (const char* l1 : bad) {
        SCOPED_TRACE(l1);
        kw::ClearLevelGrid();
        Cell(3, 3, "1", l1);
        Cell(4, 3, "2", l1);
        Cell(5, 3, "R", l1);
        Cell(6, 3, "S", l1);
        Cell(7, 3, "11", l1);
        // The fake exit reads its frame from l2, so the bad text has to go there to be tested.
        Cell(8, 3, "e", "", l1);
        kwtest::ClearScreen();
        kw::DrawTiles(images_, wall_, 0);
        // The whole screen is checked, so a bad frame drawn at a wrong place would fail as well.
        EXPECT_TRUE(kwtest::ScreenIsBlack());
    }
    // Text without digits reads as frame 0.
    kw::ClearLevelGrid();
    Cell(3, 3, "1", "fake");
    EXPECT_EQ(Draw(3, 3, 0), (Shown{WALL, 0}));
    // Missing pictures draw nothing.
    kw::TileImages none;
    // The grid must hold drawable codes here, or the black screen would prove nothing about the
    // empty pictures.
    kw::ClearLevelGrid();
    Cell(3, 3, "A");
    Cell(4, 3, "J");
    kwtest::ClearScreen();
    kw::DrawTiles(none, nullptr, 0);
    EXPECT_TRUE(kwtest::ScreenIsBlack());
}

TEST_F(TileDrawing, TheDemoLeavesOutFakeWallsMessagesPortalsAndFakeExits) {
    kw::TileDrawOptions demo;
    demo.demo = true;
    // The overlay is set at full strength on purpose: if the demo did not override it, the wall
    // below would show OVERLAY instead of WALL.
    demo.overlay_strip = &overlay_;
    demo.overlay_alpha = 1.0f;
    for (const char* code : {"11", "c", "dd", "e"}) {
        SCOPED_TRACE(code);
        kw::ClearLevelGrid();
        // Both texts name frame 0, which every strip has, so an empty cell comes from the demo
        // flag and not from the frame check.
        Cell(10, 10, code, "0", "0");
        EXPECT_EQ(Draw(10, 10, 0, demo), (Shown{-1, -1}));
    }
    kw::ClearLevelGrid();
    Cell(10, 10, "1", "4");
    EXPECT_EQ(Draw(10, 10, 0, demo), (Shown{WALL, 4})) << "no after-boss overlay in the demo";
    Cell(10, 10, "A");
    // Animated tiles keep running in the demo: counter 8 gives frame 8 / 4 = 2.
    EXPECT_EQ(Draw(10, 10, 8, demo), (Shown{ITEM0, 2}));
}

TEST_F(TileDrawing, TheAfterBossOverlayCoversWallsButNotFakeWalls) {
    kw::TileDrawOptions after;
    // The options hold a pointer to the strip, so the image has to outlive every draw that uses
    // them; here it belongs to the fixture.
    after.overlay_strip = &overlay_;
    after.overlay_alpha = 1.0f;
    Cell(10, 10, "1", "12");
    Cell(11, 10, "11", "13");
    // The overlay uses the frame number of the wall it covers, and at alpha 1 it hides that wall
    // entirely.
    EXPECT_EQ(Draw(10, 10, 0, after), (Shown{OVERLAY, 12}));
    // Reads the second cell from the drawing made by the line before.
    EXPECT_EQ(kwtest::ShownAt(11 * 16 + 8, 10 * 16 + 8), (Shown{WALL, 13}));
    after.overlay_alpha = 0.5f;
    Draw(10, 10, 0, after);
    const kwtest::Rgb mixed = kwtest::ScreenPixel(168, 168);
    // Green carries the strip id, so a half-strength overlay on the wall gives (1 + 20) / 2 =
    // 10.5; the tolerance allows for rounding.
    EXPECT_NEAR(mixed.g, (WALL + OVERLAY) / 2.0, 1.5);
    // The overlay's alpha must not leak into whatever is drawn next.
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
}

}  // namespace
