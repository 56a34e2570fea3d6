// The search over what the hero can do in a level: every frame the player
// holds left, right or nothing, with or without jump; the game's hero code
// says where that leads. Situations are told apart by the hero's moving
// state and the changes of the level that can change how he moves (blocks
// hit, hidden blocks, the secret portal, sparks gone, walkers in flight); of
// two ways into the same situation the one with the higher score is kept.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/levelcheck/hero_sim.h"

namespace kwtools::levelcheck {

// What makes one way into a situation better than another.
enum class Aim {
    MostPoints,  // more points; sooner with as many
    Fastest,     // sooner; more points in the same frame
    LeastLoss,   // less lost to hazards; sooner with as little
};

struct SearchOptions {
    Aim aim = Aim::MostPoints;
    int entry_score = ENTRY_SCORE;
    int max_frames = 0;                 // the last frame of play a goal may be touched in
    std::size_t max_nodes = 3'000'000;  // memory bound
    bool stop_at_first_goal = false;
    bool paranoid = false;
    // Every cell that is not a wall or glass becomes empty before the search
    // (the boss arena: items may lie on any open cell).
    bool open_arena = false;
    bool without_glass = false;  // with open_arena: glass is empty too (blasts shatter it)
    // A closer look, slower, for when the first finds no way: 1 jumps from
    // every place of a floor, 2 also two changes of direction in the air.
    int thorough = 0;
    // How many combinations of hidden blocks hit one place of the hero keeps
    // (the first to come); more make the search slow in levels full of them.
    int block_variants = 6;
    // Keep every move between places, and find the places the hero can
    // reach from which neither the goal nor the secret portal can be
    // reached, nor his end (a way that melts him starts the level again):
    // traps.
    bool find_traps = false;
};

// One way through the level: the buttons of every frame from the hero's
// first frame on.
struct Route {
    bool found = false;
    int frames = 0;       // the frame (from 1) in which the target was reached
    int play_frames = 0;  // of them the frames of play that the timer counts (no message box)
    int score = 0;        // the score then
    int loss = 0;         // the points lost on the way (hazards, spikes, sparks, fake exits)
    std::vector<std::uint8_t> buttons;  // BTN_HELD marks the frames a message box holds
};

// A place from which the hero can neither reach the goal nor die.
struct Trap {
    bool found = false;
    int column = 0, row = 0;  // the cell of the hero's middle
    int x = 0, y = 0;         // his place
    int places = 0;           // how many trapped places there are in all
    Route way;                // the way into it (the first way the search kept)
    // The cells where the hero stood on that way, the start first; of a
    // walk along a floor only its first and last cells.
    std::vector<std::pair<int, int>> stands;
};

struct SearchOutcome {
    Route fastest_goal;  // the exit (or power item) reached first
    Route best_goal;     // the best way to the exit within the time, by the aim of the search
    Route secret_portal;  // the secret portal touched
    bool secret_block_hit = false;
    std::set<int> secret_blocks_hit;   // cells
    std::set<int> messages_hit;        // cells of message blocks hit from below
    std::set<int> collectables_taken;  // cells of coins and treasures the hero reached
    std::set<int> cells_touched;       // every cell the hero's inner square reached
    std::set<int> blocks_taken;        // cells of blocks that turned into used blocks
    std::set<int> laid_coins;          // cells where prize blocks laid coins
    // What the best way to the goal collected and hit on its way.
    std::uint32_t best_goal_world = 0, fastest_goal_world = 0;
    std::set<int> best_goal_collected, best_goal_blocks;
    std::size_t nodes = 0;
    std::size_t steps = 0;
    bool node_limit_reached = false;
    bool time_cut = false;  // some way was cut off by the time limit
    Trap trap;              // with find_traps: the trap reached first
    double seconds = 0;
};

SearchOutcome Search(const LevelData& level, const SearchOptions& options);

// The buttons of a route as the runner's input script (COUNT BUTTONS lines).
std::string ScriptLines(const std::vector<std::uint8_t>& buttons);

}  // namespace kwtools::levelcheck
