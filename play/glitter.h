// The lasting sparkle effects, each ended from outside through its `stop`
// field: a field of sparkles strewn over a rectangle (glitterNEW), the pulsing
// halo with converging rays of a power item (Shiny), and a train of stars
// around a growing star outline (glareeffect).
#pragma once

#include <vector>

#include "platform/image.h"
#include "core/effects.h"

namespace kw {

class glitterNEW : public eyecandy {
public:
    int width = 0;   // lattice points across
    int height = 0;  // lattice points down
    int anim_index = 0;
    int delayer = 0;
    plat::Image image;                   // sparkle strip, 4 frames of 16 x 16
    std::vector<int> glitter_container;  // age of each lattice point, row by row; 0 = none
    int index = 0;
    int arrayX = 0;
    int arrayY = 0;
    int sparklecreatecounter = 0;
    int sparklecreatecouterrate = 0;
    int sparklespace = 1;
    int stop = 0;

    glitterNEW();
    // Works without a link too (a field kept in a list of its own that is
    // never stopped).
    int Update(const plat::LinkPtr& link) override;
    // A field over the rectangle (x, y, width, height) with lattice spacing
    // `space` and a new sparkle every rate + 1 frames.
    static int Create(int x, int y, int width, int height, int rate, int space);
    // Stops the oldest field (last 0) or the newest (last not 0).
    static int Destroy(int last);
    static int DestroyAll();
    // Lights a free lattice point: (column, row) or, when it is taken, one
    // drawn at random; nothing when no free point turns up in width x height
    // draws.
    int CreateSparkle(int column, int row);
    int IsEmpty() const;

    int& Age(int column, int row) { return glitter_container[std::size_t(row) * width + column]; }
    // Creates a field without adding it to any list.
    static std::shared_ptr<glitterNEW> Make(int x, int y, int width, int height, int rate, int space);
};

class Shiny : public eyecandy {
public:
    int counter = 0;  // the 64-frame pulse clock
    int stop = 0;

    // (The game's own spelling of this operation is "update".)
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
    // Eight dashes sliding towards the centre; phase 0..63, rays first,
    // first + 2, ... up to 15.
    void DrawLines(int phase, int first);
    // A disc of radius 64 - inset, its alpha following the pulse.
    void DrawFlash(float strength, int inset);
    // The nine flashes of the halo, strength (i + 1) / 30 at inset 4 i.
    void DrawGlow();
    static int Destroy();
};

class glareeffect : public eyecandy {
public:
    plat::Image image;  // "star.png", drawn centred
    std::vector<int> polygonx;
    std::vector<int> polygony;
    int length = 0;
    int noofobjects = 0;
    int stop = 0;
    float poscounter = 0;
    float poscountercontainer = 0;
    float rate = 0;
    float spacing = 0;
    int width = 0;
    int height = 0;

    glareeffect();
    int Update(const plat::LinkPtr& link) override;
    // The outline runs through the corners in order (repeat the first corner
    // at the end for a closed one); arrays of different lengths are a runtime
    // error.
    static int Create(int x, int y, const std::vector<int>& cornersx, const std::vector<int>& cornersy, int count,
                      float rate, float spacing);
    static int Destroy(int last);
    static int DestroyAll();
};

}  // namespace kw
