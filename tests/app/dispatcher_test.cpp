/*
 * These tests steer kw::DispatcherPass through the game's globals: a test sets kw::frame_number,
 * puts small screens into kw::screen_table, runs some passes and reads back what they left. The
 * passes run inside plat::RunProgram, whose result is the exit status: 0 after frame -1, 255 after
 * an unknown frame or a failed load. A screen passes control on by writing the next frame number,
 * and one that leaves it alone is run again. Because all of this state is shared, the fixtures
 * reset it before and after each test. Tests that need a picture use the second fixture, which
 * also opens a display on the Null backend.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/startup.h"
#include "core/controls.h"
#include "app/dispatcher.h"
#include "screens/savefile.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "core/effects.h"
#include "play/levelgrid.h"
#include "play/transitions.h"

namespace {

// Has no behaviour of its own; it is put into the effect list only so that a test can see whether
// the list was emptied.
class Marker : public plat::Object {};

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        kw::ResetGameState();
        kw::effect_list.Clear();
        // No screen of the game runs here unless a test puts one in.
        kw::screen_table = kw::ScreenTable{};
    }
    void TearDown() override {
        kw::ResetGameState();
        kw::effect_list.Clear();
        // The classic game test ends with this at 1, so it is put back before another test runs.
        kw::input_blocked = 0;
    }
    // Runs passes inside RunProgram; answers the exit status.
    static int RunPasses(int passes) {
        // The count is an upper limit. A pass that finds frame -1 does not come back to the loop,
        // so RunPasses(5) with frame -1 ends in its first pass with status 0.
        return plat::RunProgram([&] {
            for (int i = 0; i < passes; ++i) kw::DispatcherPass();
        });
    }
};

TEST_F(Dispatcher, UnknownFramesEndWithTheRuntimeError) {
    // 16 lies just above the highest frame in use and -2 just below the ending value -1. The
    // smallest int is written as a subtraction because 2147483648 does not fit an int, and a wider
    // literal would leave the list without a single element type.
    for (int frame : {16, -2, 100, -2147483647 - 1}) {
        kw::frame_number = frame;
        // gtest allows one stderr capture at a time, so each turn of the loop must fetch its text
        // before the next capture begins.
        testing::internal::CaptureStderr();
        const int status = RunPasses(1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 255) << frame;
        EXPECT_EQ(err, "Frame Number " + std::to_string(frame) + " does not exist.\n");
    }
}

TEST_F(Dispatcher, EachFrameRunsItsOwnScreen) {
    std::string ran;
    auto screen = [&](const char* name) {
        // The name is captured by value because the parameter is gone by the time the screen runs;
        // ran lives in the test body and can be shared by reference.
        return kw::OneStepScreen([&ran, name] {
            ran += name;
            kw::frame_number = -1;
        });
    };
    kw::screen_table[kw::FRAME_PLAY_LEVEL] = screen("play");
    kw::screen_table[kw::FRAME_DEMO] = screen("demo");
    kw::screen_table[kw::FRAME_LOGO] = screen("logo");
    kw::screen_table[kw::FRAME_FILE_SELECT] = screen("files");
    kw::screen_table[kw::FRAME_WORLD_COMPLETE] = screen("complete");
    kw::screen_table[kw::FRAME_LEVEL_SELECT] = screen("select");
    kw::screen_table[kw::FRAME_HUB] = screen("hub");
    kw::screen_table[kw::FRAME_INTRO] = screen("intro");
    kw::screen_table[kw::FRAME_BOSS_SCENE] = screen("boss");
    kw::screen_table[kw::FRAME_ENDING] = screen("ending");
    // The ending's screen has already set the frame to -1 when this is called, so "ending+check"
    // shows that the check belongs to the same pass. The other names carry no "+check", which
    // shows that their frames don't call it.
    kw::screen_table.check_score_master = [&] { ran += "+check"; };
    kw::screen_table[kw::FRAME_CONGRATS] = screen("congrats");
    kw::screen_table[kw::FRAME_CONTROLS] = screen("controls");
    // Frames 0 and 14 have their own tests with a display. Frames 7 and 8 do their work without a
    // screen from the table and are tested separately as well.
    const std::pair<int, std::string> frames[] = {
        {1, "play"},   {2, "demo"},  {3, "logo"},   {4, "files"},  {5, "complete"},        {6, "select"},
        {9, "hub"},    {10, "intro"}, {11, "boss"}, {12, "ending+check"}, {13, "congrats"}, {15, "controls"},
    };
    for (const auto& [frame, name] : frames) {
        ran.clear();
        kw::frame_number = frame;
        // The first pass runs the screen, which sets -1, and the second ends the program. A screen
        // run twice would leave its name twice in ran.
        EXPECT_EQ(RunPasses(2), 0) << frame;
        EXPECT_EQ(ran, name) << "frame " << frame;
    }
}

TEST_F(Dispatcher, FrameMinusOneEndsTheProgramWithStatusZero) {
    kw::frame_number = -1;
    EXPECT_EQ(RunPasses(5), 0);
}

TEST_F(Dispatcher, AScreenThatKeepsItsFrameNumberRunsAgain) {
    int runs = 0;
    kw::screen_table[kw::FRAME_PLAY_LEVEL] = kw::OneStepScreen([&] {
        ++runs;
        EXPECT_EQ(kw::frame_done, 0);  // cleared after every pass
        // Leaves a 1 behind on purpose, so that the check for 0 at the start of the next run has
        // something to prove.
        kw::frame_done = 1;
        if (runs == 3) kw::frame_number = 6;
    });
    int selects = 0;
    kw::screen_table[kw::FRAME_LEVEL_SELECT] = kw::OneStepScreen([&] {
        ++selects;
        kw::frame_number = -1;
        kw::frame_done = 1;
    });
    kw::frame_number = 1;
    // Ten is more than needed: three passes for the level, one for the level select and one that
    // meets -1 make five.
    EXPECT_EQ(RunPasses(10), 0);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(selects, 1);
}

TEST_F(Dispatcher, EveryPassStartsWithAlphaBlending) {
    // Starts from a different mode, so the alpha blending seen by the screen must have been set by
    // the pass itself.
    plat::SetBlend(plat::Blend::Light);
    kw::screen_table[kw::FRAME_DEMO] = kw::OneStepScreen([] {
        EXPECT_EQ(plat::GetBlend(), plat::Blend::Alpha);
        kw::frame_number = -1;
    });
    kw::frame_number = 2;
    EXPECT_EQ(RunPasses(3), 0);
}

TEST_F(Dispatcher, WorldCompleteAndHubLeaveTheEffectListEmpty) {
    kw::screen_table[kw::FRAME_WORLD_COMPLETE] = kw::OneStepScreen([] {
        kw::effect_list.AddLast(std::make_shared<Marker>());
        kw::frame_number = 9;
    });
    // The list is read from inside the hub's screen, because the marker added at frame 5 must be
    // gone before frame 9 starts. Starting at false makes the test fail if the hub never runs.
    bool empty_at_hub = false;
    kw::screen_table[kw::FRAME_HUB] = kw::OneStepScreen([&] {
        empty_at_hub = kw::effect_list.IsEmpty();
        kw::effect_list.AddLast(std::make_shared<Marker>());
        kw::frame_number = -1;
    });
    kw::frame_number = 5;
    EXPECT_EQ(RunPasses(3), 0);
    EXPECT_TRUE(empty_at_hub);
}

TEST_F(Dispatcher, TheEndingIsFollowedByTheRecordCheck) {
    std::string order;
    // The ending leaves the frame number alone, so it is the record check that ends the program.
    // The letters also give the order: a check made first would read "CE".
    kw::screen_table[kw::FRAME_ENDING] = kw::OneStepScreen([&] { order += "E"; });
    kw::screen_table.check_score_master = [&] {
        order += "C";
        kw::frame_number = -1;
    };
    kw::frame_number = 12;
    EXPECT_EQ(RunPasses(2), 0);
    EXPECT_EQ(order, "EC");
}

TEST_F(Dispatcher, FreshStartResetsProgressAndGoesToTheTitle) {
    // Everything the fresh start must reset is first given a value that differs from its reset
    // value, or the checks below would pass without any reset.
    kw::effect_list.AddLast(std::make_shared<Marker>());
    kw::score = kw::peak_score = 500;
    kw::current_world = 4;
    kw::current_level = 7;
    kw::worlds_cleared = 9;
    kw::file_slot = 2;
    kw::player_name = "KIP";
    kw::level_score_gain = kw::best_score_gain = kw::best_total_gain = 3;
    // Index 16 is the last best score, and [14][9] below is the last level score, so a reset loop
    // that stops one short is noticed.
    kw::best_scores[16] = 1;
    kw::best_totals[3] = 1;
    kw::level_scores[14][9] = 77;
    kw::level_names[2][3] = "OLD";
    kw::best_score_levels[5] = 4;
    kw::shown_best_score = kw::shown_best_score_level = kw::current_total = 12;
    // Left as they are.
    kw::play_mode = 1;
    kw::retries = 2;
    kw::run_level_scores[0] = 900;
    kw::progress_saved = 1;
    kw::new_world_flag = 1;

    kw::frame_number = 7;
    // Frame 7 needs no screen, so the empty table will do. With a single pass the new frame number
    // 0 can be read before it is acted on.
    EXPECT_EQ(RunPasses(1), 0);
    EXPECT_EQ(kw::frame_number, 0);
    EXPECT_TRUE(kw::effect_list.IsEmpty());
    EXPECT_EQ(kw::score + kw::peak_score + kw::current_world + kw::current_level, 0);
    EXPECT_EQ(kw::worlds_cleared + kw::file_slot, 0);
    EXPECT_EQ(kw::player_name, "");
    EXPECT_EQ(kw::level_score_gain + kw::best_score_gain + kw::best_total_gain, 0);
    // Best scores and best totals go back to their default tables, not to zero, while the levels,
    // level scores and names are emptied.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(kw::best_scores[i], kw::default_best_scores[i]);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(kw::best_totals[i], kw::default_best_totals[i]);
        EXPECT_EQ(kw::best_score_levels[i], 0);
        for (int j = 0; j < 10; ++j) {
            EXPECT_EQ(kw::level_scores[i][j], 0);
            EXPECT_EQ(kw::level_names[i][j], "");
        }
    }
    EXPECT_EQ(kw::shown_best_score + kw::shown_best_score_level + kw::current_total, 0);
    EXPECT_EQ(kw::play_mode, 1);
    EXPECT_EQ(kw::retries, 2);
    EXPECT_EQ(kw::run_level_scores[0], 900);
    EXPECT_EQ(kw::progress_saved, 1);
    EXPECT_EQ(kw::new_world_flag, 1);
    // The title playlist was built and its first song chosen.
    EXPECT_EQ(kw::music->musiclist1[0], "titleI.ogg");
}

// A save file of three slots, the second (slot 1) with a few records above
// and below the defaults.
int FakeReader(kw::SaveNames& names, kw::SaveHighestWorlds& worlds, kw::SaveLevelScores& level_scores,
               kw::SaveLevelNames& level_names, kw::SaveBestScores& best_scores,
               kw::SaveBestScoreLevels& best_score_levels, kw::SaveBestTotals& best_totals) {
    // Slot 0 gets a different name, so a load that mixes up the slots shows as "ANN" instead of
    // "KIP".
    names[0] = "ANN";
    names[1] = "KIP";
    worlds[1] = 3;
    best_scores[1][2] = 50000;    // below the default 110000
    best_scores[1][0] = 95000;    // above the default 80000
    best_scores[1][15] = 0;       // classic sets: raised too
    best_scores[1][16] = 600000;  // above 500000
    best_score_levels[1][0] = 7;
    best_score_levels[1][1] = 0;
    // The first total lies under its default of 400000 and must be raised; the last one lies above
    // its own and must survive.
    best_totals[1][0] = 123;
    best_totals[1][14] = 999999;
    level_scores[1][0][9] = 4321;
    level_names[1][0][9] = "THE END";
    level_scores[0][0][0] = 1;  // another slot's values stay out
    // A nonzero answer means the file was read; the failing reader below answers 0.
    return 1;
}

// Writes a name before it reports failure, which lets the test prove that a half-read file never
// reaches the game's own variables.
int FailingReader(kw::SaveNames& names, kw::SaveHighestWorlds&, kw::SaveLevelScores&, kw::SaveLevelNames&,
                  kw::SaveBestScores&, kw::SaveBestScoreLevels&, kw::SaveBestTotals&) {
    names[0] = "HALF";
    return 0;
}

TEST_F(Dispatcher, LoadingASlotRaisesRecordsToTheDefaultsAndGoesToTheHub) {
    kw::screen_table.save_file_reader = FakeReader;
    // The slot is the first index into every table the reader fills.
    kw::file_slot = 1;
    kw::frame_number = 8;
    EXPECT_EQ(RunPasses(1), 0);
    EXPECT_EQ(kw::frame_number, 9);
    EXPECT_EQ(kw::player_name, "KIP");
    EXPECT_EQ(kw::worlds_cleared, 3);
    // Each record becomes the larger of the saved and the default value: entry 2 is max(50000,
    // 110000) = 110000 and entry 0 is max(95000, 80000) = 95000.
    EXPECT_EQ(kw::best_scores[2], 110000);
    EXPECT_EQ(kw::best_scores[0], 95000);
    EXPECT_EQ(kw::best_scores[15], 200000);
    EXPECT_EQ(kw::best_scores[16], 600000);
    // The levels that belong to the best scores are taken from the file as they stand, even a 0.
    EXPECT_EQ(kw::best_score_levels[0], 7);
    EXPECT_EQ(kw::best_score_levels[1], 0);
    EXPECT_EQ(kw::best_totals[0], 400000);
    EXPECT_EQ(kw::best_totals[14], 999999);
    EXPECT_EQ(kw::level_scores[0][9], 4321);
    EXPECT_EQ(kw::level_names[0][9], "THE END");
    // Slot 0 holds a 1 at this place, so a 0 here shows that only slot 1 was copied.
    EXPECT_EQ(kw::level_scores[0][0], 0);
    EXPECT_EQ(kw::progress_saved, 1);
}

TEST_F(Dispatcher, AFailedLoadEndsWithTheLoadErrorAndChangesNothing) {
    kw::player_name = "SAME";
    kw::best_scores[0] = 5;
    // Both readers are wrapped in SaveFileReader so that the list has one element type. The game's
    // own reader is expected to fail here too, with the same message.
    for (auto reader : {kw::SaveFileReader(FailingReader), kw::SaveFileReader(kw::ReadSaveFile)}) {
        kw::screen_table.save_file_reader = reader;
        kw::frame_number = 8;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunPasses(1), 255);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Load Error at Frame 8\n");
        EXPECT_EQ(kw::player_name, "SAME");
        EXPECT_EQ(kw::best_scores[0], 5);
        // The frame stays at 8, so a failed load does not move on to the hub.
        EXPECT_EQ(kw::frame_number, 8);
    }
}

// Counts its frames and presents each one, as every screen does.
class CountingScreen : public kw::GameScreen {
public:
    // The screen is handed over as a unique_ptr, so the count is kept in the test, where it can be
    // read once the screen is gone.
    explicit CountingScreen(int& updates, int stop_after) : updates_(updates), stop_after_(stop_after) {}
    void Frame() override {
        // The count runs on from whatever it held before, so stop_after is a total over all
        // screens that share it. The picture is presented after the flag is set, so the last
        // update shows one too.
        if (++updates_ >= stop_after_) kw::frame_done = 1;
        kw::PresentScreen();
    }

private:
    int& updates_;
    int stop_after_;
};

class DispatcherWithDisplay : public Dispatcher {
protected:
    void SetUp() override {
        Dispatcher::SetUp();
        plat::ClearFlipHooks();
        // The backend has to be chosen before it is initialised, and initialised before the
        // display is opened.
        plat::SelectBackend(plat::BackendKind::Null);
        plat::InitBackend();
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(plat::OpenDisplay(640, 480, 0, 60));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the display closes before the game state is reset.
        plat::CloseDisplay();
        Dispatcher::TearDown();
    }
};

TEST_F(DispatcherWithDisplay, TheClassicGameRunsOnAFreshGridAndReturnsToTheHub) {
    // A leftover cell from some earlier level, which must be gone by the end of the pass.
    kw::level_grid[3][4][0] = "1";
    int updates = 0, version = 0;
    bool grid_empty = false;
    kw::screen_table[kw::FRAME_CLASSIC] = [&]() -> std::unique_ptr<kw::GameScreen> {
        // This gives 17 - 15 = 2 only if the world number is still untouched when the dispatcher
        // makes the screen.
        version = kw::current_world - 15;
        return std::make_unique<CountingScreen>(updates, 4);
    };
    kw::current_world = 17;
    kw::frame_number = 14;
    // A song chosen before the classic game is still the chosen one after
    // it: the menu playlist is only built.
    kw::music->fadeCounter = 5.0f;
    kw::music->started = 1;
    const long before = plat::PresentedFrames();
    // One pass keeps updating the screen until frame_done is set, so all four updates fall into a
    // single call. The grid is read straight after it, still inside the program.
    EXPECT_EQ(plat::RunProgram([&] {
                  kw::DispatcherPass();
                  grid_empty = kw::level_grid[3][4][0].empty();
              }),
              0);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(plat::PresentedFrames() - before, 4);  // one picture per update
    EXPECT_TRUE(grid_empty);
    EXPECT_EQ(kw::input_blocked, 1);  // the classic game clears it when it takes input
    EXPECT_EQ(kw::frame_number, 9);
    EXPECT_EQ(kw::music->musiclist1[0], "filemenuL.ogg");
    EXPECT_EQ(kw::music->musiclist1[3], "congratsL.ogg");
    EXPECT_EQ(kw::music->index, 4);
    EXPECT_EQ(kw::music->fadeCounter, 5.0f) << "no song was selected";
    EXPECT_EQ(kw::music->started, 1) << "no song was selected";
}

// Notes the tune in slot 0 of the playlist while the classic game runs.
class TuneCheck : public kw::GameScreen {
public:
    explicit TuneCheck(std::string& tune) : tune_(tune) {}
    void Frame() override {
        // The tune has to be read while the screen runs, because the menu playlist takes over slot
        // 0 once the classic game ends.
        tune_ = kw::music->musiclist1[0];
        kw::frame_done = 1;
    }

private:
    std::string& tune_;
};

TEST_F(DispatcherWithDisplay, TheClassicSetIsTheWorldLessFifteenAndItsTuneIsBuilt) {
    // World 16 gives set 1 with the "retro1" tune and world 17 gives set 2 with "retro2".
    for (int world : {16, 17}) {
        int version = 0;
        std::string tune;
        kw::screen_table[kw::FRAME_CLASSIC] = [&]() -> std::unique_ptr<kw::GameScreen> {
            version = kw::current_world - 15;
            return std::make_unique<TuneCheck>(tune);
        };
        kw::current_world = world;
        kw::frame_number = 14;
        EXPECT_EQ(plat::RunProgram([] { kw::DispatcherPass(); }), 0);
        EXPECT_EQ(version, world - 15);
        EXPECT_EQ(tune, world == 16 ? "retro1 L.ogg" : "retro2 L.ogg");
        EXPECT_EQ(kw::frame_number, 9);
    }
}

TEST_F(DispatcherWithDisplay, TheTitleScreenIsMadeAnewAndUpdatedUntilDone) {
    int made = 0, updates = 0;
    kw::screen_table[kw::FRAME_TITLE] = [&]() -> std::unique_ptr<kw::GameScreen> {
        ++made;
        // The count is shared and not reset, so the first screen stops at 3 and the second at 6,
        // three updates each. That also needs frame_done to be cleared between the passes.
        return std::make_unique<CountingScreen>(updates, 3 * made);
    };
    kw::frame_number = 0;
    EXPECT_EQ(RunPasses(2), 0);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(kw::frame_number, 0);
}

// Notes, at its first update, the inverse star irises in the effect list and
// whether they open the picture.
class IrisCheck : public kw::GameScreen {
public:
    IrisCheck(int& irises, int& opening) : irises_(irises), opening_(opening) {}
    void Frame() override {
        if (first_) {
            // Each visits only the objects of the given type. The first_ flag keeps a second
            // update from counting the same iris again.
            kw::effect_list.Each<kw::polygoninverse>([&](kw::polygoninverse& p, const plat::LinkPtr&) {
                ++irises_;
                opening_ += p.fadein != 0 ? 1 : 0;
            });
            first_ = false;
        }
        kw::frame_number = -1;
        kw::frame_done = 1;
    }

private:
    int& irises_;
    int& opening_;
    bool first_ = true;
};

TEST_F(DispatcherWithDisplay, TheTitleScreenOpensWithTheInverseStarIris) {
    int irises = 0, opening = 0;
    kw::screen_table[kw::FRAME_TITLE] = [&]() -> std::unique_ptr<kw::GameScreen> {
        return std::make_unique<IrisCheck>(irises, opening);
    };
    kw::frame_number = 0;
    EXPECT_EQ(RunPasses(1), 0);
    EXPECT_EQ(irises, 1);
    EXPECT_EQ(opening, 1);
}

TEST_F(DispatcherWithDisplay, TheFramesLeadFromTheFirstRunPageToTheTitle) {
    // The game's own table must be put in first, since assigning it later would wipe out the three
    // replacements below. Frame 10 therefore runs the real intro.
    kw::screen_table = kw::GameScreens();
    kw::frame_number = 15;
    std::string path;
    // The controls page and the logo wait for a key and for time (their own
    // tests play them); here each hands over at once to where it leads.
    kw::screen_table[kw::FRAME_CONTROLS] = kw::OneStepScreen([] { kw::frame_number = kw::FRAME_LOGO; });
    kw::screen_table[kw::FRAME_LOGO] = kw::OneStepScreen([] { kw::frame_number = kw::FRAME_INTRO; });
    kw::screen_table[kw::FRAME_TITLE] = kw::OneStepScreen([] { kw::frame_number = -1; });
    const int status = plat::RunProgram([&] {
        for (int i = 0; i < 10; ++i) {
            // The number is noted before its pass, so the final -1 is recorded too; that pass ends
            // the program and no seventh entry follows. The step from 10 to 7 is the intro's, and
            // from 7 to 0 the fresh start's.
            path += std::to_string(kw::frame_number) + " ";
            kw::DispatcherPass();
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(path, "15 3 10 7 0 -1 ");
}

}  // namespace
