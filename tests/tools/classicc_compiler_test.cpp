// kipwren-classicc, run as the build runs it: a readable source of 22 levels
// in, the 21,120 bytes of a classic level file out, and every kind of bad
// source refused with its file, line, level and row.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic/retrolayout.h"
#include "support/temp_dir.h"

namespace {

const std::string CLASSICC = std::string(KW_BINARY_DIR) + "/tools/classicc/kipwren-classicc";

// Binary mode keeps every byte as it is, which the level comparisons need. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One level: the frame, a start at (2, 22) (the attract level's at (4, 8)),
// empty inside.
std::vector<std::string> Rows(int number) {
    // 24 rows of 40 cells, with walls all round.
    std::vector<std::string> rows(24, "#" + std::string(38, '.') + "#");
    rows[0] = rows[23] = std::string(40, '#');
    if (number == 0) {
        // The walker's path must find open cells: clear all but the frame.
        rows[8][4] = 'S';
    } else {
        rows[22][2] = 'S';
    }
    return rows;
}

// With no levels given, 22 plain ones are made; a caller's own list must hold all 22, as each is
// reached by its number. A skip of 0 to 21 leaves that level out, and the default of -1 matches
// none.
std::string Source(int version = 1, std::vector<std::vector<std::string>> levels = {}, int skip = -1) {
    if (levels.empty())
        for (int n = 0; n < 22; ++n) levels.push_back(Rows(n));
    std::ostringstream s;
    s << "classic " << version << "\n# a test set\n";
    for (int n = 0; n < 22; ++n) {
        if (n == skip) continue;
        s << "\n# level " << n << "\nlevel " << n << " \"  Level " << n << "\"\n";
        for (const std::string& r : levels[std::size_t(n)]) s << r << "\n";
    }
    return s.str();
}

struct ToolRun {
    int status = -1;
    std::string err;
};

// Writes the source to levels.txt in dir and compiles it to out. All paths are given in full,
// since this helper does not change directory, and error messages name the source as levels.txt.
ToolRun Compile(const kwtest::TempDir& dir, const std::string& source, const std::string& out) {
    const std::string src = dir.path() + "/levels.txt", err = dir.path() + "/err.txt";
    std::ofstream(src, std::ios::binary) << source;
    const std::string cmd = "'" + CLASSICC + "' '" + src + "' '" + out + "' 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(err)};
}

TEST(ClassicCompiler, ASourceBecomesTwentyTwoLevelsOfNineHundredAndSixtyBytes) {
    kwtest::TempDir dir;
    auto levels = std::vector<std::vector<std::string>>();
    for (int n = 0; n < 22; ++n) levels.push_back(Rows(n));
    // This row holds each cell sign except the start, which would count as a second one in level
    // 5; the start's code is checked on its own below.
    levels[5][10] = "#.o*~we=d[]h?%!P@sDu<>.................#";
    const std::string out = dir.path() + "/classickw1.dat";
    const ToolRun r = Compile(dir, Source(1, levels), out);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = ReadFile(out);
    ASSERT_EQ(bytes.size(), 21120u);
    // The codes expected for the row above, in column order. The last is the empty cell after ">",
    // so the signs before it are all covered.
    const unsigned char want[] = {0x03, 0x00, 0x01, 0x02, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                  0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x1E, 0x05, 0x06, 0x00};
    // A cell lies at level * 960 + row * 40 + column, as a level is 24 rows of 40 bytes without
    // separators. 22 levels of 960 make the 21,120 bytes.
    for (std::size_t i = 0; i < sizeof want; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[5 * 960 + 10 * 40 + i]), want[i]) << "column " << i;
    // Level 0, row 8, column 4: 8 * 40 + 4 = 324.
    EXPECT_EQ(static_cast<unsigned char>(bytes[324]), 0x04) << "the attract start";
    EXPECT_EQ(static_cast<unsigned char>(bytes[21 * 960 + 22 * 40 + 2]), 0x04) << "the secret room's start";
}

TEST(ClassicCompiler, BadSourcesAreRefusedSayingWhereAndWriteNothing) {
    // The source is a function, so each faulty text is built only when its case runs.
    struct Case {
        const char* what;
        std::function<std::string()> source;
        const char* message;
    };
    // Starts from 22 sound levels and replaces a single row, so the fault under test is the only
    // one in the source.
    auto with = [](int level, int row, const std::string& text) {
        std::vector<std::vector<std::string>> levels;
        for (int n = 0; n < 22; ++n) levels.push_back(Rows(n));
        levels[std::size_t(level)][std::size_t(row)] = text;
        return Source(1, levels);
    };
    const std::string inner = "#" + std::string(38, '.') + "#";
    // Rows and columns in the messages count from 0. For the second start the added "S" in row 12
    // comes first in reading order, so the usual one in row 22 is the one refused.
    const Case cases[] = {
        {"a short row", [&] { return with(3, 7, "#....#"); }, "levels.txt:" },
        {"a short row's place", [&] { return with(3, 7, "#....#"); }, "level 3: row 7: has 6 cells, needs 40"},
        {"an unknown cell", [&] { return with(4, 9, "#..X" + std::string(35, '.') + "#"); },
         "level 4: row 9: unknown cell \"X\" in column 3"},
        {"a hole in the frame", [&] { return with(6, 0, std::string(20, '#') + "." + std::string(19, '#')); },
         "level 6: row 0: column 20 is on the frame and must be a wall"},
        {"a second start", [&] { return with(7, 12, "#...S" + std::string(34, '.') + "#"); },
         "level 7: row 22: a second start cell \"S\" in column 2 (the first is in row 12)"},
        {"no start", [&] { return with(8, 22, inner); }, "level 8: no start cell \"S\""},
        {"the attract start elsewhere", [&] {
             // Two rows have to change here, one to remove the usual start and one to place it a
             // row lower, so the helper for a single row is not enough.
             auto levels = std::vector<std::vector<std::string>>();
             for (int n = 0; n < 22; ++n) levels.push_back(Rows(n));
             levels[0][8] = inner;
             levels[0][9][4] = 'S';
             return Source(1, levels);
         }, "level 0: row 9: the attract level's start must be in column 4, row 8"},
        {"a wall on the walker's path", [&] { return with(0, 9, "#...#" + std::string(34, '.') + "#"); },
         "level 0: row 9: the walker's path (entry 0) crosses the block \"#\" in column 4"},
        {"a missing level", [&] { return Source(1, {}, 21); }, "level 21 is missing (level 21 is the secret room)"},
        {"a level given twice", [&] {
             // The repeated block is complete and well formed, so its number is the only thing
             // wrong with it.
             std::string s = Source(1);
             std::ostringstream extra;
             extra << "level 4 \"again\"\n";
             for (const std::string& r : Rows(4)) extra << r << "\n";
             return s + extra.str();
         }, "level 4 is given twice"},
        {"a name too long", [&] {
             // The quoted name is part of the search text, so the "# level 9" comment above the
             // level is not what gets replaced.
             std::string s = Source(1);
             const std::string from = "level 9 \"  Level 9\"";
             s.replace(s.find(from), from.size(), "level 9 \"A very long level name\"");
             return s;
         }, "level 9: the name \"A very long level name\" is longer than 15 characters"},
        {"no header", [] { return std::string("level 0 \"x\"\n"); }, "must start with \"classic 1\" or \"classic 2\""},
        {"too few rows", [&] {
             std::string s = Source(1);
             const std::string from = "level 21 \"  Level 21\"\n";
             const auto at = s.find(from) + from.size();
             // A row is 40 cells and a line break, so 41 characters remove exactly one. Level 21
             // comes last, so no other level follows the gap.
             s.erase(at, 41);
             return s;
         }, "level 21: has 23 rows, needs 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so an out.dat found afterwards can only come from that
        // case.
        kwtest::TempDir dir;
        const std::string out = dir.path() + "/out.dat";
        const ToolRun r = Compile(dir, c.source(), out);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::ifstream(out).good()) << "no level file is written";
    }
}

TEST(ClassicCompiler, TheShippedSourcesCompile) {
    for (int v : {1, 2}) {
        kwtest::TempDir dir;
        const std::string source = ReadFile(std::string(KW_SOURCE_DIR) + "/assets/classic/classic" + std::to_string(v) + ".txt");
        const std::string out = dir.path() + "/c.dat";
        const ToolRun r = Compile(dir, source, out);
        EXPECT_EQ(r.status, 0) << r.err;
        // The result must match the level file in the asset directory byte for byte, so a changed
        // source or cell code has to go together with a matching data file.
        EXPECT_EQ(ReadFile(out), ReadFile(std::string(KW_ASSET_DIR) + "/classickw" + std::to_string(v) + ".dat"));
    }
}

}  // namespace
