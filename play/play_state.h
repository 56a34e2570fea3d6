// Level play's state, back to the program's start in one call: an empty
// grid, a fresh attempt, the tile animation at its start, no action hook.
#pragma once

namespace kw {

void ResetPlayState();

}  // namespace kw
