/*
 * Builds its game from current_world once, in the constructor, so that must be set before
 * MakeClassicScreen runs; every Frame updates the game, then presents.
 */
#include "classic/classicscreen.h"

#include "classic/retrolevels.h"
#include "core/progress.h"
#include "core/screen.h"

namespace kw {

namespace {

class ClassicScreen : public GameScreen {
public:
    ClassicScreen() : game_(RetroLevels::Create(current_world - 15)) {}
    void Frame() override {
        game_->Update();
        PresentScreen();
    }

private:
    std::unique_ptr<RetroLevels> game_;
};

}  // namespace

std::unique_ptr<GameScreen> MakeClassicScreen() { return std::make_unique<ClassicScreen>(); }

}  // namespace kw
