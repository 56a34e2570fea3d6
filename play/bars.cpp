/*
 * Draws the level's bars from the global score and level values plus the LevelPlayState, and
 * advances the level timer. StepLevelTimer changes time_left, second_frames and score;
 * DrawLevelBars shows them and uses second_frames to time the blinking. Drawing also changes
 * state, as it keeps the flag that limits the low-score sound.
 */
#include "play/bars.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/poweritem.h"

namespace kw {

namespace {

constexpr int HURRY_UP_SECONDS = 20;
constexpr int BEEP_SECONDS = 5;
constexpr int SCORE_BAR_LENGTH = 64;

void Draw(StandardFont* font, const char* text, int x, int y) {
    // Short texts stay in the string's own buffer: nothing is allocated.
    if (font) font->draw(std::string(text), x, y);
}

}  // namespace

const char* RightAligned(int value, int width, char* out) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    // With width 7, 42 becomes five blanks and "42", while 12345678 loses its first digit and
    // shows as "2345678".
    if (n >= width) {
        // Too long for its field: only the last characters show.
        std::memcpy(out, digits + (n - width), std::size_t(width));
    } else {
        std::memset(out, ' ', std::size_t(width - n));
        std::memcpy(out + (width - n), digits, std::size_t(n));
    }
    out[width] = '\0';
    return out;
}

ScoreBarLook ScoreBarFor(int value, int peak) {
    ScoreBarLook look;
    if (peak == 0) return look;  // no reference: empty and red, no sound
    const double r = double(value) / double(peak);
    if (!std::isfinite(r)) return look;
    // Exactly a quarter counts as low. For a peak of 1000, a score of 300 gives width 19 and is
    // not low; 250 gives width 16, low, with the beep. A score of 0 is low but silent.
    look.low = !(r > 0.25);
    look.beep = look.low && r > 0;
    look.width = int(r * SCORE_BAR_LENGTH);
    return look;
}

void DrawLevelBars(const LevelBarImages& images, LevelPlayState& state) {
    // The bars never shake.
    ApplyCenteredOrigin(0, 0);
    // Backgrounds and bars.
    DrawImageFrame(images.stats_bg, 0, 432, 0);
    // Calls paint in order, so the background has to come before the bar that lies on it.
    DrawImageFrame(images.stats_bg, 0, 0, 0);
    DrawImageFrame(images.stats, 0, 0, 0);
    DrawImageFrame(images.stats_bottom, 0, 432, 0);

    // Texts.
    char buf[16];
    StandardFont* large = large_font.get();
    Draw(large, RightAligned(score, 7, buf), 20, 16);
    Draw(small_font.get(), RightAligned(peak_score, 7, buf), 96, 12);
    Draw(large, RightAligned(shown_best_score, 7, buf), 564, 16);
    Draw(large, RightAligned(current_world, 2, buf), 488, 16);
    if (state.in_secret_room) {
        Draw(large, "SECRET ROOM", 276, 16);
        Draw(large, "SR", 512, 16);
    } else {
        if (current_world >= 1 && current_world <= 15 && current_level >= 1 && current_level <= 10 && large) {
            // World and level count from 1, the table from 0; the range check above keeps both
            // indices inside it. Characters are taken as 8 pixels wide, so a name of 10 starts at
            // x = 280.
            const std::string& name = level_names[current_world - 1][current_level - 1];
            large->draw(name, (640 - 8 * int(name.size())) / 2, 16);
        }
        char level[16];
        std::snprintf(level, sizeof level, "0%d", current_level);
        const std::size_t len = std::strlen(level);
        // Shows the last two characters: level 3 gives "03", and level 10 gives "010", drawn as
        // "10".
        Draw(large, level + (len > 2 ? len - 2 : 0), 512, 16);
    }

    // Time.
    if (IsBossFightLevel() || state.in_secret_room) {
        DrawImageFrame(images.infinity, 308, 40, 0);
    } else if (state.time_left > BEEP_SECONDS || state.paused || state.second_frames % 10 < 5) {
        // In the last seconds the number is drawn for five frames and hidden for five; a paused
        // game shows it steadily.
        const int n = std::snprintf(buf, sizeof buf, "%d", state.time_left);
        Draw(large, buf, 320 - (8 * n) / 2, 40);
    }

    // Score bar.
    const ScoreBarLook look = ScoreBarFor(score, peak_score);
    if (!look.low) {
        plat::SetColor(255, 255, 255);
        // Rearms the warning, so it can sound again only after the score has been above a quarter
        // of the peak.
        state.score_bar_alarm = false;
    } else {
        plat::SetColor(255, 0, 0);
        if (!state.score_bar_alarm && look.beep) {
            state.score_bar_alarm = true;
            SoundFX::Play(SFX_LOW_SCORE);
        }
    }
    plat::DrawRect(96, 29, float(look.width), 6);
    plat::SetColor(255, 255, 255);
}

void StepLevelTimer(LevelPlayState& state) {
    if (state.second_frames < 60 && state.time_left > 0) {
        ++state.second_frames;
    } else if (state.time_left > 0) {
        // The same counter serves the next second and, once time_left reaches 0, the drain below,
        // which therefore starts from zero.
        state.second_frames = 0;
        --state.time_left;
        if (state.time_left == HURRY_UP_SECONDS) {
            SoundFX::Play(SFX_HURRY_UP);
            HurryUp::Create();
        }
        if (state.time_left >= 1 && state.time_left <= BEEP_SECONDS) SoundFX::Play(SFX_CLOCK_TOCK);
        // Reached only on the step that brings the time to 0, so the music is slowed once.
        if (state.time_left == 0 && music) music->rate(0.5f);
    } else {
        // Out of time: the drain grows by 5 points a frame every 60 frames.
        if (state.second_frames < 1 << 30) ++state.second_frames;
        // Integer division makes the steps: after the time runs out, the first 59 frames cost
        // nothing, frames 60 to 119 cost 5 points each, and the next 60 cost 10 each. The cap on
        // the counter keeps it from overflowing.
        if (score > 0) score -= (state.second_frames / 60) * 5;
    }
}

}  // namespace kw
