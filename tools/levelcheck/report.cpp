/*
 * Turns the search of a level into a verdict: CheckLevel loads a level, searches it for ways
 * through, collects failures and notes in a LevelResult and, when a runner is given, plays the
 * ways found in the real game. ReplaySaved does just that last step, from script files saved
 * earlier. A result can travel as text through Serialize and Deserialize, and LevelLine,
 * SummarizeWorld and WorldTable print it. The script text is a data format as well: Script writes
 * phrases in its first line that ReplaySecret and ReplaySaved search for, so its wording and their
 * offsets must change together.
 */
#include "tools/levelcheck/report.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/progress.h"
#include "tools/levelcheck/search.h"

namespace kwtools::levelcheck {

namespace {

constexpr int LONG_FRAMES = FRAMES_PER_SECOND * 999;  // the longest time a level line can give
constexpr int RICH_ENTRY = 1'000'000;                  // an entry score no hazard can use up
// Script compares its goal name with this text to choose the longer tail of frames, so a way into
// the portal must be passed with exactly this name.
constexpr const char* SECRET_PORTAL_NAME = "the secret portal";
// From the touch of the secret portal until the hero is made in the room.
constexpr int TELEPORT_FRAMES = 470;

std::string Where(int world, int level) {
    if (level == SECRET_ROOM) return "world " + std::to_string(world) + " secret room";
    return "world " + std::to_string(world) + " level " + std::to_string(level);
}

// A cell is packed as column * GRID_ROWS + row, so the division gives back the column and the
// remainder the row: 3 * GRID_ROWS + 7 prints as "(3, 7)".
std::string CellText(int cell) {
    return "(" + std::to_string(cell / kw::GRID_ROWS) + ", " + std::to_string(cell % kw::GRID_ROWS) + ")";
}

// Returns a string by value. Callers that hand its c_str() to snprintf do so within one
// expression, because the temporary is gone after it.
std::string Seconds(int frames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", double(frames) / FRAMES_PER_SECOND);
    return buf;
}

// The points counted for a tile when values are summed. Codes not listed, the empty one too, give
// 0, so callers can add up whole ranges of cells without sorting out walls first.
int CellValue(const std::string& code) {
    if (code == "A") return 100;
    if (code.size() == 1 && code[0] >= 'B' && code[0] <= 'H') return 1000;
    if (code == "I") return 10000;
    if (code == "N" || code == "O" || code == "P") return 50;
    return 0;
}

// Decides how a reached tile looks on the map: a solid one keeps its own character, another
// becomes '*'. It is not the same list as the tiles worth points: "N" and "O" are in both, while
// "P" has a value but is not solid.
bool IsSolid(const std::string& code) {
    return code == "1" || code == "2" || code == "J" || code == "K" || code == "L" || code == "M" || code == "N" ||
           code == "O" || code == "V" || code == "c";
}

// Keeps a value on one line, since Deserialize splits its text at newlines. The backslash is
// doubled too; otherwise a name that really holds a backslash followed by n would come back as a
// newline.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Undoes Escape in a single pass, which matters: two backslashes followed by n must give one
// backslash and an n, not a newline. After a backslash, any character but n stands for itself, and
// a lone backslash at the very end is kept.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// Plays a way through from the start on a fresh hero: it must end where the
// search said, in the same frame, with the same score.
bool Replays(const LevelData& level, const Route& route, int entry_score, int expected_goal, std::string& why) {
    HeroSim sim(level);
    // The run begins from the same start hero as the search but in a simulator of its own, so
    // agreement shows that the buttons alone reproduce the way.
    sim.Restore(sim.StartHero(), entry_score, 0);
    for (std::size_t i = 0; i < route.buttons.size(); ++i) {
        // One byte holds one frame: the buttons under BTN_MASK and the BTN_HELD flag, which Step
        // takes as a separate argument.
        const std::uint8_t b = route.buttons[i];
        const StepEvents ev = sim.Step(b & BTN_MASK, (b & BTN_HELD) != 0);
        if (ev.goal != kw::GOAL_NONE) {
            // The simulator's score lacks the power item's 10000 points when the goal is reported,
            // so they are added here to compare with the route's score. Rescore adds them in the
            // same way.
            const int score = sim.Score() + (ev.goal == kw::GOAL_POWER_ITEM ? 10000 : 0);
            // Frames count from 1 while i counts from 0, hence i + 1. The first goal touched
            // decides: brushing another goal on the way fails the replay even if the right one
            // would follow.
            if (ev.goal != expected_goal || int(i) + 1 != route.frames || score != route.score) {
                why = "reached goal " + std::to_string(ev.goal) + " in frame " + std::to_string(i + 1) +
                      " with " + std::to_string(score) + " points, the search said frame " +
                      std::to_string(route.frames) + " with " + std::to_string(route.score);
                return false;
            }
            return true;
        }
        // Tested after the goal, so a frame that both reaches the goal and uses up the score is
        // judged by the comparison above and not as a melt.
        if (sim.Score() <= 0) {
            why = "the hero melted in frame " + std::to_string(i + 1);
            return false;
        }
    }
    // The buttons ran out with the hero alive and no goal touched.
    why = "the goal was not reached";
    return false;
}

// Plays a way from the start entering with `entry_score`: true when it
// reaches its goal with the score above 0 all the way, and then the way's
// score is the score it ends with.
bool Rescore(const LevelData& level, Route& route, int entry_score) {
    HeroSim sim(level);
    sim.Restore(sim.StartHero(), entry_score, 0);
    for (std::size_t i = 0; i < route.buttons.size(); ++i) {
        const std::uint8_t b = route.buttons[i];
        const StepEvents ev = sim.Step(b & BTN_MASK, (b & BTN_HELD) != 0);
        if (ev.goal != kw::GOAL_NONE) {
            // The route's score is overwritten as soon as a goal is touched, even when the result
            // is then false. A caller may use the score as the way's own only after true.
            route.score = sim.Score() + (ev.goal == kw::GOAL_POWER_ITEM ? 10000 : 0);
            // The secret portal does not count as a way through, and the goal must come in the
            // very frame the route names; an earlier one would leave buttons over.
            return ev.goal != kw::GOAL_SECRET_PORTAL && int(i) + 1 == route.frames;
        }
        if (sim.Score() <= 0) return false;
    }
    return false;
}

// A file that cannot be opened gives an empty string and no error. Callers notice it because the
// text they look for is missing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Makes one shell word of any path. Inside single quotes only the quote itself is special, so it
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Takes an integer from the state line without parsing the JSON: it uses the first place where the
// quoted name and a colon stand. The opening quote keeps "score" from matching inside a longer
// name that ends the same way.
long JsonField(const std::string& line, const std::string& name, long otherwise) {
    const auto at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return otherwise;
    // Skips the name, its two quotes and the colon, hence + 3: for "score" that is 8 characters. A
    // field that is there but holds no number gives 0; the fallback is for an absent name alone.
    return std::strtol(line.c_str() + at + name.size() + 3, nullptr, 10);
}

// One run of the real game through the runner, headless, with a script.
struct GameRun {
    bool started = false;  // the runner could be started at all
    // Stays -1 when nothing was run, and is set to -1 when the shell command did not exit
    // normally, so 0 means a run that ended by itself with success.
    int status = -1;
    std::string out, err;
    std::string last_line;  // the state line
};

GameRun RunGame(const CheckOptions& opt, int world, int level, const std::string& script_text, int frames,
                const std::string& extra) {
    GameRun g;
    char tmpl[] = "/tmp/kipwren-levelcheck-XXXXXX";
    // mkdtemp writes the folder's name over the X's, so the template has to be a writable array
    // and not a pointer to a literal. On failure the result goes back with started still false,
    // which RunFailure words differently.
    if (!mkdtemp(tmpl)) return g;
    g.started = true;
    const std::string dir = tmpl;
    const std::string script = dir + "/way.txt", out = dir + "/out.txt", err = dir + "/err.txt";
    {
        // The inner block closes the stream before the command runs; without it the runner could
        // find a script whose last part is still in the buffer.
        std::ofstream f(script, std::ios::binary);
        f << script_text;
    }
    // Paths go through Quote because a shell reads this line. The extra text is appended as it is,
    // so it must bring its own leading space, as " --grid" does.
    std::string cmd = "KW_DATA_DIR=" + Quote(dir) + " " + Quote(opt.runner) + " --null --world " +
                      std::to_string(world) + " --level " + std::to_string(level) + " --input " + Quote(script) +
                      " --frames " + std::to_string(frames) + " --state" + extra;
    if (!opt.source.level_file.empty()) cmd += " --level-file " + Quote(opt.source.level_file);
    cmd += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
    // Blocks until the runner has ended. What comes back is a wait status and not the exit code,
    // so the next line unpacks it.
    const int raw = std::system(cmd.c_str());
    g.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    g.out = ReadFile(out);
    g.err = ReadFile(err);
    std::error_code ec;
    // The folder may go only now that both outputs have been read. With the error code argument a
    // failed removal is ignored instead of throwing and losing the result.
    std::filesystem::remove_all(dir, ec);
    std::string text = g.out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The state line is whatever follows the last newline, which is why the trailing newlines were
    // stripped first: "a\nb\n" gives "b" and not an empty line. Output of a single line is taken
    // whole.
    g.last_line = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    return g;
}

// The runner's failure as a line of the report.
std::string RunFailure(const std::string& where, const std::string& what, const CheckOptions& opt, const GameRun& g) {
    if (!g.started) return where + ": cannot make a folder for the replay";
    // The runner's error text is cut to its first 300 characters, so that a long one does not
    // swamp the report.
    return where + ": " + what + " through " + opt.runner + " failed (status " + std::to_string(g.status) + ")" +
           (g.err.empty() ? "" : ": " + g.err.substr(0, 300));
}

// Plays the script in the real game through the runner.
void Replay(LevelResult& r, const CheckOptions& opt) {
    const std::string where = Where(r.world, r.level);
    // The 400 frames after the goal match the tail that Script writes into the command line of the
    // script, so a run by hand lasts as long as this one.
    const GameRun g = RunGame(opt, r.world, r.level, r.solution, FRAMES_BEFORE_HERO + r.route_frames + 400, "");
    const std::string& line = g.last_line;
    // A last line without "levels_cleared" is not a state line, so even a run with status 0 counts
    // as failed then.
    if (g.status != 0 || line.find("levels_cleared") == std::string::npos) {
        r.failures.push_back(RunFailure(where, "the replay", opt, g));
        return;
    }
    // The fallbacks matter: an absent count reads as no level cleared, and an absent frame number
    // or score as -1, which cannot pass for the frame number 1 tested below.
    const long cleared = JsonField(line, "levels_cleared", 0);
    const long frame_number = JsonField(line, "frame_number", -1);
    const long score = JsonField(line, "score", -1);
    if (cleared < 1 && frame_number != 1) {
        // The game left level play on its own: level play is not built yet.
        r.replay_skipped = true;
        return;
    }
    // Set before the result is judged: it says that the game played the script, not that the
    // outcome was right. The way into the secret portal is therefore still tried after a wrong
    // score here.
    r.replayed = true;
    r.replay_score = int(score);
    if (cleared < 1)
        r.failures.push_back(where + ": the way through does not clear the level in the game (levels_cleared 0, score " +
                             std::to_string(score) + ")");
    else if (score != r.route_score)
        r.failures.push_back(where + ": the game cleared the level with " + std::to_string(score) +
                             " points, the checker expected " + std::to_string(r.route_score));
}

// Plays the way into the secret portal in the real game: the teleport must
// load the world's secret room (the runner prints the grid of every level
// loaded: the level's, then the room's) and make the hero in it, where he
// stands while the room's song plays.
void ReplaySecret(LevelResult& r, const CheckOptions& opt) {
    const std::string where = Where(r.world, r.level);
    const std::string& text = r.secret_solution;
    const auto frame_at = text.find(" in hero frame ");
    // Without the phrase there is no frame to run to, so nothing is played and secret_replayed
    // stays false. ReplaySaved tests for the same phrase first and reports its absence itself.
    if (frame_at == std::string::npos) return;
    // The phrase searched for is 15 characters long, spaces included, so + 15 lands on the number.
    // After the teleport another 60 frames run, the same tail as in Script, so that the state is
    // read with the hero already in the room.
    const int frames = FRAMES_BEFORE_HERO + std::atoi(text.c_str() + frame_at + 15) + TELEPORT_FRAMES + 60;
    const GameRun g = RunGame(opt, r.world, r.level, text, frames, " --grid");
    if (g.status != 0 || g.last_line.find("levels_cleared") == std::string::npos) {
        r.failures.push_back(RunFailure(where, "the replay of the way into the secret portal", opt, g));
        return;
    }
    int loads = 0;
    // Counts the printed grids by their opening text. The level's own grid is the first, so fewer
    // than two means that the teleport loaded nothing.
    for (std::size_t at = g.out.find("{\"layer0\":"); at != std::string::npos; at = g.out.find("{\"layer0\":", at + 1))
        ++loads;
    // The tests follow the order of events, and the first step that is missing names the reason. A
    // null pointer means that all of them held.
    const char* why = loads < 2                                               ? "the room is never loaded"
                      : g.last_line.find("\"hero\":{") == std::string::npos ? "no hero is made in the room"
                      : JsonField(g.last_line, "music_song", -1) != 5        ? "the room's song does not play"
                                                                               : nullptr;
    if (why) {
        r.failures.push_back(where + ": the way into the secret portal does not take the hero into the secret room in "
                             "the game (" + why + ")");
        return;
    }
    r.secret_replayed = true;
}

// The input script of a way, for the runner's --input: a comment line that
// says where it ends (the replays read its frame and score back), the frames
// before the hero is made, then his buttons.
std::string Script(const LevelData& lv, const Route& route, const std::string& goal_name, bool positions) {
    const std::string where = Where(lv.world, lv.level);
    const bool portal = goal_name == SECRET_PORTAL_NAME;
    // Through the secret portal the teleport's tunnel plays before the hero
    // is made in the room.
    const int tail = portal ? TELEPORT_FRAMES + 60 : 400;
    // ReplaySaved reads this line back: the name between the first two double quotes, the frame
    // after " in hero frame " and the score after "), score ". A change of wording here also makes
    // scripts saved earlier unreadable.
    std::string s = "# " + where + " \"" + lv.name + "\": " + goal_name + " in hero frame " +
                    std::to_string(route.frames) + " (" + Seconds(route.play_frames) + " of play of " +
                    std::to_string(lv.time) + " s), score " + std::to_string(route.score) + "\n";
    // A command to play the script by hand, with the same number of frames as Replay or
    // ReplaySecret would ask for.
    s += "# kipwren-run --null --world " + std::to_string(lv.world) + " --level " + std::to_string(lv.level) +
         " --input FILE --frames " + std::to_string(FRAMES_BEFORE_HERO + route.frames + tail) + " --state\n";
    // The hero does not exist yet during these frames, so the buttons of the route must not start
    // before them; a wrong count would shift every press.
    s += "# the opening transition and the entry portal\n" + std::to_string(FRAMES_BEFORE_HERO) + " -\n";
    s += "# the hero\n" + ScriptLines(route.buttons);
    // Plays the way once more to list the hero's place after each frame. The lines are comments,
    // so the script stays playable, and the scores in them assume that the hero enters with
    // ENTRY_SCORE.
    if (positions) {
        HeroSim sim(lv);
        sim.Restore(sim.StartHero(), ENTRY_SCORE, 0);
        for (std::size_t i = 0; i < route.buttons.size(); ++i) {
            sim.Step(route.buttons[i] & BTN_MASK, (route.buttons[i] & BTN_HELD) != 0);
            const HeroPhys h = sim.Hero();
            s += "# frame " + std::to_string(i + 1) + " x " + std::to_string(h.x) + " y " + std::to_string(h.y) +
                 " score " + std::to_string(sim.Score()) + "\n";
        }
    }
    return s;
}

// Where the way ends against where it began, and whether it doubles back:
// it goes 8 cells or more one way along the field and then 8 cells or more
// back. The goal is "up" when it lies 5 rows or more above the start and
// less than half the field's width to either side (a climb, not a walk to
// a corner), "down" 5 rows or more below, "back" left of the start.
void Shape(const LevelData& lv, const Route& way, LevelResult& r) {
    HeroSim sim(lv);
    const HeroPhys start = sim.StartHero();
    // Just the positions matter here, so the hero enters rich and the score plays no part in the
    // shape.
    sim.Restore(start, RICH_ENTRY, 0);
    // A cell is 16 units wide and high, so a turn needs 128 units along the field and a climb or
    // descent 80.
    constexpr int TURN = 8 * 16, ROWS = 5 * 16;
    int x = start.x, y = start.y;
    int high = x, low = x;  // the extremes since the last turn
    int heading = 0;        // +1 right, -1 left, 0 not yet
    int turns = 0;
    for (std::uint8_t b : way.buttons) {
        sim.Step(b & BTN_MASK, (b & BTN_HELD) != 0);
        const HeroPhys h = sim.Hero();
        x = h.x;
        y = h.y;
        high = std::max(high, x);
        low = std::min(low, x);
        // Example: from x 0 the hero runs right to 200, which sets the heading to right without
        // counting a turn. Back at 72 he is 128 below the high mark: that is one turn, the heading
        // becomes left and the low mark restarts at 72. Smaller steps back and forth never reach
        // the threshold and are ignored.
        if (heading >= 0 && high - x >= TURN && high - low >= TURN) {
            if (heading > 0) ++turns;
            heading = -1;
            low = x;
        } else if (heading <= 0 && x - low >= TURN && high - low >= TURN) {
            // The mirror case. A turn is counted only if he was already heading left, so the first
            // long run in either direction merely sets the heading.
            if (heading < 0) ++turns;
            heading = 1;
            high = x;
        }
    }
    // y grows downward, so a smaller y is higher: from a start at y 300 the goal counts as above
    // at 220 or less. The 19 cells are half of the 38 columns of the field.
    r.goal_above = y <= start.y - ROWS && std::abs(x - start.x) < 19 * 16;
    r.goal_below = y >= start.y + ROWS;
    // More than two cells to the left of the start are needed, so a goal almost straight above or
    // below does not count as behind.
    r.goal_behind = x < start.x - 32;
    r.doubles_back = turns > 0;
}

// Every place the hero can reach must still lead to the goal (or the secret
// portal), unless he dies there anyway: a place he cannot leave alive but
// can stand in for ever is a trap, where the timer melts him. The search
// that found the way keeps its moves; when the time limit cut some of its
// ways, the places beyond the time are searched too.
void CheckTraps(const LevelData& lv, const SearchOptions& used, const SearchOutcome& out, const CheckOptions& opt,
                LevelResult& r) {
    SearchOptions t = used;
    t.aim = Aim::MostPoints;
    t.max_frames = LONG_FRAMES;
    t.find_traps = true;
    // Declared out here, like closer below, because o may point at it until the end of the
    // function.
    SearchOutcome longer;
    const SearchOutcome* o = &out;
    // The outcome at hand is enough only if it saw everything. A search cut by time or by its
    // bound may call a place a trap just because the way out of it was never followed.
    if (out.time_cut || out.node_limit_reached) {
        longer = Search(lv, t);
        o = &longer;
    }
    // Still cut off with the long time limit: a trap found now would prove nothing, so the check
    // ends with a note and no failure.
    if (o->node_limit_reached) {
        r.notes.push_back("the trap check stopped at the search's bound");
        return;
    }
    SearchOutcome closer;
    // The first look can skip a jump that leads out, so a trap is believed only after a thorough
    // search. If the kept search was already that thorough, its answer stands.
    if (o->trap.found && t.thorough < 1) {
        // A way out may need a jump from a place the first look skips.
        t.thorough = 1;
        t.block_variants = 1 << 30;
        closer = Search(lv, t);
        r.notes.push_back("looked again for a way out of the trap with jumps from every place");
        // A second look that hit its bound cannot confirm the trap, so none is reported.
        if (closer.node_limit_reached) return;
        o = &closer;
    }
    if (!o->trap.found) return;
    const Trap& trap = o->trap;
    const bool power = lv.world <= 14 && lv.level == 10;
    const std::string goal = lv.level == SECRET_ROOM ? "the room's exit" : power ? "the power item" : "the exit";
    std::string way;
    const std::size_t n = trap.stands.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Long ways are shortened to the first stand and the last five. With 10 stands, i jumps
        // from 1 to 5 and this same pass goes on to print stand 5, then 6 to 9 follow.
        if (n > 7 && i == 1) {
            way += ", ...";
            i = n - 5;
        }
        way += (i ? ", " : "") + std::string("(") + std::to_string(trap.stands[i].first) + ", " +
               std::to_string(trap.stands[i].second) + ")";
    }
    // Packs column and row into one cell number, as CellText expects. The text is stored without
    // the level's name, which is put in front of it for the failure.
    r.trap = "a trap at " + CellText(trap.column * kw::GRID_ROWS + trap.row) + ": the hero gets there " +
             Seconds(trap.way.play_frames) + " in, by way of " + way + ", and can reach neither " + goal +
             " nor the secret portal from there, nor die" +
             (trap.places > 1 ? " (" + std::to_string(trap.places) + " trapped places in all)" : "") +
             "; --solution " + std::to_string(lv.world) + " " + std::to_string(lv.level) + " --trap prints the way in";
    r.failures.push_back(Where(lv.world, lv.level) + ": " + r.trap);
    // The way into the trap is written out only on request. Its name differs from the secret
    // portal's, so Script gives it the ordinary tail.
    if (opt.trap_way) {
        char name[64];
        std::snprintf(name, sizeof name, "the trap at (%d, %d)", trap.column, trap.row);
        r.trap_solution = Script(lv, trap.way, name, opt.positions);
    }
}

}  // namespace

// ---- one level ----------------------------------------------------------------------

LevelResult CheckLevel(int world, int level, const CheckOptions& opt) {
    LevelResult r;
    r.world = world;
    r.level = level;
    const std::string where = Where(world, level);
    LevelData lv;
    std::string error;
    // On failure loaded stays false, and that tells the printing code that nothing is known about
    // the level.
    if (!LoadLevel(opt.source, world, level, lv, error)) {
        r.failures.push_back(error);
        return r;
    }
    r.loaded = true;
    r.name = lv.name;
    r.time = lv.time;
    // Broken layout rules are recorded but do not stop the search, so one run can report both
    // kinds of trouble. They do keep the level from being replayed in the game at the end.
    CheckLayout(lv, r.failures);
    if (lv.start_column < 0) return r;  // nothing to search from (the rules said so)

    const bool arena = world == 15 && level == 10;
    const bool room = level == SECRET_ROOM;
    const bool power = world <= 14 && level == 10;
    SearchOptions so;
    so.entry_score = ENTRY_SCORE;
    so.max_nodes = opt.max_nodes;
    so.paranoid = opt.paranoid;
    so.thorough = opt.thorough;
    // The main search keeps the moves between places for the trap check.
    so.find_traps = !arena;

    // The playing field is columns 1 to 38 and rows 4 to 25; the same ranges are used for the
    // arena and the map. This total counts everything that lies in the level, within reach or not.
    for (int c = 1; c <= 38; ++c)
        for (int row = 4; row <= 25; ++row) r.total_value += CellValue(lv.grid[c][row][0]);

    if (arena) {
        // The fight places items on any open cell and the rebuild fills the
        // middle: every open cell must be reachable over walls and glass alone.
        so.open_arena = true;
        so.max_frames = LONG_FRAMES;
        const SearchOutcome out = Search(lv, so);
        r.nodes = out.nodes;
        r.steps = out.steps;
        r.seconds = out.seconds;
        std::vector<int> missing;
        for (int c = 1; c <= 38; ++c)
            for (int row = 4; row <= 25; ++row) {
                const std::string& code = lv.grid[c][row][0];
                // Cells that hold walls or glass are not open, so they are never asked for.
                if (code == "1" || code == "2") continue;
                if (!out.cells_touched.count(c * kw::GRID_ROWS + row)) missing.push_back(c * kw::GRID_ROWS + row);
            }
        if (!missing.empty()) {
            std::string list;
            // At most 8 cells are listed, while the number in the message still counts them all.
            for (std::size_t i = 0; i < missing.size() && i < 8; ++i) list += (i ? ", " : "") + CellText(missing[i]);
            r.failures.push_back(where + ": " + std::to_string(missing.size()) +
                                 " open cells of the boss arena cannot be reached over its walls and glass: " + list +
                                 (missing.size() > 8 ? ", ..." : ""));
        }
        if (out.node_limit_reached) r.notes.push_back("the search stopped at its memory bound");
        // Without glass is asked only when the arena passes with it; otherwise the same cells
        // would be reported a second time.
        if (missing.empty()) {
            // Blasts shatter glass during the fight: the platforms that the
            // arena needs must be walls.
            so.without_glass = true;
            // Just the search leaves the glass out. The grid is unchanged, so the loop below still
            // skips the cells where glass stood.
            const SearchOutcome bare = Search(lv, so);
            std::vector<int> lost;
            for (int c = 1; c <= 38; ++c)
                for (int row = 4; row <= 25; ++row) {
                    const std::string& code = lv.grid[c][row][0];
                    if (code == "1" || code == "2") continue;
                    if (!bare.cells_touched.count(c * kw::GRID_ROWS + row)) lost.push_back(c * kw::GRID_ROWS + row);
                }
            if (!lost.empty()) {
                std::string list;
                for (std::size_t i = 0; i < lost.size() && i < 8; ++i) list += (i ? ", " : "") + CellText(lost[i]);
                r.failures.push_back(where + ": without its glass (blasts shatter it) " + std::to_string(lost.size()) +
                                     " open cells of the boss arena are out of reach: " + list +
                                     (lost.size() > 8 ? ", ..." : "") + "; make the platforms it needs walls");
            }
        }
        // Returns with loaded true and has_goal false. LevelLine and SummarizeWorld take this pair
        // for a boss arena, so has_goal must not be set any earlier than below.
        return r;
    }

    r.has_goal = true;
    // The secret room has no timer of its own to hold the hero to, so it gets the long limit;
    // elsewhere the limit is the level's seconds in frames.
    so.max_frames = room ? LONG_FRAMES : lv.time * FRAMES_PER_SECOND;
    SearchOutcome out = Search(lv, so);
    SearchOptions used = so;  // the options of the search whose outcome is kept
    // Something not found: look again with jumps from every place and two
    // turns in the air before calling it a failure.
    auto missed = [&](const SearchOutcome& o) {
        // Any one of three things counts as missed: no goal, a message block not hit, or a secret
        // portal not touched. A "c" cell whose third entry is "bomb" is left out, just as in the
        // count of message blocks further down.
        if (!o.best_goal.found) return true;
        for (auto [c, row] : lv.Cells("c"))
            if (lv.grid[c][row][2] != "bomb" && !o.messages_hit.count(c * kw::GRID_ROWS + row)) return true;
        return !lv.Cells("d").empty() && !o.secret_portal.found;
    };
    // Each round searches closer and costs more, so it stops once nothing is missed. From thorough
    // 0 there are up to three rounds, 0, 1 and 2; round 0 differs from the first search in its
    // block variants. A search that hit its bound is not repeated, as a closer one has still more
    // places to hold.
    for (int closer = so.thorough; closer <= 2 && missed(out) && !out.node_limit_reached; ++closer) {
        SearchOptions deep = so;
        deep.thorough = closer;
        deep.block_variants = 1 << 30;
        SearchOutcome again = Search(lv, deep);
        r.notes.push_back(closer == 0   ? "looked again with every combination of hidden blocks hit"
                          : closer == 1 ? "looked again with jumps from every place"
                                        : "looked again with jumps from every place and two turns in the air");
        // The new outcome replaces the old one if it misses nothing or is the first to find the
        // goal. One that just misses something else is dropped, though its note stays.
        if (!missed(again) || (again.best_goal.found && !out.best_goal.found)) {
            // The outcome and its options move together: the searches for the quickest and
            // cheapest way and the trap check build on them.
            out = std::move(again);
            used = deep;
        }
    }
    if (opt.map) {
        // "+" an empty cell the hero's middle reaches, "." one it never
        // reaches; other cells show their tile, lower case "x" where a tile
        // was reached (collected, burnt or passed).
        for (int row = 4; row <= 25; ++row) {
            for (int c = 1; c <= 38; ++c) {
                const std::string& code = lv.grid[c][row][0];
                const bool reached = out.cells_touched.count(c * kw::GRID_ROWS + row) != 0;
                // Tiles print their own one-character code, "11" prints as T and any other longer
                // code as a question mark, so each cell takes exactly one character and the
                // columns line up.
                if (code == "0") r.map += reached ? '+' : '.';
                else if (reached && !IsSolid(code)) r.map += '*';
                else r.map += code.size() == 1 ? code[0] : code == "11" ? 'T' : '?';
            }
            r.map += '\n';
        }
    }
    r.nodes = out.nodes;
    r.steps = out.steps;
    r.seconds = out.seconds;
    const std::string goal_name = room ? "the secret room's exit" : power ? "the power item" : "the exit";
    if (out.node_limit_reached)
        r.notes.push_back("the search stopped at its bound of " + std::to_string(opt.max_nodes) + " places");

    if (out.best_goal.found) {
        r.goal_found = true;
        // The way with the most points stands for a careful player; the tables compare the level's
        // time limit with it.
        r.careful_frames = out.best_goal.play_frames;
        // The quickest way from a search of its own: the way with the most
        // points keeps the richer of two ways into a place, and the quicker
        // one is lost when coins lie about.
        SearchOptions quick = used;
        quick.aim = Aim::Fastest;
        quick.find_traps = false;
        const SearchOutcome q = Search(lv, quick);
        // Keeps the quicker of the two searches' ways. The extra search may itself find nothing,
        // and then the one already known remains.
        Route fastest = out.fastest_goal;
        if (q.fastest_goal.found && q.fastest_goal.play_frames < fastest.play_frames) fastest = q.fastest_goal;
        r.fastest_frames = fastest.play_frames;
        // The unavoidable loss: none when a way found loses nothing, else
        // from a search for the way that loses least (entering rich, so that
        // no hazard ends it).
        const Route* cheapest = &out.best_goal;
        // Only a strictly smaller loss replaces the way with the most points, so between equals
        // the richer one is printed.
        for (const Route* w : {&out.fastest_goal, &fastest})
            if (w->loss < cheapest->loss) cheapest = w;
        // Lives outside the block below because cheapest may point into it after that block ends.
        SearchOutcome c;
        r.least_loss = cheapest->loss;
        // A loss of 0 cannot be beaten, so the extra search is spared for levels without a toll.
        if (r.least_loss > 0) {
            SearchOptions cheap = used;
            cheap.aim = Aim::LeastLoss;
            cheap.entry_score = RICH_ENTRY;
            cheap.find_traps = false;
            c = Search(lv, cheap);
            if (c.best_goal.found && c.best_goal.loss < r.least_loss) {
                // The smaller loss is kept even if that way cannot be walked with ENTRY_SCORE: the
                // figure describes the level, while cheapest must be a way that can be played.
                // Rescore also gives the way its score for the normal entry, since the one from
                // the rich search would fail Replays.
                r.least_loss = c.best_goal.loss;
                // Entering rich, that way may lose more than a player
                // entering with 100 can pay: it is printed only if it can.
                if (Rescore(lv, c.best_goal, ENTRY_SCORE)) cheapest = &c.best_goal;
            }
        }
        if (r.least_loss > 0 && !HintAnnouncesToll(world, level))
            r.failures.push_back(where + ": every way to " + (power ? std::string("the power item") : "the exit") +
                                 " loses at least " + std::to_string(r.least_loss) +
                                 " points and no hint of the level announces it; leave a way round the hazard, or "
                                 "take it off the only way");
        Shape(lv, fastest, r);
        // If both options are set, the fastest way wins. The choice decides the script, the replay
        // and route_score, but the estimate below is built on the way with the most points in any
        // case.
        const Route& route = opt.fastest ? fastest : opt.cheapest ? *cheapest : out.best_goal;
        r.route_frames = route.frames;
        r.route_score = route.score;
        // The estimate: the way with the most points, plus what it left behind.
        int extra = 0;
        // Whatever some way in the search took and the best way did not is added at its value: a
        // best score of 2300 that left a 1000 point tile and one block gives 2300 + 1000 + 50 =
        // 3350. Nothing checks that a single way could take it all, so this remains an estimate.
        for (int cell : out.collectables_taken)
            if (!out.best_goal_collected.count(cell))
                extra += CellValue(lv.grid[cell / kw::GRID_ROWS][cell % kw::GRID_ROWS][0]);
        for (int cell : out.blocks_taken)
            if (!out.best_goal_blocks.count(cell)) extra += 50;
        r.estimate = out.best_goal.score + extra;
        for (int cell : out.collectables_taken)
            r.reachable_value += CellValue(lv.grid[cell / kw::GRID_ROWS][cell % kw::GRID_ROWS][0]);
        // Blocks count 50 each here, as in the estimate. The power item's 10000 are added by hand
        // because reaching it is the goal and not a collectable of the search.
        r.reachable_value += 50 * int(out.blocks_taken.size()) + (power ? 10000 : 0);
        std::string why;
        const int goal_kind = power ? kw::GOAL_POWER_ITEM : kw::GOAL_EXIT;
        // The route is played on a fresh simulator before anything relies on it. A difference is
        // blamed on the checker, since level and buttons are the same in both runs.
        if (!Replays(lv, route, ENTRY_SCORE, goal_kind, why))
            r.failures.push_back(where + ": the way found to " + goal_name + " does not play back the same (" + why +
                                 "); this is a fault of the checker");
        // A runner needs the script even if nobody asked to see it: Replay feeds r.solution to the
        // game.
        if (opt.want_solution || !opt.runner.empty())
            r.solution = Script(lv, route, goal_name, opt.positions);
    } else {
        // Why not: too little time, too costly, or no way at all?
        SearchOptions more = so;
        more.thorough = 1;
        more.block_variants = 1 << 30;
        more.max_frames = LONG_FRAMES;
        // The room was already searched with the long limit, so a slower search would answer
        // nothing new and its outcome is reused.
        const SearchOutcome slow = room ? out : Search(lv, more);
        // A way found without the level's limit means that time is the only obstacle, which a
        // designer fixes differently from a missing path.
        if (!room && slow.fastest_goal.found) {
            r.failures.push_back(where + ": " + goal_name + " is reached only after " +
                                 Seconds(slow.fastest_goal.play_frames) + "; the level gives " + std::to_string(lv.time) +
                                 " s");
        } else {
            // Next comes the cost: the same long search, entered with a score that hazards cannot
            // use up. If even this finds no way, the goal is cut off.
            more.entry_score = RICH_ENTRY;
            const SearchOutcome rich = Search(lv, more);
            // The loss is the rich entry minus the final score, with the power item's points taken
            // out again: 1,000,000 - 1,009,850 + 10,000 = 150. Points gained on the way lower the
            // figure.
            if (rich.best_goal.found)
                r.failures.push_back(where + ": every way to " + goal_name +
                                     " costs the whole score: the cheapest loses " +
                                     std::to_string(RICH_ENTRY - rich.best_goal.score +
                                                    (power ? 10000 : 0)) +
                                     " points and the hero may enter with only " + std::to_string(ENTRY_SCORE));
            else
                r.failures.push_back(where + ": " + goal_name + " cannot be reached from the start cell (" +
                                     std::to_string(lv.start_column) + ", " + std::to_string(lv.start_row) + ")" +
                                     (out.node_limit_reached ? " within the search's bound" : ""));
        }
    }

    // Without a way to the goal every place would look like a trap, so the check is left out. It
    // gets the options that produced the kept outcome, not those of the first search.
    if (r.goal_found) CheckTraps(lv, used, out, opt, r);

    // Message blocks: each must be hit from below.
    for (auto [c, row] : lv.Cells("c")) {
        if (lv.grid[c][row][2] == "bomb") continue;
        r.messages += 1;
        if (out.messages_hit.count(c * kw::GRID_ROWS + row))
            r.messages_reached += 1;
        else
            r.failures.push_back(where + ": the message block at (" + std::to_string(c) + ", " + std::to_string(row) +
                                 ") cannot be hit from below" + (room ? "" : " in the level's time"));
    }
    // The hidden secret block, then its portal.
    for (auto [c, row] : lv.Cells("d")) {
        r.has_secret = true;
        // The search keeps its sets of cells by this packed number, so the pair has to be packed
        // the same way to be looked up.
        const int cell = c * kw::GRID_ROWS + row;
        // The two failures are kept apart because they call for different changes: either the
        // hidden block is out of reach, or it can be hit but the portal it leaves cannot be
        // touched.
        if (out.secret_portal.found) {
            r.secret_reached = true;
            r.secret_frames = out.secret_portal.play_frames;
        } else if (out.secret_blocks_hit.count(cell)) {
            r.failures.push_back(where + ": the secret portal at (" + std::to_string(c) + ", " + std::to_string(row) +
                                 ") cannot be touched after its hidden block was hit");
        } else {
            r.failures.push_back(where + ": the hidden secret block at (" + std::to_string(c) + ", " +
                                 std::to_string(row) + ") cannot be hit from below in the level's time");
        }
    }
    if (r.has_secret && out.secret_portal.found) {
        std::string why;
        // The portal's way gets the same proof as the way through, with its own kind of goal.
        // Rescore would refuse it, since it does not accept the portal as an end.
        if (!Replays(lv, out.secret_portal, ENTRY_SCORE, kw::GOAL_SECRET_PORTAL, why))
            r.failures.push_back(where + ": the way found to the secret portal does not play back the same (" + why +
                                 "); this is a fault of the checker");
        if (opt.secret_way || opt.want_solution || !opt.runner.empty())
            r.secret_solution = Script(lv, out.secret_portal, SECRET_PORTAL_NAME, opt.positions);
    }

    // Starting the game is the last step and is done only for a level with no failure so far. The
    // secret room is not replayed on its own; ReplaySecret enters it through the portal.
    if (!opt.runner.empty() && r.goal_found && !room && r.failures.empty()) {
        Replay(r, opt);
        // If level play was skipped or the run failed, the way into the portal is not tried
        // either.
        if (r.replayed && !r.secret_solution.empty()) ReplaySecret(r, opt);
    }
    return r;
}

// ReplaySaved opens a script under exactly this name, for example world3-level7.txt, so whatever
// saves the scripts has to use the same function.
std::string SolutionFileName(int world, int level) {
    return "world" + std::to_string(world) + "-level" + std::to_string(level) + ".txt";
}

// The way into the portal has a file of its own next to the way through: world3-level7-secret.txt.
std::string SecretSolutionFileName(int world, int level) {
    return "world" + std::to_string(world) + "-level" + std::to_string(level) + "-secret.txt";
}

LevelResult ReplaySaved(int world, int level, const CheckOptions& opt) {
    LevelResult r;
    r.world = world;
    r.level = level;
    r.replay_only = true;
    const std::string where = Where(world, level);
    // Such a result has neither a failure nor a replay, so LevelLine prints it as ok and "not
    // replayed".
    if (level < 1 || level > LEVELS || (world == 15 && level == 10)) return r;  // nothing the runner can replay
    const std::string path = opt.saved_solutions + "/" + SolutionFileName(world, level);
    const std::string text = ReadFile(path);
    // The first line says when the goal comes and with how many points.
    const auto frame_at = text.find(" in hero frame ");
    const auto score_at = text.find("), score ");
    // An empty text covers the absent file, because ReadFile reports no error. Both phrases must
    // be there, since the offsets below are counted from them.
    if (text.empty() || frame_at == std::string::npos || score_at == std::string::npos) {
        r.failures.push_back(where + ": no way through saved in " + path +
                             " (the check that saves them did not find one, or did not run)");
        return r;
    }
    r.loaded = true;
    r.has_goal = true;
    r.goal_found = true;
    // atoi stops at the first character that is not a digit, so the rest of the line does no harm.
    // The offsets 15 and 9 are the lengths of the two phrases searched for above.
    r.route_frames = std::atoi(text.c_str() + frame_at + 15);
    r.route_score = std::atoi(text.c_str() + score_at + 9);
    r.solution = text;
    const auto quote = text.find('"');
    // Takes the text between the first two double quotes. If the second is missing, the length
    // becomes huge and substr stops at the end of the text.
    if (quote != std::string::npos) r.name = text.substr(quote + 1, text.find('"', quote + 1) - quote - 1);
    Replay(r, opt);
    // A level that hides the world's secret block: its way into the portal too.
    LevelData lv;
    std::string error;
    // The level is loaded just to see whether it has a "d" cell. A load error is not reported
    // here: the way through was already played, and the second part is simply left out.
    if (r.replayed && LoadLevel(opt.source, world, level, lv, error) && !lv.Cells("d").empty()) {
        const std::string secret_path = opt.saved_solutions + "/" + SecretSolutionFileName(world, level);
        r.secret_solution = ReadFile(secret_path);
        if (r.secret_solution.find(" in hero frame ") == std::string::npos)
            r.failures.push_back(where + ": no way into the secret portal saved in " + secret_path);
        else
            ReplaySecret(r, opt);
    }
    return r;
}

std::vector<std::string> CheckWorld(int world, const CheckOptions& opt) {
    std::vector<std::string> failures;
    // Sized once before the loop and never grown, because ptrs holds addresses of its elements and
    // a reallocation would leave them dangling.
    std::vector<LevelData> levels(SECRET_ROOM);
    std::vector<const LevelData*> ptrs;
    for (int l = 1; l <= SECRET_ROOM; ++l) {
        std::string error;
        // A level that does not load is left out without a word here; CheckLevel reports the error
        // for it. The rules for the world then see only the levels that exist.
        if (LoadLevel(opt.source, world, l, levels[std::size_t(l - 1)], error)) ptrs.push_back(&levels[std::size_t(l - 1)]);
    }
    CheckWorldLayout(world, ptrs, failures);
    return failures;
}

// ---- results between processes ---------------------------------------------------------

std::string LevelResult::Serialize() const {
    // Writes one key=value line for each field, with flags as 0 or 1. Free text must pass through
    // Escape, or a newline in it would cut the value short. A new field needs a line here and a
    // branch in Deserialize, otherwise it silently arrives with its default.
    std::ostringstream o;
    o << "world=" << world << "\nlevel=" << level << "\nname=" << Escape(name) << "\nloaded=" << loaded
      << "\ntime=" << time << "\nhas_goal=" << has_goal << "\ngoal_found=" << goal_found
      << "\nfastest_frames=" << fastest_frames << "\ncareful_frames=" << careful_frames
      << "\nleast_loss=" << least_loss << "\ngoal_above=" << goal_above << "\ngoal_below=" << goal_below
      << "\ngoal_behind=" << goal_behind << "\ndoubles_back=" << doubles_back << "\ntrap=" << Escape(trap)
      << "\ntrap_solution=" << Escape(trap_solution) << "\nroute_frames=" << route_frames << "\nroute_score=" << route_score
      << "\nestimate=" << estimate << "\nreachable_value=" << reachable_value << "\ntotal_value=" << total_value
      << "\nmessages=" << messages << "\nmessages_reached=" << messages_reached << "\nhas_secret=" << has_secret
      << "\nsecret_reached=" << secret_reached << "\nsecret_frames=" << secret_frames << "\nnodes=" << nodes
      << "\nsteps=" << steps << "\nseconds=" << seconds << "\nreplay_only=" << replay_only << "\nreplayed=" << replayed
      << "\nreplay_skipped=" << replay_skipped << "\nreplay_score=" << replay_score
      << "\nsecret_replayed=" << secret_replayed
      << "\nsolution=" << Escape(solution) << "\nsecret_solution=" << Escape(secret_solution)
      << "\nmap=" << Escape(map) << "\n";
    // Lists have no count: the key is repeated for each entry, and Deserialize appends them in the
    // order in which they come.
    for (const std::string& f : failures) o << "failure=" << Escape(f) << "\n";
    for (const std::string& n : notes) o << "note=" << Escape(n) << "\n";
    return o.str();
}

LevelResult LevelResult::Deserialize(const std::string& text) {
    LevelResult r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Splits at the first equals sign only, so a value may contain more of them. Lines without
        // one are skipped.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string k = line.substr(0, eq), v = line.substr(eq + 1);
        // Called just in the branches for numbers. It reads a long long, wide enough for the
        // counters, and callers narrow it; text that is no number gives 0.
        auto num = [&] { return std::atoll(v.c_str()); };
        if (k == "world") r.world = int(num());
        else if (k == "level") r.level = int(num());
        else if (k == "name") r.name = Unescape(v);
        else if (k == "loaded") r.loaded = num() != 0;
        else if (k == "time") r.time = int(num());
        else if (k == "has_goal") r.has_goal = num() != 0;
        else if (k == "goal_found") r.goal_found = num() != 0;
        else if (k == "fastest_frames") r.fastest_frames = int(num());
        else if (k == "careful_frames") r.careful_frames = int(num());
        else if (k == "least_loss") r.least_loss = int(num());
        else if (k == "goal_above") r.goal_above = num() != 0;
        else if (k == "goal_below") r.goal_below = num() != 0;
        else if (k == "goal_behind") r.goal_behind = num() != 0;
        else if (k == "doubles_back") r.doubles_back = num() != 0;
        else if (k == "trap") r.trap = Unescape(v);
        else if (k == "trap_solution") r.trap_solution = Unescape(v);
        else if (k == "route_frames") r.route_frames = int(num());
        else if (k == "route_score") r.route_score = int(num());
        else if (k == "estimate") r.estimate = int(num());
        else if (k == "reachable_value") r.reachable_value = int(num());
        else if (k == "total_value") r.total_value = int(num());
        else if (k == "messages") r.messages = int(num());
        else if (k == "messages_reached") r.messages_reached = int(num());
        else if (k == "has_secret") r.has_secret = num() != 0;
        else if (k == "secret_reached") r.secret_reached = num() != 0;
        else if (k == "secret_frames") r.secret_frames = int(num());
        else if (k == "nodes") r.nodes = std::size_t(num());
        else if (k == "steps") r.steps = std::size_t(num());
        else if (k == "seconds") r.seconds = std::atof(v.c_str());
        else if (k == "replay_only") r.replay_only = num() != 0;
        else if (k == "replayed") r.replayed = num() != 0;
        else if (k == "replay_skipped") r.replay_skipped = num() != 0;
        else if (k == "replay_score") r.replay_score = int(num());
        else if (k == "secret_replayed") r.secret_replayed = num() != 0;
        else if (k == "solution") r.solution = Unescape(v);
        else if (k == "secret_solution") r.secret_solution = Unescape(v);
        else if (k == "map") r.map = Unescape(v);
        else if (k == "failure") r.failures.push_back(Unescape(v));
        else if (k == "note") r.notes.push_back(Unescape(v));
    }
    return r;
}

// ---- printing --------------------------------------------------------------------------

std::string LevelResult::Shape() const {
    // Tested first, so "right" never stands together with another word. Otherwise the flags that
    // are set are joined, for example "up+loop".
    if (RunsLeftToRight()) return "right";
    std::string s;
    for (auto [on, name] : {std::pair{goal_above, "up"}, {goal_below, "down"}, {goal_behind, "back"}, {doubles_back, "loop"}})
        if (on) s += (s.empty() ? "" : "+") + std::string(name);
    return s;
}

std::string LevelLine(const LevelResult& r) {
    char head[96];
    // snprintf cuts whatever does not fit into the buffer, so a very long name is shortened and
    // cannot overrun it. Shorter names are padded to 16 characters to keep the columns straight.
    if (r.level == SECRET_ROOM)
        std::snprintf(head, sizeof head, "W%-2d SR  %-16s", r.world, "(secret room)");
    else
        std::snprintf(head, sizeof head, "W%-2d L%-2d %-16s", r.world, r.level, r.name.c_str());
    std::string s = head;
    s += r.failures.empty() ? "  ok    " : "  FAIL  ";
    char buf[256];
    // A replay from a saved script knows nothing of estimates, places or search time, so it gets a
    // short line and returns before those columns.
    if (r.replay_only) {
        if (r.replay_skipped) return s + "replay skipped: level play not built";
        if (!r.replayed) return s + "not replayed";
        return s + "the game cleared it with " + std::to_string(r.replay_score) + " points, as expected " +
               std::to_string(r.route_score) + (r.secret_replayed ? "; the secret portal leads into the room" : "");
    }
    if (r.has_goal && r.goal_found) {
        if (r.level == SECRET_ROOM)
            std::snprintf(buf, sizeof buf, "exit %6s          ", Seconds(r.fastest_frames).c_str());
        else
            std::snprintf(buf, sizeof buf, "goal %6s of %3d s", Seconds(r.fastest_frames).c_str(), r.time);
        s += buf;
        std::snprintf(buf, sizeof buf, "  score %6d  estimate %6d", r.route_score, r.estimate);
        s += buf;
        if (r.least_loss > 0) s += "  loses at least " + std::to_string(r.least_loss);
    } else if (!r.has_goal && r.loaded) {
        s += "boss arena: every open cell reachable";
    } else {
        s += "no way through";
    }
    if (r.messages) s += "  messages " + std::to_string(r.messages_reached) + "/" + std::to_string(r.messages);
    if (r.has_secret) s += r.secret_reached ? "  secret portal " + Seconds(r.secret_frames) : "  secret portal unreachable";
    if (r.replayed) s += r.secret_replayed ? "  replayed (and the way into the secret room)" : "  replayed";
    if (r.replay_skipped) s += "  (replay skipped: level play not built)";
    std::snprintf(buf, sizeof buf, "  [%zu places, %.1f s]", r.nodes, r.seconds);
    s += buf;
    return s;
}

WorldSummary SummarizeWorld(int world, const std::vector<const LevelResult*>& levels) {
    WorldSummary s;
    s.world = world;
    // Worlds count from 1 and the tables from 0. The number is not checked here, so the caller
    // must pass a world that the tables have.
    s.default_best = kw::default_best_scores[world - 1];
    s.default_total = kw::default_best_totals[world - 1];
    std::map<int, const LevelResult*> by_level;
    // Null pointers and the secret room are passed over. If a level comes twice, the later result
    // counts.
    for (const LevelResult* r : levels)
        if (r && r->level >= 1 && r->level <= LEVELS) by_level[r->level] = r;
    s.complete = true;
    // The score is carried from level to level, so both sums start with what the hero enters with
    // and each level then adds only its gain.
    long long route = ENTRY_SCORE, est = ENTRY_SCORE;
    s.route_best = s.estimate_best = ENTRY_SCORE;
    for (int l = 1; l <= LEVELS; ++l) {
        const LevelResult* r = by_level.count(l) ? by_level[l] : nullptr;
        if (r && !r->has_goal && r->loaded) {
            // The boss arena: its points come from the fight and the rebuild.
            route += BOSS_LEVEL_POINTS;
            est += BOSS_LEVEL_POINTS;
        } else if (!r || !r->goal_found) {
            // A level without a way adds nothing but is still summed into the totals below with
            // the score carried so far, so the figures mean little unless complete is true.
            s.complete = false;
        } else {
            // Each way was searched with ENTRY_SCORE on entry, which is taken off again so that it
            // counts once. With an entry of 100, ways of 600 and 450 points bring the running
            // score to 600 and then 950.
            route += r->route_score - ENTRY_SCORE;
            est += r->estimate - ENTRY_SCORE;
        }
        // The best is the highest running score and not the last one, because a level can cost
        // more than it gives. The total adds up the running score after each level: 600 and 950
        // make 1550.
        s.route_best = std::max(s.route_best, route);
        s.estimate_best = std::max(s.estimate_best, est);
        s.route_total += route;
        s.estimate_total += est;
    }
    return s;
}

std::string WorldTable(const WorldSummary& s, const std::vector<const LevelResult*>& levels) {
    std::string t;
    char buf[256];
    std::snprintf(buf, sizeof buf, "World %d (%s)\n", s.world, kw::world_names[s.world - 1]);
    t += buf;
    t += "  level name              time  fastest  careful  limit   loss  shape      way score  estimate  in reach / in "
         "level  secret  messages\n";
    // Sorts a copy, since the caller's list is const. The pointers are followed without a test, so
    // unlike in SummarizeWorld none may be null.
    std::vector<const LevelResult*> sorted(levels.begin(), levels.end());
    std::sort(sorted.begin(), sorted.end(), [](const LevelResult* a, const LevelResult* b) { return a->level < b->level; });
    for (const LevelResult* r : sorted) {
        const std::string lvl = r->level == SECRET_ROOM ? "SR" : std::to_string(r->level);
        const std::string secret = !r->has_secret ? "-" : r->secret_reached ? Seconds(r->secret_frames) : "NO";
        const std::string msgs = r->messages ? std::to_string(r->messages_reached) + "/" + std::to_string(r->messages) : "-";
        char limit[16] = "-";
        // How generous the timer is: a limit of 60 s against a careful way of 24 s gives 2.5x. The
        // test for more than 0 frames keeps the division valid.
        if (r->level != SECRET_ROOM && r->goal_found && r->careful_frames > 0)
            std::snprintf(limit, sizeof limit, "%.1fx", r->time * double(FRAMES_PER_SECOND) / r->careful_frames);
        // Two formats for the same columns: the arena has text where other levels have numbers, so
        // its row uses %s with equal widths. A change of width has to be made in both and in the
        // heading.
        if (r->has_goal)
            std::snprintf(buf, sizeof buf, "  %5s %-16s %4d %8s %8s %6s %6d  %-9s %10d %9d  %8d / %8d  %-6s  %s%s\n",
                          lvl.c_str(), r->name.c_str(), r->time,
                          r->goal_found ? Seconds(r->fastest_frames).c_str() : "NONE",
                          r->goal_found ? Seconds(r->careful_frames).c_str() : "NONE", limit, r->least_loss,
                          r->goal_found ? r->Shape().c_str() : "-", r->route_score, r->estimate, r->reachable_value,
                          r->total_value, secret.c_str(), msgs.c_str(), r->failures.empty() ? "" : "  FAIL");
        else
            std::snprintf(buf, sizeof buf, "  %5s %-16s %4s %8s %8s %6s %6s  %-9s %10s %9s  %8s / %8d  %-6s  %s%s\n",
                          lvl.c_str(), r->name.c_str(), "-", "arena", "-", "-", "-", "-",
                          ("+" + std::to_string(BOSS_LEVEL_POINTS)).c_str(),
                          ("+" + std::to_string(BOSS_LEVEL_POINTS)).c_str(), "-", r->total_value, secret.c_str(),
                          msgs.c_str(), r->failures.empty() ? "" : "  FAIL");
        t += buf;
    }
    // The difference from a default, also in percent of it: 12000 against 10000 gives "+2000
    // (+20%)". A default of 0 prints 0% instead of dividing by it.
    auto margin = [](long long v, int d) {
        char b[64];
        std::snprintf(b, sizeof b, "%+lld (%+.0f%%)", v - d, d ? 100.0 * double(v - d) / d : 0.0);
        return std::string(b);
    };
    // The shapes, the timers and the losses of the world at a glance.
    int counted = 0, straight = 0;
    std::vector<double> ratios;
    std::string losses;
    for (const LevelResult* r : sorted) {
        // Secret rooms, the arena and levels without a way have no shape or limit to compare, so
        // they stay out of the counts.
        if (r->level == SECRET_ROOM || !r->has_goal || !r->goal_found) continue;
        ++counted;
        straight += r->RunsLeftToRight() ? 1 : 0;
        if (r->careful_frames > 0) ratios.push_back(r->time * double(FRAMES_PER_SECOND) / r->careful_frames);
        if (r->least_loss > 0)
            losses += (losses.empty() ? "" : ", ") + std::string("level ") + std::to_string(r->level) + " " +
                      std::to_string(r->least_loss);
    }
    // The list must hold something, as front, back and the middle element are read below.
    if (counted && !ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        // Of an even count the median is halfway between the middle two.
        const std::size_t mid = ratios.size() / 2;
        // For 1.5, 2.0, 3.0 and 4.0 the middle two give (2.0 + 3.0) / 2 = 2.5; with an odd count
        // the middle one is taken as it is.
        const double median = ratios.size() % 2 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
        std::snprintf(buf, sizeof buf, "  left to right: %d of %d; time limit / careful way: %.1fx to %.1fx (median %.1fx)\n",
                      straight, counted, ratios.front(), ratios.back(), median);
        t += buf;
        t += "  unavoidable losses: " + (losses.empty() ? std::string("none") : losses) + "\n";
    }
    // The margin is measured from the estimate and not from the way's own score, here and in the
    // line for the totals.
    std::snprintf(buf, sizeof buf, "  best score: way %8lld  estimate %8lld  default %8d  margin %s\n", s.route_best,
                  s.estimate_best, s.default_best, margin(s.estimate_best, s.default_best).c_str());
    t += buf;
    std::snprintf(buf, sizeof buf, "  best total: way %8lld  estimate %8lld  default %8d  margin %s\n", s.route_total,
                  s.estimate_total, s.default_total, margin(s.estimate_total, s.default_total).c_str());
    t += buf;
    return t;
}

}  // namespace kwtools::levelcheck
