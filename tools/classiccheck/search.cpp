#include "tools/classiccheck/search.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "classic/retrocells.h"
#include "classic/retrolayout.h"
#include "classic/retroplayer.h"
#include "core/progress.h"

namespace kwclassic {

namespace {

constexpr int BUTTONS = 3;  // left, right, jump
constexpr std::uint8_t BUTTON_BITS[BUTTONS] = {BTN_LEFT, BTN_RIGHT, BTN_JUMP};
// A place whose way in improves is looked at again at most this often.
constexpr int MAX_REVISITS = 6;
// Combinations of hidden blocks hit kept for one place of the hero.
constexpr int MAX_COMBINATIONS = 6;
// The button masks a player may hold.
constexpr std::uint8_t MASKS[] = {0, BTN_LEFT, BTN_RIGHT, BTN_JUMP, BTN_LEFT | BTN_JUMP, BTN_RIGHT | BTN_JUMP};

// What the controller makes of the buttons. A button let go reads as
// released for one frame and as up in the next, without looking at the key;
// so a press is seen at once only when the button has been up for two
// frames. The search presses only then; the replay runs the controller's
// own steps.
struct ButtonState {
    std::uint8_t held = 0;
    std::uint8_t age[BUTTONS] = {2, 2, 2};  // frames since let go, at most 2

    // Whether holding `mask` in the next frame is seen as the player means it.
    bool Allows(std::uint8_t mask) const {
        for (int b = 0; b < BUTTONS; ++b)
            if ((mask & BUTTON_BITS[b]) && !(held & BUTTON_BITS[b]) && age[b] < 2) return false;
        return true;
    }
    // The hero's input for a frame that holds `mask`, and the state after it.
    kw::RetroInput Step(std::uint8_t mask) {
        kw::RetroInput in;
        const bool l = mask & BTN_LEFT, r = mask & BTN_RIGHT;
        in.left = l && !r;
        in.right = r && !l;
        in.jump = (mask & BTN_JUMP) ? 1 : 0;
        in.left_hit = l && !(held & BTN_LEFT);
        in.right_hit = r && !(held & BTN_RIGHT);
        for (int b = 0; b < BUTTONS; ++b) {
            if (mask & BUTTON_BITS[b])
                age[b] = 0;
            else if (age[b] < 2)
                ++age[b];
        }
        held = mask;
        return in;
    }
};

// The controller's own steps for one button, as the keyboard controller runs
// them (up, hit, held, released), for the replay.
struct ControllerButton {
    enum State { UP, HIT, HELD, RELEASED } state = UP;
    bool down = false;
    int presses = 0;  // key-down events not yet asked for
    void Feed(bool now_down) {
        if (now_down && !down) ++presses;
        down = now_down;
    }
    void Update() {
        switch (state) {
        case UP:
            if (presses > 0) state = HIT;
            presses = 0;
            break;
        case HIT:
        case HELD: state = down ? HELD : RELEASED; break;
        case RELEASED: state = UP; break;
        }
    }
    bool Held() const { return state == HIT || state == HELD; }
    bool Hit() const { return state == HIT; }
};

struct Node {
    kw::RetroPlayerState hero;
    ButtonState buttons;
    int score = 0;
    int lowest = 0;
    CellsPtr cells;
    int parent = -1;
    std::uint8_t mask = 0;  // held in every frame of the step that led here
    int step_frames = 0;    // frames of that step
    int frame = 0;          // frames since the hero was made
};

enum class Outcome { None, Cleared, Secret, Lost };

// The places of the level whose state changes how the hero moves: hidden
// blocks (solid once hit) and hidden secret blocks. The coins and hazards he
// picks up do not, nor do question blocks, solid before and after a hit.
std::vector<int> MovingCells(const Cells& cells) {
    std::vector<int> out;
    for (int i = 0; i < int(cells.size()); ++i) {
        const std::uint8_t b = cells[std::size_t(i)];
        if (b == 0x0E || b == 0x14) out.push_back(i);
    }
    return out;
}

// What touching a cell gains (nothing for a hazard).
int TouchValue(std::uint8_t b) {
    if (b == NO_CODE) return 0;
    const int v = kw::RetroCell(kw::RetroByteText(b)).touch.score_change;
    return v > 0 ? v : 0;
}

// What a cell is worth: its item, or a block's head hit.
int ItemValue(std::uint8_t b) {
    if (b == NO_CODE) return 0;
    const kw::RetroCellInfo& cell = kw::RetroCell(kw::RetroByteText(b));
    if (cell.touch.score_change > 0) return cell.touch.score_change;
    if (!cell.head.becomes.empty()) return cell.head.score_change;
    return 0;
}

class Searcher {
public:
    Searcher(const std::vector<std::string>& level_cells, int sc, int sr, const SearchOptions& o)
        : options_(o), start_(GridFromLevel(level_cells)), moving_(MovingCells(*start_)) {
        result_.start_column = sc;
        result_.start_row = sr + kw::RETRO_ROW_SHIFT;
        hero_ = std::make_unique<kw::RetroPlayer>(16 * sc, 16 * (sr + kw::RETRO_ROW_SHIFT), kw::RetroImages::Skip);
        hero_->read_controls = false;
        hero_->field = &field_;
        reached_.assign(std::size_t(kw::RETRO_ROWS), std::string(std::size_t(kw::RETRO_COLUMNS), ' '));
    }

    LevelSearch Run() {
        for (const std::uint8_t b : *start_) result_.item_points += ItemValue(b);

        // The hero's first frame reads no buttons.
        Node root;
        root.hero = hero_->State();
        root.score = root.lowest = options_.entry_score;
        root.cells = start_;
        Node first = root;
        first.step_frames = 0;
        first.mask = 0;
        const Outcome o = Simulate(first, 0, false);
        first.parent = -1;
        if (o != Outcome::None) {
            Record(o, first);
        } else {
            Push(std::move(first));
        }

        while (!queue_.empty()) {
            const auto [frame, seq, index] = queue_.top();
            queue_.pop();
            if (int(nodes_.size()) >= options_.max_places) {
                result_.bounded = true;
                break;
            }
            if (stale_.count(index)) continue;
            Expand(index);
        }
        result_.places = long(nodes_.size());
        for (int r = 0; r < kw::RETRO_ROWS; ++r)
            for (int c = 0; c < kw::RETRO_COLUMNS; ++c)
                if (reached_[std::size_t(r)][std::size_t(c)] != ' ')
                    result_.reached_points += TouchValue((*start_)[std::size_t((r + kw::RETRO_ROW_SHIFT) * GRID_W + c)]);
        for (int i : hit_blocks_) result_.reached_points += ItemValue((*start_)[std::size_t(i)]);
        result_.reached = reached_;
        return std::move(result_);
    }

private:
    static bool DecisionFrame(const kw::RetroPlayerState& s) {
        if (s.x_counter == 0) return true;
        // The quick move: a press while a step off a ledge is under way.
        return s.jump_counter == 0 && s.y_counter == 0 && std::abs(s.x_counter) <= kw::RetroPlayer::STEP_FRAMES &&
               !s.bottom_detect && s.allow_quick_move;
    }

    void Expand(int index) {
        for (const std::uint8_t mask : MASKS) {
            const Node& from = nodes_[std::size_t(index)];
            if (!from.buttons.Allows(mask)) continue;
            Node next = from;
            next.parent = index;
            next.mask = mask;
            next.step_frames = 0;
            const Outcome o = Simulate(next, mask, true);
            if (o != Outcome::None) {
                Record(o, next);
                continue;
            }
            Push(std::move(next));
        }
    }

    // Plays frames holding `mask` from the node's state until the next frame
    // in which the buttons matter again (or an outcome).
    Outcome Simulate(Node& n, std::uint8_t mask, bool until_decision) {
        field_.Reset(n.cells);
        do {
            hero_->State() = n.hero;
            hero_->input = n.buttons.Step(mask);
            kw::score = n.score;
            hero_->update();
            n.hero = hero_->State();
            n.score = kw::score;
            n.lowest = std::min(n.lowest, n.score);
            ++n.step_frames;
            ++n.frame;
            if (n.hero.x_counter % 8 == 0 && n.hero.y_counter % 8 == 0) {
                const int c = n.hero.x / 16, r = n.hero.y / 16 - kw::RETRO_ROW_SHIFT;
                if (r >= 0 && r < kw::RETRO_ROWS && c >= 0 && c < kw::RETRO_COLUMNS)
                    reached_[std::size_t(r)][std::size_t(c)] = '+';
            }
            if (n.score == 0) {
                n.cells = field_.cells;
                return Outcome::Lost;
            }
            if (n.hero.level_clear) {
                n.cells = field_.cells;
                return Outcome::Cleared;
            }
            if (n.hero.secret_level) {
                n.cells = field_.cells;
                return Outcome::Secret;
            }
        } while (until_decision && !DecisionFrame(n.hero));
        n.cells = field_.cells;
        if (field_.changed) NoteHitBlocks(*n.cells);
        return Outcome::None;
    }

    void NoteHitBlocks(const Cells& cells) {
        for (int i : moving_)
            if (cells[std::size_t(i)] != (*start_)[std::size_t(i)]) hit_blocks_.insert(i);
    }

    std::string Key(const Node& n) const {
        std::string k;
        k.reserve(40 + moving_.size());
        const kw::RetroPlayerState& h = n.hero;
        const int values[] = {h.x,           h.y,          h.x_counter,   h.y_counter,   h.surpress_auto,
                              h.jump_counter, h.left_detect, h.right_detect, h.top_detect, h.bottom_detect,
                              h.started,     h.allow_quick_move};
        for (int v : values) {
            k.push_back(char(v & 0xFF));
            k.push_back(char((v >> 8) & 0xFF));
        }
        k.push_back(char(n.buttons.held));
        for (int b = 0; b < BUTTONS; ++b) k.push_back(char(n.buttons.age[b]));
        for (int i : moving_) k.push_back(char((*n.cells)[std::size_t(i)]));
        return k;
    }

    void Push(Node&& n) {
        std::string key = Key(n);
        auto it = seen_.find(key);
        if (it == seen_.end() && !moving_.empty()) {
            // Hidden blocks hit in every combination could multiply the
            // places without end: a place of the hero keeps the first few
            // combinations that reach it (the secret block's state is
            // always told apart).
            std::string place = key.substr(0, key.size() - moving_.size());
            for (std::size_t i = 0; i < moving_.size(); ++i)
                if ((*start_)[std::size_t(moving_[i])] == 0x14) place.push_back(key[key.size() - moving_.size() + i]);
            int& combos = combos_[place];
            if (combos >= MAX_COMBINATIONS) return;
            ++combos;
        }
        if (it != seen_.end()) {
            Node& old = nodes_[std::size_t(it->second.index)];
            if (n.score <= old.score || it->second.revisits >= MAX_REVISITS) return;
            stale_.insert(it->second.index);
            ++it->second.revisits;
            it->second.index = int(nodes_.size());
        } else {
            seen_.emplace(std::move(key), Seen{int(nodes_.size()), 0});
        }
        nodes_.push_back(std::move(n));
        const int index = int(nodes_.size()) - 1;
        queue_.push({nodes_.back().frame, seq_++, index});
    }

    Way MakeWay(const Node& end) const {
        Way w;
        w.found = true;
        w.score = end.score;
        w.lowest = end.lowest;
        std::vector<std::pair<std::uint8_t, int>> steps;
        steps.push_back({end.mask, end.step_frames});
        for (int p = end.parent; p >= 0; p = nodes_[std::size_t(p)].parent)
            steps.push_back({nodes_[std::size_t(p)].mask, nodes_[std::size_t(p)].step_frames});
        std::reverse(steps.begin(), steps.end());
        for (const auto& [mask, frames] : steps)
            for (int i = 0; i < frames; ++i) w.frames.push_back(mask);
        return w;
    }

    void Record(Outcome o, const Node& n) {
        auto better_time = [](const Way& w, int frames) { return !w.found || frames < int(w.frames.size()); };
        auto better_score = [](const Way& w, int score, int frames) {
            return !w.found || score > w.score || (score == w.score && frames < int(w.frames.size()));
        };
        if (o == Outcome::Cleared) {
            if (better_time(result_.fastest, n.frame)) result_.fastest = MakeWay(n);
            if (better_score(result_.best, n.score, n.frame)) result_.best = MakeWay(n);
        } else if (o == Outcome::Secret) {
            if (better_time(result_.secret, n.frame)) result_.secret = MakeWay(n);
            if (better_score(result_.secret_best, n.score, n.frame)) result_.secret_best = MakeWay(n);
        } else if (o == Outcome::Lost && options_.want_lose) {
            if (better_time(result_.lose, n.frame)) result_.lose = MakeWay(n);
        }
    }

    struct Seen {
        int index;
        int revisits;
    };
    struct QueueEntry {
        int frame;
        long seq;
        int index;
        bool operator>(const QueueEntry& o) const { return frame != o.frame ? frame > o.frame : seq > o.seq; }
    };

    SearchOptions options_;
    CellsPtr start_;
    std::vector<int> moving_;
    CheckField field_;
    std::unique_ptr<kw::RetroPlayer> hero_;
    std::vector<Node> nodes_;
    std::unordered_map<std::string, Seen> seen_;
    std::unordered_map<std::string, int> combos_;
    std::unordered_set<int> stale_;
    std::unordered_set<int> hit_blocks_;
    std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<QueueEntry>> queue_;
    long seq_ = 0;
    std::vector<std::string> reached_;
    LevelSearch result_;
};


// The way with the most points, built item by item: from where the hero
// stands, the quickest way to the next point gained (without losing any on
// the way), again and again, then the quickest way to the top line. An item
// after which the top line can no longer be reached is left out.
class Collector {
public:
    Collector(const std::vector<std::string>& level_cells, int sc, int sr, const SearchOptions& o)
        : options_(o), start_(GridFromLevel(level_cells)), moving_(MovingCells(*start_)) {
        hero_ = std::make_unique<kw::RetroPlayer>(16 * sc, 16 * (sr + kw::RETRO_ROW_SHIFT), kw::RetroImages::Skip);
        hero_->read_controls = false;
        hero_->field = &field_;
    }

    Way Run() {
        Node root;
        root.hero = hero_->State();
        root.score = root.lowest = options_.entry_score;
        root.cells = start_;
        root.step_frames = 0;
        field_.Reset(root.cells);
        Step(root, 0);  // the first frame reads no buttons
        root.cells = field_.cells;
        root.step_frames = 1;
        std::vector<std::vector<Node>> segments;  // each ends where a point was gained
        Node at = root;
        Way best;
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            std::vector<Node> seg;
            const int base = at.score;
            // The next point without losing any on the way; failing that,
            // the next one worth more than what the way to it costs.
            score_in_key_ = false;
            if (Bfs(at, seg, [base](const Node& n, Outcome o) { return o == Outcome::None && n.score > base; },
                    [base](const Node& n, Outcome o) { return o != Outcome::None || n.score < base; })) {
                segments.push_back(seg);
                at = seg.back();
                continue;
            }
            score_in_key_ = true;
            const bool paid = Bfs(at, seg, [base](const Node& n, Outcome o) { return o == Outcome::None && n.score > base; },
                                  [](const Node&, Outcome o) { return o != Outcome::None; });
            score_in_key_ = false;
            if (paid) {
                segments.push_back(seg);
                at = seg.back();
                continue;
            }
            // No point left to gain: the way to the top line from here.
            std::vector<Node> exit;
            if (Bfs(at, exit, [](const Node&, Outcome o) { return o == Outcome::Cleared; },
                    [](const Node&, Outcome o) { return o == Outcome::Lost || o == Outcome::Secret; })) {
                best = Assemble(root, segments, exit);
                break;
            }
            // Trapped: the last item gained is left alone from now on.
            if (segments.empty()) break;
            const Node before = segments.size() > 1 ? segments[segments.size() - 2].back() : root;
            const Node& after = segments.back().back();
            for (std::size_t i = 0; i < after.cells->size(); ++i)
                if ((*after.cells)[i] != (*before.cells)[i]) forbidden_.push_back(int(i));
            segments.pop_back();
            at = before;
        }
        return best;
    }

private:
    static constexpr int MAX_ROUNDS = 600;

    static bool DecisionFrame(const kw::RetroPlayerState& s) {
        if (s.x_counter == 0) return true;
        return s.jump_counter == 0 && s.y_counter == 0 && std::abs(s.x_counter) <= kw::RetroPlayer::STEP_FRAMES &&
               !s.bottom_detect && s.allow_quick_move;
    }

    // One frame holding `mask`.
    Outcome Step(Node& n, std::uint8_t mask) {
        hero_->State() = n.hero;
        hero_->input = n.buttons.Step(mask);
        kw::score = n.score;
        hero_->update();
        n.hero = hero_->State();
        n.score = kw::score;
        n.lowest = std::min(n.lowest, n.score);
        ++n.frame;
        if (n.score == 0) return Outcome::Lost;
        if (n.hero.level_clear) return Outcome::Cleared;
        if (n.hero.secret_level) return Outcome::Secret;
        return Outcome::None;
    }

    bool Forbidden(const Cells& cells) const {
        for (int i : forbidden_)
            if (cells[std::size_t(i)] != (*start_)[std::size_t(i)]) return true;
        return false;
    }

    std::string Key(const Node& n) const {
        std::string k;
        const kw::RetroPlayerState& h = n.hero;
        const int values[] = {h.x, h.y, h.x_counter, h.y_counter, h.surpress_auto, h.jump_counter,
                              h.started, h.allow_quick_move};
        for (int v : values) {
            k.push_back(char(v & 0xFF));
            k.push_back(char((v >> 8) & 0xFF));
        }
        k.push_back(char(n.buttons.held));
        for (int b = 0; b < BUTTONS; ++b) k.push_back(char(n.buttons.age[b]));
        for (int i : moving_) k.push_back(char((*n.cells)[std::size_t(i)]));
        if (score_in_key_)
            for (int shift = 0; shift < 32; shift += 8) k.push_back(char((n.score >> shift) & 0xFF));
        return k;
    }

    // The quickest way from `from` to a place that `goal` accepts, never
    // through one that `prune` refuses; `out` gets the places of each step.
    template <class Goal, class Prune>
    bool Bfs(const Node& from, std::vector<Node>& out, Goal goal, Prune prune) {
        std::vector<Node> nodes;
        std::unordered_map<std::string, int> seen;
        std::priority_queue<std::pair<long, int>, std::vector<std::pair<long, int>>, std::greater<>> queue;
        Node first = from;
        first.parent = -1;
        nodes.push_back(first);
        seen.emplace(Key(first), 0);
        queue.push({0, 0});
        while (!queue.empty()) {
            const int index = queue.top().second;
            queue.pop();
            for (const std::uint8_t mask : MASKS) {
                if (!nodes[std::size_t(index)].buttons.Allows(mask)) continue;
                Node n = nodes[std::size_t(index)];
                n.parent = index;
                n.mask = mask;
                n.step_frames = 0;
                field_.Reset(n.cells);
                Outcome o = Outcome::None;
                do {
                    o = Step(n, mask);
                    ++n.step_frames;
                } while (o == Outcome::None && !DecisionFrame(n.hero) && n.score == nodes[std::size_t(index)].score);
                n.cells = field_.cells;
                if (goal(n, o) && !Forbidden(*n.cells)) {
                    std::vector<Node> path;
                    path.push_back(n);
                    for (int p = index; p > 0; p = nodes[std::size_t(p)].parent) path.push_back(nodes[std::size_t(p)]);
                    std::reverse(path.begin(), path.end());
                    out = std::move(path);
                    return true;
                }
                if (o != Outcome::None || prune(n, o) || Forbidden(*n.cells)) continue;
                std::string key = Key(n);
                if (seen.count(key)) continue;
                if (long(nodes.size()) >= options_.max_places) return false;
                seen.emplace(std::move(key), int(nodes.size()));
                nodes.push_back(std::move(n));
                queue.push({nodes.back().frame, int(nodes.size()) - 1});
            }
        }
        return false;
    }

    static Way Assemble(const Node& root, const std::vector<std::vector<Node>>& segments,
                        const std::vector<Node>& exit) {
        Way w;
        w.found = true;
        w.frames.push_back(0);
        auto add = [&w](const std::vector<Node>& seg) {
            for (const Node& n : seg)
                for (int i = 0; i < n.step_frames; ++i) w.frames.push_back(n.mask);
        };
        for (const auto& seg : segments) add(seg);
        add(exit);
        w.score = exit.back().score;
        w.lowest = root.lowest;
        for (const auto& seg : segments)
            for (const Node& n : seg) w.lowest = std::min(w.lowest, n.lowest);
        for (const Node& n : exit) w.lowest = std::min(w.lowest, n.lowest);
        return w;
    }

    SearchOptions options_;
    CellsPtr start_;
    std::vector<int> moving_;
    std::vector<int> forbidden_;
    bool score_in_key_ = false;
    CheckField field_;
    std::unique_ptr<kw::RetroPlayer> hero_;
};

}  // namespace

LevelSearch SearchLevel(const std::vector<std::string>& level_cells, int start_column, int start_row,
                        const SearchOptions& options) {
    LevelSearch result = Searcher(level_cells, start_column, start_row, options).Run();
    const Way collected = Collector(level_cells, start_column, start_row, options).Run();
    if (collected.found && (!result.best.found || collected.score > result.best.score)) result.best = collected;
    return result;
}

Replay PlayWay(const std::vector<std::string>& level_cells, int start_column, int start_row,
               const std::vector<std::uint8_t>& frames, int entry_score) {
    CheckField field;
    field.Reset(GridFromLevel(level_cells));
    kw::RetroPlayer hero(16 * start_column, 16 * (start_row + kw::RETRO_ROW_SHIFT), kw::RetroImages::Skip);
    hero.read_controls = false;
    hero.field = &field;
    ControllerButton buttons[BUTTONS];
    Replay out;
    kw::score = entry_score;
    out.lowest = entry_score;
    for (std::size_t j = 0; j < frames.size(); ++j) {
        // The first frame's buttons were flushed away when the hero was made.
        const std::uint8_t mask = j == 0 ? 0 : frames[j];
        for (int b = 0; b < BUTTONS; ++b) {
            buttons[b].Feed(mask & BUTTON_BITS[b]);
            buttons[b].Update();
        }
        const bool l = buttons[0].Held(), r = buttons[1].Held();
        hero.input = kw::RetroInput{};
        hero.input.left = l && !r;
        hero.input.right = r && !l;
        hero.input.jump = buttons[2].Held();
        hero.input.left_hit = buttons[0].Hit();
        hero.input.right_hit = buttons[1].Hit();
        hero.update();
        out.frames = int(j) + 1;
        out.lowest = std::min(out.lowest, kw::score);
        if (kw::score == 0) {
            out.lost = true;
            break;
        }
        if (hero.level_clear) {
            out.cleared = true;
            break;
        }
        if (hero.secret_level) {
            out.secret = true;
            break;
        }
    }
    out.score = kw::score;
    return out;
}

}  // namespace kwclassic
