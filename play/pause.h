// The pause menu of level play: CONTINUE, RETRY and EXIT WORLD in a world run
// (with the retries left and the score a retry starts with), CONTINUE, RETRY,
// LEVEL SELECT and EXIT WORLD in a replay or a single level. A choice other
// than CONTINUE closes the picture with a star and leaves the action pending
// until the star has closed.
#pragma once

#include "core/menu.h"
#include "play/playlevel.h"

namespace kw {

// Pending pause-menu actions.
constexpr int PAUSE_NO_ACTION = 0;
constexpr int PAUSE_EXIT_WORLD = 1;
constexpr int PAUSE_RETRY = 2;
constexpr int PAUSE_LEVEL_SELECT = 3;

// The pause menu of the current play_mode; its cursor stops at both ends.
void MakePauseMenu(Menu& menu);

// Whether RETRY can be chosen in a world run's pause menu right now: it shows
// grey with no retry left above level 1.
bool PauseRetryGreyed();

// One frame of the pause menu: drawing, moves and choices.
void PauseMenuFrame(Menu& menu, LevelPlayState& state);

}  // namespace kw
