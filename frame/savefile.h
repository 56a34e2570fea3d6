// The save file "saved.dat" as the frame sees it: one full, validating read of
// all three save slots into seven tables whose first index is the slot.
#pragma once

#include <string>

namespace kw {

constexpr int SAVE_SLOTS = 3;

using SaveNames = std::string[SAVE_SLOTS];
using SaveHighestWorlds = int[SAVE_SLOTS];
using SaveLevelScores = int[SAVE_SLOTS][15][10];
using SaveLevelNames = std::string[SAVE_SLOTS][15][10];
using SaveBestScores = int[SAVE_SLOTS][17];
using SaveBestScoreLevels = int[SAVE_SLOTS][15];
using SaveBestTotals = int[SAVE_SLOTS][15];

// Fills the seven tables from "saved.dat"; 1 when the whole file is valid,
// 0 otherwise.
int ReadSaveFile(SaveNames& names, SaveHighestWorlds& highest_worlds, SaveLevelScores& level_scores,
                 SaveLevelNames& level_names, SaveBestScores& best_scores, SaveBestScoreLevels& best_score_levels,
                 SaveBestTotals& best_totals);

// The reader's shape, so that the load of frame 8 can be given another.
using SaveFileReader = int (*)(SaveNames&, SaveHighestWorlds&, SaveLevelScores&, SaveLevelNames&,
                               SaveBestScores&, SaveBestScoreLevels&, SaveBestTotals&);

}  // namespace kw
