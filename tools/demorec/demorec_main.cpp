// kipwren-demorec: makes the demo's recording ("move.dat") from the demo
// level, with the game's own demo hero.
//
//   kipwren-demorec LEVEL.kwl OUT.dat [--report]
//
// It plans a run that shows the level off: from where the hero stands it
// searches, frame by frame with the real hero code, for the quickest way to
// one of the nearest things still to collect that touches no hazard (fire,
// lava, acid, a spark or a spike) and takes it; whenever he is ahead of a
// pace that spreads the collecting over the whole recording, he tours the
// tiers instead, so that the power item, the last thing he takes, shines
// until near the end. The
// run is then written as records of held buttons (bit 0 right, bit 1 left,
// bit 2 jump; a frame count each) of exactly RECORD_COUNT records and
// TOTAL_FRAMES frames, replayed from the start exactly as the demo plays it,
// and refused (exit status 1, nothing written) unless that replay collects
// what the plan did, touches no hazard and never stands still for long.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/effects.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "platform/system.h"
#include "play/blocks.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"
#include "screens/autoplayer.h"

namespace {

constexpr int RECORD_COUNT = 326;
constexpr int TOTAL_FRAMES = 5760;
constexpr int CELL = 16;
constexpr int CELLS = kw::GRID_COLUMNS * kw::GRID_ROWS;
// The longest the hero may stand still in the final recording.
constexpr int LONGEST_STILL = 24;
// A change of buttons costs as much as this many frames: the planner prefers
// holding a button to tapping it, as a player does.
constexpr double CHANGE_COST = 7.0;
constexpr int SEARCH_LIMIT = 60000;

using Cells = std::bitset<CELLS>;

int CellIndex(int col, int row) { return row * kw::GRID_COLUMNS + col; }

bool IsCollectable(const std::string& c) {
    return c.size() == 1 && ((c[0] >= 'A' && c[0] <= 'H') || c[0] == 'I');
}
bool IsHazard(const std::string& c) { return c == "Q" || c == "R" || c == "S" || c == "U"; }

// The hero as the planner steps him: the demo hero's own movement and
// collision, except that the cells he touches are only noted (the grid stays
// as it is, so that branches of the search share it).
class ProbeHero : public kw::AutoPlayer {
public:
    ProbeHero() : kw::AutoPlayer(kw::HeroImages::Skip) {}
    Cells touched;
    bool hazard = false;
    int ItemCollect(int col, int row) override {
        if (col < 0 || col >= kw::GRID_COLUMNS || row < 0 || row >= kw::GRID_ROWS) return 0;
        touched.set(std::size_t(CellIndex(col, row)));
        if (IsHazard(kw::level_grid[col][row][0])) hazard = true;
        return 0;
    }
    std::string ActivateHitBlock(const kw::Struct_HitBlock&) override {
        gravity_counter = 0;
        g_delay = 0;
        return std::string();
    }
    // One frame with these buttons held.
    void Frame(int buttons) {
        controlID = std::uint8_t(buttons);
        player::Movement();
        if (gravity_counter == -4 && (kw::CodeAtPixel(x + 2, y + 16) == "V" || kw::CodeAtPixel(x + 13, y + 16) == "V"))
            hazard = true;  // bounced off a spike
    }
};

struct Node {
    kw::HeroState state;
    Cells collected;
    double g = 0;
    int last = -1;    // buttons of the last step
    int parent = -1;  // index in the pool
    int buttons = 0;  // the step that led here
    int frames = 0;
};

struct Step {
    int buttons, frames;
};

struct Macro {
    int buttons, frames;
};
const Macro kMacros[] = {
    {1, 4},  {2, 4},  {1, 8},  {2, 8},  {1, 16}, {2, 16}, {5, 8},  {6, 8},  {5, 16}, {6, 16},
    {5, 24}, {6, 24}, {4, 8},  {4, 24}, {0, 4},
};

std::uint64_t StateKey(const kw::HeroState& s) {
    return (std::uint64_t(std::uint16_t(s.x)) << 48) | (std::uint64_t(std::uint16_t(s.y)) << 32) |
           (std::uint64_t(std::uint8_t(s.gravity_counter + 8)) << 24) | (std::uint64_t(std::uint8_t(s.g_delay)) << 16) |
           (std::uint64_t(std::uint8_t(s.bottom_bound)) << 8) | std::uint64_t(std::uint8_t(s.top_bound));
}

double Distance(const kw::HeroState& s, int cell) {
    const double tx = (cell % kw::GRID_COLUMNS) * CELL + 8, ty = (cell / kw::GRID_COLUMNS) * CELL + 8;
    return std::hypot(s.x + 8 - tx, s.y + 8 - ty);
}

// The quickest hazard-free way from `start` until the hero touches the cell
// `target` (collecting on the way what is still to collect in `remaining`
// counts in its favour); empty when none is found within the search limit.
std::vector<Step> Search(const kw::HeroState& start, const Cells& remaining, int target, double& cost) {
    ProbeHero hero;
    std::vector<Node> pool;
    pool.reserve(SEARCH_LIMIT + 64);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    std::unordered_map<std::uint64_t, double> best;
    Node root;
    root.state = start;

    pool.push_back(root);
    open.push({Distance(start, target) / 2, 0});
    while (!open.empty() && int(pool.size()) < SEARCH_LIMIT) {
        const int at = open.top().second;
        open.pop();
        for (const Macro& m : kMacros) {
            hero.State() = pool[std::size_t(at)].state;
            hero.touched.reset();
            hero.hazard = false;
            int frames = 0;
            bool reached = false;
            for (; frames < m.frames; ++frames) {
                hero.Frame(m.buttons);
                if (hero.hazard) break;
                if (hero.touched.test(std::size_t(target))) {
                    reached = true;
                    ++frames;
                    break;
                }
            }
            if (hero.hazard) continue;
            // Standing still is for short pauses only.
            if (m.buttons == 0 && pool[std::size_t(at)].last == 0) continue;
            Node n;
            n.state = hero.State();
            const Cells fresh = hero.touched & remaining & ~pool[std::size_t(at)].collected;
            n.collected = pool[std::size_t(at)].collected | fresh;
            n.parent = at;
            n.buttons = m.buttons;
            n.frames = frames;
            n.last = m.buttons;
            n.g = pool[std::size_t(at)].g + frames + (pool[std::size_t(at)].last != m.buttons ? CHANGE_COST : 0) -
                  4.0 * double(fresh.count());
            if (reached) {
                pool.push_back(n);
                std::vector<Step> path;
                for (int k = int(pool.size()) - 1; k > 0; k = pool[std::size_t(k)].parent)
                    path.push_back({pool[std::size_t(k)].buttons, pool[std::size_t(k)].frames});
                std::reverse(path.begin(), path.end());
                cost = n.g;
                return path;
            }
            const std::uint64_t key = StateKey(n.state);
            auto it = best.find(key);
            if (it != best.end() && it->second <= n.g) continue;
            best[key] = n.g;
            pool.push_back(n);
            open.push({n.g + Distance(n.state, target) / 2, int(pool.size()) - 1});
        }
    }
    return {};
}

// The level as the demo plays it: the real demo hero, the grid effects
// stepped before him every frame, what he collects taken off the grid.
class Playback {
public:
    explicit Playback(const std::string& level_file) : level_file_(level_file) { Reset(); }

    void Reset() {
        kw::effect_list.Clear();
        kw::level_file_override = level_file_;
        kw::current_world = 0;
        kw::current_level = 1;
        int col = 1, row = 1, time = 0;
        kw::ReadLevelFile(col, row, time);
        hero_ = kw::AutoPlayer::CreateAuto(col * CELL, row * CELL, kw::HeroImages::Skip);
        frames_ = 0;
    }
    // One frame with these buttons held, as the demo runs it.
    void Frame(int buttons) {
        if (frames_ > 0) StepEffects();
        hero_->controlID = std::uint8_t(buttons);
        hero_->player::Movement();
        ++frames_;
    }
    // The demo itself: the recording's first frame at the set-up, then one
    // frame after another until it has ended.
    void PlayRecording() {
        hero_->Movement();
        ++frames_;
        while (!hero_->automoveover && frames_ < TOTAL_FRAMES * 2) {
            StepEffects();
            hero_->StepTimers();
            hero_->Movement();
            ++frames_;
            Observe();
        }
    }
    void Observe() {
        const kw::HeroState& s = hero_->State();
        if (trace) std::fprintf(stderr, "T %d %d %d\n", frames_, s.x, s.y);
        if (s.x == last_x_ && s.y == last_y_) {
            ++still_;
            longest_still_ = std::max(longest_still_, still_);
        } else {
            still_ = 0;
        }
        last_x_ = s.x;
        last_y_ = s.y;
    }
    Cells Remaining() const {
        Cells r;
        for (int row = 0; row < kw::GRID_ROWS; ++row)
            for (int col = 0; col < kw::GRID_COLUMNS; ++col)
                if (IsCollectable(kw::level_grid[col][row][0])) r.set(std::size_t(CellIndex(col, row)));
        return r;
    }
    int Hazards() const {
        int n = 0;
        for (int row = 0; row < kw::GRID_ROWS; ++row)
            for (int col = 0; col < kw::GRID_COLUMNS; ++col) n += IsHazard(kw::level_grid[col][row][0]);
        return n;
    }
    kw::AutoPlayer& hero() { return *hero_; }
    int frames() const { return frames_; }
    int longest_still() const { return longest_still_; }

private:
    void StepEffects() {
        kw::StepGridEffects();
        // Only the effects that change the grid matter here.
        kw::effect_list.Walk([](const plat::ObjectPtr& o, const plat::LinkPtr& link) {
            if (!dynamic_cast<kw::hitblock*>(o.get()) && !dynamic_cast<kw::prizeAdder*>(o.get())) link->Remove();
        });
    }
public:
    bool trace = false;

private:
    std::string level_file_;
    std::shared_ptr<kw::AutoPlayer> hero_;
    int frames_ = 0;
    int still_ = 0, longest_still_ = 0;
    int last_x_ = -1, last_y_ = -1;
};

// The places the tour visits once everything is collected: every tier's
// standing cells, one per platform end, in a round.
std::vector<int> TourCells() {
    std::vector<int> out;
    for (int row = 1; row < kw::GRID_ROWS - 1; ++row)
        for (int col = 1; col < kw::GRID_COLUMNS - 1; ++col) {
            const bool free = kw::level_grid[col][row][0] == "0";
            const bool floor = kw::IsSolidCode(kw::level_grid[col][row + 1][0]) && kw::level_grid[col][row + 1][0] != "V";
            const bool end = !kw::IsSolidCode(kw::level_grid[col - 1][row + 1][0]) ||
                             !kw::IsSolidCode(kw::level_grid[col + 1][row + 1][0]);
            if (free && floor && end) out.push_back(CellIndex(col, row));
        }
    return out;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kipwren-demorec: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kipwren-demorec LEVEL.kwl OUT.dat [--report]\n");
        return 2;
    }
    const std::string level = argv[1], out_path = argv[2];
    const bool report = argc > 3 && std::strcmp(argv[3], "--report") == 0;
    try {
        Playback play(level);
        const int hazards_at_start = play.Hazards();
        std::vector<int> frames;  // the buttons of every frame
        auto take = [&](int buttons, int n) {
            for (int k = 0; k < n && int(frames.size()) < TOTAL_FRAMES; ++k) {
                play.Frame(buttons);
                frames.push_back(buttons);
            }
        };
        // A moment's pause and a hop on the spot, then off he goes.
        take(0, 2);
        take(4, 8);
        take(0, 14);
        std::vector<int> tour = TourCells();
        const int total_things = int(play.Remaining().count());
        std::size_t tour_at = 0;
        int visits = 0;
        while (int(frames.size()) < TOTAL_FRAMES) {
            Cells remaining = play.Remaining();
            std::vector<int> targets;
            for (int c = 0; c < CELLS; ++c)
                if (remaining.test(std::size_t(c))) targets.push_back(c);
            const kw::HeroState start = play.hero().State();
            // The power item comes last.
            std::stable_sort(targets.begin(), targets.end(), [&](int a, int b) {
                const bool ia = kw::GridCode(a % kw::GRID_COLUMNS, a / kw::GRID_COLUMNS) == "I";
                const bool ib = kw::GridCode(b % kw::GRID_COLUMNS, b / kw::GRID_COLUMNS) == "I";
                if (ia != ib) return ib;
                return Distance(start, a) < Distance(start, b);
            });
            // Collecting is paced over the whole recording: while he is ahead
            // of the pace he tours the tiers (and the power item, last of
            // all, comes near the end).
            if (int(targets.size()) > 0) {
                const int total = std::max(total_things, int(targets.size()));
                const double done = double(total - int(targets.size())) / total;
                const double time = double(frames.size()) / TOTAL_FRAMES;
                if (done > time * 1.04 + 0.02) targets.clear();
            }
            bool touring = targets.empty();
            if (touring) {
                if (tour.empty()) return Fail("the level has nowhere to go");
                targets = {tour[tour_at++ % tour.size()]};
            }
            std::vector<Step> best;
            double best_cost = 1e18;
            const std::size_t tries = std::min<std::size_t>(targets.size(), 4);
            for (std::size_t k = 0; k < tries; ++k) {
                double cost = 0;
                std::vector<Step> path = Search(start, remaining, targets[k], cost);
                if (!path.empty() && cost < best_cost) {
                    best_cost = cost;
                    best = path;
                }
            }
            if (best.empty() && !touring) {
                // Too far for one search: first to the stop of the tour that
                // lies nearest the thing, then on from there.
                std::vector<int> stops = tour;
                std::sort(stops.begin(), stops.end(), [&](int a, int b) {
                    auto d = [&](int c) {
                        const int dc = c % kw::GRID_COLUMNS - targets[0] % kw::GRID_COLUMNS;
                        const int dr = c / kw::GRID_COLUMNS - targets[0] / kw::GRID_COLUMNS;
                        return dc * dc + dr * dr;
                    };
                    return d(a) < d(b);
                });
                for (std::size_t k = 0; k < stops.size() && k < 6 && best.empty(); ++k) {
                    double cost = 0;
                    best = Search(start, remaining, stops[k], cost);
                }
            }
            if (best.empty()) {
                if (touring && ++visits < int(tour.size())) continue;
                std::string names;
                for (int t : targets)
                    names += " (" + std::to_string(t % kw::GRID_COLUMNS) + "," + std::to_string(t / kw::GRID_COLUMNS) + ")";
                return Fail("no way found to" + names);
            }
            visits = 0;
            for (const Step& s : best) take(s.buttons, s.frames);
            if (report)
                std::fprintf(stderr, "frame %d: %d left, hero at %d,%d\n", int(frames.size()),
                             int(play.Remaining().count()), play.hero().x, play.hero().y);
        }
        if (play.Hazards() != hazards_at_start) return Fail("the plan touched a hazard");
        const Cells left_after_plan = play.Remaining();

        // Run lengths of the buttons, as records.
        std::vector<std::pair<int, int>> records;
        for (int b : frames) {
            if (!records.empty() && records.back().first == b && records.back().second < 255) ++records.back().second;
            else records.push_back({b, 1});
        }
        if (int(records.size()) > RECORD_COUNT)
            return Fail("the run needs " + std::to_string(records.size()) + " records, more than " +
                        std::to_string(RECORD_COUNT));
        // Splitting a record in two holds the same buttons for the same frames.
        while (int(records.size()) < RECORD_COUNT) {
            auto longest = std::max_element(records.begin(), records.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
            if (longest->second < 2) return Fail("the run is too short to fill the records");
            const int first = longest->second / 2;
            const std::pair<int, int> second{longest->first, longest->second - first};
            longest->second = first;
            records.insert(longest + 1, second);
        }
        for (int v : {0, 1, 2, 4, 5, 6}) {
            bool used = false;
            for (const auto& r : records) used |= r.first == v;
            if (!used) return Fail("the run never holds the buttons " + std::to_string(v));
        }
        std::vector<std::uint8_t> bytes;
        for (const auto& r : records) {
            bytes.push_back(std::uint8_t(r.first));
            bytes.push_back(std::uint8_t(r.second));
        }

        // The recording played from the start exactly as the demo plays it.
        Playback check(level);
        check.trace = report;
        kw::AutoPlayer::UseRecording(bytes);
        check.Reset();
        check.PlayRecording();
        if (check.Hazards() != hazards_at_start) return Fail("the recording touches a hazard");
        if (check.Remaining() != left_after_plan) return Fail("the recording does not collect what the plan did");
        if (check.longest_still() > LONGEST_STILL)
            return Fail("the hero stands still for " + std::to_string(check.longest_still()) + " frames");
        if (report)
            std::fprintf(stderr, "%d records, %d frames, %d things left, longest still %d frames\n",
                         int(records.size()), int(frames.size()), int(left_after_plan.count()),
                         check.longest_still());

        std::ofstream out(out_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return Fail("cannot write " + out_path);
    } catch (const plat::RuntimeErrorSignal& e) {
        return Fail(e.what());
    }
    return 0;
}
