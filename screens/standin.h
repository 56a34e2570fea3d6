// Stand-ins for screens that are still to come: a small title screen with a
// world and level chooser, a notice for the classic game, and pass-throughs
// that lead on along the normal path. Each real screen replaces its entry in
// the dispatcher's table.
#pragma once

#include <memory>

#include "core/gamescreen.h"

namespace kw::standin {

// Frame 0: "KIP WREN", "PRESS START", a world (left/right) and level (up/down)
// chooser; confirm plays that one level, Escape ends the program.
std::unique_ptr<GameScreen> MakeTitleScreen();
// Frame 14: a one-second notice, then back (the dispatcher goes on to the hub).
std::unique_ptr<GameScreen> MakeClassicGame(int version);
// A screen that selects `next_frame` at once, presenting nothing.
ScreenMaker PassThrough(int next_frame);

// The stand-in title's choice (also what its confirm writes into the play
// position).
struct TitleChoice {
    int world = 1;  // 1..15
    int level = 1;  // 1..10
};
// One step of the chooser for the directions hit this frame.
TitleChoice MoveTitleChoice(TitleChoice choice, bool left, bool right, bool up, bool down);

}  // namespace kw::standin
