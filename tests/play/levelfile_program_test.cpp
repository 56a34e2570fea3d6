// The level reader inside the real program: kipwren-run reads a fixture
// world file, and the grid it prints after the load holds the level that was
// asked for with the reader's conversions; a file that is not one of the
// game's level files ends the program with the reader's message.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "play/playlevel_support.h"

namespace {

using kwtest::Cell;
using kwtest::FixtureLevel;
using kwtest::RunGame;
using kwtest::RunQuote;
using kwtest::TempDir;

// One layer of the printed grid: [row][column].
using Layer = std::vector<std::vector<std::string>>;
struct Grid {
    std::array<Layer, 3> layers;
    const std::string& At(int column, int row, int layer) const {
        return layers[std::size_t(layer)][std::size_t(row)][std::size_t(column)];
    }
};

// Reads the 27 rows of 40 texts of "layerN" from the runner's grid line.
bool ParseLayer(const std::string& line, int n, Layer& layer) {
    const std::string key = "\"layer" + std::to_string(n) + "\":[";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return false;
    at += key.size();
    layer.clear();
    while (at < line.size() && line[at] == '[') {
        ++at;
        std::vector<std::string> row;
        while (at < line.size() && line[at] == '"') {
            ++at;
            std::string text;
            while (at < line.size() && line[at] != '"') {
                if (line[at] == '\\' && at + 1 < line.size()) ++at;
                text += line[at++];
            }
            ++at;  // the closing quote
            row.push_back(text);
            if (at < line.size() && line[at] == ',') ++at;
        }
        if (at >= line.size() || line[at] != ']') return false;
        ++at;
        layer.push_back(row);
        if (at < line.size() && line[at] == ',') ++at;
    }
    if (layer.size() != 27) return false;
    for (const auto& row : layer)
        if (row.size() != 40) return false;
    return true;
}

bool ParseGrid(const std::string& out, Grid& grid) {
    std::size_t begin = out.find("{\"layer0\"");
    if (begin == std::string::npos) return false;
    const std::string line = out.substr(begin, out.find('\n', begin) - begin);
    for (int n = 0; n < 3; ++n)
        if (!ParseLayer(line, n, grid.layers[std::size_t(n)])) return false;
    return true;
}

class LevelFileInTheGame : public ::testing::Test {
protected:
    std::string WorldFile(const std::map<int, FixtureLevel>& levels) {
        const std::string path = dir_.path() + "/world.kwl";
        kwtest::WriteWorldFile(path, levels);
        return path;
    }
    TempDir dir_;
};

TEST_F(LevelFileInTheGame, TheAskedLevelIsReadWithItsConversions) {
    // Level 3 differs from its neighbours at every cell looked at.
    FixtureLevel three = kwtest::Level({{5, 25, '3'},
                                        {10, 20, 'T'},
                                        {11, 20, 'T'},
                                        {12, 20, '1'},
                                        {14, 20, 'i'},
                                        {15, 20, 'W'},
                                        {16, 20, 'b'},
                                        {17, 20, 'g'},
                                        {18, 20, 'c'}},
                                       345, 77);
    FixtureLevel other = kwtest::Level({{2, 25, '3'}, {10, 20, 'Q'}, {14, 20, 'A'}, {18, 20, 'i'}}, 999, 50);
    const std::string file = WorldFile({{2, other}, {3, three}, {4, other}});
    const auto run = RunGame(dir_, "--world 2 --level 3 --mode 2 --level-file " + RunQuote(file) +
                                       " --grid --frames 3 --state");
    ASSERT_EQ(run.status, 0) << run.err;
    Grid grid;
    ASSERT_TRUE(ParseGrid(run.out, grid)) << run.out.substr(0, 300);

    // The border is wall; rows 0 to 2 stay empty.
    for (int c = 0; c < 40; ++c) {
        EXPECT_EQ(grid.At(c, 3, 0), "1");
        EXPECT_EQ(grid.At(c, 26, 0), "1");
        EXPECT_EQ(grid.At(c, 1, 0), "");
    }
    for (int r = 4; r <= 25; ++r) {
        EXPECT_EQ(grid.At(0, r, 0), "1");
        EXPECT_EQ(grid.At(39, r, 0), "1");
    }
    struct Expect {
        int column, row;
        const char* code;
        const char* layer1;  // nullptr: not looked at
        const char* layer2;
    };
    const Expect cells[] = {
        {5, 25, "0", nullptr, ""},   // the start cell
        {10, 20, "11", "40", ""},    // fake walls: autotiled as one wall with the real one
        {11, 20, "11", "21", ""},
        {12, 20, "1", "38", ""},
        {14, 20, "c", nullptr, "bomb"},
        {15, 20, "N", "1", ""},
        {16, 20, "O", "3", ""},
        {17, 20, "e", nullptr, "2"},
        {18, 20, "c", nullptr, ""},  // the next level's bomb mark is not this level's
        {13, 20, "0", nullptr, ""},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE("cell " + std::to_string(e.column) + "," + std::to_string(e.row));
        EXPECT_EQ(grid.At(e.column, e.row, 0), e.code);
        if (e.layer1) {
            EXPECT_EQ(grid.At(e.column, e.row, 1), e.layer1);
        }
        EXPECT_EQ(grid.At(e.column, e.row, 2), e.layer2);
    }
    // A start score of 0 takes the level's own.
    EXPECT_EQ(run.Field("score"), 345);
    EXPECT_EQ(run.Field("current_level"), 3);
}

TEST_F(LevelFileInTheGame, AFileThatIsNotALevelFileEndsTheProgramWithItsMessage) {
    std::string good_tiles;
    for (const std::string& r : kwtest::StillLevel().rows)
        for (char c : r) good_tiles += c == '.' ? '0' : c;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a wrong first check line", {"40826", "61593", good_tiles, "0000100100", "X"}, "invaild file"},
        {"a wrong second check line", {"40827", "6159", good_tiles, "0000100100", "X"}, "invaild file"},
        {"an empty file", {}, "invaild file"},
        {"a score and time line one short", {"40827", "61593", good_tiles, "000010010", "X"},
         "Improper score and time setting"},
        {"a level missing from the file", {"40827", "61593"}, "Improper score and time setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir_.path() + "/bad.kwl";
        {
            std::ofstream out(path, std::ios::binary);
            for (const std::string& l : c.lines) out << l << "\r\n";
        }
        const auto run = RunGame(dir_, "--world 1 --level 1 --level-file " + RunQuote(path) + " --frames 5");
        EXPECT_EQ(run.status, 255);
        EXPECT_NE(run.err.find(std::string(c.message) + "\n"), std::string::npos) << run.err;
    }
}

}  // namespace
