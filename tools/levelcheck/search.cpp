#include "tools/levelcheck/search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace kwtools::levelcheck {

namespace {

// ---- places where the hero stands ---------------------------------------------------
//
// The search runs over the places where the hero stands (or where he is made).
// From each it tries moves: a step of one frame to the left or right or none,
// and jumps. A move that leaves the ground goes on in the air until the hero
// stands again; on the way the player may change the direction held a few
// times and let go of jump once, at chosen frames (early for small hops, late
// for full jumps). Every frame of every move is the game's own hero code.

struct Ground {
    HeroPhys hero;
    std::int32_t score = 0;
    std::uint32_t world = 0;
    std::uint32_t phys = 0;
    std::uint32_t frame = 0;   // script frames until here
    std::uint32_t play = 0;    // of them frames of play (the timer's; message boxes held the rest)
    std::uint32_t parent = 0;  // index + 1 of the place before; 0 for the start
    std::uint32_t moves_from = 0, moves_count = 0;  // the buttons of the move that led here
    std::uint32_t place = 0;   // the situation (the same for every way into it)
    std::int32_t loss = 0;     // points lost on the way here
    std::uint8_t expansions = 0;
};

// Whether a new way into a situation replaces the one kept.
bool Replaces(Aim aim, const Ground& old, int score, int loss, std::uint32_t frame) {
    switch (aim) {
    case Aim::Fastest:
        return frame < old.frame || (frame == old.frame && score > old.score);
    case Aim::LeastLoss:
        if (loss != old.loss) return loss < old.loss;
        return frame < old.frame || (frame == old.frame && score > old.score);
    case Aim::MostPoints:
    default:
        return score > old.score || (score == old.score && frame < old.frame);
    }
}

// A place whose moves could not all be followed (the situation they lead to
// was not kept): it counts as one that leads on.
constexpr std::uint32_t UNKNOWN_PLACE = 0xFFFFFFFFu;

struct Key {
    std::uint64_t a, b;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
};

// Of the controller's state only jump's tells places apart: it decides
// whether the next press jumps. Whether left or right was held or let go on
// the way in changes only a press that follows a release of one frame (it
// comes a frame late); the situation kept plays on with its own state, so a
// way found is exact, only some one-frame variants are not tried.
constexpr std::uint16_t JUMP_KEY_BITS = 0xF00;

Key KeyOf(const HeroPhys& h, std::uint32_t phys) {
    Key k;
    k.a = std::uint64_t(std::uint16_t(h.x)) | (std::uint64_t(std::uint16_t(h.y)) << 16) |
          (std::uint64_t(std::uint16_t(h.stun)) << 32) | (std::uint64_t(std::uint16_t(h.invincibility)) << 48);
    k.b = std::uint64_t(std::uint8_t(h.gravity_counter)) | (std::uint64_t(std::uint8_t(h.g_delay)) << 8) |
          (std::uint64_t(h.bounds & 15) << 16) | (std::uint64_t(h.keys & JUMP_KEY_BITS) << 20) | (std::uint64_t(phys) << 32);
    return k;
}

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) ^ (k.b * 0xC2B2AE3D27D4EB4Full);
        h ^= h >> 32;
        return std::size_t(h);
    }
};

bool IsCollectable(const std::string& code) { return code.size() == 1 && code[0] >= 'A' && code[0] <= 'H'; }

// The frames at which a move may change what it holds, from the jump's
// length under the world's gravity.
struct MovePlan {
    std::vector<int> turn_frames;     // the direction held may change here
    std::vector<int> release_frames;  // jump may be let go here
    int max_air = 0;                  // a move ends after this many frames in the air
};

MovePlan PlanFor(float gravity_delay) {
    MovePlan p;
    const int rise = int(4 * (gravity_delay + 1));  // frames of a full rise
    auto add = [](std::vector<int>& v, int f) {
        if (f >= 1 && std::find(v.begin(), v.end(), f) == v.end()) v.push_back(f);
    };
    for (int f : {1, 2, 4}) add(p.release_frames, f);
    for (double q : {0.3, 0.5, 0.7, 0.9}) add(p.release_frames, int(std::lround(rise * q)));
    for (int f : {3, 6, 10}) add(p.turn_frames, f);
    for (double q : {0.5, 0.75, 1.0, 1.3, 1.7, 2.2}) add(p.turn_frames, int(std::lround(rise * q)));
    std::sort(p.release_frames.begin(), p.release_frames.end());
    std::sort(p.turn_frames.begin(), p.turn_frames.end());
    p.max_air = 6 * rise + 240;
    return p;
}

class Searcher {
public:
    Searcher(const LevelData& level, const SearchOptions& opt)
        : level_(level), opt_(opt), sim_(level), plan_(PlanFor(kw::player::GravityDelayForWorld(level.world))) {
        sim_.paranoid = opt.paranoid;
        turns_ = opt.thorough >= 2 ? 2 : 1;
        message_blocks_ = int(level.Cells("c").size() + level.Cells("i").size());
        buckets_.resize(std::size_t(std::max(opt.max_frames, 1)) + 2);
    }

    SearchOutcome Run();

private:
    struct Frame {
        HeroPhys hero;
        int score;
        std::uint32_t world;
        int loss;
    };

    void Expand(std::uint32_t index);
    // Plays on from the situation in `f` (already reached after `t` frames
    // of the move) while the hero is in the air.
    void Air(const Frame& f, int t, std::uint8_t dir, int turns_left, bool jump_held, bool released);
    // Handles the situation after one frame of the move; answers true when
    // the move goes on in the air.
    bool After(const StepEvents& ev, int t);
    bool Handle(const StepEvents& ev, int t);
    void Arrive(int t);
    // Stands still from the situation in `f` until the level, changing by
    // itself, changes how the hero can move (`phys` no longer).
    void Wait(const Frame& f, std::uint32_t phys);
    Route MakeRoute(std::uint32_t index_plus_one, int frame, int play, int score) const;
    // The path of the move back to `size` frames.
    void Trim(std::size_t size);
    void Touch(const HeroPhys& h);
    Frame Now() const { return Frame{sim_.Hero(), sim_.Score(), sim_.WorldId(), sim_.Loss()}; }
    void Restore(const Frame& f) { sim_.Restore(f.hero, f.score, f.world, f.loss); }
    // A move from the place being expanded into `place` (with find_traps).
    void Edge(std::uint32_t place);
    void FindTraps();
    bool BetterGoal(const Route& best, int play, int score, int loss) const;

    const LevelData& level_;
    const SearchOptions& opt_;
    HeroSim sim_;
    MovePlan plan_;

    std::vector<Ground> ground_;
    std::vector<std::uint8_t> moves_;  // the buttons of every stored move
    std::unordered_map<Key, std::uint32_t, KeyHash> index_;  // situation -> place
    std::vector<std::uint32_t> place_ground_;  // place -> index + 1 of the way kept into it
    std::unordered_map<Key, std::uint32_t, KeyHash> variants_;  // per place and secret block state
    std::vector<std::vector<std::uint32_t>> buckets_;  // by frame

    // The move being played.
    std::uint32_t from_ = 0;  // index + 1
    std::uint32_t from_frame_ = 0, from_play_ = 0;
    std::vector<std::uint8_t> path_;
    int held_in_path_ = 0;      // frames of path_ that a message box held
    bool box_played_ = false;   // the last frame hit a message block and its box was played
    std::size_t steps_ = 0;
    bool edge_ = false;
    int turns_ = 1;  // changes of direction a move may make in the air
    std::vector<std::uint8_t> touched_ = std::vector<std::uint8_t>(kw::GRID_COLUMNS * kw::GRID_ROWS, 0);
    int message_blocks_ = 0;
    // With find_traps: the moves between places, and the places from which
    // a move reaches the goal or the secret portal (or leads somewhere not kept).
    std::vector<std::uint32_t> pending_;  // the places the current expansion's moves reach
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_;
    std::vector<std::uint8_t> leads_out_;
    SearchOutcome out_;
};

void Searcher::Trim(std::size_t size) {
    path_.resize(size);
    if (held_in_path_ > 0)
        held_in_path_ = int(std::count_if(path_.begin(), path_.end(), [](std::uint8_t b) { return (b & BTN_HELD) != 0; }));
}

Route Searcher::MakeRoute(std::uint32_t index_plus_one, int frame, int play, int score) const {
    Route r;
    r.found = true;
    r.frames = frame;
    r.play_frames = play;
    r.score = score;
    std::vector<std::uint32_t> chain;
    for (std::uint32_t i = index_plus_one; i; i = ground_[i - 1].parent) chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Ground& g = ground_[*it - 1];
        r.buttons.insert(r.buttons.end(), moves_.begin() + g.moves_from, moves_.begin() + g.moves_from + g.moves_count);
    }
    r.buttons.insert(r.buttons.end(), path_.begin(), path_.end());
    return r;
}

void Searcher::Touch(const HeroPhys& h) {
    for (int dx : {4, 11})
        for (int dy : {4, 11}) {
            const int cell = ((h.x + dx) / 16) * kw::GRID_ROWS + (h.y + dy) / 16;
            if (cell >= 0 && cell < int(touched_.size())) touched_[std::size_t(cell)] = 1;
        }
}

void Searcher::Edge(std::uint32_t place) {
    if (!opt_.find_traps) return;
    if (place == UNKNOWN_PLACE)
        leads_out_[ground_[from_ - 1].place] = 1;
    else
        pending_.push_back(place);
}

void Searcher::Arrive(int t) {
    const HeroPhys h = sim_.Hero();
    const int score = sim_.Score();
    const int loss = sim_.Loss();
    const std::uint32_t world = sim_.WorldId();
    const std::uint32_t phys = sim_.World(world).phys_id;
    const std::uint32_t frame = from_frame_ + std::uint32_t(path_.size());
    const std::uint32_t play = from_play_ + std::uint32_t(int(path_.size()) - held_in_path_);
    (void)t;
    const Key key = KeyOf(h, phys);
    auto it = index_.find(key);
    const bool fresh = it == index_.end();
    std::uint32_t place = 0;
    if (fresh) {
        // Hidden blocks hit in every combination could multiply the places
        // without end: a place takes a few combinations, the first to come.
        const Key base = KeyOf(h, 0x80000000u | sim_.World(world).secret_id);
        std::uint32_t& seen = variants_[base];
        if (seen >= std::uint32_t(opt_.block_variants)) {
            Edge(UNKNOWN_PLACE);
            return;
        }
        ++seen;
        place = std::uint32_t(place_ground_.size());
        place_ground_.push_back(0);
        if (opt_.find_traps) leads_out_.push_back(0);
        index_.emplace(key, place);
    } else {
        place = it->second;
        Edge(place);
        const Ground& old = ground_[place_ground_[place] - 1];
        // A better way in (by the aim of the search): take it, and look again
        // from here unless this place was looked at often enough.
        if (!Replaces(opt_.aim, old, score, loss, frame)) return;
        // Looking for the way that loses least, the cheap ways are often the
        // long ones and come after several dearer ones: a place may be
        // looked at again more often then.
        if (old.expansions >= (opt_.aim == Aim::LeastLoss && loss < old.loss ? 16 : 4)) return;
    }
    if (fresh) Edge(place);
    Ground g;
    g.hero = h;
    g.score = score;
    g.world = world;
    g.phys = phys;
    g.frame = frame;
    g.play = play;
    g.parent = from_;
    g.moves_from = std::uint32_t(moves_.size());
    g.moves_count = std::uint32_t(path_.size());
    g.place = place;
    g.loss = loss;
    if (!fresh) g.expansions = ground_[place_ground_[place] - 1].expansions;
    moves_.insert(moves_.end(), path_.begin(), path_.end());
    ground_.push_back(g);
    const std::uint32_t idx = std::uint32_t(ground_.size());
    place_ground_[place] = idx;
    if (frame >= buckets_.size()) buckets_.resize(std::size_t(frame) + 64);
    buckets_[frame].push_back(idx);
}

bool Searcher::After(const StepEvents& ev, int t) {
    const bool on = Handle(ev, t);
    if (!on) box_played_ = false;
    return on;
}

bool Searcher::Handle(const StepEvents& ev_in, int t) {
    ++steps_;
    StepEvents ev = ev_in;
    box_played_ = false;
    if (ev.message_cell >= 0) {
        out_.messages_hit.insert(ev.message_cell);
        // The box that opens holds the hero until the player closes it. The
        // boxes that explode when closed (a bomb block, the two trap hints)
        // end the way here.
        const bool trap = ev.message_explodes || (level_.world == 8 && (level_.level == 7 || level_.level == 9));
        if (trap) return false;
        for (int k = 1; k <= MESSAGE_BOX_FRAMES; ++k) {
            const std::uint8_t b = std::uint8_t(BTN_HELD | (k == MESSAGE_BOX_CONFIRM_FRAME ? BTN_JUMP : 0));
            path_.push_back(b);
            ++held_in_path_;
            const StepEvents held = sim_.Step(b & BTN_MASK, true);
            if (held.secret_cell >= 0) ev.secret_cell = held.secret_cell;
        }
        box_played_ = true;
    }
    const int frame = int(from_frame_ + path_.size());
    const int play = int(from_play_) + int(path_.size()) - held_in_path_;
    const int score = sim_.Score();
    const HeroPhys h = sim_.Hero();
    Touch(h);
    if (ev.secret_cell >= 0) {
        out_.secret_block_hit = true;
        out_.secret_blocks_hit.insert(ev.secret_cell);
    }
    const int loss = sim_.Loss();
    if (ev.goal == kw::GOAL_SECRET_PORTAL) {
        // The room's exit clears the level: a way out as good as the exit.
        if (opt_.find_traps) leads_out_[ground_[from_ - 1].place] = 1;
        if (!out_.secret_portal.found || frame < out_.secret_portal.frames) {
            out_.secret_portal = MakeRoute(from_, frame, play, score);
            out_.secret_portal.loss = loss;
        }
        return false;
    }
    if (ev.goal == kw::GOAL_EXIT || ev.goal == kw::GOAL_POWER_ITEM) {
        if (play <= opt_.max_frames) {
            if (opt_.find_traps) leads_out_[ground_[from_ - 1].place] = 1;
            const int final_score = score + (ev.goal == kw::GOAL_POWER_ITEM ? 10000 : 0);
            if (!out_.fastest_goal.found || play < out_.fastest_goal.play_frames ||
                (play == out_.fastest_goal.play_frames && final_score > out_.fastest_goal.score)) {
                out_.fastest_goal = MakeRoute(from_, frame, play, final_score);
                out_.fastest_goal.loss = loss;
                out_.fastest_goal_world = sim_.WorldId();
            }
            if (BetterGoal(out_.best_goal, play, final_score, loss)) {
                out_.best_goal = MakeRoute(from_, frame, play, final_score);
                out_.best_goal.loss = loss;
                out_.best_goal_world = sim_.WorldId();
            }
        }
        return false;
    }
    if (score <= 0) {
        // The hero melts away: the level starts again, a way out of where
        // he was as good as the goal.
        if (opt_.find_traps) leads_out_[ground_[from_ - 1].place] = 1;
        return false;
    }
    if (play >= opt_.max_frames) {  // out of time
        out_.time_cut = true;
        return false;
    }
    if (h.Standing()) {
        Arrive(t);
        return false;
    }
    return t < plan_.max_air;
}

bool Searcher::BetterGoal(const Route& best, int play, int score, int loss) const {
    if (!best.found) return true;
    switch (opt_.aim) {
    case Aim::Fastest:
        return play < best.play_frames || (play == best.play_frames && score > best.score);
    case Aim::LeastLoss:
        if (loss != best.loss) return loss < best.loss;
        return play < best.play_frames || (play == best.play_frames && score > best.score);
    case Aim::MostPoints:
    default:
        return score > best.score || (score == best.score && play < best.play_frames);
    }
}

void Searcher::Air(const Frame& start, int t, std::uint8_t dir, int turns_left, bool jump_held, bool released) {
    const std::size_t base = path_.size();
    Frame f = start;
    if (box_played_) {
        // Jump was pressed to close a message box: the rise is over anyway.
        box_played_ = false;
        jump_held = false;
        released = true;
    }
    while (t <= plan_.max_air) {
        const bool turn_here = turns_left > 0 && std::binary_search(plan_.turn_frames.begin(), plan_.turn_frames.end(), t);
        const bool release_here = jump_held && !released &&
                                  std::binary_search(plan_.release_frames.begin(), plan_.release_frames.end(), t);
        if (turn_here)
            for (std::uint8_t d : {std::uint8_t(0), BTN_LEFT, BTN_RIGHT})
                if (d != dir) Air(f, t, d, turns_left - 1, jump_held, released);
        if (release_here) Air(f, t, dir, turns_left, false, true);
        // One more frame as held now.
        Restore(f);
        const std::uint8_t buttons = std::uint8_t(dir | (jump_held ? BTN_JUMP : 0));
        path_.push_back(buttons);
        const StepEvents ev = sim_.Step(buttons);
        ++t;
        if (!After(ev, t)) break;
        f = Now();
        if (box_played_) {
            box_played_ = false;
            jump_held = false;
            released = true;
        }
    }
    Trim(base);
}

void Searcher::Wait(const Frame& start, std::uint32_t phys) {
    Restore(start);
    Trim(0);
    for (int t = 1; t <= plan_.max_air + opt_.max_frames; ++t) {
        path_.push_back(0);
        const StepEvents ev = sim_.Step(0);
        const WorldState& w = sim_.World(sim_.WorldId());
        const int play = int(from_play_) + int(path_.size()) - held_in_path_;
        // Go on while nothing happens but the level's own change on its way.
        if (ev.goal == kw::GOAL_NONE && ev.message_cell < 0 && sim_.Hero().Standing() && w.phys_id == phys &&
            w.unsettled && sim_.Score() > 0 && play < opt_.max_frames)
            continue;
        if (After(ev, t)) {
            // A belt or a hazard took the floor away: fall on as one lets go.
            Air(Now(), t, 0, turns_, false, true);
        }
        return;
    }
}

void Searcher::Expand(std::uint32_t index) {
    const Ground g = ground_[index - 1];
    from_ = index;
    from_frame_ = g.frame;
    from_play_ = g.play;
    Frame f{g.hero, g.score, g.world, g.loss};
    pending_.clear();

    // Steps of one frame: walking, or standing while a belt, a stun or the
    // level's effects move things on.
    edge_ = false;
    for (std::uint8_t d : {BTN_LEFT, BTN_RIGHT, std::uint8_t(0)}) {
        Restore(f);
        Trim(0);
        path_.push_back(d);
        const StepEvents ev = sim_.Step(d);
        if (d && !sim_.Hero().Standing()) edge_ = true;
        if (After(ev, 1)) {
            // Off a ledge: fall on, holding the same way, another or none.
            const Frame air = Now();
            for (std::uint8_t d2 : {std::uint8_t(0), BTN_LEFT, BTN_RIGHT})
                Air(air, 1, d2, turns_, false, true);
        }
    }
    // Waiting: while a secret block opens into its portal (or a prize walker
    // runs on towards hidden blocks) the level changes by itself, but a frame
    // of standing still looks like the place already seen. Stand still until
    // the change comes, then go on from there.
    if (sim_.World(g.world).unsettled && g.hero.Standing()) Wait(f, g.phys);

    // Jumps: a fresh press of jump with a direction or none; from every
    // second place of a floor, and from its ends and beside walls.
    const bool edge = edge_ || !(g.hero.bounds & 1) || !(g.hero.bounds & 2);
    if (g.hero.KeyState(KEY_JUMP) == KEY_UP && g.hero.stun == 0 && (g.hero.x % 4 == 0 || edge || opt_.thorough >= 1)) {
        for (std::uint8_t d : {std::uint8_t(0), BTN_LEFT, BTN_RIGHT}) {
            Restore(f);
            Trim(0);
            path_.push_back(std::uint8_t(d | BTN_JUMP));
            const StepEvents ev = sim_.Step(std::uint8_t(d | BTN_JUMP));
            if (After(ev, 1)) Air(Now(), 1, d, turns_, true, false);
        }
    }
    if (opt_.find_traps && !pending_.empty()) {
        std::sort(pending_.begin(), pending_.end());
        pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
        for (std::uint32_t to : pending_) edges_.emplace_back(g.place, to);
    }
}

SearchOutcome Searcher::Run() {
    const auto t0 = std::chrono::steady_clock::now();
    // The hero as the entry portal makes him.
    Ground start;
    start.hero = sim_.StartHero();
    start.score = opt_.entry_score;
    ground_.push_back(start);
    index_[KeyOf(start.hero, 0)] = 0;
    place_ground_.push_back(1);
    if (opt_.find_traps) leads_out_.push_back(0);
    buckets_[0].push_back(1);
    Touch(start.hero);

    // The quickest way needs no look at places reached later than it.
    const std::size_t box_slack = std::size_t(message_blocks_) * MESSAGE_BOX_FRAMES;
    for (std::size_t frame = 0; frame < buckets_.size(); ++frame) {
        if (opt_.aim == Aim::Fastest && out_.fastest_goal.found &&
            frame > std::size_t(out_.fastest_goal.play_frames) + box_slack)
            break;
        for (std::size_t i = 0; i < buckets_[frame].size(); ++i) {
            const std::uint32_t idx = buckets_[frame][i];
            Ground& g = ground_[idx - 1];
            // A better way into the same place came later: that one is looked at.
            if (place_ground_[g.place] != idx) continue;
            if (ground_.size() >= opt_.max_nodes) {
                out_.node_limit_reached = true;
                frame = buckets_.size();
                break;
            }
            g.expansions += 1;
            Expand(idx);
        }
        std::vector<std::uint32_t>().swap(buckets_[std::min(frame, buckets_.size() - 1)]);
    }
    out_.nodes = ground_.size();
    out_.steps = steps_;
    if (opt_.find_traps && !out_.node_limit_reached) FindTraps();
    for (std::size_t c = 0; c < touched_.size(); ++c)
        if (touched_[c]) out_.cells_touched.insert(int(c));

    for (std::size_t w = 0; w < sim_.WorldCount(); ++w) {
        for (const CellChange& ch : sim_.World(std::uint32_t(w)).changes) {
            const int c = ch.cell / kw::GRID_ROWS, r = ch.cell % kw::GRID_ROWS;
            const std::string& base = level_.grid[c][r][0];
            if (IsCollectable(base) && std::strcmp(ch.code, "0") == 0) out_.collectables_taken.insert(ch.cell);
            if ((base == "N" || base == "O" || base == "P") && ch.code[0] == 'P' && ch.code[1] != 0)
                out_.blocks_taken.insert(ch.cell);
            if (base == "0" && std::strcmp(ch.code, "A") == 0) out_.laid_coins.insert(ch.cell);
        }
    }
    if (out_.best_goal.found) {
        for (const CellChange& ch : sim_.World(out_.best_goal_world).changes) {
            const int c = ch.cell / kw::GRID_ROWS, r = ch.cell % kw::GRID_ROWS;
            const std::string& base = level_.grid[c][r][0];
            if (IsCollectable(base) && std::strcmp(ch.code, "0") == 0) out_.best_goal_collected.insert(ch.cell);
            if ((base == "N" || base == "O" || base == "P") && ch.code[0] == 'P' && ch.code[1] != 0)
                out_.best_goal_blocks.insert(ch.cell);
        }
    }
    out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return out_;
}

void Searcher::FindTraps() {
    const std::size_t n = place_ground_.size();
    // The places that lead out: backwards from those with a move to the
    // goal, over the moves between places.
    std::vector<std::uint32_t> in_start(n + 1, 0), in_list(edges_.size());
    std::vector<std::uint32_t> out_count(n, 0);
    for (const auto& [from, to] : edges_) {
        ++in_start[to + 1];
        ++out_count[from];
    }
    for (std::size_t i = 0; i < n; ++i) in_start[i + 1] += in_start[i];
    {
        std::vector<std::uint32_t> fill(in_start.begin(), in_start.end() - 1);
        for (const auto& [from, to] : edges_) in_list[fill[to]++] = from;
    }
    std::vector<std::uint8_t> out(n, 0);
    std::vector<std::uint32_t> queue;
    for (std::uint32_t p = 0; p < n; ++p)
        if (leads_out_[p]) {
            out[p] = 1;
            queue.push_back(p);
        }
    for (std::size_t q = 0; q < queue.size(); ++q)
        for (std::uint32_t i = in_start[queue[q]]; i < in_start[queue[q] + 1]; ++i)
            if (!out[in_list[i]]) {
                out[in_list[i]] = 1;
                queue.push_back(in_list[i]);
            }
    // Of the others, those from which every way ends with the hero melted
    // (no move keeps him standing somewhere) are no trap: he dies there
    // anyway. Peel them off from the places with no move left; what stays
    // can go round in it for ever (stand still, walk against a belt).
    std::vector<std::uint8_t> doomed(n, 0);
    queue.clear();
    for (std::uint32_t p = 0; p < n; ++p)
        if (!out[p] && out_count[p] == 0) {
            doomed[p] = 1;
            queue.push_back(p);
        }
    for (std::size_t q = 0; q < queue.size(); ++q)
        for (std::uint32_t i = in_start[queue[q]]; i < in_start[queue[q] + 1]; ++i) {
            const std::uint32_t p = in_list[i];
            if (!out[p] && !doomed[p] && --out_count[p] == 0) {
                doomed[p] = 1;
                queue.push_back(p);
            }
        }
    std::uint32_t first = 0;
    int count = 0;
    for (std::uint32_t p = 0; p < n; ++p) {
        if (out[p] || doomed[p]) continue;
        ++count;
        const Ground& g = ground_[place_ground_[p] - 1];
        if (first == 0 || g.frame < ground_[place_ground_[first - 1] - 1].frame) first = p + 1;
    }
    if (!first) return;
    Trap& t = out_.trap;
    t.found = true;
    t.places = count;
    const std::uint32_t idx = place_ground_[first - 1];
    const Ground& g = ground_[idx - 1];
    t.x = g.hero.x;
    t.y = g.hero.y;
    t.column = (g.hero.x + 8) / 16;
    t.row = (g.hero.y + 8) / 16;
    Trim(0);
    t.way = MakeRoute(idx, int(g.frame), int(g.play), g.score);
    t.way.loss = g.loss;
    std::vector<std::pair<int, int>> chain;
    for (std::uint32_t i = idx; i; i = ground_[i - 1].parent) {
        const HeroPhys& h = ground_[i - 1].hero;
        const std::pair<int, int> cell{(h.x + 8) / 16, (h.y + 8) / 16};
        if (chain.empty() || chain.back() != cell) chain.push_back(cell);
    }
    // A walk along one floor is told by where it began and ended.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::size_t n = t.stands.size();
        if (n >= 2 && t.stands[n - 1].second == it->second && t.stands[n - 2].second == it->second)
            t.stands.back() = *it;
        else
            t.stands.push_back(*it);
    }
}

}  // namespace

SearchOutcome Search(const LevelData& level_in, const SearchOptions& opt) {
    LevelData level = level_in;
    if (opt.open_arena) {
        for (int c = 1; c <= 38; ++c)
            for (int r = 4; r <= 25; ++r) {
                std::string& code = level.grid[c][r][0];
                if (code != "1" && (code != "2" || opt.without_glass)) code = "0";
            }
    }
    Searcher s(level, opt);
    return s.Run();
}

std::string ScriptLines(const std::vector<std::uint8_t>& buttons) {
    std::string out;
    std::size_t i = 0;
    while (i < buttons.size()) {
        std::size_t j = i;
        while (j < buttons.size() && (buttons[j] & BTN_MASK) == (buttons[i] & BTN_MASK)) ++j;
        std::string b;
        if (buttons[i] & BTN_LEFT) b += 'L';
        if (buttons[i] & BTN_RIGHT) b += 'R';
        if (buttons[i] & BTN_JUMP) b += 'J';
        if (b.empty()) b = "-";
        out += std::to_string(j - i) + " " + b + "\n";
        i = j;
    }
    return out;
}

}  // namespace kwtools::levelcheck
