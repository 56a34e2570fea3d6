// kipwren-levelc, run as the build runs it: readable sources in, level files
// out, and every kind of bad source refused with where it is.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "play/levelfile.h"
#include "support/temp_dir.h"

namespace {

// Runs the level compiler as a separate process and judges it by exit status, error text and the
// bytes it writes. Tests build source text with LevelSource or WorldSource, or read it from disk,
// and pass it to LevelCompiler::Compile, which leaves the paths it used in source_ and out_.
// Checks after a run read those two members, so they refer to the latest call. The refusal test
// computes line numbers from the exact layout the two builders produce, so a line added to either
// builder shifts them.
const std::string LEVELC = std::string(KW_BINARY_DIR) + "/tools/levelc/kipwren-levelc";

struct ToolRun {
    // Stays -1 unless the command exits normally, so a run that never finished cannot pass for
    // success.
    int status = -1;
    std::string err;
};

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened reads as an
// empty string, not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// One level's source: rows of 38 cells with the start at the left.
std::string LevelSource(int number, const std::string& name = "", const std::string& score_time = "score 100 time 120") {
    std::ostringstream s;
    s << "level " << number << " \"" << (name.empty() ? "LEVEL " + std::to_string(number) : name) << "\"\n";
    s << score_time << "\n";
    for (int r = 0; r < 22; ++r) {
        std::string row(38, '.');
        // Rows 20 and 21 are solid floor, so the start and exit in row 19 stand directly on it.
        if (r >= 20) row = std::string(38, '1');
        if (r == 19) {
            row[1] = '3';
            row[36] = '4';
            // Varies one cell by level so that swapped or repeated grids are noticed: level 1
            // gives 'B', level 8 wraps to 'A' and level 11 gives 'D'.
            row[10] = 'A' + char(number % 8);
        }
        s << row << "\n";
    }
    return s.str();
}

// Three header lines come first, including a comment and a blank line, then each level's 24 lines
// and a blank separator.
std::string WorldSource(int levels = 11) {
    std::string s = "world 2\n# a comment\n\n";
    for (int n = 1; n <= levels; ++n) s += LevelSource(n) + "\n";
    return s;
}

class LevelCompiler : public ::testing::Test {
protected:
    // Every call overwrites the same src.txt and err.txt, while out_name lets a caller keep
    // outputs apart. The paths are wrapped in plain single quotes for the shell, so none of them
    // may contain a single quote itself.
    ToolRun Compile(const std::string& source_text, const std::string& out_name = "out.kwl") {
        source_ = dir_.path() + "/src.txt";
        out_ = dir_.path() + "/" + out_name;
        // The stream is a temporary, destroyed at the end of this statement, so the source is
        // flushed and closed before the compiler opens it.
        std::ofstream(source_, std::ios::binary) << source_text;
        const std::string err_path = dir_.path() + "/err.txt";
        const std::string cmd = "'" + LEVELC + "' '" + source_ + "' '" + out_ + "' 2>'" + err_path + "'";
        ToolRun run;
        const int raw = std::system(cmd.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.err = ReadFile(err_path);
        return run;
    }
    kwtest::TempDir dir_;
    std::string source_, out_;
};

TEST_F(LevelCompiler, WritesTheLevelFileFormat) {
    ASSERT_TRUE(Exists(LEVELC)) << LEVELC;
    const ToolRun run = Compile(WorldSource());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = ReadFile(out_);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // Each pass consumes one line and its two-byte ending, so a well-formed file ends with pos
    // exactly at the file size; leftover text without CR LF fails the assertion.
    while (pos < file.size()) {
        const std::size_t end = file.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        lines.push_back(file.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_EQ(lines.size(), 2u + 3u * 11u);
    EXPECT_EQ(lines[0], kw::LEVEL_FILE_CHECK_1);
    EXPECT_EQ(lines[1], kw::LEVEL_FILE_CHECK_2);
    for (int n = 1; n <= 11; ++n) {
        // Two check lines precede three lines per level: level 1 has its tiles, numbers and name
        // at indexes 2, 3 and 4, level 11 at 32, 33 and 34.
        const std::string& tiles = lines[std::size_t(2 + 3 * (n - 1))];
        ASSERT_EQ(tiles.size(), 836u);
        EXPECT_EQ(tiles.find('.'), std::string::npos) << "the readable empty cell becomes 0";
        // Tiles are stored row after row, 38 to a row and 22 * 38 = 836 in all, so row 19, column
        // 1 is at index 723.
        EXPECT_EQ(tiles[19 * 38 + 1], '3');
        EXPECT_EQ(tiles[19 * 38 + 10], 'A' + char(n % 8));
        EXPECT_EQ(tiles[0], '0');
        EXPECT_EQ(tiles[835], '1');
        // Seven digits of score are followed by three of time with no separator: 0000100 and 120.
        EXPECT_EQ(lines[std::size_t(3 + 3 * (n - 1))], "0000100120");
        EXPECT_EQ(lines[std::size_t(4 + 3 * (n - 1))], "LEVEL " + std::to_string(n));
    }
}

TEST_F(LevelCompiler, ADemoSourceHoldsOneLevelAndNumbersArePadded) {
    const ToolRun run = Compile("demo\n" + LevelSource(1, "DEMO", "score 7 time 5"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = ReadFile(out_);
    const std::string expected_tail = "\r\n0000007005\r\nDEMO\r\n";
    ASSERT_GE(file.size(), expected_tail.size());
    EXPECT_EQ(file.substr(file.size() - expected_tail.size()), expected_tail);
    // The terms are the two check lines, the tiles, the numbers and the name, each with its CR LF:
    // 836 + 2, 10 + 2 and 4 + 2 for the last three, 870 bytes in total.
    EXPECT_EQ(file.size(), 7u + 7u + 838u + 12u + 6u);
}

TEST_F(LevelCompiler, RefusesBadSourcesWithWhereTheFaultIs) {
    const std::string good = WorldSource();
    // Line numbers in the good source: 3 header lines, then 25 per level
    // ("level", "score", 22 rows, a blank line).
    auto level_line = [](int level) { return 4 + 25 * (level - 1); };
    auto row_line = [&](int level, int row) { return level_line(level) + 1 + row; };
    auto replace_line = [&](int line, const std::string& text) {
        std::istringstream in(good);
        std::string l, out;
        for (int n = 1; std::getline(in, l); ++n) out += (n == line ? text : l) + "\n";
        return out;
    };
    auto remove_line = [&](int line) {
        std::istringstream in(good);
        std::string l, out;
        for (int n = 1; std::getline(in, l); ++n)
            if (n != line) out += l + "\n";
        return out;
    };
    // The header is a single line here, so level_line and row_line do not apply to this source.
    auto without_level = [&](int level) {
        std::string s = "world 2\n";
        for (int n = 1; n <= 11; ++n)
            if (n != level) s += LevelSource(n) + "\n";
        return s;
    };
    const std::string empty_row(38, '.');
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string> message_parts;
    };
    // Some positions matter: the line after row 22 is the blank separator, so filling it makes a
    // 23rd row. The extra start cell goes in row 2, ahead of the regular one, so row 20 is
    // reported as the second.
    const std::vector<Case> cases = {
        {"a row too long", replace_line(row_line(3, 5), empty_row + "."),
         {":" + std::to_string(row_line(3, 5)) + ":", "level 3", "row 5", "39 characters"}},
        {"a row too short", replace_line(row_line(4, 1), "...."), {"level 4", "row 1", "4 characters"}},
        {"a missing row", remove_line(row_line(2, 7)), {"level 2", "21 rows"}},
        {"a row too many", replace_line(row_line(2, 22) + 1, empty_row), {"level 2", "row 23"}},
        {"an unknown character", replace_line(row_line(5, 3), "..x" + empty_row.substr(3)),
         {"level 5", "row 3", "\"x\"", "column 3"}},
        {"no start cell", replace_line(row_line(6, 20), std::string(38, '.')), {"level 6", "no start cell"}},
        {"two start cells", replace_line(row_line(7, 2), "3" + empty_row.substr(1)),
         {"level 7", "row 20", "second start cell"}},
        {"a name in lower case", replace_line(level_line(8), "level 8 \"Ice Caves\""), {"level 8", "upper case"}},
        {"a name too long", replace_line(level_line(8), "level 8 \"ABCDEFGHIJKLMNOPQ\""),
         {"level 8", "longer than 16"}},
        {"a score too big", replace_line(level_line(9) + 1, "score 10000000 time 100"), {"level 9", "score"}},
        {"a time too big", replace_line(level_line(9) + 1, "score 100 time 1000"), {"level 9", "time"}},
        {"a time of zero", replace_line(level_line(9) + 1, "score 100 time 0"), {"level 9", "time"}},
        {"no score line", remove_line(level_line(10) + 1), {"level 10"}},
        {"a missing level", without_level(7), {"level 7 is missing"}},
        {"a missing secret room", without_level(11), {"level 11 is missing", "secret room"}},
        {"a level given twice", good + LevelSource(3), {"level 3 is given twice"}},
        {"a level number out of range", good + LevelSource(12), {"level number 12"}},
        {"no header", good.substr(good.find("level 1")), {"world N"}},
        {"a header with an unclosed quote", "world 2 \"" + good.substr(good.find('\n')), {":1:", "world N"}},
        {"a score line with an unclosed quote", replace_line(level_line(9) + 1, "score 100 time 100 \"X"),
         {":" + std::to_string(level_line(9) + 1) + ":", "level 9", "score S time T"}},
        {"a name with a lower-case letter among the font's signs", replace_line(level_line(8), "level 8 \"A{b}\""),
         {"level 8", "upper case"}},
        {"a demo with a second level", "demo\n" + LevelSource(1) + LevelSource(2), {"level number 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index in the vector gives each output its own name, so the check for a
        // missing output cannot trip over a file left by another case. This needs the loop to bind
        // by reference, since a copy's address would give no index.
        const ToolRun run = Compile(c.source, std::string("bad-") + std::to_string(&c - cases.data()) + ".kwl");
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(source_), std::string::npos) << run.err;
        for (const std::string& part : c.message_parts) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(out_)) << "no level file is written for a bad source";
    }
}

TEST_F(LevelCompiler, AByteOrderMarkAndTheFontsLastSignsAreAccepted) {
    // Editors may start the file with a UTF-8 byte order mark; names may use
    // every sign of the bitmap fonts, "{", "|", "}" and "~" among them.
    const ToolRun run = Compile("\xEF\xBB\xBF" "demo\n" + LevelSource(1, "{A|B}~ 1-2"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = ReadFile(out_);
    const std::string expected_tail = "\r\n{A|B}~ 1-2\r\n";
    ASSERT_GE(file.size(), expected_tail.size());
    EXPECT_EQ(file.substr(file.size() - expected_tail.size()), expected_tail);
    // The output must begin directly with the first check line, so the byte order mark is not
    // carried over.
    EXPECT_EQ(file.substr(0, 7), std::string(kw::LEVEL_FILE_CHECK_1) + "\r\n");
}

TEST_F(LevelCompiler, TheShippedSourcesCompileToTheBuiltFiles) {
    for (int world = 0; world <= 15; ++world) {
        const std::string name = world == 0 ? "demoplay" : "world" + std::to_string(world);
        SCOPED_TRACE(name);
        const std::string built = std::string(KW_ASSET_DIR) + "/" + name + ".kwl";
        // Skipping leaves the whole test, so the first file that is not built also ends the
        // comparison of the worlds after it.
        if (!Exists(built)) GTEST_SKIP() << built << " is not built";
        const ToolRun run = Compile(ReadFile(std::string(KW_SOURCE_DIR) + "/assets/levels/" + name + ".txt"), name + ".kwl");
        ASSERT_EQ(run.status, 0) << run.err;
        // The comparison is byte for byte, so a changed source or compiler fails here until the
        // built files are made again.
        EXPECT_EQ(ReadFile(out_), ReadFile(built));
    }
}

}  // namespace
