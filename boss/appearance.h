// The Vazeveraz's entrance: for 912 frames bursts of burning sparks fly out
// of the middle of the arena in a quickening rhythm while the demon's figure
// is assembled out of spinning flames (a column for the body, arms that reach
// out and bend, wings that rise and beat, horns and eyes) and then trembles;
// then the figure of fire burns away from the real demon (the morph).
#pragma once

#include <memory>

#include "core/effects.h"
#include "platform/image.h"

namespace kw {

// The entrance sequence. The boss owns it and runs its Update (which draws
// it) while the boss's status is "appear"; it is not in effect_list.
class BossAppearing {
public:
    static constexpr int WING_INIT = 15;
    static constexpr int BODY_INIT = 80;
    static constexpr int LIMB_INIT = 50;
    static constexpr int ROTLIMB_INIT = 15;
    static constexpr int HORN_INIT = 30;
    static constexpr int FLAME_UP = 70;
    static constexpr int LAST_FRAME = 912;

    int appear_counter = 0;
    int wing_apr_cntr = 0;
    int body_apr_cntr = 0;
    int limb_apr_cntr = 0;
    int rotlimb_cntr = 0;
    int horn_apr_cntr = 0;
    float x = 0;  // the boss's centre
    float y = 0;
    float x_apr = 0;  // where the figure is drawn (it trembles at the end)
    float y_apr = 0;
    plat::Image boss_flame;  // "boss_fireball4.png", 6 frames of 103 x 103
    plat::Image boss_wing;   // "vazeveraz_appear_wing.png", 4 frames of 121 x 130
    plat::Image boss_horn;   // "vazeveraz_appear_horn.png"
    plat::Image body_eye;    // "vazeveraz_appear_eye.png", 4 frames of 14 x 10
    int wing_anim_index = 0;
    int eye_anim_index = 0;
    int shake_counter = 0;
    int done = 0;

    virtual ~BossAppearing() = default;
    static std::unique_ptr<BossAppearing> Create(float x, float y);
    virtual int Update();
    virtual int Draw();
};

// The morph: the figure of fire burning away from the real demon, six
// pictures of two frames each.
class BossAppeared : public eyecandy {
public:
    static constexpr int LAST_COUNT = 12;

    int counter = 0;
    plat::Image body_morph;  // "vazeveraz_morph.png", 6 frames of 250 x 202, centred

    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
};

void PreloadAppearanceImages();

}  // namespace kw
