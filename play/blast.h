// The blast: a large explosion (the boss's meteor makes it where it lands)
// that shatters the glass within 86 pixels, destroys a lying attack item in
// that radius and hurts the hero during its first 20 frames. 35 frames in all;
// level play asks HitsTarget with the hero's corner every frame.
#pragma once

#include "platform/image.h"
#include "core/effects.h"

namespace kw {

class BigBoom : public eyecandy {
public:
    static constexpr int SPEED = 5;       // frames per picture
    static constexpr int RADIUS = 86;
    static constexpr int HURT_FRAMES = 20;
    static constexpr int LIFE = 35;

    int counter = 0;
    plat::Image boom_image;  // 7 frames of 172 x 172, centred, shared by every blast
    int pi_x = 0;
    int pi_y = 0;

    int Update(const plat::LinkPtr& link) override;
    // Clears glass and attack items in the radius, field cells only.
    virtual int DestroyZone();
    // 1 while the blast can still hurt and the point lies within its radius.
    virtual int HitsTarget(int px, int py);
    static int Create(int x, int y);

    // Update without drawing.
    void Step(const plat::LinkPtr& link);

private:
    void Advance(const plat::LinkPtr& link, bool draw);
};

}  // namespace kw
