// The level's bars: the top bar with the score, the attempt's peak score, the
// world's best score, the world and level numbers, the level name and the time
// left; the small score bar that compares the score with its peak; the bottom
// bar. And the level timer: HURRY UP at 20 seconds, warning beeps from 5, and
// at 0 the hero melts while the score drains away faster and faster.
#pragma once

#include <string>

#include "platform/image.h"
#include "play/playlevel.h"

namespace kw {

struct LevelBarImages {
    plat::Image stats;         // "stats_w<n>.png", the top bar
    plat::Image stats_bg;      // "stats_bg_w<n>.png", under both bars
    plat::Image stats_bottom;  // "stats_bottom_w<n>.png"
    plat::Image infinity;      // "infinitesymbol.png", the time of untimed rooms
};

// The last `width` characters of `width` blanks followed by the number.
// Writes into `out` (at least width + 1 bytes); returns out.
const char* RightAligned(int value, int width, char* out);

// The score bar's length in pixels (0..64) and whether it shows red, for a
// score and its peak; a peak of 0 gives an empty red bar.
struct ScoreBarLook {
    int width = 0;
    bool low = true;   // a quarter of the peak or less
    bool beep = false; // the score lies in (0, a quarter]: the warning sound's range
};
ScoreBarLook ScoreBarFor(int value, int peak);

// The bars, texts, time and score bar of one frame, drawn in the current
// colour (red after the hero's death). Plays the low-score warning once each
// time the score falls to a quarter of its peak.
void DrawLevelBars(const LevelBarImages& images, LevelPlayState& state);

// One step of the level timer (level play runs it only while a hero is in
// play, outside the boss level and the secret room, and until the level is
// won).
void StepLevelTimer(LevelPlayState& state);

}  // namespace kw
