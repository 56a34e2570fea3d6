/*
 * Steps one 16 x 16 hero against the tile codes in level_grid. The caller runs two halves per
 * frame: Movement changes speed and position, and Update runs the timers, chooses a picture and
 * draws. Movement works in short moves with Collision after each kind, because Collision refreshes
 * the four bound flags that the next move relies on. Block hits and pickups write the changed code
 * back into level_grid, which is what stops a later pass in the same frame from paying for them
 * twice. Score, music, input_blocked and effect_list are shared with the rest of the program and
 * are changed here directly.
 */
#include "play/hero.h"

#include <memory>

#include "core/controls.h"
#include "core/options.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "core/textint.h"
#include "platform/draw.h"
#include "play/boss_api.h"
#include "play/blocks.h"
#include "core/effects.h"
#include "play/glitter.h"
#include "play/levelclear.h"
#include "play/levelgrid.h"
#include "play/portal.h"
#include "play/poweritem.h"
#include "play/secret.h"
#include "play/stars.h"

namespace kw {

namespace {

// Edge of a tile in pixels. The hero is the same size, so offsets 0 to 15 probe inside him and -1
// or 16 probe just outside.
constexpr int CELL = 16;

// Sound effects of the hero.

constexpr int SPIKE_COST = 50;
constexpr int BLOCK_SCORE = 50;

void PlaySound(int n) { SoundFX::Play(n); }

// The length test matters: grid codes may have two letters, and only the single letters B to H
// count.
bool IsTreasure(const std::string& c) { return c.size() == 1 && c[0] >= 'B' && c[0] <= 'H'; }
bool IsOneOf(const std::string& c, char a, char b) { return c.size() == 1 && (c[0] == a || c[0] == b); }
bool IsPrizeOrMessage(const std::string& c) { return c == "N" || c == "O" || c == "c"; }
// P and d differ from the other three in that IsSolidCode leaves them out, so he passes through
// them until his head enters from below.
bool IsHeadBlock(const std::string& c) { return IsPrizeOrMessage(c) || c == "P" || c == "d"; }

// Counts on by one and starts again at 0 after `last`.
int Cycle(int counter, int last) { return counter + 1 > last ? 0 : counter + 1; }

}  // namespace

// ---- input ----------------------------------------------------------------------

HeroInput HeroInput::Buttons(bool left, bool right, bool jump_hit, bool jump_held) {
    HeroInput in;
    in.left_held = left ? 1 : 0;
    in.right_held = right ? 1 : 0;
    in.left = left && !right ? 1 : 0;
    in.right = right && !left ? 1 : 0;
    in.jump_hit = jump_hit ? 1 : 0;
    // A hit must also count as held, or the jump cut later in the same Movement could trim the
    // rise on its first frame. A recording's jump starts from jump_held alone.
    in.jump_held = jump_held || jump_hit ? 1 : 0;
    return in;
}

HeroInput HeroInput::FromControls() {
    HeroInput in;
    in.jump_hit = ControlState(button_jump, CONTROL_HIT);
    in.jump_held = ControlState(button_jump, CONTROL_HELD);
    in.up_hit = ControlState(button_up, CONTROL_HIT);
    in.up_held = ControlState(button_up, CONTROL_HELD);
    in.down_held = ControlState(button_down, CONTROL_HELD);
    in.left = DirectionPressed(CONTROL_HELD, DIRECTION_LEFT);
    in.right = DirectionPressed(CONTROL_HELD, DIRECTION_RIGHT);
    in.left_held = ControlState(button_left, CONTROL_HELD);
    in.right_held = ControlState(button_right, CONTROL_HELD);
    return in;
}

// ---- grid helpers -----------------------------------------------------------------

const std::string& CodeAtPixel(int px, int py) { return GridCode(px / CELL, py / CELL); }

// Empty text falls to the default, so a cell off the grid does not stop the hero. "Pr" is the code
// a hit block is given, which keeps a used block standing as floor and ceiling.
bool IsSolidCode(const std::string& c) {
    switch (c.size()) {
    case 1:
        switch (c[0]) {
        case '1': case '2': case 'J': case 'K': case 'L': case 'M': case 'N': case 'O': case 'V': case 'c':
            return true;
        default: return false;
        }
    case 2: return c[0] == 'P' && (c[1] == 'r' || c[1] == 'x');
    default: return false;
    }
}

int HurtCost(int kind) {
    switch (kind) {
    case 1: return 500;
    case 2: return 2500;
    case 3: return 1000;
    case 4: return 3000;
    default: return 0;
    }
}

Struct_HitBlock Struct_HitBlock::Create(const std::string& blocktype, int x_grid, int y_grid) {
    Struct_HitBlock b;
    b.blocktype = blocktype;
    b.x_grid = x_grid;
    b.y_grid = y_grid;
    return b;
}

// ---- construction -------------------------------------------------------------------

player::player(HeroImages images) {
    if (images == HeroImages::Load)
        LoadImages();
    else
        drawing = false;
}

void player::LoadImages() {
    kipwren_stand = SharedImage("kipwren_stand.png", 16, 16, 2);
    kipwren_walk = SharedImage("kipwren_walking.png", 16, 16, 4);
    kipwren_jump = SharedImage("kipwren_jumping.png", 16, 16, 8);
    kipwren_fall = SharedImage("kipwren_falling.png", 16, 16, 1);
    kipwren_stun = SharedImage("kipwren_stunned.png", 16, 16, 2);
}

// The result is compared with g_delay in GravityStep. With 6, six moving frames only count and the
// seventh changes the speed.
float player::GravityDelayForWorld(int world) {
    switch (world) {
    case 6: return 14.0f;
    case 11: return 2.0f;
    case 14: return 10.0f;
    default: return 6.0f;
    }
}

std::shared_ptr<player> player::Make(int x, int y, HeroImages images) {
    auto p = std::make_shared<player>(images);
    p->x = x;
    p->y = y;
    // Gravity is fixed when the hero is made; a later change of current_world does not reach him.
    p->gravity_delay = GravityDelayForWorld(current_world);
    return p;
}

int player::Create(int x, int y) {
    effect_list.AddLast(Make(x, y));
    return 0;
}

void player::ReadInput() {
    if (read_controls) input = HeroInput::FromControls();
}

// Searches by address, so a hero that was never added, or has already been removed, yields no
// link. ItemCollect uses that to decide whether the level's ending may run.
plat::LinkPtr player::OwnLink() const { return effect_list.FindLink(this); }

// ---- solidity -----------------------------------------------------------------------

int player::Object_check(const std::string& code, int flag) {
    if (IsSolidCode(code)) return 1;
    // A hidden block counts only when the hero's top centre pixel lies in a cell of the same code.
    // With the block in row 2 (pixels 32 to 47) and y = 48, the probe at 47 finds it but his top
    // row is still in row 3, so it is not solid. At y = 47 both are in row 2 and it stops him.
    if (flag == 1 && (code == "P" || code == "d")) return CodeAtPixel(x + 8, y) == code ? 1 : 0;
    return 0;
}

int player::BoundaryCheck(int col1, int row1, int col2, int row2, int flag) {
    return Object_check(GridCode(col1, row1), flag) || Object_check(GridCode(col2, row2), flag) ? 1 : 0;
}

int player::SingleObjectCheck(int col1, int row1, int col2, int row2, const std::string& code) {
    return GridCode(col1, row1) == code || GridCode(col2, row2) == code ? 1 : 0;
}

bool player::SolidAt(int px, int py, int flag) { return Object_check(CodeAtPixel(px, py), flag) != 0; }

// The two pixels are the ends of one edge of the hero. They are at most 11 pixels apart in
// Collision, less than a cell, so no tile can slip between them.
bool player::SolidAt2(int px1, int py1, int px2, int py2, int flag) {
    return BoundaryCheck(px1 / CELL, py1 / CELL, px2 / CELL, py2 / CELL, flag) != 0;
}

// ---- movement -------------------------------------------------------------------------

void player::GravityStep() {
    if (float(g_delay) >= gravity_delay) {
        g_delay = 0;
        // The extra pixel softens each change of speed. With a delay of 6, a fully held jump moves
        // 27, 20, 13 and 6 pixels at speeds -4 to -1, so it rises 66 pixels in 28 frames if
        // nothing is in the way.
        y += 1;
        // The speed climbs by one at a time, so testing for exactly 4 is enough to cap the fall at
        // this point.
        if (gravity_counter != 4) gravity_counter += 1;
    } else {
        g_delay += 1;
    }
}

int player::Movement() {
    ReadInput();
    const bool recorded = input_source == HeroInputSource::Recording;
    const bool up_jumps = upjumpoption != 0 && !recorded;

    // Jump start, from the ground only and only on a fresh press (a
    // recording's held jump button starts one at every landing).
    const bool jump = recorded ? input.jump_held != 0 : input.jump_hit || (input.up_hit && up_jumps);
    // Both tests use what the last Collision left behind. A new hero starts with bottom_bound at
    // 1, so he cannot jump until a Collision has found floor under him.
    if (jump && gravity_counter == 0 && bottom_bound == 0 && stunCounter == 0) {
        if (!recorded) PlaySound(SFX_JUMP);
        // Only the speed is set here. The vertical move below applies it in this same frame,
        // because -4 with bottom_bound still 0 is one of its cases, even with a ceiling directly
        // overhead. That is how a block touching his head can still be hit.
        gravity_counter = -4;
        // Under a one-cell gap in a low ceiling, line the hero up with it.
        if (!recorded && top_bound == 1 && SolidAt(x - 8, y - 1, 0) && !SolidAt(x + 8, y - 1, 0) &&
            SolidAt(x + 24, y - 1, 0) && !SolidAt(x - 8, y, 0) && !SolidAt(x + 24, y, 0))
            x = ((x + 8) / CELL) * CELL;
    }

    // Vertical move.
    if ((gravity_counter > 0 && bottom_bound == 1) || (gravity_counter == -4 && bottom_bound == 0) ||
        (gravity_counter <= 0 && !(top_bound == 1 && bottom_bound == 0))) {
        // Reached when falling in the air, on the first frame of a jump, and when rising or at
        // rest unless he is pinned between floor and ceiling. The old speed is applied first;
        // GravityStep then prepares the next frame's.
        y += gravity_counter;
        GravityStep();
    }

    // Jump cut.
    if (gravity_counter < 0) {
        const bool holding = input.jump_held || (input.up_held && up_jumps);
        // For the controller, exactly one rule applies: with controljumpoption set, letting go
        // cuts the rise, otherwise pressing down does. A stun cuts it under either rule.
        const bool cut = recorded ? !holding : (controljumpoption && !holding) || (!controljumpoption && input.down_held);
        if (cut || stunCounter > 0) {
            // Runs on every frame the cut holds, and the cast truncates toward zero, so each pass
            // takes at least one step off the rise. With a delay of 6, -4 becomes -3; with 14, -4
            // + 0.43 = -3.57 also becomes -3; with 2, -4 becomes -1 and then 2, already a fall.
            gravity_counter = int(gravity_counter + 6.0 / gravity_delay);
            g_delay = 0;
        }
    }

    // Collision after the fall.
    Collision();

    // Walking.
    if (input.left && left_bound == 1 && stunCounter == 0) x -= 2;
    // The wall flags come from the Collision just above, after the vertical move, so he can step
    // sideways into an opening in the frame he reaches it.
    if (input.right && right_bound == 1 && stunCounter == 0) x += 2;

    // Collision after the walk.
    Collision();

    // Conveyors carry a standing hero, stunned or not.
    if (bottom_bound == 0 && gravity_counter == 0 && left_bound == 1 &&
        (IsOneOf(CodeAtPixel(x + 2, y + 16), 'J', 'L') || IsOneOf(CodeAtPixel(x + 13, y + 16), 'J', 'L')))
        x -= 2;
    // Belts push as fast as he walks. Walking against one holds him in place, and walking along
    // with it gives 4 pixels a frame, as long as no wall is in the way.
    if (bottom_bound == 0 && gravity_counter == 0 && right_bound == 1 &&
        (IsOneOf(CodeAtPixel(x + 2, y + 16), 'K', 'M') || IsOneOf(CodeAtPixel(x + 13, y + 16), 'K', 'M')))
        x += 2;

    // Collision after the conveyors.
    Collision();

    // The stun wears off.
    if (stunCounter > 0) stunCounter -= 1;
    return 0;
}

// Measures first, then corrects. The four flags are taken once at the top and not renewed after
// the pushes, so for the rest of the call they describe the position on entry. The order below
// matters: a block hit must see the upward speed before the ceiling and landing steps can clear
// it.
int player::Collision() {
    // Bounds from the probes.
    top_bound = SolidAt2(x + 2, y - 1, x + 13, y - 1, 1) ? 1 : 0;
    if (!SolidAt2(x + 2, y + 16, x + 13, y + 16, 0)) {
        bottom_bound = 1;
        // Covers both walking off a ledge and a rise that has run down to 0: the fall starts at 1.
        // Any other speed is left as it is.
        if (gravity_counter == 0) gravity_counter = 1;
    } else {
        bottom_bound = 0;
    }
    // The side probes sit on his own outermost columns, so he may rest up to 2 pixels inside a
    // wall. From x = 48 beside a wall ending at 47 he can walk to 46 before left_bound turns 0.
    // The head and foot probes are inset to x + 2 and x + 13 so that this overlap is not taken for
    // floor or ceiling; here they would read 48 and 59.
    right_bound = SolidAt2(x + 15, y + 4, x + 15, y + 15, 0) ? 0 : 1;
    left_bound = SolidAt2(x, y + 4, x, y + 15, 0) ? 0 : 1;

    // A block hit from below.
    if (top_bound == 1 && gravity_counter < 0) {
        // A hit on a block sets the speed to 0, so the ceiling push below does not run in this
        // call. In the next call the missing floor turns that 0 into a fall.
        if (auto block = HeadHitBlock()) ActivateHitBlock(*block);
    }

    // Out of the floor.
    while (bottom_bound == 0 && SolidAt2(x + 2, y + 15, x + 13, y + 15, 0) && gravity_counter >= 0) y -= 1;

    // Down out of the ceiling.
    for (int step = 0; step < 16; ++step) {
        // Moves him down a pixel at a time until his top row is free: under a ceiling ending at
        // 47, a rise to y = 46 is put back to 48. The speed is left alone, so in open air under a
        // plain tile he hangs there until the rise has run down.
        if (!(top_bound == 1 && SolidAt2(x + 2, y, x + 13, y, 1) && gravity_counter < 0)) break;
        const std::string& c1 = CodeAtPixel(x + 2, y + 2);
        const std::string& c2 = CodeAtPixel(x + 13, y + 2);
        const bool in_hidden = c1 == "P" || c1 == "d" || c2 == "P" || c2 == "d";
        // With his head in a hidden block and floor right below, the ordinary push would press him
        // into that floor. Here only tiles that are solid from every side push him down, and he
        // may stay inside the hidden block.
        if (in_hidden && SolidAt2(x + 2, y + 17, x + 13, y + 17, 0)) {
            while (top_bound == 1 && SolidAt2(x + 2, y, x + 13, y, 0) && gravity_counter < 0) y += 1;
            break;
        }
        y += 1;
    }

    // Wedged between floor and ceiling.
    if (top_bound == 1 && bottom_bound == 0 && gravity_counter <= 0) {
        // A leftover negative speed would keep him from counting as standing, and so from jumping
        // or riding a conveyor, since those need a speed of exactly 0.
        gravity_counter = 0;
        g_delay = 0;
    }

    // Standing, or thrown up by a spike.
    if (bottom_bound == 0 && gravity_counter >= 0) {
        // One foot on a spike is enough, even if the other is on plain floor.
        if (CodeAtPixel(x + 2, y + 16) == "V" || CodeAtPixel(x + 13, y + 16) == "V") {
            // The negative speed also keeps the later Collision passes of this frame out of this
            // branch, unless a low ceiling sets it back to 0 above.
            gravity_counter = -4;
            g_delay = 0;
            if (score > 0 && input_source == HeroInputSource::Controller) {
                score -= SPIKE_COST;
                PlaySound(SFX_SPIKE_BOUNCE);
            }
        } else {
            gravity_counter = 0;
            g_delay = 0;
        }
    }

    // What the inner square touches.
    ItemCollect((x + 4) / CELL, (y + 4) / CELL);
    // The four corners of the inner 8 x 8 square can fall in one, two or four cells. At x = 40
    // they cover columns 2 and 3 (44 / 16 and 51 / 16). A pickup shared by several corners is
    // emptied by the first call, so the others find "0".
    ItemCollect((x + 4) / CELL, (y + 11) / CELL);
    ItemCollect((x + 11) / CELL, (y + 4) / CELL);
    ItemCollect((x + 11) / CELL, (y + 11) / CELL);
    return 0;
}

std::optional<Struct_HitBlock> player::HeadHitBlock() {
    const int row_px = y - 1;
    const std::string& c = CodeAtPixel(x + 8, row_px);
    // A hidden block is found only here, straight above the centre.
    if (IsHeadBlock(c)) return Struct_HitBlock::Create(c, (x + 8) / CELL, row_px / CELL);
    // A solid tile above the centre that is not a head block shields its neighbours from the
    // sideways search.
    if (top_bound == 1 && !Object_check(c, 0)) {
        // Off centre only prize and message blocks are found, left side first.
        for (int d = 1; d <= 5; ++d) {
            // Widening d step by step returns the closest block. At x = 43 the centre is 51, in
            // column 3, and d = 4 reaches pixel 47 in column 2. At x = 45 even d = 5 only reaches
            // 48, so column 2 is out of range.
            for (int px : {x + 8 - d, x + 8 + d}) {
                const std::string& side = CodeAtPixel(px, row_px);
                if (IsPrizeOrMessage(side)) return Struct_HitBlock::Create(side, px / CELL, row_px / CELL);
            }
        }
    }
    return std::nullopt;
}

int PrizeDirection(int col, int row) {
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) return 0;
    // The second text of a cell holds the number that goes with its code, here handed on to the
    // prize.
    return TextToInt(level_grid[col][row][1]);
}

// The result is empty on every path; the work lies in the changes to the grid, the score and the
// speed.
std::string player::ActivateHitBlock(const Struct_HitBlock& block) {
    const int col = block.x_grid, row = block.y_grid;
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) return std::string();
    const int px = col * CELL, py = row * CELL;
    // Refers to the text copied into the block, not to the grid cell, so it keeps its value after
    // the cell is rewritten below.
    const std::string& kind = block.blocktype;

    if (kind == "N") prizeCoin::Create(px, py, PrizeDirection(col, row));
    else if (kind == "O") prizeFire::Create(px, py, PrizeDirection(col, row));

    // The rise ends at once.
    gravity_counter = 0;
    // With the speed at 0 the remaining Collision passes of this frame no longer see a rise, so
    // one jump hits one block.
    g_delay = 0;

    std::string& cell = level_grid[col][row][0];
    if (kind == "c") {
        PlaySound(SFX_MESSAGE_BLOCK);
        cell = "Pr";
        hitMsgBlock::Create(px, py, 0);
    } else if (kind == "d") {
        PlaySound(SFX_SECRET_FOUND);
        cell = "0";
        SecretReveal::Create(px + 10, py + 10);
        itemstar::Create(px, py);
    } else if (kind == "N" || kind == "O" || kind == "P") {
        PlaySound(SFX_BLOCK_HIT);
        score += BLOCK_SCORE;
        // "Pr" is solid but is not a head block, so the block stays in place and pays only once. A
        // "d" block instead becomes "0" and leaves the way open.
        cell = "Pr";
        emptyBlock::Create(px, py, 0);
        itemstar::Create(px, py);
    }
    return std::string();
}

// Acts on the first text of the cell. Pickups set it to "0" as they pay out, while the exits "4"
// and "dd" leave it standing and rely on the hero's removal to end further touches.
int player::ItemCollect(int col, int row) {
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) return 0;
    std::string& cell = level_grid[col][row][0];
    if (cell.empty() || cell == "0") return 0;
    const int px = col * CELL, py = row * CELL;

    if (cell == "A") {
        score += 100;
        PlaySound(SFX_COIN);
        cell = "0";
        itemstarflash::Create(px, py);
    } else if (IsTreasure(cell)) {
        score += 1000;
        PlaySound(SFX_TREASURE);
        cell = "0";
        itemstarflash::Create(px, py);
    } else if (cell == "Q" || cell == "e") {
        // Fire and fake exits burn out when touched, even while invincible.
        cell = "0";
        if (!IsInvincible()) {
            score -= 200;
            PlaySound(SFX_BURN);
            heatDamage::Create(px, py);
        }
    } else if (cell == "R") {
        cell = "0";
        // The cell is emptied first, so the retiling works on a grid that no longer holds it.
        RetileAround(col, row, "R");
        if (!IsInvincible()) {
            score -= 500;
            PlaySound(SFX_BURN);
            heatDamage::Create(px, py);
        }
    } else if (cell == "S") {
        cell = "0";
        RetileAround(col, row, "S");
        if (!IsInvincible()) {
            score -= 1000;
            PlaySound(SFX_ACID);
            acidDamage::Create(px - 16, py - 16);
        }
    } else if (cell == "4") {
        // The exit stays shut at a score of 0 or below, and touched_goal is then left unchanged
        // too.
        if (score <= 0) return 0;
        touched_goal = GOAL_EXIT;
        plat::LinkPtr link = OwnLink();
        // Without a link nothing but touched_goal has changed, so a hero stepped outside
        // effect_list reports the goal without ending the level.
        if (!link) return 0;
        PlaySound(SFX_EXIT_REACHED);
        input_blocked = 1;
        link->Remove();
        if (music) music->selection(1, 0);
        flashing::Create(px + 8, py + 8);
        playerExiting::Create(px, py);
        bigspinstars::Create(px, py);
        levelclearText::Create(320, 231);
        HurryUp::HautAll();
    } else if (cell == "dd") {
        if (score <= 0) return 0;
        touched_goal = GOAL_SECRET_PORTAL;
        plat::LinkPtr link = OwnLink();
        if (!link) return 0;
        PlaySound(SFX_EXIT_REACHED);
        input_blocked = 1;
        if (music) music->fadingVolume(BGM::FADEOUT, 80);
        link->Remove();
        flashing::Create(px + 8, py + 8);
        playerExiting::Create(px, py);
        TeleportPortal::Create(px + 8, py + 8);
        HurryUp::HautAll();
    } else if (cell == "I") {
        if (score <= 0) return 0;
        touched_goal = GOAL_POWER_ITEM;
        plat::LinkPtr link = OwnLink();
        if (!link) return 0;
        score += 10000;
        cell = "0";
        link->Remove();
        spinstars::Destroy();
        Shiny::Destroy();
        input_blocked = 1;
        HurryUp::HautAll();
        // When a single level is played the power item ends it just as the exit does. Otherwise
        // the capture effects run and the music is paused.
        if (play_mode == PLAY_SINGLE_LEVEL) {
            if (music) music->selection(1, 0);
            PlaySound(SFX_EXIT_REACHED);
            flashing::Create(px + 8, py + 8);
            playerExiting::Create(px, py);
            bigspinstars::Create(px, py);
            levelclearText::Create(320, 231);
        } else {
            capturestar::Create(px, py, direction);
            PlaySound(SFX_POWER_ITEM);
            flashing::Create(px + 8, py + 8);
            if (music) music->pause = 1;
            // Read in pairs with ys, the nine points form a closed four-pointed star around (96,
            // 96): tips such as (96, 0) and (192, 96), inner corners such as (120, 72), and the
            // first point repeated at the end.
            static const std::vector<int> xs{96, 120, 192, 120, 96, 72, 0, 72, 96};
            static const std::vector<int> ys{0, 72, 96, 120, 192, 120, 96, 72, 0};
            glareeffect::Create(px + 8, py + 8, xs, ys, 16, 4.0f, 0.0f);
        }
    } else if (cell == "Ia") {
        Protect();
        score += 2000;
        PlaySound(SFX_POWER_ITEM);
        cell = "0";
        spinstars::Destroy();
        Shiny::Destroy();
        itemstarflash::Create(px, py);
        AttackItemAttackingCreate(px + 8, py + 8, 1);
    } else if (cell == "U") {
        // A spark stings every time, but a running stun is not lengthened.
        score -= 100;
        PlaySound(SFX_SPARK);
        cell = "0";
        itemstarflash::Create(px, py);
        // Movement takes one off at its end, so 200 set during a frame leaves it as 199.
        if (stunCounter == 0) stunCounter = STUN_COUNTER_VALUE;
    }
    return 0;
}

// ---- damage ---------------------------------------------------------------------------------

int player::Inplay() { return 1; }

int player::Protect() {
    // Protection replaces a running hurt, whose counter is positive, but does not renew itself: a
    // second call at -60 changes nothing.
    if (invincibility_counter >= 0) {
        invincibility_counter = -PROTECT_COUNTER_INIT;
        melting_animation = 1;
    }
    return 0;
}

int player::Hurt(int kind) {
    // Either sign blocks the damage, so a hurt hero cannot be hurt again until StepTimers has
    // brought the counter back to 0.
    if (invincibility_counter != 0) return 0;
    itemstarflash::Create(x, y);
    invincibility_counter = INVINCIBILITY_COUNTER_INIT;
    melting_animation = 1;
    SoundFX::Stop(SFX_HURT);
    PlaySound(SFX_HURT);
    score -= HurtCost(kind);
    // Stops at 0: a kind 2 hurt at a score of 1500 takes it to -1000 and then to 0.
    if (score < 0) score = 0;
    return 0;
}

// Looks at the positive side only, so a protected hero is invincible without being hurt.
int player::IsHurt() { return invincibility_counter > 0 ? 1 : 0; }

int player::IsInvincible() { return invincibility_counter != 0 ? 1 : 0; }

// ---- timers and drawing -----------------------------------------------------------------------

void player::StepTimers() {
    ReadInput();
    // Hurt and protection run out.
    if (invincibility_counter != 0) {
        // Walks toward 0 from either side, once per Update rather than per Movement: 35 updates
        // for a hurt, 105 for protection.
        invincibility_counter += invincibility_counter > 0 ? -1 : 1;
        if (invincibility_counter == 0 && melting_animation) {
            melting_animation = 0;
            melting_animation_counter = 0;
        }
    }
    // The flash phase.
    if (melting_animation_counter == 0)
        melting_animation_counter = 9;
    else if (melting_animation_counter > 0)
        melting_animation_counter -= 1;
    // Facing.
    if (!freeze_movement) {
        if (input.right) direction = -1;
        if (input.left) direction = 1;
    }
    // The picture (the counter runs on across picture changes).
    const bool standing = gravity_counter == 0 && bottom_bound == 0;
    // The branches are ordered by priority, with stun first. Each cycle length divided by its step
    // stays within the strip: 0 to 7 over 4 gives frames 0 and 1, 0 to 19 over 5 gives 0 to 3.
    // Coming from a longer cycle is fine as well, since standing at 100 and then walking makes
    // Cycle(100, 19) return 0.
    if (stunCounter != 0) {
        picture = HeroPicture::Stun;
        animation_frame = Cycle(animation_frame, 7);
        picture_frame = animation_frame / 4;
    } else if (standing && (input.left_held != 0) != (input.right_held != 0)) {
        picture = HeroPicture::Walk;
        animation_frame = Cycle(animation_frame, 19);
        picture_frame = animation_frame / 5;
    } else if (standing) {
        picture = HeroPicture::Stand;
        animation_frame = Cycle(animation_frame, 125);
        // Uneven on purpose of the divisor: counts 0 to 119 show frame 0, and only 120 to 125 show
        // frame 1.
        picture_frame = animation_frame / 120;
    } else if (gravity_counter <= 0) {
        picture = HeroPicture::Jump;
        animation_frame = Cycle(animation_frame, 15);
        picture_frame = animation_frame / 2;
    } else {
        picture = HeroPicture::Fall;
        animation_frame = 0;
        picture_frame = 0;
    }
}

void player::Draw() {
    // One strip stands for all five, as LoadImages fills them together. This lets a hero made with
    // HeroImages::Skip still be drawn on request.
    if (!kipwren_stand) LoadImages();
    DrawStateScope restore;
    switch (picture) {
    case HeroPicture::Stand: character = kipwren_stand; break;
    case HeroPicture::Walk: character = kipwren_walk; break;
    case HeroPicture::Jump: character = kipwren_jump; break;
    case HeroPicture::Fall: character = kipwren_fall; break;
    case HeroPicture::Stun: character = kipwren_stun; break;
    }
    // Flash: red while hurt (or melting), a bubble and cyan while protected.
    if (melting_animation && melting_animation_counter <= 5) {
        // The phase runs 9 to 0 and colours at 5 and below, so six of every ten frames are tinted.
        // The sign of the counter tells hurt from protected.
        if (invincibility_counter >= 0) {
            plat::SetColor(255, 128, 128);
        } else {
            plat::SetAlpha(0.5f);
            plat::DrawOval(float(x - 8), float(y - 8), 32, 32);
            plat::SetAlpha(1.0f);
            plat::SetColor(0, 255, 255);
        }
    }
    // Mirrored to face left, over the same 16 pixels.
    if (direction < 0) {
        plat::SetScale(1, 1);
    } else if (direction > 0) {
        plat::SetScale(-1, 1);
        ApplyCenteredOrigin(16, 0);
    }
    DrawImageFrame(character, float(x), float(y), picture_frame);
}

int player::Update() {
    StepTimers();
    if (drawing) Draw();
    return 0;
}

}  // namespace kw
