// The progress of the current save file and of the running world: play
// position, score state, records and the built-in default records.
#pragma once

#include <string>

#include "core/savetables.h"

namespace kw {

// ---- the game's dimensions -------------------------------------------------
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

// How a world is being played (play_mode).
enum PlayMode : int {
    PLAY_WORLD_RUN = 0,     // a world run from the hub, with limited retries
    PLAY_REPLAY = 1,        // a replay of a whole cleared world
    PLAY_SINGLE_LEVEL = 2,  // one level from the level select
};

// ---- play position --------------------------------------------------------
extern int current_world;  // 1..15; 0 the demo; 16, 17 the classic sets
extern int current_level;  // 1..10 (11 while a secret room is read); 0 outside
extern int play_mode;      // 0 world run, 1 replay of a world, 2 one level
extern int retries;        // retries left in a world run

// ---- score state ----------------------------------------------------------
extern int score;
extern int peak_score;
extern int start_score;
extern int level_file_score;
extern int shown_best_score;
extern int shown_best_score_level;
extern int level_start_best_score;
extern int level_start_best_score_level;
extern int current_total;
extern int run_level_scores[10];
extern int level_score_gain;
extern int best_score_gain;
extern int best_total_gain;

// ---- records of the current save file --------------------------------------
extern int best_scores[17];        // 0..14 worlds, 15 and 16 the classic sets
extern int best_score_levels[15];
extern int best_totals[15];
extern int level_scores[15][10];   // [world - 1][level - 1]
extern std::string level_names[15][10];
extern int worlds_cleared;         // 0..15; 16 once every default record is beaten
extern int file_slot;              // 0..2
extern std::string player_name;
extern int progress_saved;
extern int new_world_flag;

// ---- built-in defaults (never changed) ------------------------------------
extern const int default_best_scores[17];
extern const int default_best_totals[15];
extern const char* const world_names[15];

// Frame 7, the fresh start: clears the effect list, the score, the play
// position, the cleared worlds, the save slot and the player name, starts the
// title music, sets the records to the defaults and selects frame 0.
void FreshStart();
// The record part of the fresh start: gains cleared, best scores and best
// totals at their defaults, level scores, level names and best-score levels
// emptied, the shown best score and the current total cleared.
void SetDefaultRecords();

// Frame 8: reads all three save slots with `reader` and copies slot
// file_slot into the state (records below the defaults are raised to them),
// then selects frame 9. A failed read raises "Load Error at Frame 8" with the
// state untouched.
void LoadSaveSlot(SaveFileReader reader);

// Everything above back to its program-start value (tests).
void ResetProgressState();

}  // namespace kw
