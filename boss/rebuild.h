// The after-boss rebuild of world 15 level 10: the arena turns into a reward
// room before the hero may leave. In scripted phases it clears everything
// but empty cells, walls and glass, lets level play fade in the world's
// second look, writes YOU WIN in coins between two lines of coins, frames
// them with treasures, walls and glass, gives back the points the hero lost
// below the level's peak as treasures and coins, and once every coin and
// treasure is collected opens four exits in the corners.
#pragma once

#include "play/boss_api.h"

namespace kw {

class PostBossLevelSetup : public LevelRebuild {
public:
    static constexpr int MAX_LVL_FADE = 400;
    static constexpr int ARENA_CELLS = 38 * 22;  // columns 1..38, rows 4..25
    static constexpr int BUILD_FRAMES = 266;
    static constexpr int EXIT_WAIT = 50;

    // lvl_point_done, lvl_fader, lvl_fade_done, lvl_set_done and score_diff
    // are LevelRebuild's (level play reads them).
    int lvl_point_counter = 0;  // arena cells cleared, 0..836
    int lvl_set_counter = 0;    // frames of the building, 0..266
    int lvl_exit_counter = 0;   // 0 while collectables remain, then 1..51

    int Update() override;
    // Writes the coins of one step (0..97) of the lettering.
    int YouWin(int step);
    // Puts the code on a random empty arena cell; nothing when none is empty.
    int PlaceObject(const char* code);
    // Writes one framing pattern (0..6).
    int AddCrystals(int pattern);
    // 1 when no arena cell holds a coin or a treasure ("A" to "H").
    int NoCollectables();

    // The cell of arena index k (0..1671: indices past 835 start from the
    // top again).
    static void ArenaCell(int k, int& column, int& row);
};

}  // namespace kw
