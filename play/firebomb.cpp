/*
 * Applies an explosion to the level grid and shows its rings. Explode turns the bomb's pixel
 * position into a cell, adds a BoomEffect to effect_list and changes the cells around it within
 * the same call. The rings then run on their own clock, with no tie to the bomb. Below FIRE_ONLY
 * the outcome of a cell depends on random draws as well as on severity.
 */
#include "play/firebomb.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "play/boss_api.h"
#include "play/levelgrid.h"

namespace kw {

namespace {

constexpr int EXPLOSION_CELLS = 21;

// A changed hazard recomputes the frames of its neighbours.
void RetileHazards(int col, int row) {
    // Both kinds are recomputed whichever one was written, since a new "S" may have replaced an
    // "R" and so changed the surroundings of both.
    RetileAround(col, row, "S");
    RetileAround(col, row, "R");
}

// The first steps of a real bomb: what it destroys or puts out.
void ChangeCell(int col, int row, std::string& code) {
    // A lying attack item is destroyed.
    if (code == "Ia") DestroyAttackItem(col, row);
    // Glass shatters.
    if (code == "2") {
        code = "0";
        RetileAround(col, row, "2");
    }
    // Now and then a hazard goes out.
    if (plat::Rand(0, 12) == 1 && (code == "R" || code == "S" || code == "Q")) {
        // The old code has to be copied: code refers to the grid cell itself, and the next line
        // overwrites it.
        const std::string old = code;
        code = "0";
        RetileAround(col, row, old);
    }
}

}  // namespace

// The short top and bottom rows are handled apart, and the three full rows between them come from
// i - 3. For i = 11, 8 % 5 - 2 = 1 and 8 / 5 - 1 = 0, one cell right of the centre; i = 10 is the
// centre itself.
void ExplosionOffset(int i, int& dx, int& dy) {
    if (i < 3) {
        dx = i - 1;
        dy = -2;
    } else if (i > 17) {
        dx = i - 19;
        dy = 2;
    } else {
        dx = (i - 3) % 5 - 2;
        dy = (i - 3) / 5 - 1;
    }
}

int BossFireBomb::Explode() {
    const int cx = int(x / 16.0f);
    const int cy = int(y / 16.0f);
    BoomEffect::Create(int(x), int(y));
    remove = 1;
    SoundFX::Play(SFX_EXPLOSION);
    for (int i = 0; i < EXPLOSION_CELLS; ++i) {
        int dx = 0, dy = 0;
        ExplosionOffset(i, dx, dy);
        const int col = cx + dx, row = cy + dy;
        if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) continue;
        std::string& code = level_grid[col][row][0];
        // This branch comes first because such a severity would also pass the tests for lava and
        // acid below.
        if (severity >= FIRE_ONLY) {
            if (code == "0") code = "Q";
            continue;
        }
        ChangeCell(col, row, code);
        // The strongest hazard is tried first, and each later test sees what the earlier ones
        // left, so a cell that has just become "S" cannot turn into "R" or "Q". A cell emptied by
        // ChangeCell can catch fire again in the same explosion.
        if (severity >= 2 && (code == "0" || code == "Q" || code == "R")) {
            if (plat::Rand(0, 6) == 1) {
                code = "S";
                RetileHazards(col, row);
            }
        }
        if (severity >= 1 && (code == "0" || code == "Q")) {
            if (plat::Rand(0, 4) == 1) {
                code = "R";
                RetileHazards(col, row);
            }
        }
        if (code == "0" && plat::Rand(0, 3) == 1) {
            code = "Q";
            RetileHazards(col, row);
        }
    }
    return 0;
}

// ---- BoomEffect ------------------------------------------------------------------

int BoomEffect::Create(int x, int y) {
    auto b = std::make_shared<BoomEffect>();
    b->x = float(x);
    b->y = float(y);
    effect_list.AddLast(b);
    return 0;
}

// The rings and sparks of frame c, from white through yellow and orange to
// dark red, fading out.
void BoomEffect::DrawRings(int c) const {
    DrawStateScope restore;
    plat::SetAlpha(float(30 - c) / 30.0f);
    // Each colour lasts five frames: frames 1 to 5 give 0 and take the default white, frame 6
    // gives 1.
    switch ((c - 1) / 5) {
    case 1: plat::SetColor(255, 255, 128); break;
    case 2: plat::SetColor(255, 255, 0); break;
    case 3: plat::SetColor(255, 169, 54); break;
    case 4: plat::SetColor(255, 128, 0); break;
    case 5: plat::SetColor(255, 0, 0); break;
    case 6: plat::SetColor(128, 0, 0); break;
    default: plat::SetColor(255, 255, 255); break;
    }
    // The integer division turns the circles on every second frame: 0 degrees at frame 1, 70 at
    // frames 2 and 3, 140 at 4 and 5. Opposite signs keep the two half a turn apart.
    const double a = 70.0 * (c / 2);
    const float sx = float(24 * SinDeg(a)), cy = float(24 * CosDeg(a));
    plat::DrawOval(x - 40 + sx, y - 40 - cy, 80, 80);
    plat::DrawOval(x - 40 - sx, y - 40 + cy, 80, 80);
    for (int i = 0; i < 12; ++i) {
        const double d = 45.0 * i;
        plat::DrawOval(float(x - 5 + c * SinDeg(d)), float(y - 5 - c * CosDeg(d)), 16, 16);
    }
}

int BoomEffect::Update(const plat::LinkPtr& link) {
    const int c = ++counter;
    DrawRings(c);
    if (c > LAST_COUNT) RemoveThrough(link);
    return 0;
}

}  // namespace kw
