// The level files of the worlds and the demo: two check lines, then three
// lines per level (836 tile characters, the 10-character score and time line,
// the name), CR LF line ends. The level compiler includes this header for the
// check values and the layout; it links nothing of the game.
#pragma once

#include <string>

namespace kw {

// The first two lines of every level file of the game.
inline constexpr char LEVEL_FILE_CHECK_1[] = "40827";
inline constexpr char LEVEL_FILE_CHECK_2[] = "61593";

// The playable field that a tile line describes, row by row from the top.
inline constexpr int LEVEL_FIELD_COLUMNS = 38;  // grid columns 1..38
inline constexpr int LEVEL_FIELD_ROWS = 22;     // grid rows 4..25
inline constexpr int LEVEL_FIELD_FIRST_COLUMN = 1;
inline constexpr int LEVEL_FIELD_FIRST_ROW = 4;
inline constexpr int LEVEL_TILE_LINE_LENGTH = LEVEL_FIELD_COLUMNS * LEVEL_FIELD_ROWS;  // 836
inline constexpr int LEVEL_SCORE_TIME_LENGTH = 10;  // 7 digits of score, 3 of time
inline constexpr int LEVELS_PER_WORLD_FILE = 11;    // levels 1..10 and the secret room

// Reads level `current_level` of world `current_world` (the demo's file for
// world 0 or less) into level_grid, with its conversions and autotile frames.
// Sets level_file_score, score (only when it is 0) and the level's name; the
// out-arguments get the start cell and the time, and stay as they were when
// the file gives nothing for them. A missing file, a file that is not one of
// the game's level files, or a world file whose score and time line is not
// 10 characters long end the program with a runtime error. Returns 0.
int ReadLevelFile(int& start_column, int& start_row, int& time);

// The asset name of a world's level file ("world3.kwl", "demoplay.kwl").
std::string LevelFileName(int world);

}  // namespace kw
