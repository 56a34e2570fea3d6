#include "play/secret.h"

#include <cmath>
#include <memory>

#include "core/controls.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/blocks.h"
#include "play/hero.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"

namespace kw {

// ---- SecretReveal -----------------------------------------------------------------

SecretReveal::SecretReveal() : image(SharedImage("kipwren_eyecandy_6.png", 32, 32, 4)) {
    if (image) plat::MidHandleImage(image);
}

void SecretReveal::Step(const plat::LinkPtr& link) {
    if (counter < MAXCOUNTER) {
        counter += 1;
        return;
    }
    // The portal tile takes the block's place on the 46th frame.
    const int col = int(std::trunc(x / 16)), row = int(std::trunc(y / 16));
    // A point at cell corner + 10 divides down to that cell: x = 90 gives column 5. Outside the
    // grid no tile is written, but the reveal still goes.
    if (col >= 0 && col < GRID_COLUMNS && row >= 0 && row < GRID_ROWS) level_grid[col][row][0] = "dd";
    RemoveThrough(link);
}

void SecretReveal::Draw() const { DrawImageFrame(image, x, y, (counter / 3) % 4); }

int SecretReveal::Update(const plat::LinkPtr& link) {
    Draw();  // drawn before the step
    Step(link);
    return 0;
}

int SecretReveal::Create(int x, int y) {
    auto e = std::make_shared<SecretReveal>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

// ---- fader --------------------------------------------------------------------------

int fader::Create() {
    effect_list.AddLast(std::make_shared<fader>());
    return 0;
}

int fader::Update(const plat::LinkPtr&) {
    if (alphaCounter < 0.75f) alphaCounter += 0.02f;
    DrawStateScope restore;
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(alphaCounter);
    plat::DrawRect(0, 0, float(GAME_WIDTH), float(GAME_HEIGHT));
    return 0;
}

// ---- TeleportPortal --------------------------------------------------------------------

int TeleportPortal::Create(int x, int y) {
    auto t = std::make_shared<TeleportPortal>();
    t->x = t->x_start = x;
    t->y = t->y_start = y;
    effect_list.AddLast(t);
    return 0;
}

int TeleportPortal::LoadSecretLevel() {
    // Blocks still bumping, walkers still laying and reveals still opening
    // belong to the level being left: the room must not get their tiles.
    effect_list.Walk([](const plat::ObjectPtr& o, const plat::LinkPtr& link) {
        const plat::Object* e = o.get();
        if (dynamic_cast<const hitblock*>(e) || dynamic_cast<const prizeAdder*>(e) ||
            dynamic_cast<const SecretReveal*>(e))
            link->Remove();
    });
    // Must be set before ReadLevelFile, which is given no level number.
    current_level = SECRET_ROOM_LEVEL;
    int col = 0, row = 0, time = 0;
    ReadLevelFile(col, row, time);
    // x and y still equal the start here, because the distances are 0 until now. From x = 100 to
    // column 20 the glide is 328 - 100 = 228.
    x_dist = col * 16 + 8 - x;
    y_dist = row * 16 + 8 - y;
    return 0;
}

void TeleportPortal::Advance(const plat::LinkPtr& link, bool draw) {
    // A finished teleport called once more (outside a list) makes no second hero.
    if (counter > LAST_COUNTER) return;
    const int c = counter;

    // The clip: opening around the portal, closing around the destination.
    int cx = 0, cy = 0, cw = GAME_WIDTH, ch = GAME_HEIGHT;
    if (c < 160) {
        cx = x - 4 * c;
        cy = y - 4 * c;
        cw = ch = 8 * c;
    } else if (c >= 310 && c < 470) {
        const int k = c - 310;
        cx = x - (640 - 4 * k);
        cy = y - (640 - 4 * k);
        cw = ch = 1280 - 8 * k;
    }

    // The secret room's song fades in.
    if (c == 310 && music) {
        music->selection(5, 0);
        music->fadingVolume(BGM::FADEIN, 100);
    }

    // The glide to the room's start.
    if (c >= 200 && c < 300) {
        x = int(std::trunc(x_start + x_dist / 100.0 * (c - 200)));
        y = int(std::trunc(y_start + y_dist / 100.0 * (c - 200)));
    } else {
        x = x_start + x_dist;
        y = y_start + y_dist;
    }

    if (draw) {
        DrawStateScope restore;
        ApplyCenteredViewport(cx, cy, cw, ch);
        // A dark blue veil over the whole screen.
        plat::SetColor(0, 0, 63);
        plat::DrawRect(0, 0, float(GAME_WIDTH), float(GAME_HEIGHT));
        // Four interleaved trains of squares moving outward.
        for (int e = 0; e < 4; ++e) {
            if (e == 0)
                plat::SetColor(127, 127, 255);
            else if (e == 2)
                plat::SetColor(0, 0, 127);
            else
                plat::SetColor(0, 0, 255);
            for (int s = 0; s < 7; ++s) {
                const float d = float(std::fmod(2.0 * c + 32.0 * e, 128.0) + 128.0 * s);
                const float w = d / 64;
                plat::SetLineWidth(w);
                const float fx = float(x), fy = float(y);
                plat::DrawLine(fx - d, fy - d, fx + d + w / 2, fy - d);
                plat::DrawLine(fx + d, fy - d, fx + d, fy + d + w / 2);
                plat::DrawLine(fx + d, fy + d, fx - d - w / 2, fy + d);
                plat::DrawLine(fx - d, fy + d, fx - d, fy - d - w / 2);
            }
        }
    }

    // The counter; the room is loaded at 199, the hero made at 469.
    if (c < LOAD_COUNTER) {
        counter += 1;
    } else if (c == LOAD_COUNTER) {
        counter += 1;
        LoadSecretLevel();
    } else if (c < LAST_COUNTER) {
        counter += 1;
    } else {
        player::Create(x - 8, y - 8);
        RemoveThrough(link);
        input_blocked = 0;
        counter = LAST_COUNTER + 1;
    }
}

int TeleportPortal::Update(const plat::LinkPtr& link) {
    Advance(link, true);
    return 0;
}

// Only the drawing is left out: music, room load and hero creation still happen.
void TeleportPortal::Step(const plat::LinkPtr& link) { Advance(link, false); }

}  // namespace kw
