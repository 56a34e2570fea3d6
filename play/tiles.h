// Tile drawing: the pictures of every tile code, the animation counter that
// all tiles share, the conveyor pieces and the lava and acid phases.
#pragma once

#include <string>

#include "platform/image.h"

namespace kw {

constexpr int TILE_SIZE = 16;
constexpr int AUTOTILE_FRAMES = 47;
constexpr int TILE_ANIM_PERIOD = 32;  // tile_anim_counter runs 0..31

// The shared tile clock of level play: one step per played frame, standing
// still while paused, while a message box is open and after the hero died.
extern int tile_anim_counter;
// One step of a tile clock (31 wraps to 0).
void AdvanceTileAnimation(int& counter);
inline void AdvanceTileAnimation() { AdvanceTileAnimation(tile_anim_counter); }
void ResetTileAnimation();

// Items, flames, prize blocks and belts change every 4 frames (0..7); sparks
// and the secret portal every 8 (0..3).
inline int SlowPhase(int counter) { return counter / 4; }
inline int SparkPhase(int counter) { return counter / 8; }
// The lava swells and ebbs: phases 1 2 3 4 5 4 3 2; acid runs 1 to 8.
int LavaPhase(int counter);
int AcidPhase(int counter);

// The four pieces of a belt, in the order the pictures are kept.
enum BeltPiece { BELT_MIDDLE = 0, BELT_LEFT_END = 1, BELT_RIGHT_END = 2, BELT_SINGLE = 3 };
// The piece for the belt cell (column, row) of level_grid from its left and
// right neighbours: arrowed belts "J" and "K" join only cells of the same
// code, plain belts "L" and "M" join each other.
BeltPiece BeltPieceAt(int column, int row);

// Every tile picture except the wall strip, which belongs to the level.
struct TileImages {
    plat::Image glass;
    plat::Image lava[8];  // the eight entries of the lava cycle
    plat::Image acid[8];
    plat::Image exit;
    plat::Image items[8];  // coin, then the treasures "B" to "H"
    plat::Image poweritem;
    plat::Image flame;
    plat::Image prizeblock;
    plat::Image prizeempty;
    plat::Image spark;
    plat::Image spike;
    plat::Image msgblock;
    plat::Image portal;
    plat::Image fakeexits;
    plat::Image arrow_l[4];    // by BeltPiece
    plat::Image arrow_r[4];
    plat::Image arrowless[4];
};

// Loads every tile picture (a missing one stays empty and draws nothing).
void LoadTileImages(TileImages& images);
// The wall strip of a world ("blockset_w3.png"; "blockset_w15_2.png" with
// second set), 47 frames.
plat::Image LoadWallStrip(int world, bool second_set = false);
// The demo's wall strip ("blockset.png").
plat::Image LoadDemoWallStrip();

struct TileDrawOptions {
    // The demo draws no fake walls, message blocks, portals or fake exits.
    bool demo = false;
    // After the boss: every wall drawn again with this strip at this alpha.
    const plat::Image* overlay_strip = nullptr;
    float overlay_alpha = 0;
};

// Draws the 40 x 27 cells of level_grid, row by row, each cell at (16c, 16r)
// in the current origin, colour and alpha. Frames that the level data gives
// are checked against the pictures: a frame a picture lacks draws nothing.
void DrawTiles(const TileImages& images, const plat::Image& wall_strip, int counter,
               const TileDrawOptions& options = {});

}  // namespace kw
