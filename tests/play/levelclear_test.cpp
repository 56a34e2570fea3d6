// The level-clear banner: its spin, the score it records in each play mode,
// the records a single level raises, and the result panel's choices.
#include "app/startup.h"
#include "core/runner_settings.h"
#include "play/glitter.h"
#include "play/levelclear.h"
#include "play/playlevel_support.h"
#include "play/secret.h"

namespace {

using kwtest::PlayTest;

// Fixture on world 2, level 3. The record arrays count from 0, so its entries are
// level_scores[1][2], run_level_scores[2], best_scores[1] and best_totals[1]. Banner() creates the
// banner and Frames() steps it by hand.
class LevelClear : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        kw::current_world = 2;
        kw::current_level = 3;
    }
    // A banner that has spun and is waiting for the level-clear tune.
    std::shared_ptr<kw::levelclearText> Banner() {
        // Create puts the banner in effect_list, where it is looked up again; link_ keeps its node
        // because Update() takes it. No frame has run when the banner is returned.
        kw::levelclearText::Create(320, 231);
        auto b = FirstOf<kw::levelclearText>();
        link_ = kw::effect_list.FindLink(b.get());
        return b;
    }
    void Frames(kw::levelclearText& b, int n) {
        for (int i = 0; i < n; ++i) {
            Present();
            b.Update(link_);
        }
    }
    // Where the running fade leads, or -1 without one: 0 is the next level, 1 a retry, 2 the level
    // select and 3 leaving the world.
    int FadeLocation() {
        auto fade = FirstOf<kw::levelblackout>();
        return fade ? fade->location : -1;
    }
    plat::LinkPtr link_;
};

TEST_F(LevelClear, TheBannerSpinsForASecondThenDimsAndGlitters) {
    auto b = Banner();
    // The level is counted when the banner is created, before its first frame.
    EXPECT_EQ(kw::levels_cleared, 1);
    Frames(*b, 60);
    EXPECT_EQ(b->rotation, 0);
    EXPECT_NEAR(b->scaling, 1.0, 0.01);
    EXPECT_EQ(CountOf<kw::fader>(), 0);
    // Frame 61 dims and glitters with the counter at 1. By frame 62 the records are stored and the
    // fade or the result panel is there, which is why the other tests run 62 frames.
    Frames(*b, 1);
    EXPECT_EQ(CountOf<kw::fader>(), 1);
    EXPECT_EQ(CountOf<kw::glitterNEW>(), 1);
    EXPECT_EQ(b->counter, 1);
}

TEST_F(LevelClear, AWorldRunStoresTheEndScoreEvenBelowTheOldOneAndFadesToTheNextLevel) {
    kw::play_mode = 0;
    kw::level_scores[1][2] = 5000;
    kw::score = 1200;
    auto b = Banner();
    Frames(*b, 62);
    EXPECT_EQ(kw::level_scores[1][2], 1200);
    EXPECT_EQ(FadeLocation(), 0);
    EXPECT_EQ(b->counter, 2);
    // Nothing more happens until the fade ends the level.
    Frames(*b, 30);
    EXPECT_EQ(CountOf<kw::levelblackout>(), 1);
}

TEST_F(LevelClear, AReplayStoresTheScoreOfTheRun) {
    kw::play_mode = 1;
    kw::level_scores[1][2] = 5000;
    kw::score = 1200;
    auto b = Banner();
    Frames(*b, 62);
    // The record stays at 5000; the replay's score goes to a separate array indexed by level
    // alone.
    EXPECT_EQ(kw::level_scores[1][2], 5000);
    EXPECT_EQ(kw::run_level_scores[2], 1200);
    EXPECT_EQ(FadeLocation(), 0);
}

TEST_F(LevelClear, ASingleLevelRaisesOnlyTheRecordsItBeats) {
    // saved is the value expected in progress_saved, which starts at 1 and drops to 0 when a
    // record changes. In the second row a score of 5300 beats 5000 by 300, the total becomes
    // 499900 + 300 = 500200, and that passes the best total of 500000 by 200. In the third the
    // level score is equal, but the shown best of 95000 beats 90000 by 5000.
    const struct {
        const char* what;
        int old_level, score, total, old_best_total, shown_best, old_best;
        int want_level, want_total, want_best_total, want_best, level_gain, total_gain, best_gain, saved;
    } cases[] = {
        {"a lower score changes nothing", 5000, 4000, 100000, 500000, 90000, 90000,  //
         5000, 100000, 500000, 90000, 0, 0, 0, 1},
        {"300 more raises the total and the best total by the excess", 5000, 5300, 499900, 500000, 90000, 90000,
         5300, 500200, 500200, 90000, 300, 200, 0, 0},
        {"a new best score comes from the bar's best", 5000, 5000, 100000, 500000, 95000, 90000,  //
         5000, 100000, 500000, 95000, 0, 0, 5000, 0},
    };
    for (const auto& c : cases) {
        // The test framework runs SetUp once per test, so each row calls it again to start without
        // the state of the row before.
        SetUp();
        kw::play_mode = 2;
        kw::progress_saved = 1;
        kw::level_scores[1][2] = c.old_level;
        kw::score = c.score;
        kw::current_total = c.total;
        kw::best_totals[1] = c.old_best_total;
        kw::best_scores[1] = c.old_best;
        kw::shown_best_score = c.shown_best;
        kw::shown_best_score_level = 3;
        // The records have to be in place before the banner exists, as it compares against what it
        // found: best_scores[1] is 95000 at the end of the third row while temp_hiscore still says
        // 90000.
        auto b = Banner();
        Frames(*b, 62);
        EXPECT_EQ(kw::level_scores[1][2], c.want_level) << c.what;
        EXPECT_EQ(kw::current_total, c.want_total) << c.what;
        EXPECT_EQ(kw::best_totals[1], c.want_best_total) << c.what;
        EXPECT_EQ(kw::best_scores[1], c.want_best) << c.what;
        EXPECT_EQ(kw::level_score_gain, c.level_gain) << c.what;
        EXPECT_EQ(kw::best_total_gain, c.total_gain) << c.what;
        EXPECT_EQ(kw::best_score_gain, c.best_gain) << c.what;
        EXPECT_EQ(kw::progress_saved, c.saved) << c.what;
        if (c.best_gain) {
            EXPECT_EQ(kw::best_score_levels[1], 3) << c.what;
        }
        EXPECT_EQ(CountOf<kw::levelblackout>(), 0) << "a single level waits for the player";
        // The panel keeps comparing with the old records.
        EXPECT_EQ(b->temp_hiscore, c.old_best) << c.what;
    }
}

TEST_F(LevelClear, TheResultPanelRetriesGoesToTheLevelSelectOrLeavesTheWorld) {
    // The cursor starts on RETRY, with LEVEL SELECT and EXIT WORLD below it. Both jump and start
    // confirm, and escape leaves the world at once.
    const struct {
        std::vector<int> keys;
        int location;
    } cases[] = {
        {{kwtest::KEY_JUMP}, 1},
        {{kwtest::KEY_DOWN, kwtest::KEY_START}, 2},
        {{kwtest::KEY_DOWN, kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 3},
        {{kwtest::KEY_ESCAPE}, 3},
        {{kwtest::KEY_UP, kwtest::KEY_JUMP}, 3},  // wraps from RETRY to EXIT WORLD
    };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = 2;
        kw::score = 500;
        auto b = Banner();
        Frames(*b, 62);
        ASSERT_TRUE(b->clearmenu);
        for (int key : c.keys) {
            plat::input_feed::KeyPress(key);
            // One frame sees the key down; the release and 14 more frames let the next press count
            // as a new one, so two presses of DOWN move two entries.
            Frames(*b, 1);
            plat::input_feed::KeyRelease(key);
            Frames(*b, 14);  // past the cursor's repeat delay
        }
        EXPECT_EQ(FadeLocation(), c.location);
        EXPECT_EQ(kw::input_blocked, 1);
        // A second confirm does nothing while the fade runs.
        Tap(kwtest::KEY_JUMP);
        b->Update(link_);
        EXPECT_EQ(CountOf<kw::levelblackout>(), 1);
    }
}

}  // namespace

// The result panel against the records the banner found: the level's
// difference in red or green (nothing when equal), NEW HI-SCORE and
// NEW HI-TOTAL in yellow with their gains in green.
TEST_F(LevelClear, TheResultPanelShowsTheDifferencesInTheirColours) {
    // The pairs compared are score with old_level, shown_best with old_best, and total with
    // old_total. At most one pair differs in a row, so a colour that belongs to another pair shows
    // up as a failure.
    const struct {
        const char* what;
        int score, old_level, shown_best, old_best, total, old_total;
        bool red_difference, green_difference, new_best, new_total;
    } cases[] = {
        {"a lower score", 400, 500, 100, 100, 100, 100, true, false, false, false},
        {"a higher score", 600, 500, 100, 100, 100, 100, false, true, false, false},
        {"the same score", 500, 500, 100, 100, 100, 100, false, false, false, false},
        {"a new best score", 500, 500, 200, 100, 100, 100, false, false, true, false},
        {"a new best total", 500, 500, 100, 100, 300, 200, false, false, false, true},
        {"equal records are not new", 500, 500, 100, 100, 200, 200, false, false, false, false},
    };
    auto count = [](int x0, int y0, int w, int h, auto wanted) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                int a, r, g, b;
                plat::Unpremultiply(plat::Screen().At(x, y), a, r, g, b);
                if (wanted(r, g, b)) ++n;
            }
        return n;
    };
    auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    auto green = [](int r, int g, int b) { return g > 200 && r < 60 && b < 60; };
    // Titles are drawn in a dark and a bright shade, 0x7F7F00 and 0xFFFF00. Only the bright one
    // passes, since 0x7F is 127 and below 200; white fails on its blue.
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 200 && b < 60; };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = 2;
        auto b = Banner();
        // Overwrites what the banner found at creation. No frame is run, so the panel compares
        // exactly these values.
        b->temp_endscore = c.old_level;
        b->temp_hiscore = c.old_best;
        b->temp_hitotal = c.old_total;
        kw::score = c.score;
        kw::shown_best_score = c.shown_best;
        kw::current_total = c.total;
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        b->ResultPanel();
        EXPECT_EQ(count(429, 364, 64, 16, red) > 0, c.red_difference) << c.what;
        EXPECT_EQ(count(429, 364, 64, 16, green) > 0, c.green_difference) << c.what;
        EXPECT_EQ(count(256, 88, 96, 16, yellow) > 0, c.new_best) << c.what;
        EXPECT_EQ(count(400, 92, 48, 16, green) > 0, c.new_best) << c.what;
        EXPECT_EQ(count(256, 112, 96, 16, yellow) > 0, c.new_total) << c.what;
        EXPECT_EQ(count(400, 116, 48, 16, green) > 0, c.new_total) << c.what;
        int r, g, bl;
        plat::GetColor(r, g, bl);
        EXPECT_EQ(r + g + bl, 3 * 255) << "white again: " << c.what;
    }
}

// The result panel's texts where they belong, with every line of it shown:
// against the same texts drawn one by one, the cursor on RETRY.
TEST_F(LevelClear, TheResultPanelDrawsItsTextsWhereTheyBelong) {
    kw::play_mode = 2;
    kw::level_scores[1][2] = 500;
    kw::best_scores[1] = 100;
    kw::best_totals[1] = 200;
    kw::score = 600;
    kw::shown_best_score = 250;
    kw::current_total = 300;
    auto b = Banner();
    // The 62 frames raise the level score from 500 to 600 and the total from 300 to 400. The
    // expected gains follow: +100 for the level, +200 over the best total of 200, and +150 for 250
    // against the best score of 100.
    Frames(*b, 62);
    ASSERT_TRUE(b->clearmenu);
    ASSERT_EQ(kw::current_total, 400) << "100 more for the level";

    auto text = [](const char* s, int x, int y) { kw::large_font->draw(s, x, y); };
    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    kw::DrawTitleText("CURRENT LEVEL SCORE", 208, 312, 0x007F7F, 0x00FFFF);
    kw::DrawTitleText("PREVIOUS LEVEL SCORE", 200, 336, 0x007F7F, 0x00FFFF);
    kw::DrawTitleText("NEW HI-SCORE", 256, 88, 0x7F7F00, 0xFFFF00);
    plat::SetColor(0, 255, 0);
    text("+150", 400, 92);
    plat::SetColor(255, 255, 255);
    kw::DrawTitleText("NEW HI-TOTAL", 256, 112, 0x7F7F00, 0xFFFF00);
    plat::SetColor(0, 255, 0);
    text("+200", 400, 116);
    plat::SetColor(255, 255, 255);
    text("600", 437, 316);
    text("500", 437, 340);
    plat::SetColor(0, 255, 0);
    text("+100", 429, 364);
    plat::SetColor(255, 255, 255);
    text("RETRY", 288, 384);
    text("LEVEL SELECT", 288, 400);
    text("EXIT WORLD", 288, 416);
    kw::Cursor reference;
    reference.Create(1);
    reference.Set(272, 384, 0);
    reference.Update();
    // Copied, because the screen is cleared below for the panel itself.
    const plat::PixelBuffer want = plat::Screen().pixels;

    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    b->ResultPanel();
    EXPECT_TRUE(plat::Screen().pixels == want);
}
