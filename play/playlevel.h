// Frame 1, level play: loads the current level of the current world and runs
// its per-frame loop until frame_done is set.
#pragma once

namespace kw {

void PlayLevel();

}  // namespace kw
