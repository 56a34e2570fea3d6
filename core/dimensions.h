// The game's dimensions: its worlds, levels and record tables, named once.
#pragma once

namespace kw {

constexpr int WORLD_COUNT = 15;        // worlds 1..15
constexpr int LEVELS_PER_WORLD = 10;   // levels 1..10 of a world
constexpr int SECRET_ROOM_LEVEL = 11;  // current_level while a secret room is read
constexpr int BOSS_WORLD = 15;         // the boss fight is level 10 of world 15
constexpr int BOSS_LEVEL = 10;
constexpr int CLASSIC_FIRST_WORLD = 16;  // current_world 16 and 17: the classic sets
constexpr int CLASSIC_SET_COUNT = 2;
constexpr int RECORD_SLOTS = WORLD_COUNT + CLASSIC_SET_COUNT;  // best_scores: worlds, then classic sets
// worlds_cleared once every world is cleared and every default record beaten.
constexpr int SCORE_MASTER = WORLD_COUNT + 1;

// Whether a world or level number names one of the game's worlds or levels.
constexpr bool IsWorld(int world) { return world >= 1 && world <= WORLD_COUNT; }
constexpr bool IsLevel(int level) { return level >= 1 && level <= LEVELS_PER_WORLD; }

}  // namespace kw
