// The level-clear banner that the hero starts when he reaches the exit (or,
// in a single level, the power item). Level play owns the banner
// (levelclearText) and defines this call as levelclearText::Create(x, y); a
// program linked without level play gets a do-nothing stand-in.
#pragma once

namespace kw {

int LevelClearTextCreate(int x, int y);

}  // namespace kw
