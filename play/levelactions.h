// The end-of-level actions that the level's closing fade applies when it has
// reached black: 0 next level (after level 10: world complete), 1 retry,
// 2 level select, 3 exit world, 4 restart world. And the pause menu's own
// three actions, which level play applies once the menu's closing star has
// ended.
#pragma once

namespace kw {

// Applies action `location`: the score, retries and best score of the next
// attempt, the effect list emptied, the next frame chosen and frame_done set.
// The retry, level-select and exit-world actions end with the record check,
// which may send the game to the congratulations first. Level play provides
// the game's definition; the default one (used where no level play is
// linked, as in some tests) only sets frame_done.
void ApplyEndOfLevelAction(int location);

// Applies pause-menu action 1 exit world, 2 retry or 3 level select (see
// play/pause.h) and sets frame_done; 0 or any other value does nothing.
void ApplyPauseAction(int action);

}  // namespace kw
