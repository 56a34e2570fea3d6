/*
 * Holds the progress state as plain globals in namespace kw, beside constant tables of default
 * records and world names. ResetProgressState returns the variables to the values they have at
 * program start, so a variable added here needs a line there too, or its old value outlives a
 * reset.
 */
#include "frame/progress.h"

namespace kw {

int current_world = 0;
int current_level = 0;
int play_mode = 0;
int retries = 0;

int score = 0;
int peak_score = 0;
int start_score = 0;
int level_file_score = 0;
int shown_best_score = 0;
int shown_best_score_level = 0;
int level_start_best_score = 0;
int level_start_best_score_level = 0;
int current_total = 0;
int run_level_scores[10] = {};
int level_score_gain = 0;
int best_score_gain = 0;
int best_total_gain = 0;

// The sizes from here to level_names match one slot of the save tables in frame/savefile.h, with
// 17 best scores against 15 entries for the others.
int best_scores[17] = {};
int best_score_levels[15] = {};
int best_totals[15] = {};
int level_scores[15][10] = {};
std::string level_names[15][10];
int worlds_cleared = 0;
int file_slot = 0;
std::string player_name;
int progress_saved = 0;
int new_world_flag = 0;

// A const at namespace scope stays private to its source file unless an extern declaration
// precedes it, so other files can share these tables only through one in the header.
const int default_best_scores[17] = {80000,  90000,  110000, 110000, 135000, 110000, 245000, 120000, 70000,
                                     95000,  50000,  55000,  50000,  30000,  240000, 200000, 500000};
const int default_best_totals[15] = {400000, 500000, 600000, 550000, 660000, 540000, 940000, 720000,
                                     450000, 340000, 175000, 350000, 320000, 85000,  340000};
const char* const world_names[15] = {"SNOWY",  "FIELD",     "JUNGLE",      "INDUSTRIAL", "MEADOW",
                                     "ORBIT",  "INFERNO",   "ODYSSEY",     "TECHNO",     "DESERT",
                                     "MEGATONIS", "CRYSTALLINE", "DUSTY",  "CORAL",      "DUVIDUR"};

void ResetProgressState() {
    current_world = current_level = play_mode = retries = 0;
    score = peak_score = start_score = level_file_score = 0;
    shown_best_score = shown_best_score_level = 0;
    level_start_best_score = level_start_best_score_level = 0;
    current_total = 0;
    for (int& v : run_level_scores) v = 0;
    level_score_gain = best_score_gain = best_total_gain = 0;
    // Records go to zero here, not to the default tables above.
    for (int& v : best_scores) v = 0;
    for (int& v : best_score_levels) v = 0;
    for (int& v : best_totals) v = 0;
    for (auto& w : level_scores)
        for (int& v : w) v = 0;
    for (auto& w : level_names)
        for (auto& n : w) n.clear();
    worlds_cleared = 0;
    file_slot = 0;
    player_name.clear();
    progress_saved = 0;
    new_world_flag = 0;
}

}  // namespace kw
