#include "play/portal.h"

#include <cmath>
#include <memory>

#include "core/screen.h"
#include "core/controls.h"
#include "core/progress.h"
#include "platform/draw.h"
#include "play/glitter.h"
#include "play/hero.h"
#include "play/playlevel.h"
#include "play/stars.h"

namespace kw {

namespace {

constexpr int OPEN_WIDTH = 40;
constexpr int OPEN_HEIGHT = 38;
constexpr int CLOSING_STEPS = 60;
constexpr int FLATTEN_FROM = 40;

}  // namespace

// ---- portal ------------------------------------------------------------------------

portal::portal() : image(SharedImage("kipwren_eyecandy_2.png", 16, 16, 10)) {}

int portal::Create(int col, int row) {
    auto p = std::make_shared<portal>();
    p->level_x = col;
    p->level_y = row;
    p->x = col * 16 + 8;
    p->y = row * 16 + 8;
    effect_list.AddLast(p);
    return 0;
}

void portal::Step(const plat::LinkPtr& link) {
    if (fadeout == 0) {
        // The opening grows to 40 wide, then 38 high; then the hero comes.
        if (variableA < OPEN_WIDTH) {
            variableA += 1;
        } else if (variableB < OPEN_HEIGHT) {
            variableB += 1;
        } else {
            // In the boss level the fight's start releases the input.
            if (!IsBossFightLevel()) input_blocked = 0;
            player::Create(level_x * 16, level_y * 16);
            fadeout = 1;
        }
    } else {
        // Closing: the stars, then the opening flattens into a line.
        if (delayer < CLOSING_STEPS)
            delayer += 1;
        else
            RemoveThrough(link);  // still drawn by this step
        if (delayer >= FLATTEN_FROM && variableB > 0) {
            variableB -= 2;
            variableA += 2;
        }
    }
    // The stars show frames 1..9.
    anim_index = anim_index < 9 ? anim_index + 1 : 1;
}

void portal::Draw() {
    DrawStateScope restore;
    // The opening.
    if (current_world == 6 || current_world == 14)
        plat::SetColor(255, 255, 255);
    else
        plat::SetColor(0, 0, 0);
    plat::DrawRect(float(x - variableA / 2), float(y - variableB / 2), float(variableA), float(variableB + 2));
    plat::SetColor(255, 255, 255);
    if (fadeout != 1) return;
    // The ring of ten stars widens and closes again while it turns.
    const int h = delayer / 2;
    const double r = 0.284 * h * h - 8.533 * h;
    for (int i = 0; i < 10; ++i) {
        const double angle = i * 36 + h * 4;
        x_formula = int(std::trunc(SinDeg(angle) * r));
        y_formula = int(std::trunc(-CosDeg(angle) * r));
        DrawImageFrame(image, float(x + x_formula), float(y + y_formula), anim_index);
    }
    // A flash as the hero appears.
    if (delayer < 4) {
        plat::SetAlpha(0.8f);
        plat::DrawOval(float(x - 20), float(y - 20), 40, 40);
    }
}

int portal::Update(const plat::LinkPtr& link) {
    Step(link);
    Draw();
    return 0;
}

// ---- playerExiting -------------------------------------------------------------------

playerExiting::playerExiting() : image(SharedImage("kipwren_jumping.png", 16, 16, 8)) {}

int playerExiting::Create(int x, int y) {
    auto e = std::make_shared<playerExiting>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

int playerExiting::Update(const plat::LinkPtr& link) {
    anim_index = anim_index < 7 ? anim_index + 1 : 0;
    if (counter < 100) {
        if (counter == 0)
            glitterNEW::Create(int(std::trunc(x - 16)), int(std::trunc(y - 16)), 32, 32, 1, 1);
        counter += 1;
        plat::SetScale(1, 1);
        DrawImageFrame(image, x, y, anim_index);
    }
    // The hundredth spin is also the last: the flash comes in the same frame.
    if (counter == 100) {
        itemstarflash::Create(int(std::trunc(x)), int(std::trunc(y)));
        RemoveThrough(link);
        glitterNEW::Destroy(0);
        counter = 101;  // once, even when called again outside a list
    }
    return 0;
}

}  // namespace kw
