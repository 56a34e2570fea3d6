/*
 * Plays the closing effects of the boss fight as objects that draw themselves from Update and
 * unlink themselves through the link they are given. Create puts an effect into effect_list; the
 * bursts and spark rings of the defeat sequence go into that object's own list instead, so that
 * they appear over its white screen. Timing comes from counters in each object, so an extra or
 * missing Update call shifts the effect. Colour and alpha are shared drawing state, and code that
 * changes them sets them back to white and 1 before returning.
 */
#include "boss/bosseffects.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "boss/attackitems.h"
#include "boss/bossmath.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "play/glitter.h"
#include "play/stars.h"

namespace kw {

namespace {

constexpr EffectPicture POWER_ITEM_STRIP{"kipwren_poweritem.png", 16, 16, 8};
constexpr EffectPicture GLITTER_STRIP{"kipwren_eyecandy_6.png", 32, 32, 4};
// The song of the boss's end in the level's playlist.
constexpr int BOSS_END_SONG = 6;

}  // namespace

// ---- the defeat sequence ---------------------------------------------------------------

int BossDefeated::Create(int x, int y) {
    auto e = std::make_shared<BossDefeated>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

int BossDefeated::Update(const plat::LinkPtr& link) {
    const int c = counter;
    // The screen whitens from frame 10 to 110, stays white until 219 and
    // clears again by 420 (the drawing layer clamps the alpha).
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(c < CALMING ? float(c - 10) / 100.0f : float(420 - c) / 200.0f);
    plat::DrawRect(0, 0, 640, 480);
    plat::SetAlpha(1);
    if (c % 6 == 0 && c < CALMING) {
        // The screen is divided into cells of 8 pixels and a ring starts at the centre of one, so
        // x runs from 4 to 636 and y from 4 to 476.
        const int r = plat::Rand(0, 79);
        const int s = plat::Rand(0, 59);
        private_sprite_list.AddLast(MeltingEffect2::Make(8 * r + 4, 8 * s + 4));
    }
    // Before MID_POINT a burst leaves the sequence's own position every 8 frames; after it, one
    // appears every 2 frames in a random 32-pixel cell of the screen.
    if (c % 8 == 0 && c < MID_POINT) {
        auto burst = AttackStarImpact::Make(Trunc(x), Trunc(y));
        burst->speed = 10;
        burst->scale_speed = 0.1f;
        private_sprite_list.AddLast(burst);
    } else if (c % 2 == 0 && c >= MID_POINT && c < CALMING) {
        const int r = plat::Rand(0, 19);
        const int s = plat::Rand(0, 14);
        auto burst = AttackStarImpact::Make(32 * r + 16, 32 * s + 16);
        burst->max_counter = 25;
        private_sprite_list.AddLast(burst);
    }
    // Its own bursts and sparks, white at first, darkening to black over the
    // white screen.
    const int shade = Trunc((100 - c) * 2.55);
    plat::SetColor(shade, shade, shade);
    // Has to come after the white rectangle and the shade: these effects draw inside their own
    // Update, so an earlier call would leave them covered and untinted.
    private_sprite_list.Each<eyecandy>([](eyecandy& e, const plat::LinkPtr& l) { e.Update(l); });
    // One flake a frame, 39 in all for counts 181 to 219. They go into effect_list, where
    // DestroyAll finds them.
    if (c > 180 && c < CALMING) {
        const int r = plat::Rand(0, 160);
        const int s = plat::Rand(0, 120);
        GlitterSnow::Create(4 * r + 2, 4 * s + 2);
    }
    // First true at count 421. The flakes are only told to fade here, so they outlive this object;
    // without a music object the sequence still ends, but no song is selected.
    if (c > LAST_COUNT) {
        GlitterSnow::DestroyAll();
        RemoveThrough(link);
        if (music) music->selection(BOSS_END_SONG, 0);
    }
    ++counter;
    plat::SetColor(255, 255, 255);
    return 0;
}

// ---- the power-item ring ---------------------------------------------------------------

int PowerItemFinalMove::Create(int x, int y) {
    auto e = std::make_shared<PowerItemFinalMove>();
    e->image = SharedImage(POWER_ITEM_STRIP);
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

int PowerItemFinalMove::Update(const plat::LinkPtr& link) {
    ++anim_index;
    // The index runs from 0 to 15, which shows each of the 8 frames for two updates.
    if (anim_index / 2 >= 8) anim_index = 0;
    // The order of these tests is the timetable. The radius opens to 160 in 80 frames, delayer
    // counts to 16, the spin builds up over 150 frames while delayer stands still, then delayer
    // runs on to 700 and the radius closes to 0. Moving a test or letting two branches run in one
    // frame would shift every later phase.
    if (delayer == 0 && distance < 160) {
        distance += 2;
    } else if (delayer < 16) {
        ++delayer;
    } else if (rotating_speed < 300) {
        rotating_speed += 2;
    } else if (rotating_speed == 300 && delayer == 16) {
        // Stepping past 16 makes this branch run once, so the glitter is created a single time;
        // 601 does the same for its removal below.
        delayer = 17;
        glitterNEW::Create(Trunc(x - 100), Trunc(y - 100), 200, 200, 1, 8);
    } else if (delayer < 600) {
        ++delayer;
    } else if (delayer == 600) {
        glitterNEW::DestroyAll();
        delayer = 601;
    } else if (delayer < 700) {
        ++delayer;
    } else if (distance > 0) {
        distance -= 2;
    } else {
        RemoveThrough(link);
        itemstar::Create(Trunc(x - 8), Trunc(y - 8));
        SoundFX::Play(SFX_COIN);
        return 0;
    }
    // delayer stays at 15 for a single frame, so the sound plays once.
    if (delayer == 15) SoundFX::Play(SFX_FLIGHT_LAND);
    // Runs alongside the chain above: a quarter pixel a frame takes the radius from 160 to 64 in
    // 384 frames, delayer 166 to 549, with a spark every fifth frame. The last 64 pixels are left
    // to the closing branch, which needs 32 frames for them.
    if (delayer >= 166 && distance > 64) {
        distance -= 0.25f;
        if ((delayer - 166) % 5 == 0) MeltingEffect::Create(Trunc(x), Trunc(y), float(18 * plat::Rand(0, 19)));
    }
    const float d = distance;
    if (delayer > 45 && delayer < 600) {
        if ((delayer - 46) % 100 == 0) SoundFX::Play(SFX_FLIGHT_START);
        // A cold glow pulsing inside the ring.
        plat::SetColor(128, 255, 255);
        // Each pulse lasts 50 frames: alpha is 0 at delayer 46, peaks at 25 / 125 = 0.2 at 71 and
        // is back at 0 at 96.
        plat::SetAlpha(float(25 - std::abs((delayer - 46) % 50 - 25)) / 125.0f);
        // The translucent ovals overlap, so the colour builds up toward the inside and the
        // outermost 2 pixels stay fainter.
        for (int o : {0, 1, 1, 2, 2}) plat::DrawOval(x - d + float(o), y - d + float(o), 2 * (d - float(o)), 2 * (d - float(o)));
        plat::SetAlpha(1);
    }
    rotation += float(rotating_speed) / 100.0f;
    plat::SetColor(128, 255, 255);
    for (int i = 0; i < 14; ++i) {
        const double t = i * 360.0 / 14 + rotation;
        // The strip's handle is its corner (the tiles share it): centred by hand.
        DrawImageFrame(image, float(x + d * SinDeg(t)) - 8, float(y + d * CosDeg(t)) - 8, anim_index / 2);
    }
    plat::SetColor(255, 255, 255);
    return 0;
}

// ---- glitter snow ----------------------------------------------------------------------

int GlitterSnow::Create(int x, int y) {
    auto e = std::make_shared<GlitterSnow>();
    e->image = SharedImageWithHandle(GLITTER_STRIP);
    e->x = float(x);
    e->y = float(y);
    e->direction = 2 * plat::Rand(0, 179);
    effect_list.AddLast(e);
    return 0;
}

int GlitterSnow::DestroyAll() {
    // Marks the flakes without removing them; each one fades in its own Update and then unlinks
    // itself.
    effect_list.Each<GlitterSnow>([](GlitterSnow& g, const plat::LinkPtr&) { g.destroy = 1; });
    return 0;
}

int GlitterSnow::Update(const plat::LinkPtr& link) {
    x += float(0.5 * SinDeg(direction));
    y -= float(0.5 * CosDeg(direction));
    anim_counter = anim_counter >= 15 ? 0 : anim_counter + 1;
    if (destroy) {
        if (fade_counter > 0) {
            // From 800 in steps of 3 the fade takes 267 frames.
            fade_counter -= 3;
        } else {
            RemoveThrough(link);
            return 0;
        }
    }
    plat::SetAlpha(float(fade_counter) / 1000.0f);
    DrawImageFrame(image, x, y, anim_counter / 4);
    plat::SetAlpha(1);
    return 0;
}

// ---- spiral sparks ---------------------------------------------------------------------

MeltingEffect::MeltingEffect() : image2(SharedImage(DROP_STRIP)) {}

int MeltingEffect::Create(int x, int y, float direction) {
    auto e = std::make_shared<MeltingEffect>();
    e->x = float(x);
    e->y = float(y);
    e->direction = direction;
    effect_list.AddLast(e);
    return 0;
}

// Counts before drawing, so a caller sees 1 up to lifetime, and the call after that returns false
// without counting; the caller then has to remove the effect and draw nothing.
bool MeltingEffect::Step(int lifetime) {
    if (counter >= lifetime) return false;
    ++counter;
    if (counter % 2 == 0) anim_index = anim_index >= 3 ? 0 : anim_index + 1;
    return true;
}

void MeltingEffect::DrawSpark(double px, double py) const {
    // The strip's handle is its corner (the acid splash shares it): the
    // spark's centre is 8 pixels in.
    DrawImageFrame(image2, float(px) - 8, float(py) - 8, anim_index);
}

int MeltingEffect::Update(const plat::LinkPtr& link) {
    if (!Step(50)) {
        RemoveThrough(link);
        return 0;
    }
    // The radius grows by 3 pixels and the angle turns by 1 degree a frame, ending 150 pixels out.
    const double r = 3.0 * counter, a = direction + counter;
    // The value stays at 1 or above until count 25, so the spark is solid for the first half of
    // its life and fades to 0 over the second.
    plat::SetAlpha(float(50 - counter) / 25.0f);
    DrawSpark(x + 8 + r * SinDeg(a), y + 8 - r * CosDeg(a));
    plat::SetAlpha(1);
    return 0;
}

std::shared_ptr<MeltingEffect2> MeltingEffect2::Make(int x, int y) {
    auto e = std::make_shared<MeltingEffect2>();
    e->x = float(x);
    e->y = float(y);
    return e;
}

int MeltingEffect2::Create(int x, int y, float) {
    effect_list.AddLast(Make(x, y));
    return 0;
}

int MeltingEffect2::Update(const plat::LinkPtr& link) {
    if (!Step(26)) {
        RemoveThrough(link);
        return 0;
    }
    const double r = 6.0 * counter;
    for (int i = 0; i < 8; ++i) {
        // Eight sparks 45 degrees apart turn together by 5 degrees a frame. No alpha is set, so
        // the ring does not fade: it vanishes after count 26, at a radius of 156.
        const double a = 45.0 * i + 5.0 * counter;
        DrawSpark(x + 8 + r * SinDeg(a), y + 8 - r * CosDeg(a));
    }
    return 0;
}

int BurningEffect::Create(int x, int y, float direction) {
    auto e = std::make_shared<BurningEffect>();
    // Replaces the drop strip that the base constructor has put into image2.
    e->image2 = SharedImage(FLAME_PICTURE);
    e->x = float(x - 16);
    e->y = float(y - 16);
    e->direction = direction;
    effect_list.AddLast(e);
    return 0;
}

int BurningEffect::Update(const plat::LinkPtr& link) {
    if (counter >= MAX_COUNTER) {
        RemoveThrough(link);
        return 0;
    }
    ++counter;
    const double r = counter + 15.0, a = 4.0 * (counter + 15) + direction;
    // Alpha is 1 at counts 22 and 67 and 0 at 45 and 90, which gives the two pulses and lets the
    // flame vanish unseen.
    plat::SetAlpha(float(22 - std::abs(counter % 45 - 22)) / 22.0f);
    DrawImageFrame(image2, float(x + 8 + r * SinDeg(a)), float(y + 8 - r * CosDeg(a)), 0);
    plat::SetAlpha(1);
    return 0;
}

}  // namespace kw
