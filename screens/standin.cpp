/*
 * Builds two placeholder screens: one shows a notice for GAME_HZ frames and then raises
 * frame_done, the other leaves from Enter without drawing.
 */
#include "screens/standin.h"

#include <string>

#include "core/controls.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/screen.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "core/effects.h"

namespace kw::standin {

namespace {

// Half the text's width is taken from the middle: the 22-character heading starts 11 advances to
// its left.
void DrawCentred(StandardFont& font, const std::string& text, int y) {
    font.draw(text, GAME_WIDTH / 2 - int(text.size()) * StandardFont::ADVANCE / 2, y);
}

class ClassicNotice : public GameScreen {
public:
    explicit ClassicNotice(int version) : set_line_("SET " + std::to_string(version)) {}
    void Frame() override {
        if (large_font) {
            DrawCentred(*large_font, heading_, 224);
            DrawCentred(*large_font, set_line_, 248);
        }
        // Counting comes before the test, so frame_done rises in call number GAME_HZ, and that
        // frame is still presented.
        if (++frames_ >= GAME_HZ) {
            input_blocked = 0;
            frame_done = 1;
        }
        PresentScreen();
    }

private:
    const std::string heading_ = "CLASSIC GAME IS COMING";
    const std::string set_line_;
    int frames_ = 0;
};

}  // namespace

std::unique_ptr<GameScreen> MakeClassicGame(int version) { return std::make_unique<ClassicNotice>(version); }

namespace {

class PassThroughScreen : public GameScreen {
public:
    explicit PassThroughScreen(int next) : next_(next) {}
    void Enter() override { LeaveFrame(next_); }
    void Frame() override {}

private:
    int next_;
};

}  // namespace

// The number is captured by value, so the maker stays valid after this call returns.
ScreenMaker PassThrough(int next_frame) {
    return [next_frame] { return std::make_unique<PassThroughScreen>(next_frame); };
}

}  // namespace kw::standin
