// The save file "saved.dat": one full, validating read of all three save
// slots into the seven save tables (frame 8 loads the chosen slot from them).
#pragma once

#include "core/savetables.h"

namespace kw {

// Fills the seven tables from "saved.dat"; 1 when the whole file is valid,
// 0 otherwise.
int ReadSaveFile(SaveNames& names, SaveHighestWorlds& highest_worlds, SaveLevelScores& level_scores,
                 SaveLevelNames& level_names, SaveBestScores& best_scores, SaveBestScoreLevels& best_score_levels,
                 SaveBestTotals& best_totals);

}  // namespace kw
