// The level grid: the one model of the playing field, 40 columns x 27 rows of
// 16 x 16 cells, three text layers per cell (tile code, autotile frame or
// prize direction, extra mark).
#pragma once

#include <string>

namespace kw {

constexpr int GRID_COLUMNS = 40;
constexpr int GRID_ROWS = 27;
constexpr int GRID_LAYERS = 3;

using LevelGrid = std::string[GRID_COLUMNS][GRID_ROWS][GRID_LAYERS];
// [column][row][layer]
extern LevelGrid level_grid;

// Every cell of every layer back to the empty text.
void ClearLevelGrid();

// Layer 0 of a cell, or the empty text for a cell off the grid.
const std::string& GridCode(int column, int row);

// The autotile frame "0".."46" of the cell from which of its eight
// neighbours hold exactly `code`.
std::string AutoTileFrame(int column, int row, const std::string& code);
// The same frame as a number 0..46.
int AutoTileFrameNumber(int column, int row, const std::string& code);
// Recomputes layer 1 of every cell of the 3 x 3 block around (column, row)
// that holds `code`. Returns 0.
int RetileAround(int column, int row, const std::string& code);
// 1 for the plain conveyors "L" and "M".
int IsArrowlessTile(const std::string& code);

}  // namespace kw
