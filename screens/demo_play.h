// Frame 2: the demo the title starts when it is left alone. The demo level
// (world 0) is played by the demo hero from its recording, under the DEMO
// PLAY banner and the name, with a blinking "PRESS START OR JUMP". A confirm
// or Escape goes back to the title (frame 0) with its music playing on; the
// end of the recording fades the music and goes on to the intro (frame 10).
// The demo shows no score, timer or bar and changes no progress state.
#pragma once

#include <memory>

#include "core/gamescreen.h"
#include "platform/image.h"
#include "play/tiles.h"
#include "screens/autoplayer.h"

namespace kw {

class DemoPlay : public GameScreen {
public:
    void Enter() override;
    void Frame() override;
    void Leave() override;

    enum class Ending { None, Press, EndOfRecording };
    Ending pending = Ending::None;
    std::shared_ptr<AutoPlayer> hero;
    int prompt_counter = 0;  // 0..40; the prompt shows below 20
    int tile_counter = 0;    // the demo's own tile clock, 0..31

    static constexpr const char* PROMPT = "PRESS START OR JUMP";

private:
    void PaintBackdrop();
    TileImages tiles_;
    plat::Image wall_;
    plat::Image titleflat_;
    plat::Image banner_;
    plat::Image backdrop_;
};

std::unique_ptr<GameScreen> MakeDemoPlay();

}  // namespace kw
