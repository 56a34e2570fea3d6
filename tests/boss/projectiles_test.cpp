// The boss's projectiles: how they fly, grow and leave, whom they hit, where
// bombs and meteors burst, and how floods set a row alight; floods never
// touch a wall or glass, so the arena stays as walkable as the level checker
// proves it.
#include <array>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "boss/boss_support.h"
#include "boss/projectiles.h"
#include "play/blast.h"
#include "play/playlevel_support.h"
#include "play/stars.h"
#include "support/temp_dir.h"

namespace {

using kwtest::BossTest;

// Flies the projectiles on their own, without a boss: a test makes one through its kind's Create,
// views it as its concrete type to read position and scale, and calls update until remove is set.
// The level grid is the state these tests share with the projectiles, so LoadArena has to run
// before a burst or flood whose cells are checked. Blasts and flames are found by counting entries
// in the effect list, which the fixture empties around each test. The last test writes a flooded
// grid out as a world file and lets the level checker program judge it.
class BossProjectiles : public BossTest {};

TEST_F(BossProjectiles, AFireballGrowsToThreeQuartersAndItsReachGrowsWithIt) {
    auto p = kw::BossFire::Create(320, 240, 90);
    // The cast is unchecked and holds because this class's own Create made the object; p has to
    // outlive the reference.
    auto& f = static_cast<kw::BossFire&>(*p);
    f.update();
    // A heading of 90 is to the right, so one update takes x from 320 to 325, five pixels a frame.
    EXPECT_NEAR(f.x, 325, 1e-3);
    EXPECT_TRUE(f.HitsTarget(325 + 5, 240)) << "a new ball reaches 5 pixels";
    EXPECT_FALSE(f.HitsTarget(325 + 15, 240 + 15));
    // By now the ball has flown out of the field and been marked for removal, but update still
    // moves and scales it, so the next target is placed relative to its current position.
    for (int i = 0; i < 120; ++i) f.update();
    EXPECT_FLOAT_EQ(f.scale_counter, kw::BossFire::MAX_SCALE);
    // The point 8 right and 8 up of the centre is one corner point; 20 further right is still
    // inside its reach of 21.
    EXPECT_TRUE(f.HitsTarget(int(f.x) + 8 + 20, int(f.y) - 8)) << "a full ball reaches 21 around its corner points";
}

TEST_F(BossProjectiles, FireballsLeavingAtAnySideAreDropped) {
    for (int direction : {0, 90, 180, -90}) {
        auto p = kw::BossFire::Create(320, 240, direction);
        int frames = 0;
        // The cap makes a ball that never leaves fail the check below instead of hanging the run.
        while (!p->remove && frames < 1000) {
            p->update();
            ++frames;
        }
        EXPECT_EQ(p->remove, 1) << "direction " << direction;
        // At five pixels a frame the 320 pixels to a side take about 64 frames and the 240 up or
        // down about 48, so 100 leaves room for the ball's size.
        EXPECT_LT(frames, 100);
    }
}

TEST_F(BossProjectiles, AMeteorBurstsWhereItsHeadLeavesTheInnerArena) {
    LoadArena();
    auto p = kw::MeteorBlast::Create(320, 240, 320, 480, 180, 8);
    auto& m = static_cast<kw::MeteorBlast&>(*p);
    int frames = 0;
    while (!m.remove && frames < 100) {
        m.update();
        ++frames;
    }
    ASSERT_EQ(m.remove, 1);
    EXPECT_GT(m.y_ball, 384.0f);
    // The target lies at y 480, so a burst there would break this bound of 453.
    EXPECT_LT(m.y_ball, 384.0f + 8 + 61) << "at the inner edge, not at its target";
    EXPECT_EQ(m.shake_screen, 20);
    EXPECT_EQ(CountOf<kw::BigBoom>(), 1) << "the blast";
    EXPECT_EQ(m.DamageKind(), 3);
}

TEST_F(BossProjectiles, ABombExplodesNearItsTargetAndSetsTheCellsAroundIt) {
    LoadArena();
    // From the top of the arena straight down to a cell above the floor.
    auto p = kw::FireBombProjectile::Create(200, 120, 200, 360, 180, 1);
    auto& b = static_cast<kw::FireBombProjectile&>(*p);
    int frames = 0;
    while (!b.remove && frames < 200) {
        b.update();
        ++frames;
    }
    ASSERT_EQ(b.remove, 1);
    // The burst is judged by the bomb part's own position, with 30 pixels allowed on either side
    // of the target.
    EXPECT_NEAR(b.bomb.y, 360, 30) << "it burst at its target (within its reach), not at the floor";
    EXPECT_EQ(CountOf<kw::BoomEffect>(), 1);
    // The target (200, 360) lies in column 12 and row 22 at 16 pixels a cell, so the loops cover
    // that cell and two cells on every side of it.
    int hazards = 0;
    for (int r = 20; r <= 24; ++r)
        for (int c = 10; c <= 14; ++c) hazards += Code(c, r) == "Q" || Code(c, r) == "R";
    EXPECT_GT(hazards, 0) << "fire or lava around the burst";
}

TEST_F(BossProjectiles, EveryProjectileOfAKindSharesOnePictureDecodedOnce) {
    // The game decodes nothing while the fight runs: a new projectile takes
    // the picture its kind already holds.
    auto f1 = kw::BossFire::Create(320, 240, 90), f2 = kw::BossFire::Create(100, 100, -90);
    auto m1 = kw::MeteorBlast::Create(0, 200, 320, 200, 90, 8), m2 = kw::MeteorBlast::Create(640, 300, 320, 300, -90, 6);
    auto b1 = kw::FireBombProjectile::Create(200, 120, 200, 360, 180, 1);
    auto b2 = kw::FireBombProjectile::Create(400, 120, 400, 360, 180, 2);
    auto d1 = kw::BossFloodScreen::Create(320, 240, 10, 0), d2 = kw::BossFloodScreen::Create(320, 240, 12, 1);
    const auto& fire1 = static_cast<kw::BossFire&>(*f1);
    const auto& fire2 = static_cast<kw::BossFire&>(*f2);
    const auto& meteor1 = static_cast<kw::MeteorBlast&>(*m1);
    const auto& meteor2 = static_cast<kw::MeteorBlast&>(*m2);
    const auto& bomb1 = static_cast<kw::FireBombProjectile&>(*b1);
    const auto& bomb2 = static_cast<kw::FireBombProjectile&>(*b2);
    const auto& flood1 = static_cast<kw::BossFloodScreen&>(*d1);
    const auto& flood2 = static_cast<kw::BossFloodScreen&>(*d2);
    // A flood holds two pictures, so it takes two entries here.
    const std::pair<const plat::Image*, const plat::Image*> kinds[] = {{&fire1.image, &fire2.image},
                                                                       {&meteor1.image, &meteor2.image},
                                                                       {&bomb1.bomb.image, &bomb2.bomb.image},
                                                                       {&flood1.image, &flood2.image},
                                                                       {&flood1.image2, &flood2.image2}};
    for (const auto& [a, b] : kinds) {
        // This has to come first: two empty handles would compare equal below and let a missing
        // picture pass.
        ASSERT_TRUE(*a) << "the picture is there";
        EXPECT_EQ(a->get(), b->get()) << "one picture for the kind, not one per projectile";
    }
    // The pairs alone would also match if all kinds used one picture, so two kinds are compared as
    // well.
    EXPECT_NE(fire1.image.get(), flood1.image.get());
}

TEST_F(BossProjectiles, AFloodRunsFromTheMiddleOfItsRowToBothWalls) {
    LoadArena();
    // The grid row is the index plus 4, and the flood's resting y is 16 * 3 + 72 = 120, the middle
    // of row 7.
    const int row_index = 3;  // row 7
    auto p = kw::BossFloodScreen::Create(320, 300, row_index, 0);
    auto& f = static_cast<kw::BossFloodScreen&>(*p);
    std::set<int> columns;
    int shook = 0;
    while (!f.remove) {
        // The row is copied before each update, so that a change can be tied to the very frame
        // that made it.
        const std::array<std::string, 40> before = [&] {
            std::array<std::string, 40> a;
            for (int c = 0; c < 40; ++c) a[std::size_t(c)] = Code(c, 7);
            return a;
        }();
        f.update();
        // Adds one for each frame whose shake reads 12, so a total of 1 means the value does not
        // linger.
        shook += f.shake_screen == 12;
        if (f.counter >= kw::BossFloodScreen::FLOOD_POINT) columns.insert(f.level_data_adj_x);
        for (int c = 0; c < 40; ++c)
            if (Code(c, 7) != before[std::size_t(c)]) {
                // The flood has two mirrored fronts: with the column at 5, only cells 5 and 34 may
                // change in that frame.
                EXPECT_TRUE(c == f.level_data_adj_x || c == 39 - f.level_data_adj_x);
            }
    }
    EXPECT_EQ(f.y, 16 * row_index + 72) << "it reached its row";
    EXPECT_EQ(shook, 1) << "a shake when the flood breaks";
    EXPECT_EQ(*columns.begin(), 1);
    EXPECT_EQ(*columns.rbegin(), 19);
    // Nineteen different columns between 1 and 19 leave no gap.
    EXPECT_EQ(columns.size(), 19u) << "every column on the way out";
    EXPECT_EQ(CountOf<kw::heatDamage>(), 2) << "flames at both walls";
    EXPECT_EQ(f.HitsTarget(320, f.y), 0) << "it hurts only through its tiles";
}

TEST_F(BossProjectiles, FloodsChangeOnlyOpenAndBurningCellsAndLeaveNoAcidAtFirst) {
    LoadArena();
    std::array<std::array<std::string, 27>, 40> walls;
    for (int c = 0; c < 40; ++c)
        for (int r = 0; r < 27; ++r) walls[std::size_t(c)][std::size_t(r)] = Code(c, r);
    for (int pass = 0; pass < 6; ++pass)
        for (int index = 0; index <= 21; ++index) {
            auto p = kw::BossFloodScreen::Create(320, 240, index, 0);
            while (!p->remove) p->update();
        }
    EXPECT_EQ(CountCode("S"), 0) << "severity 0 places no acid";
    EXPECT_GT(CountCode("Q"), 0);
    EXPECT_GT(CountCode("R"), 0);
    for (int c = 0; c < 40; ++c)
        for (int r = 0; r < 27; ++r) {
            const std::string& was = walls[std::size_t(c)][std::size_t(r)];
            if (was == "1" || was == "2") {
                EXPECT_EQ(Code(c, r), was) << "a wall or glass at " << c << "," << r;
            } else if (was == "0") {
                // An open cell may also stay open, as a flood need not fill each cell it passes.
                EXPECT_TRUE(Code(c, r) == "0" || Code(c, r) == "Q" || Code(c, r) == "R") << Code(c, r);
            } else {
                EXPECT_EQ(Code(c, r), was) << "the bars' cells";
            }
        }
}

TEST_F(BossProjectiles, TheArenaStaysWalkableForTheLevelCheckerAfterItsFloods) {
    LoadArena();
    for (int index = 0; index <= 21; ++index) {
        auto p = kw::BossFloodScreen::Create(320, 240, index, 1);
        while (!p->remove) p->update();
    }
    // The flooded arena as level 10 of a world file, checked by the level
    // checker's own arena rule.
    kwtest::FixtureLevel arena;
    // The file's picture has 22 rows of 38 characters, for grid rows 4 to 25 and columns 1 to 38,
    // with a dot for an empty cell.
    arena.rows.assign(22, std::string(38, '.'));
    arena.score = 100;
    arena.time = 999;
    arena.name = "THE VAZEVERAZ";
    for (int r = 4; r <= 25; ++r)
        for (int c = 1; c <= 38; ++c) {
            const std::string& code = Code(c, r);
            // Grid cell (1, 4) becomes character 0 of row 0; only the first character of a code is
            // written.
            arena.rows[std::size_t(r - 4)][std::size_t(c - 1)] = code == "0" ? '.' : code[0];
        }
    // Its start cell, as the level has it.
    arena.rows[24 - 4][2 - 1] = '3';
    kwtest::TempDir dir;
    const std::string world = dir.path() + "/world15.kwl";
    // The level is stored under number 10 because the command below asks for level 10.
    kwtest::WriteWorldFile(world, {{10, arena}});
    const std::string cmd = std::string("'") + KW_BINARY_DIR + "/tools/levelcheck/kipwren-levelcheck' --world 15 --level 10 --level-file '" +
                            world + "' > '" + dir.path() + "/out.txt' 2>&1";
    // Zero means that the checker ran and exited with 0; its output goes to a file so that a
    // failure can show it.
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir.path() + "/out.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("out of reach"), std::string::npos) << out;
}

}  // namespace
