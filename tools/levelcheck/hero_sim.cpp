/*
 * Plays the game's hero frame by frame over the game's own global grid, effect list and score, so
 * that a search can jump between situations. A situation is a packed hero, a score, a loss and the
 * id of a world, meaning the changed tiles plus the effects in flight. Restore loads one into the
 * globals, Step plays a frame and files the outcome, and the getters read it back. Equal worlds
 * are stored once and share an id. Because the globals are shared, two simulators used in turn
 * would disturb each other.
 */
#include "tools/levelcheck/hero_sim.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "core/controls.h"
#include "core/options.h"
#include "core/progress.h"
#include "play/blocks.h"
#include "core/effects.h"
#include "play/levelgrid.h"
#include "play/secret.h"

namespace kwtools::levelcheck {

namespace {

constexpr int CELL = 16;
constexpr int CELLS = kw::GRID_COLUMNS * kw::GRID_ROWS;

enum EffectKind : std::uint8_t { FX_EMPTY = 1, FX_MESSAGE = 2, FX_COIN = 3, FX_FIRE = 4, FX_REVEAL = 5 };

// Counts down a column before going on to the next; cell / GRID_ROWS and cell % GRID_ROWS give
// column and row back.
int CellIndex(int c, int r) { return c * kw::GRID_ROWS + r; }

// Unused places are filled with zeros, because Intern puts both characters of a code into its
// keys, however short the text is.
void SetCode(char (&dst)[3], const std::string& s) {
    dst[0] = s.size() > 0 ? s[0] : 0;
    dst[1] = s.size() > 1 ? s[1] : 0;
    dst[2] = 0;
}

// Tiles whose change changes where the hero can go: a hidden block, solid
// only from below until it is hit, is solid everywhere afterwards; the hidden
// secret block opens and becomes the secret portal. (Items, hazards, sparks
// and prize blocks change the score or the stun, which the search weighs by
// the score and the hero's own state.)
bool MovementTile(const std::string& base) { return base == "P" || base == "d"; }

// Copies a value's bytes as they lie in memory, so the type must be plain data without padding,
// whose content could differ between equal values. EffectRec fits: four one-byte and two two-byte
// fields fill its 8 bytes.
template <class T>
void AppendRaw(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

// Each button has four bits: its state in bits 0 and 1, a press not yet answered in bit 2, held in
// the last frame in bit 3. Pressed from rest, a button goes from 0 to 9 (down 1, held 8) with a
// hit. Let go, it becomes 2. Pressed again at once, it becomes 12 (up 0, pending 4, held 8)
// without a hit, and if still held it is 9 with a hit one frame later.
std::uint16_t StepKeys(std::uint16_t keys, std::uint8_t buttons, bool down[3], bool hit[3]) {
    static constexpr std::uint8_t bit[3] = {BTN_LEFT, BTN_RIGHT, BTN_JUMP};
    std::uint16_t out = 0;
    for (int b = 0; b < 3; ++b) {
        const unsigned k = (keys >> (4 * b)) & 15u;
        unsigned state = k & 3u;
        bool pending = (k & 4u) != 0;
        const bool was = (k & 8u) != 0;
        const bool now = (buttons & bit[b]) != 0;
        pending = pending || (now && !was);  // the key went down: its hit count grows
        hit[b] = false;
        switch (state) {
        case KEY_UP:
            // The hit count is asked (and cleared) only in the up state.
            if (pending) {
                // This does not ask whether the button is still held, so a one-frame tap made in
                // the released frame still gives its hit and a frame of down.
                state = KEY_DOWN;
                hit[b] = true;
            }
            pending = false;
            break;
        case KEY_DOWN:
            if (!now) state = KEY_RELEASED;
            break;
        default:  // released: the button is not read in this frame
            // pending is left as it is, which carries a press made in this frame over to the up
            // state of the next.
            state = KEY_UP;
            break;
        }
        down[b] = state == KEY_DOWN;
        out = std::uint16_t(out | ((state | (pending ? 4u : 0u) | (now ? 8u : 0u)) << (4 * b)));
    }
    return out;
}

// direction is left out, so two heroes who differ only in where they face count as the same.
bool HeroPhys::operator==(const HeroPhys& o) const {
    return x == o.x && y == o.y && stun == o.stun && invincibility == o.invincibility &&
           gravity_counter == o.gravity_counter && g_delay == o.g_delay && bounds == o.bounds && keys == o.keys;
}

// Sets up the game's globals, then files the unchanged level as world 0, which is what the freshly
// installed grid shows.
HeroSim::HeroSim(const LevelData& level) : level_(level), hero_(kw::HeroImages::Skip), current_(CELLS) {
    kw::current_world = level.world;
    kw::current_level = level.level;
    kw::play_mode = kw::PLAY_SINGLE_LEVEL;
    kw::input_blocked = 0;
    // The game's default options, as a fresh "options.xml" has them (the
    // runner's replays start with one): up jumps too, releasing jump cuts
    // the rise.
    kw::options = {};
    kw::effect_list.Clear();
    level_.Install();
    has_hidden_blocks_ = !level_.Cells("P").empty();
    hero_.read_controls = false;
    hero_.drawing = false;
    hero_.gravity_delay = kw::player::GravityDelayForWorld(level.world);
    WorldState empty;
    Intern(std::move(empty));
    world_id_ = 0;
}

HeroPhys HeroSim::StartHero() const {
    // The entry portal makes a hero with every bound set at the start cell's corner.
    HeroPhys h;
    h.x = std::int16_t(level_.start_column * CELL);
    h.y = std::int16_t(level_.start_row * CELL);
    return h;
}

// An empty entry in current_ means that the cell has its loaded tile. The pointer leads into
// current_ or level_ and is good only until that text changes.
const char* HeroSim::Expected(int cell) const {
    if (!current_[std::size_t(cell)].empty()) return current_[std::size_t(cell)].c_str();
    const int c = cell / kw::GRID_ROWS, r = cell % kw::GRID_ROWS;
    return level_.grid[c][r][0].c_str();
}

std::string HeroSim::CodeIn(std::uint32_t world_id, int column, int row) const {
    const int cell = CellIndex(column, row);
    for (const CellChange& ch : worlds_[world_id].changes)
        if (ch.cell == cell) return std::string(ch.code);
    return level_.grid[column][row][0];
}

// Finds equal worlds by a byte key of changes and effects. The changes must come sorted by cell,
// or one set could get two keys. The two smaller keys hold just the hidden blocks, and of these
// just the secret ones, so worlds that differ only in other tiles or in effects share phys_id and
// secret_id.
std::uint32_t HeroSim::Intern(WorldState&& w) {
    std::string key, phys, secret;
    key.reserve(w.changes.size() * 5 + w.effects.size() * 8);
    for (const CellChange& ch : w.changes) {
        AppendRaw(key, ch.cell);
        key.append(ch.code, 2);
        const int c = ch.cell / kw::GRID_ROWS, r = ch.cell % kw::GRID_ROWS;
        if (MovementTile(level_.grid[c][r][0])) {
            AppendRaw(phys, ch.cell);
            phys.append(ch.code, 2);
            if (level_.grid[c][r][0] == "d") {
                AppendRaw(secret, ch.cell);
                secret.append(ch.code, 2);
            }
        }
    }
    key.push_back('|');
    phys.push_back('|');
    for (const EffectRec& e : w.effects) AppendRaw(key, e);
    auto it = world_index_.find(key);
    if (it != world_index_.end()) return it->second;
    for (const EffectRec& e : w.effects)
        if (e.kind == FX_REVEAL || ((e.kind == FX_COIN || e.kind == FX_FIRE) && has_hidden_blocks_)) w.unsettled = true;
    // The size is read before emplace inserts, so a new key gets the next number from 0 up, while
    // a known key keeps its own.
    auto [pit, inserted] = phys_index_.emplace(std::move(phys), std::uint32_t(phys_index_.size()));
    w.phys_id = pit->second;
    auto [sit, added] = secret_index_.emplace(std::move(secret), std::uint32_t(secret_index_.size()));
    w.secret_id = sit->second;
    const std::uint32_t id = std::uint32_t(worlds_.size());
    worlds_.push_back(std::move(w));
    world_index_.emplace(std::move(key), id);
    return id;
}

// Takes the grid from the current world to another by touching just the cells in their two lists:
// first the old changes are undone, then the new ones laid on, so a cell in both ends with the new
// code. This relies on the grid showing world_id_ on entry.
void HeroSim::ApplyWorld(std::uint32_t id) {
    if (id != world_id_) {
        for (const CellChange& ch : worlds_[world_id_].changes) {
            const int c = ch.cell / kw::GRID_ROWS, r = ch.cell % kw::GRID_ROWS;
            kw::level_grid[c][r][0] = level_.grid[c][r][0];
            kw::level_grid[c][r][2] = level_.grid[c][r][2];
            current_[ch.cell].clear();
        }
        for (const CellChange& ch : worlds_[id].changes) {
            const int c = ch.cell / kw::GRID_ROWS, r = ch.cell % kw::GRID_ROWS;
            kw::level_grid[c][r][0] = ch.code;
            current_[ch.cell] = ch.code;
        }
        world_id_ = id;
    }
    // The effects are rebuilt every time: a step moves them on.
    kw::effect_list.Clear();
    for (const EffectRec& e : worlds_[id].effects) {
        switch (e.kind) {
        case FX_EMPTY:
        case FX_MESSAGE: {
            std::shared_ptr<kw::hitblock> b;
            if (e.kind == FX_EMPTY) {
                b = std::make_shared<kw::emptyBlock>();
            } else {
                auto m = std::make_shared<kw::hitMsgBlock>();
                // Step packs rogue and delayer into one byte. A delayer of 5 with rogue 1 is saved
                // as 5 + 16 = 21; here 21 >> 4 gives the 1 and 21 & 15 the 5.
                m->rogue = (e.b >> 4) & 1;
                b = m;
            }
            b->x = e.x;
            b->y = e.y;
            b->direction = e.direction;
            b->gravity_counter = e.a;
            b->delayer = e.b & 15;
            kw::effect_list.AddLast(b);
            break;
        }
        case FX_COIN:
        case FX_FIRE: {
            std::shared_ptr<kw::prizeAdder> w;
            if (e.kind == FX_COIN)
                w = std::make_shared<kw::prizeCoin>();
            else
                w = std::make_shared<kw::prizeFire>();
            // Step tells the two kinds apart by this text when it saves them, so it must agree
            // with the class made above.
            w->dataType = e.kind == FX_COIN ? "A" : "Q";
            w->x = e.x;
            w->y = e.y;
            w->direction = e.direction;
            w->delayer = e.a;
            kw::effect_list.AddLast(w);
            break;
        }
        case FX_REVEAL: {
            auto r = std::make_shared<kw::SecretReveal>();
            r->x = e.x;
            r->y = e.y;
            r->counter = e.a;
            kw::effect_list.AddLast(r);
            break;
        }
        default: break;
        }
    }
}

void HeroSim::Restore(const HeroPhys& h, int score, std::uint32_t world_id, int loss) {
    kw::HeroState& s = hero_.State();
    s.x = h.x;
    s.y = h.y;
    s.stunCounter = h.stun;
    s.invincibility_counter = h.invincibility;
    s.gravity_counter = h.gravity_counter;
    s.g_delay = h.g_delay;
    s.left_bound = h.bounds & 1;
    s.right_bound = (h.bounds >> 1) & 1;
    s.bottom_bound = (h.bounds >> 2) & 1;
    s.top_bound = (h.bounds >> 3) & 1;
    s.direction = h.direction;
    s.melting_animation = 0;
    s.melting_animation_counter = 0;
    s.freeze_movement = 0;
    // Step copies touched_goal into its events, so an old value left here could be reported as a
    // goal of the next frame.
    s.touched_goal = kw::GOAL_NONE;
    keys_ = h.keys;
    loss_ = loss;
    kw::score = score;
    ApplyWorld(world_id);
}

// The counterpart of Restore, with the same bit order. With the bottom bound clear and the other
// three set, bounds is 1 + 2 + 8 = 11, which Standing() accepts when gravity_counter is 0. The
// casts narrow, so positions must fit in 16 bits and the small counters in 8.
HeroPhys HeroSim::Hero() const {
    const kw::HeroState& s = hero_.State();
    HeroPhys h;
    h.x = std::int16_t(s.x);
    h.y = std::int16_t(s.y);
    h.stun = std::int16_t(s.stunCounter);
    h.invincibility = std::int16_t(s.invincibility_counter);
    h.gravity_counter = std::int8_t(s.gravity_counter);
    h.g_delay = std::int8_t(s.g_delay);
    h.bounds = std::uint8_t((s.left_bound & 1) | ((s.right_bound & 1) << 1) | ((s.bottom_bound & 1) << 2) |
                            ((s.top_bound & 1) << 3));
    h.keys = keys_;
    h.direction = std::int8_t(s.direction);
    return h;
}

int HeroSim::Score() const { return kw::score; }

// The corners are inclusive and cut to the grid, so callers may ask beyond its edge. Cells are
// compared with the current world, not the loaded level. Finds are appended unchecked, so
// overlapping windows give duplicates, which Step removes.
bool HeroSim::ScanWindow(int c0, int r0, int c1, int r1, std::vector<CellChange>& found) {
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, kw::GRID_COLUMNS - 1);
    r1 = std::min(r1, kw::GRID_ROWS - 1);
    bool any = false;
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            const int cell = CellIndex(c, r);
            const std::string& now = kw::level_grid[c][r][0];
            if (now != Expected(cell)) {
                CellChange ch;
                ch.cell = std::uint16_t(cell);
                SetCode(ch.code, now);
                found.push_back(ch);
                any = true;
            }
        }
    }
    return any;
}

StepEvents HeroSim::Step(std::uint8_t buttons, bool held) {
    StepEvents ev;
    kw::HeroState& s = hero_.State();
    const int x0 = s.x, y0 = s.y;

    const int score0 = kw::score;
    // Taken before the frame. If it holds and the frame neither changes the score nor leaves an
    // effect, the search of the grid can be left out.
    const bool quiet = kw::effect_list.IsEmpty() && s.invincibility_counter == 0;

    // Where the effects are before they move, and which ones exist.
    std::vector<const plat::Object*> before;
    // Filled both before and after the step, so that the search also covers the place of an effect
    // that ended in this frame.
    std::vector<std::pair<int, int>> effect_cells;
    if (!quiet) kw::effect_list.Walk([&](const plat::ObjectPtr& o, const plat::LinkPtr&) {
        before.push_back(o.get());
        if (auto* e = dynamic_cast<kw::eyecandy*>(o.get())) effect_cells.emplace_back(int(e->x) / CELL, int(e->y) / CELL);
    });

    // The effect pass: blocks, walkers and reveals take their step.
    if (!before.empty()) kw::StepGridEffects();

    // The hero's timers, then his movement.
    bool down[3], hit[3];
    keys_ = StepKeys(keys_, buttons, down, hit);
    hero_.input = kw::HeroInput::Buttons(down[KEY_LEFT], down[KEY_RIGHT], hit[KEY_JUMP], down[KEY_JUMP]);
    hero_.StepTimers();
    if (!held) hero_.Movement();
    ev.goal = s.touched_goal;
    // Counted per frame and only downwards: a fall from 500 to 300 adds 200, and a later rise to
    // 400 takes nothing back.
    if (kw::score < score0) loss_ += score0 - kw::score;
    // Nothing was collected, burnt or hit (each of those scores or makes an
    // effect): the level is as it was.
    if (quiet && !paranoid && kw::score == score0 && kw::effect_list.IsEmpty()) return ev;

    // Keep the grid effects, drop the pictures.
    std::vector<EffectRec> effects;
    // Links are gathered here and removed after the walk, so that the list does not change while
    // it is being walked.
    std::vector<plat::LinkPtr> drop;
    kw::effect_list.Walk([&](const plat::ObjectPtr& o, const plat::LinkPtr& link) {
        const bool is_new = std::find(before.begin(), before.end(), o.get()) == before.end();
        EffectRec rec;
        // A hitMsgBlock is also a hitblock, as ApplyWorld shows by storing one as the other, so it
        // must be tested first or it would be saved as an empty block.
        if (auto* m = dynamic_cast<kw::hitMsgBlock*>(o.get())) {
            rec.kind = FX_MESSAGE;
            rec.a = std::int8_t(m->gravity_counter);
            rec.b = std::int8_t((m->delayer & 15) | ((m->rogue & 1) << 4));
            if (is_new) {
                ev.message_cell = CellIndex(int(m->x) / CELL, int(m->y) / CELL);
                ev.message_explodes = m->rogue != 0;
            }
        } else if (auto* b = dynamic_cast<kw::hitblock*>(o.get())) {
            rec.kind = FX_EMPTY;
            rec.a = std::int8_t(b->gravity_counter);
            rec.b = std::int8_t(b->delayer & 15);
            // Message blocks took the branch above and are not in this count.
            if (is_new) ev.blocks_hit += 1;
        } else if (auto* w = dynamic_cast<kw::prizeAdder*>(o.get())) {
            rec.kind = w->dataType == "A" ? FX_COIN : FX_FIRE;
            rec.a = std::int8_t(w->delayer);
        } else if (auto* r = dynamic_cast<kw::SecretReveal*>(o.get())) {
            rec.kind = FX_REVEAL;
            rec.a = std::int8_t(r->counter);
            if (is_new) ev.secret_cell = CellIndex(int(r->x) / CELL, int(r->y) / CELL);
        } else {
            drop.push_back(link);
            return;
        }
        auto* e = static_cast<kw::eyecandy*>(o.get());
        rec.direction = std::int8_t(e->direction);
        rec.x = std::int16_t(e->x);
        rec.y = std::int16_t(e->y);
        effects.push_back(rec);
        effect_cells.emplace_back(int(e->x) / CELL, int(e->y) / CELL);
    });
    for (const plat::LinkPtr& l : drop) l->Remove();

    // What changed in the grid: around the hero's way and the effects.
    std::vector<CellChange> found;
    if (paranoid) {
        ScanWindow(0, 0, kw::GRID_COLUMNS - 1, kw::GRID_ROWS - 1, found);
    } else {
        // The window spans the way from the old place to the new one, with a margin. For a hero
        // resting at x = 48 it takes columns (48 - 24) / 16 = 1 to (48 + 40) / 16 = 5, two on
        // either side of column 3.
        const int xa = std::min(x0, s.x), xb = std::max(x0, s.x);
        const int ya = std::min(y0, s.y), yb = std::max(y0, s.y);
        ScanWindow((xa - 24) / CELL, (ya - 24) / CELL, (xb + 40) / CELL, (yb + 40) / CELL, found);
        for (auto [c, r] : effect_cells) ScanWindow(c - 1, r - 1, c + 1, r + 1, found);
    }

    const WorldState& cur = worlds_[world_id_];
    // A world whose last effect has just ended does not stop here: it has to move to the id of the
    // world without effects.
    if (found.empty() && effects.empty() && cur.effects.empty()) return ev;  // nothing moved in the level

    // unique drops only neighbouring duplicates, hence the sort, which the merge below needs as
    // well. The copies of a cell agree, as the grid does not change between the scans.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(),
                            [](const CellChange& a, const CellChange& b) { return a.cell == b.cell; }),
                found.end());
    WorldState next;
    next.effects = std::move(effects);
    {
        // Merge the current changes with what was found; a cell back at its
        // loaded tile is no change.
        std::size_t i = 0, j = 0;
        auto push = [&](const CellChange& ch) {
            const int c = ch.cell / kw::GRID_ROWS, r = ch.cell % kw::GRID_ROWS;
            if (level_.grid[c][r][0] != ch.code) next.changes.push_back(ch);
        };
        // Both lists rise by cell, so the result does too, as Intern needs. With cells 40 and 52
        // in cur and 52 and 60 in found, 40 comes from cur, then 52 and 60 from found; cur's own
        // 52 is skipped, so the newer tile wins.
        while (i < cur.changes.size() || j < found.size()) {
            if (j == found.size() || (i < cur.changes.size() && cur.changes[i].cell < found[j].cell)) {
                push(cur.changes[i++]);
            } else if (i == cur.changes.size() || found[j].cell < cur.changes[i].cell) {
                push(found[j++]);
            } else {
                push(found[j++]);
                ++i;
            }
        }
    }
    // An effect in flight counts as a change by itself. cur must not be used after the next
    // statement, because Intern may grow worlds_ and move what cur refers to.
    ev.changed = !found.empty() || next.effects.size() != cur.effects.size() || !next.effects.empty();
    const std::uint32_t id = Intern(std::move(next));
    // The grid already shows the new world: only the bookkeeping follows.
    for (const CellChange& ch : worlds_[world_id_].changes) current_[ch.cell].clear();
    // current_ must match the grid again before the next frame, since ScanWindow takes a
    // difference between them for a new change.
    for (const CellChange& ch : worlds_[id].changes) current_[ch.cell] = ch.code;
    world_id_ = id;
    return ev;
}

}  // namespace kwtools::levelcheck
