// Frame 14: the classic mini-game as a screen of the dispatcher. The game of
// version current_world - 15 (worlds 16 and 17 are the two classic planets)
// runs one frame of RetroLevels and presents it, picture after picture,
// until it quits.
#pragma once

#include <memory>

#include "core/gamescreen.h"

namespace kw {

std::unique_ptr<GameScreen> MakeClassicScreen();

}  // namespace kw
