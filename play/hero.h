// The hero, Kip Wren: one `player` object in effect_list while a level is
// played. Movement moves him over the level grid (jumping, gravity, walking,
// conveyors, stun) and runs Collision three times a frame; Collision pushes him
// out of floors and ceilings, lands him, bounces him off spikes, hits blocks
// from below and collects what he touches; Update counts his timers down and
// draws him.
//
// The movement code draws nothing and needs no display, sound device or asset:
// the game, the demo hero (derived from `player`) and the level checker all
// step the same code.
//
// Input. Movement and Update never read the controllers directly: they ask the
// hero's `input` (a HeroInput). With `read_controls` set (the default) both
// fill it from the controls first (ControlState and DirectionPressed, so
// input_blocked silences the hero); a tool clears `read_controls` and writes
// `input` itself before each step, without any back end:
//
//     kw::player hero(kw::HeroImages::Skip);   // no pictures, never draws
//     hero.read_controls = false;
//     hero.input = kw::HeroInput::Buttons(/*left*/ false, /*right*/ true,
//                                         /*jump_hit*/ true, /*jump_held*/ true);
//     hero.Movement();
//
// The options upjumpoption and controljumpoption are read on every Movement.
//
// Input source. The hero plays by the controller's rules unless
// `input_source` says his buttons come from a recording (the demo hero):
// then a held jump button starts a jump as soon as he stands and holds it,
// letting it go cuts the rise whatever the options say, and nothing plays a
// sound, lines him up under a gap in a ceiling or takes points for a spike.
//
// State. Everything that moves is plain data in HeroState, which `player`
// inherits: copy it out (`kw::HeroState saved = hero;`) and back
// (`hero.State() = saved;`) to branch a search. The pictures live outside it.
//
// Callers of Movement hold a reference to the hero: reaching the exit, the
// secret portal or the power item removes him from effect_list in the middle
// of the call (the level's family walk holds one).
#pragma once

#include <optional>
#include <string>

#include "platform/image.h"
#include "platform/objlist.h"

namespace kw {

// The buttons the hero reads in one frame.
struct HeroInput {
    int jump_hit = 0;    // jump went down this frame
    int jump_held = 0;   // jump is held (also on the frame it went down)
    int up_hit = 0;      // up went down this frame (jumps with upjumpoption)
    int up_held = 0;
    int down_held = 0;   // cuts the rise when controljumpoption is clear
    int left = 0;        // left held and right not (walks, turns)
    int right = 0;       // right held and left not
    int left_held = 0;   // left held, whatever right does (walking picture)
    int right_held = 0;  // right held, whatever left does

    // Left and right as held buttons (pressing both cancels them), jump hit
    // and held; up and down released.
    static HeroInput Buttons(bool left, bool right, bool jump_hit, bool jump_held);
    // What the controls report this frame.
    static HeroInput FromControls();
};

// The hero's moving state, in the order the game declares it.
struct HeroState {
    float gravity_delay = 6.0f;     // frames between two gravity steps
    int invincibility_counter = 0;  // 0 normal; > 0 hurt (frames left); < 0 protected (minus frames left)
    int x = 0;                      // top-left pixel of the 16 x 16 hero
    int y = 0;
    int direction = 0;     // facing: -1 right, 1 left, 0 not turned yet
    int left_bound = 1;    // 1 when nothing solid is at his left edge
    int right_bound = 1;   // 1 when nothing solid is at his right edge
    int bottom_bound = 1;  // 1 when airborne, 0 when standing
    int top_bound = 1;     // 1 when something solid is just above his head
    int melting_animation_counter = 0;  // 10-frame phase 9..0 of the flashes
    int melting_animation = 0;          // 1 while a flash shows
    int gravity_counter = 0;  // vertical speed, -4..4 pixels a frame; negative rises
    int animation_frame = 0;  // shared by the walk, stand, jump and stun pictures
    int g_delay = 0;          // frames counted toward the next gravity step
    int stunCounter = 0;      // frames of stun left
    int freeze_movement = 0;  // set by level play to hold the hero still

    // What the hero last reached with the score above 0: 0 nothing, 1 the
    // exit, 2 the secret portal, 3 the power item. Set even when the hero is
    // not in effect_list (the level's own actions need him there), so that a
    // tool stepping a hero of its own sees the goal.
    int touched_goal = 0;

    HeroState& State() { return *this; }
    const HeroState& State() const { return *this; }
};

constexpr int GOAL_NONE = 0;
constexpr int GOAL_EXIT = 1;
constexpr int GOAL_SECRET_PORTAL = 2;
constexpr int GOAL_POWER_ITEM = 3;

// The block found just above the hero's head.
class Struct_HitBlock {
public:
    std::string blocktype;  // "N", "O", "P", "c" or "d"
    int x_grid = 0;         // its column
    int y_grid = 0;         // its row

    static Struct_HitBlock Create(const std::string& blocktype, int x_grid, int y_grid);
};

enum class HeroImages { Load, Skip };

// Where the hero's buttons come from.
enum class HeroInputSource { Controller, Recording };

// The pictures the hero shows in one frame.
enum class HeroPicture { Stand, Walk, Jump, Fall, Stun };

class player : public plat::Object, public HeroState {
public:
    static constexpr int STUN_COUNTER_VALUE = 200;
    static constexpr int INVINCIBILITY_COUNTER_INIT = 35;
    static constexpr int PROTECT_COUNTER_INIT = 105;

    plat::Image character;  // the strip drawn this frame
    plat::Image kipwren_stand;  // 2 frames of 16 x 16
    plat::Image kipwren_walk;   // 4 frames
    plat::Image kipwren_jump;   // 8 frames
    plat::Image kipwren_fall;   // 1 frame
    plat::Image kipwren_stun;   // 2 frames

    HeroInput input;            // the buttons of this frame
    bool read_controls = true;  // fill `input` from the controls on each step
    HeroInputSource input_source = HeroInputSource::Controller;
    bool drawing = true;        // Update draws (false with HeroImages::Skip)

    // The picture and frame chosen by the last Update.
    HeroPicture picture = HeroPicture::Stand;
    int picture_frame = 0;

    explicit player(HeroImages images = HeroImages::Load);

    // A hero at (x, y) with the gravity of current_world, appended to
    // effect_list. Returns 0.
    static int Create(int x, int y);
    // The same hero, not added to any list.
    static std::shared_ptr<player> Make(int x, int y, HeroImages images = HeroImages::Load);
    // The frames between two gravity steps in a world: 14 in world 6, 2 in
    // world 11, 10 in world 14, else 6.
    static float GravityDelayForWorld(int world);

    // One frame of movement: jump start, vertical move, jump cut, Collision,
    // walking, Collision, conveyors, Collision, stun count-down.
    virtual int Movement();
    // The timers of one frame, then the drawing (when `drawing` is set).
    virtual int Update();
    // Bounds from the probes, head hits, push-outs, landing, spikes, items.
    virtual int Collision();
    // The block above the head: straight above the centre, else (under a
    // ceiling) the nearest prize or message block up to 5 pixels aside.
    virtual std::optional<Struct_HitBlock> HeadHitBlock();
    virtual std::string ActivateHitBlock(const Struct_HitBlock& block);
    // What touching one cell does. Returns 0.
    virtual int ItemCollect(int col, int row);
    // Whether a tile code stops the hero; flag 1 (tests above the head) also
    // stops him at a hidden block that his head has entered.
    virtual int Object_check(const std::string& code, int flag);
    virtual int BoundaryCheck(int col1, int row1, int col2, int row2, int flag);
    virtual int SingleObjectCheck(int col1, int row1, int col2, int row2, const std::string& code);
    virtual int Inplay();
    virtual int Protect();
    // Damage of kind 1 to 4 (500, 2500, 1000, 3000 points) unless hurt or
    // protected already.
    virtual int Hurt(int kind);
    virtual int IsHurt();
    virtual int IsInvincible();

    // Fills `input` from the controls when read_controls is set.
    virtual void ReadInput();
    // Update's timers and picture choice without drawing.
    void StepTimers();
    // Draws the hero as the last StepTimers chose.
    void Draw();
    // Loads the five strips (shared, loaded once for the program).
    void LoadImages();

protected:
    // Whether the cell under a pixel is solid with the flag.
    bool SolidAt(int px, int py, int flag);
    // Either of two pixels' cells solid.
    bool SolidAt2(int px1, int py1, int px2, int py2, int flag);
    // One gravity step of a moving frame.
    void GravityStep();
    // The hero's link in effect_list, or none.
    plat::LinkPtr OwnLink() const;
};

// Points lost by a hurt of each kind (0 for an unknown kind).
int HurtCost(int kind);

// The tile code of the cell under a pixel (division truncating toward zero;
// empty text off the grid).
const std::string& CodeAtPixel(int px, int py);
// The codes that stop the hero from every side.
bool IsSolidCode(const std::string& code);

}  // namespace kw
