// Frame 1, level play: loads the current level of the current world and runs
// its per-frame loop until frame_done is set. The loop draws the background,
// the tiles and the bars, runs the objects of effect_list family by family,
// moves the hero, runs the level timer, opens the pause menu and message
// boxes, starts the death sequence when the score reaches 0, hosts the boss of
// world 15 level 10 and draws the transitions last.
#pragma once

#include <memory>

#include "core/gamescreen.h"

namespace kw {

// What one level attempt keeps between its frames. It starts afresh on every
// entry of frame 1 (a retry or the next level included).
struct LevelPlayState {
    int time_left = 0;       // seconds left
    int second_frames = 0;   // frames counted toward the next second
    int paused = 0;          // the pause menu is open
    int pending_action = 0;  // pause-menu action after the closing star: 1 exit world, 2 retry, 3 level select
    int hero_dead = 0;       // the score reached 0
    int level_won = 0;       // a level-clear banner or a power-item capture exists
    int in_secret_room = 0;  // the world's secret room replaced the level
    int hero_in_play = 0;    // a hero answered Inplay in the last play step
    int shake_counter = 0;   // frames of screen shake left (boss)
    int after_boss_stage = 0;  // 0 before the boss's defeat, then 1..5
    int after_boss_wait = 0;   // frames spent waiting for the boss's end song to start, then to end
    bool transition_running = false;
    bool portal_made = false;
    bool score_bar_alarm = false;  // the low-score sound was played
    int entry_level = 0;           // the level the attempt belongs to
    int start_column = 0;
    int start_row = 0;
};

extern LevelPlayState level_play;

// The boss level, world 15 level 10: no timer, no exit until the rebuild.
bool IsBossFightLevel();

// Frame 1's screen.
std::unique_ptr<GameScreen> MakeLevelPlayScreen();
// Runs frame 1 until frame_done is set (its screen, made and run at once).
void PlayLevel();

}  // namespace kw
