// The planet hub: which planets the carousel holds and where it starts, how
// the rocket turns and the carousel steps, what each choice does (a world
// run with its retries, a world's records, the final world, the classic
// sets, SAVE, the question on Escape), and its panel where the hub draws it.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "play/records.h"
#include "screens/hub.h"
#include "screens/savefile.h"
#include "screens_support.h"

namespace {

using kw::PlanetSelectScreen;
using kwtest::KEY_ESCAPE;
using kwtest::KEY_LEFT;
using kwtest::KEY_RIGHT;
using kwtest::KEY_START;

// Fixture for the hub tests. Progress lives in kw globals, so a test sets worlds_cleared,
// current_world and the records first and calls Open after that, since the carousel is checked as
// soon as Open returns. Planet indices run EXIT 0, SAVE 1, Duvidur 2, then world w at w + 2, with
// the two classic sets at 17 and 18.
class Hub : public kwtest::ScreenTest {
protected:
    // Enters the hub and lets its opening transition run out.
    std::unique_ptr<PlanetSelectScreen> Open() {
        auto hub = std::make_unique<PlanetSelectScreen>();
        hub->Enter();
        RunWhileTransition(*hub);
        return hub;
    }
    // One step of the carousel to the right or left, run until it rests.
    void Step(PlanetSelectScreen& hub, int key) {
        // The key is held for one frame only, so a single step is asked for and the carousel does
        // not go on to the next planet.
        Hold(key);
        Run(hub, 1);
        Release(key);
        // The step counter is still 0 while the rocket turns, so waiting for 0 alone would end
        // before the step began. The loop first has to see it leave 0, then come back. A turn
        // takes up to 18 frames and a step 32, which fits in the 80; if nothing moves, the helper
        // just returns and the caller's check of selected() fails.
        bool moved = false;
        for (int i = 0; i < 80 && !(moved && hub.step_counter() == 0); ++i) {
            Run(hub, 1);
            moved = moved || hub.step_counter() != 0;
        }
    }
    // The picture the SAVE planet shows.
    static plat::Image SavePicture(const PlanetSelectScreen& hub) {
        // Looked up by index and not by position, because planets() is kept in drawing order with
        // the front planet last. The result is null when no SAVE planet is held.
        for (const kw::PlanetSelect& p : hub.planets())
            if (p.index == PlanetSelectScreen::SAVE_PLANET) return p.picture;
        return nullptr;
    }
    // Clears the first `n` worlds with records that beat every default.
    static void ClearWorlds(int n, bool beat_records) {
        // With beat_records false only the count changes and the records stay as they were. With
        // it true, all WORLD_COUNT worlds get a record one point above the default, whatever `n`
        // is.
        kw::worlds_cleared = n;
        for (int w = 0; w < kw::WORLD_COUNT && beat_records; ++w) {
            kw::best_scores[w] = kw::default_best_scores[w] + 1;
            kw::best_totals[w] = kw::default_best_totals[w] + 1;
        }
    }
};

// Up to 13 cleared the count is cleared + 4: EXIT, SAVE, Duvidur, the cleared worlds and the next
// one. World 14 is the last with a planet of its own, so 14 and 15 stay at 17, and 16 adds the two
// classic sets. Counts out of range are clamped: -3 acts like 0 and 40 like 16.
TEST_F(Hub, TheCarouselHoldsThePlanetsTheFileHasReached) {
    const struct {
        int cleared, planets;
    } cases[] = {{0, 4}, {1, 5}, {13, 17}, {14, 17}, {15, 17}, {16, 19}, {-3, 4}, {40, 19}};
    for (const auto& c : cases) EXPECT_EQ(PlanetSelectScreen::PlanetCount(c.cleared), c.planets) << c.cleared;
}

// World 0 means the player is not coming back from a world. Then the newest world is faced: 5
// cleared makes that world 6, at planet 6 + 2 = 8. Coming back from world 3 gives 3 + 2 = 5. The
// classic sets run the other way round, 16 to planet 18 and 17 to planet 17.
TEST_F(Hub, TheCarouselStartsOnThePlanetOfWhereTheGameComesFrom) {
    const struct {
        const char* what;
        int world, cleared, first;
    } cases[] = {
        {"a fresh file faces Duvidur", 0, 0, 2},
        {"a loaded file faces its newest world", 0, 5, 8},
        {"with fourteen cleared, world 14", 0, 14, 16},
        {"with fifteen cleared, Duvidur", 0, 15, 2},
        {"a score master, Duvidur", 0, 16, 2},
        {"back from world 3", 3, 5, 5},
        {"back from Duvidur", 15, 15, 2},
        {"back from the first classic set", 16, 16, 18},
        {"back from the second classic set", 17, 16, 17},
        // Out of step with the carousel: kept on a planet that is there.
        {"a world beyond the planets shown", 9, 2, 5},
        {"a classic set on a carousel without it", 16, 3, 6},
        {"worlds cleared out of range", 0, 99, 2},
    };
    for (const auto& c : cases) {
        const int count = PlanetSelectScreen::PlanetCount(c.cleared);
        const int first = PlanetSelectScreen::FirstPlanet(c.world, c.cleared, count);
        EXPECT_EQ(first, c.first) << c.what;
        // Whatever world and count go in, the result must be an index the carousel really holds.
        // World 9 would be planet 11, but two cleared worlds give only 6 planets, so the last one,
        // 5, is taken.
        EXPECT_GE(first, 0) << c.what;
        EXPECT_LT(first, count) << c.what;
    }
}

TEST_F(Hub, AFreshFileShowsFourPlanetsFacingDuvidurWhichCannotBeChosenYet) {
    auto hub = Open();
    ASSERT_EQ(hub->planets().size(), 4u);
    EXPECT_EQ(kw::planet_count, 4);
    EXPECT_EQ(hub->selected(), PlanetSelectScreen::DUVIDUR_PLANET);
    EXPECT_EQ(hub->shown(), PlanetSelectScreen::DUVIDUR_PLANET);
    Press(*hub, KEY_START);
    // A few more frames, so that an action that only started after the press would show up too.
    Run(*hub, 5);
    EXPECT_EQ(hub->pending(), PlanetSelectScreen::Action::NONE) << "Duvidur waits for fourteen power items";
    EXPECT_FALSE(kw::TransitionRunning());
    // The front planet is Duvidur, at the front of the orbit and drawn last.
    const kw::PlanetSelect& front = hub->planets().back();
    EXPECT_EQ(front.index, PlanetSelectScreen::DUVIDUR_PLANET);
    EXPECT_FLOAT_EQ(front.x, 320);
    EXPECT_FLOAT_EQ(front.y, 320);
}

TEST_F(Hub, OneStepRightTurnsTheRocketThenMovesToWorldOneAndStartsItsRun) {
    auto hub = Open();
    Hold(KEY_RIGHT);
    Run(*hub, 1);
    Release(KEY_RIGHT);
    // The first step of a visit turns the rocket from upright in 9 frames.
    int frames = 0;
    // Counts the frames run after the key is let go. The cap of 20 ends the loop if the rocket
    // never gets there, and the checks below then fail instead of hanging.
    while (hub->selected() == PlanetSelectScreen::DUVIDUR_PLANET && frames < 20) {
        Run(*hub, 1);
        ++frames;
    }
    EXPECT_EQ(hub->tilt(), 90);
    EXPECT_EQ(frames, 1 + 9) << "the frame that reads the press, then 9 frames of turning";
    EXPECT_EQ(hub->selected(), 3);
    EXPECT_EQ(hub->shown(), PlanetSelectScreen::DUVIDUR_PLANET) << "the panel changes at half-step";
    // 40 frames are more than the 32 of a step, so the carousel is at rest and the panel has
    // caught up with the selection.
    Run(*hub, 40);
    EXPECT_EQ(hub->step_counter(), 0);
    EXPECT_EQ(hub->shown(), 3);

    kw::score = 0;
    Press(*hub, KEY_START);
    RunWhileTransition(*hub);
    // The choice is carried out once the transition is over, so one more frame is needed before
    // frame_done and the next frame number are set.
    Run(*hub, 1);
    EXPECT_TRUE(kw::frame_done);
    EXPECT_EQ(kw::frame_number, kw::FRAME_PLAY_LEVEL);
    EXPECT_EQ(kw::current_world, 1);
    EXPECT_EQ(kw::current_level, 1);
    EXPECT_EQ(kw::play_mode, kw::PLAY_WORLD_RUN);
    EXPECT_EQ(kw::retries, 3);
    EXPECT_EQ(kw::score, 0) << "the hub leaves the score alone";
}

// Five cleared worlds give 9 planets and a start on 8, so four steps go 8, 0, 1, 2, 3, which is (8
// + 4) % 9.
TEST_F(Hub, HoldingRightStepsOnePlanetEveryThirtyTwoFramesOnceTheRocketFacesRight) {
    ClearWorlds(5, false);
    auto hub = Open();
    const int start = hub->selected();
    Hold(KEY_RIGHT);
    std::vector<int> steps;  // frames at which the selection moved
    int last = start;
    // 9 frames of turning and four steps of 32 make 137 frames, which ends before a fifth step can
    // move the selection. Only the gaps between steps are compared, so the frame of the first one
    // does not matter.
    for (int f = 1; f <= 9 + 32 * 4; ++f) {
        Run(*hub, 1);
        if (hub->selected() != last) {
            steps.push_back(f);
            last = hub->selected();
        }
    }
    Release(KEY_RIGHT);
    ASSERT_EQ(steps.size(), 4u);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], 32) << i;
    EXPECT_EQ(hub->selected(), (start + 4) % 9) << "wrapping past the last planet to EXIT";
}

// From 90 to -90 the rocket turns through 180 degrees, twice the quarter turn of a visit's first
// step, and the selection waits until the turn is done.
TEST_F(Hub, AStepTheOtherWayFirstTurnsTheRocketRound) {
    auto hub = Open();
    Step(*hub, KEY_RIGHT);
    EXPECT_EQ(hub->tilt(), 90);
    Hold(KEY_LEFT);
    Run(*hub, 1);
    Release(KEY_LEFT);
    int frames = 0;
    while (hub->selected() == 3 && frames < 40) {
        Run(*hub, 1);
        ++frames;
    }
    EXPECT_EQ(frames, 1 + 18) << "the frame that reads the press, then 180 degrees at 10 a frame";
    EXPECT_EQ(hub->tilt(), -90);
    EXPECT_EQ(hub->selected(), 2);
}

// What Duvidur does depends on worlds_cleared: nothing on a fresh file, the scene before the final
// world at 14, and the records of world 15 once that is cleared.
TEST_F(Hub, FourteenWorldsClearedLeadDuvidurToTheSceneBeforeTheFinalWorld) {
    ClearWorlds(14, false);
    auto hub = Open();
    ASSERT_EQ(hub->planets().size(), 17u);
    EXPECT_EQ(hub->selected(), 16) << "world 14";
    for (int i = 0; i < 3; ++i) Step(*hub, KEY_RIGHT);  // 16 -> EXIT -> SAVE -> Duvidur
    ASSERT_EQ(hub->selected(), PlanetSelectScreen::DUVIDUR_PLANET);
    Press(*hub, KEY_START);
    RunWhileTransition(*hub);
    Run(*hub, 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_BOSS_SCENE);
    EXPECT_EQ(kw::current_world, 15);
    EXPECT_EQ(kw::play_mode, kw::PLAY_WORLD_RUN);
    const int retries = kw::retries;
    // Computing the retries again with current_world at 15 must change nothing. A difference would
    // mean the hub computed them before it set the world.
    kw::ComputeRetries();
    EXPECT_EQ(kw::retries, retries) << "retries computed for world 15";
}

TEST_F(Hub, FifteenWorldsClearedOpenDuvidursRecords) {
    ClearWorlds(15, false);
    auto hub = Open();
    EXPECT_EQ(hub->selected(), PlanetSelectScreen::DUVIDUR_PLANET);
    Press(*hub, KEY_START);
    RunWhileTransition(*hub);
    Run(*hub, 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_LEVEL_SELECT);
    EXPECT_EQ(kw::current_world, 15);
}

// Three cleared worlds put worlds 1 to 4 on planets 3 to 6. Planets 4 and 5 are cleared worlds and
// open their records, while planet 6 is world 4, still to be cleared, and starts a run.
TEST_F(Hub, AClearedWorldOpensItsRecordsAndTheNewestWorldStartsARun) {
    const struct {
        int planet;
        int frame;
    } cases[] = {{4, kw::FRAME_LEVEL_SELECT}, {5, kw::FRAME_LEVEL_SELECT}, {6, kw::FRAME_PLAY_LEVEL}};
    for (const auto& c : cases) {
        // The cases share the kw globals, so each begins from a clean state, and the effect list
        // is emptied at the end to keep one case's effects out of the next hub.
        FreshState();
        ClearWorlds(3, false);
        kw::current_world = c.planet - 2;  // as if back from that world
        auto hub = Open();
        ASSERT_EQ(hub->selected(), c.planet);
        Press(*hub, KEY_START);
        RunWhileTransition(*hub);
        Run(*hub, 1);
        EXPECT_EQ(kw::frame_number, c.frame) << c.planet;
        EXPECT_EQ(kw::current_world, c.planet - 2);
        kw::effect_list.Clear();
    }
}

TEST_F(Hub, AScoreMasterSeesNineteenPlanetsAndTheClassicSets) {
    // The count of 16 goes with records above every default, the state of a score master.
    ClearWorlds(16, true);
    kw::current_world = 16;  // back from the first classic set
    auto hub = Open();
    ASSERT_EQ(hub->planets().size(), 19u);
    EXPECT_EQ(hub->selected(), PlanetSelectScreen::CLASSIC_SET1_PLANET);
    Press(*hub, KEY_START);
    RunWhileTransition(*hub);
    Run(*hub, 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_CLASSIC);
    EXPECT_EQ(kw::current_world, 16);
    EXPECT_EQ(kw::current_level, 0);
}

TEST_F(Hub, SaveTwiceInARowSavesOnce) {
    ClearWorlds(2, false);
    kw::player_name = "KIP";
    kw::current_world = 0;
    auto hub = Open();
    // The start is world 3 on planet 5, four steps left of which lies SAVE on planet 1. The limit
    // of 6 leaves some room and still ends if SAVE is never reached.
    for (int i = 0; i < 6 && hub->selected() != PlanetSelectScreen::SAVE_PLANET; ++i) Step(*hub, KEY_LEFT);
    ASSERT_EQ(hub->selected(), PlanetSelectScreen::SAVE_PLANET);
    ASSERT_EQ(kw::progress_saved, 0);
    const plat::Image normal = SavePicture(*hub);
    Press(*hub, KEY_START);
    EXPECT_EQ(kw::progress_saved, 1);
    EXPECT_NE(SavePicture(*hub), normal) << "the SAVE planet shows it is saved";
    const std::string file = kw::SaveFilePath();
    ASSERT_TRUE(std::filesystem::exists(file));
    // With the file removed, a second write would be seen by the file coming back.
    std::filesystem::remove(file);
    Press(*hub, KEY_START);
    Run(*hub, 3);
    EXPECT_FALSE(std::filesystem::exists(file)) << "the second confirm writes nothing";
    EXPECT_EQ(hub->mode(), PlanetSelectScreen::Mode::BROWSING);
    EXPECT_EQ(hub->pending(), PlanetSelectScreen::Action::NONE);
}

// A write that cannot be made (the data folder is a file's name): SAVE ERROR
// until a confirm, then browsing again with the progress unsaved and the SAVE
// planet in its normal look.
TEST_F(Hub, AFailedSaveShowsSaveErrorUntilAConfirm) {
    // A plain file stands where the data folder should be, so no save file can be created under
    // that path.
    const std::string blocked = data_.path() + "/not-a-folder";
    std::ofstream(blocked) << "x";
    plat::SetDataDir(blocked);
    kw::current_world = 0;
    auto hub = Open();
    for (int i = 0; i < 3 && hub->selected() != PlanetSelectScreen::SAVE_PLANET; ++i) Step(*hub, KEY_LEFT);
    ASSERT_EQ(hub->selected(), PlanetSelectScreen::SAVE_PLANET);
    const plat::Image normal = SavePicture(*hub);
    // Two null pictures would compare equal at the end of the test, so the picture has to be there
    // first.
    ASSERT_TRUE(normal);
    Press(*hub, KEY_START);
    EXPECT_EQ(hub->mode(), PlanetSelectScreen::Mode::SAVE_ERROR);
    EXPECT_EQ(kw::progress_saved, 0);
    // The rocket faces left after the step to SAVE, so a step right would need 18 frames of
    // turning before the selection moved. 40 frames are enough to show that it does not.
    Hold(KEY_RIGHT);
    Run(*hub, 40);
    Release(KEY_RIGHT);
    EXPECT_EQ(hub->selected(), PlanetSelectScreen::SAVE_PLANET) << "the panel holds the carousel";
    Press(*hub, KEY_START);
    EXPECT_EQ(hub->mode(), PlanetSelectScreen::Mode::BROWSING);
    EXPECT_EQ(hub->pending(), PlanetSelectScreen::Action::NONE);
    EXPECT_EQ(SavePicture(*hub), normal);
}

TEST_F(Hub, EscapeAsksAndEscapeAgainLeavesForTheTitle) {
    auto hub = Open();
    Press(*hub, KEY_ESCAPE);
    EXPECT_EQ(hub->mode(), PlanetSelectScreen::Mode::EXIT_QUESTION);
    // The press that opens the question must not also answer it, or one Escape would leave the
    // hub.
    EXPECT_EQ(hub->pending(), PlanetSelectScreen::Action::NONE) << "one Escape acts once";
    Press(*hub, KEY_START);  // the cursor starts on NO
    EXPECT_EQ(hub->mode(), PlanetSelectScreen::Mode::BROWSING);
    Press(*hub, KEY_ESCAPE);
    EXPECT_EQ(hub->mode(), PlanetSelectScreen::Mode::EXIT_QUESTION);
    Press(*hub, KEY_ESCAPE);
    // TITLE stays pending while the transition runs, and the frame number changes only in the
    // frame after it.
    EXPECT_EQ(hub->pending(), PlanetSelectScreen::Action::TITLE);
    RunWhileTransition(*hub);
    Run(*hub, 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_FRESH_START);
}

TEST_F(Hub, TheNewWorldBannerBelongsToTheFirstVisitAfterAWorldWasCompleted) {
    ClearWorlds(1, false);
    kw::new_world_flag = 1;
    auto hub = Open();
    Run(*hub, 1);
    // Magenta-free purple letters along the top edge.
    auto purple = [](int r, int g, int b) { return r > 150 && g < 40 && b > 150; };
    EXPECT_GT(CountShown(152, 0, 330, 24, purple), 20);
    // Leaving the hub clears the flag, so the banner is not shown again on the next visit.
    hub->Leave();
    EXPECT_EQ(kw::new_world_flag, 0);
}

// The panel of the front planet where the hub draws it: the same panel and
// texts drawn one by one over the same background match it pixel for pixel.
TEST_F(Hub, TheDuvidurPanelOfAFreshFileStandsWhereItBelongs) {
    auto hub = Open();
    Run(*hub, 1);
    // Copied, because the drawing below goes over the same screen and the picture has to be kept
    // for the comparison.
    const std::vector<std::uint32_t> shown = *plat::LastPresentedPixels();

    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    if (plat::Image bg = plat::LoadImage("incbin::filemenubg.png")) plat::DrawImage(bg, 0, 0);
    kw::DrawPanel(184, 384, 272, 104, 0x00007F, 0x00007F, 1);
    kw::DrawTitleText("DUVIDUR", 288, 400, 0x0000FF, 0xAFAFFF);
    kw::large_font->draw("FIND ALL 14 POWER ITEMS FOR", 216, 432);
    kw::large_font->draw("THE PLANET TO REPEL THE", 232, 448);
    kw::large_font->draw("SCORTCHING METEORS!", 248, 464);
    int differ = 0;
    // The panel is 104 high from y 384 and would reach 488, so the rows stop at the screen's edge,
    // 480. Across, 184 + 272 gives 456.
    for (int y = 384; y < 480; ++y)
        for (int x = 184; x < 456; ++x)
            if (plat::Screen().At(x, y) != shown[std::size_t(y) * 640 + x]) ++differ;
    EXPECT_EQ(differ, 0);
}

TEST_F(Hub, AWorldPanelMarksBeatenRecordsWithThePowerItem) {
    ClearWorlds(3, false);
    // The record arrays count worlds from 0, so index 1 is world 2. Its total stays at the
    // default, which gives one beaten and one unbeaten line in the same panel.
    kw::best_scores[1] = kw::default_best_scores[1] + 10;  // world 2's best score beaten
    kw::current_world = 2;
    auto hub = Open();
    Run(*hub, 1);
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 200 && b < 60; };
    auto cyan = [](int r, int g, int b) { return r < 60 && g > 200 && b > 200; };
    EXPECT_GT(CountShown(304, 440, 64, 16, yellow), 10) << "HI-SCORE beaten";
    // The beaten line must be yellow throughout, so no cyan may be left in its box.
    EXPECT_EQ(CountShown(304, 440, 64, 16, cyan), 0);
    EXPECT_GT(CountShown(304, 456, 64, 16, cyan), 10) << "HI-TOTAL not beaten";
    // The world's icon in its black frame.
    EXPECT_NE(Shown(240, 424), 0);
}

}  // namespace
