// The Vazeveraz's projectiles: the fireball, the meteor, the fire bomb and the
// fire flood. They live in the boss's own list (not in effect_list): the boss
// updates them, tests them against the hero and draws them. Bombs, meteors and
// floods also change the level grid.
//
// Their pictures are decoded once and shared by every projectile of a kind
// (the game decodes nothing while a fight runs).
#pragma once

#include <memory>

#include "platform/image.h"
#include "play/firebomb.h"

namespace kw {

class BossProjectile {
public:
    int remove = 0;        // finished: the boss takes it out of its list
    int shake_screen = 0;  // screen shake to report this frame

    virtual ~BossProjectile() = default;
    virtual int update() = 0;
    virtual int draw() = 0;
    // Whether the point (the hero's centre) touches the projectile.
    virtual int HitsTarget(int x, int y) = 0;
    // The damage kind the hero takes from it: 1 (fireball, bomb) or 3 (meteor).
    virtual int DamageKind() const { return 1; }
};

using BossProjectilePtr = std::unique_ptr<BossProjectile>;

// Whether (x, y) is off the extended screen (-64..704, -64..544), where
// projectiles are dropped.
bool OffExtendedScreen(float x, float y);

// A fireball flying straight on at 5 pixels a frame, spinning and growing to
// three quarters of its picture's size.
class BossFire : public BossProjectile {
public:
    static constexpr int SPEED = 5;
    static constexpr float MAX_SCALE = 0.75f;
    static constexpr int HIT_ALLOWANCE = -3;

    plat::Image image;  // "boss_fireball.png", 64 x 64, centred
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int direction = 0;
    int spin_counter = 0;
    float scale_counter = 0.25f;

    int update() override;
    int draw() override;
    int HitsTarget(int px, int py) override;
    static BossProjectilePtr Create(int x, int y, int direction);
};

// A meteor crossing the arena: its picture (a burning rock trailing fire)
// grows from its tail point toward its direction of flight; it bursts where
// its head leaves the inner arena (x 32..608, y 96..384).
class MeteorBlast : public BossProjectile {
public:
    static constexpr float MAX_SCALE = 0.25f;

    plat::Image image;  // "meteorblast.png", 5 frames of 101 x 243, handle (50, 243)
    float x = 0;        // the tail point
    float y = 0;
    float x_bombtarget = 0;
    float y_bombtarget = 0;
    float width = 0;
    float height = 0;
    int direction = 0;
    float scale_counter = 0;
    int speed = 8;
    int anim_counter = 0;
    float x_ball = 0;  // the head point
    float y_ball = 0;

    int update() override;
    int draw() override;
    int HitsTarget(int px, int py) override;
    int DamageKind() const override { return 3; }
    static BossProjectilePtr Create(int x, int y, int target_x, int target_y, int direction, int speed);
};

// A fire bomb flying at its target point, where it explodes (the explosion,
// BossFireBomb::Explode, is level play's: the exploding message boxes use it
// too).
class FireBombProjectile : public BossProjectile {
public:
    BossFireBomb bomb;  // position, target, size, severity and the explosion

    int update() override;
    int draw() override;
    int HitsTarget(int px, int py) override;
    static BossProjectilePtr Create(int x, int y, int target_x, int target_y, int direction, int severity);
};

// A fire flood: a ball that glides from the boss's mouth to its row, then two
// flames that run from the middle of the row out to both walls, setting the
// cells they pass alight. It hurts only through the tiles it leaves.
class BossFloodScreen : public BossProjectile {
public:
    static constexpr float RATE = 2.0f;
    static constexpr int FLOOD_POINT = 30;
    static constexpr int TTL = 72;

    plat::Image image;   // "boss_fireball2.png", 4 frames of 33 x 33, centred
    plat::Image image2;  // "boss_fireball3.png", 8 frames of 16 x 16, centred
    int x = 0;
    int y = 0;
    int old_x = 0;
    int index = 0;  // the row index: the flood's row is index + 4
    int severity = 0;
    int counter = 0;
    int adj_x = 0;
    int level_data_adj_x = 0;
    float scale_counter = 0.25f;

    int update() override;
    int draw() override;
    int HitsTarget(int, int) override { return 0; }
    // Turns one cell of the flood's row into a hazard: a cell holding "0",
    // "Q", "R" or "S" becomes "0", "Q", "R" or "S" by the weights 8 : 6 : 2 : 1
    // (no acid at severity 0); others are left alone.
    int PlaceObject(int column);
    static BossProjectilePtr Create(int x, int y, int index, int severity);
};

// Loads the projectiles' pictures ahead of the fight.
void PreloadProjectileImages();

}  // namespace kw
