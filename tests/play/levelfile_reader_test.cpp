// The level reader: layout, conversions, autotiling with fake walls, start
// cell, score and name rules, and the three faults that end the program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "platform/assets.h"
#include "platform/system.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"
#include "support/temp_dir.h"

namespace {

using Rows = std::vector<std::string>;

// A field of 22 rows of 38 cells, all "0", with some characters placed.
struct Field {
    Rows rows = Rows(22, std::string(38, '0'));
    // (column, row) in grid coordinates: columns 1..38, rows 4..25.
    Field& Put(int column, int row, const std::string& text) {
        // Maps grid coordinates to the 0-based field, so Put(5, 10, "TT1") fills columns 5 to 7
        // starting at rows[6][4]. The text has to end by column 38: a longer one would lengthen
        // the row and shift every cell after it in Line().
        rows[std::size_t(row - 4)].replace(std::size_t(column - 1), text.size(), text);
        return *this;
    }
    std::string Line() const {
        std::string s;
        for (const auto& r : rows) s += r;
        return s;
    }
};

// The three lines of one level. The first 7 characters of score_time are the score and the last 3
// the time: "0000100120" is a score of 100 and a time of 120.
struct FixtureLevel {
    std::string tiles;
    std::string score_time = "0000100120";
    std::string name = "A LEVEL";
};

// Fixture for ReadLevelFile(), which picks the level by current_world and current_level and fills
// level_grid. Test files go to a temporary directory and reach the reader through
// level_file_override.
class LevelFileReader : public ::testing::Test {
protected:
    void SetUp() override {
        // After the reset the score is 0, so a test that sets no score gets the one in the file.
        kw::ResetGameState();
        kw::ClearLevelGrid();
        kw::current_world = 1;
        kw::current_level = 1;
    }
    void TearDown() override {
        kw::ResetGameState();
    }

    // Writes a level file with the given lines (CR LF ends) and points the
    // reader at it.
    void WriteLines(const std::vector<std::string>& lines) {
        // Each call overwrites the same file. Binary mode keeps the line ends as written, and the
        // stream closes on return, so the file is complete before the next Read().
        const std::string path = dir_.path() + "/levels.kwl";
        std::ofstream out(path, std::ios::binary);
        for (const auto& l : lines) out << l << "\r\n";
        kw::level_file_override = path;
    }
    void WriteLevels(const std::vector<FixtureLevel>& levels) {
        std::vector<std::string> lines = {kw::LEVEL_FILE_CHECK_1, kw::LEVEL_FILE_CHECK_2};
        for (const auto& l : levels) {
            lines.push_back(l.tiles);
            lines.push_back(l.score_time);
            lines.push_back(l.name);
        }
        WriteLines(lines);
    }
    int Read(int& column, int& row, int& time) { return kw::ReadLevelFile(column, row, time); }
    void Read() {
        int c = 0, r = 0, t = 0;
        Read(c, r, t);
    }
    static const std::string& L(int c, int r, int layer) { return kw::level_grid[c][r][layer]; }

    kwtest::TempDir dir_;
};

// The message of the runtime error that the call raises ("" when none).
template <class F>
std::string RuntimeErrorOf(F&& f) {
    try {
        f();
    } catch (const plat::RuntimeErrorSignal& e) {
        return e.what();
    }
    return "";
}

TEST_F(LevelFileReader, LaysOutTheFieldAndTheBorder) {
    // Two leftovers planted before the read: the one above row 3 must survive, the one in the
    // border must be replaced by a frame.
    kw::level_grid[5][1][0] = "kept";  // rows 0-2 belong to nobody here
    kw::level_grid[0][10][1] = "border layer";
    Field f;
    f.Put(1, 4, "A").Put(38, 4, "B").Put(1, 25, "C").Put(38, 25, "D").Put(20, 12, "Q");
    WriteLevels({{f.Line()}});
    int c = 0, r = 0, t = 0;
    EXPECT_EQ(Read(c, r, t), 0);
    EXPECT_EQ(L(1, 4, 0), "A");
    EXPECT_EQ(L(38, 4, 0), "B");
    EXPECT_EQ(L(1, 25, 0), "C");
    EXPECT_EQ(L(38, 25, 0), "D");
    EXPECT_EQ(L(20, 12, 0), "Q");
    EXPECT_EQ(L(2, 4, 0), "0");
    for (int col = 0; col < 40; ++col) {
        EXPECT_EQ(L(col, 3, 0), "1");
        EXPECT_EQ(L(col, 26, 0), "1");
    }
    for (int row = 4; row <= 25; ++row) {
        EXPECT_EQ(L(0, row, 0), "1");
        EXPECT_EQ(L(39, row, 0), "1");
    }
    EXPECT_EQ(L(5, 1, 0), "kept");
    EXPECT_EQ(L(5, 0, 0), "");
    // The border's layer 1 is its autotile frame: a left column wall with
    // walls above, below and to its right (the field cell is empty).
    EXPECT_EQ(L(0, 10, 1), "22");
    EXPECT_EQ(t, 120);
}

TEST_F(LevelFileReader, ConvertsTheFileCharactersToCodesAndMarks) {
    struct Case {
        char file;
        const char* code;
        const char* layer1;  // nullptr: not looked at
        const char* layer2;
    };
    // Groups of four characters become one code and a mark: "e" to "h" are all code "e" with 0 to
    // 3 in layer 2, while N, W, Y, a and O, X, Z, b keep 0 to 3 in layer 1. 45 is the autotile
    // frame of a cell with no neighbours.
    const Case cases[] = {
        {'e', "e", nullptr, "0"}, {'f', "e", nullptr, "1"}, {'g', "e", nullptr, "2"}, {'h', "e", nullptr, "3"},
        {'i', "c", nullptr, "bomb"}, {'c', "c", nullptr, ""}, {'N', "N", "0", ""}, {'W', "N", "1", ""},
        {'Y', "N", "2", ""}, {'a', "N", "3", ""}, {'O', "O", "0", ""}, {'X', "O", "1", ""},
        {'Z', "O", "2", ""}, {'b', "O", "3", ""}, {'T', "11", "45", ""}, {'P', "P", nullptr, ""},
        {'d', "d", nullptr, ""}, {'I', "I", nullptr, ""}, {'V', "V", nullptr, ""}, {'U', "U", nullptr, ""},
        {'2', "2", "45", ""}, {'R', "R", "45", ""}, {'S', "S", "45", ""}, {'@', "@", nullptr, ""},
    };
    // A blank cell between any two, so that autotiled cells stand alone.
    auto column = [](int i) { return 2 + 2 * (i % 18); };
    // Places 18 cases per row, at columns 2 to 36, then moves 4 rows down: case 17 is at (36, 8)
    // and case 18 at (2, 12).
    auto row = [](int i) { return 8 + 4 * (i / 18); };
    Field f;
    int i = 0;
    for (const Case& k : cases) {
        f.Put(column(i), row(i), std::string(1, k.file));
        ++i;
    }
    WriteLevels({{f.Line()}});
    Read();
    i = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("file character ") + k.file);
        EXPECT_EQ(L(column(i), row(i), 0), k.code);
        if (k.layer1) {
            EXPECT_EQ(L(column(i), row(i), 1), k.layer1);
        }
        EXPECT_EQ(L(column(i), row(i), 2), k.layer2);
        ++i;
    }
}

TEST_F(LevelFileReader, FakeWallsBlendIntoWallsButALaterRetileDoesNotCountThem) {
    // Two fake walls and a wall in a row, alone in the field.
    Field f;
    f.Put(5, 10, "TT1");
    WriteLevels({{f.Line()}});
    Read();
    EXPECT_EQ(L(5, 10, 0), "11");
    EXPECT_EQ(L(6, 10, 0), "11");
    EXPECT_EQ(L(7, 10, 0), "1");
    // One continuous picture: a left end, a middle and a right end.
    EXPECT_EQ(L(5, 10, 1), "40");
    EXPECT_EQ(L(6, 10, 1), "21");
    EXPECT_EQ(L(7, 10, 1), "38");
    // Retiling the walls later: the fake walls keep their frames and no
    // longer count as walls.
    kw::RetileAround(6, 10, "1");
    EXPECT_EQ(L(5, 10, 1), "40");
    EXPECT_EQ(L(6, 10, 1), "21");
    EXPECT_EQ(L(7, 10, 1), "45");
}

TEST_F(LevelFileReader, TheLastStartCellWinsAndNoneLeavesTheOutArguments) {
    Field f;
    // In the tile line the marks follow each other as (2, 5), (30, 8), (4, 12) and (9, 12),
    // whatever the order of these calls.
    f.Put(30, 8, "3").Put(4, 12, "3").Put(9, 12, "3").Put(2, 5, "3");
    WriteLevels({{f.Line()}, {Field().Line(), "0000100077"}});
    // Values no start cell or time can have, so an untouched argument is recognisable.
    int c = -7, r = -9, t = -1;
    Read(c, r, t);
    EXPECT_EQ(c, 9);  // the highest row, and the rightmost in it
    EXPECT_EQ(r, 12);
    for (int row : {8, 12, 5}) EXPECT_NE(L(30, row, 0), "3");
    EXPECT_EQ(L(9, 12, 0), "0");
    EXPECT_EQ(L(4, 12, 0), "0");

    kw::current_level = 2;
    c = -7;
    r = -9;
    Read(c, r, t);
    EXPECT_EQ(c, -7);
    EXPECT_EQ(r, -9);
    EXPECT_EQ(t, 77);
}

TEST_F(LevelFileReader, ScoreComesFromTheFileOnlyWhenItIsZero) {
    WriteLevels({{Field().Line(), "0000250099", "FIRST"}, {Field().Line(), "0000400088", "SECOND"}});
    int c = 0, r = 0, t = 0;
    Read(c, r, t);
    EXPECT_EQ(kw::score, 250);
    EXPECT_EQ(kw::level_file_score, 250);
    EXPECT_EQ(t, 99);

    // A score that is already there stays, but level_file_score still takes the file's 400.
    kw::score = 1234;
    kw::current_level = 2;
    Read(c, r, t);
    EXPECT_EQ(kw::score, 1234);
    EXPECT_EQ(kw::level_file_score, 400);
    EXPECT_EQ(t, 88);
    EXPECT_EQ(kw::level_names[0][0], "FIRST");
    EXPECT_EQ(kw::level_names[0][1], "SECOND");
}

TEST_F(LevelFileReader, TheSecretRoomStoresNoNameAndKeepsAScoreThatIsNotZero) {
    // The secret room is level 11, so ten ordinary levels have to precede it and its entry is
    // index 10.
    std::vector<FixtureLevel> levels(11, FixtureLevel{Field().Line(), "0000100100", "LEVEL"});
    levels[10] = {Field().Put(3, 20, "A").Line(), "0000700050", "SECRET ROOM"};
    WriteLevels(levels);
    kw::current_world = 4;
    kw::current_level = 11;
    kw::score = 5000;
    int c = 0, r = 0, t = 0;
    Read(c, r, t);
    EXPECT_EQ(L(3, 20, 0), "A");
    EXPECT_EQ(kw::level_file_score, 700);
    EXPECT_EQ(kw::score, 5000);
    EXPECT_EQ(t, 50);
    for (const auto& name : kw::level_names[3]) EXPECT_EQ(name, "");
}

TEST_F(LevelFileReader, NamesLoseTheirBlanksAndControlCharacters) {
    // Blanks and control characters go from both ends only; the blank inside the name stays.
    WriteLevels({{Field().Line(), "0000100100", " \t ICE CAVES \x01\t "}});
    Read();
    EXPECT_EQ(kw::level_names[0][0], "ICE CAVES");
}

TEST_F(LevelFileReader, TheDemosScoreAndTimeLineIsNotLookedAt) {
    // For world 0 the length check does not apply either: this line is not 10 characters long and
    // yet raises no error. The start cell is still read.
    WriteLevels({{Field().Put(2, 24, "3").Line(), "not a score line at all", "DEMO"}});
    kw::current_world = 0;
    kw::current_level = 1;
    kw::score = 0;
    int c = 0, r = 0, t = 42;
    Read(c, r, t);
    EXPECT_EQ(t, 42);
    EXPECT_EQ(kw::score, 0);
    EXPECT_EQ(kw::level_file_score, 0);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 24);
    for (const auto& world : kw::level_names)
        for (const auto& name : world) EXPECT_EQ(name, "");
}

TEST_F(LevelFileReader, MarksOfAnEarlierLevelDoNotSurvive) {
    // Each cell that gets a mark or a fake wall from the first level gets a character without one
    // from the second, so a leftover would show.
    Field first, second;
    first.Put(10, 10, "i").Put(11, 10, "f").Put(12, 10, "T");
    second.Put(10, 10, "c").Put(11, 10, "A").Put(12, 10, "1");
    WriteLevels({{first.Line()}, {second.Line()}});
    Read();
    EXPECT_EQ(L(10, 10, 2), "bomb");
    kw::current_level = 2;
    Read();
    EXPECT_EQ(L(10, 10, 0), "c");
    EXPECT_EQ(L(10, 10, 2), "");
    EXPECT_EQ(L(11, 10, 2), "");
    EXPECT_EQ(L(12, 10, 0), "1");
}

TEST_F(LevelFileReader, AShortTileLineLeavesBlanksAndOddNumbersReadAsFarAsTheirDigits) {
    // The second line is 10 characters long, so it passes the length check. The score part
    // "00001x0" reads as 1, stopping at the x, and the time part "abc" has no digits and reads as
    // 0.
    WriteLevels({{"1A", "00001x0abc"}});
    int c = 0, r = 0, t = -1;
    Read(c, r, t);
    EXPECT_EQ(L(1, 4, 0), "1");
    EXPECT_EQ(L(2, 4, 0), "A");
    EXPECT_EQ(L(3, 4, 0), " ");
    EXPECT_EQ(L(38, 25, 0), " ");
    EXPECT_EQ(kw::level_file_score, 1);
    EXPECT_EQ(t, 0);
}

TEST_F(LevelFileReader, ALevelBeyondTheEndOfTheFileReadsEmptyLines) {
    // Level 3 of a one-level file: blanks everywhere, then the empty score
    // line is not 10 characters long.
    WriteLevels({{Field().Line()}});
    kw::current_level = 3;
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "Improper score and time setting");
    // The tiles are laid out before the score line is checked, so the grid has already changed
    // when the error is raised.
    EXPECT_EQ(L(1, 4, 0), " ");
}

TEST_F(LevelFileReader, FaultsEndTheProgramWithTheirMessages) {
    kw::level_file_override = dir_.path() + "/missing.kwl";
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "file not found");

    kw::level_file_override.clear();
    kw::current_world = 16;  // no such file is built into the game
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "file not found");
    kw::current_world = 1;

    WriteLines({"12345", kw::LEVEL_FILE_CHECK_2, Field().Line(), "0000100100", "X"});
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "invaild file");
    WriteLines({kw::LEVEL_FILE_CHECK_1, "12345", Field().Line(), "0000100100", "X"});
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "invaild file");
    // One trailing blank is enough to fail: the check lines must match exactly.
    WriteLines({std::string(kw::LEVEL_FILE_CHECK_1) + " ", kw::LEVEL_FILE_CHECK_2, Field().Line(), "0000100100"});
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "invaild file");
    WriteLines({});
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "invaild file");

    // 9, 11 and 0 characters; only a line of exactly 10 is accepted.
    for (const char* line : {"000010010", "00001001000", ""}) {
        SCOPED_TRACE(line);
        WriteLevels({{Field().Line(), line}});
        EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "Improper score and time setting");
    }
    WriteLevels({{Field().Line(), "0000100100"}});
    EXPECT_EQ(RuntimeErrorOf([&] { Read(); }), "");
}

TEST_F(LevelFileReader, LinesMayEndInALineFeedAlone) {
    const std::string path = dir_.path() + "/lf.kwl";
    // The temporary stream closes at the end of this statement, before the read. The last line has
    // no line end at all, and its name must still be read.
    std::ofstream(path, std::ios::binary) << kw::LEVEL_FILE_CHECK_1 << "\n"
                                          << kw::LEVEL_FILE_CHECK_2 << "\n"
                                          << Field().Put(1, 4, "3").Line() << "\n0000100100\nLF ONLY";
    kw::level_file_override = path;
    int c = 0, r = 0, t = 0;
    Read(c, r, t);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(t, 100);
    EXPECT_EQ(kw::level_names[0][0], "LF ONLY");
}

// Every level built into the game reads, with one start cell on the field.
TEST_F(LevelFileReader, EveryBuiltInLevelReads) {
    plat::RegisterBuiltInAssets();
    if (!plat::FindAsset("world1.kwl")) GTEST_SKIP() << "the level files are not built into this test program";
    for (int world = 0; world <= 15; ++world) {
        // World 0 holds only the demo; the others have ten levels and the secret room as level 11.
        const int levels = world == 0 ? 1 : 11;
        for (int level = 1; level <= levels; ++level) {
            SCOPED_TRACE("world " + std::to_string(world) + " level " + std::to_string(level));
            kw::current_world = world;
            kw::current_level = level;
            // A score left from the level before would be kept, and the comparison with
            // level_file_score below could fail.
            kw::score = 0;
            int c = -1, r = -1, t = -1;
            ASSERT_EQ(RuntimeErrorOf([&] { Read(c, r, t); }), "");
            EXPECT_GE(c, 1);
            EXPECT_LE(c, 38);
            EXPECT_GE(r, 4);
            EXPECT_LE(r, 25);
            if (world > 0) {
                EXPECT_GT(t, 0);
                EXPECT_EQ(kw::score, kw::level_file_score);
            }
            if (world > 0 && level <= 10) {
                const std::string& name = kw::level_names[world - 1][level - 1];
                EXPECT_FALSE(name.empty());
                EXPECT_LE(name.size(), 16u);
            }
        }
    }
}

}  // namespace
