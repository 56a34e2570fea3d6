/*
 * Moves, draws and hit-tests the boss's four kinds of projectile. Create hands the caller sole
 * ownership of a new one; update then moves and scales it, and sets remove once it has left the
 * screen, burst or run its time, leaving the deletion to the owner. Fireballs, meteors and bombs
 * fly along a compass bearing, while the flood waits, then spreads along a row and writes hazards
 * into level_grid. Scale, rotation and colour are shared drawing state, so draw sets them back
 * before it returns.
 */
#include "boss/projectiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "boss/bossmath.h"
#include "core/power.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/blast.h"
#include "play/levelgrid.h"
#include "play/stars.h"

namespace kw {

namespace {

constexpr EffectPicture FIREBALL_PICTURE{"boss_fireball.png", 0, 0, 0};
constexpr EffectPicture METEOR_STRIP{"meteorblast.png", 101, 243, 5};
constexpr EffectPicture FIREBOMB_STRIP{"boss_firebomb.png", 32, 32, 4};
constexpr EffectPicture FLOOD_BALL_STRIP{"boss_fireball2.png", 33, 33, 4};
constexpr EffectPicture FLOOD_FLAME_STRIP{"boss_fireball3.png", 16, 16, 8};

plat::Image FireballPicture() { return SharedImageWithHandle(FIREBALL_PICTURE); }
// The handle is the bottom middle of the 101 x 243 frame, so a meteor's position is its tail, and
// rotation swings the head around that point.
plat::Image MeteorPicture() { return SharedImageWithHandle(METEOR_STRIP, 50, 243); }
plat::Image FirebombPicture() { return SharedImageWithHandle(FIREBOMB_STRIP); }
plat::Image FloodBallPicture() { return SharedImageWithHandle(FLOOD_BALL_STRIP); }
plat::Image FloodFlamePicture() { return SharedImageWithHandle(FLOOD_FLAME_STRIP); }

float FrameWidth(const plat::Image& img) { return float(plat::ImageWidth(img)); }
float FrameHeight(const plat::Image& img) { return float(plat::ImageHeight(img)); }

// The five test points of a ball (its centre and four points 8 pixels off
// diagonally), any of which within the radius of the target touches it.
bool BallTouches(float x, float y, float radius, int px, int py) {
    // A ball still so small that its radius comes out negative touches nothing, because a distance
    // is at least 0.
    static constexpr int OFFSETS[5][2] = {{0, 0}, {-8, -8}, {8, -8}, {-8, 8}, {8, 8}};
    for (const auto& o : OFFSETS)
        if (std::hypot(double(px) - (x + o[0]), double(py) - (y + o[1])) <= radius) return true;
    return false;
}

// The cell just written may have held or received either hazard code, so both kinds are retiled.
void RetileHazardsAround(int col, int row) {
    RetileAround(col, row, "R");
    RetileAround(col, row, "S");
}

}  // namespace

// The 640 x 480 screen with a margin of 64 pixels on each side; a point exactly on the margin's
// edge still counts as inside.
bool OffExtendedScreen(float x, float y) { return y > 544 || y < -64 || x > 704 || x < -64; }

// The returned pictures are dropped; the calls are made for the loading. A new picture helper
// needs a line here too.
void PreloadProjectileImages() {
    FireballPicture();
    MeteorPicture();
    FirebombPicture();
    FloodBallPicture();
    FloodFlamePicture();
}

// ---- BossFire --------------------------------------------------------------------

BossProjectilePtr BossFire::Create(int x, int y, int direction) {
    auto p = std::make_unique<BossFire>();
    p->image = FireballPicture();
    p->x = float(x);
    p->y = float(y);
    p->direction = direction;
    p->width = FrameWidth(p->image) * p->scale_counter;
    p->height = FrameHeight(p->image) * p->scale_counter;
    return p;
}

int BossFire::update() {
    y += float(-CosDeg(direction) * SPEED);
    x += float(SinDeg(direction) * SPEED);
    spin_counter = spin_counter >= 24 ? 0 : spin_counter + 1;
    // Growth stops exactly at MAX_SCALE. The size is worked out afterwards, since the hit test
    // reads it and would otherwise lag a frame behind the drawing.
    if (scale_counter < MAX_SCALE) scale_counter = std::min(MAX_SCALE, scale_counter + 0.005f);
    width = FrameWidth(image) * scale_counter;
    height = FrameHeight(image) * scale_counter;
    // Dropped off the extended screen on every side (balls of the ring that
    // leave to the left or right would otherwise stay in the list unseen).
    if (OffExtendedScreen(x, y)) remove = 1;
    return 0;
}

int BossFire::draw() {
    plat::SetScale(scale_counter, scale_counter);
    // 25 spin steps of 14.4 degrees make a full turn, with the angle falling from 360 to 14.4
    // before it wraps.
    plat::SetRotation(360.0f - 14.4f * float(spin_counter));
    DrawImageFrame(image, x, y, 0);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    return 0;
}

int BossFire::HitsTarget(int px, int py) {
    return BallTouches(x, y, width * scale_counter / 2 - HIT_ALLOWANCE, px, py) ? 1 : 0;
}

// ---- MeteorBlast -----------------------------------------------------------------

BossProjectilePtr MeteorBlast::Create(int x, int y, int target_x, int target_y, int direction, int speed) {
    auto p = std::make_unique<MeteorBlast>();
    p->image = MeteorPicture();
    p->x = float(x);
    p->y = float(y);
    p->x_bombtarget = float(target_x);
    p->y_bombtarget = float(target_y);
    p->direction = direction;
    p->speed = speed;
    p->x_ball = p->x;
    p->y_ball = p->y;
    return p;
}

int MeteorBlast::update() {
    if (scale_counter == 0) scale_counter += 0.0125f;
    if (scale_counter < MAX_SCALE) scale_counter = std::min(MAX_SCALE, scale_counter + 0.0125f);
    y += float(-CosDeg(direction) * speed);
    x += float(SinDeg(direction) * speed);
    width = FrameWidth(image) * scale_counter;
    height = FrameHeight(image) * scale_counter;
    if (OffExtendedScreen(x, y)) remove = 1;
    // The head lies one scaled picture length ahead of the tail, so this has to follow both the
    // move and the new height.
    x_ball = float(x + SinDeg(direction) * height);
    y_ball = float(y - CosDeg(direction) * height);
    // The head decides the impact, not the tail: once it is outside x 32 to 608 or y 96 to 384 the
    // meteor blows up there, even with its tail still inside.
    if (x_ball < 32 || x_ball > 608 || y_ball < 96 || y_ball > 384) {
        BigBoom::Create(Trunc(x_ball), Trunc(y_ball));
        shake_screen = 20;
        remove = 1;
        SoundFX::Play(SFX_BLAST);
    }
    return 0;
}

int MeteorBlast::draw() {
    // The animation advances here and not in update, so it follows the number of draws; 0 to 9
    // shows each of the 5 frames twice.
    anim_counter = anim_counter >= 9 ? 0 : anim_counter + 1;
    plat::SetRotation(float(direction));
    plat::SetScale(scale_counter, scale_counter);
    DrawImageFrame(image, x, y, anim_counter / 2);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    return 0;
}

int MeteorBlast::HitsTarget(int px, int py) {
    const float s = scale_counter;
    const struct {
        // Three circles run from the head back along the tail, shrinking as they go. At scale 0.5
        // they lie 109.5, 79 and 42 pixels ahead of the tail with radii 48, 44 and 32.
        float ahead, radius;
    } circles[3] = {{243 * s - 12, 96 * s}, {180 * s - 11, 88 * s}, {100 * s - 8, 64 * s}};
    for (const auto& c : circles) {
        const float cx = float(x + SinDeg(direction) * c.ahead), cy = float(y - CosDeg(direction) * c.ahead);
        if (InEllipse(cx, cy, c.radius, c.radius, float(px), float(py))) return 1;
    }
    return 0;
}

// ---- FireBombProjectile ----------------------------------------------------------

BossProjectilePtr FireBombProjectile::Create(int x, int y, int target_x, int target_y, int direction, int severity) {
    auto p = std::make_unique<FireBombProjectile>();
    // The flight state lives in the bomb member; this class passes it on and keeps its own remove
    // flag.
    BossFireBomb& b = p->bomb;
    b.image = FirebombPicture();
    b.x = float(x);
    b.y = float(y);
    b.x_bombtarget = float(target_x);
    b.y_bombtarget = float(target_y);
    b.direction = direction;
    b.severity = severity;
    b.width = FrameWidth(b.image) * b.scale_counter;
    b.height = FrameHeight(b.image) * b.scale_counter;
    return p;
}

int FireBombProjectile::update() {
    BossFireBomb& b = bomb;
    b.y += float(-CosDeg(b.direction) * BossFireBomb::SPEED);
    b.x += float(SinDeg(b.direction) * BossFireBomb::SPEED);
    b.scale_counter = std::min(BossFireBomb::MAX_SCALE, b.scale_counter + 0.025f);
    b.width = FrameWidth(b.image) * b.scale_counter;
    b.height = FrameHeight(b.image) * b.scale_counter;
    if (OffExtendedScreen(b.x, b.y)) remove = 1;
    b.anim_counter = b.anim_counter >= 5 ? 0 : b.anim_counter + 1;
    // The test used for touching a target is applied to the bomb's own aim point, so the bomb goes
    // off when its edge reaches that point. It needs this frame's position and width, hence its
    // place after the move.
    if (HitsTarget(Trunc(b.x_bombtarget), Trunc(b.y_bombtarget))) {
        b.Explode();
        // The bomb has a remove flag of its own, which has to be copied for the projectile to be
        // dropped.
        if (b.remove) remove = 1;
    }
    return 0;
}

int FireBombProjectile::draw() {
    const BossFireBomb& b = bomb;
    plat::SetScale(b.scale_counter, b.scale_counter);
    // Counts 0 to 5 give frames 3, 2, 1, 0, 1, 2, so the strip plays back and forth.
    DrawImageFrame(b.image, b.x, b.y, std::abs(b.anim_counter % 6 - 3));
    plat::SetScale(1, 1);
    return 0;
}

int FireBombProjectile::HitsTarget(int px, int py) {
    const BossFireBomb& b = bomb;
    return BallTouches(b.x, b.y, b.width * b.scale_counter / 2 - BossFireBomb::HIT_ALLOWANCE, px, py) ? 1 : 0;
}

// ---- BossFloodScreen -------------------------------------------------------------

BossProjectilePtr BossFloodScreen::Create(int x, int y, int index, int severity) {
    auto p = std::make_unique<BossFloodScreen>();
    p->image = FloodBallPicture();
    p->image2 = FloodFlamePicture();
    p->x = x;
    p->y = y;
    p->index = index;
    p->severity = severity;
    return p;
}

int BossFloodScreen::update() {
    if (counter < TTL) {
        ++counter;
    } else {
        // When its time is up the row leaves heat at both ends, 24 pixels in from each side of the
        // screen.
        heatDamage::Create(24, y);
        heatDamage::Create(616, y);
        remove = 1;
    }
    scale_counter = std::min(1.0f, scale_counter + 0.025f);
    if (counter == 20) {
        // Puts y in the middle of a grid row: index 0 gives 72, inside row 4, which spans 64 to
        // 80.
        y = 16 * index + 72;
    } else if (counter == FLOOD_POINT) {
        SoundFX::Play(SFX_EXPLOSION);
        shake_screen = 12;
        // The launch position is kept for the flash in draw, because x now becomes the middle of
        // the screen from which the flames spread.
        old_x = x;
        x = 320;
    } else {
        // Clears the request of the frame before, so the shake is asked for in a single update.
        shake_screen = 0;
    }
    if (counter >= FLOOD_POINT) {
        // The left flame runs from 312 to 24 in 42 frames, which is column 19 to column 1; the
        // right one mirrors it from column 20 to 38.
        adj_x = (x - 8) - Trunc(double(counter - FLOOD_POINT) / 42.0 * 288.0);
        // Each column is filled once, on entry. A step is under 7 pixels, so no 16-pixel column is
        // jumped over.
        if (adj_x / 16 != level_data_adj_x) {
            level_data_adj_x = adj_x / 16;
            PlaceObject(level_data_adj_x);
            PlaceObject(39 - level_data_adj_x);
        }
    }
    return 0;
}

int BossFloodScreen::PlaceObject(int column) {
    const int row = y / 16;
    if (column < 0 || column >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) return 0;
    std::string& code = level_grid[column][row][0];
    // Cells with other codes are left alone, so the flood cannot overwrite the rest of the level's
    // contents.
    if (code != "0" && code != "Q" && code != "R" && code != "S") return 0;
    static const char* const CODES[4] = {"0", "Q", "R", "S"};
    // The first weight belongs to "0", so the flood can also clear a hazard that was there.
    // Severity 0 rules out "S"; any other gives it 1 against 16 for the rest.
    const std::array<int, 4> weights{8, 6, 2, severity == 0 ? 0 : 1};
    const int k = WeightedPick(weights);
    if (k < 0) return 0;
    code = CODES[k];
    RetileHazardsAround(column, row);
    return 0;
}

int BossFloodScreen::draw() {
    if (counter < 20) {
        plat::SetScale(scale_counter, scale_counter);
        // Until count 20 y keeps its launch value and the approach to the row exists only in the
        // drawing. The division by 10 is in whole numbers: 57 pixels to go count as 5.
        const float glide = float((16 * index + 72 - y) / 10) * float(counter) / RATE;
        DrawImageFrame(image, float(x), float(y) + glide, (counter % 8) / 2);
    } else if (counter < FLOOD_POINT) {
        plat::SetScale(scale_counter, scale_counter);
        DrawImageFrame(image, float(x), float(y), (counter % 8) / 2);
    } else if (counter <= TTL) {
        plat::SetColor(255, 255, 0);
        DrawImageFrame(image2, float(adj_x), float(y), counter % 8);
        // The negative scale flips the second flame, which is drawn at the mirror position about x
        // 320: 328 when the first is at 312.
        plat::SetScale(-1, 1);
        DrawImageFrame(image2, float(640 - adj_x), float(y), counter % 8);
        plat::SetColor(255, 255, 255);
    }
    plat::SetScale(1, 1);
    if (counter >= FLOOD_POINT && counter <= 34) {
        // The flash widens by 19.2 pixels a count and reaches 96 at count 34.
        const float w = float(counter - 29) / 5.0f * 96.0f;
        plat::SetColor(255, 255, 0);
        plat::DrawOval(float(old_x) - w / 2, float(y) - w / 2, w, w);
        plat::SetColor(255, 255, 255);
    }
    return 0;
}

}  // namespace kw
