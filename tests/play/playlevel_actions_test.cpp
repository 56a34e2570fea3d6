// The end-of-level actions (the fade to black's five locations and the pause
// menu's three actions): what each leaves in the score, the retries, the best
// score shown, the effect list and the next frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/startup.h"
#include "app/dispatcher.h"
#include "core/progress.h"
#include "core/sound.h"
#include "core/effects.h"
#include "play/levelactions.h"
#include "play/pause.h"
#include "play/transitions.h"

namespace {

class EndOfLevel : public ::testing::Test {
protected:
    void SetUp() override {
        kw::ResetGameState();
        kw::SetDefaultRecords();
        kw::effect_list.Clear();
        kw::levelblackout_action_hook = nullptr;
        kw::frame_number = 1;
        kw::current_world = 3;
        kw::current_level = 5;
        kw::score = 4321;
        kw::start_score = 2000;
        kw::retries = 2;
        kw::shown_best_score = 9000;
        kw::shown_best_score_level = 4;
        kw::level_start_best_score = 7000;
        kw::level_start_best_score_level = 2;
        kw::best_scores[2] = 150000;
        kw::run_level_scores[3] = 3300;
        kw::level_scores[2][3] = 2200;
        kw::current_total = 12345;
        kw::level_score_gain = kw::best_score_gain = kw::best_total_gain = 10;
    }
    void TearDown() override {
        kw::effect_list.Clear();
        kw::ResetGameState();
    }
    struct Dummy : kw::eyecandy {
        int Update(const plat::LinkPtr&) override { return 0; }
    };
    static void AddSomething() { kw::effect_list.AddLast(std::make_shared<Dummy>()); }
};

struct After {
    int score, retries, shown_best, shown_best_level, start_score, frame;
};

void ExpectState(const After& want, const std::string& what) {
    EXPECT_EQ(kw::score, want.score) << what;
    EXPECT_EQ(kw::retries, want.retries) << what;
    EXPECT_EQ(kw::shown_best_score, want.shown_best) << what;
    EXPECT_EQ(kw::shown_best_score_level, want.shown_best_level) << what;
    EXPECT_EQ(kw::start_score, want.start_score) << what;
    EXPECT_EQ(kw::frame_number, want.frame) << what;
    EXPECT_EQ(kw::frame_done, 1) << what;
    EXPECT_TRUE(kw::effect_list.IsEmpty()) << what;
}

TEST_F(EndOfLevel, ARetryFromTheFadeStartsFromTheScoreOfItsPlayMode) {
    const struct {
        int mode, level;
        After want;
    } cases[] = {
        // A world run pays with three quarters of the start and a retry, and
        // shows the best score that the bar had when the level was loaded.
        {0, 5, {1500, 1, 7000, 2, 1500, 1}},
        // A replay restarts from the run's score at the end of level 4.
        {1, 5, {3300, 2, 7000, 2, 2000, 1}},
        // A single level from the stored score of level 4.
        {2, 5, {2200, 2, 9000, 4, 2000, 1}},
        // Level 1 in any mode: score 0, so that the reload takes the file's.
        {0, 1, {0, 2, 9000, 4, 2000, 1}},
    };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = c.mode;
        kw::current_level = c.level;
        AddSomething();
        kw::ApplyEndOfLevelAction(1);
        ExpectState(c.want, "mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        EXPECT_EQ(kw::current_level, c.level);
    }
}

TEST_F(EndOfLevel, ARetryFromThePauseMenuShowsTheWorldsStoredBest) {
    const struct {
        int mode, level;
        After want;
    } cases[] = {
        {0, 5, {1500, 1, 150000, 2, 1500, 1}},
        {1, 5, {3300, 2, 150000, 2, 2000, 1}},
        {2, 5, {2200, 2, 150000, 4, 2000, 1}},
        {0, 1, {100, 2, 150000, 2, 2000, 1}},  // level 1: 100, and no retry used
    };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = c.mode;
        kw::current_level = c.level;
        AddSomething();
        kw::ApplyPauseAction(kw::PAUSE_RETRY);
        ExpectState(c.want, "mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    }
}

TEST_F(EndOfLevel, LeavingTheWorldForgetsTheRunAndChecksTheRecords) {
    kw::play_mode = 0;
    AddSomething();
    kw::ApplyEndOfLevelAction(3);
    ExpectState({0, 2, 0, 0, 2000, 9}, "exit world");
    EXPECT_EQ(kw::current_total, 0);
    EXPECT_EQ(kw::level_score_gain + kw::best_score_gain + kw::best_total_gain, 0);

    // With every record beaten the same action goes to the congratulations,
    // which return to the hub afterwards.
    SetUp();
    kw::worlds_cleared = 15;
    for (int i = 0; i < 15; ++i) {
        kw::best_scores[i] = kw::default_best_scores[i] + 5;
        kw::best_totals[i] = kw::default_best_totals[i] + 5;
    }
    kw::ApplyEndOfLevelAction(3);
    EXPECT_EQ(kw::frame_number, 13);
    EXPECT_EQ(kw::return_frame, 9);
    EXPECT_EQ(kw::worlds_cleared, 16);
}

TEST_F(EndOfLevel, LevelSelectNextLevelAndRestartWorld) {
    kw::play_mode = 1;
    kw::ApplyEndOfLevelAction(2);
    ExpectState({4321, 2, 9000, 4, 2000, 6}, "level select keeps the score");

    SetUp();
    kw::ApplyPauseAction(kw::PAUSE_LEVEL_SELECT);
    ExpectState({0, 2, 0, 0, 2000, 6}, "pause level select");
    EXPECT_EQ(kw::current_total, 0);

    SetUp();
    kw::ApplyEndOfLevelAction(0);
    ExpectState({4321, 2, 9000, 4, 2000, 1}, "next level");
    EXPECT_EQ(kw::current_level, 6);
    SetUp();
    kw::current_level = 10;
    kw::ApplyEndOfLevelAction(0);
    ExpectState({4321, 2, 9000, 4, 2000, 5}, "after level 10, the world's end");
    EXPECT_EQ(kw::current_level, 10);

    SetUp();
    kw::worlds_cleared = 2;  // world 3: two records of the worlds before are unbeaten
    kw::ApplyEndOfLevelAction(4);
    ExpectState({0, 1, 0, 0, 2000, 1}, "restart world");
    EXPECT_EQ(kw::current_level, 1);

    SetUp();
    kw::ApplyPauseAction(kw::PAUSE_EXIT_WORLD);
    ExpectState({0, 2, 0, 0, 2000, 9}, "pause exit world");
}

TEST_F(EndOfLevel, TheFadeThatEmptiesTheListDuringItsOwnWalkActsOnceAndLosesNothing) {
    // Two fades reach black in the same frame with effects and a star around
    // them: the first one's action empties the list while the transition pass
    // walks it; the second never acts.
    AddSomething();
    kw::levelblackout::Create(0);
    AddSomething();
    kw::levelblackout::Create(3);
    kw::polygon::Create(1);
    int frames = 0;
    while (kw::frame_done == 0 && frames < 100) {
        kw::effect_list.Each<kw::transition>([](kw::transition& t, const plat::LinkPtr& link) { t.Draw(link); });
        ++frames;
    }
    EXPECT_EQ(frames, 62);
    EXPECT_EQ(kw::current_level, 6) << "only the first fade's action (next level)";
    EXPECT_EQ(kw::score, 4321) << "the exit-world action did not run";
    EXPECT_EQ(kw::frame_number, 1);
    EXPECT_TRUE(kw::effect_list.IsEmpty());
    // The list works on as usual afterwards.
    AddSomething();
    EXPECT_EQ(kw::effect_list.Count(), 1);
}

}  // namespace
