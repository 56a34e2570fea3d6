/*
 * Gives the game's hero code a field whose cells are bytes instead of texts. Get and Set translate
 * between the two, with NO_CODE for the empty text, and GridFromLevel builds the first grid that a
 * field is Reset to.
 */
#include "tools/classiccheck/checkfield.h"

#include "classic/retrocells.h"
#include "classic/retrolayout.h"

namespace kwclassic {

namespace {
const std::string EMPTY_TEXT;
}

const std::string& CheckField::Get(int column, int row) const {
    // Outside the grid everything reads as wall, and Set ignores writes there.
    if (column < 0 || column >= GRID_W || row < 0 || row >= GRID_H) return kw::RETRO_WALL;
    const std::uint8_t b = Byte(column, row);
    return b == NO_CODE ? EMPTY_TEXT : kw::RetroByteText(b);
}

void CheckField::Set(int column, int row, const std::string& code) {
    if (column < 0 || column >= GRID_W || row < 0 || row >= GRID_H) return;
    const int byte = code.empty() ? NO_CODE : kw::RetroTextByte(code);
    const std::uint8_t b = byte < 0 ? NO_CODE : std::uint8_t(byte);
    if (Byte(column, row) == b) return;
    // The first change after a Reset copies the grid even when nobody else holds it, and a later
    // one copies if it has been shared since. The cast below therefore writes to a grid that this
    // field alone holds.
    if (cells.use_count() > 1 || !changed) cells = std::make_shared<Cells>(*cells);
    (*std::const_pointer_cast<Cells>(cells))[std::size_t(row * GRID_W + column)] = b;
    changed = true;
}

CellsPtr GridFromLevel(const std::vector<std::string>& level_cells) {
    auto grid = std::make_shared<Cells>();
    grid->fill(NO_CODE);
    for (int r = 0; r < kw::RETRO_ROWS; ++r)
        for (int c = 0; c < kw::RETRO_COLUMNS; ++c) {
            const std::size_t k = std::size_t(r * kw::RETRO_COLUMNS + c);
            const int b = k < level_cells.size() ? kw::RetroTextByte(level_cells[k]) : -1;
            (*grid)[std::size_t((r + kw::RETRO_ROW_SHIFT) * GRID_W + c)] = b < 0 ? NO_CODE : std::uint8_t(b);
        }
    return grid;
}

}  // namespace kwclassic
