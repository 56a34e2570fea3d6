/*
 * Holds two screens that share no state and are reached through the two Make functions at the end.
 * The logo screen runs by itself: Draw() moves the logo up until it stops, after which Step()
 * counts through the colours, the pause and the fade, then leaves for the intro. The controls page
 * redraws a fixed text until a confirm or Escape starts a transition, and goes on to the logo
 * screen when that has ended.
 */
#include "screens/logointro.h"

#include <string>

#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "play/transitions.h"
#include "screens/controlspage.h"

namespace kw {

namespace {

// The logo intro: rising (68 frames), a colour cycle (50), still (50), then
// a fade of about 50 frames; it reads no input and plays no music.
class LogoIntroScreen : public GameScreen {
public:
    static constexpr int LOGO_X = 276;
    // The stop has to be a whole number of rise steps below the start: (480 - 208) / 4 = 68. With
    // a step of 5 the logo would go from 210 to 205, miss the equality test in Draw() and stay
    // silent.
    static constexpr int LOGO_STOP_Y = 208;
    static constexpr int RISE_STEP = 4;
    static constexpr int CYCLE_STEPS = 50;
    static constexpr int STILL_UNTIL = 100;
    static constexpr float FADE_STEP = 0.02f;

    void Enter() override { logo_ = plat::LoadImage("incbin::vmlogo.png"); }

    // Draw() comes first because it is what moves y_ past the stop; Step() does nothing until that
    // has happened, and then begins in the same frame.
    void Frame() override {
        Draw();
        Step();
        PresentScreen();
    }

private:
    void Draw() {
        const DrawStateScope scope;
        plat::SetAlpha(alpha_);
        DrawImageFrame(logo_, LOGO_X, float(y_), 0);
        // The text's colour: white, cyan, black, blue by colour step div 2.
        static constexpr int kColours[5] = {0xFFFFFF, 0x00FFFF, 0x000000, 0x0000FF, 0xFFFFFF};
        if (y_ > LOGO_STOP_Y) {
            y_ -= RISE_STEP;
        } else {
            if (y_ == LOGO_STOP_Y) {
                // One pixel above the stop serves as the mark for "arrived". It makes the sound
                // play once, and it is what the test y_ < LOGO_STOP_Y in Step() waits for.
                y_ = LOGO_STOP_Y - 1;
                SoundFX::Play(SFX_LOGO);
            }
            SetColorRGB(kColours[colour_step_ / 2]);
            large_font->draw("PRESENTS...", 280, 272);
        }
    }

    // The sequence, from the frame in which the logo stopped.
    void Step() {
        if (y_ < LOGO_STOP_Y) {
            if (steps_ < CYCLE_STEPS) {
                // The step runs from 0 to 8, nine values, and half of it picks the colour. White
                // is both first and last in the table, so it lasts three steps, 8, 0 and 1, and
                // the other colours two.
                colour_step_ = colour_step_ < 8 ? colour_step_ + 1 : 0;
                ++steps_;
            } else if (steps_ < STILL_UNTIL) {
                // Back to the first colour, so the text stays white through the pause and the
                // fade, wherever the cycle broke off.
                colour_step_ = 0;
                ++steps_;
            } else if (alpha_ > 0) {
                // 0.02 has no exact float value, so fifty steps may end slightly off 0; testing
                // for > 0 copes with either side.
                alpha_ -= FADE_STEP;
            } else {
                LeaveFrame(FRAME_INTRO);
            }
        }
    }

    plat::Image logo_;
    int y_ = 480;
    int colour_step_ = 0;
    int steps_ = 0;
    float alpha_ = 1.0f;
};

// The first-run controls page: the bindings as loaded (the defaults on a
// first run) and a few hints, left by a confirm or Escape.
class ControlsWelcomeScreen : public GameScreen {
public:
    void Enter() override { arrow_ = plat::LoadImage("incbin::rubarrow.png"); }

    void Frame() override {
        const bool transition = TransitionRunning();
        if (pending_ && !transition) {
            LeaveFrame(FRAME_LOGO);
        } else {
            // Set before the keys are read below, so that input counts as blocked while the page
            // is still opening.
            input_blocked = transition ? 1 : 0;
            Draw();
            if (!pending_ && (ConfirmPressed(CONTROL_HIT) || EscapePressed())) {
                // From here the page ignores further presses and stays drawn under the transition,
                // until the branch above finds it finished.
                pending_ = true;
                polygoninverse::Create(0);
            }
        }
        DrawTransitions();
        PresentScreen();
    }

private:
    void Draw() {
        DrawPanel(88, 8, 464, 440, 0x5555FF, 0x4040FF, 1);
        static const std::string kWelcome[2] = {"WELCOME TO \"KIP WREN!\" THIS IS SHOWN ONLY ONCE TO GIVE",
                                                "YOU THE IDEA ON HOW TO CONTROL THE GAME. TAKE A LOOK..."};
        large_font->draw(kWelcome[0], 96, 16);
        large_font->draw(kWelcome[1], 96, 32);
        DrawControlsPicture(lines_, arrow_, 0);
        large_font->draw("K: = KEYBOARD", 200, 192);
        large_font->draw("G: = GAMEPAD", 360, 192);
        // Static, so the texts are built once and not in every frame. Lines of one hint are 16
        // pixels apart, and a new hint starts 24 below the last line.
        static const struct {
            int y;
            std::string text;
        } kHints[] = {
            {216, "WHEN ASKED TO PRESS \"START\", PRESS THE ENTER/RETURN KEY."},
            {232, "FOR \"JUMP\", PRESS THE SPACE BAR. BOTH OF THESE KEYS WILL"},
            {248, "SELECT ANY MENU ITEMS."},
            {272, "YOU CAN ALWAYS REDEFINE THE CONTROLS AT \"CONTROL"},
            {288, "PREFERENCES\" LOCATED IN THE \"OPTIONS\" MENU."},
            {312, "YOU CAN PRESS ESC ANYTIME TO PAUSE, RETURN TO THE TITLE"},
            {328, "SCREEN, OR QUIT THE GAME."},
            {352, "YOU CAN PRESS ALT+F4 TO QUIT THE GAME QUICKLY, BUT BE"},
            {368, "AWARE THAT YOU WILL LOSE ANY UNSAVED PROGRESSES!!"},
            {392, "BE SURE TO VISIT \"HELP\" AT THE TITLE SCREEN FOR GAME"},
            {408, "INSTRUCTIONS. FOR ADDITIONAL HELP IN FULL, BE SURE TO"},
            {424, "READ THE HELP DOCUMENT THAT CAME WITH THE GAME!"},
        };
        for (const auto& h : kHints) large_font->draw(h.text, 96, h.y);
        static const std::string kPress = "PRESS START OR JUMP BUTTON";
        large_font->draw(kPress, 208, 456);
    }

    plat::Image arrow_;
    ControlsLines lines_;
    bool pending_ = false;
};

}  // namespace

std::unique_ptr<GameScreen> MakeLogoIntroScreen() { return std::make_unique<LogoIntroScreen>(); }
std::unique_ptr<GameScreen> MakeControlsWelcomeScreen() { return std::make_unique<ControlsWelcomeScreen>(); }

}  // namespace kw
