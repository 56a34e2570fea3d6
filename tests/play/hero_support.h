// Shared by the hero, block, secret-room, blast and portal tests: a walled,
// empty room in level_grid, a clean effect list, score and options, and a
// hero stepped with input set by the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/startup.h"
#include "core/controls.h"
#include "core/options.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "core/effects.h"
#include "play/hero.h"
#include "play/levelgrid.h"
#include "support/game_test.h"

namespace kwtest {

// The pixel row of a hero standing on cells of grid row `row`.
constexpr int StandingOn(int row) { return row * 16 - 16; }
// The hero's floor in the empty room: the bottom wall row 26.
constexpr int FLOOR_Y = StandingOn(26);

class HeroTest : public ::testing::Test, public EffectListQueries {
protected:
    void SetUp() override {
        plat::ResizeScreen(640, 480);
        plat::ResetDrawState();
        Fresh();
    }
    void TearDown() override {
        kw::ResetGameState();
        plat::ResetDrawState();
    }
    // The game's state from its start, with the hero's world and level 1, a
    // score of 1000 and the empty room.
    static void Fresh() {
        kw::ResetGameState();
        kw::current_world = 1;
        kw::current_level = 1;
        kw::score = 1000;
        Room();
    }

    // The border walls of a level around an empty field; rows 0-2 empty text.
    static void Room() {
        kw::ClearLevelGrid();
        for (int c = 0; c < kw::GRID_COLUMNS; ++c)
            for (int r = 3; r < kw::GRID_ROWS; ++r) {
                const bool border = r == 3 || r == 26 || c == 0 || c == 39;
                kw::level_grid[c][r][0] = border ? "1" : "0";
            }
    }
    static void Put(int col, int row, const std::string& code, const std::string& layer1 = "") {
        kw::level_grid[col][row][0] = code;
        kw::level_grid[col][row][1] = layer1;
    }
    static const std::string& At(int col, int row) { return kw::level_grid[col][row][0]; }
    // A row of one code over columns c1..c2.
    static void Row(int row, int c1, int c2, const std::string& code) {
        for (int c = c1; c <= c2; ++c) Put(c, row, code);
    }

    // A hero without pictures whose input the test sets; in effect_list when
    // `listed`.
    std::shared_ptr<kw::player> Hero(int x, int y, bool listed = false) {
        auto p = kw::player::Make(x, y, kw::HeroImages::Skip);
        p->read_controls = false;
        if (listed) kw::effect_list.AddLast(p);
        return p;
    }
    // A hero already standing on the floor of row `row` at x.
    std::shared_ptr<kw::player> StandingHero(int x, int row = 26, bool listed = false) {
        auto p = Hero(x, StandingOn(row), listed);
        Idle(*p, 2);
        EXPECT_EQ(p->bottom_bound, 0);
        EXPECT_EQ(p->y, StandingOn(row));
        return p;
    }

    static void Step(kw::player& p, const kw::HeroInput& in, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            p.input = in;
            p.Movement();
        }
    }
    static void Idle(kw::player& p, int frames = 1) { Step(p, kw::HeroInput{}, frames); }
    static kw::HeroInput Jump(bool hit) { return kw::HeroInput::Buttons(false, false, hit, true); }
    static kw::HeroInput Walk(bool left, bool right) { return kw::HeroInput::Buttons(left, right, false, false); }

    static bool Standing(const kw::player& p) { return p.bottom_bound == 0 && p.gravity_counter == 0; }

    // Jumps from the ground, with jump held for `hold` frames (the first is
    // the hit), and reports the rise and the frames until he stands again.
    struct JumpResult {
        int rise = 0;
        int frames = 0;
    };
    static JumpResult JumpAndLand(kw::player& p, int hold, int limit = 400) {
        const int start_y = p.y;
        JumpResult r;
        for (int f = 0; f < limit; ++f) {
            kw::HeroInput in = f < hold ? Jump(f == 0) : kw::HeroInput{};
            Step(p, in);
            r.rise = std::max(r.rise, start_y - p.y);
            r.frames = f + 1;
            if (f > 0 && Standing(p)) break;
        }
        return r;
    }
};

}  // namespace kwtest
