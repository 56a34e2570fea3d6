// How the hero comes and goes. The entry portal opens at the level's start
// cell (a rectangle growing to 40 x 38), makes the hero there and closes with a
// ring of stars; level play steps it twice a frame (portal pass and effect
// pass), so it lasts 70 frames. The exiting figure spins for 100 frames where
// the hero left the level (exit, secret portal, power item) and vanishes in a
// star flash.
#pragma once

#include "platform/image.h"
#include "core/effects.h"

namespace kw {

class portal : public eyecandy {
public:
    // The start cell's centre; these hide the float position of the base.
    int x = 0, y = 0;
    int level_x = 0, level_y = 0;  // the start cell
    int delayer = 0;               // steps since the hero was made (0..60)
    int variableA = 0;             // width of the opening
    int variableB = 0;             // height of the opening
    int fadeout = 0;               // 1 once the hero is made
    int anim_index = 0;
    int x_formula = 0, y_formula = 0;
    plat::Image image;  // stars, 10 frames of 16 x 16

    portal();
    // One step.
    int Update(const plat::LinkPtr& link) override;
    static int Create(int col, int row);

    // A step without drawing.
    void Step(const plat::LinkPtr& link);
    void Draw();
};

class playerExiting : public eyecandy {
public:
    plat::Image image;  // the hero's jump, 8 frames of 16 x 16
    int anim_index = 0;
    int counter = 0;

    playerExiting();
    int Update(const plat::LinkPtr& link) override;
    // (x, y) the corner of the cell touched.
    static int Create(int x, int y);
};

}  // namespace kw
