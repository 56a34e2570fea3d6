// The star effects: star rings (itemstar and its two variants), the spiral of
// large stars, the white flash, the lava and acid splashes and the ring of
// spinning stars that marks a power item.
#pragma once

#include <vector>

#include "platform/image.h"
#include "core/effects.h"

namespace kw {

// A ring of ten stars that spreads from the position, glints and vanishes:
// 26 calls.
class itemstar : public eyecandy {
public:
    int anim_index = 0;  // image frame
    int delayer = 0;     // age in calls
    int distance = 0;    // ring radius
    plat::Image image;   // sparkle strip, 4 frames of 16 x 16

    itemstar();
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);

protected:
    // One step of the ring's clock; true when this call is its last.
    bool Step(int spread);
    void DrawRing() const;
};

// The ring with a white flash over its first two calls.
class itemstarflash : public itemstar {
public:
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
};

// One star a call, on a random point of the ring's square.
class itemstarsingle : public itemstar {
public:
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
};

// Ten large four-pointed stars flying out on a spiral, spinning and growing:
// 201 calls.
class bigspinstars : public eyecandy {
public:
    int rotation = 0;
    int counter = 0;
    float scaling = 0.5f;
    std::vector<float> polygon;  // the star in a 32 x 32 box

    bigspinstars();
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
};

// A white disc over a cell for two frames.
class flashing : public eyecandy {
public:
    int timer = 0;
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
};

// The lava splash: a turning circle of fire and nine flames: 11 calls drawn.
class heatDamage : public eyecandy {
public:
    int anim_index = 0;
    int counter = 0;
    plat::Image image;   // fire circle, 4 frames of 64 x 64
    plat::Image image2;  // one flame
    int distance = 0;

    heatDamage();
    int Update(const plat::LinkPtr& link) override;
    // (x, y) is the burning cell's top-left corner.
    static int Create(int x, int y);
};

// The acid splash: a circle of acid and nine spinning drops: 14 calls drawn.
class acidDamage : public eyecandy {
public:
    int anim_index = 0;
    int counter = 0;
    plat::Image image;   // acid circle, 4 frames of 64 x 64
    plat::Image image2;  // drops, 4 frames of 16 x 16

    acidDamage();
    int Update(const plat::LinkPtr& link) override;
    // Callers pass the acid cell's top-left corner minus 16 on both axes.
    static int Create(int x, int y);
};

// Stars turning on an ellipse around a point until stopped.
class spinstars : public eyecandy {
public:
    plat::Image image;  // ring stars, 4 frames of 8 x 8
    int width = 0;
    int height = 0;
    int totalparticles = 1;
    int rotation = 0;
    int rotate_interval = 1;
    float frame = 0;
    int stop = 0;
    float alpha = 0.75f;

    spinstars();
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y, int width, int height, int count);
    // Stops every ring of stars in effect_list (subclasses too); each removes
    // itself in its next Update.
    static int Destroy();
};

}  // namespace kw
