/*
 * Carries an attack item through its whole cycle: a timed wait, a ring closing on a cell, the item
 * lying in the grid, and a flight to the boss. UpdateClass starts the ring and clears
 * attack_item_wanted, which stops the schedule until a hit on the boss or the loss of the lying
 * item sets it again. The ring writes "Ia" into level_grid when it has shrunk to nothing. SetBoss
 * has to come before a flying item is created, because each item copies the weak boss pointer at
 * that moment.
 */
#include "boss/attackitems.h"

#include <cmath>
#include <memory>
#include <string>

#include "boss/bossmath.h"
#include "boss/vazeveraz.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "play/levelgrid.h"

namespace kw {

int attack_item_wanted = 0;
int attack_item_countdown = 0;
int attack_item_hurry = 0;
std::weak_ptr<Vazeveraz> attack_item_boss;

// With the boss pointer emptied, flying items cannot be created until SetBoss is called again.
void ResetAttackItemState() {
    attack_item_wanted = 0;
    attack_item_countdown = 0;
    attack_item_hurry = 0;
    attack_item_boss.reset();
}

namespace {

constexpr EffectPicture ATTACK_ITEM_STRIP{"kipwren_eyecandy_2.png", 16, 16, 10};
// Random draws before the placement falls back to walking the arena.
constexpr int PLACEMENT_DRAWS = 4096;

// Only codes "1" and "2" block a cell. A prize or hazard counts as free and is overwritten when
// the item lands.
bool Free(int c, int r) {
    const std::string& code = level_grid[c][r][0];
    return code != "1" && code != "2";
}

}  // namespace

// ---- the schedule and the closing ring --------------------------------------------------

bool AttackItemAppearing::FindPlace(int& column, int& row) {
    for (int i = 0; i < PLACEMENT_DRAWS; ++i) {
        const int c = plat::Rand(1, 38);
        // Rows 1..22 are shifted by 3 to give 4..25.
        const int r = plat::Rand(1, 22) + 3;
        if (Free(c, r)) {
            column = c;
            row = r;
            return true;
        }
    }
    // An arena (nearly) full of walls: every cell once, from a random one on,
    // so that the search always ends.
    const int start = plat::Rand(0, 38 * 22 - 1);
    for (int i = 0; i < 38 * 22; ++i) {
        const int k = (start + i) % (38 * 22);
        // Turns a running number into a cell: k = 40 gives column 3, row 5, and the last one, 835,
        // gives column 38, row 25.
        const int c = k % 38 + 1, r = k / 38 + 4;
        if (Free(c, r)) {
            column = c;
            row = r;
            return true;
        }
    }
    return false;
}

int AttackItemAppearing::UpdateClass() {
    // A wait of 480 to 720 frames, drawn even while no item is wanted; it is then held unchanged
    // until one is.
    if (attack_item_countdown == 0) attack_item_countdown = 80 * plat::Rand(1, 4) + 400;
    if (attack_item_wanted == 0) return 0;
    // The count stops at 1, so if no cell is found the placement is tried again on the next call
    // without a new wait.
    if (attack_item_countdown > 1) {
        if (attack_item_hurry) {
            attack_item_hurry = 0;
            // After a destroyed item the long wait already drawn is replaced by one of 90 to 180
            // frames.
            attack_item_countdown = 30 * plat::Rand(1, 4) + 60;
        }
        --attack_item_countdown;
        return 0;
    }
    int c = 0, r = 0;
    // With no free cell at all the item waits for the next frame.
    if (!FindPlace(c, r)) return 0;
    // Aims at the cell's centre: column 3 gives x = 56. At 2 pixels a frame the size of 200 takes
    // 100 updates to close.
    Create(16 * c + 8, 16 * r + 8, 200, 200, 8);
    attack_item_wanted = 0;
    attack_item_countdown = 0;
    return 0;
}

int AttackItemAppearing::Create(int x, int y, int width, int height, int particles) {
    auto e = std::make_shared<AttackItemAppearing>();
    e->x = float(x);
    e->y = float(y);
    e->width = width;
    e->height = height;
    e->totalparticles = particles < 1 ? 1 : particles;
    e->alpha = 0;
    e->rotate_interval = 3;
    effect_list.AddLast(e);
    return 0;
}

int AttackItemAppearing::Update(const plat::LinkPtr& link) {
    alpha += 0.05f;
    width -= 2;
    height -= 2;
    // Tests for exactly 0, so the ring lands only if both sizes start equal, positive and even.
    if (width == height && width == 0) {
        // The item lands.
        itemstarflash::Create(Trunc(x - 8), Trunc(y - 8));
        // The old glitter is removed before the new is made, so that the new stars are not removed
        // with it.
        spinstars::Destroy();
        Shiny::Destroy();
        spinstars::Create(Trunc(x), Trunc(y), 32, 32, 8);
        Shiny::Create(Trunc(x), Trunc(y));
        const int c = Trunc((x - 8) / 16), r = Trunc((y - 8) / 16);
        if (c >= 0 && c < GRID_COLUMNS && r >= 0 && r < GRID_ROWS) {
            level_grid[c][r][0] = "Ia";
            // The overwritten code is not kept, so the surroundings are retiled for both "R" and
            // "S".
            RetileAround(c, r, "R");
            RetileAround(c, r, "S");
        }
        SoundFX::Play(SFX_SHIMMER);
        stop = 1;
    }
    return spinstars::Update(link);
}

int DestroyLyingAttackItem(int cx, int cy) {
    if (cx >= 0 && cx < GRID_COLUMNS && cy >= 0 && cy < GRID_ROWS) level_grid[cx][cy][0] = "0";
    SoundFX::Stop(SFX_SHIMMER);
    SoundFX::Play(SFX_ITEM_POP);
    spinstars::Destroy();
    Shiny::Destroy();
    itemstar::Create(16 * cx, 16 * cy);
    // Asks for the next item with the short wait; a hit on the boss sets only the wanted flag and
    // so gets the long one.
    attack_item_wanted = 1;
    attack_item_hurry = 1;
    RetileAround(cx, cy, "R");
    RetileAround(cx, cy, "S");
    return 0;
}

// ---- the flying item ------------------------------------------------------------------

int AttackItemAttacking::SetBoss(LevelBoss* target) {
    // The cast gives null for a null target or another kind of boss; the pointer is then emptied
    // and later launches make nothing.
    auto* vaz = dynamic_cast<Vazeveraz*>(target);
    attack_item_boss = vaz ? vaz->weak_from_this() : std::weak_ptr<Vazeveraz>();
    return 0;
}

int AttackItemAttacking::Create(int x, int y, int attacking) {
    // An item launched with no boss to fly at is dropped at once.
    if (attack_item_boss.expired()) return 0;
    auto e = std::make_shared<AttackItemAttacking>();
    e->image = SharedImage(ATTACK_ITEM_STRIP);
    e->x = float(x);
    e->y = float(y);
    e->attacking = attacking;
    e->boss = attack_item_boss;
    effect_list.AddLast(e);
    return 0;
}

int AttackItemAttacking::Destroy() {
    effect_list.Each<AttackItemAttacking>([](AttackItemAttacking&, const plat::LinkPtr& link) { RemoveThrough(link); });
    return 0;
}

// The kw:: prefix is needed because this member hides the free function of the same name.
float AttackItemAttacking::GetBearings(float tx, float ty) const { return kw::GetBearings(x, y, tx, ty); }

int AttackItemAttacking::HitsBoss(const Vazeveraz& target) const {
    return std::hypot(double(x) - target.x, double(y) - target.y) <= HIT_DISTANCE ? 1 : 0;
}

int AttackItemAttacking::Update(const plat::LinkPtr& link) {
    anim_index = anim_index >= 9 ? 0 : anim_index + 1;
    // The locked pointer keeps the boss alive until this method returns, whatever Hurt sets off.
    std::shared_ptr<Vazeveraz> target = boss.lock();
    if (!target) {
        // Its boss is gone (defeated and dropped): the item goes with it.
        RemoveThrough(link);
        return 0;
    }
    const float tx = float(Trunc(target->x)), ty = float(Trunc(target->y));
    bearings = GetBearings(tx, ty);
    // Straight at the boss; at distance 0 the item stays where it is.
    if (x != tx || y != ty) {
        // Bearing 0 points up and 90 to the right. A step of 8 is far shorter than the hit
        // distance of 32, so the item cannot jump over the boss.
        x += float(SinDeg(bearings) * SPEED);
        y -= float(CosDeg(bearings) * SPEED);
    }
    if (attacking == 1) {
        // Under it, fire turns to coins and lava and acid to treasures.
        for (int k = 0; k < 9; ++k) {
            // Nine points, 8 pixels apart, around the centre: k = 5 gives (x + 8, y). Several may
            // share a cell; the first converts it and the others then find a prize code and leave
            // it.
            const float px = x + 8.0f * float(k % 3 - 1), py = y + 8.0f * float(k / 3 - 1);
            // Checked before truncation, since a px of -8 would truncate to column 0. What passes
            // lies in columns 0..38 and rows 3..25.
            if (!(px / 16 > 0 && px / 16 < 39 && py / 16 > 3 && py / 16 < 26)) continue;
            const int c = Trunc(px / 16), r = Trunc(py / 16);
            std::string& code = level_grid[c][r][0];
            if (code == "Q") {
                code = "A";
            } else if (code == "R" || code == "S") {
                // A copy, because code refers to the grid cell that the next line overwrites, and
                // the retiling needs the former code.
                const std::string old = code;
                // Picks one of the letters B to H.
                code = std::string(1, char(66 + plat::Rand(0, 6)));
                RetileAround(c, r, old);
            }
        }
    }
    if (HitsBoss(*target)) {
        if (attacking == 1) {
            AttackStarImpact::Create(Trunc(x), Trunc(y));
            flashing::Create(Trunc(x), Trunc(y));
            target->Hurt();
            attack_item_wanted = 1;
        } else {
            SoundFX::Play(SFX_ITEM_POP);
            itemstarflash::Create(Trunc(x), Trunc(y));
        }
        RemoveThrough(link);
        return 0;
    }
    if (attacking == 1 && anim_index % 3 == 0) itemstarsingle::Create(Trunc(x - 8), Trunc(y - 8));
    // The strip's handle is its top-left corner (the portal shares it): the
    // item's centre is 8 pixels in.
    DrawImageFrame(image, x - 8, y - 8, anim_index);
    // A second picture half a cycle away is drawn over the first: index 7 is paired with 2.
    DrawImageFrame(image, x - 8, y - 8, (anim_index + 5) % 10);
    return 0;
}

// ---- the impact burst ------------------------------------------------------------------

std::shared_ptr<AttackStarImpact> AttackStarImpact::Make(int x, int y) {
    auto e = std::make_shared<AttackStarImpact>();
    e->x = float(x);
    e->y = float(y);
    return e;
}

int AttackStarImpact::Create(int x, int y) {
    effect_list.AddLast(Make(x, y));
    return 0;
}

int AttackStarImpact::Update(const plat::LinkPtr& link) {
    if (rotation < 360) rotation += 10;
    else rotation = 0;
    if (counter < max_counter) {
        ++counter;
        // Adds 1.0 to the scale over the 50 counted frames.
        scaling += scale_speed;
    } else {
        RemoveThrough(link);  // drawn once more below
    }
    for (int i = 0; i < 10; ++i) {
        // The stars stand 36 degrees apart and the ring turns 3 degrees a frame, while its radius
        // grows by speed, to 100 pixels at count 50.
        const double a = 36.0 * i + 3.0 * counter;
        // Stays above 1 up to count 37, drops to 0.96 at 38 and reaches 0 at 50, so the fade fills
        // only the last quarter.
        plat::SetAlpha(float(max_counter - counter) / 12.5f);
        plat::SetRotation(float(rotation));
        plat::SetHandle(16, 16);
        ApplyCenteredOrigin(Trunc(x + SinDeg(a) * counter * speed), Trunc(y - CosDeg(a) * counter * speed));
        plat::SetScale(scaling, scaling);
        plat::DrawPoly(polygon);
    }
    // Drawing state is shared, so it is put back for whatever is drawn next.
    plat::SetScale(1, 1);
    ApplyCenteredOrigin(0, 0);
    plat::SetHandle(0, 0);
    plat::SetRotation(0);
    plat::SetAlpha(1);
    return 0;
}

}  // namespace kw
