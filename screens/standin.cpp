#include "screens/standin.h"

#include <cstdio>
#include <string>

#include "core/controls.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/screen.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "core/effects.h"
#include "play/transitions.h"

namespace kw::standin {

namespace {

constexpr int WORLDS = 15;
constexpr int LEVELS = 10;

// A night sky from deep blue to violet with a fixed field of stars.
void DrawSky(int frame) {
    for (int band = 0; band < 30; ++band) {
        plat::SetColor(10 + band * 2, 14 + band, 48 + band * 3);
        plat::DrawRect(0, float(band * 16), float(GAME_WIDTH), 16);
    }
    unsigned seed = 12345;
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int((seed >> 8) % GAME_WIDTH);
        seed = seed * 1103515245u + 12345u;
        const int y = int((seed >> 8) % 300);
        const int twinkle = ((frame / 8) + i) % 9 == 0 ? 120 : 230;
        plat::SetColor(twinkle, twinkle, 255);
        plat::DrawRect(float(x), float(y), i % 5 == 0 ? 2.0f : 1.0f, i % 5 == 0 ? 2.0f : 1.0f);
    }
    // Snowy hills at the bottom.
    plat::SetColor(214, 228, 246);
    plat::DrawOval(-80, 380, 420, 220);
    plat::SetColor(236, 244, 255);
    plat::DrawOval(260, 400, 480, 200);
    plat::SetColor(255, 255, 255);
}

void DrawCentred(StandardFont& font, const std::string& text, int y) {
    font.draw(text, GAME_WIDTH / 2 - int(text.size()) * StandardFont::ADVANCE / 2, y);
}

std::string TwoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

class TitleScreen : public GameScreen {
public:
    void Frame() override {
        const bool transition = TransitionRunning();
        input_blocked = transition ? 1 : 0;

        DrawSky(frame_);
        plat::SetImageFont(title_font);
        const int title_w = title_font ? plat::TextWidth("KIP WREN") : 0;
        plat::SetImageFont(nullptr);
        plat::SetScale(2, 2);
        DrawTitleText("KIP WREN", GAME_WIDTH / 2 - title_w, 80, 0x1A2040, 0xFFFFFF);
        plat::SetScale(1, 1);
        if (large_font) {
            if ((frame_ / 30) % 2 == 0) {
                plat::SetColor(255, 230, 120);
                DrawCentred(*large_font, "PRESS START", 168);
            }
            DrawPanel(176, 220, 288, 104, 0x203060, 0x8090C0, 1);
            plat::SetColor(255, 255, 255);
            // The chooser's lines are made when the choice changes, not in
            // every frame.
            if (shown_.world != choice_.world || shown_.level != choice_.level || world_line_.empty()) {
                shown_ = choice_;
                world_line_ = "WORLD  < " + TwoDigits(choice_.world) + " " + world_names[choice_.world - 1] + " >";
                level_line_ = "LEVEL  < " + TwoDigits(choice_.level) + " >";
            }
            DrawCentred(*large_font, world_line_, 246);
            DrawCentred(*large_font, level_line_, 278);
            if (small_font) {
                plat::SetColor(200, 210, 240);
                DrawCentred(*small_font, hint_line_, 344);
            }
            plat::SetColor(255, 255, 255);
        }

        choice_ = MoveTitleChoice(choice_, DirectionPressed(CONTROL_HIT, DIRECTION_LEFT) != 0,
                                  DirectionPressed(CONTROL_HIT, DIRECTION_RIGHT) != 0,
                                  DirectionPressed(CONTROL_HIT, DIRECTION_UP) != 0,
                                  DirectionPressed(CONTROL_HIT, DIRECTION_DOWN) != 0);
        if (ConfirmPressed(CONTROL_HIT)) {
            current_world = choice_.world;
            current_level = choice_.level;
            play_mode = PLAY_SINGLE_LEVEL;
            retries = 3;
            score = 0;
            Leave(FRAME_PLAY_LEVEL);
        } else if (EscapePressed()) {
            Leave(FRAME_EXIT);
        }

        DrawTransitions();
        ++frame_;
        PresentScreen();
    }

private:
    void Leave(int next) {
        // The opening star may still be running; the next screen starts clean.
        effect_list.Clear();
        input_blocked = 0;
        frame_number = next;
        frame_done = 1;
    }

    TitleChoice choice_;
    TitleChoice shown_;
    std::string world_line_, level_line_;
    const std::string hint_line_ = "LEFT/RIGHT WORLD  UP/DOWN LEVEL  ESC QUIT";
    int frame_ = 0;
};

class ClassicNotice : public GameScreen {
public:
    explicit ClassicNotice(int version) : set_line_("SET " + std::to_string(version)) {}
    void Frame() override {
        if (large_font) {
            DrawCentred(*large_font, heading_, 224);
            DrawCentred(*large_font, set_line_, 248);
        }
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

TitleChoice MoveTitleChoice(TitleChoice c, bool left, bool right, bool up, bool down) {
    if (left) c.world = c.world == 1 ? WORLDS : c.world - 1;
    if (right) c.world = c.world == WORLDS ? 1 : c.world + 1;
    if (up) c.level = c.level == LEVELS ? 1 : c.level + 1;
    if (down) c.level = c.level == 1 ? LEVELS : c.level - 1;
    return c;
}

std::unique_ptr<GameScreen> MakeTitleScreen() { return std::make_unique<TitleScreen>(); }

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

ScreenMaker PassThrough(int next_frame) {
    return [next_frame] { return std::make_unique<PassThroughScreen>(next_frame); };
}

}  // namespace kw::standin
