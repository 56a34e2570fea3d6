/*
 * Plays the banner as a staged sequence that Update advances once per call: 60 calls of spin, then
 * counter 0 starts the effects, 1 waits for the music and settles the result, and 2 repeats the
 * result panel for a single level. Create copies the stored records into the banner, and
 * RecordSingleLevel and ResultPanel both compare the live score globals with those copies. The
 * panel can therefore still show the gain after the stored records have been overwritten. Each way
 * out goes through levelblackout with an action number; in a single level Choose starts it from
 * the menu entry picked.
 */
#include "play/levelclear.h"

#include <cstdio>
#include <string>

#include "core/controls.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/glitter.h"
#include "play/secret.h"
#include "play/transitions.h"

namespace kw {

namespace {

constexpr int LEVEL_MENU_SONG = 2;
constexpr int CYAN_SHADOW = 0x007F7F, CYAN = 0x00FFFF;
constexpr int YELLOW_SHADOW = 0x7F7F00, YELLOW = 0xFFFF00;


// The longest text is a one-character prefix, an int of up to 11 characters and the terminator, 13
// bytes in all, so buf has room to spare. Without a font nothing is drawn.
void DrawNumber(const char* prefix, int value, int x, int y) {
    if (!large_font) return;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%s%d", prefix, value);
    large_font->draw(std::string(buf), x, y);
}

void DrawText(const char* text, int x, int y) {
    if (large_font) large_font->draw(std::string(text), x, y);
}

// The music fades, the fade to black starts with the chosen action and input
// stops until it has run.
void Choose(int location) {
    SoundFX::Play(SFX_CHOICE);
    if (music) music->fadingVolume(BGM::FADEOUT, 60);
    levelblackout::Create(location);
    input_blocked = 1;
}

}  // namespace

void PreloadLevelClearImages() { SharedImage("levelclear.png"); }

levelclearText::levelclearText() : image(SharedImage("levelclear.png")) {
    if (image) plat::MidHandleImage(image);
}

int levelclearText::Create(int x, int y) {
    auto b = std::make_shared<levelclearText>();
    b->x = float(x);
    b->y = float(y);
    // The world and level are 1-based and index the tables minus one, so both are checked first.
    // For an unknown world or level the copies keep their zeros.
    if (IsWorld(current_world)) {
        if (IsLevel(current_level)) b->temp_endscore = level_scores[current_world - 1][current_level - 1];
        b->temp_hiscore = best_scores[current_world - 1];
        b->temp_hitotal = best_totals[current_world - 1];
    }
    effect_list.AddLast(b);
    OnLevelCleared();
    return 0;
}

int levelclearText::Update(const plat::LinkPtr& link) {
    plat::SetRotation(float(rotation));
    plat::SetScale(scaling, scaling);
    DrawImageFrame(image, x, y, 0);
    // Rotation and scale are drawing state that outlasts this image, so they go back to neutral
    // before anything else is drawn.
    plat::SetRotation(0);
    plat::SetScale(1, 1);

    // 360 degrees at 6 per call take 60 calls, and 60 steps of 0.0167 bring the scale from 0 to
    // about 1.002, so the banner lands upright at full size. Drawing comes before the step, which
    // makes the first frame invisible at scale 0.
    if (rotation > 0) {
        rotation -= 6;
        scaling += 0.0167f;
        return 0;
    }
    switch (counter) {
    case 0:
        glitterNEW::Create(164, 163, 296, 120, 0, 8);
        fader::Create();
        counter = 1;
        break;
    case 1: {
        // Polled on each call until the tune stops; with no music object the stage passes at once.
        if (music && music->isPlaying()) break;
        // Advanced before the mode is looked at, so the recording and the fade or menu below
        // happen only once.
        counter = 2;
        const bool world_known = IsWorld(current_world) && IsLevel(current_level);
        // A world run stores the score even when it is lower than the old one. A replay writes
        // only run_level_scores and leaves level_scores alone.
        if (play_mode == PLAY_WORLD_RUN) {
            if (world_known) level_scores[current_world - 1][current_level - 1] = score;
            levelblackout::Create(0);
        } else if (play_mode == PLAY_REPLAY) {
            if (IsLevel(current_level)) run_level_scores[current_level - 1] = score;
            levelblackout::Create(0);
        } else {
            SoundFX::Play(SFX_TALLY_TICK);
            if (music) music->selection(LEVEL_MENU_SONG, 0);
            input_blocked = 0;
            if (!clearmenu) {
                // RETRY, LEVEL SELECT, EXIT WORLD: end-of-level actions 1 to
                // 3; Escape chooses EXIT WORLD at once.
                clearmenu = std::make_unique<Menu>();
                clearmenu->Create(RESULT_MENU_OPTIONS, true);
                clearmenu->PlaceColumn(272, 384);
                // Entries count from 0, so this is entry 2, which ResultPanel turns into action 3.
                clearmenu->escape_entry = RESULT_MENU_OPTIONS - 1;
                clearmenu->choice_sound = 0;
            }
            RecordSingleLevel();
        }
        break;
    }
    case 2:
        if (play_mode == PLAY_SINGLE_LEVEL) ResultPanel();
        break;
    default: break;
    }
    return 0;
}

void levelclearText::RecordSingleLevel() {
    if (!IsWorld(current_world) || !IsLevel(current_level)) return;
    const int w = current_world - 1;
    bool raised = false;
    // Only a strictly higher score counts, and the world total grows by the difference alone. With
    // 500 stored and 700 scored, current_total rises by 200. This has to come before the total is
    // compared below: a total of 3900 becomes 4100 and then beats a best of 4000 by 100.
    if (score > temp_endscore) {
        level_scores[w][current_level - 1] = score;
        level_score_gain += score - temp_endscore;
        current_total += score - temp_endscore;
        raised = true;
    }
    if (current_total > temp_hitotal) {
        best_totals[w] = current_total;
        best_total_gain += current_total - temp_hitotal;
        raised = true;
    }
    if (shown_best_score > temp_hiscore) {
        best_scores[w] = shown_best_score;
        best_score_gain += shown_best_score - temp_hiscore;
        best_score_levels[w] = shown_best_score_level;
        raised = true;
    }
    // Progress is marked unsaved only if at least one record went up; a tie or a lower result
    // leaves the flag as it was.
    if (raised) progress_saved = 0;
}

void levelclearText::ResultPanel() {
    // Kept, so that drawing the panel allocates nothing.
    static const std::string CURRENT = "CURRENT LEVEL SCORE", PREVIOUS = "PREVIOUS LEVEL SCORE";
    DrawTitleText(CURRENT, 208, 312, CYAN_SHADOW, CYAN);
    DrawTitleText(PREVIOUS, 200, 336, CYAN_SHADOW, CYAN);
    if (shown_best_score > temp_hiscore) {
        DrawTitleText("NEW HI-SCORE", 256, 88, YELLOW_SHADOW, YELLOW);
        plat::SetColor(0, 255, 0);
        DrawNumber("+", shown_best_score - temp_hiscore, 400, 92);
        plat::SetColor(255, 255, 255);
    }
    if (current_total > temp_hitotal) {
        DrawTitleText("NEW HI-TOTAL", 256, 112, YELLOW_SHADOW, YELLOW);
        plat::SetColor(0, 255, 0);
        DrawNumber("+", current_total - temp_hitotal, 400, 116);
        plat::SetColor(255, 255, 255);
    }
    DrawNumber("", score, 437, 316);
    DrawNumber("", temp_endscore, 437, 340);
    // The difference is taken so that it is positive and the prefix carries the sign: 300 against
    // a stored 500 shows -200 in red. Equal scores show no difference line.
    if (score < temp_endscore) {
        plat::SetColor(255, 0, 0);
        DrawNumber("-", temp_endscore - score, 429, 364);
    } else if (score > temp_endscore) {
        plat::SetColor(0, 255, 0);
        DrawNumber("+", score - temp_endscore, 429, 364);
    }
    plat::SetColor(255, 255, 255);
    DrawText("RETRY", 288, 384);
    DrawText("LEVEL SELECT", 288, 400);
    DrawText("EXIT WORLD", 288, 416);

    if (!clearmenu) return;
    const int chosen = clearmenu->Poll();
    // A negative value means nothing was chosen in this frame. Entries 0 to 2 map to end-of-level
    // actions 1 to 3, because action 0 is the next level.
    if (chosen >= 0) Choose(chosen + 1);
    clearmenu->Draw();
}

}  // namespace kw
