// The end-of-level actions that the level's closing fade applies when it has
// reached black: 0 next level (after level 10: world complete), 1 retry,
// 2 level select, 3 exit world, 4 restart world.
#pragma once

namespace kw {

// Applies action `location`. Level play provides the game's definition; the
// default one (used where no level play is linked, as in tests) only sets
// frame_done.
void ApplyEndOfLevelAction(int location);

}  // namespace kw
