// Blocks hit from below and the prize walkers they send out.
//
// A bumped block (hitblock) leaves its cell in its direction and comes back
// over 14 frames while the cell holds "Pr"; on the 15th frame it writes its
// final tile (emptyBlock "Px", hitMsgBlock "c" again) and goes. A prize block
// sends an invisible walker (prizeAdder) along the block's stored direction
// that fills every empty cell with a coin (prizeCoin) or fire (prizeFire),
// one cell every third frame, until it meets something; a hidden block or
// another prize block on its way is set off in turn.
//
// Directions: 0 up, 1 right, 2 down, 3 left.
//
// All of them live in effect_list and run in the level's effect pass. Step
// changes the grid and the object without drawing, Draw only draws, Update is
// the two in the game's order; a tool that steps levels without a screen
// calls StepGridEffects instead of the effect pass.
#pragma once

#include <string>

#include "platform/image.h"
#include "core/effects.h"

namespace kw {

class hitblock : public eyecandy {
public:
    plat::Image image;         // the block's picture
    int gravity_counter = -3;  // the current offset step
    int delayer = 0;

    int Update(const plat::LinkPtr& link) override;
    // Writes the block's final tile into its cell.
    virtual void PlotData() = 0;

    void Step(const plat::LinkPtr& link);
    void Draw() const;
};

class emptyBlock : public hitblock {
public:
    void PlotData() override;  // "Px"
    static int Create(int x, int y, int direction);
};

class hitMsgBlock : public hitblock {
public:
    int rogue = 0;  // 1 for the one hit of a block marked "bomb"

    void PlotData() override;  // "c"
    // Takes the cell's "bomb" mark, so that only this hit explodes.
    static int Create(int x, int y, int direction);
};

class prizeAdder : public eyecandy {
public:
    std::string dataType;  // the tile the walker lays
    int delayer = 0;

    int Update(const plat::LinkPtr& link) override;
};

class prizeCoin : public prizeAdder {
public:
    static int Create(int x, int y, int direction);
};

class prizeFire : public prizeAdder {
public:
    static int Create(int x, int y, int direction);
};

// The prize direction stored in layer 1 of a cell.
int PrizeDirection(int col, int row);

// One frame of every effect in effect_list that changes the grid (bumped
// blocks, prize walkers, secret reveals), in list order, without drawing.
void StepGridEffects();

}  // namespace kw
