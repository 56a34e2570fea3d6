// One level as the game reads it: the grid that ReadLevelFile builds, the
// start cell, the time, and the raw tile line of the file (for the rules that
// count file characters, such as the start cell, which the reader turns into
// an empty cell).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "play/levelgrid.h"

namespace kwtools::levelcheck {

constexpr int WORLDS = 15;
constexpr int LEVELS = 10;          // levels 1..10 of a world
constexpr int SECRET_ROOM = 11;     // level 11 of a world file
constexpr int ENTRY_SCORE = 100;    // the lowest score a world run can enter a level with
constexpr int FRAMES_PER_SECOND = 61;  // a timer second: 60 counting frames and one to take it off

// Where the level files come from: the embedded ones, or one file for every
// world checked (fixtures).
struct LevelSource {
    std::string level_file;  // empty: the embedded "world<n>.kwl"
};

struct LevelData {
    int world = 0, level = 0;
    std::string name;
    int file_score = 0;  // the score and time line's start score
    int time = 0;        // seconds
    int start_column = -1, start_row = -1;
    std::string raw_tiles;  // the file's 836 tile characters
    // The grid after ReadLevelFile: [column][row][layer].
    std::array<std::array<std::array<std::string, kw::GRID_LAYERS>, kw::GRID_ROWS>, kw::GRID_COLUMNS> grid;

    int CountRaw(char c) const;
    // Cells (column, row) of the grid whose layer 0 is exactly `code`.
    std::vector<std::pair<int, int>> Cells(const std::string& code) const;
    // Writes the grid back into kw::level_grid.
    void Install() const;
};

// Reads level `level` (1..11) of world `world`. On failure answers false with
// a message in `error` (the file is missing, not a level file, or the level's
// lines are malformed).
bool LoadLevel(const LevelSource& source, int world, int level, LevelData& out, std::string& error);

// The hint keys (100 x world + level) whose levels carry a message block.
bool HasHintKey(int world, int level);

// Whether the level's hint announces a loss that no way to the goal avoids.
bool HintAnnouncesToll(int world, int level);

// The layout rules of one level. Messages are appended to `failures`.
void CheckLayout(const LevelData& level, std::vector<std::string>& failures);
// The rules that span a world: exactly one hidden secret block "d" in its
// levels 1..9. `levels` holds levels 1..11 (missing ones are skipped).
void CheckWorldLayout(int world, const std::vector<const LevelData*>& levels, std::vector<std::string>& failures);

// Boss arena (world 15 level 10): the rebuild's cells that it overwrites
// whatever they hold; walls at mid height (rows 10..21) may stand only there.
bool RebuildOverwrites(int column, int row);

}  // namespace kwtools::levelcheck
