// What each tile does to the hero when he touches it, the ways out of a level
// (exit, secret portal, power item), and hurt and protection.
#include <functional>

#include "app/startup.h"
#include "play/glitter.h"
#include "play/hero_support.h"
#include "play/levelclear.h"
#include "play/portal.h"
#include "play/poweritem.h"
#include "play/secret.h"
#include "play/stars.h"

namespace {

using kwtest::FLOOR_Y;
using kwtest::HeroTest;

// Most tests place the hero at x = COL * 16 on FLOOR_Y. His item points lie 4 and 11 pixels in, so
// at x 160 they fall at 164 and 171, both in column 10, and a single tile put at (COL, ROW) is the
// only one he touches.
class HeroItems : public HeroTest {
protected:
    // The cell the hero stands in: (10, 25).
    static constexpr int COL = 10, ROW = 25;
    std::shared_ptr<kw::player> HeroOnCell(bool listed = false) {
        return StandingHero(COL * 16, 26, listed);
    }
};

// Calls ItemCollect directly instead of stepping the hero, so movement, gravity and the other item
// points cannot add to the result. Each row gives a tile code and what one touch of it must leave
// behind.
TEST_F(HeroItems, EachCodeTouchedActsOnScoreGridStunAndEffects) {
    struct Case {
        const char* code;
        bool invincible;
        int score_change;
        const char* after;
        // A std::function because each row stores one of several lambdas, and each lambda has its
        // own type. It is called after the touch, so it counts what the touch made.
        std::function<int()> effects;  // objects of the effect class the touch makes
        int made;                      // how many of them
        int stun;
    };
    // Counts the whole list, so a row expecting 0 from it demands that no object of any class was
    // made. The other three counters look at one class and would miss a stray effect of another.
    auto all = [] { return kw::effect_list.Count(); };
    auto flashes = [] { return CountOf<kw::itemstarflash>(); };
    auto heat = [] { return CountOf<kw::heatDamage>(); };
    auto acid = [] { return CountOf<kw::acidDamage>(); };
    const Case cases[] = {
        {"A", false, 100, "0", flashes, 1, 0},
        {"B", false, 1000, "0", flashes, 1, 0},
        {"E", false, 1000, "0", flashes, 1, 0},
        {"H", false, 1000, "0", flashes, 1, 0},
        {"Q", false, -200, "0", heat, 1, 0},
        {"Q", true, 0, "0", all, 0, 0},
        {"e", false, -200, "0", heat, 1, 0},
        {"e", true, 0, "0", all, 0, 0},
        {"R", false, -500, "0", heat, 1, 0},
        {"R", true, 0, "0", all, 0, 0},
        {"S", false, -1000, "0", acid, 1, 0},
        {"S", true, 0, "0", all, 0, 0},
        {"U", false, -100, "0", flashes, 1, 200},
        {"U", true, -100, "0", flashes, 1, 200},
        {"Ia", false, 2000, "0", flashes, 1, 0},
        {"V", false, 0, "V", all, 0, 0},
        {"K", false, 0, "K", all, 0, 0},
        {"N", false, 0, "N", all, 0, 0},
        {"11", false, 0, "11", all, 0, 0},
        {"Pr", false, 0, "Pr", all, 0, 0},
        {"3", false, 0, "3", all, 0, 0},
        // A hero outside effect_list does not leave the level.
        {"dd", false, 0, "dd", all, 0, 0},
        {"4", false, 0, "4", all, 0, 0},
        {"I", false, 0, "I", all, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.invincible ? " invincible" : ""));
        // Effects and changed tiles of the previous row would otherwise be counted or touched in
        // this one.
        kw::effect_list.Clear();
        Room();
        auto hero = Hero(COL * 16, FLOOR_Y);
        // 35 is the value Hurt() sets. With it fire, lava and acid still vanish but cost nothing,
        // while the spark "U" takes its 100 points and stuns all the same.
        hero->invincibility_counter = c.invincible ? 35 : 0;
        Put(COL, ROW, c.code);
        // High enough that the largest cost, 1000, leaves the score well above zero. The rows for
        // the ways out ("dd", "4", "I") therefore do nothing because the hero is unlisted, not
        // because of the score.
        kw::score = 5000;
        hero->ItemCollect(COL, ROW);
        EXPECT_EQ(kw::score, 5000 + c.score_change);
        EXPECT_EQ(At(COL, ROW), c.after);
        EXPECT_EQ(hero->stunCounter, c.stun);
        EXPECT_EQ(c.effects(), c.made);
    }
}

TEST_F(HeroItems, LavaAndAcidRetileTheirNeighbours) {
    // A 3 x 1 pool of lava; the middle one is touched.
    for (int c = 9; c <= 11; ++c) Put(c, ROW, "R", "0");
    // Put gave all three cells frame "0". This sets the frames they have as neighbours, so there
    // is a joined look to lose when the middle cell goes.
    kw::RetileAround(10, ROW, "R");
    // Index 1 of a cell is its tile frame, index 0 its code. The string is copied here because the
    // touch below rewrites the cell.
    const std::string joined = kw::level_grid[9][ROW][1];
    auto hero = Hero(COL * 16, FLOOR_Y);
    hero->ItemCollect(COL, ROW);
    EXPECT_EQ(At(10, ROW), "0");
    EXPECT_EQ(kw::level_grid[9][ROW][1], kw::AutoTileFrame(9, ROW, "R"));
    // Shows that the left cell's frame really depends on the middle one; without this the
    // comparison above could hold even if nothing had been retiled.
    EXPECT_NE(kw::level_grid[9][ROW][1], joined);
    EXPECT_EQ(kw::level_grid[11][ROW][1], kw::AutoTileFrame(11, ROW, "R"));
}

TEST_F(HeroItems, ASplashOfAcidSitsOneCellUpAndLeftOfTheCell) {
    Put(COL, ROW, "S");
    auto hero = Hero(COL * 16, FLOOR_Y);
    hero->ItemCollect(COL, ROW);
    auto splash = FirstOf<kw::acidDamage>();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->x, COL * 16 - 16);
    EXPECT_EQ(splash->y, ROW * 16 - 16);
}

TEST_F(HeroItems, HazardsVanishWhileTheHeroIsInvincibleAndCostOnlyOnce) {
    // Walking over a line of fire: each cell costs once and burns out.
    Row(ROW, 12, 15, "Q");
    auto hero = StandingHero(150);
    // He walks 2 pixels a frame, from x 150 to 250. His right item points end at 261, past the
    // last fire cell, which spans 240 to 255, so all four fires are met.
    Step(*hero, Walk(false, true), 50);
    for (int c = 12; c <= 15; ++c) EXPECT_EQ(At(c, ROW), "0");
    EXPECT_EQ(kw::score, 1000 - 4 * 200);
    // Hurt first: the next fire goes out for free.
    Row(ROW, 17, 18, "Q");
    hero->Hurt(4);
    // Set after Hurt(4), which has itself just taken points. From here on any change could only
    // come from the two fires.
    kw::score = 1000;
    // His right points reach column 18 (x 288) on the 14th frame, when x is 278, so both fires are
    // touched within the 35 updates a hurt lasts.
    Step(*hero, Walk(false, true), 30);
    EXPECT_EQ(At(17, ROW), "0");
    EXPECT_EQ(At(18, ROW), "0");
    EXPECT_EQ(kw::score, 1000);
}

TEST_F(HeroItems, ASecondSparkCostsAgainButDoesNotLengthenTheStun) {
    Put(11, ROW, "U");
    auto hero = StandingHero(150);
    Step(*hero, Walk(false, true), 10);  // his inner square reaches x 176 on the 8th frame
    EXPECT_EQ(kw::score, 900);
    EXPECT_EQ(hero->x, 166);  // stunned, he stopped walking
    const int stun = hero->stunCounter;
    // The touch on the 8th frame set the stun to 200 and the remaining frames have been counting
    // it down.
    EXPECT_GT(stun, 190);
    // Stunned he cannot walk on; put the second spark under him.
    Put(COL, ROW, "U");
    // Moved by hand, since the stun keeps him from walking. At x 160 all his item points are in
    // column 10, off the cell of the first spark.
    hero->x = COL * 16;
    Idle(*hero, 1);
    EXPECT_EQ(kw::score, 800);
    // Only the ordinary countdown of one frame shows. Had the second spark set the stun anew, the
    // counter would be back near 200.
    EXPECT_EQ(hero->stunCounter, stun - 1);
}

TEST_F(HeroItems, TheExitTakesTheHeroOutOnceWithTheScoreAboveZero) {
    Put(12, ROW, "4");
    // Listed in effect_list, because a hero outside it cannot leave the level.
    auto hero = StandingHero(150, 26, true);
    // The exit cell begins at x 192 and is reached on the 16th frame, at x 182. Step goes on
    // driving the removed hero for the last 4 frames with his points still in the cell, so the
    // counts of 1 below also show that the exit acts only once.
    Step(*hero, Walk(false, true), 20);
    EXPECT_FALSE(kw::effect_list.Contains(hero.get()));
    EXPECT_EQ(hero->touched_goal, kw::GOAL_EXIT);
    EXPECT_EQ(kw::input_blocked, 1);
    EXPECT_EQ(At(12, ROW), "4");
    EXPECT_EQ(CountOf<kw::playerExiting>(), 1);
    EXPECT_EQ(CountOf<kw::flashing>(), 1);
    EXPECT_EQ(CountOf<kw::bigspinstars>(), 1);
    auto figure = FirstOf<kw::playerExiting>();
    // The leaving figure stands on the exit's own cell, x 192, not where the hero was when he
    // touched it.
    EXPECT_EQ(figure->x, 12 * 16);
    EXPECT_EQ(figure->y, ROW * 16);
}

TEST_F(HeroItems, WithAScoreOfZeroTheExitThePortalAndThePowerItemDoNothing) {
    for (const char* code : {"4", "dd", "I"}) {
        SCOPED_TRACE(code);
        kw::effect_list.Clear();
        // A global flag that clearing the list does not touch, so it is reset by hand for each
        // code.
        kw::input_blocked = 0;
        Room();
        Put(COL, ROW, code);
        auto hero = Hero(COL * 16, FLOOR_Y, true);
        kw::score = 0;
        Idle(*hero, 3);
        EXPECT_TRUE(kw::effect_list.Contains(hero.get()));
        EXPECT_EQ(At(COL, ROW), code);
        EXPECT_EQ(kw::input_blocked, 0);
        EXPECT_EQ(hero->touched_goal, kw::GOAL_NONE);
        // The one object left is the hero himself; no effect was started.
        EXPECT_EQ(kw::effect_list.Count(), 1);
    }
}

TEST_F(HeroItems, TheSecretPortalStartsTheTeleportAtItsCentre) {
    Put(COL, ROW, "dd");
    auto hero = Hero(COL * 16, FLOOR_Y, true);
    Idle(*hero);
    EXPECT_FALSE(kw::effect_list.Contains(hero.get()));
    EXPECT_EQ(hero->touched_goal, kw::GOAL_SECRET_PORTAL);
    EXPECT_EQ(kw::input_blocked, 1);
    EXPECT_EQ(CountOf<kw::TeleportPortal>(), 1);
    auto teleport = FirstOf<kw::TeleportPortal>();
    // The middle of the 16 pixel cell: 160 + 8 = 168 across and 400 + 8 = 408 down.
    EXPECT_EQ(teleport->x_start, COL * 16 + 8);
    EXPECT_EQ(teleport->y_start, ROW * 16 + 8);
    EXPECT_EQ(CountOf<kw::playerExiting>(), 1);
    EXPECT_EQ(At(COL, ROW), "dd");
}

TEST_F(HeroItems, ThePowerItemEndsTheLevelByPlayMode) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("play mode " + std::to_string(mode));
        // Starts each mode afresh: modes 0 and 1 leave the music paused, and mode 2 expects it
        // running.
        Fresh();
        kw::play_mode = mode;
        kw::score = 1000;
        Put(COL, ROW, "I");
        // The glitter around the item has to exist before the touch, which then asks both objects
        // to stop. They are flagged rather than removed at once, so they can still be found and
        // read below.
        kw::spinstars::Create(COL * 16 + 8, ROW * 16 + 8, 32, 32, 8);
        kw::Shiny::Create(COL * 16 + 8, ROW * 16 + 8);
        auto hero = Hero(COL * 16, FLOOR_Y, true);
        hero->direction = 1;
        Idle(*hero);
        EXPECT_EQ(kw::score, 11000);
        EXPECT_EQ(At(COL, ROW), "0");
        EXPECT_FALSE(kw::effect_list.Contains(hero.get()));
        EXPECT_EQ(hero->touched_goal, kw::GOAL_POWER_ITEM);
        EXPECT_EQ(kw::input_blocked, 1);
        EXPECT_EQ(FirstOf<kw::spinstars>()->stop, 1);
        EXPECT_EQ(FirstOf<kw::Shiny>()->stop, 1);
        EXPECT_EQ(CountOf<kw::flashing>(), 1);
        // Mode 2 ends like an ordinary exit, with the leaving figure and the big stars. The other
        // modes show the glare instead and pause the music.
        if (mode == 2) {
            EXPECT_EQ(CountOf<kw::playerExiting>(), 1);
            EXPECT_EQ(CountOf<kw::bigspinstars>(), 1);
            EXPECT_EQ(CountOf<kw::glareeffect>(), 0);
            EXPECT_EQ(kw::music->pause, 0);
        } else {
            EXPECT_EQ(CountOf<kw::playerExiting>(), 0);
            EXPECT_EQ(CountOf<kw::glareeffect>(), 1);
            EXPECT_EQ(kw::music->pause, 1);
        }
    }
}

TEST_F(HeroItems, TheWaysOutTuneTheMusicCloseTheHurryUpBandAndPlaceTheirEffects) {
    // Slots 1 (the level-clear tune) and 5 (the secret room's song) are told
    // apart by their play types.
    struct Case {
        const char* code;
        int mode;
        int play_type;  // of the song chosen, -1 when none is chosen
        int fading;
        int paused;
        int clear_texts, figures, captures, glares, teleports;
    };
    const Case cases[] = {
        {"4", 0, kw::BGM::BGM_INTROLOOPING, 0, 0, 1, 1, 0, 0, 0},
        {"dd", 0, -1, kw::BGM::FADEOUT, 0, 0, 1, 0, 0, 1},
        {"I", 2, kw::BGM::BGM_INTROLOOPING, 0, 0, 1, 1, 0, 0, 0},
        {"I", 0, -1, 0, 1, 0, 0, 1, 1, 0},
        {"I", 1, -1, 0, 1, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " in play mode " + std::to_string(c.mode));
        Fresh();
        kw::play_mode = c.mode;
        kw::music->musicPlayType[1] = kw::BGM::BGM_INTROLOOPING;
        kw::music->musicPlayType[5] = kw::BGM::BGM_INTRO_LOOPABLE;
        // A type that neither slot has, so finding it unchanged after the touch proves that no
        // song was chosen.
        kw::music->playType = kw::BGM::BGM_INTROONLY;
        kw::HurryUp::Create();
        // Fetched before the touch, so that the counter read below belongs to this same band.
        auto band = FirstOf<kw::HurryUp>();
        Put(COL, ROW, c.code);
        auto hero = Hero(COL * 16, FLOOR_Y, true);
        hero->direction = 1;
        kw::score = 1000;
        Idle(*hero);
        ASSERT_FALSE(kw::effect_list.Contains(hero.get()));
        EXPECT_EQ(kw::music->playType, c.play_type < 0 ? kw::BGM::BGM_INTROONLY : c.play_type);
        EXPECT_EQ(kw::music->fading, c.fading);
        if (c.fading) {
            EXPECT_EQ(kw::music->fadeMax, 80.0f);
        }
        EXPECT_EQ(kw::music->pause, c.paused);
        EXPECT_EQ(band->counter, kw::HurryUp::BLINK_FRAMES) << "the band closes at once";
        EXPECT_EQ(CountOf<kw::levelclearText>(), c.clear_texts);
        EXPECT_EQ(CountOf<kw::playerExiting>(), c.figures);
        // The big stars come exactly when the level-clear text does, so they share its expected
        // count.
        EXPECT_EQ(CountOf<kw::bigspinstars>(), c.clear_texts);
        EXPECT_EQ(CountOf<kw::capturestar>(), c.captures);
        EXPECT_EQ(CountOf<kw::glareeffect>(), c.glares);
        EXPECT_EQ(CountOf<kw::TeleportPortal>(), c.teleports);
        ASSERT_EQ(CountOf<kw::flashing>(), 1);
        auto flash = FirstOf<kw::flashing>();
        // The flash and the glare are centred on the cell (168, 408), while the figure, the big
        // stars and the capture use its top left corner (160, 400).
        EXPECT_EQ(flash->x, COL * 16 + 8);
        EXPECT_EQ(flash->y, ROW * 16 + 8);
        if (c.figures) {
            auto figure = FirstOf<kw::playerExiting>();
            EXPECT_EQ(figure->x, COL * 16);
            EXPECT_EQ(figure->y, ROW * 16);
        }
        if (c.clear_texts) {
            auto text = FirstOf<kw::levelclearText>();
            EXPECT_EQ(text->x, 320);
            EXPECT_EQ(text->y, 231);
            auto stars = FirstOf<kw::bigspinstars>();
            EXPECT_EQ(stars->x, COL * 16);
            EXPECT_EQ(stars->y, ROW * 16);
        }
        if (c.captures) {
            auto capture = FirstOf<kw::capturestar>();
            EXPECT_EQ(capture->x, COL * 16);
            EXPECT_EQ(capture->y, ROW * 16);
            EXPECT_EQ(capture->direction, 1) << "the hero's facing";
            // The glare runs around an eight-pointed outline 192 pixels wide.
            auto glare = FirstOf<kw::glareeffect>();
            EXPECT_EQ(glare->x, COL * 16 + 8);
            EXPECT_EQ(glare->y, ROW * 16 + 8);
            EXPECT_EQ(glare->noofobjects, 16);
            EXPECT_EQ(glare->rate, 4.0f);
            EXPECT_EQ(glare->spacing, 0.0f);
            EXPECT_EQ(glare->length, 8 * 72);
            EXPECT_EQ(glare->width, 192);
            EXPECT_EQ(glare->height, 192);
        }
    }
}

TEST_F(HeroItems, TheAttackItemProtectsScoresAndKeepsARunningProtection) {
    Put(COL, ROW, "Ia");
    auto hero = Hero(COL * 16, FLOOR_Y);
    hero->ItemCollect(COL, ROW);
    EXPECT_EQ(hero->invincibility_counter, -105);
    EXPECT_EQ(hero->IsHurt(), 0);
    EXPECT_EQ(hero->IsInvincible(), 1);
    // Protection counts up towards 0, so five updates turn -105 into -100. The second item still
    // gives its 2000 points but leaves the counter there instead of starting again at -105.
    for (int f = 0; f < 5; ++f) hero->Update();
    Put(COL, ROW, "Ia");
    kw::score = 1000;
    hero->ItemCollect(COL, ROW);
    EXPECT_EQ(hero->invincibility_counter, -100);
    EXPECT_EQ(kw::score, 3000);
}

// Hurt and protection share invincibility_counter. A positive value is a hurt counting down from
// 35, a negative one is protection counting up from -105, and 0 is neither, so only one of them
// can run at a time.
class HeroDamage : public HeroTest {};

TEST_F(HeroDamage, HurtCostsByKindAndIsIgnoredWhileHurtOrProtected) {
    for (const auto& [kind, cost] : {std::pair{1, 500}, std::pair{2, 2500}, std::pair{3, 1000}, std::pair{4, 3000}}) {
        SCOPED_TRACE(kind);
        kw::effect_list.Clear();
        // A new hero for each kind, because the previous one is still hurt and would ignore the
        // blow.
        auto hero = Hero(100, FLOOR_Y);
        kw::score = 10000;
        hero->Hurt(kind);
        EXPECT_EQ(kw::score, 10000 - cost);
        EXPECT_EQ(hero->invincibility_counter, 35);
        EXPECT_EQ(hero->melting_animation, 1);
        EXPECT_EQ(hero->IsHurt(), 1);
        EXPECT_EQ(CountOf<kw::itemstarflash>(), 1);
        // No update lies between the two blows, so the counter still stands at 35 and the second
        // costs nothing.
        hero->Hurt(kind);
        EXPECT_EQ(kw::score, 10000 - cost);
    }
    auto hero = Hero(100, FLOOR_Y);
    hero->Protect();
    kw::score = 10000;
    hero->Hurt(4);
    EXPECT_EQ(kw::score, 10000);
    // The score never goes below 0.
    auto poor = Hero(100, FLOOR_Y);
    kw::score = 200;
    // Kind 2 costs 2500, far more than the 200 he has, and the score stops at 0. Hazard tiles
    // differ: a fire touched at 150 leaves -50.
    poor->Hurt(2);
    EXPECT_EQ(kw::score, 0);
}

TEST_F(HeroDamage, HurtAndProtectionRunOutOneStepPerUpdate) {
    auto hero = Hero(100, FLOOR_Y);
    hero->Hurt(1);
    for (int f = 0; f < 34; ++f) hero->Update();
    EXPECT_EQ(hero->invincibility_counter, 1);
    // The flash flag holds through the last hurt update and drops in the same update that brings
    // the counter to 0.
    EXPECT_EQ(hero->melting_animation, 1);
    hero->Update();
    EXPECT_EQ(hero->invincibility_counter, 0);
    EXPECT_EQ(hero->melting_animation, 0);
    // Protection replaces a running hurt and lasts 105 updates.
    hero->Hurt(1);
    hero->Update();
    // One update into the hurt the counter is 34. Protect overwrites it with the full -105 rather
    // than adding to it or waiting for the hurt to end.
    hero->Protect();
    EXPECT_EQ(hero->invincibility_counter, -105);
    for (int f = 0; f < 105; ++f) hero->Update();
    EXPECT_EQ(hero->invincibility_counter, 0);
    EXPECT_EQ(hero->IsInvincible(), 0);
}

TEST_F(HeroDamage, TheFlashShowsSixFramesInEveryTen) {
    auto hero = Hero(100, FLOOR_Y);
    hero->Hurt(1);
    int shown = 0;
    // 30 updates are three whole flash cycles and stay below the 35 of a hurt, so the flag never
    // drops during the count.
    for (int f = 0; f < 30; ++f) {
        hero->Update();
        // The phase goes from 0 to 9 on the first update and then down by one. Phases 5 to 0 count
        // as shown, 6 of every 10, which makes 3 * 6 = 18.
        if (hero->melting_animation && hero->melting_animation_counter <= 5) ++shown;
    }
    EXPECT_EQ(shown, 18);
}

TEST_F(HeroDamage, InplayAlwaysAnswersOne) {
    auto hero = Hero(100, FLOOR_Y);
    // This hero is not in effect_list, so the answer does not depend on his being listed.
    EXPECT_EQ(hero->Inplay(), 1);
}

}  // namespace
