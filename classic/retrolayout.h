// The shape of the classic game's level files and the attract walker's two
// built-in paths: plain constants, shared by the game, the level compiler
// (which builds before the game library) and the level checker.
//
// A level file holds 22 levels of 960 bytes, one byte per cell, 24 rows of
// 40 cells, row by row. Level 0 is the attract level shown behind the title
// menu, levels 1 to 20 the game, level 21 the secret room.
#pragma once

#include <array>
#include <cstddef>

namespace kw {

constexpr int RETRO_COLUMNS = 40;
constexpr int RETRO_ROWS = 24;
constexpr int RETRO_LEVEL_BYTES = RETRO_COLUMNS * RETRO_ROWS;       // 960
constexpr int RETRO_LEVEL_COUNT = 22;
constexpr int RETRO_FILE_BYTES = RETRO_LEVEL_BYTES * RETRO_LEVEL_COUNT;  // 21,120
constexpr int RETRO_ATTRACT_LEVEL = 0;
constexpr int RETRO_LAST_LEVEL = 20;
constexpr int RETRO_SECRET_LEVEL = 21;
// The field lies three grid rows below the top of the screen.
constexpr int RETRO_ROW_SHIFT = 3;

// Cell bytes that the files hold.
constexpr unsigned char RETRO_BYTE_EMPTY = 0x00;
constexpr unsigned char RETRO_BYTE_WALL = 0x03;
constexpr unsigned char RETRO_BYTE_START = 0x04;
constexpr unsigned char RETRO_BYTE_BLANK = 0x20;  // read as an empty cell

// Where the attract walker starts: level column 4, row 8 (pixels 64, 176
// with the three rows of the shift), the attract level's start cell.
constexpr int RETRO_WALKER_COLUMN = 4;
constexpr int RETRO_WALKER_ROW = 8;

// The walker's paths. An entry v walks (v div 4) + 1 cells in direction
// v mod 4: 0 right, 1 down, 2 left, 3 up. Both are closed: after the last
// entry the walker stands on its start cell again.
//
// Version 2's path.
constexpr std::array<int, 91> RETRO_PATH_A = {
    1, 0, 1, 0, 1, 0, 5, 4, 3, 0, 3, 0, 3, 2, 3, 2, 7, 16, 1, 0, 3, 8, 1, 0, 5, 0, 5, 4, 1, 0, 1, 0, 15, 2, 7, 0, 3, 0, 1, 0, 1,
    0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 8, 5, 6, 13, 2, 15, 2, 13, 2, 15, 2, 13, 50, 15, 2, 13, 6, 15, 2, 13, 14, 7, 2, 5,
    2, 11, 2, 11, 2, 11, 10, 11, 0, 11, 0, 1};
// Version 1's path (and any other version's).
constexpr std::array<int, 99> RETRO_PATH_B = {
    1, 0, 1, 0, 1, 0, 5, 4, 3, 0, 3, 0, 3, 2, 3, 2, 7, 16, 1, 0, 3, 8, 1, 0, 5, 0, 5, 4, 1, 0, 1, 0, 15, 2, 7, 0, 3, 0, 1, 0, 1,
    0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 7, 2, 7, 0, 1, 0, 9, 0, 5, 6, 13, 2, 15, 2, 13, 2, 15, 2, 13, 50, 15, 2, 13, 6,
    15, 2, 13, 14, 7, 2, 5, 2, 11, 2, 11, 2, 11, 10, 11, 0, 11, 0, 1};

// One step of a path entry: the column and row change of direction v mod 4.
constexpr int RetroPathDx(int value) { return value % 4 == 0 ? 1 : value % 4 == 2 ? -1 : 0; }
constexpr int RetroPathDy(int value) { return value % 4 == 1 ? 1 : value % 4 == 3 ? -1 : 0; }
constexpr int RetroPathLength(int value) { return value / 4 + 1; }

}  // namespace kw
