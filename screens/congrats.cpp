/*
 * Shows a closing text screen on which a picture slides in from the right and a press then leads
 * on. Enter resets the picture and the pending_ latch; Frame moves the picture, takes the press,
 * and leaves once the closing transition has run out. The count in worlds_cleared picks the text
 * in DrawText and, by the same test, the way out in NextFrame.
 */
#include "screens/congrats.h"

#include <string>

#include "core/controls.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/transitions.h"

namespace kw {

namespace {

constexpr int PANEL_FILL = 0x7777FF, PANEL_TINT = 0x5B5BFF;
constexpr int CONGRATS_SONG = 3;
constexpr int CLOSING_FADE = 80;
constexpr int TEXT_X = 356;

struct TextLine {
    int y;
    std::string text;
    bool cyan;
};

// After the first clearing of the game: a challenge to beat every record.
const TextLine CHALLENGE[] = {
    {168, "YOU KNOCKED THE VAZEVERAZ OUT", false}, {184, "COLD!", false},
    {200, "SINCE YOU CONQUERED THAT TASK,", false}, {216, "HOW ABOUT TRYING TO ACHIEVE", false},
    {232, "HI-SCORES AND HI-TOTALS FOR", true},    {248, "ALL FIFTEEN WORLDS?", true},
    {264, "IF YOU DO, YOU WILL GET YOURSELF", false}, {280, "A N-ICE SURPRISE!", true},
    {312, "CONGRATULATIONS ON CLEARING THE", false}, {328, "GAME! NOW, BECOME A MASTER OF", false},
    {344, "THE SCORES!!", false},
};

// For a score master: the promised surprise.
const TextLine SURPRISE[] = {
    {168, "WAS BECOMING A SCORE MASTER A", false}, {184, "BREEZE?", false},
    {200, "FOR YOUR HARD WORK WELL DONE,", false}, {216, "HERE IS YOUR SURPRISE AS", false},
    {232, "PROMISED...", false},                   {264, "TWO ORIGINAL D.O.S. VERSIONS OF", true},
    {280, "\"KIP WREN\" 1 & 2!", true},            {312, "YOU HAVE OFFICIALLY FINISHED THE", false},
    {328, "GAME!", false},
};
const TextLine SURPRISE_LAST{344, "CONGRATULATIONS!", true};
// Shares y 216 with a white line of 27 characters: at 8 pixels each, plus a blank, 356 + 28 * 8 =
// 580, the x DrawText passes.
const TextLine CHALLENGE_NEW{216, "NEW", true};
const std::string SURPRISE_HEADING = "BRRRR-ILLIANT WORK!!!";
const std::string CHALLENGE_HEADING = "THAT WAS COOL!";

// The colour is set back to white because it stays in force for whatever is drawn next.
void Line(const TextLine& line, int x = TEXT_X) {
    if (!large_font) return;
    if (line.cyan) plat::SetColor(0, 255, 255);
    large_font->draw(line.text, x, line.y);
    plat::SetColor(255, 255, 255);
}

}  // namespace

int CongratsScreen::NextFrame() {
    const int elsewhere = play_mode == PLAY_REPLAY ? FRAME_LEVEL_SELECT : FRAME_HUB;
    // A return_frame that names this very screen is refused, or leaving would lead straight back
    // here.
    if (worlds_cleared >= SCORE_MASTER && return_frame != FRAME_CONGRATS) return return_frame;
    return elsewhere;
}

void CongratsScreen::Enter() {
    picture_ = plat::LoadImage("incbin::congratsbackground.png");
    picture_x_ = PICTURE_START_X;
    pending_ = false;
    if (music) {
        MenuMusic();
        music->selection(CONGRATS_SONG, 0);
    }
    polygoninverse::Create(1);
}

void CongratsScreen::Frame() {
    const bool transition = TransitionRunning();
    // A press only sets pending_; leaving waits until the transition it started has finished.
    if (pending_ && !transition) {
        LeaveFrame(NextFrame());
        DrawTransitions();
        PresentScreen();
        return;
    }
    input_blocked = transition ? 1 : 0;
    // Input counts only once the picture has arrived.
    if (!pending_ && picture_x_ == 0 && (ConfirmPressed(CONTROL_HIT) || EscapePressed())) {
        if (music) music->fadingVolume(BGM::FADEOUT, CLOSING_FADE);
        pending_ = true;
        polygon::Create(1);
    }
    // The start must be a multiple of the step: 324 / 2 gives 162 moves that land exactly on 0. A
    // step that jumped past 0 would leave the input test above false for good.
    if (picture_x_ > 0 && !transition) picture_x_ -= PICTURE_STEP;

    DrawPanel(348, 120, 276, 248, PANEL_FILL, PANEL_TINT, 1);
    DrawText();
    if (picture_) plat::DrawImage(picture_, float(picture_x_), 0);
    DrawTransitions();
    PresentScreen();
}

void CongratsScreen::DrawText() {
    if (worlds_cleared >= SCORE_MASTER) {
        DrawTitleText(SURPRISE_HEADING, 376, 128, 0x00FFFF, 0xFFFFFF);
        for (const TextLine& line : SURPRISE) Line(line);
        Line(SURPRISE_LAST, 420);
    } else {
        DrawTitleText(CHALLENGE_HEADING, 400, 128, 0x007F7F, 0x00FFFF);
        for (const TextLine& line : CHALLENGE) Line(line);
        Line(CHALLENGE_NEW, 580);
    }
}

std::unique_ptr<GameScreen> MakeCongratsScreen() { return std::make_unique<CongratsScreen>(); }

}  // namespace kw
