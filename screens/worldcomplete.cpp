/*
 * Runs the world complete screen from one counter, timer_, and a mode. Enter works out the scores,
 * the total and the fixed texts once; Frame then moves the timer on and shows each part when its
 * time has come. At COUNT_TIME the timer jumps to COUNTING and stays there while Count raises
 * tally_ to current_total. Then the records are stored and the mode goes from SHOWING to QUESTION
 * and, directly or by way of SAVE_ERROR, to LEAVING. LeaveScreen picks the next frame once the
 * closing transition is over.
 */
#include "screens/worldcomplete.h"

#include <algorithm>
#include <climits>

#include "core/controls.h"
#include "core/cursor.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/power.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/glitter.h"
#include "play/records.h"
#include "play/transitions.h"
#include "screens/recordtext.h"
#include "screens/savefile.h"

namespace kw {

namespace {

constexpr int CYAN_SHADOW = 0x007F7F, CYAN = 0x00FFFF;
constexpr int BLINK_BRIGHT = 0xFFFF00, BLINK_DIM = 0x7F7F00;
constexpr int LOOP_SONG = 1;
constexpr int CLOSING_FADE = 100;

// The ten letter pictures, and which of them spells each of the thirteen
// letters of WORLD COMPLETE, and where.
constexpr char LETTER_NAMES[10] = {'C', 'D', 'E', 'L', 'M', 'O', 'P', 'R', 'T', 'W'};
struct BigLetter {
    int picture;  // index into LETTER_NAMES
    int x;
};
// The first entry, {9, 20}, is picture 9, the W, at x 20; both Os share picture 5. The order is
// also the order of appearance, which the letter counters rely on.
constexpr BigLetter LETTERS[WorldCompleteScreen::LETTER_COUNT] = {
    {9, 20}, {5, 83}, {7, 125}, {3, 167}, {1, 197},                                // WORLD
    {0, 276}, {5, 318}, {4, 360}, {6, 423}, {3, 465}, {2, 495}, {8, 537}, {2, 578}  // COMPLETE
};

const std::string SAVE_QUESTION = "SAVE PROGRESS UP TO THIS POINT?";
const std::string YES = "YES", NO = "NO";
const std::string CURRENT_TOTAL = "CURRENT TOTAL", HI_SCORE = "HI-SCORE", HI_TOTAL = "HI-TOTAL";

void DrawText(const std::string& text, int x, int y) {
    if (large_font) large_font->draw(text, x, y);
}

// A record label: blinking yellow while its record is beaten, else cyan.
void DrawLabel(const std::string& text, int x, int y, bool beaten, bool blink) {
    // The blink swaps the shadow and face colors instead of hiding the text, so the label stays in
    // view in both phases.
    if (!beaten) DrawTitleText(text, x, y, CYAN_SHADOW, CYAN);
    else if (blink) DrawTitleText(text, x, y, BLINK_BRIGHT, BLINK_DIM);
    else DrawTitleText(text, x, y, BLINK_DIM, BLINK_BRIGHT);
}

}  // namespace

void WorldCompleteScreen::Enter() {
    // Anything that is not a world becomes 1, so that world_ - 1 can index the record arrays.
    world_ = IsWorld(current_world) ? current_world : 1;
    replay_ = play_mode == PLAY_REPLAY;
    const int w = world_ - 1;

    for (int i = 0; i < 10; ++i)
        letter_images_[std::size_t(i)] = plat::LoadImage(std::string("incbin::bigletter") + LETTER_NAMES[i] + ".png");
    background_ = plat::LoadImage(world_ == BOSS_WORLD ? "Incbin::world15background_2.png"
                                                       : "Incbin::world" + std::to_string(world_) + "background.png");
    heading_ = WorldCompleteHeading(world_);
    plat::SetImageFont(title_font);
    // Centers the heading on x 320: a width of 200 gives 220. Without a title font the width
    // counts as 0.
    heading_x_ = 320 - (title_font ? plat::TextWidth(heading_) : 0) / 2;
    plat::SetImageFont(nullptr);

    // Copies from before this screen's own updates; DrawRecords compares with them to decide which
    // labels blink.
    old_best_score_ = best_scores[w];
    old_best_total_ = best_totals[w];
    question_.Create(2, false);
    question_.Place(0, 304, 376);
    question_.Place(1, 304, 392);
    question_.escape_entry = 1;  // Escape answers NO at once
    question_.choice_sound = 0;  // the answers play their own sounds
    polygoninverse::Create(1);

    // The total in 64 bits: ten maximal level scores would overflow an int.
    std::int64_t total = 0;
    for (int l = 0; l < LEVELS_PER_WORLD; ++l) {
        if (replay_) {
            // A replay can only raise a level's score: 500 against a run of 700 becomes 700, while
            // 900 stays. The total below therefore adds the better score of each level. The old
            // value is kept for DrawScoreChange.
            old_level_scores_[std::size_t(l)] = level_scores[w][l];
            if (level_scores[w][l] < run_level_scores[l]) level_scores[w][l] = run_level_scores[l];
        }
        total += level_scores[w][l];
    }
    current_total = SaturatedTotal(total);
    // A total under 50 would count up by 0 and never arrive.
    step_ = std::max(1, current_total / 50);
    if (music) WorldCompleteMusic();
    // A world run clears the world; the count stops at fifteen, since only
    // the record check may make a save file a score master.
    if (!replay_ && worlds_cleared < WORLD_COUNT) worlds_cleared += 1;

    for (int l = 0; l < LEVELS_PER_WORLD; ++l) {
        // A replay's rows show what was just scored, even where the stored score is higher, so
        // they need not add up to the total.
        const int shown = replay_ ? run_level_scores[l] : level_scores[w][l];
        row_texts_[std::size_t(l)] =
            std::string(l < 9 ? "LEVEL  " : "LEVEL ") + std::to_string(l + 1) + " - " + RightAligned8(shown);
    }
    tally_text_.reserve(16);
    best_score_text_.reserve(16);
    best_total_text_.reserve(16);
}

void WorldCompleteScreen::Frame() {
    const bool transition = TransitionRunning();
    // Close sets the mode later in a frame than this test, so LEAVING is first seen here with the
    // closing transition already started. This last frame is still presented.
    if (mode_ == Mode::LEAVING && !transition) {
        LeaveScreen();
        DrawTransitions();
        PresentScreen();
        return;
    }

    if (background_) plat::DrawImage(background_, 0, 48);
    plat::SetColor(0, 0, 0);
    plat::DrawRect(0, 0, 640, 48);
    plat::DrawRect(0, 432, 640, 48);
    plat::SetColor(255, 255, 255);

    // One big letter every 15 frames, each fading in; the finished ones stand.
    if (timer_ >= 0 && timer_ % LETTER_SPACING == 0 && letters_made_ < LETTER_COUNT &&
        timer_ / LETTER_SPACING == letters_made_) {
        // The timer can stand still during a transition, so the condition also compares its
        // quotient with letters_made_; that way each letter is made once. The third, index 2,
        // comes at timer 30.
        const BigLetter& b = LETTERS[letters_made_];
        AppearLetters::Create(letter_images_[std::size_t(b.picture)], b.x, LETTERS_Y);
        ++letters_made_;
    }
    // Only the number of finished letters is known, so this draws that many from the front of
    // LETTERS and relies on them finishing in the order they were made.
    for (int k = 0; k < letters_finished_ && k < LETTER_COUNT; ++k)
        DrawImageFrame(letter_images_[std::size_t(LETTERS[k].picture)], float(LETTERS[k].x), float(LETTERS_Y), 0);

    // Waits while a transition runs. Past COUNT_TIME the timer no longer moves by itself: it is
    // set to COUNTING below and to QUESTION_TIME in Count.
    if (timer_ <= COUNT_TIME && !transition) ++timer_;
    blink_counter_ = (blink_counter_ + 1) % 20;
    // Flips every 10 frames, so a full blink takes 20.
    if (blink_counter_ == 0 || blink_counter_ == 10) blink_ = !blink_;

    if (timer_ == GLITTER_TIME) {
        glitterNEW::Create(12, 32, 1, 56, 1, 8);
        glitterNEW::Create(614, 32, 1, 56, 1, 8);
        glitterNEW::Create(12, 32, 600, 1, 0, 8);
        glitterNEW::Create(12, 93, 600, 1, 0, 8);
    }
    if (timer_ >= HEADING_TIME) DrawTitleText(heading_, heading_x_, 112, CYAN_SHADOW, CYAN);
    // One tick for each of the ten rows, at 320, 340 and so on up to 320 + 180 = 500.
    if (timer_ >= FIRST_ROW_TIME && timer_ <= FIRST_ROW_TIME + 9 * ROW_SPACING &&
        (timer_ - FIRST_ROW_TIME) % ROW_SPACING == 0)
        SoundFX::Play(SFX_TALLY_TICK);
    for (int l = 0; l < LEVELS_PER_WORLD; ++l) {
        // Later rows are due later still, so the first one not yet due ends the loop.
        if (timer_ < FIRST_ROW_TIME + ROW_SPACING * l) break;
        const int y = 152 + 16 * l;
        DrawText(row_texts_[std::size_t(l)], 248, y);
        if (replay_) DrawScoreChange(old_level_scores_[std::size_t(l)], run_level_scores[l], 408, y);
    }
    if (timer_ == COUNT_TIME) {
        timer_ = COUNTING;
        SoundFX::Play(SFX_COUNT_UP);
    }
    if (timer_ >= COUNTING) {
        // Drawn before Count, so the full total has been on the screen for a frame before the
        // records change.
        DrawRecords();
        Count();
    }

    switch (mode_) {
    case Mode::SHOWING: break;
    case Mode::QUESTION: {
        DrawQuestion();
        const int answer = question_.Poll();
        if (answer == 0) {
            if (WriteSaveFile()) {
                SoundFX::Play(SFX_CHOICE);
                Close();
            } else {
                SoundFX::Play(SFX_CANCEL);
                mode_ = Mode::SAVE_ERROR;
                // Outlasts the SAVE_ERROR mode, so that LEAVING still knows to draw the panel, and
                // keeps the menu cursor from being drawn in this frame.
                save_failed_ = true;
            }
        } else if (answer == 1) {
            SoundFX::Play(SFX_CANCEL);
            progress_saved = 0;
            Close();
        }
        if (!save_failed_) question_.Draw();
        break;
    }
    case Mode::SAVE_ERROR:
        DrawQuestion();
        DrawSaveError();
        if (ConfirmPressed(CONTROL_HIT)) {
            progress_saved = 0;
            Close();
        }
        break;
    case Mode::LEAVING:
        // Input is blocked; the question or the error panel stays in view
        // under the closing star.
        DrawQuestion();
        if (save_failed_) DrawSaveError();
        else question_.Draw();
        break;
    }

    // Added after the standing letters were drawn, so a letter that finishes now gets its standing
    // picture from the next frame on.
    effect_list.Each<AppearLetters>(
        [this](AppearLetters& letter, const plat::LinkPtr& link) { letters_finished_ += letter.Update(link); });
    UpdateEffects();
    DrawTransitions();
    PresentScreen();
}

void WorldCompleteScreen::DrawRecords() {
    const int w = world_ - 1;
    FormatRightAligned8(tally_, tally_text_);
    DrawText(tally_text_, 336, 320);
    DrawTitleText(CURRENT_TOTAL, 168, 316, CYAN_SHADOW, CYAN);
    DrawLabel(HI_SCORE, 72, 224, shown_best_score > old_best_score_, blink_);
    FormatRightAligned8(shown_best_score, best_score_text_);
    DrawText(best_score_text_, 72, 248);
    // best_totals equals the old copy until StoreRecords runs, so HI-TOTAL cannot blink during the
    // count-up, whereas HI-SCORE can.
    DrawLabel(HI_TOTAL, 480, 224, best_totals[w] > old_best_total_, blink_);
    FormatRightAligned8(best_totals[w], best_total_text_);
    DrawText(best_total_text_, 480, 248);
}

void WorldCompleteScreen::Count() {
    if (tally_ < current_total) {
        // The cap makes the count end exactly on the total: 12345 has a step of 246, reaches 12300
        // after 50 frames and 12345 after 51. In 64 bits the sum cannot overflow near the largest
        // int.
        tally_ = std::min<std::int64_t>(tally_ + step_, current_total);
        return;
    }
    // Frame goes on calling this after the count. By then the timer is QUESTION_TIME, and this
    // return keeps the mode from being set back to QUESTION. A total of 0 gets past it in the
    // first counting frame.
    if (timer_ != COUNTING) return;
    // Done before the question opens, so the records are up to date when YES writes the file.
    StoreRecords();
    timer_ = QUESTION_TIME;
    SoundFX::Play(SFX_RECORDS_STORED);
    SoundFX::Stop(SFX_COUNT_UP);
    input_blocked = 0;
    if (music) music->selection(LOOP_SONG, 0);
    mode_ = Mode::QUESTION;
}

void WorldCompleteScreen::StoreRecords() {
    const int w = world_ - 1;
    if (current_total > best_totals[w]) best_totals[w] = current_total;
    // The score and its level change together; an equal score keeps the level already stored.
    if (best_scores[w] < shown_best_score) {
        best_scores[w] = shown_best_score;
        best_score_levels[w] = shown_best_score_level;
    }
}

void WorldCompleteScreen::DrawQuestion() {
    DrawText(SAVE_QUESTION, 196, 360);
    DrawText(YES, 320, 376);
    DrawText(NO, 320, 392);
}

// Only begins the way out, for an answer as well as for a confirmed save error. LeaveScreen
// follows from Frame when the transition has ended.
void WorldCompleteScreen::Close() {
    polygon::Create(1);
    input_blocked = 1;
    if (music) music->fadingVolume(BGM::FADEOUT, CLOSING_FADE);
    mode_ = Mode::LEAVING;
}

void WorldCompleteScreen::LeaveScreen() {
    glitterNEW::DestroyAll();
    score = 0;
    if (replay_) {
        // World 15 leads to the ending from a replay and a run alike. Otherwise a replay goes back
        // to the level select and a run to the hub, with new_world_flag set.
        if (world_ == BOSS_WORLD) {
            LeaveFrame(FRAME_ENDING);
        } else {
            LeaveFrame(FRAME_LEVEL_SELECT);
            CheckScoreMaster();
        }
    } else {
        if (world_ < BOSS_WORLD) new_world_flag = 1;
        LeaveFrame(world_ == BOSS_WORLD ? FRAME_ENDING : FRAME_HUB);
    }
    current_level = 0;
    if (music) MenuMusic();
}

std::unique_ptr<GameScreen> MakeWorldCompleteScreen() { return std::make_unique<WorldCompleteScreen>(); }

}  // namespace kw
