// The progress of the current save file and of the running world: play
// position, score state, records and the built-in default records.
#pragma once

#include <string>

#include "core/dimensions.h"
#include "core/savetables.h"

namespace kw {

// How a world is being played (play_mode).
enum PlayMode : int {
    PLAY_WORLD_RUN = 0,     // a world run from the hub, with limited retries
    PLAY_REPLAY = 1,        // a replay of a whole cleared world
    PLAY_SINGLE_LEVEL = 2,  // one level from the level select
};

// The progress state in three value structs. Every field keeps the name the
// rest of the game knows it by (`score`, `current_world`, `best_scores`, ...)
// through the references below, so `progress = {}` puts all of it back to
// the program's start in one go.
struct PlayPosition {
    int current_world = 0;       // 1..15; 0 the demo; 16, 17 the classic sets
    int current_level = 0;       // 1..10 (11 while a secret room is read); 0 outside
    int play_mode = PLAY_WORLD_RUN;
    int retries = 0;             // retries left in a world run
};

struct ScoreState {
    int score = 0;
    int peak_score = 0;          // the attempt's highest score (the score bar's reference)
    int start_score = 0;
    int level_file_score = 0;
    int shown_best_score = 0;    // the best score shown in the bar, and its level
    int shown_best_score_level = 0;
    int level_start_best_score = 0;
    int level_start_best_score_level = 0;
    int current_total = 0;
    int run_level_scores[LEVELS_PER_WORLD] = {};
    int level_score_gain = 0;    // the three record gains
    int best_score_gain = 0;
    int best_total_gain = 0;
};

// The records of the current save file.
struct SaveRecords {
    int best_scores[RECORD_SLOTS] = {};  // the worlds, then the two classic sets
    int best_score_levels[WORLD_COUNT] = {};
    int best_totals[WORLD_COUNT] = {};
    int level_scores[WORLD_COUNT][LEVELS_PER_WORLD] = {};  // [world - 1][level - 1]
    std::string level_names[WORLD_COUNT][LEVELS_PER_WORLD];
    int worlds_cleared = 0;              // 0..15; SCORE_MASTER once every default record is beaten
    int file_slot = 0;                   // 0..2
    std::string player_name;
    int progress_saved = 0;
    int new_world_flag = 0;
};

struct ProgressState {
    PlayPosition position;
    ScoreState scores;
    SaveRecords records;
};
extern ProgressState progress;

inline int& current_world = progress.position.current_world;
inline int& current_level = progress.position.current_level;
inline int& play_mode = progress.position.play_mode;
inline int& retries = progress.position.retries;

inline int& score = progress.scores.score;
inline int& peak_score = progress.scores.peak_score;
inline int& start_score = progress.scores.start_score;
inline int& level_file_score = progress.scores.level_file_score;
inline int& shown_best_score = progress.scores.shown_best_score;
inline int& shown_best_score_level = progress.scores.shown_best_score_level;
inline int& level_start_best_score = progress.scores.level_start_best_score;
inline int& level_start_best_score_level = progress.scores.level_start_best_score_level;
inline int& current_total = progress.scores.current_total;
inline int (&run_level_scores)[LEVELS_PER_WORLD] = progress.scores.run_level_scores;
inline int& level_score_gain = progress.scores.level_score_gain;
inline int& best_score_gain = progress.scores.best_score_gain;
inline int& best_total_gain = progress.scores.best_total_gain;

inline int (&best_scores)[RECORD_SLOTS] = progress.records.best_scores;
inline int (&best_score_levels)[WORLD_COUNT] = progress.records.best_score_levels;
inline int (&best_totals)[WORLD_COUNT] = progress.records.best_totals;
inline int (&level_scores)[WORLD_COUNT][LEVELS_PER_WORLD] = progress.records.level_scores;
inline std::string (&level_names)[WORLD_COUNT][LEVELS_PER_WORLD] = progress.records.level_names;
inline int& worlds_cleared = progress.records.worlds_cleared;
inline int& file_slot = progress.records.file_slot;
inline std::string& player_name = progress.records.player_name;
inline int& progress_saved = progress.records.progress_saved;
inline int& new_world_flag = progress.records.new_world_flag;

// ---- built-in defaults (never changed) ------------------------------------
extern const int default_best_scores[RECORD_SLOTS];
extern const int default_best_totals[WORLD_COUNT];
extern const char* const world_names[WORLD_COUNT];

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


}  // namespace kw
