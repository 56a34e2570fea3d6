#include "core/progress.h"

#include <memory>

#include "core/frames.h"
#include "core/sound.h"
#include "platform/system.h"
#include "core/effects.h"

namespace kw {

int current_world = 0;
int current_level = 0;
int play_mode = PLAY_WORLD_RUN;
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

const int default_best_scores[17] = {80000,  90000,  110000, 110000, 135000, 110000, 245000, 120000, 70000,
                                     95000,  50000,  55000,  50000,  30000,  240000, 200000, 500000};
const int default_best_totals[15] = {400000, 500000, 600000, 550000, 660000, 540000, 940000, 720000,
                                     450000, 340000, 175000, 350000, 320000, 85000,  340000};
const char* const world_names[15] = {"SNOWY",  "FIELD",     "JUNGLE",      "INDUSTRIAL", "MEADOW",
                                     "ORBIT",  "INFERNO",   "ODYSSEY",     "TECHNO",     "DESERT",
                                     "MEGATONIS", "CRYSTALLINE", "DUSTY",  "CORAL",      "DUVIDUR"};

void SetDefaultRecords() {
    level_score_gain = best_score_gain = best_total_gain = 0;
    for (int i = 0; i < 17; ++i) best_scores[i] = default_best_scores[i];
    for (int i = 0; i < 15; ++i) {
        best_totals[i] = default_best_totals[i];
        best_score_levels[i] = 0;
        for (int j = 0; j < 10; ++j) {
            level_scores[i][j] = 0;
            level_names[i][j].clear();
        }
    }
    shown_best_score_level = 0;
    shown_best_score = 0;
    current_total = 0;
}

void FreshStart() {
    effect_list.Clear();
    frame_number = 0;
    score = peak_score = 0;
    current_level = current_world = 0;
    worlds_cleared = 0;
    file_slot = 0;
    player_name.clear();
    if (music) TitleMusic();
    SetDefaultRecords();
}

void LoadSaveSlot(SaveFileReader reader) {
    // The tables are large (two string tables of 450 entries): kept off the stack.
    struct Tables {
        SaveNames names;
        SaveHighestWorlds worlds{};
        SaveLevelScores level_scores{};
        SaveLevelNames level_names;
        SaveBestScores best_scores{};
        SaveBestScoreLevels best_score_levels{};
        SaveBestTotals best_totals{};
    };
    auto t = std::make_unique<Tables>();
    if (!reader || reader(t->names, t->worlds, t->level_scores, t->level_names, t->best_scores,
                          t->best_score_levels, t->best_totals) == 0)
        plat::RuntimeError("Load Error at Frame 8");
    // A slot outside 0..2 would read past the tables; the file selection only
    // chooses 0..2.
    const int slot = file_slot < 0 ? 0 : (file_slot >= SAVE_SLOTS ? SAVE_SLOTS - 1 : file_slot);
    player_name = t->names[slot];
    worlds_cleared = t->worlds[slot];
    for (int i = 0; i < 17; ++i) {
        const int stored = t->best_scores[slot][i];
        best_scores[i] = stored < default_best_scores[i] ? default_best_scores[i] : stored;
        if (i >= 15) continue;
        best_score_levels[i] = t->best_score_levels[slot][i];
        const int total = t->best_totals[slot][i];
        best_totals[i] = total < default_best_totals[i] ? default_best_totals[i] : total;
        for (int j = 0; j < 10; ++j) {
            level_scores[i][j] = t->level_scores[slot][i][j];
            level_names[i][j] = t->level_names[slot][i][j];
        }
    }
    progress_saved = 1;
    frame_number = 9;
}

void ResetProgressState() {
    current_world = current_level = play_mode = retries = 0;
    score = peak_score = start_score = level_file_score = 0;
    shown_best_score = shown_best_score_level = 0;
    level_start_best_score = level_start_best_score_level = 0;
    current_total = 0;
    for (int& v : run_level_scores) v = 0;
    level_score_gain = best_score_gain = best_total_gain = 0;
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
