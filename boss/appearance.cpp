#include "boss/appearance.h"

#include <algorithm>
#include <cmath>

#include "boss/bosseffects.h"
#include "boss/bossmath.h"
#include "core/sound.h"
#include "platform/draw.h"

namespace kw {

namespace {

constexpr EffectPicture FLAME_STRIP{"boss_fireball4.png", 103, 103, 6};
constexpr EffectPicture WING_STRIP{"vazeveraz_appear_wing.png", 121, 130, 4};
constexpr EffectPicture HORN_PICTURE{"vazeveraz_appear_horn.png", 0, 0, 0};
constexpr EffectPicture EYE_STRIP{"vazeveraz_appear_eye.png", 14, 10, 4};
constexpr EffectPicture MORPH_STRIP{"vazeveraz_morph.png", 250, 202, 6};

plat::Image Centred(const EffectPicture& picture) { return SharedImageWithHandle(picture); }

// The entrance's flames, about twenty of 103 x 103 turning every frame, are
// sampled at the nearest pixel when turned: the same picture (their soft
// glow is drawn into them) at a third of the cost of smooth sampling.
plat::Image SpinningFlames() {
    plat::Image img = Centred(FLAME_STRIP);
    if (img) img->flags &= ~plat::FILTEREDIMAGE;
    return img;
}

// The burst rhythm: the period of the bursts at frame c and their turn per
// burst (0: no bursts any more).
void BurstRhythm(int c, int& period, int& turn) {
    if (c < 70) period = 30, turn = 225;
    else if (c < 140) period = 25, turn = 225;
    else if (c < 210) period = 20, turn = 225;
    else if (c < 280) period = 15, turn = 135;
    else if (c < 350) period = 10, turn = 135;
    else if (c < 420) period = 5, turn = 225;
    else if (c < 560) period = 3, turn = 315;
    else period = 0, turn = 0;
}

// A counter that grows by one a frame from frame `from` on up to `top`.
void Grow(int& counter, int c, int from, int top) {
    if (c >= from && counter < top) ++counter;
}

// A point at bearing a and distance d from (cx, cy).
void Around(float cx, float cy, double a, double d, float& px, float& py) {
    px = float(cx + SinDeg(a) * d);
    py = float(cy - CosDeg(a) * d);
}

}  // namespace

void PreloadAppearanceImages() {
    for (const EffectPicture* s : {&WING_STRIP, &HORN_PICTURE, &EYE_STRIP, &MORPH_STRIP}) Centred(*s);
    SpinningFlames();
}

std::unique_ptr<BossAppearing> BossAppearing::Create(float x, float y) {
    auto a = std::make_unique<BossAppearing>();
    a->x = a->x_apr = x;
    a->y = a->y_apr = y;
    a->boss_flame = SpinningFlames();
    a->boss_wing = Centred(WING_STRIP);
    a->boss_horn = Centred(HORN_PICTURE);
    a->body_eye = Centred(EYE_STRIP);
    return a;
}

int BossAppearing::Update() {
    const int c = appear_counter;
    int period = 0, turn = 0;
    BurstRhythm(c, period, turn);
    if (period > 0 && c % period == 0) BurningEffect::Create(Trunc(x_apr), Trunc(y_apr - 16), float((c / period) * turn));
    if ((c + 1) % FLAME_UP == 0 && c < 420) SoundFX::Play(SFX_BOSS_FIRE);
    Grow(wing_apr_cntr, c, 490, WING_INIT);
    if (c >= 510 && wing_anim_index < 11) {
        ++wing_anim_index;
        if (wing_anim_index == 1) SoundFX::Play(SFX_BOSS_APPEARS);
    }
    Grow(body_apr_cntr, c, 522, BODY_INIT);
    Grow(limb_apr_cntr, c, 622, LIMB_INIT);
    if (c >= 677 && rotlimb_cntr < ROTLIMB_INIT) {
        ++rotlimb_cntr;
        if (rotlimb_cntr == 1) SoundFX::Play(SFX_BOSS_APPEARS);
    }
    Grow(horn_apr_cntr, c, 702, HORN_INIT);
    Grow(eye_anim_index, c, 762, 30);
    if (c >= 812 && shake_counter < 100) {
        // The figure trembles by 2 pixels for 100 frames.
        x_apr = float(x + SinDeg(135.0 * shake_counter) * 2);
        y_apr = float(y - CosDeg(135.0 * shake_counter) * 2);
        ++shake_counter;
    }
    if (c < LAST_FRAME) {
        ++appear_counter;
        Draw();
    } else {
        done = 1;
    }
    return 0;
}

int BossAppearing::Draw() {
    const int c = appear_counter;
    const float X = x_apr, Y = y_apr;
    if (c >= 490) {
        const float w = float(wing_apr_cntr) / WING_INIT;
        DrawImageFrame(boss_wing, X - 56 - 3 * w, Y + 6 - 63 * w, wing_anim_index / 3);
        plat::SetScale(-1, 1);
        DrawImageFrame(boss_wing, X + 56 + 3 * w, Y + 6 - 63 * w, wing_anim_index / 3);
        plat::SetScale(1, 1);
    }
    if (horn_apr_cntr > 0) {
        const float h = float(horn_apr_cntr) / HORN_INIT;
        DrawImageFrame(boss_horn, X - 16 - 17 * h, Y - 4 - 59 * h, 0);
        plat::SetScale(-1, 1);
        DrawImageFrame(boss_horn, X + 16 + 17 * h, Y - 4 - 59 * h, 0);
        plat::SetScale(1, 1);
    }
    // The flames spin as they are drawn; their places do not turn.
    plat::SetRotation(float(3 * c));
    if (c >= 622) {
        const double L = double(limb_apr_cntr) / LIMB_INIT;
        for (int s : {-1, 1}) {
            const float sx = X, sy = Y + 60;  // the shoulder
            float px = 0, py = 0;
            if (c >= 677) {
                // The forearm bends about the elbow, drawn before the upper arm.
                const double R = double(rotlimb_cntr) / ROTLIMB_INIT;
                const float ex = X + 60.0f * float(s), ey = Y + 45;
                Around(ex, ey, 76.0 * s + 99.0 * R * s, 38, px, py);
                DrawImageFrame(boss_flame, px, py, 2);
                Around(ex, ey, 76.0 * s + 111.0 * R * s, 22, px, py);
                DrawImageFrame(boss_flame, px, py, 1);
                Around(ex, ey, 76.0 * s + 111.0 * R * s, 10, px, py);
                DrawImageFrame(boss_flame, px, py, 1);
            }
            for (int k = 1; k <= 5; ++k) {
                Around(sx, sy, 76.0 * s, 12.0 * k * L, px, py);
                DrawImageFrame(boss_flame, px, py, 1);
            }
            if (c < 677) {
                Around(sx, sy, 76.0 * s, 72 * L, px, py);
                DrawImageFrame(boss_flame, px, py, 1);
                Around(sx, sy, 76.0 * s, 84 * L, px, py);
                DrawImageFrame(boss_flame, px, py, 1);
                Around(sx, sy, 76.0 * s, 100 * L, px, py);
                DrawImageFrame(boss_flame, px, py, 2);
            }
        }
    }
    // The body: flames piling up on one point, then sliding into a column.
    static constexpr int COLUMN[6] = {100, 87, 72, 57, 32, 0};
    const float B = float(body_apr_cntr) / BODY_INIT;
    for (int j = 0; j < 6; ++j)
        if (c / FLAME_UP > j) DrawImageFrame(boss_flame, X, Y - 16 + B * float(COLUMN[j]), j);
    plat::SetRotation(0);
    if (c >= 762) {
        DrawImageFrame(body_eye, X - 10, Y - 36, eye_anim_index / 10);
        plat::SetScale(-1, 1);
        DrawImageFrame(body_eye, X + 10, Y - 36, eye_anim_index / 10);
        plat::SetScale(1, 1);
    }
    return 0;
}

int BossAppeared::Create(int x, int y) {
    auto e = std::make_shared<BossAppeared>();
    e->body_morph = Centred(MORPH_STRIP);
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

int BossAppeared::Update(const plat::LinkPtr& link) {
    DrawImageFrame(body_morph, x, y, counter / 2);
    ++counter;
    if (counter >= LAST_COUNT) RemoveThrough(link);
    return 0;
}

}  // namespace kw
