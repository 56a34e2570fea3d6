#include "tools/music/analysis.h"

#include <algorithm>
#include <cmath>

namespace kwm {

Stats Measure(const Audio& a) {
    Stats s;
    s.frames = a.Frames();
    s.seconds = static_cast<double>(s.frames) / SAMPLE_RATE;
    if (s.frames == 0) return s;
    double peak = 0, sum = 0;
    for (float x : a.samples) {
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    s.peak_db = 20.0 * std::log10(std::max(peak, 1e-6));
    s.rms_db = 10.0 * std::log10(std::max(sum / static_cast<double>(a.samples.size()), 1e-12));
    s.lufs = IntegratedLoudness(a.samples.data(), s.frames);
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
    for (int64_t i = 2; i < s.frames; ++i)
        for (int c = 0; c < 2; ++c) steps.push_back(std::fabs(x[2 * i + c] - 2.0f * x[2 * (i - 1) + c] + x[2 * (i - 2) + c]));
    s.bend_p99 = p99(steps);
    return s;
}

Join MeasureJoin(const Audio& end, const Audio& start) {
    Join j;
    const int64_t n = end.Frames();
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

}  // namespace kwm
