// Where the classic hero and walker read and change cells: layer 0 of the
// level grid in the game. A tool (the level checker) gives the hero a field
// of its own, so that it can branch a search without copying the grid; the
// hero's rules are the same code either way.
#pragma once

#include <string>

namespace kw {

class RetroField {
public:
    virtual ~RetroField() = default;
    // Layer 0 of grid cell (column, row); a cell off the grid reads as a
    // wall block "03".
    virtual const std::string& Get(int column, int row) const = 0;
    // Changes layer 0 of a cell; a cell off the grid is left alone.
    virtual void Set(int column, int row, const std::string& code) = 0;
};

// The level grid's layer 0.
RetroField& LevelGridField();

}  // namespace kw
