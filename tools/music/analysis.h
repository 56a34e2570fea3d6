// Measurements of rendered music: length, level, loudness and the joins.
#pragma once

#include <string>
#include <vector>

#include "tools/music/render.h"

namespace kwtools::music {

struct Stats {
    int64_t frames = 0;
    double seconds = 0;
    double peak_db = -120;   // sample peak, dBFS
    double true_peak_db = -120;  // peak between the samples too (4x oversampled), dBTP; only MeasureWithTruePeak fills it
    double rms_db = -120;    // both channels
    double lufs = -120;      // integrated loudness
    double step_p99 = 0;     // 99th percentile of |x[n+1] - x[n]|: the ordinary step size
    double bend_p99 = 0;     // 99th percentile of |x[n+1] - 2 x[n] + x[n-1]|: the ordinary change of slope
};

// How one end meets a start: the step between the last sample of `a` and the
// first of `b`, and the change of slope across it, both the worse channel.
struct Join {
    double jump = 0;
    double slope = 0;
};

Stats Measure(const Audio& a);
// Measure, with the true peak as well (slower: it oversamples the whole file).
Stats MeasureWithTruePeak(const Audio& a);

// The largest magnitude of the interleaved stereo signal including the values
// between its samples, estimated by 4x oversampling with a windowed-sinc
// interpolator (the usual true-peak meter); linear, not in dB.
double TruePeak(const float* interleaved, int64_t frames);

// Harmony check of a score: long written notes (half a bar or more, or a
// quarter of a bar on the downbeat)
// that rub a semitone against the chord that the section's arpeggio, bass or
// pad follows at that moment. One line per suspect note.
std::vector<std::string> LintHarmony(const Score& score);
Join MeasureJoin(const Audio& end, const Audio& start);

}  // namespace kwtools::music
