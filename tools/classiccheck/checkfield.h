// The checker's field: the 40 x 27 grid's layer 0 as bytes, shared between
// the search's places until the hero changes a cell (copy on write), so that
// branching the search copies nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classic/retrofield.h"

namespace kwclassic {

constexpr int GRID_W = 40;
constexpr int GRID_H = 27;
// A grid cell that holds the empty text (grid rows 0 to 2).
constexpr std::uint8_t NO_CODE = 0xFF;

using Cells = std::array<std::uint8_t, GRID_W * GRID_H>;
using CellsPtr = std::shared_ptr<const Cells>;

class CheckField : public kw::RetroField {
public:
    CellsPtr cells;
    bool changed = false;  // a Set changed a cell since the last Reset

    void Reset(const CellsPtr& from) {
        cells = from;
        changed = false;
    }
    const std::string& Get(int column, int row) const override;
    void Set(int column, int row, const std::string& code) override;
    std::uint8_t Byte(int column, int row) const { return (*cells)[std::size_t(row * GRID_W + column)]; }
};

// A level (960 texts, row by row) laid into a fresh grid: rows 0 to 2 empty,
// the field in rows 3 to 26.
CellsPtr GridFromLevel(const std::vector<std::string>& level_cells);

}  // namespace kwclassic
