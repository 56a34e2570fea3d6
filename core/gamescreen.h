// The one interface of every screen ("frame") of the game. The dispatcher owns
// the loop: it makes the screen when its frame is entered, calls Enter once,
// then Frame once per picture until the screen hands over, then Leave, and
// drops the screen. A screen hands over by writing the next frame number and
// setting frame_done (LeaveFrame in "core/frames.h"); a screen that leaves
// frame_number as it was runs again from its start (the next level, a retry).
#pragma once

#include <functional>
#include <memory>

namespace kw {

class GameScreen {
public:
    virtual ~GameScreen() = default;
    // Once, when the frame is entered: load pictures, build the playlist, set
    // up the first state.
    virtual void Enter() {}
    // One picture: read input, update, draw, and finish with PresentScreen
    // (a frame that hands over may end before presenting).
    virtual void Frame() = 0;
    // Once, after the frame that handed over.
    virtual void Leave() {}
};

// Makes the screen of one frame, anew each time the frame is entered.
using ScreenMaker = std::function<std::unique_ptr<GameScreen>()>;

// Runs a screen as the dispatcher does: Enter, Frame until frame_done, Leave.
void RunScreen(GameScreen& screen);

}  // namespace kw
