// The effects of the boss fight's end and of the boss's appearance: the ring
// of the fourteen power items that closes on the boss, the defeat sequence
// (the screen whiting out, star bursts, rings of melting sparks, glitter snow,
// then the song of the boss's end), and the spiral sparks they and the
// appearance shed. All live in effect_list.
#pragma once

#include "core/effects.h"
#include "platform/image.h"
#include "platform/objlist.h"

namespace kw {

// The defeat sequence: 422 frames; at its end it selects song 6, whose end
// level play waits for before it starts the after-boss rebuild.
class BossDefeated : public eyecandy {
public:
    static constexpr int MID_POINT = 120;
    static constexpr int CALMING = 220;
    static constexpr int LAST_COUNT = 420;

    int counter = 0;
    plat::ObjList private_sprite_list;

    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
};

// The ring of the fourteen power items: it opens around the boss, rests,
// spins up, glitters and glows, contracts shedding sparks, and closes.
class PowerItemFinalMove : public eyecandy {
public:
    int anim_index = 0;  // the frame shown is anim_index div 2
    int delayer = 0;     // the phase clock, 0..700
    float distance = 0;  // the ring's radius
    plat::Image image;   // "kipwren_poweritem.png", 8 frames of 16 x 16
    float rotation = 0;
    int rotating_speed = 0;  // hundredths of a degree a frame, 0..300

    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
};

// One flake of glitter snow, drifting half a pixel a frame until told to
// fade out.
class GlitterSnow : public eyecandy {
public:
    plat::Image image;  // "kipwren_eyecandy_6.png", 4 frames of 32 x 32, centred
    int anim_counter = 0;
    int fade_counter = 800;  // alpha in thousandths
    int destroy = 0;

    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
    static int DestroyAll();
};

// Spiral sparks: one spark spiralling out and fading (MeltingEffect), a ring
// of eight spiralling out (MeltingEffect2), and a flame circling out in two
// pulses (BurningEffect, the appearance's).
class MeltingEffect : public eyecandy {
public:
    int anim_index = 0;
    int counter = 0;
    plat::Image image2;  // "kipwren_eyecandy_4.png", 4 frames of 16 x 16
    float direction = 0;

    MeltingEffect();
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y, float direction);

protected:
    // One step of the life clock (true while it lives on), the spark frame
    // advancing on every even count.
    bool Step(int lifetime);
    // The spark picture centred at (px, py).
    void DrawSpark(double px, double py) const;
};

class MeltingEffect2 : public MeltingEffect {
public:
    int Update(const plat::LinkPtr& link) override;
    // The third value is not used.
    static int Create(int x, int y, float unused);
    // A ring outside any list (the defeat sequence keeps its own).
    static std::shared_ptr<MeltingEffect2> Make(int x, int y);
};

class BurningEffect : public MeltingEffect {
public:
    static constexpr int MAX_COUNTER = 90;

    // Its picture is the single flame "kipwren_eyecandy_3.png" (in image2),
    // drawn with its top-left corner at the point.
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y, float direction);
};

}  // namespace kw
