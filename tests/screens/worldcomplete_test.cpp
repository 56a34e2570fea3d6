// The world-complete screen: the course of its letters, rows and count, the
// records it stores after a world run and after a replay, the save question
// (YES saves, NO and Escape do not), a failed write, where it goes next, and
// a count that always arrives, even for the largest totals.
#include <climits>
#include <filesystem>
#include <fstream>

#include "core/cursor.h"
#include "screens/savefile.h"
#include "screens/worldcomplete.h"
#include "screens_support.h"

namespace {

using kw::WorldCompleteScreen;
using kwtest::KEY_DOWN;
using kwtest::KEY_ESCAPE;
using kwtest::KEY_START;

// Each test sets the kw globals first and opens the screen after, because Enter takes the totals
// and the step from them at once. From then on the fixture drives the screen frame by frame and
// reads the results back from the same globals.
class WorldComplete : public kwtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        kw::input_blocked = 1;  // as the level's end leaves it
    }
    std::unique_ptr<WorldCompleteScreen> Open() {
        auto s = std::make_unique<WorldCompleteScreen>();
        s->Enter();
        return s;
    }
    // Runs until the save question is up.
    static void RunToQuestion(WorldCompleteScreen& s) {
        // The limit of 2000 frames turns a screen that never asks into a failed check in the
        // caller instead of a hang. The loop stops on any mode but SHOWING, so tests that care
        // check the mode themselves.
        for (int i = 0; i < 2000 && s.mode() == WorldCompleteScreen::Mode::SHOWING; ++i) Run(s, 1);
    }
    // Runs until the screen hands over.
    static void RunToEnd(WorldCompleteScreen& s) {
        // The screen reports its end through the global frame_done, not through its mode. If the
        // flag is already set, no frame runs at all.
        for (int i = 0; i < 400 && !kw::frame_done; ++i) Run(s, 1);
    }
    // A world run of world w whose ten levels ended with these scores.
    static void WorldRun(int w, int level_score) {
        // Worlds count from 1 but the tables from 0: w = 4 fills row 3 and leaves three worlds
        // cleared, so the run's own world is the next one to clear.
        kw::current_world = w;
        kw::play_mode = kw::PLAY_WORLD_RUN;
        kw::worlds_cleared = w - 1;
        for (int l = 0; l < 10; ++l) kw::level_scores[w - 1][l] = level_score;
    }
};

TEST_F(WorldComplete, AWorldRunTalliesStoresItsRecordsAndAsksToSave) {
    WorldRun(1, 1000);
    // The best score of the run stays in shown_best_score until the count has ended; the stored
    // tables still hold the defaults when the screen opens.
    kw::shown_best_score = kw::default_best_scores[0] + 500;
    kw::shown_best_score_level = 7;
    auto s = Open();
    EXPECT_EQ(kw::worlds_cleared, 1);
    EXPECT_EQ(kw::current_total, 10000);
    // The step is a fiftieth of the total: ten levels of 1000 make 10000, and 10000 / 50 = 200.
    EXPECT_EQ(s->step(), 200);
    RunToQuestion(*s);
    EXPECT_EQ(s->timer(), WorldCompleteScreen::QUESTION_TIME);
    EXPECT_EQ(s->tally(), 10000);
    EXPECT_EQ(s->letters_finished(), WorldCompleteScreen::LETTER_COUNT);
    EXPECT_EQ(kw::input_blocked, 0) << "input comes back with the question";
    EXPECT_EQ(kw::best_scores[0], kw::default_best_scores[0] + 500);
    EXPECT_EQ(kw::best_score_levels[0], 7);
    // The default may be higher than 10000, and then it has to stay, so the check holds whatever
    // the table says.
    EXPECT_EQ(kw::best_totals[0], std::max(10000, kw::default_best_totals[0]));

    kw::player_name = "KIP";
    Press(*s, KEY_START);  // YES
    EXPECT_EQ(kw::progress_saved, 1);
    RunToEnd(*s);
    EXPECT_EQ(kw::frame_number, kw::FRAME_HUB);
    EXPECT_EQ(kw::new_world_flag, 1);
    EXPECT_EQ(kw::score, 0);
    EXPECT_EQ(kw::current_level, 0);
    // What was saved is what the screen stored.
    kw::SaveTables t;
    // Reads the file into tables of its own, so the checks below prove what is on disk and not
    // what the globals still hold. The first index is the save slot, the second the world.
    ASSERT_EQ(kw::ReadSaveFile(t.names, t.highest_worlds, t.level_scores, t.level_names, t.best_scores,
                               t.best_score_levels, t.best_totals),
              1);
    EXPECT_EQ(t.highest_worlds[0], 1);
    EXPECT_EQ(t.best_scores[0][0], kw::default_best_scores[0] + 500);
    EXPECT_EQ(t.best_score_levels[0][0], 7);
}

TEST_F(WorldComplete, ABeatenBestScoreBlinksFromTheStartOfTheCount) {
    WorldRun(2, 5000);
    kw::shown_best_score = kw::default_best_scores[1] + 1;
    auto s = Open();
    // Stops at the first frame of the count, so that the samples below cover its beginning.
    for (int i = 0; i < 2000 && s->timer() < WorldCompleteScreen::COUNTING; ++i) Run(*s, 1);
    // The two ranges do not overlap: bright needs red and green above 200, dim needs them between
    // 100 and 160. A steady colour can therefore satisfy only one of them.
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 200 && b < 60; };
    auto dim_yellow = [](int r, int g, int b) { return r > 100 && r < 160 && g > 100 && g < 160 && b < 40; };
    int bright = 0, dim = 0;
    for (int i = 0; i < 20; ++i) {
        Run(*s, 1);
        // Adds one per frame that shows the colour, not one per pixel. Both sums must rise within
        // twenty frames, which takes a blink.
        bright += CountShown(72, 224, 110, 24, yellow) > 0;
        dim += CountShown(72, 224, 110, 24, dim_yellow) > 0;
    }
    EXPECT_GT(bright, 0);
    EXPECT_GT(dim, 0);
    EXPECT_EQ(kw::best_scores[1], kw::default_best_scores[1]) << "stored only at the end of the count";
    RunToQuestion(*s);
    EXPECT_EQ(kw::best_scores[1], kw::default_best_scores[1] + 1);
}

TEST_F(WorldComplete, AReplayBelowEveryStoredScoreKeepsThemAndShowsTheLosses) {
    kw::current_world = 3;
    kw::play_mode = kw::PLAY_REPLAY;
    kw::worlds_cleared = 5;
    int total = 0;
    // The stored scores run from 2000 to 2090 and add up to 20450, while the replay brings 1000 a
    // level. Each row thus shows a loss, and the total is still built from the stored scores.
    for (int l = 0; l < 10; ++l) {
        kw::level_scores[2][l] = 2000 + 10 * l;
        kw::run_level_scores[l] = 1000;
        total += kw::level_scores[2][l];
    }
    // Equal to the total the screen will reach: a tie must not count as a new best.
    kw::best_totals[2] = total;
    auto s = Open();
    EXPECT_EQ(kw::worlds_cleared, 5) << "a replay clears nothing new";
    EXPECT_EQ(kw::current_total, total);
    for (int l = 0; l < 10; ++l) EXPECT_EQ(kw::level_scores[2][l], 2000 + 10 * l);
    RunToQuestion(*s);
    EXPECT_EQ(kw::best_totals[2], total) << "no new best total";
    auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    auto cyan = [](int r, int g, int b) { return r < 60 && g > 200 && b > 200; };
    for (int l = 0; l < 10; ++l) EXPECT_GT(CountShown(408, 152 + 16 * l, 48, 16, red), 0) << "row " << l;
    EXPECT_GT(CountShown(480, 224, 110, 24, cyan), 0) << "HI-TOTAL does not blink";
    // The cursor starts on YES, so one step down puts it on NO.
    Press(*s, KEY_DOWN);
    Press(*s, KEY_START);  // NO
    RunToEnd(*s);
    // A replay returns to the level select, where a world run goes to the hub.
    EXPECT_EQ(kw::frame_number, kw::FRAME_LEVEL_SELECT);
    EXPECT_EQ(kw::new_world_flag, 0);
}

TEST_F(WorldComplete, EscapeAtTheQuestionIsNoEvenWithTheCursorOnYes) {
    WorldRun(4, 100);
    // Starts at 1 so that the 0 below shows that Escape clears the flag, not that it was never
    // set.
    kw::progress_saved = 1;
    auto s = Open();
    RunToQuestion(*s);
    Press(*s, KEY_ESCAPE);
    EXPECT_EQ(s->mode(), WorldCompleteScreen::Mode::LEAVING);
    EXPECT_EQ(kw::progress_saved, 0);
    EXPECT_FALSE(std::filesystem::exists(kw::SaveFilePath())) << "nothing written";
    RunToEnd(*s);
    EXPECT_EQ(kw::frame_number, kw::FRAME_HUB);
}

TEST_F(WorldComplete, AReplayOfTheFinalWorldGoesToTheEndingWithoutTheRecordCheck) {
    kw::current_world = 15;
    kw::play_mode = kw::PLAY_REPLAY;
    kw::worlds_cleared = 15;
    // Every record is already beaten here, which after a replay of world 3 leads to the
    // congratulations. World 15 must go to the ending instead and leave worlds_cleared at 15.
    for (int w = 0; w < 15; ++w) {
        kw::best_scores[w] = kw::default_best_scores[w] + 1;
        kw::best_totals[w] = kw::default_best_totals[w] + 1;
    }
    auto s = Open();
    RunToQuestion(*s);
    Press(*s, KEY_ESCAPE);
    RunToEnd(*s);
    EXPECT_EQ(kw::frame_number, kw::FRAME_ENDING);
    EXPECT_EQ(kw::worlds_cleared, 15);
}

TEST_F(WorldComplete, AReplayThatCompletesEveryRecordGoesToTheCongratulations) {
    kw::current_world = 3;
    kw::play_mode = kw::PLAY_REPLAY;
    kw::worlds_cleared = 15;
    for (int w = 0; w < 15; ++w) {
        kw::best_scores[w] = kw::default_best_scores[w] + 1;
        // Only world 3, at index 2, still has its default total; all other records are one point
        // above theirs. This replay's total is the last one needed.
        kw::best_totals[w] = kw::default_best_totals[w] + (w == 2 ? 0 : 1);
    }
    // Dividing by ten loses at most 9 points over the ten levels and the extra 100 each adds 1000,
    // so the sum beats the default by at least 991.
    for (int l = 0; l < 10; ++l) kw::run_level_scores[l] = kw::default_best_totals[2] / 10 + 100;
    auto s = Open();
    RunToQuestion(*s);
    EXPECT_GT(kw::best_totals[2], kw::default_best_totals[2]);
    Press(*s, KEY_ESCAPE);
    RunToEnd(*s);
    EXPECT_EQ(kw::worlds_cleared, kw::SCORE_MASTER);
    EXPECT_EQ(kw::frame_number, kw::FRAME_CONGRATS);
    // The congratulations come in between: return_frame keeps the level select, where a replay
    // otherwise goes directly.
    EXPECT_EQ(kw::return_frame, kw::FRAME_LEVEL_SELECT);
}

TEST_F(WorldComplete, TheCountAlwaysArrivesEvenForTinyAndHugeTotals) {
    // Ten times 3 is 30, and 30 / 50 would be 0, a count that never moves, so the step is at least
    // 1. Ten times INT_MAX does not fit an int, so the total must stop at INT_MAX.
    const struct {
        const char* what;
        int level_score;
        int total;
        int step;
    } cases[] = {
        {"a total under fifty counts by one", 3, 30, 1},
        {"nothing at all", 0, 0, 1},
        {"ten maximal scores hold at the largest total", INT_MAX, INT_MAX, INT_MAX / 50},
    };
    for (const auto& c : cases) {
        // SetUp runs once per test, not per case, so the globals are reset here before each one.
        FreshState();
        WorldRun(6, c.level_score);
        auto s = Open();
        EXPECT_EQ(kw::current_total, c.total) << c.what;
        EXPECT_EQ(s->step(), c.step) << c.what;
        RunToQuestion(*s);
        EXPECT_EQ(s->mode(), WorldCompleteScreen::Mode::QUESTION) << c.what;
        // Fifty steps of 42949672 reach 2147483600, 47 short of INT_MAX. The last step has to stop
        // at the total, as a whole one would overflow.
        EXPECT_EQ(s->tally(), c.total) << c.what;
        // A sum that wrapped round would show up as a negative best total.
        EXPECT_GE(kw::best_totals[5], 0) << c.what;
        // The effect list is global and outlives the screen, which is destroyed at the end of each
        // pass.
        kw::effect_list.Clear();
    }
}

// A write that cannot be made: the data folder is a file's name, so no
// temporary file can be made beside "saved.dat".
TEST_F(WorldComplete, AFailedWriteShowsSaveErrorAndLeavesAsNoDoes) {
    const std::string blocked = data_.path() + "/not-a-folder";
    std::ofstream(blocked) << "x";
    plat::SetDataDir(blocked);
    WorldRun(1, 500);
    auto s = Open();
    RunToQuestion(*s);
    Press(*s, KEY_START);
    EXPECT_EQ(s->mode(), WorldCompleteScreen::Mode::SAVE_ERROR);
    EXPECT_EQ(kw::progress_saved, 0);
    Run(*s, 5);
    EXPECT_EQ(s->mode(), WorldCompleteScreen::Mode::SAVE_ERROR) << "the panel waits for a confirm";
    Press(*s, KEY_START);
    EXPECT_EQ(s->mode(), WorldCompleteScreen::Mode::LEAVING);
    RunToEnd(*s);
    EXPECT_EQ(kw::frame_number, kw::FRAME_HUB);
    EXPECT_EQ(kw::progress_saved, 0);
}

// The big letters where the table puts them, and the black bands.
TEST_F(WorldComplete, TheLettersAndBandsStandWhereTheyBelong) {
    WorldRun(1, 100);
    auto s = Open();
    for (int i = 0; i < 2000 && s->letters_finished() < WorldCompleteScreen::LETTER_COUNT; ++i) Run(*s, 1);
    // One more frame, so that the picture compared below is drawn with the last letter already at
    // rest.
    Run(*s, 1);
    // A copy, since the expected picture is now drawn over the screen's own pixels.
    const std::vector<std::uint32_t> shown = *plat::LastPresentedPixels();
    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    if (plat::Image bg = plat::LoadImage("incbin::world1background.png")) plat::DrawImage(bg, 0, 48);
    const struct {
        char letter;
        int x;
    } letters[] = {{'W', 20},  {'O', 83},  {'R', 125}, {'L', 167}, {'D', 197}, {'C', 276}, {'O', 318},
                   {'M', 360}, {'P', 423}, {'L', 465}, {'E', 495}, {'T', 537}, {'E', 578}};
    for (const auto& l : letters) {
        plat::Image img = plat::LoadImage(std::string("incbin::bigletter") + l.letter + ".png");
        ASSERT_TRUE(img) << l.letter;
        plat::DrawImage(img, float(l.x), 40);
    }
    int differ = 0;
    for (int y = 48; y < 92; ++y)  // below the top band, above the glitter and heading
        for (int x = 0; x < 640; ++x)
            if (plat::Screen().At(x, y) != shown[std::size_t(y) * 640 + x]) ++differ;
    // The 44 rows compared hold 28160 pixels, so a letter out of place by a little already exceeds
    // the limit.
    EXPECT_LT(differ, 80) << "only the glitter's sparkles may differ";
    // Steps of 37 sample 18 columns, from 0 to 629, in the top and bottom bands.
    for (int x = 0; x < 640; x += 37) {
        EXPECT_EQ(Shown(x, 10), 0) << x;
        EXPECT_EQ(Shown(x, 470), 0) << x;
    }
}

}  // namespace
