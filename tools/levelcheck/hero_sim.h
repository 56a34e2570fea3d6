// The game's own hero stepped over the game's own grid, one frame at a time,
// with a state that can be saved and put back: what the search branches on.
//
// One frame is what level play does in a frame of play: the grid effects (the
// bumped blocks, prize walkers and secret reveals) take their step, then the
// hero's Update (timers) and Movement with the frame's buttons. The other
// effects only draw; they are dropped after every frame.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "play/hero.h"
#include "tools/levelcheck/level_data.h"

namespace kwtools::levelcheck {

// The buttons a player holds in a frame.
constexpr std::uint8_t BTN_LEFT = 1, BTN_RIGHT = 2, BTN_JUMP = 4;

// The game's controller reads a button once a frame: up, down (hit on the
// first frame), released for one frame after it is let go, then up again. A
// press that comes in the released frame is kept and counts one frame later.
// The hero therefore reads the script's buttons as they are only when every
// release lasts two frames or more; the search keeps the controller's state
// so that its ways play back in the game frame for frame.
constexpr int KEY_LEFT = 0, KEY_RIGHT = 1, KEY_JUMP = 2;
constexpr int KEY_UP = 0, KEY_DOWN = 1, KEY_RELEASED = 2;

// A frame of a script that a message box holds (the hero does not move);
// kept in the buttons of a way beside the three buttons.
constexpr std::uint8_t BTN_HELD = 0x80;
constexpr std::uint8_t BTN_MASK = BTN_LEFT | BTN_RIGHT | BTN_JUMP;

// A message box opens in the frame after its block is hit, grows open in 19
// frames, closes on a press of jump once fully open and shrinks closed in
// 19 more: the hero stands still for 38 frames, and jump is pressed in the
// 20th. The level's timer does not run meanwhile.
constexpr int MESSAGE_BOX_FRAMES = 38;
constexpr int MESSAGE_BOX_CONFIRM_FRAME = 20;

// The hero's moving state, packed (the pictures' counters are left out: they
// change nothing but the drawing).
struct HeroPhys {
    std::int16_t x = 0, y = 0;
    std::int16_t stun = 0;
    std::int16_t invincibility = 0;
    std::int8_t gravity_counter = 0;
    std::int8_t g_delay = 0;
    std::uint8_t bounds = 0x0F;  // bit 0 left, 1 right, 2 bottom, 3 top
    std::int8_t direction = 0;
    // The controller's state of left, right and jump, four bits each (see
    // KEY_* below): what the next frame's buttons will read as.
    std::uint16_t keys = 0;
    std::uint8_t pad[2] = {0, 0};

    bool Standing() const { return !(bounds & 4) && gravity_counter == 0; }
    // The state of one button: KEY_UP, KEY_DOWN or KEY_RELEASED.
    int KeyState(int button) const { return (keys >> (4 * button)) & 3; }
    bool operator==(const HeroPhys& o) const;
};
static_assert(sizeof(HeroPhys) == 16);

// A grid effect in flight.
struct EffectRec {
    std::uint8_t kind = 0;  // 1 emptyBlock, 2 hitMsgBlock, 3 prizeCoin, 4 prizeFire, 5 SecretReveal
    std::int8_t direction = 0;
    std::int8_t a = 0;  // gravity_counter / delayer / counter
    std::int8_t b = 0;  // delayer / rogue
    std::int16_t x = 0, y = 0;
};

// A cell whose tile differs from the level as loaded.
struct CellChange {
    std::uint16_t cell = 0;  // column * GRID_ROWS + row
    char code[3] = {0, 0, 0};
    bool operator<(const CellChange& o) const { return cell < o.cell; }
};

// What changed in the level since it was loaded.
struct WorldState {
    std::vector<CellChange> changes;  // sorted by cell
    std::vector<EffectRec> effects;   // in list order
    std::uint32_t phys_id = 0;        // the part that can change how the hero moves
    std::uint32_t secret_id = 0;      // of it the hidden secret block's state alone
    // The level still changes by itself in a way that can change where the
    // hero can go: a secret block opening into its portal, or a prize walker
    // on its way in a level with hidden blocks (it makes them solid).
    bool unsettled = false;
};

// What one frame brought.
struct StepEvents {
    int goal = kw::GOAL_NONE;  // the exit, the secret portal or the power item touched
    int message_cell = -1;     // a message block hit from below (cell index)
    bool message_explodes = false;  // its block was marked as a bomb
    int secret_cell = -1;      // a hidden secret block hit from below
    int blocks_hit = 0;        // blocks hit from below
    bool changed = false;      // the grid or the effects changed
};

// One frame of the controller: the buttons' new state from the old one and
// the buttons held now; `down` and `hit` get what the hero reads.
std::uint16_t StepKeys(std::uint16_t keys, std::uint8_t buttons, bool down[3], bool hit[3]);

class HeroSim {
public:
    // The level is installed into the game's grid; the hero uses the gravity
    // of the level's world.
    explicit HeroSim(const LevelData& level);

    const LevelData& level() const { return level_; }
    HeroPhys StartHero() const;

    // Puts the game back into a saved situation; `loss` is what the way
    // there has lost so far (Loss() adds to it).
    void Restore(const HeroPhys& hero, int score, std::uint32_t world_id, int loss = 0);
    // One frame with the buttons; the situation afterwards is read back
    // with Hero(), Score() and WorldId(). A frame `held` by a message box
    // runs the effects, the hero's timers and the controller, not his
    // movement.
    StepEvents Step(std::uint8_t buttons, bool held = false);

    HeroPhys Hero() const;
    int Score() const;
    // The points lost to hazards, spikes, sparks and fake exits since the
    // last Restore, on top of the loss given there (what was collected does
    // not make up for it).
    int Loss() const { return loss_; }
    std::uint32_t WorldId() const { return world_id_; }
    const WorldState& World(std::uint32_t id) const { return worlds_[id]; }
    std::size_t WorldCount() const { return worlds_.size(); }
    // The tile of a cell in a saved situation.
    std::string CodeIn(std::uint32_t world_id, int column, int row) const;

    // Checks the whole grid after every step (slow; tests).
    bool paranoid = false;

private:
    void ApplyWorld(std::uint32_t id);
    std::uint32_t Intern(WorldState&& w);
    const char* Expected(int cell) const;  // the tile the current world says
    bool ScanWindow(int c0, int r0, int c1, int r1, std::vector<CellChange>& found);

    LevelData level_;
    kw::player hero_;
    std::vector<WorldState> worlds_;
    std::unordered_map<std::string, std::uint32_t> world_index_;
    std::unordered_map<std::string, std::uint32_t> phys_index_;
    std::unordered_map<std::string, std::uint32_t> secret_index_;
    std::uint32_t world_id_ = 0;
    std::uint16_t keys_ = 0;
    int loss_ = 0;
    // The current world's changes as a cell -> code table (empty text: none).
    std::vector<std::string> current_;
    bool has_hidden_blocks_ = false;  // the level holds a hidden block "P"
};

}  // namespace kwtools::levelcheck
