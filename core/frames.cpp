#include "core/frames.h"

#include "core/gamescreen.h"

namespace kw {

int frame_number = FIRST_FRAME;
int frame_done = 0;
int return_frame = 0;

void RunScreen(GameScreen& screen) {
    screen.Enter();
    while (!frame_done) screen.Frame();
    screen.Leave();
}

}  // namespace kw
