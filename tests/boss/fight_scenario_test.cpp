// The boss fight through the real program: the entrance plays and hands over
// to the fight; a player that finds its ways with the level checker's search
// lands twenty hits, and the defeat and the rebuild with its coins,
// treasures and given-back points follow, until the hero is released to
// collect them (the exits that open after that are the rebuild's own test).
#include <string>

#include "play/playlevel_support.h"

namespace {

using kwtest::RunGame;
using kwtest::RunQuote;
using kwtest::RunResult;

constexpr int FIGHT_STARTS = 1190;  // the entrance (912 frames) and the roar (130) after the hero comes

RunResult RunFight(const kwtest::TempDir& dir, const std::string& args) {
    const std::string tool = std::string(KW_BINARY_DIR) + "/tools/bossfight/kipwren-bossfight";
    const std::string out = dir.path() + "/fight_out.txt", err = dir.path() + "/fight_err.txt";
    const std::string cmd = RunQuote(tool) + " " + args + " >" + RunQuote(out) + " 2>" + RunQuote(err) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = kwtest::ReadText(out);
    r.err = kwtest::ReadText(err);
    return r;
}

// Bright fire (red well above green, green above blue) among the pixels of
// the square around (x, y).
int FirePixels(const plat::Pixmap& p, int x, int y, int half) {
    int n = 0;
    for (int j = y - half; j <= y + half; j += 2)
        for (int i = x - half; i <= x + half; i += 2) {
            int r = 0, g = 0, b = 0;
            kwtest::RgbAt(p, i, j, r, g, b);
            n += r > 200 && g > 80 && b < g;
        }
    return n;
}

class BossFight : public ::testing::Test {
protected:
    kwtest::TempDir dir_;
    std::string Shot(const std::string& name) const { return dir_.path() + "/" + name; }
};

TEST_F(BossFight, TheEntranceBurnsInTheMiddleOfTheArenaAndThenTheFightReleasesTheHero) {
    kwtest::WriteScript(Shot("in.txt"), {{FIGHT_STARTS + 20, ""}, {80, "R"}});
    const RunResult r = RunGame(dir_, "--world 15 --level 10 --score 50000 --seed 11 --frames 1300 --trace --state --input " +
                                          RunQuote(Shot("in.txt")) + " --shot 300:" + RunQuote(Shot("sparks.png")) +
                                          " --shot 900:" + RunQuote(Shot("figure.png")) + " --shot 1250:" +
                                          RunQuote(Shot("fight.png")));
    ASSERT_EQ(r.status, 0) << r.err;
    plat::Pixmap sparks, figure, fight;
    ASSERT_TRUE(kwtest::LoadPicture(Shot("sparks.png"), sparks));
    ASSERT_TRUE(kwtest::LoadPicture(Shot("figure.png"), figure));
    ASSERT_TRUE(kwtest::LoadPicture(Shot("fight.png"), fight));
    EXPECT_GT(FirePixels(figure, 320, 220, 90), 600) << "the figure of fire stands in the middle";
    EXPECT_GT(FirePixels(figure, 320, 220, 90), 4 * FirePixels(sparks, 320, 220, 90) + 100) << "grown from the sparks";
    // The hero stands still through the entrance, then walks.
    int x_before = -1, x_after = -1;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("{\"frame\":", 0) != 0) continue;
        const long frame = std::strtol(line.c_str() + 9, nullptr, 10);
        const auto h = line.find("\"hero\":{\"x\":");
        if (h == std::string::npos) continue;
        const int x = std::atoi(line.c_str() + h + 12);
        if (frame == FIGHT_STARTS - 100) x_before = x;
        if (frame == 1300) x_after = x;
    }
    EXPECT_GE(x_before, 0);
    EXPECT_GT(x_after, x_before) << "input is released when the fight starts";
    EXPECT_EQ(r.Field("frame_number"), 1);
}

TEST_F(BossFight, TwentyHitsBringTheDefeatAndTheRebuildWithTheLostPointsGivenBack) {
    const RunResult r = RunFight(dir_, "--seed 3 --score 500000 --frames 40000 --until-released");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Field("hits"), 20) << r.LastLine();
    const long over = r.Field("fight_over"), defeated = r.Field("defeated");
    EXPECT_GT(over, 0);
    EXPECT_NEAR(defeated - over, 1599, 3) << "the destruction takes its 1,599 frames";
    EXPECT_GT(r.Field("rebuild"), defeated + 422) << "after the defeat sequence and its song";
    EXPECT_GT(r.Field("released"), r.Field("rebuild"));
    // YOU WIN and its frame, and the lost points given back as coins and
    // treasures, every point of them.
    const long given = r.Field("given_back");
    EXPECT_GT(given, 0) << "the boss took points off the hero";
    EXPECT_EQ(r.Field("rebuild_worth"), 120 * 100 + 188 * 1000 + given / 100 * 100);
    EXPECT_GE(r.Field("rebuild_coins"), 120);
    EXPECT_GE(r.Field("rebuild_treasures"), 188);
    EXPECT_EQ(r.Field("exits"), 0) << "no exit before every prize is collected";
    EXPECT_EQ(r.Field("frame_number"), 1);
}

TEST_F(BossFight, WithNoSongToWaitForTheRebuildStillComes) {
    const RunResult r = RunFight(dir_, "--seed 3 --score 500000 --frames 40000 --until-released --no-music");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Field("hits"), 20) << r.LastLine();
    const long defeated = r.Field("defeated");
    EXPECT_GT(defeated, 0);
    EXPECT_GT(r.Field("rebuild"), defeated) << r.LastLine();
    EXPECT_LT(r.Field("rebuild"), defeated + 1000) << "a bounded wait for the song that never plays";
    EXPECT_GT(r.Field("released"), 0);
}

TEST_F(BossFight, ThePlannedFightPlaysBackInTheGameFromItsScript) {
    // The benchmark drives kipwren-run with the tool's buttons: the same
    // seed, score and buttons must give the same fight, frame for frame.
    const std::string script = Shot("fight.txt");
    const RunResult planned = RunFight(dir_, "--seed 5 --score 200000 --frames 4000 --script " + RunQuote(script));
    ASSERT_EQ(planned.status, 0) << planned.err;
    ASSERT_GT(planned.Field("hits"), 0) << planned.LastLine();
    ASSERT_LT(planned.Field("score"), 200000) << "the boss took points: the fight was fought";
    const RunResult replay = RunGame(dir_, "--world 15 --level 10 --mode 0 --score 200000 --seed 5 --frames 4000 --state --input " +
                                               RunQuote(script));
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.Field("score"), planned.Field("score"));
    EXPECT_EQ(replay.Field("peak_score"), planned.Field("peak_score"));
    const std::string hero = "\"hero\":{\"x\":" + std::to_string(planned.Field("hero_x")) +
                             ",\"y\":" + std::to_string(planned.Field("hero_y")) + "}";
    EXPECT_NE(replay.LastLine().find(hero), std::string::npos) << hero << " in " << replay.LastLine();
}

TEST_F(BossFight, TheToolRefusesABadCommandLineWithItsUsage) {
    for (const char* args : {"--frames 0", "--frames many", "--shot 12", "--bogus", "stray", "--script"}) {
        const RunResult r = RunFight(dir_, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: kipwren-bossfight"), std::string::npos) << args << ": " << r.err;
    }
    const RunResult help = RunFight(dir_, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);
}

}  // namespace
