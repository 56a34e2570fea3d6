/*
 * Runs one screen from Enter to Leave; frame_done still set after Enter skips every Frame.
 */
#include "core/frames.h"

#include "core/gamescreen.h"

namespace kw {

FrameSelection frame_selection;

void RunScreen(GameScreen& screen) {
    screen.Enter();
    while (!frame_done) screen.Frame();
    screen.Leave();
}

}  // namespace kw
