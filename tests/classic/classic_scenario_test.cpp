// The classic game played by the real program, headless: the attract walker's
// loop, a level cleared by a way the checker found and the next one revealed,
// a game lost, the secret door and its room.
#include <gtest/gtest.h>

#include "classic/retrolayout.h"
#include "classic/retrolevels.h"
#include "classic_support.h"
#include "platform/raster.h"

namespace {

using kwtest::RunCommand;
using kwtest::TempDir;

const std::string CHECK = std::string(KW_BINARY_DIR) + "/tools/classiccheck/kipwren-classiccheck";

// The grids the runner prints with --grid, one at the end of every reveal:
// layer 0 of the field's 24 rows, row by row.
std::vector<std::vector<std::string>> Grids(const std::string& out) {
    std::vector<std::vector<std::string>> grids;
    std::size_t at = 0;
    while ((at = out.find("{\"layer0\":[", at)) != std::string::npos) {
        at += 11;
        std::vector<std::string> cells;
        for (int row = 0; row < 27; ++row) {
            at = out.find('[', at) + 1;
            for (int c = 0; c < 40; ++c) {
                at = out.find('"', at) + 1;
                const std::size_t end = out.find('"', at);
                if (row >= 3) cells.push_back(out.substr(at, end - at));
                at = end + 1;
            }
        }
        grids.push_back(cells);
    }
    return grids;
}

std::vector<std::string> LevelCells(int version, int n) {
    plat::RegisterBuiltInAssets();
    return kw::ReadRetroLevel("incbin::classickw" + std::to_string(version) + ".dat", n).cells;
}

// The frame count a checker script asks for.
long ScriptFrames(const std::string& script) {
    const auto at = script.rfind("# frames: ");
    return at == std::string::npos ? 0 : std::atol(script.c_str() + at + 10);
}

long StateNumber(const std::string& out, const std::string& name, int index = -1) {
    std::string line = out;
    const auto last = line.rfind("{\"frame_number\"");
    if (last != std::string::npos) line = line.substr(last);
    auto at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return -999999;
    at += name.size() + 3;
    if (index >= 0) {
        ++at;
        for (int i = 0; i < index; ++i) at = line.find(',', at) + 1;
    }
    return std::strtol(line.c_str() + at, nullptr, 10);
}

struct Scripted {
    std::string script;
    kwtest::CommandResult run;
};

Scripted PlayCheckerRun(const TempDir& dir, int version, const std::string& what) {
    Scripted s;
    const kwtest::CommandResult made = RunCommand(dir, CHECK, "--run " + std::to_string(version) + " " + what);
    EXPECT_EQ(made.status, 0) << made.err;
    s.script = made.out;
    const std::string path = dir.path() + "/way.txt";
    std::ofstream(path) << s.script;
    s.run = RunCommand(dir, KW_RUN_EXE,
                       "--null --frame 14 --world " + std::to_string(15 + version) + " --input " + kwtest::Quote(path) +
                           " --frames " + std::to_string(ScriptFrames(s.script)) + " --state --grid");
    EXPECT_EQ(s.run.status, 0) << s.run.err;
    return s;
}

TEST(ClassicScenario, TheAttractWalkerComesBackToItsStartAfterOneLoopAndLeavesItsPathEmpty) {
    for (int version : {1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        TempDir dir;
        const auto& path = version == 2 ? std::vector<int>(kw::RETRO_PATH_A.begin(), kw::RETRO_PATH_A.end())
                                        : std::vector<int>(kw::RETRO_PATH_B.begin(), kw::RETRO_PATH_B.end());
        int steps = 0;
        for (int v : path) steps += kw::RetroPathLength(v);
        // The walker is made as the attract level's reveal ends (game frame
        // 96) and walks from frame 97 on, one cell every 8 frames.
        const long loop_end = 97 + long(steps) * 8;
        const std::string shot = dir.path() + "/loop.png";
        const kwtest::CommandResult r = RunCommand(
            dir, KW_RUN_EXE,
            "--null --frame 14 --world " + std::to_string(15 + version) + " --frames " + std::to_string(loop_end) +
                " --trace --shot " + std::to_string(loop_end) + ":" + kwtest::Quote(shot));
        ASSERT_EQ(r.status, 0) << r.err;
        // Back on the start cell at the end of the loop, and away from it half way.
        EXPECT_NE(r.out.find("{\"frame\":" + std::to_string(loop_end) + ",\"hero\":{\"x\":64,\"y\":176}"),
                  std::string::npos);
        EXPECT_EQ(r.out.find("{\"frame\":" + std::to_string(loop_end / 2) + ",\"hero\":{\"x\":64,\"y\":176}"),
                  std::string::npos);
        // Every cell it walked through shows the bare background now.
        plat::Pixmap pic;
        ASSERT_TRUE(plat::LoadPngFile(shot, pic));
        const std::vector<std::string> cells = LevelCells(version, 0);
        int c = kw::RETRO_WALKER_COLUMN, row = kw::RETRO_WALKER_ROW, items = 0;
        // An empty cell of the sky, the attract level's cell (1, 1).
        auto background = [&pic](int dx, int dy) { return pic.At(16 * 1 + dx, 48 + 16 * 1 + dy); };
        for (int v : path)
            for (int k = 0; k < kw::RetroPathLength(v); ++k) {
                c += kw::RetroPathDx(v);
                row += kw::RetroPathDy(v);
                // The walker itself stands on or beside its start cell.
                if (std::abs(c - kw::RETRO_WALKER_COLUMN) <= 1 && std::abs(row - kw::RETRO_WALKER_ROW) <= 1) continue;
                if (kw::RetroCell(cells[std::size_t(row * 40 + c)]).touch.clears) ++items;
                for (int dy = 0; dy < 16; dy += 5)
                    for (int dx = 0; dx < 16; dx += 5)
                        ASSERT_EQ(pic.At(16 * c + dx, 48 + 16 * row + dy), background(dx, dy))
                            << "cell " << c << "," << row << " still shows something";
            }
        EXPECT_GT(items, 100) << "its path runs through rows of items";
    }
}

TEST(ClassicScenario, ALevelPlayedByTheCheckersWayIsClearedAndTheNextOneRevealed) {
    TempDir dir;
    const Scripted s = PlayCheckerRun(dir, 1, "--until 1");
    EXPECT_EQ(StateNumber(s.run.out, "levels_cleared"), 1);
    const auto grids = Grids(s.run.out);
    ASSERT_EQ(grids.size(), 3u) << "the attract level, level 1 and level 2";
    std::vector<std::string> two = LevelCells(1, 2);
    EXPECT_EQ(grids[2], two);
    std::vector<std::string> one = LevelCells(1, 1);
    EXPECT_EQ(grids[1], one);
    // The score the checker counted.
    const auto at = s.script.find("cleared in frame");
    ASSERT_NE(at, std::string::npos);
    const std::string points = s.script.substr(s.script.find("with ", at) + 5);
    std::string digits;
    for (char ch : points) {
        if (ch == ' ') break;
        if (ch != ',') digits += ch;
    }
    EXPECT_EQ(StateNumber(s.run.out, "score"), std::atol(digits.c_str()));
}

TEST(ClassicScenario, LosingEveryPointEndsTheGameAndItsBoxLeadsBackToTheAttractLevel) {
    TempDir dir;
    const Scripted s = PlayCheckerRun(dir, 1, "--lose");
    EXPECT_EQ(StateNumber(s.run.out, "score"), 0);
    EXPECT_EQ(StateNumber(s.run.out, "levels_cleared"), 0);
    EXPECT_EQ(StateNumber(s.run.out, "best_scores", 15), 200000);
    const auto grids = Grids(s.run.out);
    ASSERT_EQ(grids.size(), 3u) << "the attract level, level 1, the attract level again";
    EXPECT_EQ(grids[2], LevelCells(1, 0));
}

TEST(ClassicScenario, TheSecretDoorLeadsIntoTheSecretRoomAndItsTopLineBackToLevelOne) {
    TempDir dir;
    const Scripted s = PlayCheckerRun(dir, 1, "--secret");
    const auto grids = Grids(s.run.out);
    ASSERT_GE(grids.size(), 3u);
    EXPECT_EQ(grids[grids.size() - 2], LevelCells(1, 21)) << "the secret room";
    EXPECT_EQ(grids.back(), LevelCells(1, 1)) << "then level 1";
    // Every level before the door's, and the room, counted as cleared (the
    // grids: the attract level, those levels, the door's, the room, level 1).
    EXPECT_EQ(StateNumber(s.run.out, "levels_cleared"), long(grids.size()) - 3);
}

}  // namespace
