// The level-clear banner that the hero starts when he reaches the exit (or,
// in a single level, the power item). Level play owns the banner
// (levelclearText); it defines this call to make one with
// levelclearText::Create(x, y). Until it does, a do-nothing stand-in is linked.
#pragma once

namespace kw {

int LevelClearTextCreate(int x, int y);

}  // namespace kw
