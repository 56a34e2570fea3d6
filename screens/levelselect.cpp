/*
 * Shows one world's records as a still sheet with a menu laid over it. Enter() turns the scores
 * into texts, draws the sheet once and keeps it as an image; Frame() then lays that image down and
 * adds the blinking gains, the menu and the transitions. A choice does not leave at once: Choose()
 * prepares the score, level and play mode, starts a transition and sets pending_, and Frame()
 * picks the next frame when the transition has ended.
 */
#include "screens/levelselect.h"

#include <cstdint>

#include "core/controls.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/raster.h"
#include "play/transitions.h"
#include "screens/recordtext.h"

namespace kw {

namespace {

constexpr int CYAN_SHADOW = 0x007F7F, CYAN = 0x00FFFF;
constexpr int SHEET_FILL = 0x7777FF, SHEET_TINT = 0x5B5BFF;
constexpr int RECORDS_SONG = 2;
constexpr int CLOSING_FADE = 100;
constexpr int FIRST_LEVEL_SCORE = 100;
constexpr int NAME_WIDTH = 16;

constexpr LevelSelectScreen::Colours WORLD_COLOURS[WORLD_COUNT] = {
    {0x306483, 0x275169}, {0x106710, 0x0D510D}, {0x3F760C, 0x2F5909}, {0x6B6B6B, 0x555555},
    {0x5B005B, 0x3E003E}, {0x000080, 0x000059}, {0x815B03, 0x684902}, {0x340034, 0x441344},
    {0x243723, 0x192618}, {0x4D1A00, 0x321100}, {0x040048, 0x020027}, {0x314847, 0x273938},
    {0x4D220A, 0x371807}, {0x53162A, 0x2D0C17}, {0x6D0000, 0x500000},
};

const std::string HI_SCORE = "HI-SCORE", HI_TOTAL = "HI-TOTAL", TOTAL = "TOTAL";
const std::string REPLAY_WORLD_TEXT = "REPLAY WORLD", EXIT_WORLD_TEXT = "EXIT WORLD";

void DrawText(const std::string& text, int x, int y) {
    if (large_font) large_font->draw(text, x, y);
}

}  // namespace

LevelSelectScreen::Colours LevelSelectScreen::WorldColours(int world) {
    return IsWorld(world) ? WORLD_COLOURS[world - 1] : WORLD_COLOURS[0];
}

// The leading space and the cut to the last two characters right-align the number: 7 gives " 7"
// and 10 gives "10". Both name branches add 18 characters, either 16 and two spaces or 14, two
// dashes and two spaces, so the scores stay in one column.
std::string LevelSelectScreen::LevelRow(int level, const std::string& name, int score) {
    const std::string number = " " + std::to_string(level);
    std::string row = "LEVEL " + number.substr(number.size() - 2) + "  ";
    if (name.size() <= std::size_t(NAME_WIDTH)) row += name + std::string(NAME_WIDTH - name.size(), ' ') + "  ";
    else row += name.substr(0, NAME_WIDTH - 2) + "--  ";
    return row + RightAligned8(score);
}

void LevelSelectScreen::Enter() {
    world_ = IsWorld(current_world) ? current_world : 1;
    const int w = world_ - 1;
    picture_ = plat::LoadImage("incbin::stats_bottom_w" + std::to_string(world_) + ".png");
    colours_ = WorldColours(world_);
    menu_.Create(12, true);
    // Entries 0 to 9 are the levels, and their spacing must match the rows in DrawSheet(), which
    // start at the same y of 160 and also step by 24. The texts begin 16 pixels further right.
    for (int i = 0; i < LEVELS_PER_WORLD; ++i) menu_.Place(i, 160, 160 + 24 * i);
    menu_.Place(REPLAY_WORLD, 256, 440);
    menu_.Place(EXIT_WORLD, 256, 456);
    menu_.escape_entry = EXIT_WORLD;
    menu_.Select(IsLevel(current_level) ? current_level - 1 : 0);

    if (music) music->selection(RECORDS_SONG, 0);
    polygoninverse::Create(1);
    // Summed in 64 bits so that ten large scores cannot overflow before SaturatedTotal() brings
    // the sum back into range.
    std::int64_t total = 0;
    for (int l = 0; l < LEVELS_PER_WORLD; ++l) total += level_scores[w][l];
    current_total = SaturatedTotal(total);

    // The sheet's texts do not change while it is shown.
    world_heading_ = "WORLD " + std::to_string(world_);
    for (int l = 0; l < LEVELS_PER_WORLD; ++l)
        rows_[std::size_t(l)] = LevelRow(l + 1, level_names[w][l], level_scores[w][l]);
    best_score_text_ = RightAligned8(best_scores[w]);
    best_total_text_ = RightAligned8(best_totals[w]);
    total_text_ = RightAligned8(current_total);
    score_gain_text_ = RightAlignedGain(best_score_gain);
    total_gain_text_ = RightAlignedGain(best_total_gain);
    level_gain_text_ = RightAlignedGain(level_score_gain);
    level_gain_row_text_ = "+" + std::to_string(level_score_gain);

    // The sheet does not change while it is shown: it is drawn once here and
    // laid down whole in every frame.
    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    // DrawSheet() reads the colours, the picture and the texts set above, so it has to come after
    // them. It draws on the real screen, from which the game area is copied pixel by pixel; the
    // loop limits keep the copy inside a screen smaller than that area plus its offsets.
    DrawSheet();
    plat::Pixmap sheet(GAME_WIDTH, GAME_HEIGHT);
    const plat::Pixmap& screen = plat::Screen();
    for (int y = 0; y < GAME_HEIGHT && y + screen_y_offset < screen.height; ++y)
        for (int x = 0; x < GAME_WIDTH && x + screen_x_offset < screen.width; ++x)
            sheet.At(x, y) = screen.At(x + screen_x_offset, y + screen_y_offset);
    sheet_ = plat::CreateImage(sheet, 0);
    plat::Cls();
}

void LevelSelectScreen::Frame() {
    const bool transition = TransitionRunning();
    if (pending_ != Pending::NONE && !transition) {
        frame_done = 1;
        // The gains are cleared only on leaving, because DrawGains() reads them for as long as the
        // sheet is shown.
        best_score_gain = 0;
        best_total_gain = 0;
        level_score_gain = 0;
        if (pending_ == Pending::EXIT) frame_number = FRAME_HUB;
        else frame_number = world_ == BOSS_WORLD && play_mode == PLAY_REPLAY ? FRAME_BOSS_SCENE : FRAME_PLAY_LEVEL;
        DrawTransitions();
        PresentScreen();
        return;
    }
    input_blocked = transition ? 1 : 0;
    // The gain clock starts only after the opening transition, so no part of the blinking is lost
    // behind it.
    if (!transition && timer_ == 0) timer_ = 1;

    if (sheet_) plat::DrawImage(sheet_, 0, 0);
    else DrawSheet();
    DrawGains();

    if (pending_ == Pending::NONE) {
        const int answer = menu_.Poll();
        if (answer >= 0) Choose(answer);
    }
    menu_.Draw();
    DrawTransitions();
    PresentScreen();
}

void LevelSelectScreen::DrawSheet() {
    const int w = world_ - 1;
    plat::SetColor(0, 0, 0);
    plat::DrawRect(0, 0, 640, 480);
    plat::SetColor(255, 255, 255);
    DrawPanel(120, 0, 400, 480, colours_.fill, colours_.tint, 0);
    if (picture_) plat::DrawImage(picture_, 0, 40);
    DrawTitleText(world_heading_, 288, 16, CYAN_SHADOW, CYAN);

    DrawPanel(152, 148, 336, 256, SHEET_FILL, SHEET_TINT, 1);
    DrawTitleText(HI_SCORE, 136, 120, CYAN_SHADOW, CYAN);
    DrawText(best_score_text_, 232, 124);
    DrawTitleText(HI_TOTAL, 344, 120, CYAN_SHADOW, CYAN);
    DrawText(best_total_text_, 432, 124);

    // Levels are stored from 1, so a stored 0 gives row -1 and no row is highlighted.
    const int record_row = best_score_levels[w] - 1;
    for (int l = 0; l < LEVELS_PER_WORLD; ++l) {
        if (l == record_row) plat::SetColor(0, 255, 255);
        DrawText(rows_[std::size_t(l)], 176, 160 + 24 * l);
        plat::SetColor(255, 255, 255);
    }
    DrawTitleText(TOTAL, 328, 404, CYAN_SHADOW, CYAN);
    DrawText(total_text_, 400, 408);
    DrawText(REPLAY_WORLD_TEXT, 272, 440);
    DrawText(EXIT_WORLD_TEXT, 272, 456);
}

// The record gains of the level just played: they blink 8 frames on and 8
// off up to frame 160, stay on to frame 299, and are gone from frame 300.
void LevelSelectScreen::DrawGains() {
    if (timer_ <= 0 || timer_ >= GAIN_SHOWN_END) return;
    if (best_score_gain == 0 && best_total_gain == 0 && level_score_gain == 0) return;
    // blink_ starts as true and flips at 8, 16 and so on up to 160. That is twenty flips, an even
    // number, so it ends as true and the gains stay lit; a blink end with an odd number of flips
    // would leave them hidden.
    if (timer_ % 8 == 0 && timer_ <= GAIN_BLINK_END) blink_ = !blink_;
    DrawStateScope restore;
    plat::SetColor(0, 255, 255);
    plat::SetAlpha(blink_ ? 1.0f : 0.0f);
    if (best_score_gain != 0) DrawText(score_gain_text_, 232, 108);
    if (best_total_gain != 0) DrawText(total_gain_text_, 432, 108);
    if (level_score_gain != 0) {
        DrawText(level_gain_text_, 448, 408);
        if (IsLevel(current_level)) DrawText(level_gain_row_text_, 472, 160 + 24 * (current_level - 1));
    }
    // The clock moves only here, so without a gain it stays at 1.
    ++timer_;
}

void LevelSelectScreen::Choose(int entry) {
    const int w = world_ - 1;
    if (music) music->fadingVolume(BGM::FADEOUT, CLOSING_FADE);
    if (entry == EXIT_WORLD) {
        score = FIRST_LEVEL_SCORE;
        pending_ = Pending::EXIT;
    } else if (entry == REPLAY_WORLD) {
        current_level = 1;
        score = FIRST_LEVEL_SCORE;
        shown_best_score = best_scores[w];
        play_mode = PLAY_REPLAY;
        pending_ = Pending::PLAY;
    } else {
        // One level: it starts with the best end score of the level before.
        current_level = entry + 1;
        // Level 3 is entry 2 and so starts with the stored score of level 2, at index 1.
        score = entry == 0 ? FIRST_LEVEL_SCORE : level_scores[w][entry - 1];
        shown_best_score = best_scores[w];
        play_mode = PLAY_SINGLE_LEVEL;
        pending_ = Pending::PLAY;
    }
    // Frame() leaves as soon as pending_ is set and no transition runs, so the transition has to
    // be started in this same call.
    polygon::Create(1);
    // At this value DrawGains() returns at once, which hides the gains while the sheet closes.
    timer_ = GAIN_SHOWN_END;
}

std::unique_ptr<GameScreen> MakeLevelSelectScreen() { return std::make_unique<LevelSelectScreen>(); }

}  // namespace kw
