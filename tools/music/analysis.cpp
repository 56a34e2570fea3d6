/*
 * Measures finished stereo audio and checks a score's harmony before it is played. The audio
 * functions read interleaved samples, left at 2 * i and right at 2 * i + 1, and take the worse
 * channel or both together. Measure gathers levels and roughness, MeasureWithTruePeak adds the
 * costlier peak between samples to its result, and MeasureJoin compares the edges of two pieces.
 * LintHarmony works on the score alone, section by section: it first lays out the chord at each
 * step, then holds the written notes against that map. No state is kept between calls except
 * TruePeak's filter table.
 */
#include "tools/music/analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace kwtools::music {

// Returns a linear peak, never below the largest sample; the interpolated points can only raise
// it.
double TruePeak(const float* x, int64_t frames) {
    // Three in-between phases (1/4, 2/4, 3/4 of a sample), each a 16-tap
    // windowed sinc; the samples themselves count as they are.
    constexpr int OVER = 4, HALF = 8;
    // Built once, on the first call. Row 0 stays all zero and is not read, as phase 0 is the
    // sample itself.
    static const auto taps = [] {
        std::array<std::array<double, 2 * HALF>, OVER> t{};
        for (int p = 1; p < OVER; ++p) {
            const double frac = static_cast<double>(p) / OVER;
            double sum = 0;
            for (int k = 0; k < 2 * HALF; ++k) {
                // Taps 7 and 8 lie either side of the point: for p = 1 their distances are -0.25
                // and 0.75. As frac is never whole, d is never 0 and the division below is sound.
                const double d = static_cast<double>(k - HALF + 1) - frac;  // distance from the point to tap k
                const double sinc = std::sin(M_PI * d) / (M_PI * d);
                const double win = 0.5 + 0.5 * std::cos(M_PI * d / (HALF + 0.5));
                t[static_cast<size_t>(p)][static_cast<size_t>(k)] = sinc * win;
                sum += sinc * win;
            }
            // Makes each phase's taps sum to 1, so that a constant signal keeps its level between
            // the samples.
            for (double& v : t[static_cast<size_t>(p)]) v /= sum;
        }
        return t;
    }();
    double peak = 0;
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            peak = std::max(peak, static_cast<double>(std::fabs(x[2 * i + c])));
            // The taps reach from frame i - 7 to i + 8. Near either end, and throughout audio
            // shorter than 16 frames, only the samples themselves count.
            if (i + HALF >= frames || i - HALF + 1 < 0) continue;
            for (int p = 1; p < OVER; ++p) {
                double v = 0;
                const auto& t = taps[static_cast<size_t>(p)];
                for (int k = 0; k < 2 * HALF; ++k) v += t[static_cast<size_t>(k)] * x[2 * (i - HALF + 1 + k) + c];
                peak = std::max(peak, std::fabs(v));
            }
        }
    return peak;
}

Stats Measure(const Audio& a) {
    Stats s;
    s.frames = a.Frames();
    s.seconds = static_cast<double>(s.frames) / SAMPLE_RATE;
    // Without frames the mean below would divide by zero; the other fields keep their defaults.
    if (s.frames == 0) return s;
    double peak = 0, sum = 0;
    for (float x : a.samples) {
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    // The floors keep silence out of the logarithm: 1e-6 in amplitude and 1e-12 in power both give
    // -120 dB.
    s.peak_db = 20.0 * std::log10(std::max(peak, 1e-6));
    s.rms_db = 10.0 * std::log10(std::max(sum / static_cast<double>(a.samples.size()), 1e-12));
    s.lufs = IntegratedLoudness(a.samples.data(), s.frames);
    // Reorders the vector it is given, so the values must not be needed in order afterwards. The
    // index stays below the size: of 200 values it takes number 198, counted from 0.
    auto p99 = [](std::vector<float>& v) {
        if (v.empty()) return 0.0;
        size_t k = v.size() * 99 / 100;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
        return static_cast<double>(v[k]);
    };
    const float* x = a.samples.data();
    std::vector<float> steps;
    steps.reserve(a.samples.size());
    for (int64_t i = 1; i < s.frames; ++i)
        for (int c = 0; c < 2; ++c) steps.push_back(std::fabs(x[2 * i + c] - x[2 * (i - 1) + c]));
    s.step_p99 = p99(steps);
    steps.clear();
    // The second difference, the change of the step itself: a straight ramp gives 0 here however
    // steep it is, a kink does not.
    for (int64_t i = 2; i < s.frames; ++i)
        for (int c = 0; c < 2; ++c) steps.push_back(std::fabs(x[2 * i + c] - 2.0f * x[2 * (i - 1) + c] + x[2 * (i - 2) + c]));
    s.bend_p99 = p99(steps);
    return s;
}

Stats MeasureWithTruePeak(const Audio& a) {
    Stats s = Measure(a);
    s.true_peak_db = 20.0 * std::log10(std::max(TruePeak(a.samples.data(), s.frames), 1e-6));
    return s;
}

std::vector<std::string> LintHarmony(const Score& score) {
    std::vector<std::string> out;
    static const char* kNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    for (const auto& [name, sec] : score.sections) {
        const int total = sec.bars * score.BarSteps();
        // the chord in force at each step, from the first generated line
        std::vector<std::vector<int>> chord(static_cast<size_t>(total));
        // The voice that set the chord of a step first; later voices are compared with it and
        // never replace it.
        std::vector<std::string> owner(static_cast<size_t>(total));
        std::set<std::string> reported;
        bool found = false;
        for (const auto& [voice, items] : sec.lines) {
            int pos = 0;
            for (const Item& it : items) {
                const Pattern* p = it.pattern.empty() ? nullptr : &score.patterns.at(it.pattern);
                // An item without a pattern takes up one bar per repeat, so the items after it
                // keep their place.
                int len = p ? p->length : score.BarSteps();
                if (p && it.bars > 0) len = std::min(len, it.bars * score.BarSteps());
                if (p && !p->progression.empty()) {
                    found = true;
                    const Progression& prog = score.progressions.at(p->progression);
                    for (int r = 0; r < it.repeat; ++r)
                        for (const Chord& c : prog.chords) {
                            if (c.rest) continue;
                            // A chord running past a pattern cut short by the item's bars is cut
                            // with it.
                            for (int k = c.start; k < c.start + c.length && k < len; ++k) {
                                int at = pos + r * len + k;
                                if (at >= total) break;
                                std::vector<int> pcs;
                                // The second modulo brings negative sums into 0 to 11: root 0,
                                // tone 0, transposed by -3 gives -3, then 9. Sorting afterwards
                                // makes the order of the tones irrelevant to the comparison.
                                for (int t : c.tones) pcs.push_back(((c.root + t + it.transpose) % 12 + 12) % 12);
                                std::sort(pcs.begin(), pcs.end());
                                auto& have = chord[static_cast<size_t>(at)];
                                if (have.empty()) {
                                    have = pcs;
                                    owner[static_cast<size_t>(at)] = voice;
                                } else if (have != pcs && owner[static_cast<size_t>(at)] != voice &&
                                           reported.insert(voice + "/" + std::to_string(at / score.BarSteps())).second) {
                                    out.push_back(score.file + ":" + std::to_string(it.line) + ": section " + name + ", " +
                                                  voice + " bar " + std::to_string(at / score.BarSteps() + 1) +
                                                  ": follows other chords than " + owner[static_cast<size_t>(at)]);
                                }
                            }
                        }
                }
                pos += len * it.repeat;
            }
        }
        // No line follows a progression, so there is nothing to hold notes against.
        if (!found) continue;
        for (const auto& [voice, items] : sec.lines) {
            int pos = 0;
            for (const Item& it : items) {
                const Pattern* p = it.pattern.empty() ? nullptr : &score.patterns.at(it.pattern);
                // Length and position must be worked out just as in the first pass, or notes would
                // meet the wrong chords.
                int len = p ? p->length : score.BarSteps();
                if (p && it.bars > 0) len = std::min(len, it.bars * score.BarSteps());
                if (p && p->progression.empty()) {
                    for (int r = 0; r < it.repeat; ++r)
                        for (const PatNote& n : p->notes) {
                            if (n.is_drum || n.start >= len) continue;
                            const int at = pos + r * len + n.start;
                            // a half note or longer, or a quarter on the downbeat
                            const bool downbeat = at % score.BarSteps() == 0;
                            // With 16 steps to a bar, 8 steps or more count anywhere, and 4 to 7
                            // only at the start of a bar.
                            if (n.length < score.BarSteps() / 2 && !(downbeat && n.length >= score.BarSteps() / 4)) continue;
                            if (at >= total) continue;
                            // Only the chord at the note's start counts; a change under a held
                            // note is not looked at.
                            const auto& pcs = chord[static_cast<size_t>(at)];
                            if (pcs.empty()) continue;
                            for (float f : n.pitches) {
                                // The cast drops any fraction of the pitch.
                                const int pc = ((static_cast<int>(f) + it.transpose) % 12 + 12) % 12;
                                bool in = false, rub = false;
                                for (int c : pcs) {
                                    if (c == pc) in = true;
                                    // A semitone either way, across the octave too: B (11) against
                                    // C (0) gives 1.
                                    if ((c - pc + 12) % 12 == 1 || (pc - c + 12) % 12 == 1) rub = true;
                                }
                                // A chord tone passes even beside another. Against C E G, F is
                                // reported for its rub with E, while D, two semitones from both C
                                // and E, passes.
                                if (!in && rub) {
                                    std::string chord_text;
                                    for (int c : pcs) chord_text += std::string(chord_text.empty() ? "" : " ") + kNames[c];
                                    out.push_back(score.file + ":" + std::to_string(it.line) + ": section " + name + ", " +
                                                  voice + " bar " + std::to_string(at / score.BarSteps() + 1) + ": " +
                                                  kNames[pc] + " held against " + chord_text);
                                }
                            }
                        }
                }
                pos += len * it.repeat;
            }
        }
    }
    return out;
}

// Takes the larger channel for both values. Jump is the gap between the last and first sample,
// slope the change in step across the join: 0.2, 0.3 followed by 0.4, 0.5 gives a jump of 0.1 and
// a slope of 0.
Join MeasureJoin(const Audio& end, const Audio& start) {
    Join j;
    const int64_t n = end.Frames();
    // Each side needs two frames to have a slope; otherwise the default Join is returned.
    if (n < 2 || start.Frames() < 2) return j;
    for (int c = 0; c < 2; ++c) {
        const double e1 = end.samples[static_cast<size_t>(2 * (n - 1) + c)];
        const double e2 = end.samples[static_cast<size_t>(2 * (n - 2) + c)];
        const double s0 = start.samples[static_cast<size_t>(c)];
        const double s1 = start.samples[static_cast<size_t>(2 + c)];
        j.jump = std::max(j.jump, std::fabs(s0 - e1));
        j.slope = std::max(j.slope, std::fabs((s1 - s0) - (e1 - e2)));
    }
    return j;
}

}  // namespace kwtools::music
