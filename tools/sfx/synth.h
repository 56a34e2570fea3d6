// Renders a patch to samples and measures them.
#pragma once

#include <vector>

#include "tools/sfx/patch.h"

namespace kwtools::sfx {

constexpr int RATE = 44100;

// The finished effect: mono samples at RATE, levelled to the patch's loudness
// without passing its peak, free of DC, starting and ending at silence (a
// loop instead ends where it starts).
std::vector<float> Render(const Patch& patch);

struct Stats {
    double seconds = 0;
    double peak = 0;         // largest magnitude
    double rms = 0;          // over the whole sound
    double loudest_db = -120;  // dB of the loudest 50 ms (RMS)
    double dc = 0;           // mean
    double edge_start = 0;   // magnitude of the first sample
    double edge_end = 0;     // magnitude of the last sample
    double seam_jump = 0;    // |last - first| (what a loop steps by at its seam)
    double typical_step = 0; // 99th percentile of |x[i+1] - x[i]| inside the sound
};
Stats Measure(const std::vector<float>& samples);

}  // namespace kwtools::sfx
