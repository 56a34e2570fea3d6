// Stand-in for level play until the real loop is built: shows a notice for a
// second and goes back to the title screen. The level-play unit replaces this
// file.
#include "frame/dispatcher.h"
#include "frame/screen.h"
#include "play/playlevel.h"

namespace kw {

void PlayLevel() {
    for (int n = 0; n < GAME_HZ; ++n) {
        if (large_font) large_font->draw("LEVEL PLAY IS COMING", 320 - 10 * StandardFont::ADVANCE, 232);
        PresentScreen();
    }
    frame_number = 0;
    frame_done = 1;
}

}  // namespace kw
