/*
 * Turns the text of a level source into the packed cell bytes of its level file, or into a list of
 * messages that name the place of each fault. Compile builds a Compiler, whose constructor splits
 * the text into lines; Run then reads the header and the levels, checks that no level is missing
 * and writes the bytes if nothing was reported. The parsing methods share one cursor, pos_, which
 * counts lines from 0, while messages count them from 1. Levels are kept in a map by number, so
 * the source may give them in any order.
 */
#include "tools/classicc/classicc.h"

#include <cctype>
#include <map>
#include <sstream>

#include "classic/retrolayout.h"
#include "tools/common/source_error.h"

namespace kwtools::classicc {

namespace {

constexpr int MAX_NAME_LENGTH = 15;  // the score line shows 15 characters
// Later messages are dropped, but the list stays non-empty, so a source with more faults than this
// still yields no bytes.
constexpr int MAX_ERRORS = 50;

// CellByte searches the table of these from the top, so a character listed twice would take its
// first byte. The codes need not be consecutive: they jump from 0x15 to 0x1E.
struct CellChar {
    char ch;
    unsigned char byte;
};

// The source's spelling of every cell code.
constexpr CellChar CELL_CHARS[] = {
    {'.', 0x00},  // empty
    {'o', 0x01},  // coin
    {'*', 0x02},  // fireball
    {'#', 0x03},  // wall block
    {'S', 0x04},  // start
    {'<', 0x05},  // belt carrying left, with arrow
    {'>', 0x06},  // belt carrying right, with arrow
    {'~', 0x07},  // lava (its surface picture)
    {'w', 0x08},  // lava (its deep picture)
    {'e', 0x09},  // emerald
    {'=', 0x0A},  // glass block
    {'d', 0x0B},  // diamond
    {'[', 0x0C},  // plain belt carrying left
    {']', 0x0D},  // plain belt carrying right
    {'h', 0x0E},  // hidden block
    {'?', 0x0F},  // question block with coins
    {'%', 0x10},  // fake block (looks like a wall)
    {'!', 0x11},  // question block with fireballs
    {'P', 0x12},  // power item
    {'@', 0x13},  // stone block
    {'s', 0x14},  // hidden secret block
    {'D', 0x15},  // secret door
    {'u', 0x1E},  // used block
};

// What the walker must not be seen walking through: every cell drawn as a
// block.
bool LooksSolid(char ch) {
    // The cells "h", "s" and "D" are not in this set, so a path through them is accepted. The set
    // is separate from CELL_CHARS: a new block character has to be added to both.
    static const std::string SOLID = "#<>=[]?%!@u";
    return SOLID.find(ch) != std::string::npos;
}

struct Level {
    int number = -1;
    int line = 0;
    std::string name;
    std::vector<std::string> rows;
    // Row r stands on source line first_row_line + r. This holds because ParseLevel ends the rows
    // at the first blank or comment line, so nothing can lie between two rows.
    int first_row_line = 0;
};

class Compiler {
public:
    Compiler(const std::string& source_name, const std::string& text) : source_(source_name) {
        static const std::string BOM = "\xEF\xBB\xBF";
        std::istringstream in(text.compare(0, BOM.size(), BOM) == 0 ? text.substr(BOM.size()) : text);
        std::string line;
        while (std::getline(in, line)) {
            // With CRLF line ends a row would otherwise count 41 cells instead of 40, and the "\r"
            // would be reported as an unknown cell.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }

    // A version of 0 means the header failed, and the levels are then not read. Missing levels are
    // looked for only when there is no other error, since a level whose heading could not be read
    // would be reported a second time as missing. The result is moved out, so Run serves for one
    // call.
    CompileResult Run() {
        ParseHeader();
        if (result_.version != 0) ParseLevels();
        if (result_.errors.empty()) CheckCompleteness();
        if (result_.errors.empty()) Emit();
        return std::move(result_);
    }

private:
    void Error(int line, const std::string& message) {
        if (int(result_.errors.size()) >= MAX_ERRORS) return;
        std::ostringstream s;
        s << source_;
        if (line > 0) s << ":" << line;
        s << ": " << message;
        result_.errors.push_back(s.str());
    }
    void LevelError(const Level& level, int line, const std::string& message) {
        Error(line, "level " + std::to_string(level.number) + ": " + message);
    }
    void RowError(const Level& level, int row, const std::string& message) {
        LevelError(level, level.first_row_line + row, "row " + std::to_string(row) + ": " + message);
    }

    // Blank lines count as skippable too, so a blank line inside a level ends its rows early.
    static bool IsSkippable(const std::string& line) {
        const std::size_t i = line.find_first_not_of(" \t");
        return i == std::string::npos || (line[i] == '#' && IsComment(line, i));
    }
    // "#" begins a comment only when a blank or the end follows it (a row of
    // wall blocks begins with "#" too).
    static bool IsComment(const std::string& line, std::size_t i) {
        return i + 1 >= line.size() || line[i + 1] == ' ' || line[i + 1] == '\t';
    }
    static bool IsLevelLine(const std::string& line) {
        const std::size_t i = line.find_first_not_of(" \t");
        // The blank after "level" is part of the match, so "levels 3" is no heading. On a line
        // with fewer than six characters left, compare takes what there is and finds it different.
        return i != std::string::npos && line.compare(i, 6, "level ") == 0;
    }

    static bool ParseNumber(const std::string& word, long& value) { return kwtools::ReadDigits(word, 4, value); }

    void ParseHeader() {
        while (pos_ < lines_.size() && IsSkippable(lines_[pos_])) ++pos_;
        if (pos_ >= lines_.size()) {
            Error(0, "empty source: it must start with \"classic 1\" or \"classic 2\"");
            return;
        }
        const std::string& head = lines_[pos_];
        ++pos_;
        std::istringstream words(head);
        std::string word, number, extra;
        words >> word >> number >> extra;
        long version = 0;
        // extra stays empty unless a third word follows, so "classic 1 2" is refused instead of
        // being read as version 1.
        if (word == "classic" && extra.empty() && ParseNumber(number, version) && (version == 1 || version == 2)) {
            result_.version = int(version);
            return;
        }
        // pos_ has already moved past the header, so its value is the header's line counted from
        // 1.
        Error(int(pos_), "the source must start with \"classic 1\" or \"classic 2\"");
    }

    void ParseLevels() {
        while (pos_ < lines_.size()) {
            if (IsSkippable(lines_[pos_])) {
                ++pos_;
                continue;
            }
            // Each call takes at least the line under the cursor, even when it reports a fault, so
            // this loop comes to an end.
            ParseLevel();
        }
    }

    // Used after a fault, so that the remaining rows of a broken level are not each reported as a
    // bad heading.
    void SkipToNextLevel() {
        while (pos_ < lines_.size() && !IsLevelLine(lines_[pos_])) ++pos_;
    }

    // level N "NAME": the name keeps its blanks (leading blanks centre it on
    // the score line).
    void ParseLevel() {
        const int line = int(pos_) + 1;
        const std::string text = lines_[pos_];
        ++pos_;
        Level level;
        level.line = line;
        if (!IsLevelLine(text)) {
            Error(line, "expected \"level N \\\"NAME\\\"\", found \"" + text + "\"");
            SkipToNextLevel();
            return;
        }
        // Without an opening quote both positions are npos, and substr below then gives the whole
        // line, so nothing throws before the test refuses it.
        const std::size_t open = text.find('"');
        const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        std::istringstream head(text.substr(0, open));
        std::string word, number, extra;
        head >> word >> number >> extra;
        long n = -1;
        // The order of the tests matters: close + 1 may be used only once close is known to be a
        // position, as npos + 1 wraps to 0. Only blanks may follow the closing quote, so a comment
        // on the heading's line is refused.
        if (open == std::string::npos || close == std::string::npos || !extra.empty() || !ParseNumber(number, n) ||
            text.find_first_not_of(" \t", close + 1) != std::string::npos) {
            Error(line, "expected \"level N \\\"NAME\\\"\"");
            SkipToNextLevel();
            return;
        }
        level.number = int(n);
        // A bad or repeated number does not stop the parse. The name and rows are still checked,
        // so that one run reports their faults as well, but the level is not stored.
        if (n < 0 || n >= kw::RETRO_LEVEL_COUNT) {
            Error(line, "level number " + std::to_string(n) + " out of range (0 to " +
                            std::to_string(kw::RETRO_LEVEL_COUNT - 1) + ")");
        } else if (levels_.count(level.number)) {
            Error(line, "level " + std::to_string(n) + " is given twice (first on line " +
                            std::to_string(levels_[level.number].line) + ")");
        }
        CheckName(level, text.substr(open + 1, close - open - 1), line);

        // The rows: the next 24 lines, exactly.
        level.first_row_line = int(pos_) + 1;
        while (pos_ < lines_.size() && int(level.rows.size()) < kw::RETRO_ROWS) {
            const std::string& row = lines_[pos_];
            // A level that is too short must not swallow the heading of the next one; CheckRows
            // then reports the number of rows found.
            if (IsLevelLine(row) || IsSkippable(row)) break;
            level.rows.push_back(row);
            ++pos_;
        }
        CheckRows(level);
        // The loop above stops before such a line only when it has all its rows, so this is a row
        // too many. Its index, one past the last row, makes RowError name the right line.
        if (pos_ < lines_.size() && !IsSkippable(lines_[pos_]) && !IsLevelLine(lines_[pos_])) {
            RowError(level, kw::RETRO_ROWS, "more than " + std::to_string(kw::RETRO_ROWS) + " rows");
            SkipToNextLevel();
        }
        // A level with faulty rows is stored too, so that a second level with its number is
        // recognised. It cannot reach the output, because Run stops at any error.
        if (level.number >= 0 && level.number < kw::RETRO_LEVEL_COUNT && !levels_.count(level.number))
            levels_[level.number] = level;
    }

    void CheckName(Level& level, const std::string& name, int line) {
        level.name = name;
        if (name.find_first_not_of(' ') == std::string::npos) {
            LevelError(level, line, "the name is empty");
            return;
        }
        if (int(name.size()) > MAX_NAME_LENGTH)
            LevelError(level, line,
                       "the name \"" + name + "\" is longer than " + std::to_string(MAX_NAME_LENGTH) + " characters");
        for (char ch : name) {
            const unsigned char u = static_cast<unsigned char>(ch);
            // Bytes are tested, not letters, so each byte of a multi-byte UTF-8 character fails.
            // Returning at the first one keeps it to one message per name.
            if (u < 32 || u > 126) {
                LevelError(level, line, "the name \"" + name + "\" holds a character the game's font cannot show");
                return;
            }
        }
        if (name.back() == ' ') LevelError(level, line, "the name \"" + name + "\" ends with a blank");
    }

    void CheckRows(Level& level) {
        const int rows = int(level.rows.size());
        if (rows < kw::RETRO_ROWS) {
            LevelError(level, level.first_row_line,
                       "has " + std::to_string(rows) + " rows, needs " + std::to_string(kw::RETRO_ROWS));
        }
        int starts = 0;
        int start_row = -1, start_column = -1;
        for (int r = 0; r < rows; ++r) {
            const std::string& row = level.rows[std::size_t(r)];
            if (int(row.size()) != kw::RETRO_COLUMNS)
                RowError(level, r,
                         "has " + std::to_string(row.size()) + " cells, needs " + std::to_string(kw::RETRO_COLUMNS));
            for (int c = 0; c < int(row.size()); ++c) {
                const char ch = row[std::size_t(c)];
                // Row 0, row 23, column 0 and column 39 form the frame. Cells beyond column 39 of
                // an overlong row are left out by the frame test below, as the width message
                // covers them.
                const bool frame = r == 0 || r == kw::RETRO_ROWS - 1 || c == 0 || c == kw::RETRO_COLUMNS - 1;
                if (CellByte(ch) < 0) {
                    std::ostringstream s;
                    s << "unknown cell ";
                    // isprint is undefined for negative values, which a plain char above 127 may
                    // have, hence the cast.
                    if (std::isprint(static_cast<unsigned char>(ch))) s << "\"" << ch << "\"";
                    else s << "code " << int(static_cast<unsigned char>(ch));
                    s << " in column " << c;
                    RowError(level, r, s.str());
                } else if (frame && c < kw::RETRO_COLUMNS && ch != '#') {
                    RowError(level, r, "column " + std::to_string(c) + " is on the frame and must be a wall \"#\"");
                } else if (ch == 'S') {
                    // An "S" on the frame has been caught by the branch above and is not counted
                    // here, so it leaves the level without a start.
                    if (++starts == 1) {
                        start_row = r;
                        start_column = c;
                    } else {
                        RowError(level, r,
                                 "a second start cell \"S\" in column " + std::to_string(c) + " (the first is in row " +
                                     std::to_string(start_row) + ")");
                    }
                }
            }
        }
        // With rows missing, the start cell may be among them, and a message about it would
        // mislead.
        if (rows != kw::RETRO_ROWS) return;
        if (starts == 0) {
            LevelError(level, level.line, "no start cell \"S\"");
            return;
        }
        if (level.number == kw::RETRO_ATTRACT_LEVEL) CheckAttract(level, start_column, start_row);
    }

    // The attract level: the walker starts on its start cell and walks its
    // built-in path without looking at the cells; the path must not cross
    // anything drawn as a block.
    void CheckAttract(const Level& level, int start_column, int start_row) {
        if (start_column != kw::RETRO_WALKER_COLUMN || start_row != kw::RETRO_WALKER_ROW) {
            RowError(level, start_row,
                     "the attract level's start must be in column " + std::to_string(kw::RETRO_WALKER_COLUMN) +
                         ", row " + std::to_string(kw::RETRO_WALKER_ROW) + ", where the walker begins");
            return;
        }
        // Version 2 walks path A and version 1 path B. The version is known here because levels
        // are read only after a valid header.
        const int* path = result_.version == 2 ? kw::RETRO_PATH_A.data() : kw::RETRO_PATH_B.data();
        const std::size_t count = result_.version == 2 ? kw::RETRO_PATH_A.size() : kw::RETRO_PATH_B.size();
        int c = start_column, r = start_row;
        for (std::size_t i = 0; i < count; ++i) {
            // An entry is a run of several cells in one direction. Stepping one cell at a time
            // tests the cells between the corners too; the start cell itself is not tested.
            for (int k = 0; k < kw::RetroPathLength(path[i]); ++k) {
                c += kw::RetroPathDx(path[i]);
                r += kw::RetroPathDy(path[i]);
                if (r < 0 || r >= kw::RETRO_ROWS || c < 0 || c >= kw::RETRO_COLUMNS) {
                    RowError(level, 0, "the walker's path leaves the field");
                    return;
                }
                const char ch = level.rows[std::size_t(r)][std::size_t(c)];
                if (LooksSolid(ch)) {
                    RowError(level, r,
                             "the walker's path (entry " + std::to_string(i) + ") crosses the block \"" +
                                 std::string(1, ch) + "\" in column " + std::to_string(c));
                    return;
                }
            }
        }
    }

    // The map holds only numbers in range, each once, so finding them all here means that Emit
    // will write a full file.
    void CheckCompleteness() {
        for (int n = 0; n < kw::RETRO_LEVEL_COUNT; ++n) {
            if (levels_.count(n)) continue;
            std::string what = "level " + std::to_string(n) + " is missing";
            if (n == kw::RETRO_ATTRACT_LEVEL) what += " (level 0 is the attract level)";
            if (n == kw::RETRO_SECRET_LEVEL) what += " (level 21 is the secret room)";
            Error(0, what);
        }
    }

    // Bytes follow in level order, row by row, with no separators: level 2, row 1, column 3 lands
    // at byte 2 * 960 + 40 + 3 = 1963. CellByte cannot give -1 here, since CheckRows has reported
    // every unknown cell.
    void Emit() {
        result_.bytes.reserve(kw::RETRO_FILE_BYTES);
        for (auto& [number, level] : levels_) {
            result_.names.push_back(level.name);
            for (const std::string& row : level.rows)
                for (char ch : row) result_.bytes.push_back(static_cast<unsigned char>(CellByte(ch)));
        }
    }

    std::string source_;
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    std::map<int, Level> levels_;
    CompileResult result_;
};

}  // namespace

// Returns an int so that -1 stays distinct from every byte value.
int CellByte(char ch) {
    for (const CellChar& c : CELL_CHARS)
        if (c.ch == ch) return c.byte;
    return -1;
}

CompileResult Compile(const std::string& source_name, const std::string& text) {
    return Compiler(source_name, text).Run();
}

}  // namespace kwtools::classicc
