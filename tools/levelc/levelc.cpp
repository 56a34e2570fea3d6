/*
 * Turns a readable level source into the text of a level file, or into a list of errors. The
 * source is cut into lines once; a single cursor, pos_, then runs forward through them while the
 * header picks world or demo and the levels are read as directive, score line and rows. Faults are
 * gathered and reading goes on where it can, so one run can report several. Completeness is
 * checked and the file text written only while the error list is empty, so the writer can rely on
 * the ranges checked before it.
 */
#include "tools/levelc/levelc.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

#include "core/progress.h"
#include "play/levelfile.h"
#include "tools/common/source_error.h"

namespace kwtools::levelc {

namespace {

constexpr int MAX_NAME_LENGTH = 16;
constexpr long MAX_SCORE = 9999999;  // seven digits
constexpr long MIN_TIME = 1;
constexpr long MAX_TIME = 999;  // three digits
constexpr int MAX_ERRORS = 50;

// The characters a level file may hold, as the game's reader knows them. "."
// is the source's readable spelling of the empty cell "0".
bool IsTileCharacter(char ch) {
    static const std::string KNOWN = "01234ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi";
    return KNOWN.find(ch) != std::string::npos;
}

// Applied while writing, so until then the rows keep the dots of the source: a row starting "..3"
// comes out starting "003".
char FileCharacter(char ch) { return ch == '.' ? '0' : ch; }

bool IsNameCharacter(char ch) {
    // What the bitmap fonts can show (the blank to the grave accent, then
    // "{", "|", "}" and "~"), without lower case and without the quote that
    // ends the name.
    const unsigned char u = static_cast<unsigned char>(ch);
    return ((u >= 32 && u <= 96) || (u >= 123 && u <= 126)) && ch != '"';
}

// One level as read so far. A score or time of -1 means that no valid value was read; the error
// reported with it keeps the -1 out of the output.
struct Level {
    int number = 0;
    int line = 0;  // line of its "level" directive
    std::string name;
    long score = -1;
    long time = -1;
    std::vector<std::string> rows;
    int first_row_line = 0;
};

class Compiler {
public:
    Compiler(const std::string& source_name, const std::string& text) : source_(source_name) {
        std::string line;
        // An editor's UTF-8 byte order mark is not part of the first line.
        static const std::string BOM = "\xEF\xBB\xBF";
        // A text shorter than the mark does not match it and is passed on whole. getline also
        // returns a last line without a line end, while an empty text gives no lines and ends as
        // the "empty source" error.
        std::istringstream in(text.compare(0, BOM.size(), BOM) == 0 ? text.substr(BOM.size()) : text);
        while (std::getline(in, line)) {
            // With CR LF line ends the CR would otherwise count as a character, and rows would
            // fail the width check in CheckRows.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }

    // Without a valid header the highest level number is unknown, so the levels are not read.
    // Completeness is asked only of an error-free source: a level refused for a bad directive
    // would otherwise be reported as missing too. The result is moved out, so an object is good
    // for one Run.
    CompileResult Run() {
        ParseHeader();
        if (kind_ != Kind::Unknown) ParseLevels();
        if (result_.errors.empty()) CheckCompleteness();
        if (result_.errors.empty()) Emit();
        return std::move(result_);
    }

private:
    enum class Kind { Unknown, World, Demo };

    void Error(int line, const std::string& message) {
        // Errors past the limit are dropped, but the list is then far from empty, so the run still
        // writes no file text.
        if (int(result_.errors.size()) >= MAX_ERRORS) return;
        result_.errors.push_back(SourceError(source_, line, message).what());
    }
    void LevelError(const Level& level, int line, const std::string& message) {
        std::ostringstream s;
        s << "level " << level.number << ": " << message;
        Error(line, s.str());
    }

    static bool IsSkippable(const std::string& line) {
        std::size_t i = line.find_first_not_of(" \t");
        return i == std::string::npos || line[i] == '#';
    }

    // Splits a directive into words; a quoted name stays one word, quotes
    // removed. Answers false on an unclosed quote.
    static bool Words(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted) {
        std::size_t i = 0;
        while (true) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            if (i >= line.size()) return true;
            if (line[i] == '"') {
                std::size_t end = line.find('"', i + 1);
                // The words found before the open quote stay in the list, so ParseLevel can still
                // see which directive the line began with.
                if (end == std::string::npos) return false;
                words.push_back(line.substr(i + 1, end - i - 1));
                quoted.push_back(true);
                i = end + 1;
            } else {
                // A quote inside a bare word does not start a name: level 3"A" gives the two words
                // level and 3"A", which ParseLevel refuses.
                std::size_t end = i;
                while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
                words.push_back(line.substr(i, end - i));
                quoted.push_back(false);
                i = end;
            }
        }
    }

    static bool ParseNumber(const std::string& word, long& value) { return kwtools::ReadDigits(word, 9, value); }

    void ParseHeader() {
        while (pos_ < lines_.size() && IsSkippable(lines_[pos_])) ++pos_;
        if (pos_ >= lines_.size()) {
            Error(0, "empty source: it must start with \"world N\" or \"demo\"");
            return;
        }
        const int line = int(pos_) + 1;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        const bool closed = Words(lines_[pos_], words, quoted);
        ++pos_;
        if (!closed) {
            Error(line, "the source must start with \"world N\" (N 1 to 15) or \"demo\"");
            return;
        }
        if (words.size() == 1 && words[0] == "demo") {
            kind_ = Kind::Demo;
            return;
        }
        long world = 0;
        if (words.size() == 2 && words[0] == "world" && ParseNumber(words[1], world) && world >= 1 && world <= 15) {
            kind_ = Kind::World;
            return;
        }
        Error(line, "the source must start with \"world N\" (N 1 to 15) or \"demo\"");
    }

    void ParseLevels() {
        while (pos_ < lines_.size()) {
            if (IsSkippable(lines_[pos_])) {
                ++pos_;
                continue;
            }
            ParseLevel();
        }
    }

    // Reads one level from its directive to its last row. The cursor passes the first line before
    // anything can fail, so ParseLevels gets ahead with each call and cannot hang on a bad line.
    void ParseLevel() {
        const int line = int(pos_) + 1;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        const bool closed = Words(lines_[pos_], words, quoted);
        ++pos_;
        Level level;
        level.line = line;
        long number = 0;
        // Checked before the closing quote, so that an unrelated line with an odd quote is
        // reported as unexpected, not as an unclosed name.
        if (words.empty() || words[0] != "level") {
            Error(line, "expected \"level N \\\"NAME\\\"\", found \"" + lines_[line - 1] + "\"");
            SkipToNextLevel();
            return;
        }
        if (!closed) {
            Error(line, "the level name has no closing quote");
            SkipToNextLevel();
            return;
        }
        if (words.size() != 3 || !ParseNumber(words[1], number) || !quoted[2]) {
            Error(line, "expected \"level N \\\"NAME\\\"\"");
            SkipToNextLevel();
            return;
        }
        level.number = int(number);
        const int max_level = kind_ == Kind::World ? kw::LEVELS_PER_WORLD_FILE : 1;
        // A number out of range or already used is reported, but the level is still read to its
        // end, so that its rows are checked and not taken for directives.
        if (number < 1 || number > max_level) {
            std::ostringstream s;
            s << "level number " << number << " out of range (1 to " << max_level << ")";
            Error(line, s.str());
        } else if (levels_.count(level.number)) {
            std::ostringstream s;
            s << "level " << number << " is given twice (first on line " << levels_[level.number].line << ")";
            Error(line, s.str());
        }
        CheckName(level, words[2], line);

        // The score and time line.
        while (pos_ < lines_.size() && IsSkippable(lines_[pos_])) ++pos_;
        if (pos_ >= lines_.size()) {
            LevelError(level, line, "missing \"score S time T\" line and rows");
            return;
        }
        ParseScoreTime(level);

        // The rows: the next 22 lines, exactly.
        level.first_row_line = int(pos_) + 1;
        // The rows must follow the score line directly: a blank line, a comment or the next
        // directive ends them. That leaves a short block for CheckRows to report and keeps a
        // following level from being swallowed as rows.
        while (pos_ < lines_.size() && int(level.rows.size()) < kw::LEVEL_FIELD_ROWS) {
            const std::string& row = lines_[pos_];
            if (IsDirective(row) || row.find_first_not_of(" \t") == std::string::npos) break;
            level.rows.push_back(row);
            ++pos_;
        }
        CheckRows(level);
        // A 23rd row of field characters is an error of its own.
        if (pos_ < lines_.size() && !IsSkippable(lines_[pos_]) && !IsDirective(lines_[pos_])) {
            // Reached only after a full set of rows, since the loop above stops early just at
            // blank lines and directives, which this test lets pass. The surplus is skipped as a
            // whole so that it does not give an error per line.
            std::ostringstream s;
            s << "row " << (kw::LEVEL_FIELD_ROWS + 1) << ": more than " << kw::LEVEL_FIELD_ROWS << " rows";
            LevelError(level, int(pos_) + 1, s.str());
            SkipToNextLevel();
        }
        // Of a number given twice the first level stays. A level with other faults is stored too,
        // so a later repeat is still noticed.
        if (level.number >= 1 && level.number <= max_level && !levels_.count(level.number))
            levels_[level.number] = level;
    }

    static bool IsDirective(const std::string& line) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos) return false;
        return line.compare(i, 6, "level ") == 0 || line.compare(i, 6, "score ") == 0 || line[i] == '#';
    }

    // Leaves the cursor on the directive itself, for ParseLevels to read next, or at the end of
    // the lines.
    void SkipToNextLevel() {
        while (pos_ < lines_.size()) {
            std::size_t i = lines_[pos_].find_first_not_of(" \t");
            if (i != std::string::npos && lines_[pos_].compare(i, 6, "level ") == 0) return;
            ++pos_;
        }
    }

    void CheckName(Level& level, const std::string& name, int line) {
        level.name = name;
        if (name.empty()) {
            LevelError(level, line, "the name is empty");
            return;
        }
        if (int(name.size()) > MAX_NAME_LENGTH) {
            std::ostringstream s;
            s << "the name \"" << name << "\" is longer than " << MAX_NAME_LENGTH << " characters";
            LevelError(level, line, s.str());
        }
        for (char ch : name) {
            // Tested before IsNameCharacter, which refuses small letters as well, so that they get
            // the more exact message. The cast is needed because islower is undefined for most
            // negative values.
            if (std::islower(static_cast<unsigned char>(ch))) {
                LevelError(level, line, "the name \"" + name + "\" is not upper case");
                return;
            }
            if (!IsNameCharacter(ch)) {
                LevelError(level, line, "the name \"" + name + "\" holds a character the game cannot show");
                return;
            }
        }
        if (name.front() == ' ' || name.back() == ' ')
            LevelError(level, line, "the name \"" + name + "\" starts or ends with a blank");
    }

    // Moves the cursor past the line if it was read or at least began with "score". Otherwise the
    // cursor stays, so that a row standing here because the score line was forgotten still counts
    // as the first row.
    void ParseScoreTime(Level& level) {
        const int line = int(pos_) + 1;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        const bool closed = Words(lines_[pos_], words, quoted);
        long score = 0, time = 0;
        if (!closed || words.size() != 4 || words[0] != "score" || words[2] != "time") {
            LevelError(level, line, "expected \"score S time T\"");
            // Rows may still follow on the next lines unless this was a row.
            if (!words.empty() && (words[0] == "score")) ++pos_;
            return;
        }
        ++pos_;
        if (!ParseNumber(words[1], score) || score > MAX_SCORE) {
            std::ostringstream s;
            s << "score \"" << words[1] << "\" out of range (0 to " << MAX_SCORE << ")";
            LevelError(level, line, s.str());
        } else {
            level.score = score;
        }
        if (!ParseNumber(words[3], time) || time < MIN_TIME || time > MAX_TIME) {
            std::ostringstream s;
            s << "time \"" << words[3] << "\" out of range (" << MIN_TIME << " to " << MAX_TIME << ")";
            LevelError(level, line, s.str());
        } else {
            level.time = time;
        }
    }

    void CheckRows(Level& level) {
        if (int(level.rows.size()) < kw::LEVEL_FIELD_ROWS) {
            std::ostringstream s;
            s << "has " << level.rows.size() << " rows, needs " << kw::LEVEL_FIELD_ROWS;
            LevelError(level, level.first_row_line, s.str());
        }
        int starts = 0;
        int first_start_line = 0;
        for (std::size_t r = 0; r < level.rows.size(); ++r) {
            const std::string& row = level.rows[r];
            const int line = level.first_row_line + int(r);
            std::ostringstream where;
            where << "row " << (r + 1) << ": ";
            // A row of the wrong width is still searched below, so bad characters and start cells
            // in it show up in the same run.
            if (int(row.size()) != kw::LEVEL_FIELD_COLUMNS) {
                std::ostringstream s;
                s << where.str() << "has " << row.size() << " characters, needs " << kw::LEVEL_FIELD_COLUMNS;
                LevelError(level, line, s.str());
            }
            for (std::size_t c = 0; c < row.size(); ++c) {
                const char ch = row[c];
                if (ch != '.' && !IsTileCharacter(ch)) {
                    std::ostringstream s;
                    s << where.str() << "unknown character ";
                    if (std::isprint(static_cast<unsigned char>(ch))) s << "\"" << ch << "\"";
                    else s << "code " << int(static_cast<unsigned char>(ch));
                    s << " in column " << (c + 1);
                    LevelError(level, line, s.str());
                } else if (ch == '3') {
                    // With start cells in rows 4, 9 and 12, the errors stand at rows 9 and 12, and
                    // both name the line of row 4.
                    if (++starts == 1) {
                        first_start_line = line;
                    } else {
                        std::ostringstream s;
                        s << where.str() << "a second start cell \"3\" (the first is on line " << first_start_line
                          << ")";
                        LevelError(level, line, s.str());
                    }
                }
            }
        }
        // A short block does not get this error, since a missing row could have held the start
        // cell.
        if (starts == 0 && int(level.rows.size()) == kw::LEVEL_FIELD_ROWS)
            LevelError(level, level.line, "no start cell \"3\"");
    }

    void CheckCompleteness() {
        const int wanted = kind_ == Kind::World ? kw::LEVELS_PER_WORLD_FILE : 1;
        for (int n = 1; n <= wanted; ++n) {
            if (!levels_.count(n)) {
                std::ostringstream s;
                s << "level " << n << " is missing";
                if (kind_ == Kind::World && n == kw::SECRET_ROOM_LEVEL) s << " (level 11 is the secret room)";
                Error(0, s.str());
            }
        }
    }

    // Writes two check lines, then three lines per level: all rows joined without breaks, the
    // digits of score and time, and the name. The map hands out the levels by rising number, so
    // their order in the source does not matter.
    void Emit() {
        std::string& out = result_.file_text;
        const char* EOL = "\r\n";
        out += kw::LEVEL_FILE_CHECK_1;
        out += EOL;
        out += kw::LEVEL_FILE_CHECK_2;
        out += EOL;
        for (auto& [number, level] : levels_) {
            for (const std::string& row : level.rows)
                for (char ch : row) out += FileCharacter(ch);
            out += EOL;
            // A score of 12500 and a time of 300 give "0012500300". The format only pads, so it is
            // the limits checked in ParseScoreTime that keep the text at ten digits, which fit the
            // buffer with the closing zero.
            char score_time[16];
            std::snprintf(score_time, sizeof score_time, "%07ld%03ld", level.score, level.time);
            out += score_time;
            out += EOL;
            out += level.name;
            out += EOL;
        }
    }

    std::string source_;
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    Kind kind_ = Kind::Unknown;
    std::map<int, Level> levels_;
    CompileResult result_;
};

}  // namespace

CompileResult Compile(const std::string& source_name, const std::string& text) {
    return Compiler(source_name, text).Run();
}

}  // namespace kwtools::levelc
