/*
 * Draws star, flash and splash effects whose age is counted in Update calls. Create appends an
 * object to effect_list; Update then ages and draws it and finally takes it out through its own
 * link. The three itemstar classes share the clock in Step and differ in what they draw. Angles
 * are in degrees, with 0 pointing up and growing clockwise, since x adds the sine and y subtracts
 * the cosine. A spinstars ring has no set lifetime and turns until Destroy flags it.
 */
#include "play/stars.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/screen.h"
#include "platform/draw.h"
#include "platform/system.h"

namespace kw {

// ---- itemstar ---------------------------------------------------------------

itemstar::itemstar() : image(SharedImage(SPARKLE_STRIP)) {}

// Fifteen calls widen the ring, to radius 30 with spread 2 or 15 with spread 1. Ten more step the
// picture from 0 to 3, as (25 - 15) / 3 = 3. The 26th call changes nothing and returns true.
bool itemstar::Step(int spread) {
    if (delayer < 15) {
        ++delayer;
        distance += spread;
        return false;
    }
    if (delayer < 25) {
        ++delayer;
        anim_index = (delayer - 15) / 3;
        return false;
    }
    return true;
}

void itemstar::DrawRing() const {
    for (int i = 0; i < 10; ++i) {
        const double a = 36.0 * i;
        DrawImageFrame(image, float(x + distance * SinDeg(a)), float(y - distance * CosDeg(a)), anim_index);
    }
}

int itemstar::Update(const plat::LinkPtr& link) {
    if (Step(2)) RemoveThrough(link);  // the ring still shows in its last call
    DrawRing();
    return 0;
}

int itemstar::Create(int x, int y) {
    auto e = std::make_shared<itemstar>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

// ---- itemstarflash ------------------------------------------------------------

int itemstarflash::Update(const plat::LinkPtr& link) {
    // Tested before Step ages the ring, so delayer is 0 and 1 in the two flashing calls. The disc
    // is centred at x + 8, the middle of a 16-pixel star, and is drawn beneath the ring.
    if (delayer < 2) {
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(0.8f);
        plat::DrawOval(x - 12, y - 12, 40, 40);
        plat::SetAlpha(1.0f);
    }
    return itemstar::Update(link);
}

int itemstarflash::Create(int x, int y) {
    auto e = std::make_shared<itemstarflash>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

// ---- itemstarsingle -------------------------------------------------------------

int itemstarsingle::Update(const plat::LinkPtr& link) {
    if (Step(1)) RemoveThrough(link);
    // Two separate draws, so the sine and the cosine can belong to different angles and the star
    // may fall inside the square instead of on the circle.
    const int b = plat::Rand(0, 9);
    const int a = plat::Rand(0, 9);
    DrawImageFrame(image, float(x + distance * SinDeg(36.0 * a)), float(y - distance * CosDeg(36.0 * b)),
                   anim_index);
    return 0;
}

int itemstarsingle::Create(int x, int y) {
    auto e = std::make_shared<itemstarsingle>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

// ---- bigspinstars -----------------------------------------------------------------

bigspinstars::bigspinstars() : polygon{12, 12, 16, 0, 20, 12, 32, 16, 20, 20, 16, 32, 12, 20, 0, 16} {}

int bigspinstars::Update(const plat::LinkPtr& link) {
    if (rotation < 360) rotation += 10;
    else rotation = 0;
    if (counter < 200) {
        ++counter;
        scaling += 0.02f;
    } else {
        RemoveThrough(link);  // drawn once more below
    }
    for (int i = 0; i < 10; ++i) {
        // The angle gains 3 degrees and the distance 5 pixels a call: at counter 30 the spiral has
        // turned by 90 degrees and is 150 pixels out, and at 200 it is 1000 pixels out.
        const double a = 36.0 * i + 3.0 * counter;
        const double d = 5.0 * counter;
        plat::SetRotation(float(rotation));
        plat::SetHandle(16, 16);
        ApplyCenteredOrigin(int(std::trunc(x + d * SinDeg(a))), int(std::trunc(y - d * CosDeg(a))));
        plat::SetScale(scaling, scaling);
        plat::DrawPoly(polygon);
    }
    plat::SetScale(1, 1);
    ApplyCenteredOrigin(0, 0);
    plat::SetHandle(0, 0);
    plat::SetRotation(0);
    return 0;
}

int bigspinstars::Create(int x, int y) {
    auto e = std::make_shared<bigspinstars>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

// ---- flashing ---------------------------------------------------------------------

int flashing::Update(const plat::LinkPtr& link) {
    // Timer 0 and 1 draw; the third call removes the disc and draws nothing. Here (x, y) is the
    // centre of the disc.
    if (timer == 2) {
        RemoveThrough(link);
        return 0;
    }
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(0.8f);
    plat::DrawOval(x - 20, y - 20, 40, 40);
    plat::SetAlpha(1.0f);
    ++timer;
    return 0;
}

int flashing::Create(int x, int y) {
    auto e = std::make_shared<flashing>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

// ---- heatDamage -------------------------------------------------------------------

heatDamage::heatDamage() : image(SharedImage(FIRE_CIRCLE_STRIP)), image2(SharedImage(FLAME_PICTURE)) {}

int heatDamage::Update(const plat::LinkPtr& link) {
    if (counter < 11) {
        ++counter;
        plat::SetAlpha(0.8f);
        plat::SetScale(0.75f, 0.75f);
        DrawImageFrame(image, x, y, counter / 3);
        plat::SetScale(1, 1);
        plat::SetAlpha(1.0f);
        for (int i = 0; i < 9; ++i) {
            const double a = 45.0 * i + 5.0 * counter;
            const double d = 3.0 * counter;
            DrawImageFrame(image2, float(x + 16 + d * SinDeg(a)), float(y + 16 - d * CosDeg(a)), 0);
        }
    } else {
        RemoveThrough(link);
    }
    return 0;
}

int heatDamage::Create(int x, int y) {
    auto e = std::make_shared<heatDamage>();
    // At scale 0.75 the 64-pixel circle is 48 wide, so starting 16 pixels up and left centres it
    // on a 16-pixel cell. Update adds the 16 back when it places the flames.
    e->x = float(x - 16);
    e->y = float(y - 16);
    effect_list.AddLast(e);
    return 0;
}

// ---- acidDamage -------------------------------------------------------------------

acidDamage::acidDamage() : image(SharedImage(ACID_CIRCLE_STRIP)), image2(SharedImage(DROP_STRIP)) {}

int acidDamage::Update(const plat::LinkPtr& link) {
    if (counter < 11) {
        plat::SetAlpha(0.8f);
        plat::SetScale(0.75f, 0.75f);
        DrawImageFrame(image, x, y, counter / 3);
        plat::SetScale(1, 1);
        plat::SetAlpha(1.0f);
    }
    // The circle stops after counter 10, and the drops fly on for three more calls.
    if (counter < 14) {
        ++counter;
        if (counter % 2 == 0) {
            ++anim_index;
            if (anim_index == 4) anim_index = 0;
        }
        for (int i = 0; i < 9; ++i) {
            const double a = 45.0 * i + 10.0 * counter;
            const double d = 2.0 * counter;
            DrawImageFrame(image2, float(x + 16 + d * SinDeg(a)), float(y + 16 - d * CosDeg(a)), anim_index);
        }
    } else {
        RemoveThrough(link);
    }
    return 0;
}

int acidDamage::Create(int x, int y) {
    auto e = std::make_shared<acidDamage>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

// ---- spinstars --------------------------------------------------------------------

spinstars::spinstars() : image(SharedImage(RING_STAR_STRIP)) {}

int spinstars::Update(const plat::LinkPtr& link) {
    const int step = std::abs(rotate_interval);
    rotation -= step;
    // With an interval of 1, 0 is followed by 359. The rotation falls whatever the sign of
    // rotate_interval, so the ring turns anticlockwise.
    if (rotation < 0) rotation = 360 - step;
    frame += 0.045f;
    // 88 steps of 0.045 reach about 3.96 and the 89th passes 4 and starts over, so int(frame)
    // stays within the four pictures.
    if (frame > 4) frame = 0;
    plat::SetAlpha(alpha);
    // Whole degrees: 8 stars stand 45 apart, while 7 stand 51 apart with 54 left between the last
    // and the first. The guard avoids a division by zero, as totalparticles is a public field.
    const int spacing = 360 / (totalparticles > 0 ? totalparticles : 1);
    for (int k = 1; k <= totalparticles; ++k) {
        const double a = double(spacing * k + rotation);
        DrawImageFrame(image, float(x + SinDeg(a) * (width / 2) - 4), float(y - CosDeg(a) * (height / 2) - 4),
                       int(frame));
    }
    plat::SetAlpha(1.0f);
    if (stop) RemoveThrough(link);
    return 0;
}

int spinstars::Create(int x, int y, int width, int height, int count) {
    auto e = std::make_shared<spinstars>();
    e->x = float(x);
    e->y = float(y);
    e->width = width;
    e->height = height;
    e->totalparticles = count < 1 ? 1 : count;
    effect_list.AddLast(e);
    return 0;
}

int spinstars::Destroy() {
    effect_list.Each<spinstars>([](spinstars& s, const plat::LinkPtr&) { s.stop = 1; });
    return 0;
}

}  // namespace kw
