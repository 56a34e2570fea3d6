/*
 * Turns a patch into levelled samples: Render has RenderLayer add the layers into one
 * double-precision mix, then either blends a loop's seam or removes DC and fades the ends, and
 * last applies a single gain. RenderLayer works sample by sample, from pitch through waveform,
 * low-pass and high-pass to Envelope. LoudestWindowRms serves both Render, for the gain, and
 * Measure, for its report, so the two agree on loudness. The gain has to come last, because the
 * steps before it change the peak and loudness it is computed from.
 */
#include "tools/sfx/synth.h"

#include "tools/common/oscillator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kwtools::sfx {

namespace {

// Small, fixed generator so that a patch always renders the same samples.
struct Rng {
    std::uint64_t s;
    // A zero state would stay zero through the shifts in Next; the added constant keeps seed 0
    // from producing one.
    explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    double Next() {  // -1 .. 1
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // Keeps the top 53 bits, as many as a double holds exactly: 0 maps to -1, 2^52 to 0 and
        // the largest value to just below 1.
        return double(s >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

// Two-pole state-variable filter (trapezoidal), low- and high-pass outputs.
struct Svf {
    // The integrator states carry over from sample to sample, so each filter needs its own Svf and
    // must be fed in time order.
    double ic1 = 0, ic2 = 0;
    void Run(double x, double cutoff, double res, double& low, double& high) {
        // The upper bound is 19845 Hz at this rate; the tangent below grows without limit as the
        // cutoff nears half the rate.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * RATE);
        const double g = std::tan(PI * cutoff / RATE);
        // Damping runs from 1.464 at res 0 down to 0.05 at res 1, where the added 0.05 keeps it
        // above zero.
        const double k = 1.414 * (1.0 - res) + 0.05;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        high = x - k * v1 - v2;
    }
};

// Rises to 1 over the attack, jumps to 1 + punch and sinks back to 1 over the sustain, then decays
// to 0. With attack 0.1, sustain 0.2 and punch 0.5, t = 0.2 gives 1.25. The strict comparisons
// skip a stage of zero length before its division.
double Envelope(const Layer& l, double t) {
    if (t < 0) return 0;
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.sustain) return 1.0 + l.punch * (1.0 - t / l.sustain);
    t -= l.sustain;
    if (t < l.decay) return std::pow(1.0 - t / l.decay, l.curve);
    return 0;
}

void RenderLayer(const Layer& l, std::uint32_t seed, std::vector<double>& mix) {
    Rng rng(seed);
    Svf lp, hp;
    double phase = 0;
    double noise = rng.Next();
    int noise_step = 0;
    const int start = int(std::lround(l.delay * RATE));
    const double end = l.delay + l.attack + l.sustain + l.decay;
    const int stop = std::min<int>(int(mix.size()), int(std::ceil(end * RATE)) + 1);
    // A negative start begins partway into the layer, since tl still counts from start.
    for (int i = std::max(start, 0); i < stop; ++i) {
        const double tl = double(i - start) / RATE;  // time in the layer
        // Slide, arpeggio and duty sweep follow tr and restart with each repeat; vibrato, filter
        // sweeps, tremolo and envelope follow tl and run on.
        const double tr = l.repeat > 0 ? std::fmod(tl, l.repeat) : tl;  // time since the last repeat
        // Octaves relative to l.freq: slide 2 and delta_slide -4 give 1 - 0.5 = 0.5 octave up at
        // 0.5 s.
        double oct = l.slide * tr + 0.5 * l.delta_slide * tr * tr;
        double semis = 0;
        // The last listed step whose time has come replaces the earlier ones, so the steps must be
        // in ascending time.
        for (const ArpStep& a : l.arp)
            if (tr >= a.time) semis = a.semitones;
        if (l.vibrato_depth > 0) semis += l.vibrato_depth * std::sin(2 * PI * l.vibrato_speed * tl);
        double f = l.freq * std::exp2(oct + semis / 12.0);
        // std::clamp needs ordered bounds, so min_freq must not exceed 20000.
        f = std::clamp(f, l.min_freq, 20000.0);
        const double dt = f / RATE;

        double v = 0;
        switch (l.wave) {
        case Wave::Square: {
            const double duty = std::clamp(l.duty + l.duty_sweep * tr, 0.01, 0.99);
            v = PulseWave(phase, duty, dt);
            break;
        }
        case Wave::Saw:
            v = SawWave(phase, dt);
            break;
        case Wave::Sine:
            v = SineWave(phase);
            break;
        case Wave::Triangle:
            v = TriangleWave(phase);
            break;
        case Wave::Noise: {
            // 32 random levels per period: the pitch sets how bright the noise is.
            int step = int(phase * 32.0);
            if (step != noise_step) {
                noise_step = step;
                noise = rng.Next();
            }
            v = noise;
            break;
        }
        }
        if (AdvancePhase(phase, dt)) {
            // Step 0 is recorded together with a fresh level, so a new period gets a new value
            // even if the step number did not change.
            if (l.wave == Wave::Noise) {
                noise_step = 0;
                noise = rng.Next();
            }
        }

        double low, high;
        // A cutoff of 0 turns the filter off. Sweeps are in octaves per second: 1000 Hz with a
        // sweep of -2 is at 500 Hz after 0.5 s.
        if (l.lowpass > 0) {
            lp.Run(v, l.lowpass * std::exp2(l.lowpass_sweep * tl), l.resonance, low, high);
            v = low;
        }
        if (l.highpass > 0) {
            hp.Run(v, l.highpass * std::exp2(l.highpass_sweep * tl), 0.0, low, high);
            v = high;
        }
        double amp = Envelope(l, tl) * l.volume;
        if (l.tremolo_depth > 0)
            amp *= 1.0 - l.tremolo_depth * (0.5 - 0.5 * std::cos(2 * PI * l.tremolo_speed * tl));
        mix[std::size_t(i)] += v * amp;
    }
}

// Takes each window's energy as the difference of two running sums of squares, so the cost does
// not grow with the window length. Input no longer than one window is averaged whole, and empty
// input gives 0.
double LoudestWindowRms(const std::vector<double>& x) {
    const std::size_t w = RATE / 20;  // 50 ms
    if (x.empty()) return 0;
    if (x.size() <= w) {
        double s = 0;
        for (double v : x) s += v * v;
        return std::sqrt(s / double(x.size()));
    }
    std::vector<double> pre(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) pre[i + 1] = pre[i] + x[i] * x[i];
    double best = 0;
    for (std::size_t i = 0; i + w <= x.size(); i += RATE / 1000) best = std::max(best, pre[i + w] - pre[i]);
    return std::sqrt(best / double(w));
}

}  // namespace

std::vector<float> Render(const Patch& p) {
    const std::size_t n = std::size_t(std::max<long>(1, std::lround(p.Duration() * RATE)));
    // A loop renders x extra samples past its end for the blend. The blend writes out[i] for i
    // below x, so the crossfade must not be longer than the sound.
    const std::size_t x = p.loop ? std::size_t(std::lround(p.crossfade * RATE)) : 0;
    std::vector<double> mix(n + x, 0.0);
    // The index goes into the seed so that noise layers do not repeat one another; reordering
    // layers therefore changes their noise.
    for (std::size_t i = 0; i < p.layers.size(); ++i)
        RenderLayer(p.layers[i], p.seed * 7919u + std::uint32_t(i) * 104729u + 1u, mix);

    std::vector<double> out(n);
    if (p.loop) {
        // The sound rendered past its end is blended into its start, so the
        // last sample runs on into the first. Matching material (whole
        // periods of a tone) blends linearly, unrelated material (noise) by
        // equal power so that the level holds through the seam.
        double hh = 0, tt = 0, ht = 0;
        for (std::size_t i = 0; i < x; ++i) {
            hh += mix[i] * mix[i];
            tt += mix[n + i] * mix[n + i];
            ht += mix[i] * mix[n + i];
        }
        // Normalized correlation of head and tail. Halfway through, linear weights are 0.5 and
        // 0.5, while equal power uses about 0.707 for both, which would make identical material
        // about 3 dB louder.
        const bool alike = x > 0 && hh > 0 && tt > 0 && ht / std::sqrt(hh * tt) > 0.5;
        for (std::size_t i = 0; i < n; ++i) out[i] = mix[i];
        for (std::size_t i = 0; i < x; ++i) {
            const double a = (double(i) + 0.5) / double(x);
            const double wh = alike ? a : std::sin(a * PI / 2);
            const double wt = alike ? 1.0 - a : std::cos(a * PI / 2);
            out[i] = wh * mix[i] + wt * mix[n + i];
        }
        // Subtracting one constant shifts both ends alike and leaves the seam's step unchanged.
        double mean = 0;
        for (double v : out) mean += v;
        mean /= double(n);
        for (double& v : out) v -= mean;
    } else {
        // DC blocker (about 15 Hz), then short fades so that the sound starts
        // and ends at silence.
        const double r = 1.0 - 2 * PI * 15.0 / RATE;
        double px = 0, py = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double y = mix[i] - px + r * py;
            px = mix[i];
            py = y;
            out[i] = y;
        }
        // At most 44 samples in and 220 out. The n / 4 cap keeps the fades from overlapping, and
        // below 4 samples both are empty.
        const std::size_t fin = std::min<std::size_t>(n / 4, RATE / 1000);
        const std::size_t fout = std::min<std::size_t>(n / 4, RATE / 200);
        for (std::size_t i = 0; i < fin; ++i) out[i] *= 0.5 - 0.5 * std::cos(PI * double(i) / double(fin));
        for (std::size_t i = 0; i < fout; ++i)
            out[n - 1 - i] *= 0.5 - 0.5 * std::cos(PI * double(i) / double(fout));
        // What DC a very short sound keeps goes out as one smooth hump over
        // its whole length, which leaves its ends at silence.
        if (n > 2) {
            // The hump is scaled so that its sum equals the remaining sum, which brings the mean
            // to zero. With 3 samples the weights are 0, 1, 0; with fewer there is no usable
            // weight to divide by.
            double sum = 0, wsum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * PI * double(i) / double(n - 1));
                sum += out[i];
                wsum += w;
            }
            const double c = sum / wsum;
            for (std::size_t i = 0; i < n; ++i) out[i] -= c * (0.5 - 0.5 * std::cos(2 * PI * double(i) / double(n - 1)));
        }
    }

    double peak = 0;
    for (double v : out) peak = std::max(peak, std::fabs(v));
    const double loud = LoudestWindowRms(out);
    double gain = 0;
    // The smaller gain wins: level -12 with loud 0.1 asks for about 2.51, but a peak limit of 0.9
    // over a peak of 0.5 allows only 1.8. Near silence the gain stays 0, which avoids dividing by
    // almost nothing.
    if (peak > 1e-9 && loud > 1e-12) gain = std::min(std::pow(10.0, p.level / 20.0) / loud, p.peak / peak);
    std::vector<float> f(n);
    for (std::size_t i = 0; i < n; ++i) f[i] = float(out[i] * gain);
    return f;
}

Stats Measure(const std::vector<float>& s) {
    Stats st;
    if (s.empty()) return st;
    st.seconds = double(s.size()) / RATE;
    double sum = 0, sq = 0;
    for (float v : s) {
        st.peak = std::max(st.peak, double(std::fabs(v)));
        sum += v;
        sq += double(v) * v;
    }
    st.dc = sum / double(s.size());
    st.rms = std::sqrt(sq / double(s.size()));
    std::vector<double> d(s.begin(), s.end());
    double loud = LoudestWindowRms(d);
    st.loudest_db = loud > 0 ? 20 * std::log10(loud) : -120;
    st.edge_start = std::fabs(s.front());
    st.edge_end = std::fabs(s.back());
    st.seam_jump = std::fabs(double(s.back()) - double(s.front()));
    std::vector<double> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(double(s[i]) - double(s[i - 1])));
    if (!steps.empty()) {
        // Only the element at k has to be in sorted position, so a partial sort is enough: 1000
        // steps give k = 990. A single sample has no steps and leaves typical_step at 0.
        std::size_t k = std::min(steps.size() - 1, std::size_t(double(steps.size()) * 0.99));
        std::nth_element(steps.begin(), steps.begin() + long(k), steps.end());
        st.typical_step = steps[k];
    }
    return st;
}

}  // namespace kwtools::sfx
