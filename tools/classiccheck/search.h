// The search over what a player can press, with the classic game's own hero:
// from the level's start it tries the buttons at every frame where they can
// make a difference and finds the quickest way to the top line, the way with
// the most points, and the ways into a secret door.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/classiccheck/checkfield.h"

namespace kwclassic {

// Buttons held in one frame of the hero (bits of an input script).
constexpr std::uint8_t BTN_LEFT = 1;
constexpr std::uint8_t BTN_RIGHT = 2;
constexpr std::uint8_t BTN_JUMP = 4;

// A way: the buttons of the hero's frames from his first (which reads no
// buttons, so entry 0 is always empty) to the frame that ends it.
struct Way {
    bool found = false;
    std::vector<std::uint8_t> frames;
    int score = 0;  // the score after the last frame
    int lowest = 0; // the lowest score on the way
};

struct LevelSearch {
    int start_column = -1, start_row = -1;  // grid cell of the start
    Way fastest;       // the quickest way to the top line
    Way best;          // the way to the top line with the most points
    Way secret;        // the quickest way into a secret door
    Way secret_best;   // the way into a secret door with the most points
    Way lose;          // the quickest way to lose every point
    long places = 0;   // places the search looked at
    bool bounded = false;  // the search stopped at its memory bound
    int item_points = 0;       // what every item, block and prize in the level is worth
    int reached_points = 0;    // what the items on the cells the hero reached are worth
    std::vector<std::string> reached;  // 24 rows of 40: the cells the hero stood on exactly
};

struct SearchOptions {
    int entry_score = 100;
    long max_places = 3000000;
    bool want_lose = false;
};

// Searches one level (960 texts, row by row, as the game reads them).
LevelSearch SearchLevel(const std::vector<std::string>& level_cells, int start_column, int start_row,
                        const SearchOptions& options);

// What a way does when played again from the start on a fresh hero and
// field: the score after each frame, the last frame's outcome.
struct Replay {
    bool cleared = false;
    bool secret = false;
    bool lost = false;
    int frames = 0;   // frames played until the outcome (or all of them)
    int score = 0;
    int lowest = 0;
};
Replay PlayWay(const std::vector<std::string>& level_cells, int start_column, int start_row,
               const std::vector<std::uint8_t>& frames, int entry_score);

}  // namespace kwclassic
