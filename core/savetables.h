// The save tables: what one full read of "saved.dat" gives, seven tables whose
// first index is the save slot.
#pragma once

#include <string>

#include "core/dimensions.h"

namespace kw {

constexpr int SAVE_SLOTS = 3;

using SaveNames = std::string[SAVE_SLOTS];
using SaveHighestWorlds = int[SAVE_SLOTS];
using SaveLevelScores = int[SAVE_SLOTS][WORLD_COUNT][LEVELS_PER_WORLD];
using SaveLevelNames = std::string[SAVE_SLOTS][WORLD_COUNT][LEVELS_PER_WORLD];
using SaveBestScores = int[SAVE_SLOTS][RECORD_SLOTS];
using SaveBestScoreLevels = int[SAVE_SLOTS][WORLD_COUNT];
using SaveBestTotals = int[SAVE_SLOTS][WORLD_COUNT];

// The reader's shape, so that the load of frame 8 can be given another.
using SaveFileReader = int (*)(SaveNames&, SaveHighestWorlds&, SaveLevelScores&, SaveLevelNames&,
                               SaveBestScores&, SaveBestScoreLevels&, SaveBestTotals&);

}  // namespace kw
