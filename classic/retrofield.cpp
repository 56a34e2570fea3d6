/*
 * Backs the field interface with layer 0 of the level grid, through one shared object that holds
 * no state of its own.
 */
#include "classic/retrofield.h"

#include "classic/retrocells.h"
#include "play/levelgrid.h"

namespace kw {

namespace {

bool OnGrid(int column, int row) { return column >= 0 && column < GRID_COLUMNS && row >= 0 && row < GRID_ROWS; }

class GridField : public RetroField {
public:
    // Refers to the grid's own string, so a later Set changes it.
    const std::string& Get(int column, int row) const override {
        return OnGrid(column, row) ? level_grid[column][row][0] : RETRO_WALL;
    }
    void Set(int column, int row, const std::string& code) override {
        if (OnGrid(column, row)) level_grid[column][row][0] = code;
    }
};

}  // namespace

RetroField& LevelGridField() {
    static GridField field;
    return field;
}

}  // namespace kw
