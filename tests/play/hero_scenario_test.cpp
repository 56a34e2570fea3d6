// The hero in the real game: kipwren-run plays fixture levels headless with
// scripted input, and the state and trace lines tell where the hero went and
// what he scored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "play/levelfile.h"
#include "support/temp_dir.h"

namespace {

struct Cell {
    int col, row;
    char code;
};

// A playable field of "0" with some cells set (grid columns 1..38, rows 4..25).
std::string Field(const std::vector<Cell>& cells) {
    std::string tiles(kw::LEVEL_TILE_LINE_LENGTH, '0');
    for (const Cell& c : cells) tiles[std::size_t((c.row - 4) * 38 + (c.col - 1))] = c.code;
    return tiles;
}

struct TracePoint {
    long frame;
    bool hero;
    int x, y, score;
};

class HeroScenario : public ::testing::Test {
protected:
    // World file: `level1` as level 1, `room` as the secret room, a plain
    // level with a start and an exit for the rest.
    void WriteWorld(const std::string& level1, const std::string& room = "") {
        const std::string plain = Field({{3, 25, '3'}, {20, 25, '4'}});
        std::ofstream out(Path("world.kwl"), std::ios::binary);
        out << kw::LEVEL_FILE_CHECK_1 << "\r\n" << kw::LEVEL_FILE_CHECK_2 << "\r\n";
        for (int level = 1; level <= 11; ++level) {
            const std::string& tiles = level == 1 ? level1 : level == 11 && !room.empty() ? room : plain;
            out << tiles << "\r\n0000100120\r\nFIXTURE\r\n";
        }
    }
    void WriteInput(const std::string& script) { std::ofstream(Path("input.txt")) << script; }

    // Runs level 1 of world 1 for `frames` frames; returns the trace lines and
    // the final state line.
    std::vector<TracePoint> Run(long frames, std::string& state) {
        const std::string out = Path("out.txt"), err = Path("err.txt");
        const std::string cmd = "KW_DATA_DIR='" + dir_.path() + "' '" + KW_RUN_EXE +
                                "' --null --seed 1 --world 1 --level 1 --level-file '" + Path("world.kwl") +
                                "' --input '" + Path("input.txt") + "' --frames " + std::to_string(frames) +
                                " --trace --state >'" + out + "' 2>'" + err + "' </dev/null";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Read(err);
        std::vector<TracePoint> trace;
        std::istringstream lines(Read(out));
        for (std::string l; std::getline(lines, l);) {
            if (l.rfind("{\"frame\":", 0) == 0) {
                TracePoint p{Number(l, "frame"), l.find("\"hero\":null") == std::string::npos, 0, 0, 0};
                if (p.hero) {
                    p.x = int(Number(l, "x"));
                    p.y = int(Number(l, "y"));
                }
                p.score = int(Number(l, "score"));
                trace.push_back(p);
            } else {
                state = l;
            }
        }
        return trace;
    }
    static long Number(const std::string& line, const std::string& name) {
        const auto at = line.find("\"" + name + "\":");
        if (at == std::string::npos) return -999999;
        return std::stol(line.substr(at + name.size() + 3));
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
    // The first traced frame with the hero in play.
    static const TracePoint* FirstHero(const std::vector<TracePoint>& trace) {
        for (const TracePoint& p : trace)
            if (p.hero) return &p;
        return nullptr;
    }
    kwtest::TempDir dir_;
};

TEST_F(HeroScenario, WalksOverCoinsIntoTheExitAndClearsTheLevel) {
    WriteWorld(Field({{3, 25, '3'}, {5, 25, 'A'}, {6, 25, 'A'}, {7, 25, 'A'}, {12, 25, '4'}}));
    WriteInput("160 -\n200 R\n");
    std::string state;
    const auto trace = Run(420, state);
    const TracePoint* first = FirstHero(trace);
    ASSERT_NE(first, nullptr);
    // Made by the portal at the start cell's corner.
    EXPECT_EQ(first->x, 3 * 16);
    EXPECT_EQ(first->y, 25 * 16);
    EXPECT_EQ(Number(state, "levels_cleared"), 1);
    EXPECT_EQ(Number(state, "score"), 400);
    EXPECT_NE(state.find("\"hero\":null"), std::string::npos);
}

TEST_F(HeroScenario, AHeldJumpRisesSixtySixPixelsInPlay) {
    WriteWorld(Field({{3, 25, '3'}, {30, 25, '4'}}));
    WriteInput("160 -\n60 J\n60 -\n");
    std::string state;
    const auto trace = Run(300, state);
    int top = 1000;
    for (const TracePoint& p : trace)
        if (p.hero) top = std::min(top, p.y);
    EXPECT_EQ(top, 400 - 66);
    ASSERT_TRUE(trace.back().hero);
    EXPECT_EQ(trace.back().y, 400);
}

TEST_F(HeroScenario, ACoinBlockHitFromBelowSendsItsCoinsDownOntoTheHero) {
    // "Y": a coin block whose coins run down, two cells above the hero's head.
    WriteWorld(Field({{3, 25, '3'}, {3, 22, 'Y'}, {30, 25, '4'}}));
    WriteInput("160 -\n40 J\n100 -\n");
    std::string state;
    Run(320, state);
    // 100 at the start, 50 for the block, three coins that the falling hero
    // meets in rows 23 to 25.
    EXPECT_EQ(Number(state, "score"), 100 + 50 + 300);
}

TEST_F(HeroScenario, TheSecretBlockOpensAPortalThatTeleportsTheHeroIntoTheRoom) {
    WriteWorld(Field({{3, 25, '3'}, {3, 22, 'd'}, {30, 25, '4'}}),
               Field({{20, 25, '3'}, {26, 25, '4'}}));
    // Hit the block, wait for the portal, jump into it; after the teleport
    // walk to the room's exit.
    WriteInput("160 -\n30 J\n70 -\n30 J\n520 -\n100 R\n");
    std::string state;
    const auto trace = Run(1000, state);
    // The hero leaves by the portal and comes back at the room's start.
    long gone = -1, back = -1;
    for (const TracePoint& p : trace) {
        if (gone < 0 && p.frame > 170 && !p.hero) gone = p.frame;
        if (gone > 0 && back < 0 && p.hero) {
            back = p.frame;
            EXPECT_EQ(p.x, 20 * 16);
            EXPECT_EQ(p.y, 25 * 16);
        }
    }
    ASSERT_GT(gone, 0);
    ASSERT_GT(back, 0);
    EXPECT_EQ(back - gone, 470);
    EXPECT_EQ(Number(state, "levels_cleared"), 1);
    EXPECT_EQ(Number(state, "current_level"), 1) << "the room clears the level it was entered from";
}

}  // namespace
