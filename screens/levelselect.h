// Frame 6, world records and level select: the record sheet of one cleared
// world (HI-SCORE, HI-TOTAL, the ten levels with their names and best end
// scores, the TOTAL) with the gains of the level just played blinking, and
// the choice of one level (play mode 2), REPLAY WORLD (play mode 1) or EXIT
// WORLD (back to the hub).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/gamescreen.h"
#include "core/menu.h"
#include "platform/image.h"

namespace kw {

class LevelSelectScreen : public GameScreen {
public:
    static constexpr int REPLAY_WORLD = 10;  // menu entries after the ten levels
    static constexpr int EXIT_WORLD = 11;
    static constexpr int GAIN_BLINK_END = 160;  // the gains blink up to this frame
    static constexpr int GAIN_SHOWN_END = 300;  // and are shown until this one

    // The fill and tint of the large panel of world w.
    struct Colours {
        int fill, tint;
    };
    static Colours WorldColours(int world);
    // The row of one level: "LEVEL  7  NAME            --  " and the score,
    // 36 characters; names over 16 characters show 14 and "--".
    static std::string LevelRow(int level, const std::string& name, int score);

    void Enter() override;
    void Frame() override;

    int selection() const { return menu_.selection(); }
    int gain_timer() const { return timer_; }

private:
    void DrawSheet();
    void DrawGains();
    void Choose(int entry);

    enum class Pending { NONE, EXIT, PLAY };
    Pending pending_ = Pending::NONE;
    int world_ = 1;
    int timer_ = 0;
    bool blink_ = true;
    Colours colours_{};
    plat::Image picture_;
    plat::Image sheet_;  // the whole sheet, drawn once on entry
    Menu menu_;
    std::string world_heading_;
    std::array<std::string, 10> rows_;
    std::string best_score_text_, best_total_text_, total_text_;
    std::string score_gain_text_, total_gain_text_, level_gain_text_, level_gain_row_text_;
};

std::unique_ptr<GameScreen> MakeLevelSelectScreen();

}  // namespace kw
