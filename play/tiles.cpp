/*
 * Turns the tile codes in level_grid into pictures. A counter running through TILE_ANIM_PERIOD
 * yields the phases that choose animation frames; DrawTiles takes it as an argument, so it is not
 * tied to tile_anim_counter. LoadTileImages has to fill a TileImages before DrawTiles can show it,
 * and the order of its arrays must match the codes and phases that index them. The wall strip is
 * loaded separately, by world or for the demo.
 */
#include "play/tiles.h"

#include "core/textint.h"
#include "platform/draw.h"
#include "core/effects.h"
#include "play/levelgrid.h"

namespace kw {

int tile_anim_counter = 0;

void AdvanceTileAnimation(int& counter) { counter = counter < TILE_ANIM_PERIOD - 1 ? counter + 1 : 0; }

void ResetTileAnimation() { tile_anim_counter = 0; }

namespace {

// Five pictures played forward and back in eight phases; 1 and 5 appear once each, so neither end
// is held for two phases.
constexpr int LAVA_CYCLE[8] = {1, 2, 3, 4, 5, 4, 3, 2};

int WrapCounter(int counter) {
    counter %= TILE_ANIM_PERIOD;
    // The remainder keeps its sign in C++: -1 stays -1 and becomes TILE_ANIM_PERIOD - 1 here, so
    // the phases are worked out from a counter that is not negative.
    return counter < 0 ? counter + TILE_ANIM_PERIOD : counter;
}

plat::Image Strip(const std::string& name, int count) {
    return plat::LoadAnimImage("incbin::" + name, TILE_SIZE, TILE_SIZE, 0, count);
}

}  // namespace

int LavaPhase(int counter) { return LAVA_CYCLE[SlowPhase(WrapCounter(counter))]; }
int AcidPhase(int counter) { return SlowPhase(WrapCounter(counter)) + 1; }

// Compares a belt cell with its two neighbours in the row: three K side by side give a left end, a
// middle and a right end. At the edges it asks GridCode for columns -1 and GRID_COLUMNS, so
// GridCode has to answer those too.
BeltPiece BeltPieceAt(int column, int row) {
    const std::string& code = GridCode(column, row);
    const std::string& left = GridCode(column - 1, row);
    const std::string& right = GridCode(column + 1, row);
    bool joins_left, joins_right;
    // Arrowless codes join one another even when they differ, but any other belt joins only its
    // own code: a lone J beside a lone K leaves both as single pieces.
    if (IsArrowlessTile(code)) {
        joins_left = IsArrowlessTile(left) != 0;
        joins_right = IsArrowlessTile(right) != 0;
    } else {
        joins_left = left == code;
        joins_right = right == code;
    }
    if (!joins_left && !joins_right) return BELT_SINGLE;
    if (joins_right && !joins_left) return BELT_LEFT_END;
    if (joins_left && !joins_right) return BELT_RIGHT_END;
    return BELT_MIDDLE;
}

void LoadTileImages(TileImages& images) {
    images.glass = Strip("glassset.png", AUTOTILE_FRAMES);
    plat::Image lava_phase[5];
    for (int i = 0; i < 5; ++i) lava_phase[i] = Strip("lava" + std::to_string(i + 1) + ".png", AUTOTILE_FRAMES);
    // Phases share pictures: lava[3] and lava[5] both hold lava4.png. DrawTiles can therefore
    // index by the slow phase directly, without LavaPhase.
    for (int i = 0; i < 8; ++i) images.lava[i] = lava_phase[LAVA_CYCLE[i] - 1];
    for (int i = 0; i < 8; ++i) images.acid[i] = Strip("acid" + std::to_string(i + 1) + ".png", AUTOTILE_FRAMES);
    images.exit = Strip("kipwren_exit.png", 1);
    // In the order of the codes A to H, because DrawTiles picks the picture with a - 'A': code C
    // gives 2, the amber.
    static const char* const ITEMS[8] = {"kipwren_coin.png",     "kipwren_ruby.png",     "kipwren_amber.png",
                                         "kipwren_topaz.png",    "kipwren_emerald.png",  "kipwren_sapphire.png",
                                         "kipwren_amethyst.png", "kipwren_diamond.png"};
    for (int i = 0; i < 8; ++i) images.items[i] = Strip(ITEMS[i], 8);
    images.poweritem = Strip("kipwren_poweritem.png", 8);
    images.flame = Strip("kipwren_flame.png", 8);
    images.prizeblock = Strip("kipwren_prizeblock.png", 8);
    images.prizeempty = Strip("kipwren_prizeempty.png", 1);
    images.spark = Strip("kipwren_spark.png", 4);
    images.spike = Strip("kipwren_spike.png", 1);
    images.msgblock = Strip("kipwren_msgblock.png", 1);
    images.portal = Strip("kipwren_portal.png", 4);
    images.fakeexits = Strip("kipwren_fakeexits.png", 4);
    // In the order of the BeltPiece values, since DrawTiles indexes these arrays with them;
    // changing one order without the other would show the wrong belt ends.
    static const char* const PIECES[4] = {"", "_left", "_right", "_one"};
    for (int i = 0; i < 4; ++i) {
        images.arrow_l[i] = Strip(std::string("kipwren_arrow_l") + PIECES[i] + ".png", 8);
        images.arrow_r[i] = Strip(std::string("kipwren_arrow_r") + PIECES[i] + ".png", 8);
        images.arrowless[i] = Strip(std::string("kipwren_arrowless") + PIECES[i] + ".png", 8);
    }
}

plat::Image LoadWallStrip(int world, bool second_set) {
    return Strip("blockset_w" + std::to_string(world) + (second_set ? "_2" : "") + ".png", AUTOTILE_FRAMES);
}

plat::Image LoadDemoWallStrip() { return Strip("blockset.png", AUTOTILE_FRAMES); }

void DrawTiles(const TileImages& images, const plat::Image& wall_strip, int counter, const TileDrawOptions& options) {
    counter = WrapCounter(counter);
    const int slow = SlowPhase(counter);
    const int spark = SparkPhase(counter);
    const bool overlay = options.overlay_strip && *options.overlay_strip && !options.demo;

    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLUMNS; ++c) {
            const std::string* cell = level_grid[c][r];
            const std::string& code = cell[0];
            const float px = float(c * TILE_SIZE), py = float(r * TILE_SIZE);
            if (code.empty() || code.size() > 2) continue;
            const char a = code[0];
            if (code.size() == 2) {
                const char b = code[1];
                if (a == '1' && b == '1') {
                    if (!options.demo) DrawImageFrame(wall_strip, px, py, TextToInt(cell[1]));
                } else if (a == 'I' && b == 'a') {
                    DrawImageFrame(images.poweritem, px, py, slow);
                } else if (a == 'P' && b == 'x') {
                    DrawImageFrame(images.prizeempty, px, py, 0);
                } else if (a == 'd' && b == 'd') {
                    // SecretReveal writes this code into the grid when its animation ends, and the
                    // portal shows from the next draw of that cell on.
                    if (!options.demo) DrawImageFrame(images.portal, px, py, spark);
                }
                // Two-character codes end here, known or not; otherwise 11 would go on to the
                // switch and be drawn as a plain 1, even in the demo.
                continue;
            }
            // For the codes 1, 2, R and S, cell[1] holds the frame number as text; e keeps its own
            // in cell[2].
            switch (a) {
                case '1':
                    DrawImageFrame(wall_strip, px, py, TextToInt(cell[1]));
                    if (overlay) {
                        plat::SetAlpha(options.overlay_alpha);
                        DrawImageFrame(*options.overlay_strip, px, py, TextToInt(cell[1]));
                        // Back to opaque, or the tiles drawn after this wall would be as faint as
                        // the overlay.
                        plat::SetAlpha(1.0f);
                    }
                    break;
                case '2': DrawImageFrame(images.glass, px, py, TextToInt(cell[1])); break;
                case '4': DrawImageFrame(images.exit, px, py, 0); break;
                case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': case 'H':
                    DrawImageFrame(images.items[a - 'A'], px, py, slow);
                    break;
                case 'I': DrawImageFrame(images.poweritem, px, py, slow); break;
                case 'J': DrawImageFrame(images.arrow_l[BeltPieceAt(c, r)], px, py, slow); break;
                case 'K': DrawImageFrame(images.arrow_r[BeltPieceAt(c, r)], px, py, slow); break;
                case 'L': case 'M': DrawImageFrame(images.arrowless[BeltPieceAt(c, r)], px, py, slow); break;
                case 'N': case 'O': DrawImageFrame(images.prizeblock, px, py, slow); break;
                case 'Q': DrawImageFrame(images.flame, px, py, slow); break;
                case 'R': DrawImageFrame(images.lava[slow], px, py, TextToInt(cell[1])); break;
                case 'S': DrawImageFrame(images.acid[slow], px, py, TextToInt(cell[1])); break;
                case 'U': DrawImageFrame(images.spark, px, py, spark); break;
                case 'V': DrawImageFrame(images.spike, px, py, 0); break;
                case 'c':
                    if (!options.demo) DrawImageFrame(images.msgblock, px, py, 0);
                    break;
                case 'e':
                    if (!options.demo) DrawImageFrame(images.fakeexits, px, py, TextToInt(cell[2]));
                    break;
                default: break;  // "0", "P", "d", "3" and anything unknown: nothing
            }
        }
    }
}

}  // namespace kw
