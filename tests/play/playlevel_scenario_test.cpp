// Level play through the real program: fixture worlds in the level file
// format, scripted input and the state line at the end. The hero comes out of
// the entry portal 142 frames after the level starts (the opening star, then
// the portal's 40 frames).
#include <optional>
#include <string>
#include <vector>

#include "play/playlevel_support.h"

namespace {

using kwtest::Cell;
using kwtest::FixtureLevel;
using kwtest::Input;
using kwtest::Level;
using kwtest::RunGame;
using kwtest::RunResult;

constexpr int HERO_COMES = 142;  // the first frame with the hero

class LevelScenario : public ::testing::Test {
protected:
    std::string World(const std::map<int, FixtureLevel>& levels) {
        const std::string path = dir_.path() + "/world" + std::to_string(++worlds_) + ".kwl";
        kwtest::WriteWorldFile(path, levels);
        return path;
    }
    std::string Script(const std::vector<Input>& script) {
        const std::string path = dir_.path() + "/input" + std::to_string(++scripts_) + ".txt";
        kwtest::WriteScript(path, script);
        return path;
    }
    RunResult Play(const std::string& world_file, int world, int level, int mode, const std::vector<Input>& input,
                   int frames, const std::string& extra = "") {
        const std::string args = "--world " + std::to_string(world) + " --level " + std::to_string(level) +
                                 " --mode " + std::to_string(mode) + " --level-file " + kwtest::RunQuote(world_file) +
                                 " --input " + kwtest::RunQuote(Script(input)) + " --frames " +
                                 std::to_string(frames) + " --state " + extra;
        RunResult r = RunGame(dir_, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }
    std::string Shot(const std::string& name) const { return dir_.path() + "/" + name; }
    // The trace's hero and score in a frame.
    struct Frame {
        bool hero = false;
        int x = 0, y = 0, score = 0;
    };
    static std::vector<Frame> Trace(const RunResult& r) {
        std::vector<Frame> frames(1);
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("{\"frame\":", 0) != 0) continue;
            Frame f;
            const auto h = line.find("\"hero\":{\"x\":");
            if (h != std::string::npos) {
                f.hero = true;
                f.x = std::atoi(line.c_str() + h + 12);
                f.y = std::atoi(line.c_str() + line.find("\"y\":", h) + 4);
            }
            f.score = std::atoi(line.c_str() + line.find("\"score\":") + 8);
            frames.push_back(f);
        }
        return frames;
    }

    kwtest::TempDir dir_;
    int worlds_ = 0, scripts_ = 0;
};

// The start on the floor at the left, an exit a few steps to the right with a
// coin on the way.
FixtureLevel ExitLevel(int score = 100) { return Level({{2, 25, '3'}, {4, 25, 'A'}, {6, 25, '4'}}, score); }

TEST_F(LevelScenario, AWorldRunRecordsTheLevelScoreAndMovesOnToTheNextLevel) {
    const std::string world = World({{1, ExitLevel()}});
    const RunResult r = Play(world, 1, 1, 0, {{140, ""}, {200, "R"}}, 1200);
    EXPECT_EQ(r.Field("levels_cleared"), 1);
    EXPECT_EQ(r.Field("current_level"), 2);
    EXPECT_EQ(r.Field("frame_number"), 1);
    EXPECT_EQ(r.Entry("level_scores", 0, 0), 200);
    EXPECT_EQ(r.Field("score"), 200) << "the next level starts with the score reached";
    EXPECT_EQ(r.Field("start_score"), 200);
}

TEST_F(LevelScenario, AReplayKeepsTheLevelScoreInTheRunOnly) {
    const std::string world = World({{1, ExitLevel()}});
    const RunResult r = Play(world, 1, 1, 1, {{140, ""}, {200, "R"}}, 1200);
    EXPECT_EQ(r.Field("current_level"), 2);
    EXPECT_EQ(r.Entry("run_level_scores", 0), 200);
    EXPECT_EQ(r.Entry("level_scores", 0, 0), 0) << "the world-complete screen judges a replay";
}

TEST_F(LevelScenario, ASingleLevelRecordsItsScoreAndItsPanelLeavesTheWorld) {
    const std::string world = World({{1, ExitLevel()}});
    // Right to the exit, then Escape on the result panel once it is up.
    const RunResult r = Play(world, 1, 1, 2, {{140, ""}, {60, "R"}, {600, ""}, {1, "E"}, {200, ""}}, 1000,
                             "--shot 700:" + Shot("panel.png"));
    EXPECT_EQ(r.Entry("level_scores", 0, 0), 200);
    EXPECT_EQ(r.Field("score"), 0) << "the world was left";
    EXPECT_NE(r.Field("frame_number"), 1);
    // The result panel was up: its cyan headings under the banner.
    plat::Pixmap picture;
    ASSERT_TRUE(kwtest::LoadPicture(Shot("panel.png"), picture));
    int cyan = 0;
    for (int y = 312; y < 360; ++y)
        for (int x = 200; x < 430; ++x) {
            int red, green, blue;
            kwtest::RgbAt(picture, x, y, red, green, blue);
            if (red < 60 && green > 200 && blue > 200) ++cyan;
        }
    EXPECT_GT(cyan, 200);
}

TEST_F(LevelScenario, LosingAllPointsOnLevelOneAsksToRestartTheWorld) {
    // Fire right beside the start costs more than the level's 100 points.
    const std::string world = World({{1, Level({{2, 25, '3'}, {3, 25, 'Q'}})}});
    // YES restarts the world: level 1 again with the file's start score.
    RunResult r = Play(world, 1, 1, 0, {{140, ""}, {30, "R"}, {400, ""}, {1, "J"}, {100, ""}}, 700);
    EXPECT_EQ(r.Field("current_level"), 1);
    EXPECT_EQ(r.Field("frame_number"), 1);
    EXPECT_EQ(r.Field("score"), 100);
    EXPECT_EQ(r.Field("retries"), 3);
    // Escape is NO: the world is left.
    r = Play(world, 1, 1, 0, {{140, ""}, {30, "R"}, {400, ""}, {1, "E"}, {100, ""}}, 700);
    EXPECT_EQ(r.Field("score"), 0);
    EXPECT_NE(r.Field("frame_number"), 1);
}

TEST_F(LevelScenario, ARetryOfALaterLevelCostsARetryAndAQuarterOfTheStartScore) {
    FixtureLevel burn = Level({{2, 25, '3'}, {3, 25, 'Q'}, {4, 25, 'Q'}, {5, 25, 'Q'}, {6, 25, 'Q'}});
    const std::string world = World({{3, burn}});
    const RunResult r = Play(world, 1, 3, 0, {{140, ""}, {60, "R"}, {400, ""}, {1, "J"}, {100, ""}}, 700,
                             "--score 800");
    EXPECT_EQ(r.Field("current_level"), 3);
    EXPECT_EQ(r.Field("score"), 600);
    EXPECT_EQ(r.Field("start_score"), 600);
    EXPECT_EQ(r.Field("retries"), 2);
}

TEST_F(LevelScenario, PausingFreezesTheTimerAndTheHero) {
    // Three seconds: unpaused, the time runs out and the score drains away.
    const std::string world = World({{1, Level({{2, 25, '3'}}, 100, 3)}});
    RunResult r = Play(world, 1, 1, 2, {{HERO_COMES + 10, ""}}, 900);
    EXPECT_EQ(r.Field("score"), 0) << "the unpaused hero melts";
    r = Play(world, 1, 1, 2, {{HERO_COMES + 10, ""}, {1, "S"}, {20, ""}, {1, "R"}, {800, "R"}}, 900);
    EXPECT_EQ(r.Field("score"), 100);
    EXPECT_EQ(r.Field("frame_number"), 1);
    const std::string hero = r.LastLine().substr(r.LastLine().find("\"hero\":"), 24);
    EXPECT_EQ(hero.substr(0, 15), "\"hero\":{\"x\":32,") << "the hero stands still while paused";
}

TEST_F(LevelScenario, ThePauseMenuRetriesOrLeavesAfterItsStarHasClosed) {
    const std::string world = World({{1, ExitLevel()}});
    // A single level: CONTINUE, RETRY, LEVEL SELECT, EXIT WORLD.
    RunResult r = Play(world, 1, 1, 2, {{160, ""}, {1, "S"}, {10, ""}, {1, "D"}, {10, ""}, {1, "J"}, {99, ""}},
                       160 + 1 + 10 + 1 + 10 + 1 + 99);
    EXPECT_EQ(r.Field("frame_number"), 1) << "the star is still closing";
    r = Play(world, 1, 1, 2, {{160, ""}, {1, "S"}, {10, ""}, {1, "D"}, {10, ""}, {1, "J"}, {400, "R"}}, 560);
    EXPECT_EQ(r.Field("levels_cleared"), 1) << "the retried level is played again to its exit";
    // Escape leaves the world at once.
    r = Play(world, 1, 1, 0, {{160, ""}, {1, "E"}, {20, ""}, {1, "E"}, {120, ""}}, 400);
    EXPECT_EQ(r.Field("score"), 0);
    EXPECT_NE(r.Field("frame_number"), 1);
}

TEST_F(LevelScenario, APauseRetryWithoutAStoredScoreStartsAFreshAttempt) {
    // A single level 2 whose level 1 has no stored score: the retry's score is
    // 0, so the reload takes the file's start score; nothing of the attempt
    // that was left follows into the new one.
    const std::string world = World({{2, kwtest::StillLevel(300)}});
    const int retry_starts = 160 + 1 + 10 + 1 + 10 + 1 + 101;
    const int later = retry_starts + 300;
    const RunResult r = Play(world, 1, 2, 2, {{160, ""}, {1, "S"}, {10, ""}, {1, "D"}, {10, ""}, {1, "J"}}, later,
                             "--shot " + std::to_string(later) + ":" + Shot("fresh.png"));
    EXPECT_EQ(r.Field("frame_number"), 1);
    EXPECT_EQ(r.Field("score"), 300);
    EXPECT_NE(r.LastLine().find("\"hero\":{"), std::string::npos);
    int red, green, blue;
    ASSERT_TRUE(kwtest::PixelOf(Shot("fresh.png"), 320, 100, red, green, blue));
    EXPECT_GT(red + green + blue, 300) << "the screen is not dimmed by a death panel";
}

TEST_F(LevelScenario, TheBarsBestScoreStartsAtTheWorldsRecordAndFollowsTheScore) {
    const std::string world = World({{3, kwtest::StillLevel()}});
    const struct {
        const char* what;
        int score;
        bool above_record;
    } cases[] = {
        {"below the record the bar shows the world's record", 500, false},
        {"above it the bar follows the score, with the level", 100000, true},
    };
    for (const auto& c : cases) {
        const RunResult r = Play(world, 1, 3, 0, {{10, ""}}, 20, "--score " + std::to_string(c.score));
        const long record = r.Entry("best_scores", 0);
        EXPECT_EQ(record, 80000) << c.what;
        EXPECT_EQ(r.Field("shown_best_score"), c.above_record ? c.score : record) << c.what;
        EXPECT_EQ(r.Field("shown_best_score_level"), c.above_record ? 3 : 0) << c.what;
    }
}

TEST_F(LevelScenario, ASecondOfTheLevelTimerLastsSixtyOneFramesFromTheHerosFirstStep) {
    const std::string world = World({{1, kwtest::StillLevel(100, 150)}});
    const struct {
        int frames, time_left;
    } cases[] = {
        {HERO_COMES - 1, 150}, {HERO_COMES + 59, 150}, {HERO_COMES + 60, 149},
        {HERO_COMES + 120, 149}, {HERO_COMES + 121, 148},
    };
    for (const auto& c : cases) {
        const RunResult r = Play(world, 1, 1, 0, {{10, ""}}, c.frames);
        EXPECT_EQ(r.Field("time_left"), c.time_left) << "after " << c.frames << " frames";
    }
}

// A message block right above the hero's head: jumping bumps it at once and
// its box opens in the next frame.
FixtureLevel MessageLevel() { return Level({{2, 25, '3'}, {2, 24, 'c'}}); }
constexpr int BUMP = 200;  // the frame of the jump that bumps the block
// Fire right beside the start costs more than the level's 100 points.
FixtureLevel BurnLevel() { return Level({{2, 25, '3'}, {3, 25, 'Q'}}); }

TEST_F(LevelScenario, ThePauseMenuOpensOnlyWhileTheLevelIsPlayed) {
    const struct {
        const char* what;
        FixtureLevel level;
        int mode;
        std::vector<Input> input;
        int paused;
    } cases[] = {
        {"during the opening star input is blocked", kwtest::StillLevel(), 0, {{50, ""}, {1, "S"}, {20, ""}}, 0},
        {"in play the start button pauses", kwtest::StillLevel(), 0, {{160, ""}, {1, "S"}, {10, ""}}, 1},
        {"in play Escape pauses", kwtest::StillLevel(), 2, {{160, ""}, {1, "E"}, {10, ""}}, 1},
        {"after the level is won start confirms the result panel only", ExitLevel(), 2,
         {{140, ""}, {60, "R"}, {250, ""}, {1, "S"}, {10, ""}}, 0},
        {"with no points left start confirms the death panel only", kwtest::StillLevel(0), 2,
         {{160, ""}, {1, "S"}, {10, ""}}, 0},
        // Walking into the fire beside the start: a pause hit just before the
        // burn freezes the game; one in the frame of the burn, or in the next
        // one where the score is 0, does not.
        {"start hit before the burn", BurnLevel(), 0, {{140, ""}, {1, "R"}, {1, "RS"}, {50, ""}}, 1},
        {"start hit as the burn pushes the score below 0", BurnLevel(), 0, {{140, ""}, {2, "R"}, {1, "RS"}, {50, ""}},
         0},
        {"start hit as the score is put back to 0", BurnLevel(), 0, {{140, ""}, {3, "R"}, {1, "RS"}, {50, ""}}, 0},
        {"a start hit while a message box opens neither pauses nor closes it", MessageLevel(), 0,
         {{BUMP - 1, ""}, {1, "J"}, {5, ""}, {1, "S"}, {30, ""}}, 0},
    };
    for (const auto& c : cases) {
        const std::string world = World({{1, c.level}});
        int frames = 0;
        for (const Input& i : c.input) frames += i.frames;
        const RunResult r =
            Play(world, 1, 1, c.mode, c.input, frames, "--shot " + std::to_string(frames) + ":" + Shot("end.png"));
        EXPECT_EQ(r.Field("paused"), c.paused) << c.what;
        EXPECT_EQ(r.Field("frame_number"), 1) << c.what;
        if (std::string(c.what).find("message box") != std::string::npos) {
            int red, green, blue;
            ASSERT_TRUE(kwtest::PixelOf(Shot("end.png"), 440, 300, red, green, blue));
            EXPECT_GT(blue, 150) << "the box is still open";
            EXPECT_LT(red, 140);
        }
    }
}

TEST_F(LevelScenario, WhileAMessageBoxIsOpenTheHeroAndTheTimerStandStill) {
    const std::string world = World({{1, MessageLevel()}});
    const int end = BUMP + 300;
    const RunResult r = Play(world, 1, 1, 0, {{BUMP - 1, ""}, {1, "J"}, {300, "R"}}, end, "--trace");
    const std::vector<Frame> t = Trace(r);
    ASSERT_GT(t.size(), std::size_t(end));
    for (int f = BUMP + 30; f <= end; ++f) {
        ASSERT_TRUE(t[std::size_t(f)].hero) << f;
        EXPECT_EQ(t[std::size_t(f)].x, t[std::size_t(BUMP + 30)].x) << "frame " << f;
    }
    // The box opened before the timer's first full second: it never ran out.
    EXPECT_EQ(r.Field("time_left"), 150);
    EXPECT_EQ(r.Field("paused"), 0);
}

TEST_F(LevelScenario, TheTimerStopsOnceTheLevelIsWon) {
    const std::string world = World({{1, ExitLevel()}});
    const RunResult won = Play(world, 1, 1, 2, {{140, ""}, {60, "R"}}, 300);
    const RunResult later = Play(world, 1, 1, 2, {{140, ""}, {60, "R"}}, 1000);
    EXPECT_EQ(won.Field("levels_cleared"), 1);
    EXPECT_EQ(later.Field("time_left"), won.Field("time_left"));
    EXPECT_GE(won.Field("time_left"), 149);
    EXPECT_EQ(later.Field("score"), 200);
}

TEST_F(LevelScenario, AfterTheHerosDeathTheLevelAndItsBarsAreDrawnRed) {
    const std::string world = World({{1, BurnLevel()}});
    const std::vector<Input> input = {{140, ""}, {30, "R"}, {100, ""}};
    // The frame in which the hero is gone.
    const std::vector<Frame> t = Trace(Play(world, 1, 1, 0, input, 270, "--trace"));
    int dead = 0;
    for (std::size_t f = HERO_COMES; f < t.size() && !dead; ++f)
        if (!t[f].hero) dead = int(f);
    ASSERT_GT(dead, HERO_COMES);
    // Once the burn's stars have flown, before the dimmer comes 40 frames
    // after the death.
    Play(world, 1, 1, 0, input, 270,
         "--shot " + std::to_string(dead - 5) + ":" + Shot("alive.png") + " --shot " + std::to_string(dead + 30) +
             ":" + Shot("dead.png"));
    plat::Pixmap alive, red;
    ASSERT_TRUE(kwtest::LoadPicture(Shot("alive.png"), alive));
    ASSERT_TRUE(kwtest::LoadPicture(Shot("dead.png"), red));
    int coloured = 0, not_red = 0;
    for (int y = 0; y < 480; ++y) {
        if (y >= 48 && y < 432 && y % 7) continue;  // the bars, and rows of the background
        for (int x = 0; x < 640; ++x) {
            if (x >= 16 && x < 80 && y >= 384 && y < 432) continue;  // the hero's end
            int r, g, b;
            kwtest::RgbAt(alive, x, y, r, g, b);
            if (g + b > 60) ++coloured;
            kwtest::RgbAt(red, x, y, r, g, b);
            if (g + b > 0) ++not_red;
        }
    }
    EXPECT_GT(coloured, 5000) << "the living level shows its colours";
    EXPECT_EQ(not_red, 0) << "every pixel of the dead hero's level is a shade of red";
}

TEST_F(LevelScenario, AfterTheHerosEndTheLevelStandsStillAndThePowerItemStopsSparkling) {
    // The burn beside the start, and a power item out of reach with its ring
    // of stars and its shine.
    const std::string world = World({{1, Level({{2, 25, '3'}, {3, 25, 'Q'}, {20, 15, 'I'}})}});
    const std::vector<Input> input = {{140, ""}, {30, "R"}, {100, ""}};
    const std::vector<Frame> t = Trace(Play(world, 1, 1, 0, input, 270, "--trace"));
    int dead = 0;
    for (std::size_t f = HERO_COMES; f < t.size() && !dead; ++f)
        if (!t[f].hero) dead = int(f);
    ASSERT_GT(dead, HERO_COMES);
    // Two pictures while the hero lives, two once the burn's stars have flown
    // and before the dimmer comes.
    const int shots[4] = {HERO_COMES - 10, HERO_COMES - 7, dead + 30, dead + 33};
    std::string args;
    for (int f : shots) args += " --shot " + std::to_string(f) + ":" + Shot("f" + std::to_string(f) + ".png");
    Play(world, 1, 1, 0, input, 270, args);
    plat::Pixmap p[4];
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(kwtest::LoadPicture(Shot("f" + std::to_string(shots[i]) + ".png"), p[i]));
    auto changed = [](const plat::Pixmap& a, const plat::Pixmap& b, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += a.At(x, y) != b.At(x, y);
        return n;
    };
    EXPECT_GT(changed(p[0], p[1], 20 * 16 - 16, 15 * 16 - 16, 48, 48), 0) << "the power item sparkles";
    EXPECT_GT(changed(p[0], p[1], 3 * 16, 25 * 16, 16, 16), 0) << "the fire flickers";
    EXPECT_EQ(changed(p[2], p[3], 0, 0, 640, 480), 0) << "nothing moves once the hero has gone";
}

TEST_F(LevelScenario, TheMusicFollowsWhatHappensInTheLevel) {
    const FixtureLevel power = Level({{2, 25, '3'}, {4, 25, 'I'}});
    const struct {
        const char* what;
        FixtureLevel level;
        int level_number, mode;
        std::vector<Input> input;
        int song, playing, held;
    } cases[] = {
        {"the world's song from the start", kwtest::StillLevel(), 1, 0, {{50, ""}}, 0, 1, 0},
        {"the pause holds it", kwtest::StillLevel(), 1, 0, {{160, ""}, {1, "S"}, {10, ""}}, 0, 1, 1},
        {"CONTINUE lets it go on", kwtest::StillLevel(), 1, 0, {{160, ""}, {1, "S"}, {10, ""}, {1, "S"}, {10, ""}}, 0,
         1, 0},
        {"the exit plays the level-clear tune", ExitLevel(), 1, 0, {{140, ""}, {60, "R"}}, 1, 1, 0},
        {"a single level's result panel plays the level-menu tune", ExitLevel(), 1, 2, {{140, ""}, {60, "R"}, {250, ""}},
         2, 1, 0},
        {"the hero's end stops the music", BurnLevel(), 1, 0, {{140, ""}, {30, "R"}}, 0, 0, 1},
        {"and the MELTED picture brings the destroyed tune", BurnLevel(), 1, 0, {{140, ""}, {30, "R"}, {100, ""}}, 3, 1,
         0},
        {"the power item's capture plays its tune", power, 10, 0, {{140, ""}, {40, "R"}, {140, ""}}, 4, 1, 0},
    };
    for (const auto& c : cases) {
        const std::string world = World({{c.level_number, c.level}});
        int frames = 0;
        for (const Input& i : c.input) frames += i.frames;
        const RunResult r = Play(world, 1, c.level_number, c.mode, c.input, frames);
        EXPECT_EQ(r.Field("music_song"), c.song) << c.what;
        EXPECT_EQ(r.Field("music_playing"), c.playing) << c.what;
        EXPECT_EQ(r.Field("music_paused"), c.held) << c.what;
        EXPECT_EQ(r.Field("frame_number"), 1) << c.what;
    }
}

TEST_F(LevelScenario, HurryUpComesAtTwentySecondsOverTheBottomBar) {
    const std::string world = World({{1, Level({{2, 25, '3'}}, 100, 21)}});
    // The timer starts with the hero; the 61st step takes the 21st second.
    const int band_open = HERO_COMES + 61 + 30;
    RunResult r = Play(world, 1, 1, 2, {{10, ""}}, band_open + 1,
                       "--shot " + std::to_string(band_open) + ":" + Shot("band.png") + " --shot " +
                           std::to_string(HERO_COMES + 30) + ":" + Shot("before.png"));
    int red = 0, green = 0, blue = 0;
    ASSERT_TRUE(kwtest::PixelOf(Shot("band.png"), 3, 434, red, green, blue));
    EXPECT_EQ(red + green + blue, 0) << "the black band covers the bottom bar";
    ASSERT_TRUE(kwtest::PixelOf(Shot("before.png"), 3, 434, red, green, blue));
    EXPECT_GT(red + green + blue, 0) << "the bottom bar before the band";
}

TEST_F(LevelScenario, OutOfTimeTheScoreDrainsUntilTheHeroMelts) {
    const std::string world = World({{1, Level({{2, 25, '3'}}, 5000, 1)}});
    // The timer's first step comes with the hero; its 61st takes the last second.
    const int out_of_time = HERO_COMES + 60;
    // 59 steps without loss, then 60 of 5 points, then 10 a step.
    RunResult r = Play(world, 1, 1, 2, {{10, ""}}, out_of_time + 59 + 60 + 5, "--trace");
    const std::vector<Frame> t = Trace(r);
    ASSERT_GT(t.size(), std::size_t(out_of_time + 59 + 60 + 5));
    EXPECT_EQ(t[std::size_t(out_of_time + 59)].score, 5000);
    EXPECT_EQ(t[std::size_t(out_of_time + 59 + 60)].score, 5000 - 300);
    EXPECT_EQ(t[std::size_t(out_of_time + 59 + 60 + 5)].score, 5000 - 300 - 50);
}

TEST_F(LevelScenario, TheScoreStopsAtItsLargestValue) {
    const std::string world = World({{1, ExitLevel()}});
    const RunResult r = Play(world, 1, 1, 0, {{140, ""}, {20, "R"}}, 200, "--score 9999990");
    EXPECT_EQ(r.Field("score"), 9999995);
    EXPECT_EQ(r.Field("peak_score"), 9999995);
}

TEST_F(LevelScenario, AMessageBlockHitTogetherWithPauseOpensItsBoxAfterThePause) {
    // A message block right above the hero's head: jumping bumps it at once.
    const std::string world = World({{1, Level({{2, 25, '3'}, {2, 24, 'c'}})}});
    const int hit = 200;
    const RunResult r = Play(world, 1, 1, 0,
                             {{hit - 1, ""}, {1, "JS"}, {30, ""}, {1, "J"}, {60, ""}, {1, "J"}, {60, ""},
                              {1, "E"}, {30, ""}, {1, "E"}, {150, ""}},
                             hit + 30 + 1 + 60 + 1 + 60 + 1 + 30 + 1 + 150,
                             "--shot " + std::to_string(hit + 20) + ":" + Shot("paused.png") + " --shot " +
                                 std::to_string(hit + 30 + 40) + ":" + Shot("box.png"));
    // The pause menu came first, then the box, and the world could be left.
    EXPECT_EQ(r.Field("score"), 0);
    EXPECT_NE(r.Field("frame_number"), 1);
    int red, green, blue;
    ASSERT_TRUE(kwtest::PixelOf(Shot("box.png"), 440, 300, red, green, blue));
    EXPECT_GT(blue, 150) << "the blue message panel is open";
    EXPECT_LT(red, 140);
}

TEST_F(LevelScenario, AnExplodingMessageSetsTheHeroOnFire) {
    const std::string world = World({{1, Level({{2, 25, '3'}, {2, 23, 'i'}})}});
    // A full jump bumps the block two cells up; confirming closes the box.
    const RunResult r = Play(world, 1, 1, 2, {{200, ""}, {15, "J"}, {60, ""}, {1, "J"}, {100, ""}}, 376,
                             "--score 1000 --shot 330:" + Shot("fire.png"));
    EXPECT_LE(r.Field("score"), 800) << "the hero burns";
    EXPECT_EQ((1000 - r.Field("score")) % 200, 0);
    EXPECT_GT(r.Field("score"), 0);
    // Fire where the block was: warm pixels fill much of its cell.
    plat::Pixmap picture;
    ASSERT_TRUE(kwtest::LoadPicture(Shot("fire.png"), picture));
    int warm = 0;
    for (int y = 16 * 23; y < 16 * 24; ++y)
        for (int x = 16 * 2; x < 16 * 3; ++x) {
            int red, green, blue;
            kwtest::RgbAt(picture, x, y, red, green, blue);
            if (red > 200 && blue < 120) ++warm;
        }
    EXPECT_GT(warm, 30);
}

TEST_F(LevelScenario, ALevelThatStartsWithoutPointsStillOffersTheRetryPanel) {
    const std::string world = World({{1, Level({{2, 25, '3'}}, 0)}});
    const RunResult r = Play(world, 1, 1, 2, {{350, ""}, {1, "E"}, {100, ""}}, 451);
    EXPECT_NE(r.Field("frame_number"), 1) << "Escape on the panel left the world";
}

TEST_F(LevelScenario, ALevelWithoutAStartCellLetsTheHeroInInsideTheField) {
    // Written directly: the level compiler would refuse it.
    const std::string world = World({{1, Level({{10, 25, 'A'}})}});
    const RunResult r = Play(world, 1, 1, 2, {{200, ""}, {300, "LJ"}}, 500, "--trace");
    const std::vector<Frame> t = Trace(r);
    ASSERT_GT(t.size(), std::size_t(HERO_COMES));
    ASSERT_TRUE(t[HERO_COMES].hero);
    EXPECT_EQ(t[HERO_COMES].x, 16);
    EXPECT_EQ(t[HERO_COMES].y, 64);
    // Pushed against the top-left corner of the field he stays on the grid.
    for (std::size_t f = HERO_COMES; f < t.size(); ++f) {
        ASSERT_TRUE(t[f].hero);
        ASSERT_GE(t[f].x, 0);
        ASSERT_GE(t[f].y, 48);
        ASSERT_LT(t[f].x, 640 - 16);
    }
}

TEST_F(LevelScenario, ThePowerItemEndsAWorldRunTenSecondsAfterItsCapture) {
    const std::string world = World({{10, Level({{2, 25, '3'}, {4, 25, 'I'}})}});
    // The capture comes about 16 frames after the hero; 605 frames later the
    // score is recorded and the fade begins.
    const RunResult before = Play(world, 1, 10, 0, {{140, ""}, {40, "R"}}, 700);
    EXPECT_EQ(before.Entry("level_scores", 0, 9), 0);
    EXPECT_EQ(before.Field("levels_cleared"), 1);
    EXPECT_EQ(before.Field("score"), 10100);
    const RunResult r = Play(world, 1, 10, 0, {{140, ""}, {40, "R"}}, 790);
    EXPECT_EQ(r.Entry("level_scores", 0, 9), 10100);
    EXPECT_EQ(r.Field("frame_number"), 1) << "the fade is still running";
    const RunResult later = Play(world, 1, 10, 0, {{140, ""}, {40, "R"}}, 1000);
    EXPECT_NE(later.Field("frame_number"), 1) << "after level 10: the world is complete";
}

TEST_F(LevelScenario, TheSecretRoomKeepsTheLevelNumberAndShowsTheWorldsSecret) {
    // A hidden secret block above the start opens the portal; the room has a
    // message block above its own start.
    FixtureLevel room = Level({{20, 25, '3'}, {20, 24, 'c'}}, 100, 5);
    const std::string world = World({{1, Level({{2, 25, '3'}, {2, 23, 'd'}}, 100, 20)}, {11, room}});
    const RunResult r = Play(world, 1, 1, 0, {{200, ""}, {15, "J"}, {85, ""}, {15, "J"}, {700, ""}, {15, "J"}, {100, ""}},
                             1150, "--trace --shot 1060:" + Shot("room.png"));
    const std::vector<Frame> t = Trace(r);
    ASSERT_GT(t.size(), std::size_t(1100));
    EXPECT_FALSE(t[400].hero) << "in the teleport";
    EXPECT_TRUE(t[1100].hero);
    EXPECT_EQ(t[1100].x, 320);
    EXPECT_EQ(r.Field("current_level"), 1) << "the room belongs to the level it was entered from";
    EXPECT_EQ(r.Field("score"), 100) << "nothing lost in the room";
    EXPECT_EQ(r.Field("time_left"), 100) << "the room's time stands still, far from melting";
    plat::Pixmap picture;
    ASSERT_TRUE(kwtest::LoadPicture(Shot("room.png"), picture));
    int red, green, blue;
    kwtest::RgbAt(picture, 440, 300, red, green, blue);
    EXPECT_GT(blue, 150) << "the secret text's box";
    kwtest::RgbAt(picture, 100, 100, red, green, blue);
    EXPECT_EQ(red + green + blue, 0) << "the room has no background";
}

TEST_F(LevelScenario, TheBossLevelHasNoExitAndNoTimerUntilTheRebuild) {
    FixtureLevel arena = Level({{2, 25, '3'}, {6, 25, '4'}, {20, 25, '4'}}, 30000, 2);
    const std::string world = World({{10, arena}});
    // The boss's entrance and roar hold the hero until the fight starts
    // (about frame 1190); then he walks.
    const RunResult r = Play(world, 15, 10, 0, {{1250, ""}, {100, "R"}}, 1400, "--trace");
    EXPECT_EQ(r.Field("levels_cleared"), 0) << "the first exit was taken away";
    EXPECT_GT(r.Field("score"), 0);
    EXPECT_EQ(r.Field("time_left"), 2) << "no timer";
    const std::vector<Frame> t = Trace(r);
    EXPECT_GT(t.back().x, 6 * 16) << "the hero walked past the first exit's cell";
}

}  // namespace
