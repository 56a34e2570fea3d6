// Stand-ins for screens that are still to come: a notice for the classic
// game and pass-throughs that lead on along the normal path. Each real screen replaces its entry in the
// dispatcher's table.
#pragma once

#include <memory>

#include "core/gamescreen.h"

namespace kw::standin {

// Frame 14: a one-second notice, then back (the dispatcher goes on to the hub).
std::unique_ptr<GameScreen> MakeClassicGame(int version);
// A screen that selects `next_frame` at once, presenting nothing.
ScreenMaker PassThrough(int next_frame);

}  // namespace kw::standin
