// The attack items: the schedule that places one at a time, the closing ring
// that lays it, the flying item that homes in on the boss, and what happens
// when the boss is gone or the arena is full.
#include <string>

#include "boss/attackitems.h"
#include "boss/boss_support.h"
#include "play/glitter.h"

namespace {

using kwtest::BossTest;

class AttackItems : public BossTest {
protected:
    // Runs the schedule until a ring is made; the frames it took.
    static int FramesToRing(int limit = 2000) {
        // Counts from 1, so the frame that makes the ring is included. The answer is -1 if no ring
        // comes within the limit.
        for (int f = 1; f <= limit; ++f) {
            kw::AttackItemAppearing::UpdateClass();
            if (CountOf<kw::AttackItemAppearing>() > 0) return f;
        }
        return -1;
    }
};

TEST_F(AttackItems, TheFirstItemOfAFightComesAfterALongWait) {
    LoadArena();
    for (int i = 0; i < 40; ++i) {
        // FramesToRing stops at any ring in the list, so one left from the previous turn would
        // make it answer 1 at once.
        kw::effect_list.Clear();
        kw::attack_item_wanted = 1;
        // A countdown of 0 with an item wanted makes the next update draw a new wait. The wait is
        // random, hence the forty turns; its four values are 480 plus 0, 1, 2 or 3 times 80.
        kw::attack_item_countdown = 0;
        const int f = FramesToRing();
        EXPECT_TRUE(f == 480 || f == 560 || f == 640 || f == 720) << f;
    }
}

TEST_F(AttackItems, ALostItemIsReplacedSoon) {
    LoadArena();
    kw::attack_item_countdown = 0;
    kw::AttackItemAppearing::UpdateClass();  // the wait is drawn
    Code(10, 20) = "Ia";
    kw::DestroyLyingAttackItem(10, 20);
    EXPECT_EQ(Code(10, 20), "0");
    EXPECT_EQ(kw::attack_item_wanted, 1);
    const int f = FramesToRing();
    // The short wait has to replace the one already drawn above, and even its longest value stays
    // far below the 480 frames of a first item.
    EXPECT_TRUE(f >= 90 && f <= 181) << f;
}

TEST_F(AttackItems, TheRingLandsTheItemOnItsCellWhateverItHoldsThen) {
    LoadArena();
    // Cells are 16 pixels wide and the added 8 aims at the middle, so column 12, row 20 becomes
    // the point (200, 328).
    kw::AttackItemAppearing::Create(16 * 12 + 8, 16 * 20 + 8, 200, 200, 8);
    // Filled only after the ring has started, so the landing must overwrite a cell that was taken
    // in the meantime.
    Code(12, 20) = "R";
    for (int i = 0; i < 99; ++i) EffectPass();
    EXPECT_EQ(Code(12, 20), "R") << "not before its hundredth frame";
    EffectPass();
    EXPECT_EQ(Code(12, 20), "Ia");
    EXPECT_EQ(CountOf<kw::AttackItemAppearing>(), 0);
    EXPECT_EQ(CountOf<kw::Shiny>(), 1) << "the item shines where it lies";
}

TEST_F(AttackItems, PlacementRejectsOnlyWallsAndGlassAndEndsOnAFullArena) {
    LoadArena();
    // Every cell from column 1 to 38 and row 4 to 25 becomes "1" or "2" in a checkerboard, leaving
    // no place for an item.
    for (int r = 4; r <= 25; ++r)
        for (int c = 1; c <= 38; ++c) Code(c, r) = (c + r) % 2 ? "1" : "2";
    int c = 0, r = 0;
    EXPECT_FALSE(kw::AttackItemAppearing::FindPlace(c, r)) << "the search ends";
    kw::attack_item_wanted = 1;
    // With the countdown at 1 the placement falls due in this very update; it finds no cell, and
    // the wish must stay standing.
    kw::attack_item_countdown = 1;
    kw::AttackItemAppearing::UpdateClass();
    EXPECT_EQ(CountOf<kw::AttackItemAppearing>(), 0);
    EXPECT_EQ(kw::attack_item_wanted, 1) << "the item waits for a free cell";
    // This is now the only cell the search may accept, so its result is certain however the places
    // are drawn.
    Code(30, 9) = "A";
    ASSERT_TRUE(kw::AttackItemAppearing::FindPlace(c, r));
    EXPECT_EQ(c, 30) << "a coin's cell is taken";
    EXPECT_EQ(r, 9);
}

class FlyingItems : public AttackItems {
protected:
    void SetUp() override {
        AttackItems::SetUp();
        LoadArena();
        boss = MakeBoss();
        boss->status = kw::BOSS_ROAM;
        // Items steer by the boss registered here, so this must come before a test creates one.
        kw::AttackItemAttacking::SetBoss(boss.get());
    }
    std::shared_ptr<kw::Vazeveraz> boss;
};

TEST_F(FlyingItems, AnItemHomesInOnTheBossTurningHazardsToPrizesAndHurtsIt) {
    // Both hazards lie in the item's column, between its start in row 23 and the boss above.
    Code(20, 22) = "Q";
    Code(20, 21) = "R";
    // The last argument makes the item count as a hit; with 0 it is only decorative.
    kw::AttackItemAttacking::Create(16 * 20 + 8, 16 * 23 + 8, 1);
    int frames = 0;
    // The limit of 100 keeps the test from hanging if the item never arrives.
    while (CountOf<kw::AttackItemAttacking>() > 0 && frames < 100) {
        EffectPass();
        ++frames;
    }
    EXPECT_EQ(boss->hits, 1);
    EXPECT_EQ(kw::attack_item_wanted, 1) << "the next item is wanted";
    EXPECT_EQ(Code(20, 22), "A") << "fire becomes a coin";
    const std::string t = Code(20, 21);
    EXPECT_TRUE(t.size() == 1 && t[0] >= 'B' && t[0] <= 'H') << "lava becomes a treasure: " << t;
    EXPECT_EQ(CountOf<kw::AttackStarImpact>(), 1);
}

TEST_F(FlyingItems, AnItemAtTheBossesVeryCentreStaysAndNeverDividesByZero) {
    kw::AttackItemAttacking::Create(320, 240, 0);
    // The handle is kept so that the position can still be read after the item has left the effect
    // list.
    auto item = FirstOf<kw::AttackItemAttacking>();
    ASSERT_TRUE(item);
    // Item and boss share the same point, so both distances are 0 and there is no direction to
    // compute; 0 is the agreed answer.
    EXPECT_EQ(item->GetBearings(item->x, item->y), 0.0f);
    EffectPass();
    EXPECT_EQ(CountOf<kw::AttackItemAttacking>(), 0) << "it arrived where it stood";
    EXPECT_EQ(item->x, 320.0f);
    EXPECT_EQ(item->y, 240.0f) << "not moved off by a bearing of 0";
    EXPECT_EQ(boss->hits, 0) << "a decorative item does no harm";
}

TEST_F(FlyingItems, AnItemWithNoBossOrAGoneBossIsDropped) {
    kw::AttackItemAttacking::Create(100, 100, 1);
    EXPECT_EQ(CountOf<kw::AttackItemAttacking>(), 1);
    boss.reset();  // level play drops the defeated boss
    EffectPass();
    EXPECT_EQ(CountOf<kw::AttackItemAttacking>(), 0) << "the flying item goes with its boss";
    kw::AttackItemAttacking::SetBoss(nullptr);
    kw::AttackItemAttacking::Create(100, 100, 1);
    EXPECT_EQ(CountOf<kw::AttackItemAttacking>(), 0) << "none is launched without a boss";
}

TEST_F(FlyingItems, TheBossFlyingOverALyingItemDestroysIt) {
    Code(20, 15) = "Ia";
    // Puts the boss on the middle of the item's cell, at (328, 248), with a destination elsewhere.
    boss->x = 16 * 20 + 8;
    boss->y = 16 * 15 + 8;
    boss->SetDestination(100, 100);
    boss->Update();
    EXPECT_EQ(Code(20, 15), "0");
    EXPECT_EQ(kw::attack_item_hurry, 1) << "the next one comes soon";
}

}  // namespace
