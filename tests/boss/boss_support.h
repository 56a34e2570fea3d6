// Shared by the boss-fight tests: a clean effect list, level grid and
// attack-item schedule with the embedded pictures registered and the random
// generator seeded, the arena of world 15 level 10 loaded into the grid on
// request, and small helpers to count effects and grid codes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/startup.h"
#include "boss/attackitems.h"
#include "boss/vazeveraz.h"
#include "core/effects.h"
#include "core/progress.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"
#include "support/game_test.h"

namespace kwtest {

class BossTest : public ::testing::Test, public EffectListQueries {
protected:
    void SetUp() override {
        kw::ResetGameState();
        plat::RegisterBuiltInAssets();
        plat::ResizeScreen(640, 480);
        plat::ResetDrawState();
        plat::SeedRnd(1234);
        kw::effect_list.Clear();
        kw::ClearLevelGrid();
        kw::ResetAttackItemState();
    }
    void TearDown() override {
        kw::ResetGameState();
        kw::effect_list.Clear();
        kw::ClearLevelGrid();
        kw::ResetAttackItemState();
        kw::current_world = 0;
        kw::current_level = 0;
        plat::ResetDrawState();
    }

    // The arena of world 15 level 10 as the level file holds it.
    static void LoadArena() {
        kw::current_world = 15;
        kw::current_level = 10;
        kw::ClearLevelGrid();
        int column = 0, row = 0, time = 0;
        kw::ReadLevelFile(column, row, time);
    }
    // A boss as level play makes it, held the way level play holds it.
    static std::shared_ptr<kw::Vazeveraz> MakeBoss() { return std::make_shared<kw::Vazeveraz>(); }

    static std::string& Code(int c, int r) { return kw::level_grid[c][r][0]; }
    static int CountCode(const std::string& code) {
        int n = 0;
        for (int r = 0; r < kw::GRID_ROWS; ++r)
            for (int c = 0; c < kw::GRID_COLUMNS; ++c) n += kw::level_grid[c][r][0] == code;
        return n;
    }
};

}  // namespace kwtest
