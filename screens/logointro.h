// The two screens that open the game: the logo intro (frame 3), where our
// studio's mark rises from the bottom edge, "PRESENTS..." flashes and all
// fades out before the story intro; and the first-run controls page
// (frame 15), shown before it only when "options.xml" did not exist.
#pragma once

#include <memory>

#include "core/gamescreen.h"

namespace kw {

std::unique_ptr<GameScreen> MakeLogoIntroScreen();
std::unique_ptr<GameScreen> MakeControlsWelcomeScreen();

}  // namespace kw
