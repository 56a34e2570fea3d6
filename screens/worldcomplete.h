// Frame 5, world complete: after the last level of a world run or a replay,
// WORLD COMPLETE in big fading letters, the world's heading, the ten level
// scores, the CURRENT TOTAL counting up, the HI-SCORE and HI-TOTAL (blinking
// when beaten), the new records stored, and the question whether to save.
// Then on to the ending (world 15), the level select (a replay) or the hub.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/gamescreen.h"
#include "core/menu.h"
#include "platform/image.h"

namespace kw {

class WorldCompleteScreen : public GameScreen {
public:
    // Timer values of the screen's course.
    static constexpr int GLITTER_TIME = 210;
    static constexpr int HEADING_TIME = 280;
    static constexpr int FIRST_ROW_TIME = 320;
    static constexpr int ROW_SPACING = 20;
    static constexpr int COUNT_TIME = 520;     // the count-up starts
    static constexpr int COUNTING = 521;       // CURRENT TOTAL counts up
    static constexpr int QUESTION_TIME = 522;  // records stored, the save question
    static constexpr int LETTER_COUNT = 13;
    static constexpr int LETTER_SPACING = 15;  // frames between two letters
    static constexpr int LETTERS_Y = 40;

    // Where the screen stands: it counts and shows, asks, shows the save
    // error, or waits for its closing transition. One state per frame.
    enum class Mode { SHOWING, QUESTION, SAVE_ERROR, LEAVING };

    void Enter() override;
    void Frame() override;

    // For tests: the course so far.
    int timer() const { return timer_; }
    std::int64_t tally() const { return tally_; }
    int step() const { return step_; }
    Mode mode() const { return mode_; }
    int letters_finished() const { return letters_finished_; }

private:
    void DrawRecords();
    void DrawQuestion();
    void Count();
    void StoreRecords();
    void Close();
    void LeaveScreen();

    int world_ = 1;
    bool replay_ = false;
    int timer_ = -1;
    int old_best_score_ = 0;
    int old_best_total_ = 0;
    std::array<int, 10> old_level_scores_{};
    int step_ = 1;
    std::int64_t tally_ = 0;
    int letters_made_ = 0;
    int letters_finished_ = 0;
    int blink_counter_ = 0;
    bool blink_ = false;
    Mode mode_ = Mode::SHOWING;
    bool save_failed_ = false;  // the last write failed: the SAVE ERROR panel stays up
    Menu question_;

    std::array<plat::Image, 10> letter_images_;
    plat::Image background_;
    std::string heading_;
    int heading_x_ = 0;
    std::array<std::string, 10> row_texts_;
    std::string tally_text_, best_score_text_, best_total_text_;
};

std::unique_ptr<GameScreen> MakeWorldCompleteScreen();

}  // namespace kw
