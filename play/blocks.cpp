/*
 * Animates bumped blocks and prize walkers, which live in effect_list and leave their results in
 * level_grid. A walker moves cell by cell, laying its tile in empty cells; at a prize block it
 * marks the cell "Pr" and starts an emptyBlock, whose PlotData writes "Px" once the bump is over.
 * Each frame goes either through Update, which also draws blocks, or through StepGridEffects,
 * which does not draw them.
 */
#include "play/blocks.h"

#include <cmath>
#include <memory>

#include "play/levelgrid.h"
#include "play/secret.h"

namespace kw {

namespace {

constexpr int CELL = 16;

// Guards level_grid accesses, since effects may move past the edge: a walker stepping left from x
// = 0 lands at -16, column -1.
bool OnGrid(int col, int row) { return col >= 0 && col < GRID_COLUMNS && row >= 0 && row < GRID_ROWS; }

// The cell under a float position, truncated toward zero.
int CellOf(float v) { return int(std::trunc(v / CELL)); }

template <class T>
void AppendBlock(int x, int y, int direction, const char* picture) {
    auto b = std::make_shared<T>();
    // The picture comes from SharedImage, while the position and direction belong to this block
    // alone.
    b->image = SharedImage(picture);
    b->x = float(x);
    b->y = float(y);
    b->direction = direction;
    effect_list.AddLast(b);
}

template <class T>
void AppendWalker(int x, int y, int direction, const char* tile) {
    auto w = std::make_shared<T>();
    w->x = float(x);
    w->y = float(y);
    w->direction = direction;
    // The tile code the walker will write into each empty cell it enters.
    w->dataType = tile;
    effect_list.AddLast(w);
}

void WriteTile(float x, float y, const char* code) {
    const int col = CellOf(x), row = CellOf(y);
    if (OnGrid(col, row)) level_grid[col][row][0] = code;
}

}  // namespace

// ---- bumped blocks -------------------------------------------------------------------

void hitblock::Step(const plat::LinkPtr& link) {
    // Out in the block's direction and back, or done.
    if (gravity_counter <= 3) {
        // A negative counter moves the block the way a walker of the same direction goes, and a
        // positive one brings it back. In direction 0, -2 lifts it by 2 pixels and +2 lowers it
        // again.
        switch (direction) {
        case 0: y += float(gravity_counter); break;
        case 1: x -= float(gravity_counter); break;
        case 2: y -= float(gravity_counter); break;
        case 3: x += float(gravity_counter); break;
        default: break;
        }
    } else {
        RemoveThrough(link);
        // PlotData finds its cell from x and y, so the outward and return offsets must cancel out
        // before this point.
        PlotData();
    }
    // Each offset lasts two frames.
    if (delayer < 1) {
        delayer += 1;
    } else {
        delayer = 0;
        gravity_counter += 1;
    }
}

void hitblock::Draw() const { DrawImageFrame(image, x, y, 0); }

int hitblock::Update(const plat::LinkPtr& link) {
    Step(link);
    Draw();  // also on the last frame
    return 0;
}

void emptyBlock::PlotData() { WriteTile(x, y, "Px"); }

int emptyBlock::Create(int x, int y, int direction) {
    AppendBlock<emptyBlock>(x, y, direction, "kipwren_prizeempty.png");
    return 0;
}

void hitMsgBlock::PlotData() { WriteTile(x, y, "c"); }

int hitMsgBlock::Create(int x, int y, int direction) {
    auto b = std::make_shared<hitMsgBlock>();
    b->image = SharedImage("kipwren_msgblock.png");
    b->x = float(x);
    b->y = float(y);
    b->direction = direction;
    const int col = x / CELL, row = y / CELL;
    // The "bomb" mark is used up here: it makes this one block rogue and is cleared, so the next
    // bump of the cell does not find it.
    if (OnGrid(col, row) && level_grid[col][row][2] == "bomb") {
        b->rogue = 1;
        level_grid[col][row][2].clear();
    }
    effect_list.AddLast(b);
    return 0;
}

// ---- prize walkers ---------------------------------------------------------------------

int PrizeDirection(int col, int row);

int prizeAdder::Update(const plat::LinkPtr& link) {
    // A step every third frame.
    if (delayer < 2) {
        delayer += 1;
        return 0;
    }
    // The walker moves before it looks, so the cell it was created on is never examined or changed
    // by it.
    delayer = 0;
    // One cell along the walker's way.
    switch (direction) {
    case 0: y -= CELL; break;
    case 1: x += CELL; break;
    case 2: y += CELL; break;
    case 3: x -= CELL; break;
    default: break;
    }
    // What the walker finds in its new cell.
    const int col = CellOf(x), row = CellOf(y);
    const int px = int(x), py = int(y);
    if (!OnGrid(col, row)) {
        RemoveThrough(link);
        return 0;
    }
    // A reference, so the assignments below change the grid itself.
    std::string& cell = level_grid[col][row][0];
    if (cell == "P") {
        // "Pr" holds the cell while the emptyBlock is moving. Another walker arriving meanwhile
        // matches none of the cases and simply ends.
        cell = "Pr";
        emptyBlock::Create(px, py, direction);
        RemoveThrough(link);
    } else if (cell == "N" || cell == "O") {
        // Another prize block goes off in its own direction.
        if (cell == "N")
            prizeCoin::Create(px, py, PrizeDirection(col, row));
        else
            prizeFire::Create(px, py, PrizeDirection(col, row));
        // Overwritten only after the N or O test has picked the new walker. That walker starts on
        // this cell but steps off before reading the grid, so "Pr" does not stop it.
        cell = "Pr";
        emptyBlock::Create(px, py, direction);
        RemoveThrough(link);
    } else if (cell == "0") {
        // The only case in which the walker lives on. Going right from column 2 with columns 3 and
        // 4 empty and 5 occupied, it fills 3 and 4 and ends at 5.
        cell = dataType;
    } else {
        RemoveThrough(link);
    }
    return 0;
}

int prizeCoin::Create(int x, int y, int direction) {
    // Coin walkers lay "A" and fire walkers "Q"; apart from that tile both use the same Update.
    AppendWalker<prizeCoin>(x, y, direction, "A");
    return 0;
}

int prizeFire::Create(int x, int y, int direction) {
    AppendWalker<prizeFire>(x, y, direction, "Q");
    return 0;
}

void StepGridEffects() {
    // Blocks go through Step because their Update would draw. A prizeAdder draws nothing, so its
    // Update serves as it is. Other kinds of effect in the list are passed over.
    effect_list.Walk([](const plat::ObjectPtr& o, const plat::LinkPtr& link) {
        if (auto* b = dynamic_cast<hitblock*>(o.get()))
            b->Step(link);
        else if (auto* w = dynamic_cast<prizeAdder*>(o.get()))
            w->Update(link);
        else if (auto* r = dynamic_cast<SecretReveal*>(o.get()))
            r->Step(link);
    });
}

}  // namespace kw
