// Frame 13, congratulations: a panel of text with Kip's picture sliding in
// beside it. After the first clearing of the game it challenges the player
// to beat every record; once the save file is promoted to score master it
// gives the promised surprise (the two classic planets of the hub). It then
// returns to where the game was going.
#pragma once

#include <memory>

#include "core/gamescreen.h"
#include "platform/image.h"

namespace kw {

class CongratsScreen : public GameScreen {
public:
    static constexpr int PICTURE_START_X = 324;
    static constexpr int PICTURE_STEP = 2;

    // Where the screen goes when it is left.
    static int NextFrame();

    void Enter() override;
    void Frame() override;

    int picture_x() const { return picture_x_; }
    bool pending() const { return pending_; }

private:
    void DrawText();

    plat::Image picture_;
    int picture_x_ = PICTURE_START_X;
    bool pending_ = false;
};

std::unique_ptr<GameScreen> MakeCongratsScreen();

}  // namespace kw
