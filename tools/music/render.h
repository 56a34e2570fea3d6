// The sequencer and synthesizer: turns a parsed score into stereo PCM, one
// buffer per file the score makes, mastered and ready to encode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/music/score.h"

namespace kwtools::music {

// Interleaved stereo float samples at SAMPLE_RATE.
struct Audio {
    std::vector<float> samples;
    int64_t Frames() const { return static_cast<int64_t>(samples.size() / 2); }
};

struct RenderedFile {
    std::string file;
    OutputKind kind = OutputKind::Loop;
    Audio audio;
    double gain_db = 0.0;     // mastering gain applied
    double limited_db = 0.0;  // the most the limiter had to take off a peak
};

// Renders every file of the score. An intro and its loop share one gain, and
// the intro's end is matched to the loop's first samples; a loop's first
// samples carry the ring-out of its own end, so it repeats without a seam.
std::vector<RenderedFile> RenderScore(const Score& score);

// The raw performance of a run of sections (no mastering), the frames
// [from, from + frames) of it: for the tests and the analysis.
std::vector<float> RenderSections(const Score& score, const std::vector<std::string>& sections, int64_t from,
                                  int64_t frames);

// Frames of a run of sections (whole samples per step).
int64_t SectionFrames(const Score& score, const std::vector<std::string>& sections);

// The mastering steps, exposed for the analysis and the tests.
double IntegratedLoudness(const float* interleaved, int64_t frames);
void Limit(std::vector<float>* interleaved, float ceiling);

}  // namespace kwtools::music
