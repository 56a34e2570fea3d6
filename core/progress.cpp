/*
 * Holds the one progress object and the two ways its records are filled: with the built-in
 * defaults for a fresh start, or from a save slot. Both entry points end with the next screen
 * chosen through frame_number. The default tables serve twice, as starting values and as the
 * lowest records a loaded slot can show.
 */
#include "core/progress.h"

#include <memory>

#include "core/frames.h"
#include "core/sound.h"
#include "platform/system.h"
#include "core/effects.h"

namespace kw {

ProgressState progress;

// One entry for each world, then the two classic sets, in the order of best_scores.
const int default_best_scores[RECORD_SLOTS] = {80000,  90000,  110000, 110000, 135000, 110000, 245000, 120000, 70000,
                                     95000,  50000,  55000,  50000,  30000,  240000, 200000, 500000};
const int default_best_totals[WORLD_COUNT] = {400000, 500000, 600000, 550000, 660000, 540000, 940000, 720000,
                                     450000, 340000, 175000, 350000, 320000, 85000,  340000};
const char* const world_names[WORLD_COUNT] = {"SNOWY",  "FIELD",     "JUNGLE",      "INDUSTRIAL", "MEADOW",
                                     "ORBIT",  "INFERNO",   "ODYSSEY",     "TECHNO",     "DESERT",
                                     "MEGATONIS", "CRYSTALLINE", "DUSTY",  "CORAL",      "DUVIDUR"};

void SetDefaultRecords() {
    level_score_gain = best_score_gain = best_total_gain = 0;
    // Separate from the next loop because this table has RECORD_SLOTS entries, two more than there
    // are worlds.
    for (int i = 0; i < RECORD_SLOTS; ++i) best_scores[i] = default_best_scores[i];
    for (int i = 0; i < WORLD_COUNT; ++i) {
        best_totals[i] = default_best_totals[i];
        best_score_levels[i] = 0;
        for (int j = 0; j < LEVELS_PER_WORLD; ++j) {
            level_scores[i][j] = 0;
            level_names[i][j].clear();
        }
    }
    shown_best_score_level = 0;
    shown_best_score = 0;
    current_total = 0;
}

// Assigns single fields instead of clearing the whole progress object; play_mode, retries and
// progress_saved are not assigned here or in SetDefaultRecords.
void FreshStart() {
    effect_list.Clear();
    frame_number = FRAME_TITLE;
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
    // The reader fills temporary tables, so a failure is reported before any field of the progress
    // state has been written.
    if (!reader || reader(t->names, t->worlds, t->level_scores, t->level_names, t->best_scores,
                          t->best_score_levels, t->best_totals) == 0)
        plat::RuntimeError("Load Error at Frame 8");
    // A slot outside 0..2 would read past the tables; the file selection only
    // chooses 0..2.
    const int slot = file_slot < 0 ? 0 : (file_slot >= SAVE_SLOTS ? SAVE_SLOTS - 1 : file_slot);
    player_name = t->names[slot];
    worlds_cleared = t->worlds[slot];
    for (int i = 0; i < RECORD_SLOTS; ++i) {
        const int stored = t->best_scores[slot][i];
        // A stored 0 for the first world becomes 80000, while a stored 95000 is kept.
        best_scores[i] = stored < default_best_scores[i] ? default_best_scores[i] : stored;
        // Entries 15 and 16 are the classic sets, which have no totals or level tables; going on
        // would index past the per-world arrays.
        if (i >= WORLD_COUNT) continue;
        best_score_levels[i] = t->best_score_levels[slot][i];
        const int total = t->best_totals[slot][i];
        best_totals[i] = total < default_best_totals[i] ? default_best_totals[i] : total;
        for (int j = 0; j < LEVELS_PER_WORLD; ++j) {
            level_scores[i][j] = t->level_scores[slot][i][j];
            level_names[i][j] = t->level_names[slot][i][j];
        }
    }
    progress_saved = 1;
    frame_number = FRAME_HUB;
}

}  // namespace kw
