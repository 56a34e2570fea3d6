// kipwren-bossfight: the boss fight of world 15 level 10 played headless, by
// a player that plans its way with the level checker's search over the real
// hero code, or by random input (the soak). It starts the game exactly as the
// runner does (the real program, the null back end) and presses the buttons
// from a flip hook, frame by frame.
//
// The planning player waits for each attack item, finds a way to it from
// where the hero stands (the checker's search on the arena as it is at that
// moment: walls, glass, fire, lava, acid), follows it and so lands the boss's
// twenty hits; after the rebuild it collects every coin and treasure and
// leaves through an exit. At the end one JSON line tells what happened.
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "boss/attackitems.h"
#include "boss/vazeveraz.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/controls.h"
#include "core/options.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/sound.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"
#include "play/hero.h"
#include "play/levelgrid.h"
#include "play/playlevel.h"
#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/levelcheck/level_data.h"
#include "tools/levelcheck/search.h"

namespace kwtools::bossfight {
namespace {

const char* const kUsage =
    "usage: kipwren-bossfight [options]\n"
    "  --frames N        stop after N presented frames (default 30000)\n"
    "  --seed S          seed the random generator (default 1)\n"
    "  --score S         the score the hero enters the level with (default 100000)\n"
    "  --random          random input (left, right, up, down, jump) instead of the planning player\n"
    "  --shot K:FILE     save presented frame K as a PNG; repeatable\n"
    "  --until-released  stop once the rebuild has released the hero\n"
    "  --until-ending    stop once the ending has begun (after the level's exit and the\n"
    "                    world-complete screen, whose question it answers with jump)\n"
    "  --log             tell each way planned on standard error\n"
    "  --script FILE     write the buttons pressed, frame by frame, as an input script that\n"
    "                    kipwren-run --null --world 15 --level 10 --mode 0 plays back with the\n"
    "                    same --seed and --score\n"
    "  --no-music        play without a music player (as with no song to wait for)\n"
    "  --bench           print the update-and-draw cost of the fight's frames, of its busiest\n"
    "                    ones (20 projectiles or more), of the entrance, of the destruction and\n"
    "                    defeat, and of the rebuild and after, as JSON lines\n"
    "Prints one JSON line at the end: frames, hits, the frames of the fight's start, the\n"
    "defeat, the rebuild and the opening of the exits, the exits, the score and the exit status.\n";

constexpr std::uint8_t BTN_L = plat::ScriptLeft, BTN_R = plat::ScriptRight, BTN_U = plat::ScriptUp,
                       BTN_D = plat::ScriptDown, BTN_J = plat::ScriptJump;
constexpr int kKeys[5][2] = {{BTN_U, 38}, {BTN_D, 40}, {BTN_L, 37}, {BTN_R, 39}, {BTN_J, 32}};

struct Options {
    long frames = 30000;
    std::uint64_t seed = 1;
    int score = 100000;
    bool random = false;
    bool bench = false;
    bool no_music = false;
    bool log = false;
    bool until_released = false;
    bool until_ending = false;
    std::string script;
    std::map<long, std::string> shots;
};

// What the player sees of the game.
struct Hero {
    bool found = false;
    int x = 0, y = 0;
    bool standing = false;
};

Hero FindHero() {
    Hero h;
    kw::effect_list.Each<kw::player>([&](kw::player& p, const plat::LinkPtr&) {
        if (h.found) return;
        h.found = true;
        h.x = p.x;
        h.y = p.y;
        h.standing = p.bottom_bound == 0 && p.gravity_counter == 0;
    });
    return h;
}

bool IsPrize(const std::string& code) { return code.size() == 1 && code[0] >= 'A' && code[0] <= 'H'; }

// The cells holding a code, row by row.
std::vector<std::pair<int, int>> CellsOf(bool (*match)(const std::string&)) {
    std::vector<std::pair<int, int>> cells;
    for (int r = 4; r <= 25; ++r)
        for (int c = 1; c <= 38; ++c)
            if (match(kw::level_grid[c][r][0])) cells.emplace_back(c, r);
    return cells;
}

// Everything of the running game that the checker's search changes while it
// steps a hero of its own, put back afterwards.
class SavedGame {
public:
    SavedGame() {
        for (int c = 0; c < kw::GRID_COLUMNS; ++c)
            for (int r = 0; r < kw::GRID_ROWS; ++r)
                for (int l = 0; l < kw::GRID_LAYERS; ++l) grid_[c][r][l] = kw::level_grid[c][r][l];
        kw::effect_list.Walk([&](const plat::ObjectPtr& o, const plat::LinkPtr&) { effects_.push_back(o); });
        score_ = kw::score;
        peak_ = kw::peak_score;
        world_ = kw::current_world;
        level_ = kw::current_level;
        mode_ = kw::play_mode;
        blocked_ = kw::input_blocked;
        music_ = std::move(kw::music);  // the search's hero must not start songs
        up_jump_ = kw::upjumpoption;
        control_jump_ = kw::controljumpoption;
    }
    ~SavedGame() {
        kw::effect_list.Clear();
        for (const auto& o : effects_) kw::effect_list.AddLast(o);
        for (int c = 0; c < kw::GRID_COLUMNS; ++c)
            for (int r = 0; r < kw::GRID_ROWS; ++r)
                for (int l = 0; l < kw::GRID_LAYERS; ++l) kw::level_grid[c][r][l] = grid_[c][r][l];
        kw::score = score_;
        kw::peak_score = peak_;
        kw::current_world = world_;
        kw::current_level = level_;
        kw::play_mode = mode_;
        kw::input_blocked = blocked_;
        kw::music = std::move(music_);
        kw::upjumpoption = up_jump_;
        kw::controljumpoption = control_jump_;
    }

private:
    std::string grid_[kw::GRID_COLUMNS][kw::GRID_ROWS][kw::GRID_LAYERS];
    std::vector<plat::ObjectPtr> effects_;
    int score_, peak_, world_, level_, mode_, blocked_, up_jump_, control_jump_;
    std::unique_ptr<kw::BGM> music_;
};

// A way from the hero's cell to the target cell, by the checker's search on
// the arena as it is now (the target made the level's only exit).
std::vector<std::uint8_t> PlanWay(int start_c, int start_r, int target_c, int target_r) {
    SavedGame saved;
    kwtools::levelcheck::LevelData level;
    level.world = 15;
    level.level = 1;
    level.name = "ARENA";
    level.time = 60;
    level.start_column = start_c;
    level.start_row = start_r;
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r) {
            for (int l = 0; l < kw::GRID_LAYERS; ++l) level.grid[c][r][l] = kw::level_grid[c][r][l];
            std::string& code = level.grid[c][r][0];
            if (code == "4" || code == "Ia" || code == "I") code = "0";
        }
    level.grid[target_c][target_r][0] = "4";
    // The search looks at every place it can reach within its time: a short
    // horizon first (most items are near), longer ones when that finds none.
    kwtools::levelcheck::SearchOutcome out;
    for (int horizon : {240, 720, 1800}) {
        kwtools::levelcheck::SearchOptions so;
        so.entry_score = std::max(100, kw::score);
        so.max_frames = horizon;
        so.max_nodes = 150000;
        out = kwtools::levelcheck::Search(level, so);
        if (out.fastest_goal.found) break;
    }
    if (!out.fastest_goal.found) return {};
    std::vector<std::uint8_t> buttons;
    for (std::uint8_t b : out.fastest_goal.buttons) {
        std::uint8_t s = 0;
        if (b & kwtools::levelcheck::BTN_LEFT) s |= BTN_L;
        if (b & kwtools::levelcheck::BTN_RIGHT) s |= BTN_R;
        if (b & kwtools::levelcheck::BTN_JUMP) s |= BTN_J;
        buttons.push_back(s);
    }
    return buttons;
}

struct Report {
    long frames = 0;
    int hits = 0;
    long fight_start = -1, fight_over = -1, defeated = -1, rebuild = -1, released = -1, exits_open = -1;
    int plans = 0, plans_failed = 0, plans_missed = 0;
    int max_projectiles = 0;
    int rebuild_coins = 0, rebuild_treasures = 0;
    int given_back = -1;    // the points lost below the level's peak when the rebuild began
    int rebuild_worth = 0;  // the points its coins and treasures are worth when it releases the hero
    long left_level = -1;
    long world_complete = -1, ending = -1;  // the frames those screens were entered
};

class Player {
public:
    Player(const Options& o) : options_(o), rng_state_(o.seed * 2654435761u + 1) {}

    // One presented frame: watch the game, then choose the next frame's buttons.
    void Frame(long presented) {
        report_.frames = presented;
        Watch(presented);
        if (options_.until_released && report_.released > 0) plat::End(0);
        // Once the level is left the player answers the screens that follow
        // (the world-complete screen's question) with a press of jump now
        // and then.
        const bool left = report_.left_level >= 0;
        const std::uint8_t held = left ? (presented % 120 == 0 ? BTN_J : 0)
                                  : options_.random ? RandomButtons()
                                                    : PlannedButtons();
        Feed(held);
        if (!options_.script.empty()) pressed_.push_back(held);
    }

    // The buttons as kipwren-run's input script: entry n is what the keyboard
    // holds while the game makes presented picture n + 1, so the first entry
    // (before anything was pressed) is empty and entry n is what was fed after
    // presented picture n.
    std::string Script() const {
        std::string text = "# kipwren-bossfight: " + std::to_string(pressed_.size()) + " frames\n";
        std::uint8_t run_buttons = 0;
        long run = 1;
        auto flush = [&] {
            std::string letters;
            static constexpr std::pair<std::uint8_t, char> names[] = {
                {BTN_U, 'U'}, {BTN_D, 'D'}, {BTN_L, 'L'}, {BTN_R, 'R'}, {BTN_J, 'J'}};
            for (const auto& [bit, letter] : names)
                if (run_buttons & bit) letters += letter;
            text += std::to_string(run) + " " + (letters.empty() ? "-" : letters) + "\n";
        };
        for (std::uint8_t b : pressed_) {
            if (b == run_buttons) {
                ++run;
                continue;
            }
            flush();
            run_buttons = b;
            run = 1;
        }
        flush();
        return text;
    }

    Report& report() { return report_; }
    bool InFight() const { return in_fight_; }
    // Where the level is: 0 the entrance, 1 the fight, 2 the destruction and
    // the defeat, 3 the rebuild and after.
    int Phase() const {
        if (kw::level_play.after_boss_stage >= 3) return 3;
        if (report_.fight_over >= 0) return 2;
        return report_.fight_start >= 0 ? 1 : 0;
    }
    int Projectiles() const { return projectiles_; }

private:
    void Watch(long presented) {
        if (kw::frame_number != kw::FRAME_PLAY_LEVEL && report_.left_level < 0) report_.left_level = presented;
        if (kw::frame_number == kw::FRAME_WORLD_COMPLETE && report_.world_complete < 0) report_.world_complete = presented;
        if (kw::frame_number == kw::FRAME_ENDING && report_.ending < 0) report_.ending = presented;
        if (options_.until_ending && report_.ending >= 0) plat::End(0);
        auto boss = kw::attack_item_boss.lock();
        projectiles_ = 0;
        if (boss) {
            if (report_.fight_start < 0) report_.fight_start = presented;
            had_boss_ = true;
            report_.hits = boss->hits;
            projectiles_ = int(boss->projectile_list.size());
            report_.max_projectiles = std::max(report_.max_projectiles, projectiles_);
            if (boss->IsFightOver() && report_.fight_over < 0) report_.fight_over = presented;
        } else if (had_boss_ && report_.defeated < 0) {
            report_.defeated = presented;
        }
        in_fight_ = boss && !boss->IsFightOver();
        const int stage = kw::level_play.after_boss_stage;
        if (stage >= 3 && report_.rebuild < 0) {
            report_.rebuild = presented;
            report_.given_back = kw::peak_score - kw::score;
            score_at_rebuild_ = kw::score;
        }
        if (stage >= 5 && report_.released < 0) {
            report_.released = presented;
            report_.rebuild_coins = int(CellsOf([](const std::string& c) { return c == "A"; }).size());
            report_.rebuild_treasures = int(CellsOf([](const std::string& c) { return IsPrize(c) && c != "A"; }).size());
            // (a prize laid where the frozen hero stands is his the moment he
            // is released, in this very frame)
            report_.rebuild_worth =
                100 * report_.rebuild_coins + 1000 * report_.rebuild_treasures + (kw::score - score_at_rebuild_);
        }
        if (stage >= 5 && report_.exits_open < 0 && !CellsOf([](const std::string& c) { return c == "4"; }).empty())
            report_.exits_open = presented;
    }

    std::uint32_t Next() {
        rng_state_ ^= rng_state_ << 13;
        rng_state_ ^= rng_state_ >> 7;
        rng_state_ ^= rng_state_ << 17;
        return std::uint32_t(rng_state_ >> 11);
    }

    std::uint8_t RandomButtons() {
        if (hold_left_ <= 0) {
            hold_left_ = 3 + int(Next() % 25);
            held_random_ = 0;
            static constexpr std::uint8_t choices[] = {BTN_L, BTN_R, BTN_U, BTN_D, BTN_J};
            for (std::uint8_t b : choices)
                if (Next() % 3 == 0) held_random_ |= b;
        }
        --hold_left_;
        return held_random_;
    }

    // The cell to go for: the lying attack item in the fight; after the
    // rebuild has released the hero the nearest prize, then an exit.
    bool Target(const Hero& h, int& tc, int& tr) {
        std::vector<std::pair<int, int>> cells;
        if (kw::level_play.after_boss_stage >= 5) {
            cells = CellsOf(IsPrize);
            if (cells.empty()) cells = CellsOf([](const std::string& c) { return c == "4"; });
        } else {
            cells = CellsOf([](const std::string& c) { return c == "Ia"; });
        }
        // Targets resting after ways that came to nothing are passed over
        // while others remain.
        std::erase_if(cells, [&](const std::pair<int, int>& p) {
            const auto r = resting_.find(p);
            return r != resting_.end() && r->second > report_.frames;
        });
        if (cells.empty()) return false;
        const int hc = (h.x + 8) / 16, hr = (h.y + 8) / 16;
        auto dist = [&](const std::pair<int, int>& p) { return std::abs(p.first - hc) + 2 * std::abs(p.second - hr); };
        const auto best = std::min_element(cells.begin(), cells.end(),
                                           [&](const auto& a, const auto& b) { return dist(a) < dist(b); });
        tc = best->first;
        tr = best->second;
        return true;
    }

    // After the last button of a way: a way that left its target lying there
    // twice from the same cell (the game's hero came off it where the
    // search's did not) sends that target to rest a while.
    void JudgeWay() {
        if (!judging_) return;
        judging_ = false;
        const std::string& code = kw::level_grid[way_target_.first][way_target_.second][0];
        if (code != way_code_) return;
        ++report_.plans_missed;
        if (way_start_ == missed_start_ && way_target_ == missed_target_) {
            resting_[way_target_] = report_.frames + REST_FRAMES;
            missed_target_ = {-1, -1};
        } else {
            missed_start_ = way_start_;
            missed_target_ = way_target_;
        }
    }

    std::uint8_t PlannedButtons() {
        if (plan_index_ < plan_.size()) return plan_[plan_index_++];
        JudgeWay();
        const Hero h = FindHero();
        if (!h.found || kw::input_blocked) {
            idle_ = 0;
            return 0;
        }
        int tc = 0, tr = 0;
        if (!h.standing || !Target(h, tc, tr)) {
            idle_ = 0;
            return 0;
        }
        // The search starts its hero on a cell's corner with every button up.
        // A step pressed last frame moves him in the next one: a step, then a
        // look.
        if (h.x % 16 != 0) {
            idle_ = 0;
            if (fed_ != 0) return 0;
            const int left = h.x % 16;
            const bool go_left = left <= 8 ? kw::level_grid[h.x / 16][h.y / 16][0] != "1" : false;
            return go_left ? BTN_L : BTN_R;
        }
        if (++idle_ < 3) return 0;
        idle_ = 0;
        ++report_.plans;
        const auto t0 = std::chrono::steady_clock::now();
        plan_ = PlanWay(h.x / 16, h.y / 16, tc, tr);
        plan_index_ = 0;
        if (options_.log)
            std::fprintf(stderr, "frame %ld: way from %d,%d to %d,%d: %zu frames, %.2f s\n", report_.frames, h.x / 16,
                         h.y / 16, tc, tr, plan_.size(),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (plan_.empty()) {
            ++report_.plans_failed;
            resting_[{tc, tr}] = report_.frames + 60;
            return 0;
        }
        judging_ = true;
        way_start_ = {h.x / 16, h.y / 16};
        way_target_ = {tc, tr};
        way_code_ = kw::level_grid[tc][tr][0];
        return plan_[plan_index_++];
    }

    void Feed(std::uint8_t held) {
        for (const auto& k : kKeys) {
            const bool now = held & k[0], before = fed_ & k[0];
            if (now && !before) plat::input_feed::KeyPress(k[1]);
            if (!now && before) plat::input_feed::KeyRelease(k[1]);
        }
        fed_ = held;
    }

    const Options& options_;
    Report report_;
    std::uint64_t rng_state_;
    int hold_left_ = 0;
    std::uint8_t held_random_ = 0;
    std::uint8_t fed_ = 0;
    std::vector<std::uint8_t> plan_;
    std::size_t plan_index_ = 0;
    int idle_ = 0;
    static constexpr long REST_FRAMES = 900;
    std::map<std::pair<int, int>, long> resting_;  // target -> the frame its rest ends
    bool judging_ = false;
    std::pair<int, int> way_start_, way_target_, missed_start_{-1, -1}, missed_target_{-1, -1};
    std::string way_code_;
    bool had_boss_ = false;
    int score_at_rebuild_ = 0;
    bool in_fight_ = false;
    int projectiles_ = 0;
    std::vector<std::uint8_t> pressed_;
};

std::string BenchJson(const char* name, std::vector<double> s) {
    char buf[256];
    if (s.empty()) {
        std::snprintf(buf, sizeof buf, "{\"bench\":\"%s\",\"frames\":0}", name);
        return buf;
    }
    std::sort(s.begin(), s.end());
    std::snprintf(buf, sizeof buf, "{\"bench\":\"%s\",\"frames\":%zu,\"median_us\":%.1f,\"p99_us\":%.1f,\"max_us\":%.1f}",
                  name, s.size(), s[s.size() / 2], s[std::min(s.size() - 1, std::size_t(double(s.size()) * 0.99))],
                  s.back());
    return buf;
}

}  // namespace

int Run(int argc, char** argv) {
    CommandLine line(argc, argv);
    if (line.Flag("--help")) {
        std::printf("%s", kUsage);
        return 0;
    }
    Options o;
    o.frames = line.Number("--frames", 30000, 1, 10'000'000);
    o.score = line.Number("--score", 100000, 0, 9'999'995);
    o.seed = std::uint64_t(line.Number("--seed", 1, 0, INT_MAX));
    o.random = line.Flag("--random");
    o.bench = line.Flag("--bench");
    o.no_music = line.Flag("--no-music");
    o.log = line.Flag("--log");
    o.until_released = line.Flag("--until-released");
    o.until_ending = line.Flag("--until-ending");
    o.script = line.Value("--script");
    for (const std::string& v : line.Values("--shot")) {
        const auto colon = v.find(':');
        if (colon == std::string::npos || colon + 1 == v.size()) throw UsageError("--shot needs K:FILE.png");
        o.shots[long(ParseNumber(v.substr(0, colon), 1, INT_MAX, "--shot's frame"))] = v.substr(colon + 1);
    }
    if (!line.Operands().empty()) throw UsageError("no operands are taken");

    std::string data = (std::filesystem::temp_directory_path() / "kipwren-bossfight-XXXXXX").string();
    if (!mkdtemp(data.data())) throw std::runtime_error("cannot make a temporary data folder " + data);
    plat::SetDataDir(data);
    plat::NullOptions null_options;
    null_options.shots = o.shots;
    null_options.frame_limit = o.frames;
    plat::SelectBackend(plat::BackendKind::Null, null_options);
    kw::seed_override_set = true;
    kw::seed_override = o.seed;
    // The null back end runs the game's clock (the controllers' timing) by
    // frames, 1/60 s a frame, not by the wall: a run is the same however
    // long its ways take to find, and the same again when kipwren-run plays
    // its script back.

    Player player(o);
    std::vector<double> fight_costs, busy_costs, phase_costs[4];
    if (o.bench) {
        fight_costs.reserve(std::size_t(o.frames) + 1);
        busy_costs.reserve(std::size_t(o.frames) + 1);
        for (auto& p : phase_costs) p.reserve(std::size_t(o.frames) + 1);
        plat::SetFrameCostRecorder([&](double us) {
            if (kw::frame_number == kw::FRAME_PLAY_LEVEL) phase_costs[player.Phase()].push_back(us);
            if (!player.InFight()) return;
            fight_costs.push_back(us);
            if (player.Projectiles() >= 20) busy_costs.push_back(us);
        });
    }
    kw::SetBeforeDispatcherHook([&] {
        kw::SetDefaultRecords();
        kw::current_world = kw::BOSS_WORLD;
        kw::current_level = kw::BOSS_LEVEL;
        kw::play_mode = kw::PLAY_WORLD_RUN;
        kw::retries = 3;
        kw::score = o.score;
        kw::frame_number = kw::FRAME_PLAY_LEVEL;
        if (o.no_music) kw::music.reset();
        long presented = 0;
        plat::AddFlipHook(100, [&player, presented]() mutable { player.Frame(++presented); });
    });
    const int status = plat::RunProgram(kw::ProgramEntry);
    if (o.bench) {
        plat::SetFrameCostRecorder(nullptr);
        std::printf("%s\n", BenchJson("fight", fight_costs).c_str());
        std::printf("%s\n", BenchJson("busiest", busy_costs).c_str());
        std::printf("%s\n", BenchJson("entrance", phase_costs[0]).c_str());
        std::printf("%s\n", BenchJson("defeat", phase_costs[2]).c_str());
        std::printf("%s\n", BenchJson("rebuild", phase_costs[3]).c_str());
    }
    int result = status;
    if (!o.script.empty()) {
        std::string error;
        if (!WriteOutputFile(o.script, player.Script(), &error)) {
            std::fprintf(stderr, "kipwren-bossfight: %s\n", error.c_str());
            result = 1;
        }
    }
    const Report& r = player.report();
    const int exits = int(CellsOf([](const std::string& c) { return c == "4"; }).size());
    const Hero hero = FindHero();
    std::printf(
        "{\"frames\":%ld,\"hits\":%d,\"fight_start\":%ld,\"fight_over\":%ld,\"defeated\":%ld,\"rebuild\":%ld,"
        "\"released\":%ld,\"rebuild_coins\":%d,\"rebuild_treasures\":%d,\"given_back\":%d,\"rebuild_worth\":%d,"
        "\"exits_open\":%ld,\"exits\":%d,"
        "\"left_level\":%ld,\"world_complete\":%ld,\"ending\":%ld,\"frame_number\":%d,\"score\":%d,\"peak_score\":%d,\"plans\":%d,\"plans_failed\":%d,\"plans_missed\":%d,"
        "\"max_projectiles\":%d,\"hero_x\":%d,\"hero_y\":%d,\"exit_status\":%d}\n",
        r.frames, r.hits, r.fight_start, r.fight_over, r.defeated, r.rebuild, r.released, r.rebuild_coins,
        r.rebuild_treasures, r.given_back, r.rebuild_worth, r.exits_open, exits, r.left_level, r.world_complete, r.ending, kw::frame_number, kw::score, kw::peak_score, r.plans,
        r.plans_failed, r.plans_missed, r.max_projectiles, hero.found ? hero.x : -1, hero.found ? hero.y : -1, status);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return result;
}

}  // namespace kwtools::bossfight

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-bossfight", kwtools::bossfight::kUsage,
                            [&] { return kwtools::bossfight::Run(argc, argv); });
}
