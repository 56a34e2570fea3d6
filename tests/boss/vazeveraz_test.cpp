// The Vazeveraz frame by frame: where it starts, how it steers and arrives,
// which attacks its states turn into and what they launch, the damage it
// reports, the hits it takes and its destruction.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "boss/boss_support.h"
#include "boss/bosseffects.h"
#include "boss/bossmath.h"
#include "boss/projectiles.h"
#include "platform/draw.h"
#include "platform/raster.h"
#include "play/stars.h"

namespace {

using kwtest::BossTest;

// Puts a boss straight into one state by writing its status, side, counters and position, then
// calls Update and reads back what it became and what it launched. SetDestination gives the point
// it travels to, while SuggestDestination gives the hero's position, from which flank points, body
// contact and projectile hits are worked out. A state that acts on arrival is started with
// ArriveNow, which has to come after any change to x or y. Launched projectiles stay in
// projectile_list over many frames, so tests that gather them must tell new ones from old.
class Vazeveraz : public BossTest {
protected:
    // The boss hanging where it is, its travel target on its own centre, so
    // that the next free frame arrives there.
    static void ArriveNow(kw::Vazeveraz& b) { b.SetDestination(kw::Trunc(b.x), kw::Trunc(b.y)); }
    template <class T>
    static int Count(const kw::Vazeveraz& b) {
        int n = 0;
        // The cast gives null for a projectile of another kind, so each match adds one.
        for (const auto& p : b.projectile_list) n += dynamic_cast<const T*>(p.get()) != nullptr;
        return n;
    }
};

TEST_F(Vazeveraz, WaitsInvisibleAtTheCentreUntilItsEntrance) {
    auto b = MakeBoss();
    EXPECT_EQ(b->status, kw::BOSS_WAIT);
    EXPECT_EQ(b->x, 320.0f);
    EXPECT_EQ(b->y, 240.0f);
    // A travel target is already chosen while it waits, 80 pixels or more from the left and right
    // edges.
    EXPECT_GE(b->x_destination, 80);
    EXPECT_LE(b->x_destination, 560);
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    // The screen is not cleared between frames, so anything drawn in any of them would still be
    // lit below.
    for (int i = 0; i < 30; ++i) {
        b->Update();
        b->Draw();
    }
    EXPECT_EQ(b->x, 320.0f) << "it does not move";
    int lit = 0;
    const plat::Pixmap& s = plat::Screen();
    // Samples every fourth pixel each way; the mask keeps the colour and leaves out the top byte.
    for (int y = 0; y < s.height; y += 4)
        for (int x = 0; x < s.width; x += 4) lit += (s.At(x, y) & 0xffffff) != 0;
    EXPECT_EQ(lit, 0) << "nothing is drawn";
}

TEST_F(Vazeveraz, SwingsPastItsBearingAndSettlesOnlyWithinADegree) {
    auto b = MakeBoss();
    b->SetDestination(325, 140);  // a bearing of 2.86 degrees
    b->direction = 0;
    // The turn speed is larger than the angle to cover, so the heading has to overshoot: from 0 to
    // 10, then back by 10.
    b->turn_speed = 10;
    b->Update();
    EXPECT_FLOAT_EQ(b->direction, 10.0f) << "a turn of the whole turn speed";
    b->Update();
    EXPECT_FLOAT_EQ(b->direction, 0.0f) << "and back";
    // Half a degree short is less than one turn step, and it snaps to the bearing instead of
    // swinging past it.
    b->direction = b->destDeg - 0.5f;
    b->Update();
    EXPECT_FLOAT_EQ(b->direction, b->destDeg) << "within a degree it settles on the bearing";
}

TEST_F(Vazeveraz, TurnsTheShorterWayAndClockwiseAtExactlyHalfATurn) {
    struct {
        float heading;
        int tx, ty;
        float turned;
    } cases[] = {
        {0, 320, 400, 3},     // straight down: 180 stays 180, clockwise
        {90, 200, 240, 87},   // to the left from facing right: -180, anticlockwise
        {-1, 320, 400, -4},   // 181 becomes -179
        {170, 320, 100, 167}, // the other way round
    };
    for (const auto& c : cases) {
        auto b = MakeBoss();
        // The turn follows the sign of bearing minus heading once brought into half a turn: for
        // heading 170 and a target straight above, 0 - 170 = -170 gives a step of -3, to 167.
        b->direction = c.heading;
        b->turn_speed = 3;
        b->SetDestination(c.tx, c.ty);
        b->Update();
        EXPECT_FLOAT_EQ(b->direction, c.turned) << c.heading << " toward " << c.tx << "," << c.ty;
    }
}

TEST_F(Vazeveraz, ArrivesWithinEightPixelsOfItsTargetAndPicksAnother) {
    auto b = MakeBoss();
    // The target is 8 pixels off on both axes, the farthest point that still counts as reached.
    b->SetDestination(328, 232);
    b->Update();
    EXPECT_FALSE(b->x_destination == 328 && b->y_destination == 232) << "the corner of the 17 x 17 box counts";
    auto c = MakeBoss();
    // Now 9 pixels off on one axis, so the target has to stay.
    c->SetDestination(329, 240);
    const int tx = c->x_destination;
    c->Update();
    EXPECT_EQ(c->x_destination, tx) << "one pixel farther does not";
}

TEST_F(Vazeveraz, FlanksAHeroInTheCornerFromASideInsideTheField) {
    auto b = MakeBoss();
    b->SuggestDestination(40, 100);
    b->status = kw::BOSS_FLANK;
    // Flank points lie 128 pixels from the hero, so the one above him would be at y -28.
    b->side_selector = 0;  // above him: off the field
    b->Update();
    EXPECT_TRUE(b->side_selector == 1 || b->side_selector == 2) << b->side_selector;
    int fx = 0, fy = 0;
    // The point is worked out from the side the boss chose, so the check holds for either of the
    // two.
    kw::FlankPoint(b->side_selector, 40, 100, fx, fy);
    EXPECT_EQ(b->x_destination, fx);
    EXPECT_EQ(b->y_destination, fy);
    EXPECT_EQ(b->travel_speed, 5) << "it speeds up";
}

TEST_F(Vazeveraz, MeteorsFromTheLeftEdgeCrossToEachOfFiveRowsOnce) {
    auto b = MakeBoss();
    b->status = kw::BOSS_EDGE;
    b->side_selector = 3;
    ArriveNow(*b);
    b->Update();
    ASSERT_EQ(b->status, kw::BOSS_METEOR_ATTACK);
    EXPECT_EQ(b->attack_counter, 159) << "160, counted down in the arrival frame";
    std::multiset<int> rows;
    // The cap exceeds the 159 frames left, so the loop normally ends when the attack does.
    for (int i = 0; i < 170 && b->status == kw::BOSS_METEOR_ATTACK; ++i) {
        b->Update();
        for (const auto& p : b->projectile_list)
            if (auto* m = dynamic_cast<const kw::MeteorBlast*>(p.get()); m && m->scale_counter < 0.03f) {
                // Made in this frame.
                EXPECT_EQ(m->x_bombtarget, 608.0f);
                // A multiset keeps duplicates, so a row aimed at twice would show up in the
                // comparison.
                rows.insert(int(m->y_bombtarget));
            }
    }
    // The rows are 76 pixels apart and centred on 240; the order in which they are aimed at is not
    // checked.
    EXPECT_EQ(rows, (std::multiset<int>{88, 164, 240, 316, 392}));
    EXPECT_EQ(b->status, kw::BOSS_ROAM) << "and roams again";
}

TEST_F(Vazeveraz, TheFloodSweepLaysTwentyOneFloodsRisingFromTheBottom) {
    LoadArena();
    auto b = MakeBoss();
    b->status = kw::BOSS_TOP_OR_BOTTOM;
    b->side_selector = 0;
    // Set before ArriveNow, which copies the current position into the travel target.
    b->y = 376;
    ArriveNow(*b);
    b->Update();
    ASSERT_EQ(b->status, kw::BOSS_FLOOD_ATTACK);
    // Taken after the arrival frame, so that only the climb of the attack itself is measured.
    const float start = b->y;
    std::set<int> rows;
    while (b->status == kw::BOSS_FLOOD_ATTACK) {
        b->Update();
        // A flood stays in the list for many frames; the set of indices counts it once.
        for (const auto& p : b->projectile_list)
            if (auto* f = dynamic_cast<const kw::BossFloodScreen*>(p.get())) rows.insert(f->index);
    }
    // With 0 the lowest and 20 the highest, twenty-one different indices leave no row out.
    EXPECT_EQ(rows.size(), 21u);
    EXPECT_EQ(*rows.begin(), 0);
    EXPECT_EQ(*rows.rbegin(), 20);
    // That is 255 steps of 1.25 pixels.
    EXPECT_NEAR(start - b->y, 318.75, 0.5) << "it rose 1.25 pixels a frame while it flooded";
}

TEST_F(Vazeveraz, TheSpreadFromBelowGoesStraightUpAtThreeHundredSixty) {
    auto b = MakeBoss();
    b->status = 12;
    b->side_selector = 2;
    // At this count the very next update fires the whole volley.
    b->attack_counter = 30;
    b->Update();
    ASSERT_EQ(Count<kw::BossFire>(*b), 5);
    std::multiset<int> directions;
    for (const auto& p : b->projectile_list) directions.insert(static_cast<const kw::BossFire*>(p.get())->direction);
    // The five are 360 plus -67.5, -33.75, 0, 33.75 and 67.5, cut to whole degrees. They are not
    // wrapped at 360, so 427 stands for 67.
    EXPECT_EQ(directions, (std::multiset<int>{292, 326, 360, 393, 427}));
}

TEST_F(Vazeveraz, ReportsBodyContactAndLetsAProjectileReplaceIt) {
    auto b = MakeBoss();
    b->status = kw::BOSS_ROAM;
    // The hero is put 10 pixels below the boss's centre, well inside its body.
    b->SuggestDestination(320, 250);
    b->Update();
    EXPECT_EQ(b->player_damage, 2) << "the hero touches its body";
    auto meteor = kw::MeteorBlast::Create(320, 290, 320, 0, 0, 0);
    // A new meteor starts small; at full scale it can reach the hero in its first frame.
    static_cast<kw::MeteorBlast*>(meteor.get())->scale_counter = kw::MeteorBlast::MAX_SCALE;
    b->projectile_list.push_back(std::move(meteor));
    b->Update();
    // The body still touches him, but the damages are not added up: the result is 3, not 5.
    EXPECT_EQ(b->player_damage, 3) << "a meteor at the hero replaces the body's damage";
    // The meteor has to go, or it could still decide the damage reported.
    b->projectile_list.clear();
    // Starting at 315, the ball moves five pixels right in the update and lands on the hero at
    // 320.
    b->projectile_list.push_back(kw::BossFire::Create(315, 250, 90));
    b->Update();
    EXPECT_EQ(b->player_damage, 1) << "a fireball";
    b->projectile_list.clear();
    b->SuggestDestination(600, 460);
    b->Update();
    EXPECT_EQ(b->player_damage, 0) << "cleared at the start of the next frame";
}

TEST_F(Vazeveraz, AThrowHurlsItsBombSixFramesAfterItStarts) {
    auto b = MakeBoss();
    b->status = kw::BOSS_ROAM;
    // A distant travel target keeps the boss from arriving, which could start another attack
    // during the throw.
    b->SetDestination(100, 100);
    b->SuggestDestination(100, 400);
    b->attack_counter = 30;
    b->face_attack_status = 3;
    int frames = 0;
    while (Count<kw::FireBombProjectile>(*b) == 0 && frames < 20) {
        b->Update();
        ++frames;
    }
    // The first update sees 30 and the seventh sees 24, six frames later.
    EXPECT_EQ(frames, 7) << "thrown when the counter reads 24";
}

TEST_F(Vazeveraz, AHitStunsItAndHitsWhileStunnedCountNothing) {
    auto b = MakeBoss();
    b->status = kw::BOSS_ROAM;
    b->Hurt();
    EXPECT_EQ(b->hits, 1);
    EXPECT_EQ(b->idle_counter, kw::Vazeveraz::INIT_IDLE_TIMER);
    b->Hurt();
    EXPECT_EQ(b->hits, 1) << "stunned";
    const float x = b->x;
    // A huge speed makes any movement during the stun plain to see.
    b->travel_speed = 400;
    for (int i = 0; i < 49; ++i) b->Update();
    EXPECT_EQ(b->x, x) << "it hangs still while stunned";
    // The fiftieth frame ends the stun, so the next hit counts.
    b->Update();
    b->Hurt();
    EXPECT_EQ(b->hits, 2) << "free again after fifty frames";
}

TEST_F(Vazeveraz, TheFifthHitBreaksOffAnAttackForAScreechAndTheCentre) {
    auto b = MakeBoss();
    for (int h = 0; h < 4; ++h) {
        // Clearing the stun by hand lets the hits follow each other at once; otherwise only the
        // first would count.
        b->idle_counter = 0;
        b->Hurt();
    }
    b->status = 10;
    b->side_selector = 1;
    // The attack still has 80 on its counter, so there is something to lose when it is broken off.
    b->attack_counter = 80;
    b->idle_counter = 0;
    // Away from the centre, so that it has to fly back before the centre attack can open.
    b->x = 100;
    b->Hurt();
    EXPECT_EQ(b->hits, 5);
    EXPECT_EQ(b->status, kw::BOSS_SCREECH) << "at once";
    // The fifty frames of the stun pass first; the shaking is counted after them.
    for (int i = 0; i < 50; ++i) b->Update();
    int shaking = 0;
    while (b->status == kw::BOSS_SCREECH) {
        b->Update();
        shaking += b->shake_screen == 2;
    }
    EXPECT_EQ(shaking, 189) << "the screech shakes the screen";
    EXPECT_EQ(b->status, kw::BOSS_CENTRE);
    EXPECT_EQ(b->suggested_attack, 4) << "the next centre attack is the bomb rain";
    EXPECT_EQ(b->attack_counter, 0) << "the broken-off attack's shots are lost";
    // The cap ends the wait if it never gets there, and the status check then fails.
    for (int i = 0; i < 600 && b->status == kw::BOSS_CENTRE; ++i) b->Update();
    EXPECT_EQ(b->status, 24) << "at the centre it opens with the bomb rain";
}

TEST_F(Vazeveraz, TheTwentiethHitClearsItsFireAndItsDestructionEndsInDefeat) {
    auto b = MakeBoss();
    b->status = kw::BOSS_ROAM;
    for (int h = 0; h < 19; ++h) {
        b->idle_counter = 0;
        b->Hurt();
    }
    b->idle_counter = 0;
    // One ball in flight gives the last hit something to clear.
    b->projectile_list.push_back(kw::BossFire::Create(100, 100, 90));
    b->Hurt();
    EXPECT_EQ(b->IsFightOver(), 1);
    EXPECT_TRUE(b->projectile_list.empty()) << "everything in flight vanishes";
    // The hero stands on the boss's centre throughout, where a living boss would report contact.
    b->SuggestDestination(kw::Trunc(b->x), kw::Trunc(b->y));
    int runs = 0, contact = 0;
    while (!b->defeated && runs < 3000) {
        b->Update();
        // Counts frames with damage 2, the body's own value.
        contact += b->player_damage == 2;
        ++runs;
    }
    EXPECT_EQ(runs, 1599);
    EXPECT_EQ(contact, 0) << "no contact damage while it is destroyed";
    EXPECT_EQ(b->shake_screen, 150);
    EXPECT_EQ(CountOf<kw::PowerItemFinalMove>(), 1);
}

TEST_F(Vazeveraz, ATableThatCannotBeDrawnIsTheRuntimeErrorItAlwaysWas) {
    auto b = MakeBoss();
    // The table has to be replaced before the update that draws from it.
    b->tables.p_1x = {0, 0, 0, 0};
    b->status = kw::BOSS_FLANK;
    b->SuggestDestination(320, 400);
    b->side_selector = 0;  // the flank point above the hero: (320, 272)
    // Already on its flank point, the boss arrives in the first update and has to choose an attack
    // there.
    b->y = 272;
    try {
        b->Update();
        // Reached only if Update returns normally, so a missing error fails the test.
        ADD_FAILURE() << "no error";
    } catch (const plat::RuntimeErrorSignal& e) {
        EXPECT_STREQ(e.what(), "there is a problem! (10)");
    }
}

}  // namespace
