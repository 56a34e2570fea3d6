// kipwren-classiccheck: proves with the classic game's own hero code that
// every classic level can be cleared from its start, that each version's
// secret door can be reached, that the attract walker's path keeps to the
// attract level's corridors, and that one run through the twenty levels
// beats the version's default record. Prints the ways it finds as input
// scripts for kipwren-run --frame 14.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "classic/retrocells.h"
#include "classic/retrolayout.h"
#include "classic/retrolevels.h"
#include "classic/retroplayer.h"
#include "core/progress.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/raster.h"
#include "play/levelgrid.h"
#include "tools/classiccheck/search.h"

namespace {

using namespace kwclassic;

constexpr int USAGE_STATUS = 2;

const char* const kUsage =
    "usage: kipwren-classiccheck [options]\n"
    "  --version V          check version V only (1 or 2); both by default\n"
    "  --level L            check level L only (0 the attract level, 1-20, 21 the secret room)\n"
    "  --level-file FILE    read the levels from FILE instead of the built-in level file (needs --version)\n"
    "  --report             print a table per version: ways, points, secret doors, the record\n"
    "  --map                draw each level with the cells the hero stands on: + reached\n"
    "  --run V              print an input script that plays version V from the attract mode: every\n"
    "                       level by the way with the most points, the ending and the end box, for\n"
    "                       kipwren-run --null --frame 14 --world 15+V --input FILE\n"
    "    --until L          ... only up to clearing level L\n"
    "    --secret           ... up to the level with the secret door, into it, through the secret\n"
    "                       room and back to level 1\n"
    "    --lose             ... losing every point on level 1 (game over), then closing its box\n"
    "    --fastest          ... by the quickest ways instead of those with the most points\n"
    "  --picture DIR        draw each level checked as the game shows it into DIR/classic<V>-level<L>.png\n"
    "  --replay RUNNER      play the whole run of each version checked in the game with RUNNER\n"
    "                       (kipwren-run): every level must be cleared and the end box must keep the\n"
    "                       run's score as the version's best\n"
    "  --jobs N             levels checked at once (default: up to 6, one per core)\n"
    "  --max-places N       memory bound of one level's search (default 3000000)\n"
    "Exit status: 0 every check passed, 1 a check failed, 2 bad options.\n";

// The defaults mean "not given": version 0 is both versions, level -1 every level, run 0 no
// script, and jobs 0 lets main choose. ReplayRun relies on an untouched Options to ask for the
// whole run by the ways with the most points.
struct Options {
    int version = 0;
    int level = -1;
    std::string level_file;
    bool report = false, map = false;
    std::string picture_dir;
    std::string replay;
    int run = 0;
    int until = 20;
    bool secret = false, lose = false, fastest = false;
    long max_places = 3000000;
    int jobs = 0;
};

// The whole text must be one decimal number in range: "12x" fails because end stops at the "x".
// Null fails as well, which is what main's next() gives when the value is missing. An overflowing
// number is clamped by strtol and falls outside the ranges used here. On failure out is left
// alone.
bool ParseInt(const char* text, long lo, long hi, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < lo || v > hi) return false;
    out = v;
    return true;
}

int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "kipwren-classiccheck: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return USAGE_STATUS;
}

// ---- the level file -----------------------------------------------------------

struct LevelData {
    std::vector<std::string> cells;  // 960 texts as the game reads them
    // These come from the game's own reader, while starts is counted from the raw bytes.
    // CheckLevel does not search a level whose column is negative.
    int start_column = -1, start_row = -1;
    int starts = 0;  // start bytes in the file
    std::vector<std::string> problems;
};

// When ok is false, levels tells the two cases apart: it is empty if the file could not be read,
// and filled if the file merely has the wrong size.
struct VersionData {
    int version = 0;
    std::string source;  // what was read
    std::vector<LevelData> levels;
    bool ok = true;
    std::string problem;
};

VersionData ReadVersion(int version, const std::string& file) {
    VersionData v;
    v.version = version;
    // The version is turned into a single digit, so version 2 reads "classickw2.dat".
    v.source = file.empty() ? std::string("classickw") + char('0' + version) + ".dat" : file;
    const std::string url = file.empty() ? "incbin::" + v.source : file;
    std::vector<unsigned char> bytes;
    if (!plat::ReadWholeFile(url, bytes)) {
        v.ok = false;
        v.problem = "cannot read " + v.source;
        return v;
    }
    if (bytes.size() != std::size_t(kw::RETRO_FILE_BYTES)) {
        v.ok = false;
        v.problem = v.source + " holds " + std::to_string(bytes.size()) + " bytes, not " +
                    std::to_string(kw::RETRO_FILE_BYTES);
    }
    // A file of the wrong size is still taken level by level, so that callers can index every
    // level and report its faults. The raw bytes serve for the frame and the start count; the
    // cells come from ReadRetroLevel.
    for (int n = 0; n < kw::RETRO_LEVEL_COUNT; ++n) {
        LevelData l;
        const kw::RetroLevelRead read = kw::ReadRetroLevel(url, n);
        l.cells = read.cells;
        l.start_column = read.start_column;
        l.start_row = read.start_row;
        for (int k = 0; k < kw::RETRO_LEVEL_BYTES; ++k) {
            const std::size_t at = std::size_t(n * kw::RETRO_LEVEL_BYTES + k);
            const int c = k % kw::RETRO_COLUMNS, r = k / kw::RETRO_COLUMNS;
            const bool frame = r == 0 || r == kw::RETRO_ROWS - 1 || c == 0 || c == kw::RETRO_COLUMNS - 1;
            // Past the end of a short file the byte counts as -1, which is neither a wall nor a
            // start, so the missing part shows up as frame faults and as a missing start.
            const int b = at < bytes.size() ? bytes[at] : -1;
            if (b == kw::RETRO_BYTE_START) ++l.starts;
            // Four messages are enough to show the fault: a level missing altogether would
            // otherwise give one for each of its 124 frame cells.
            if (frame && b != kw::RETRO_BYTE_WALL && l.problems.size() < 4)
                l.problems.push_back("row " + std::to_string(r) + " column " + std::to_string(c) +
                                     " of the frame is not a wall block \"03\"");
        }
        if (l.starts != 1)
            l.problems.push_back(std::to_string(l.starts) + " start cells \"04\" (one is needed)");
        v.levels.push_back(std::move(l));
    }
    return v;
}

int CountCode(const LevelData& l, const std::string& code) {
    return int(std::count(l.cells.begin(), l.cells.end(), code));
}

// ---- the attract level -----------------------------------------------------------

struct AttractCheck {
    int path_cells = 0;
    int items_on_path = 0;
    int items_left = 0;
    int item_cells = 0;
    bool back_at_start = false;
    std::vector<std::string> problems;
};

AttractCheck CheckAttract(const VersionData& v) {
    AttractCheck a;
    const LevelData& l = v.levels[0];
    if (l.start_column != kw::RETRO_WALKER_COLUMN || l.start_row != kw::RETRO_WALKER_ROW)
        a.problems.push_back("the start cell is not at column 4, row 8, where the walker begins");
    // The check plays the game's own walker over the level for one loop of its path, looking at
    // each cell before the walker's next update can change it, and then looks at the same cells
    // again. It needs levels[0], so the file must have been read.
    CheckField field;
    field.Reset(GridFromLevel(l.cells));
    kw::AutoRetroPlayer walker(kw::RetroImages::Skip);
    walker.field = &field;
    walker.SetPath(v.version);
    int steps = 0;
    // An entry of the path covers several cells, so the lengths are added up. At STEP_FRAMES
    // updates per cell the loop below makes one full round.
    for (int e : walker.pathway) steps += kw::RetroPathLength(e);
    a.path_cells = steps;
    for (const std::string& code : l.cells)
        if (kw::RetroCell(code).touch.clears) ++a.item_cells;
    // Every cell the walker passes, and what lies there before it passes.
    std::map<std::pair<int, int>, bool> visited;
    for (int frame = 0; frame < steps * kw::RetroPlayer::STEP_FRAMES; ++frame) {
        // Positions are pixels, 16 to a cell, so the walker stands squarely on one cell only when
        // both are multiples of 16. A cell may pass this test more than once; visited makes its
        // item count once, as it was on the first visit.
        if (walker.x % 16 == 0 && walker.y % 16 == 0) {
            const int c = walker.x / 16, r = walker.y / 16;
            const std::string& code = field.Get(c, r);
            const kw::RetroCellInfo& cell = kw::RetroCell(code);
            if (!visited.count({c, r})) {
                visited[{c, r}] = true;
                if (cell.touch.clears) ++a.items_on_path;
            }
            // Cells with frame 0 or -1 are passable here, and so are items; anything else counts
            // as a block. The walker's rows include the rows above the field, so grid row 11 is
            // reported as level row 8.
            if (cell.frame != 0 && cell.frame != -1 && !cell.touch.clears && a.problems.size() < 4)
                a.problems.push_back("the walker's path crosses the block \"" + code + "\" at column " +
                                     std::to_string(c) + ", row " + std::to_string(r - kw::RETRO_ROW_SHIFT));
        }
        walker.update();
    }
    // The right position alone would not show that the loop is complete: the path index and both
    // counters must also be back at 0. Level row 8 lies at y = 16 * (8 + 3) = 176.
    a.back_at_start = walker.x == 16 * kw::RETRO_WALKER_COLUMN &&
                      walker.y == 16 * (kw::RETRO_WALKER_ROW + kw::RETRO_ROW_SHIFT) && walker.current_index == 0 &&
                      walker.x_counter == 0 && walker.y_counter == 0;
    if (!a.back_at_start) a.problems.push_back("the walker is not back on its start cell after one loop");
    // The last cell is picked up as the next loop begins.
    walker.update();
    for (const auto& [cell, _] : visited)
        if (kw::RetroCell(field.Get(cell.first, cell.second)).touch.clears) ++a.items_left;
    if (a.items_left > 0)
        a.problems.push_back(std::to_string(a.items_left) + " items on the path are still there after one loop");
    // With no item on the path, the check for items left behind would pass without having shown
    // anything.
    if (a.items_on_path == 0) a.problems.push_back("no items lie on the walker's path");
    return a;
}

// ---- checking a version -------------------------------------------------------------

struct LevelResult {
    int number = 0;
    LevelSearch search;
    std::vector<std::string> problems;
    bool has_secret = false;
};

struct VersionResult {
    VersionData data;
    AttractCheck attract;
    std::vector<LevelResult> levels;  // 1..21 (index n - 1)
    // 0 also stands for a run that could not be played to its end; PrintReport relies on that.
    long run_score = 0;
    int record = 0;
    bool ok = true;
};

std::string Thousands(long v) {
    const std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out = v < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three. For 21120 that is
        // before index 2, with three digits left, giving 21,120. The test of i keeps 123456 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

LevelResult CheckLevel(const VersionData& v, int n, const Options& o, bool want_lose) {
    LevelResult r;
    r.number = n;
    const LevelData& l = v.levels[std::size_t(n)];
    // A level passes when this list is still empty at the end, so the faults found while reading
    // the file count along with those of the search.
    r.problems = l.problems;
    r.has_secret = CountCode(l, kw::RETRO_SECRET_BLOCK) + CountCode(l, kw::RETRO_SECRET_DOOR) > 0;
    // With no start there is nothing to search from; the result then carries just the file's
    // problems and has_secret.
    if (l.start_column < 0) return r;
    SearchOptions so;
    so.max_places = o.max_places;
    so.want_lose = want_lose;
    r.search = SearchLevel(l.cells, l.start_column, l.start_row, so);
    if (!r.search.fastest.found) {
        // A search that ran into its bound has not shown that the top line is out of reach, so it
        // gets a message of its own. Both cases fail the level.
        r.problems.push_back(r.search.bounded ? "no way to the top line found within the search's bound"
                                              : "the top line cannot be reached with the score above 0");
    }
    if (r.has_secret && !r.search.secret.found) r.problems.push_back("the secret door cannot be reached");
    // Each way found, played once more on a fresh hero.
    auto replay = [&](const Way& w, bool secret, const char* what) {
        if (!w.found) return;
        // The replay must begin with the score the search assumed, or the scores compared below
        // would differ for that reason alone.
        const Replay p = PlayWay(l.cells, l.start_column, l.start_row, w.frames, so.entry_score);
        // The kind of ending, the score and the number of frames must all agree. A way to the
        // secret door has to end at the door, the others by clearing the level.
        if ((secret ? !p.secret : !p.cleared) || p.score != w.score || p.frames != int(w.frames.size()))
            r.problems.push_back(std::string("the ") + what + " way does not play the same on a fresh hero (" +
                                 std::to_string(w.frames.size()) + " frames for " + std::to_string(w.score) +
                                 " points; played: " + std::to_string(p.frames) + " frames, " +
                                 std::to_string(p.score) + " points" + (p.lost ? ", lost" : "") + ")");
    };
    replay(r.search.fastest, false, "quickest");
    replay(r.search.best, false, "best");
    replay(r.search.secret, true, "secret");
    replay(r.search.secret_best, true, "best secret");
    return r;
}

void PrintMap(const VersionData& v, const LevelResult& r) {
    const LevelData& l = v.levels[std::size_t(r.number)];
    std::printf("version %d level %d: + where the hero can stand\n", v.version, r.number);
    for (int row = 0; row < kw::RETRO_ROWS; ++row) {
        std::string line;
        for (int c = 0; c < kw::RETRO_COLUMNS; ++c) {
            const std::string& code = l.cells[std::size_t(row * kw::RETRO_COLUMNS + c)];
            // reached may be empty, as when CheckLevel returned before its search, so this is
            // tested before it is indexed.
            const bool reached = !r.search.reached.empty() && r.search.reached[std::size_t(row)][std::size_t(c)] == '+';
            const int frame = kw::RetroTileFrame(code);
            char ch = '.';
            // The first match decides: a solid cell is drawn "#" whatever else it does. Of the
            // cells that are not solid, those that give points become "o" and those that cost
            // points "~".
            if (kw::IsRetroSolid(code)) ch = '#';
            else if (kw::RetroCell(code).touch.score_change > 0) ch = 'o';
            else if (kw::RetroCell(code).touch.score_change < 0) ch = '~';
            else if (code == kw::RETRO_SECRET_BLOCK || code == kw::RETRO_SECRET_DOOR) ch = 's';
            else if (code == kw::RETRO_HIDDEN) ch = 'h';
            else if (frame == 3) ch = '%';
            // Being reached changes three signs: "." to "+", "o" to "*" and "~" to "!". The rest
            // keep theirs, so a reached "s" or "h" looks the same as one that was not reached.
            if (reached) ch = ch == '.' ? '+' : ch == 'o' ? '*' : ch == '~' ? '!' : ch;
            line += ch;
        }
        std::printf("  %s\n", line.c_str());
    }
}

// The level as the game shows it once revealed, with the hero on its start.
void DrawPicture(const VersionData& v, int n, const std::string& dir) {
    const LevelData& l = v.levels[std::size_t(n)];
    // Three slots let the version, 1 or 2, serve as the index; slot 0 stays unused. Being static,
    // the images are kept from one picture to the next, of which there can be 44.
    static plat::Image blocks[3];
    static plat::Image hero;
    if (!blocks[v.version])
        blocks[v.version] = kw::DoubleSizeImage(plat::LoadAnimImage(
            v.version == 2 ? "incbin::retro_blocks2.png" : "incbin::retro_blocks.png", 8, 8, 0, 17, 0));
    if (!hero) hero = plat::LoadImage("incbin::retrokipwren.png", plat::MASKEDIMAGE);
    // The drawing code takes its cells from the game's global grid, which is indexed by column,
    // then row, then layer. Cell 85 of the level is column 5 of row 2 and goes to grid row 5,
    // below the three rows above the field.
    kw::ClearLevelGrid();
    for (int k = 0; k < kw::RETRO_LEVEL_BYTES; ++k)
        kw::level_grid[k % kw::RETRO_COLUMNS][k / kw::RETRO_COLUMNS + kw::RETRO_ROW_SHIFT][0] = l.cells[std::size_t(k)];
    plat::ResizeScreen(640, 480);
    plat::ResetDrawState();
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    kw::DrawRetroField(blocks[v.version], kw::RETRO_ROWS);
    if (l.start_column >= 0 && hero) {
        plat::SetScale(2, 2);
        plat::DrawImage(hero, float(16 * l.start_column), float(16 * (l.start_row + kw::RETRO_ROW_SHIFT)));
        plat::SetScale(1, 1);
    }
    const std::string path = dir + "/classic" + std::to_string(v.version) + "-level" + std::to_string(n) + ".png";
    std::string error;
    // A picture that cannot be written is reported here but does not fail the check.
    if (!plat::SavePngFile(path, plat::Screen(), &error))
        std::fprintf(stderr, "kipwren-classiccheck: cannot write %s: %s\n", path.c_str(), error.c_str());
}

// ---- checking levels side by side ------------------------------------------------

// A level's result as text, from a child process to its parent.
std::string WayText(const Way& w) {
    // A way becomes found, score, lowest and one character per frame, such as "1 4200 100 0012."
    // for the masks 0, 0, 1 and 2. ParseResult takes the '0' off again. The dot marks the end, so
    // a way without frames still has a third blank with something after it.
    std::string t = std::to_string(w.found) + " " + std::to_string(w.score) + " " + std::to_string(w.lowest) + " ";
    for (std::uint8_t m : w.frames) t += char('0' + m);
    return t + ".\n";
}

// ParseResult reads these lines back in the same order, so the two have to change together: seven
// numbers, five ways, then the reached rows and the problems, each list led by its count. A
// problem has to fit on one line. The level number is not sent, as the parent knows it.
std::string ResultText(const LevelResult& r) {
    const LevelSearch& s = r.search;
    std::string t = std::to_string(s.start_column) + " " + std::to_string(s.start_row) + " " +
                    std::to_string(s.places) + " " + std::to_string(s.bounded) + " " + std::to_string(s.item_points) +
                    " " + std::to_string(s.reached_points) + " " + std::to_string(r.has_secret) + "\n";
    for (const Way* w : {&s.fastest, &s.best, &s.secret, &s.secret_best, &s.lose}) t += WayText(*w);
    t += std::to_string(s.reached.size()) + "\n";
    for (const std::string& row : s.reached) t += "|" + row + "\n";
    t += std::to_string(r.problems.size()) + "\n";
    for (const std::string& p : r.problems) t += p + "\n";
    return t;
}

// A child that ended before writing anything leaves an empty text, which fails at the first
// sscanf. After a false return r may be partly filled, and the caller has to start again from a
// fresh one.
bool ParseResult(const std::string& text, LevelResult& r) {
    std::size_t at = 0;
    // Takes the next line and moves at behind it. At the end of the text it keeps returning empty
    // lines.
    auto line = [&]() {
        const std::size_t nl = text.find('\n', at);
        std::string l = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        return l;
    };
    LevelSearch& s = r.search;
    int bounded = 0, has_secret = 0;
    if (std::sscanf(line().c_str(), "%d %d %ld %d %d %d %d", &s.start_column, &s.start_row, &s.places, &bounded,
                    &s.item_points, &s.reached_points, &has_secret) != 7)
        return false;
    s.bounded = bounded;
    r.has_secret = has_secret;
    for (Way* w : {&s.fastest, &s.best, &s.secret, &s.secret_best, &s.lose}) {
        const std::string l = line();
        int found = 0;
        if (std::sscanf(l.c_str(), "%d %d %d", &found, &w->score, &w->lowest) != 3) return false;
        w->found = found;
        // Finds the third blank, behind which the frames begin. For "1 4200 100 0012." that is the
        // one before "0012".
        const std::size_t sp = l.find(' ', l.find(' ', l.find(' ') + 1) + 1);
        if (sp == std::string::npos) return false;
        for (std::size_t i = sp + 1; i < l.size() && l[i] != '.'; ++i) w->frames.push_back(std::uint8_t(l[i] - '0'));
    }
    const int rows = std::atoi(line().c_str());
    for (int i = 0; i < rows; ++i) s.reached.push_back(line().substr(1));
    const int problems = std::atoi(line().c_str());
    for (int i = 0; i < problems; ++i) r.problems.push_back(line());
    return true;
}

// Checks the levels, `jobs` at a time, each in a child process of its own.
std::map<int, LevelResult> CheckLevels(const VersionData& v, const std::vector<int>& levels, const Options& o) {
    std::map<int, LevelResult> out;
    const int jobs = std::max(1, o.jobs);
    // With one job the levels are checked one after another in this process, without fork or
    // pipes.
    if (jobs == 1) {
        for (int n : levels) out[n] = CheckLevel(v, n, o, false);
        return out;
    }
    // fork copies unwritten output into the child, where any flush would print it a second time.
    std::fflush(stdout);
    std::fflush(stderr);
    struct Child {
        pid_t pid;
        int fd;
        int level;
        std::string text;
    };
    std::vector<Child> running;
    std::size_t next = 0;
    // Goes on until every level has been started and every child collected. New children are
    // started as soon as others finish, with at most jobs of them at a time.
    while (next < levels.size() || !running.empty()) {
        while (next < levels.size() && int(running.size()) < jobs) {
            int fds[2];
            // If no pipe can be had, the level is checked right here, so it still gets a result.
            // Children already running are not read from meanwhile and may have to wait with their
            // output.
            if (pipe(fds) != 0) {
                out[levels[next]] = CheckLevel(v, levels[next], o, false);
                ++next;
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string text = ResultText(CheckLevel(v, levels[next], o, false));
                std::size_t done = 0;
                // write may take only part of the text, and it waits while the pipe is full until
                // the parent has read some of it.
                while (done < text.size()) {
                    const ssize_t w = write(fds[1], text.data() + done, text.size() - done);
                    if (w <= 0) break;
                    done += std::size_t(w);
                }
                close(fds[1]);
                // _exit ends the child without the parent's exit handlers and without flushing the
                // copied output buffers.
                _exit(0);
            }
            // The parent has to give up its copy of the writing end. While that stayed open, read
            // would never report the end of the child's output and the loop would not finish.
            // Closing it before the next fork also keeps it out of later children.
            close(fds[1]);
            running.push_back({pid, fds[0], levels[next], {}});
            ++next;
        }
        // Read whatever a child has written; a closed pipe means it is done.
        std::vector<pollfd> polls;
        // The list is built anew in each round, in the order of running, so that polls[i] belongs
        // to running[i]. That is also why both are erased together below.
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        poll(polls.data(), polls.size(), -1);
        for (std::size_t i = 0; i < running.size();) {
            Child& c = running[i];
            // POLLHUP counts as well: a child that has closed its pipe with nothing left to read
            // may be announced by that flag alone.
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                ++i;
                continue;
            }
            char buf[65536];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            // A long result arrives in pieces, so the child stays in the list until a read brings
            // nothing more.
            if (n > 0) {
                c.text.append(buf, std::size_t(n));
                ++i;
                continue;
            }
            close(c.fd);
            int status = 0;
            // Collects the finished child so that it does not remain as a zombie. Its exit status
            // is not used; the text alone decides.
            waitpid(c.pid, &status, 0);
            LevelResult r;
            r.number = c.level;
            if (!ParseResult(c.text, r)) {
                r = LevelResult{};
                r.number = c.level;
                r.problems.push_back("the check of this level stopped unexpectedly");
            }
            r.number = c.level;
            out[c.level] = std::move(r);
            // i stays as it is, because the next child has moved into this place.
            running.erase(running.begin() + long(i));
            polls.erase(polls.begin() + long(i));
        }
    }
    return out;
}

VersionResult CheckVersion(int version, const Options& o) {
    VersionResult vr;
    vr.data = ReadVersion(version, o.version == version ? o.level_file : std::string());
    // Index 15 holds the record of version 1 and index 16 that of version 2.
    vr.record = kw::default_best_scores[14 + version];
    // Nothing can be indexed without levels, so the check ends here. Any later fault sets ok to
    // false and lets the other checks go on, so that one report shows them all.
    if (!vr.data.ok && vr.data.levels.empty()) {
        vr.ok = false;
        return vr;
    }
    if (!vr.data.ok) vr.ok = false;
    if (o.level < 0 || o.level == 0) {
        vr.attract = CheckAttract(vr.data);
        // CheckLevels gets levels 1 to 21 only, so the file's problems with level 0 have to be
        // added here.
        for (const std::string& p : vr.data.levels[0].problems) vr.attract.problems.push_back(p);
        if (!vr.attract.problems.empty()) vr.ok = false;
    }
    if (!o.picture_dir.empty())
        for (int n = 0; n < kw::RETRO_LEVEL_COUNT; ++n)
            if (o.level < 0 || o.level == n) DrawPicture(vr.data, n, o.picture_dir);
    std::vector<int> wanted;
    for (int n = 1; n <= kw::RETRO_SECRET_LEVEL; ++n)
        if (o.level < 0 || o.level == n) wanted.push_back(n);
    std::map<int, LevelResult> checked = CheckLevels(vr.data, wanted, o);
    int secrets = 0;
    // An entry is made for every level, searched or not, because vr.levels is indexed by n - 1. A
    // level that was not searched gets its number and has_secret.
    for (int n = 1; n <= kw::RETRO_SECRET_LEVEL; ++n) {
        LevelResult r;
        r.number = n;
        if (checked.count(n)) {
            r = std::move(checked[n]);
            if (!r.problems.empty()) vr.ok = false;
        } else {
            const LevelData& l = vr.data.levels[std::size_t(n)];
            r.has_secret = CountCode(l, kw::RETRO_SECRET_BLOCK) + CountCode(l, kw::RETRO_SECRET_DOOR) > 0;
        }
        if (n <= kw::RETRO_LAST_LEVEL && r.has_secret) ++secrets;
        if (n == kw::RETRO_SECRET_LEVEL && r.has_secret) {
            r.problems.push_back("the secret room holds a secret door");
            vr.ok = false;
        }
        vr.levels.push_back(std::move(r));
    }
    // A run and a count of secret doors make sense only when all levels were checked.
    if (o.level < 0) {
        if (secrets == 0) vr.ok = false;
        // One run through levels 1 to 20 by the ways with the most points.
        long s = kw::RetroLevels::START_SCORE;
        bool complete = true;
        for (int n = 1; n <= kw::RETRO_LAST_LEVEL; ++n) {
            const LevelResult& r = vr.levels[std::size_t(n - 1)];
            if (!r.search.best.found) {
                complete = false;
                break;
            }
            const LevelData& l = vr.data.levels[std::size_t(n)];
            // The run's score is carried by playing each way again with the score reached so far,
            // not by adding up gains: the search started every level from its own entry score, and
            // a way has to hold up with this one too.
            const Replay p = PlayWay(l.cells, l.start_column, l.start_row, r.search.best.frames, int(s));
            if (!p.cleared) {
                complete = false;
                break;
            }
            s = p.score;
        }
        vr.run_score = complete ? s : 0;
        // The record has to be exceeded; a run that only equals it fails the version.
        if (!complete || vr.run_score <= vr.record) vr.ok = false;
    }
    return vr;
}

void PrintReport(const VersionResult& vr, const Options& o) {
    const VersionData& v = vr.data;
    std::printf("version %d (%s)\n", v.version, v.source.c_str());
    if (!v.problem.empty()) std::printf("  FAIL %s\n", v.problem.c_str());
    if (o.level < 0 || o.level == 0) {
        const AttractCheck& a = vr.attract;
        std::printf("  attract: a path of %d cells, %d items on it (of %d), %s%s\n", a.path_cells, a.items_on_path,
                    a.item_cells, a.back_at_start ? "back on its start cell after one loop" : "NOT back at its start",
                    a.items_left == 0 ? ", the path empty after one loop" : "");
        for (const std::string& p : a.problems) std::printf("  FAIL attract: %s\n", p.c_str());
    }
    std::printf("  %-5s %-15s %7s %7s %9s %9s %9s %s\n", "level", "name", "quick", "best", "gain", "reached",
                "points", "secret");
    const auto& names = kw::RetroLevelNames(v.version);
    for (const LevelResult& r : vr.levels) {
        if (o.level >= 0 && o.level != r.number) continue;
        const LevelSearch& s = r.search;
        const std::string name = "\"" + names[std::size_t(r.number - 1)] + "\"";
        // The temporary strings behind these c_str() calls live until printf has returned, because
        // they belong to the same full expression. Storing such a pointer in a variable first
        // would leave it dangling.
        std::printf("  %-5d %-15s %7s %7s %9s %9s %9s %s\n", r.number, name.c_str(),
                    s.fastest.found ? std::to_string(s.fastest.frames.size()).c_str() : "-",
                    s.best.found ? std::to_string(s.best.frames.size()).c_str() : "-",
                    s.best.found ? Thousands(s.best.score - 100).c_str() : "-", Thousands(s.reached_points).c_str(),
                    Thousands(s.item_points).c_str(),
                    r.has_secret ? (s.secret.found ? ("door in " + std::to_string(s.secret.frames.size())).c_str()
                                                   : "door NOT reached")
                                 : "");
        if (s.bounded) std::printf("        (the search stopped at %ld places)\n", s.places);
        for (const std::string& p : r.problems) std::printf("  FAIL level %d: %s\n", r.number, p.c_str());
        if (o.map) PrintMap(v, r);
    }
    if (o.level < 0) {
        int secrets = 0;
        for (const LevelResult& r : vr.levels)
            if (r.number <= kw::RETRO_LAST_LEVEL && r.has_secret) ++secrets;
        if (secrets == 0) std::printf("  FAIL no secret door in levels 1 to 20\n");
        if (vr.run_score > 0)
            std::printf("  run through levels 1-20 from %d: %s points; default record %s: %s by %s\n",
                        kw::RetroLevels::START_SCORE, Thousands(vr.run_score).c_str(), Thousands(vr.record).c_str(),
                        vr.run_score > vr.record ? "beaten" : "NOT beaten",
                        Thousands(std::labs(vr.run_score - vr.record)).c_str());
        else
            std::printf("  FAIL no run through levels 1-20 could be played\n");
        if (vr.run_score > 0 && vr.run_score <= vr.record)
            std::printf("  FAIL the run does not beat the default record\n");
    }
    std::printf("  %s\n", vr.ok ? "ok" : "FAILED");
}

// ---- the run script ------------------------------------------------------------------

// Frames of the game (frame 14 from its first picture) and the buttons the
// script holds in each.
class Script {
public:
    void Hold(long entry, std::uint8_t mask) {
        // The gap up to a new entry is filled with 0, no button held. Holding entry 97 in an empty
        // script makes 98 entries, 97 of them idle. Holding an entry again replaces its mask.
        if (entry >= long(entries_.size())) entries_.resize(std::size_t(entry) + 1, 0);
        entries_[std::size_t(entry)] = mask;
    }
    // One entry can have several notes, printed in the order given. Text stops at the last entry,
    // so a note beyond it appears only if a later Hold or Pad makes the script longer.
    void Note(long entry, const std::string& text) { notes_[entry].push_back(text); }
    void Pad(long entries) {
        // Pad can lengthen the script but not cut it. The added entries hold no button.
        if (entries > long(entries_.size())) entries_.resize(std::size_t(entries), 0);
    }
    long Size() const { return long(entries_.size()); }
    std::string Text() const {
        std::string out;
        std::size_t i = 0;
        while (i < entries_.size()) {
            if (auto it = notes_.find(long(i)); it != notes_.end())
                for (const std::string& n : it->second) out += "# " + n + "\n";
            // Equal neighbours are joined into one line, so three idle entries and one jump give
            // "3 -" and "1 J". A note ends such a stretch even if the buttons stay the same, as it
            // has to stand right before its own entry.
            std::size_t j = i + 1;
            while (j < entries_.size() && entries_[j] == entries_[i] && !notes_.count(long(j))) ++j;
            std::string buttons;
            if (entries_[i] & BTN_LEFT) buttons += 'L';
            if (entries_[i] & BTN_RIGHT) buttons += 'R';
            if (entries_[i] & BTN_JUMP) buttons += 'J';
            out += std::to_string(j - i) + " " + (buttons.empty() ? "-" : buttons) + "\n";
            i = j;
        }
        return out;
    }

private:
    std::vector<std::uint8_t> entries_;
    std::map<long, std::vector<std::string>> notes_;
};

// Timing of frame 14, counted in the game's frames from 0 (what the game
// reads in frame n is the script's entry n - 1): the attract level's reveal
// ends in frame 96, the title menu answers a press of jump held in entry 97
// in frame 98, a level's reveal ends 97 frames after it was asked for, the
// hero's frame j after the end of a reveal in frame E reads entry E + j.
constexpr long REVEAL = 97;
// This is an entry of the script, while REVEAL is a number of frames; that both are 97 does not
// make them interchangeable.
constexpr long START_PRESS = 97;

// What a run script is expected to do in the game.
struct RunExpectation {
    long frames = 0;
    long score = 0;
    int levels_cleared = 0;
};

// Builds the run script that `o` asks for (errors on standard error).
bool BuildRun(const VersionResult& vr, const Options& o, Script& script, RunExpectation& expect) {
    const VersionData& v = vr.data;
    long asked = START_PRESS + 1;  // the frame that asked for the level being revealed
    script.Note(0, "kipwren-run --null --frame 14 --world " + std::to_string(15 + v.version) + " --input THIS");
    script.Note(START_PRESS, "Start Game");
    script.Hold(START_PRESS, BTN_JUMP);
    long score = kw::RetroLevels::START_SCORE;
    int level = 1;
    bool secret_done = false;
    int secret_level = 0;
    if (o.secret) {
        // The search stops at the first level that has a door; 0 means there is none.
        for (int n = 1; n <= kw::RETRO_LAST_LEVEL && !secret_level; ++n)
            if (vr.levels[std::size_t(n - 1)].has_secret) secret_level = n;
        if (!secret_level) {
            std::fprintf(stderr, "kipwren-classiccheck: version %d has no secret door\n", v.version);
            return false;
        }
    }
    // Each turn plays one level. It works out when the reveal ends, copies the way's buttons in
    // from there, and sets asked to the frame in which the level ended, from which the next reveal
    // is counted. vr.levels must hold an entry for every level, with the ways of those played
    // already searched.
    while (true) {
        // For level 1 asked is 98, so the reveal ends in frame 195 and the level's first note
        // stands at entry 196.
        const long end = asked + REVEAL;  // the reveal ends in this frame
        const LevelResult& r = vr.levels[std::size_t(level - 1)];
        const LevelSearch& s = r.search;
        const bool into_secret = o.secret && level == secret_level && !secret_done;
        // --lose comes first, then the way to the door, then the choice between quickest and best.
        // With --secret the levels before the door are still played by their ordinary ways.
        const Way& w = o.lose ? s.lose
                       : into_secret ? (o.fastest ? s.secret : s.secret_best)
                       : o.fastest ? s.fastest
                                   : s.best;
        if (!w.found) {
            std::fprintf(stderr, "kipwren-classiccheck: version %d level %d has no such way\n", v.version, level);
            return false;
        }
        const LevelData& l = v.levels[std::size_t(level)];
        // The way is played here with the points brought along from earlier levels, which gives
        // the score for the notes and for the next level.
        const Replay p = PlayWay(l.cells, l.start_column, l.start_row, w.frames, int(score));
        script.Note(end + 1, "level " + std::to_string(level) + " \"" +
                                 kw::RetroLevelNames(v.version)[std::size_t(level - 1)] + "\" from frame " +
                                 std::to_string(end + 1) + " with " + Thousands(score) + " points");
        // Entry end + j holds mask j. The loop starts at 1, so entry end itself stays idle.
        for (std::size_t j = 1; j < w.frames.size(); ++j) script.Hold(end + long(j), w.frames[j]);
        // With end at 195, a way of 300 frames ends in frame 495.
        const long last = end + long(w.frames.size());  // the frame in which the way ends
        score = p.score;
        if (p.cleared) ++expect.levels_cleared;
        if (o.lose) {
            script.Note(last + 1, "game over in frame " + std::to_string(last) + "; the box opens, jump closes it");
            script.Hold(last + 5, BTN_JUMP);
            script.Note(last + 13, "the attract level is asked for in frame " + std::to_string(last + 12));
            // The script has to outlast the reveal of the attract level; the last 10 frames take
            // it a little beyond that.
            script.Pad(last + 12 + REVEAL + 10);
            break;
        }
        if (into_secret) {
            script.Note(last + 1, "the secret door in frame " + std::to_string(last) + ", " + Thousands(score) +
                                      " points; the secret room follows");
            secret_done = true;
            asked = last;
            level = kw::RETRO_SECRET_LEVEL;
            // Skips the tests below for the last level and for --until, so a door in one of those
            // levels still leads on to the secret room.
            continue;
        }
        script.Note(last + 1, "level " + std::to_string(level) + " cleared in frame " + std::to_string(last) +
                                  " with " + Thousands(score) + " points");
        if (level == kw::RETRO_SECRET_LEVEL) {
            script.Note(last + 1, "level 1 follows; its reveal ends in frame " + std::to_string(last + REVEAL));
            script.Pad(last + REVEAL + 10);
            break;
        }
        if (level == kw::RETRO_LAST_LEVEL) {
            // The ending: 120 frames of stars, the end box opens in 7 more,
            // jump closes it in 7; the best score is kept as it closes.
            const long box_open = last + 128;
            // The game reads entry n - 1 in frame n, so this press is seen in frame box_open.
            script.Hold(box_open - 1, BTN_JUMP);
            script.Note(box_open, "the end box is open; it closes in frame " + std::to_string(box_open + 7) +
                                      " and keeps " + Thousands(score) + " as the best score if it is higher");
            script.Pad(box_open + 7 + REVEAL + 10);
            break;
        }
        // The default of 20 does not get this far, because level 20 has left the loop by the
        // branch above.
        if (level == o.until) {
            script.Note(last + 1, "level " + std::to_string(level + 1) + " follows; its reveal ends in frame " +
                                      std::to_string(last + REVEAL));
            script.Pad(last + REVEAL + 10);
            break;
        }
        asked = last;
        ++level;
    }
    // Has to come after the last Pad, when the length is final. The script cannot be empty here,
    // as the press of Start Game is in it.
    script.Note(script.Size() - 1, "frames: " + std::to_string(script.Size()));
    expect.frames = script.Size();
    expect.score = score;
    return true;
}

int RunScript(const VersionResult& vr, const Options& o) {
    Script script;
    RunExpectation expect;
    // Nothing is printed unless the whole script could be built, so standard output holds either a
    // full script or none.
    if (!BuildRun(vr, o, script, expect)) return 1;
    std::fputs(script.Text().c_str(), stdout);
    return 0;
}

// A number field of the runner's --state line.
long StateField(const std::string& state, const std::string& name, int index = -1) {
    // A plain text search rather than a JSON reader. With an index it steps over that many commas
    // of a flat list: in "best_scores":[5,9,7] index 1 skips one comma and gives 9. A missing
    // field or a list that is too short gives -1, which cannot equal an expected count of levels.
    std::size_t at = state.find("\"" + name + "\":");
    if (at == std::string::npos) return -1;
    // The 3 covers the two quotes and the colon around the name.
    at += name.size() + 3;
    if (index >= 0) {
        if (at >= state.size() || state[at] != '[') return -1;
        ++at;
        for (int i = 0; i < index; ++i) {
            at = state.find(',', at);
            if (at == std::string::npos) return -1;
            ++at;
        }
    }
    return std::strtol(state.c_str() + at, nullptr, 10);
}

// Plays the whole run of a version in the game: every level cleared, the
// score the ways add up to, kept as the version's best by the end box.
bool ReplayRun(const VersionResult& vr, const std::string& runner) {
    // These are the defaults and not the user's options, so the run goes through all twenty levels
    // by the ways with the most points.
    Options o;
    Script script;
    RunExpectation expect;
    if (!BuildRun(vr, o, script, expect)) return false;
    // mkdtemp writes the folder's real name over the X's, so this has to be an array that can be
    // changed.
    char dir_template[] = "/tmp/kipwren-classiccheck-XXXXXX";
    if (!mkdtemp(dir_template)) {
        std::fprintf(stderr, "kipwren-classiccheck: cannot make a temporary folder\n");
        return false;
    }
    const std::string dir = dir_template;
    const std::string script_path = dir + "/run.txt", out_path = dir + "/state.txt";
    if (FILE* f = std::fopen(script_path.c_str(), "w")) {
        std::fputs(script.Text().c_str(), f);
        std::fclose(f);
    }
    const std::string cmd = "KW_DATA_DIR='" + dir + "' '" + runner + "' --null --frame 14 --world " +
                            std::to_string(15 + vr.data.version) + " --input '" + script_path + "' --frames " +
                            std::to_string(expect.frames) + " --state > '" + out_path + "' 2>&1 </dev/null";
    const int status = std::system(cmd.c_str());
    std::string state;
    if (FILE* f = std::fopen(out_path.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) state.append(buf, n);
        std::fclose(f);
    }
    // The folder may go only now that the runner has ended and its output has been read.
    std::filesystem::remove_all(dir);
    // The file holds the runner's error output as well, so the state is found by its first field,
    // and the last such object is the one taken.
    const std::size_t last_line = state.rfind("{\"frame_number\"");
    if (last_line != std::string::npos) state = state.substr(last_line);
    const long cleared = StateField(state, "levels_cleared");
    const long best = StateField(state, "best_scores", 14 + vr.data.version);
    // The best score can be expected to equal the run's score because main calls this only for a
    // version whose run beats the default record.
    const bool ok = status == 0 && cleared == expect.levels_cleared && best == expect.score;
    std::printf("  replay of version %d in the game: %ld levels cleared, best score %s kept (expected %d and %s)%s\n",
                vr.data.version, cleared, Thousands(best).c_str(), expect.levels_cleared,
                Thousands(expect.score).c_str(), ok ? "" : " FAILED");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value so that the loop does not take it for an option; gives null when
        // the option was the last word.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long v = 0;
        if (a == "--version") {
            if (!ParseInt(next(), 1, 2, v)) return Usage("--version needs 1 or 2");
            o.version = int(v);
        } else if (a == "--level") {
            if (!ParseInt(next(), 0, 21, v)) return Usage("--level needs a level from 0 to 21");
            o.level = int(v);
        } else if (a == "--level-file") {
            const char* f = next();
            if (!f) return Usage("--level-file needs a file");
            o.level_file = f;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--picture") {
            const char* d = next();
            if (!d) return Usage("--picture needs a folder");
            o.picture_dir = d;
        } else if (a == "--replay") {
            const char* r = next();
            if (!r) return Usage("--replay needs the runner");
            o.replay = r;
        } else if (a == "--map") {
            o.map = true;
        } else if (a == "--run") {
            if (!ParseInt(next(), 1, 2, v)) return Usage("--run needs a version, 1 or 2");
            o.run = int(v);
        } else if (a == "--until") {
            if (!ParseInt(next(), 1, 20, v)) return Usage("--until needs a level from 1 to 20");
            o.until = int(v);
        } else if (a == "--secret") {
            o.secret = true;
        } else if (a == "--lose") {
            o.lose = true;
        } else if (a == "--fastest") {
            o.fastest = true;
        } else if (a == "--jobs") {
            if (!ParseInt(next(), 1, 64, v)) return Usage("--jobs needs a count from 1 to 64");
            o.jobs = int(v);
        } else if (a == "--max-places") {
            if (!ParseInt(next(), 1000, 100000000, v)) return Usage("--max-places needs a count");
            o.max_places = v;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            return Usage("unknown option " + a);
        }
    }
    // A level file holds the levels of one version, so it has to be said which one.
    if (!o.level_file.empty() && o.version == 0) return Usage("--level-file needs --version");
    if (o.run && o.level >= 0) return Usage("--run and --level cannot be combined");
    if ((o.secret || o.lose || o.fastest || o.until != 20) && !o.run)
        return Usage("--until, --secret, --lose and --fastest go with --run");

    // 0 means that --jobs was not given, as its smallest value is 1. hardware_concurrency may
    // return 0 if the number of cores is not known, which max turns into one job; min stops at
    // six.
    if (o.jobs == 0) o.jobs = int(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
    // Has to come before the first read, since the level files and pictures are asked for by
    // "incbin::" names.
    plat::RegisterBuiltInAssets();

    if (o.run) {
        Options check = o;
        check.version = o.run;
        VersionResult vr;
        vr.data = ReadVersion(o.run, o.version == o.run ? o.level_file : std::string());
        // Here a file of the wrong size ends the program at once, whereas CheckVersion reports it
        // and goes on.
        if (!vr.data.ok) {
            std::fprintf(stderr, "kipwren-classiccheck: %s\n", vr.data.problem.c_str());
            return 1;
        }
        // Only the levels the run plays are searched.
        int secret_level = 0;
        for (int n = 1; n <= kw::RETRO_LAST_LEVEL && !secret_level; ++n) {
            const LevelData& l = vr.data.levels[std::size_t(n)];
            if (CountCode(l, kw::RETRO_SECRET_BLOCK) + CountCode(l, kw::RETRO_SECRET_DOOR) > 0) secret_level = n;
        }
        // With --secret and no door in any level last is 0, so the secret room alone is searched,
        // and BuildRun then reports the missing door.
        const int last = o.lose ? 1 : o.secret ? secret_level : o.until;
        std::vector<int> needed;
        for (int n = 1; n <= kw::RETRO_SECRET_LEVEL; ++n)
            if (n <= last || (o.secret && n == kw::RETRO_SECRET_LEVEL)) needed.push_back(n);
        std::map<int, LevelResult> checked;
        // CheckLevels searches without a losing way, so --lose calls CheckLevel itself and asks
        // for one.
        if (o.lose)
            checked[1] = CheckLevel(vr.data, 1, check, true);
        else
            checked = CheckLevels(vr.data, needed, check);
        // BuildRun looks for the door by has_secret and indexes by level - 1, so levels that were
        // not searched need an entry too.
        for (int n = 1; n <= kw::RETRO_SECRET_LEVEL; ++n) {
            LevelResult r;
            r.number = n;
            if (checked.count(n)) r = std::move(checked[n]);
            const LevelData& l = vr.data.levels[std::size_t(n)];
            r.has_secret = CountCode(l, kw::RETRO_SECRET_BLOCK) + CountCode(l, kw::RETRO_SECRET_DOOR) > 0;
            vr.levels.push_back(std::move(r));
        }
        return RunScript(vr, o);
    }

    bool ok = true;
    for (int version = 1; version <= 2; ++version) {
        if (o.version && o.version != version) continue;
        const VersionResult vr = CheckVersion(version, o);
        // A version that fails is printed even without --report, so that the reason can be seen.
        if (o.report || !vr.ok) PrintReport(vr, o);
        ok = ok && vr.ok;
        // ReplayRun stands before the &&, so version 2 is still replayed when version 1 has
        // failed.
        if (vr.ok && !o.replay.empty() && o.level < 0) ok = ReplayRun(vr, o.replay) && ok;
    }
    if (!o.report && ok) std::printf("every classic level passed\n");
    return ok ? 0 : 1;
}
