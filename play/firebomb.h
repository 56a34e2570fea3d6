// The boss's fire bomb, as far as its explosion goes, and the coloured rings
// the explosion shows. The exploding message boxes use the same explosion on a
// bomb of their own that is never listed or drawn.
#pragma once

#include "platform/image.h"
#include "core/effects.h"

namespace kw {

class BossFireBomb {
public:
    static constexpr int SPEED = 6;
    static constexpr float MAX_SCALE = 1.0f;
    static constexpr int HIT_ALLOWANCE = -3;
    static constexpr int EXPLODE_RADIUS = 32;  // two cells of reach
    // The severity of the message boxes' bombs: they only set fire.
    static constexpr int FIRE_ONLY = 4;

    int remove = 0;        // finished: to be taken out of the boss's list
    int shake_screen = 0;  // screen shake to report this frame
    plat::Image image;     // "boss_firebomb.png", 4 frames of 32 x 32
    float x = 0;
    float y = 0;
    float x_bombtarget = 0;
    float y_bombtarget = 0;
    float width = 0;
    float height = 0;
    int direction = 0;
    float scale_counter = 0.25f;
    // Which hazards the explosion may leave: 0 fire, 1 also lava, 2 also
    // acid; 4 or more: fire on empty cells only, nothing re-tiled.
    int severity = 0;
    int anim_counter = 0;

    virtual ~BossFireBomb() = default;

    // The explosion over the level grid: the rings at the bomb, sound 37, and
    // the 5 x 5 cells around the bomb's cell without the corners changed by
    // the severity. Cells off the grid are skipped.
    virtual int Explode();
};

// The offset of cell i (0..20) of an explosion: the 5 x 5 block around the
// centre without its corners, row by row from the top.
void ExplosionOffset(int i, int& dx, int& dy);

// The explosion's rings: two large circles turning around the centre and
// twelve sparks flying out, from white through yellow and orange to dark red.
class BoomEffect : public eyecandy {
public:
    static constexpr int LAST_COUNT = 34;

    int counter = 0;

    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);

private:
    void DrawRings(int c) const;
};

}  // namespace kw
