// Sequencer, synthesizer and mastering of Kip Wren's music.
//
// Every note is synthesised on its own from its start (its oscillator phase,
// vibrato and noise begin with the note), so a passage sounds the same
// wherever it falls in time. That is what makes the loops exact: a loop is
// rendered twice in one continuous performance and its second pass is kept,
// so the ring-out of its last bar sounds over its first bar just as it will
// when the player wraps around.
#include "tools/music/render.h"

#include "tools/common/oscillator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

namespace kwtools::music {

namespace {

constexpr double SR = SAMPLE_RATE;
// -2 dB true peak (the wave between the samples counts too), which leaves
// room for the encoder's overshoot under the -1.5 dBTP the files must keep.
constexpr float CEILING = 0.794f;

// One drum hit or one pitch of a note, placed in samples from the start of the section sequence. A
// chord becomes several events that share start, gate and velocity.
struct Event {
    int64_t start = 0;
    int64_t gate = 0;
    // The maximum value means that no later note cuts this one; RenderTone tests for it.
    int64_t cut = std::numeric_limits<int64_t>::max();
    int voice = 0;
    float pitch = 60.0f;
    float velocity = 1.0f;
    bool drum = false;
    DrumKind kind = DrumKind::Kick;
};

// The mix of one window of the timeline. Timeline sample n lands at index n - w0, so the renderers
// must check the window before they write. send is a mono feed for the echo.
struct Bus {
    int64_t w0 = 0;
    int64_t frames = 0;
    std::vector<float> left, right, send;
};

// Swing delays the odd steps only. With 1000 samples per step and a swing of 0.25, step 3 starts
// at 3250 while step 4 stays at 4000, so the even grid never drifts.
int64_t StepSample(const Score& s, int64_t step) {
    int64_t sps = s.SamplesPerStep();
    int64_t at = step * sps;
    if (s.swing > 0.0f && (step % 2) == 1) at += static_cast<int64_t>(std::lround(s.swing * static_cast<float>(sps)));
    return at;
}

// Lays the sections end to end and returns their events grouped by voice and ordered by start. A
// section or pattern name that is not in the score makes at() throw.
std::vector<Event> BuildEvents(const Score& score, const std::vector<std::string>& sections) {
    std::vector<Event> events;
    int64_t sec_step = 0;
    const int64_t sps = score.SamplesPerStep();
    for (const std::string& name : sections) {
        const Section& sec = score.sections.at(name);
        for (const auto& [voice_name, items] : sec.lines) {
            int vi = score.VoiceIndex(voice_name);
            const Voice& v = score.voices[static_cast<size_t>(vi)];
            int64_t pos = sec_step;
            for (const Item& it : items) {
                // An item without a pattern name is a rest, and its repeat counts bars.
                if (it.pattern.empty()) {
                    pos += score.BarSteps() * it.repeat;
                    continue;
                }
                const Pattern& p = score.patterns.at(it.pattern);
                // A bar count can shorten a pattern but not lengthen it: in bars of 16 steps, a
                // 32-step pattern limited to one bar plays its first 16 steps on each repeat.
                const int plen = it.bars > 0 ? std::min(p.length, it.bars * score.BarSteps()) : p.length;
                for (int r = 0; r < it.repeat; ++r) {
                    for (const PatNote& n : p.notes) {
                        if (n.start >= plen) continue;
                        int64_t step = pos + n.start;
                        int64_t start = StepSample(score, step);
                        // A note that crosses the shortened end is clipped there: with plen 16, a
                        // note of 4 steps at step 14 ends at step 16. Both ends pass through
                        // StepSample, so swing changes the length as well as the start.
                        int64_t end = StepSample(score, step + std::min(n.length, plen - n.start));
                        Event e;
                        e.start = start;
                        // The gate never falls below 4 ms, however short the step or the voice's
                        // gate setting.
                        e.gate = std::max<int64_t>(static_cast<int64_t>(0.004 * SR),
                                                   static_cast<int64_t>(static_cast<double>(end - start) * v.gate));
                        e.voice = vi;
                        e.velocity = n.velocity;
                        if (n.is_drum) {
                            e.drum = true;
                            e.kind = n.drum;
                            events.push_back(e);
                        } else {
                            for (float pitch : n.pitches) {
                                e.pitch = pitch + static_cast<float>(it.transpose);
                                events.push_back(e);
                            }
                        }
                    }
                    pos += plen;
                }
            }
        }
        // The next section starts after the declared bars, not where the lines stopped. A shorter
        // line leaves silence; a longer one sounds on over the next section.
        sec_step += static_cast<int64_t>(sec.bars) * score.BarSteps();
    }
    (void)sps;
    // The scan for cuts below needs each voice in one run, ordered by start. The stable sort keeps
    // simultaneous notes in the order they were added.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.voice != b.voice) return a.voice < b.voice;
        return a.start < b.start;
    });
    // A monophonic voice: the next note cuts the one before it.
    for (size_t i = 0; i < events.size(); ++i) {
        const Voice& v = score.voices[static_cast<size_t>(events[i].voice)];
        if (!v.mono || events[i].drum) continue;
        for (size_t j = i + 1; j < events.size() && events[j].voice == events[i].voice; ++j) {
            // Only a strictly later start cuts, so the notes of a chord, which share one start,
            // all sound until the next note or chord arrives.
            if (events[j].start > events[i].start) {
                events[i].cut = events[j].start;
                break;
            }
        }
    }
    return events;
}

// A xorshift generator with values from -1 to 1. A state of zero would stay zero for good, so a
// zero seed is replaced.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

// Equal-power panning scaled to leave the centre at unity: pan 0 gives 1 and 1, pan -1 gives about
// 1.414 and 0. The squares of the two gains always sum to 2.
void PanGains(float pan, float* gl, float* gr) {
    double a = (static_cast<double>(pan) + 1.0) * PI / 4.0;
    *gl = static_cast<float>(std::cos(a) * std::sqrt(2.0));
    *gr = static_cast<float>(std::sin(a) * std::sqrt(2.0));
}

// Adds one pitched note to the bus. Phase, envelope and filters are carried from sample to sample,
// so the loop starts at the note's own start even when that lies before the window, and only the
// mixing is confined to the window.
void RenderTone(const Voice& v, const Event& e, Bus* bus) {
    // After seven time constants the release has fallen to exp(-7), about 61 dB down, so stopping
    // there leaves no audible step.
    const int64_t release_len = static_cast<int64_t>(v.release * 7.0 * SR);
    int64_t end = e.start + e.gate + release_len;
    if (e.cut < end) end = e.cut;
    const int64_t w1 = bus->w0 + bus->frames;
    if (end <= bus->w0 || e.start >= w1) return;
    float gl, gr;
    PanGains(v.pan, &gl, &gr);
    // Pitch is a MIDI note number, with 69 at 440 Hz; 60 gives about 261.6 Hz, and fractions are
    // allowed.
    const double f0 = 440.0 * std::exp2((static_cast<double>(e.pitch) - 69.0) / 12.0);
    const double amp = static_cast<double>(v.volume) * static_cast<double>(e.velocity);
    // The 1.5 ms floor keeps a voice with no attack from starting with a click.
    const double attack = std::max(0.0015, static_cast<double>(v.attack));
    // Per-sample factors that bring the decay and the release down to 1/e after the voice's time
    // in seconds.
    const double kd = std::exp(-1.0 / (static_cast<double>(v.decay) * SR));
    const double kr = std::exp(-1.0 / (static_cast<double>(v.release) * SR));
    const double sus = v.sustain;
    const double duty = v.duty;
    const bool modulated = v.vib_depth > 0.0f || v.sweep != 0.0f;
    // Detune is in cents, 1200 to the octave: 10 cents multiply the frequency by about 1.0058.
    // Only the pad's second saw uses it.
    const double det = std::exp2(static_cast<double>(v.detune) / 1200.0);
    // Coefficient of a one-pole low pass at the voice's cutoff. The saw and the pad run it twice
    // in series for a steeper slope.
    const double lp = 1.0 - std::exp(-2.0 * PI * static_cast<double>(v.cutoff) / SR);
    const int64_t fade = 96;  // samples of fade before a cut
    double phase = v.wave == Wave::Triangle ? 0.25 : v.wave == Wave::Saw ? 0.5 : 0.0;
    // The pad's second saw starts at a different phase from the first, so the two do not begin in
    // step.
    double phase2 = 0.37;
    double lp1 = 0.0, lp2 = 0.0;
    double dec = 1.0;   // decaying part of the envelope
    double rel = 1.0;   // release factor
    double held = 0.0;  // level at the end of the gate
    const int64_t attack_len = static_cast<int64_t>(attack * SR);
    // The triangle is rounded to multiples of 1 / qsteps. A setting of 16 gives steps of 1/8, so
    // it counts the steps across a swing from -1 to 1, not binary digits. Zero leaves the wave
    // smooth.
    const double qsteps = v.bits > 0 ? v.bits / 2.0 : 0.0;
    float* L = bus->left.data();
    float* R = bus->right.data();
    float* S = bus->send.data();
    const float send = v.echo;
    for (int64_t n = e.start; n < end; ++n) {
        const int64_t k = n - e.start;
        double env;
        // The decay factor is left at 1 during the attack, so the first sample after it has the
        // level sus + (1 - sus) = 1 and the two parts meet without a jump.
        if (k < attack_len) {
            env = static_cast<double>(k) / static_cast<double>(attack_len);
        } else {
            env = sus + (1.0 - sus) * dec;
            dec *= kd;
        }
        // The release falls from the level reached when the gate closed, not from the sustain
        // level. With an attack of 200 samples and a gate of 100, held is 0.5 and the note dies
        // away from there. held must be taken before env is overwritten.
        if (k >= e.gate) {
            if (k == e.gate) held = env;
            env = held * rel;
            rel *= kr;
        }
        // Takes a note with a cut linearly to silence over its last 96 samples, so the next note
        // does not start on a click; 48 samples before the end the factor is 0.5.
        if (e.cut != std::numeric_limits<int64_t>::max() && end - n < fade)
            env *= static_cast<double>(end - n) / static_cast<double>(fade);
        double f = f0;
        if (modulated) {
            const double t = static_cast<double>(k) / SR;
            double dp = 0.0;
            // The sweep starts the note off pitch by that many semitones and slides to the true
            // pitch in 45 ms: -12 begins an octave low and is 6 semitones low at 22.5 ms.
            if (v.sweep != 0.0f && t < 0.045) dp += static_cast<double>(v.sweep) * (1.0 - t / 0.045);
            if (v.vib_depth > 0.0f && t > v.vib_delay) {
                // Vibrato grows to full depth over 0.2 s. Its sine is counted from the end of the
                // delay, so it starts at zero and the pitch does not jump.
                double ramp = std::min(1.0, (t - v.vib_delay) / 0.2);
                dp += static_cast<double>(v.vib_depth) * ramp * std::sin(2.0 * PI * v.vib_rate * (t - v.vib_delay));
            }
            f = f0 * std::exp2(dp / 12.0);
        }
        // Cycles per sample, the amount by which the phase moves on.
        const double dt = f / SR;
        double out;
        switch (v.wave) {
            case Wave::Pulse: {
                // A pulse that is +1 for the duty share of its cycle and -1 for the rest averages
                // 2 * duty - 1, or -0.5 at a duty of 0.25. Taking that off centres the wave, so
                // narrow pulses do not thump when they start and stop.
                out = PulseWave(phase, duty, dt) - (2.0 * duty - 1.0);
                break;
            }
            case Wave::Triangle: {
                out = -TriangleWave(phase);
                if (qsteps > 0.0) out = std::round(out * qsteps) / qsteps;
                break;
            }
            case Wave::Saw: {
                out = SawWave(phase, dt);
                lp1 += lp * (out - lp1);
                lp2 += lp * (lp1 - lp2);
                out = lp2;
                break;
            }
            default: {  // pad: two detuned saws, softened
                double dt2 = dt * det;
                double a = SawWave(phase, dt);
                double b = SawWave(phase2, dt2);
                // Only the pad moves phase2; the shared phase is moved on after the switch for
                // every waveform.
                AdvancePhase(phase2, dt2);
                lp1 += lp * ((a + b) * 0.5 - lp1);
                lp2 += lp * (lp1 - lp2);
                out = lp2;
                break;
            }
        }
        AdvancePhase(phase, dt);
        // This test must come after the phase, envelope and filters have moved on. Skipping
        // earlier would make a note that began before the window enter it in the wrong state.
        if (n < bus->w0 || n >= w1) continue;
        const float s = static_cast<float>(out * env * amp);
        const int64_t i = n - bus->w0;
        L[i] += s * gl;
        R[i] += s * gr;
        // The echo is fed before panning, so a voice's pan does not change what it sends.
        S[i] += s * send;
    }
}

// Adds one drum hit to the bus. Its length is fixed by its kind: the event's gate, pitch and cut
// play no part, so hits ring over each other. As in RenderTone, synthesis runs from the hit's
// start and only the mixing obeys the window.
void RenderDrum(const Voice& v, const Event& e, Bus* bus) {
    double len;
    switch (e.kind) {
        case DrumKind::Kick: len = 0.45; break;
        case DrumKind::Snare: len = 0.4; break;
        case DrumKind::Hat: len = 0.12; break;
        case DrumKind::OpenHat: len = 0.7; break;
        case DrumKind::Crash: len = 2.2; break;
        case DrumKind::Clap: len = 0.35; break;
        case DrumKind::Rim: len = 0.08; break;
        default: len = 0.6; break;
    }
    const int64_t frames = static_cast<int64_t>(len * SR);
    const int64_t w1 = bus->w0 + bus->frames;
    if (e.start + frames <= bus->w0 || e.start >= w1) return;
    float pan = v.pan;
    // The hats lean right, and the high and low toms spread to either side of the voice's pan. The
    // clamp matters because a pan beyond 1 would turn one of the gains from PanGains negative.
    if (e.kind == DrumKind::Hat || e.kind == DrumKind::OpenHat) pan = std::clamp(pan + 0.3f, -1.0f, 1.0f);
    if (e.kind == DrumKind::TomHigh) pan = std::clamp(pan + 0.3f, -1.0f, 1.0f);
    if (e.kind == DrumKind::TomLow) pan = std::clamp(pan - 0.3f, -1.0f, 1.0f);
    float gl, gr;
    PanGains(pan, &gl, &gr);
    const double tone = v.tone;
    const double amp = static_cast<double>(v.volume) * static_cast<double>(e.velocity);
    // The seed depends on the kind alone, so every hit of a kind has the same noise and repeated
    // passes of a loop match.
    Noise noise(0x1234567u + static_cast<uint32_t>(e.kind) * 7919u);
    double phase = 0.0;
    double held = 0.0;
    int hold_count = 0;
    double hp_prev = 0.0, hp1 = 0.0, hp2_prev = 0.0, hp2 = 0.0;
    double lpn = 0.0;
    // Noise is held for a few samples in the chip manner: the hold sets its colour.
    int hold = 1;
    switch (e.kind) {
        case DrumKind::Snare: hold = 2; break;
        case DrumKind::Clap: hold = 2; break;
        case DrumKind::TomLow:
        case DrumKind::TomMid:
        case DrumKind::TomHigh: hold = 4; break;
        case DrumKind::Kick: hold = 3; break;
        default: hold = 1; break;
    }
    float* L = bus->left.data();
    float* R = bus->right.data();
    float* S = bus->send.data();
    for (int64_t k = 0; k < frames; ++k) {
        const double t = static_cast<double>(k) / SR;
        // A new value is drawn once every `hold` samples: a hold of 3 gives a, a, a, b, b, b,
        // which is duller than fresh noise on each sample.
        if (hold_count == 0) held = noise.Next();
        hold_count = (hold_count + 1) % hold;
        const double nz = held;
        // two first-order high passes for the hats and cymbals
        hp1 = 0.92 * (hp1 + nz - hp_prev);
        hp_prev = nz;
        hp2 = 0.92 * (hp2 + hp1 - hp2_prev);
        hp2_prev = hp1;
        double out = 0.0;
        switch (e.kind) {
            case DrumKind::Kick: {
                // At a tone of 1 the kick falls from 168 Hz towards 48 Hz with a time constant of
                // 30 ms. Adding up the phase, rather than computing it from f * t, keeps the wave
                // continuous while f changes.
                double f = tone * (48.0 + 120.0 * std::exp(-t / 0.03));
                phase += f / SR;
                out = SineWave(phase) * std::exp(-t / 0.17) * 1.1 + nz * 0.35 * std::exp(-t / 0.004);
                break;
            }
            case DrumKind::Snare: {
                // The pitched body drops from 240 Hz to 180 Hz and fades in 45 ms; the noise fades
                // in 100 ms and outlasts it.
                double f = tone * (180.0 + 60.0 * std::exp(-t / 0.01));
                phase += f / SR;
                out = SineWave(phase) * 0.55 * std::exp(-t / 0.045) + hp1 * 0.75 * std::exp(-t / 0.1);
                break;
            }
            case DrumKind::Hat: out = hp2 * 0.55 * std::exp(-t / 0.022); break;
            case DrumKind::OpenHat: out = hp2 * 0.42 * std::exp(-t / 0.15); break;
            case DrumKind::Crash: out = hp1 * 0.4 * std::exp(-t / 0.55); break;
            case DrumKind::Clap: {
                // Three quick bursts start at 0, 11 and 22 ms, each decaying in 3 ms. At 33 ms the
                // level returns to 1 and falls away over 70 ms as the body of the clap.
                double burst = std::exp(-std::fmod(t, 0.011) / 0.003);
                double body = t < 0.033 ? burst : std::exp(-(t - 0.033) / 0.07);
                // A low pass over the high-passed noise leaves a middle band for the clap.
                lpn += 0.35 * (hp1 - lpn);
                out = lpn * 1.1 * body;
                break;
            }
            case DrumKind::Rim: {
                phase += 820.0 * tone / SR;
                out = (SineWave(phase) * 0.7 + hp1 * 0.3) * std::exp(-t / 0.01);
                break;
            }
            default: {
                // Each tom starts 55 percent above its base and settles onto it: at a tone of 1,
                // the low tom falls from 139.5 Hz to 90 Hz.
                double base = e.kind == DrumKind::TomLow ? 90.0 : e.kind == DrumKind::TomMid ? 125.0 : 170.0;
                double f = tone * base * (1.0 + 0.55 * std::exp(-t / 0.05));
                phase += f / SR;
                out = SineWave(phase) * std::exp(-t / 0.2) + nz * 0.12 * std::exp(-t / 0.03);
                break;
            }
        }
        // One subtraction is enough as long as the phase gains less than a full cycle per sample.
        if (phase >= 1.0) phase -= 1.0;
        const int64_t n = e.start + k;
        if (n < bus->w0 || n >= w1) continue;
        // a short fade at the end of the hit keeps the tail click-free
        double tail = frames - k < 64 ? static_cast<double>(frames - k) / 64.0 : 1.0;
        const float s = static_cast<float>(out * amp * tail);
        const int64_t i = n - bus->w0;
        L[i] += s * gl;
        R[i] += s * gr;
        S[i] += s * v.echo;
    }
}

// Renders the events into the window [w0, w0 + frames), echo included.
std::vector<float> RenderWindow(const Score& score, const std::vector<Event>& events, int64_t w0, int64_t frames) {
    // All notes must be on the bus before the echo runs, since the echo reads the finished send
    // signal.
    Bus bus;
    bus.w0 = w0;
    bus.frames = frames;
    bus.left.assign(static_cast<size_t>(frames), 0.0f);
    bus.right.assign(static_cast<size_t>(frames), 0.0f);
    bus.send.assign(static_cast<size_t>(frames), 0.0f);
    for (const Event& e : events) {
        const Voice& v = score.voices[static_cast<size_t>(e.voice)];
        if (e.drum) RenderDrum(v, e, &bus);
        else RenderTone(v, e, &bus);
    }
    // Stereo ping-pong delay on the send bus.
    const int64_t d = static_cast<int64_t>(std::lround(score.echo_steps * static_cast<float>(score.SamplesPerStep())));
    // A delay of less than one sample would leave the ring buffers empty, so the echo is skipped
    // then.
    if (d >= 1 && score.echo_level > 0.0f) {
        // The delay lines start silent at w0, so echoes of notes from before the window are
        // missing unless the window starts early enough. The loop's lead-in in RenderScore covers
        // this.
        std::vector<float> dl(static_cast<size_t>(d), 0.0f), dr(static_cast<size_t>(d), 0.0f);
        size_t idx = 0;
        float lp = 0.0f;
        // A one-pole low pass at 3200 Hz dulls the signal on its way into the delay. The feedback
        // does not pass through it again, so later repeats are quieter but no duller.
        const float a = static_cast<float>(1.0 - std::exp(-2.0 * PI * 3200.0 / SR));
        const float fb = score.echo_feedback, lvl = score.echo_level;
        for (int64_t i = 0; i < frames; ++i) {
            lp += a * (bus.send[static_cast<size_t>(i)] - lp);
            // The slot at idx holds what was written d samples ago, so both lines must be read
            // before they are overwritten.
            const float ol = dl[idx], orr = dr[idx];
            // The input enters the left line, the left feeds the right, and the right returns
            // through the feedback. With a feedback of 0.5, an impulse of 1 leaves the lines as
            // left 1 at d, right 1 at 2d, left 0.5 at 3d and right 0.5 at 4d, before the echo
            // level is applied.
            dl[idx] = lp + fb * orr;
            dr[idx] = ol;
            bus.left[static_cast<size_t>(i)] += lvl * ol;
            bus.right[static_cast<size_t>(i)] += lvl * orr;
            if (++idx == static_cast<size_t>(d)) idx = 0;
        }
    }
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        out[static_cast<size_t>(2 * i)] = bus.left[static_cast<size_t>(i)];
        out[static_cast<size_t>(2 * i + 1)] = bus.right[static_cast<size_t>(i)];
    }
    return out;
}

// A second-order filter with a0 normalised to 1. It remembers its past in z1 and z2, so each
// channel and each stage needs an instance of its own.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x) {
        double y = b0 * x + z1;
        // z1 takes the old z2, so it has to be updated first.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting of loudness measurement: a high shelf and a high pass.
void KWeighting(Biquad* shelf, Biquad* hp) {
    {
        const double G = 3.999843853973347, fc = 1681.974450955533, Q = 0.7071752369554196;
        // The coefficients are worked out from the filter's frequency, gain and Q, so they follow
        // the sample rate.
        const double K = std::tan(PI * fc / SR);
        const double Vh = std::pow(10.0, G / 20.0);
        const double Vb = std::pow(Vh, 0.4996667741545416);
        const double a0 = 1.0 + K / Q + K * K;
        shelf->b0 = (Vh + Vb * K / Q + K * K) / a0;
        shelf->b1 = 2.0 * (K * K - Vh) / a0;
        shelf->b2 = (Vh - Vb * K / Q + K * K) / a0;
        shelf->a1 = 2.0 * (K * K - 1.0) / a0;
        shelf->a2 = (1.0 - K / Q + K * K) / a0;
    }
    {
        const double fc = 38.13547087602444, Q = 0.5003270373238773;
        const double K = std::tan(PI * fc / SR);
        const double a0 = 1.0 + K / Q + K * K;
        // These three sum to zero, so a constant offset in the signal adds nothing to the loudness
        // once the filter has settled.
        hp->b0 = 1.0;
        hp->b1 = -2.0;
        hp->b2 = 1.0;
        hp->a1 = 2.0 * (K * K - 1.0) / a0;
        hp->a2 = (1.0 - K / Q + K * K) / a0;
    }
}

void Scale(std::vector<float>* v, double db) {
    const float g = static_cast<float>(std::pow(10.0, db / 20.0));
    for (float& x : *v) x *= g;
}

}  // namespace

// Gated loudness in LUFS of interleaved stereo, following the usual K-weighted measurement.
// Returns -120 for no frames or when every block is below the absolute gate; Master takes anything
// under -100 as silence.
double IntegratedLoudness(const float* x, int64_t frames) {
    if (frames <= 0) return -120.0;
    Biquad s[2], h[2];
    KWeighting(&s[0], &h[0]);
    KWeighting(&s[1], &h[1]);
    std::vector<double> sq(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) {
        double l = h[0].Run(s[0].Run(x[2 * i]));
        double r = h[1].Run(s[1].Run(x[2 * i + 1]));
        // The channel powers are added, not averaged, so the same signal in both channels reads 3
        // dB louder than in one.
        sq[static_cast<size_t>(i)] = l * l + r * r;
    }
    // With running sums, the energy of any block is one subtraction, however much the blocks
    // overlap.
    std::vector<double> prefix(static_cast<size_t>(frames) + 1, 0.0);
    for (int64_t i = 0; i < frames; ++i) prefix[static_cast<size_t>(i + 1)] = prefix[static_cast<size_t>(i)] + sq[static_cast<size_t>(i)];
    // Blocks of 400 ms, one starting every 100 ms.
    const int64_t block = static_cast<int64_t>(0.4 * SR), hop = static_cast<int64_t>(0.1 * SR);
    std::vector<double> z;
    // Audio no longer than one block is measured whole, so short pieces still get a value.
    if (frames <= block) {
        z.push_back(prefix.back() / static_cast<double>(frames));
    } else {
        for (int64_t b = 0; b + block <= frames; b += hop)
            z.push_back((prefix[static_cast<size_t>(b + block)] - prefix[static_cast<size_t>(b)]) / static_cast<double>(block));
    }
    // The floor keeps the logarithm finite for digital silence.
    auto lufs = [](double m) { return -0.691 + 10.0 * std::log10(std::max(m, 1e-20)); };
    double sum = 0;
    int count = 0;
    for (double m : z)
        if (lufs(m) > -70.0) {
            sum += m;
            ++count;
        }
    if (count == 0) return -120.0;
    // The second gate sits 10 dB below the mean of the blocks that passed the first. If half the
    // blocks are at -20 and half at -50, the mean is about -23 and the gate -33, so the quiet half
    // drops out and the result is -20.
    const double rel = lufs(sum / count) - 10.0;
    sum = 0;
    count = 0;
    for (double m : z)
        if (lufs(m) > -70.0 && lufs(m) > rel) {
            sum += m;
            ++count;
        }
    return count ? lufs(sum / count) : -120.0;
}

namespace {

// The largest magnitude of frame i and of the wave on its way to frame i + 1
// (at a quarter, a half and three quarters of a sample), both channels: a
// 16-tap windowed-sinc estimate of what a converter draws between samples.
std::vector<float> PeakEnvelope(const std::vector<float>& x, int64_t frames) {
    constexpr int HALF = 8;
    // The three filters, for a quarter, a half and three quarters of a sample, are built on the
    // first call and kept.
    static const auto taps = [] {
        std::array<std::array<float, 2 * HALF>, 3> t{};
        for (int p = 0; p < 3; ++p) {
            const double frac = (p + 1) / 4.0;
            double sum = 0;
            for (int k = 0; k < 2 * HALF; ++k) {
                // frac is never a whole number, so d is never zero and the division below is
                // defined.
                const double d = static_cast<double>(k - HALF + 1) - frac;
                const double v = std::sin(PI * d) / (PI * d) * (0.5 + 0.5 * std::cos(PI * d / (HALF + 0.5)));
                t[static_cast<size_t>(p)][static_cast<size_t>(k)] = static_cast<float>(v);
                sum += v;
            }
            // Scaling the taps to a sum of 1 lets a constant signal through at its own level.
            for (float& v : t[static_cast<size_t>(p)]) v = static_cast<float>(v / sum);
        }
        return t;
    }();
    std::vector<float> env(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) {
        float p = 0.0f;
        for (int c = 0; c < 2; ++c) {
            p = std::max(p, std::fabs(x[static_cast<size_t>(2 * i + c)]));
            // The filter reads frames i - 7 to i + 8. The first 7 and last 8 frames lack some of
            // these neighbours and count with their sample values only.
            if (i - HALF + 1 < 0 || i + HALF >= frames) continue;
            // Points at this channel's first sample under the filter; the stride of 2 below steps
            // over the other channel.
            const float* w = &x[static_cast<size_t>(2 * (i - HALF + 1) + c)];
            for (const auto& t : taps) {
                float v = 0.0f;
                for (int k = 0; k < 2 * HALF; ++k) v += t[static_cast<size_t>(k)] * w[2 * k];
                p = std::max(p, std::fabs(v));
            }
        }
        env[static_cast<size_t>(i)] = p;
    }
    return env;
}

}  // namespace

// A look-ahead limiter working in place on interleaved stereo. It finds the gain each frame needs,
// spreads the lowest over 3 ms on both sides, smooths that, and recovers slowly after a peak. Both
// channels share one gain, so the stereo image does not shift.
void Limit(std::vector<float>* data, float ceiling) {
    std::vector<float>& x = *data;
    const int64_t frames = static_cast<int64_t>(x.size() / 2);
    if (frames == 0) return;
    const int64_t la = static_cast<int64_t>(0.003 * SR);
    // The gain each frame needs so that neither it nor the wave after it
    // passes the ceiling.
    std::vector<float> req = PeakEnvelope(x, frames);
    // Peaks at or below the ceiling need no reduction, and silence never reaches the division.
    for (float& p : req) p = p > ceiling ? ceiling / p : 1.0f;
    // windowed minimum over [i - la, i + la]
    std::vector<float> m(static_cast<size_t>(frames));
    // Holds frame indices whose needed gains rise from front to back, so the front is the window's
    // minimum. Each index enters and leaves once, which keeps the work linear in the length.
    std::deque<int64_t> dq;
    int64_t next = 0;
    for (int64_t i = 0; i < frames; ++i) {
        while (next < frames && next <= i + la) {
            while (!dq.empty() && req[static_cast<size_t>(dq.back())] >= req[static_cast<size_t>(next)]) dq.pop_back();
            dq.push_back(next++);
        }
        while (dq.front() < i - la) dq.pop_front();
        m[static_cast<size_t>(i)] = req[static_cast<size_t>(dq.front())];
    }
    // moving average over the same span, so the gain glides into each peak
    std::vector<double> prefix(static_cast<size_t>(frames) + 1, 0.0);
    for (int64_t i = 0; i < frames; ++i) prefix[static_cast<size_t>(i + 1)] = prefix[static_cast<size_t>(i)] + m[static_cast<size_t>(i)];
    // Recovery moves towards full gain with a time constant of 80 ms.
    const double rel = 1.0 - std::exp(-1.0 / (0.08 * SR));
    double g = 1.0;
    for (int64_t i = 0; i < frames; ++i) {
        int64_t a = std::max<int64_t>(0, i - la), b = std::min<int64_t>(frames, i + la + 1);
        // Every minimum averaged here comes from a window that contains frame i, so none is above
        // the gain i needs and neither is their average. The gain is therefore low enough when the
        // peak arrives.
        double s = (prefix[static_cast<size_t>(b)] - prefix[static_cast<size_t>(a)]) / static_cast<double>(b - a);
        // The gain drops with s at once but climbs no faster than the recovery allows.
        g = std::min(s, g + (1.0 - g) * rel);
        float fg = static_cast<float>(g);
        for (int c = 0; c < 2; ++c) {
            float& v = x[static_cast<size_t>(2 * i + c)];
            v = std::clamp(v * fg, -ceiling, ceiling);
        }
    }
}

// The raw mix of a window of the sequence, without the gain and limiting that RenderScore applies.
// Its echo starts silent at `from`.
std::vector<float> RenderSections(const Score& score, const std::vector<std::string>& sections, int64_t from,
                                  int64_t frames) {
    return RenderWindow(score, BuildEvents(score, sections), from, frames);
}

// Length on the straight grid, without the ring-out after the last step.
int64_t SectionFrames(const Score& score, const std::vector<std::string>& sections) {
    int64_t steps = 0;
    for (const std::string& s : sections) steps += score.SectionSteps(s);
    return steps * score.SamplesPerStep();
}

namespace {

// Finds the gain that brings `x` (the part [from, from + frames)) to the
// target loudness after limiting, and returns the limited copy.
double PeakDb(const std::vector<float>& x, double gain_db) {
    // Gives the peak the signal would reach after the gain if nothing limited it. The floor of
    // 1e-9 makes silence -180 dB before the gain.
    float p = 0.0f;
    for (float v : x) p = std::max(p, std::fabs(v));
    return 20.0 * std::log10(std::max(1e-9, static_cast<double>(p))) + gain_db;
}

// Limits the whole of raw but measures only [from, from + frames), so a lead-in and a look-ahead
// shape the result without counting towards its loudness.
std::vector<float> Master(const std::vector<float>& raw, int64_t from, int64_t frames, double target, double* gain_db) {
    double measured = IntegratedLoudness(raw.data() + 2 * from, frames);
    // Silence has no usable loudness, so it keeps a gain of 0 dB.
    double g = measured < -100.0 ? 0.0 : target - measured;
    std::vector<float> out;
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass starts again from raw, so limiting is never applied on top of limiting.
        out = raw;
        Scale(&out, g);
        Limit(&out, CEILING);
        double now = IntegratedLoudness(out.data() + 2 * from, frames);
        if (now < -100.0 || std::fabs(now - target) < 0.1) break;
        // Limiting takes loudness away, so the shortfall is added to the gain: with a target of
        // -16, a first gain of 10 dB that reads -17 becomes 11 dB.
        g += target - now;
        // Keeps the correction from running away on material too quiet to reach the target.
        g = std::min(g, 40.0);
    }
    *gain_db = g;
    return out;
}

std::vector<float> Apply(const std::vector<float>& raw, double gain_db) {
    std::vector<float> out = raw;
    Scale(&out, gain_db);
    Limit(&out, CEILING);
    return out;
}

// Positions are in frames and are doubled for the interleaved samples. The range must lie inside
// x; it is not checked.
std::vector<float> Slice(const std::vector<float>& x, int64_t from, int64_t frames) {
    return std::vector<float>(x.begin() + 2 * from, x.begin() + 2 * (from + frames));
}

}  // namespace

// Returns the intro, if there is one, then the loop, then the single pieces in score order. An
// intro is rendered only together with a loop, because it takes the loop's gain and is fitted to
// the loop's first samples. Should a score list several loops or intros, the last of each counts.
std::vector<RenderedFile> RenderScore(const Score& score) {
    std::vector<RenderedFile> out;
    const Output* intro = nullptr;
    const Output* loop = nullptr;
    for (const Output& o : score.outputs) {
        if (o.kind == OutputKind::Intro) intro = &o;
        if (o.kind == OutputKind::Loop) loop = &o;
    }
    if (loop) {
        const int64_t L = SectionFrames(score, loop->sections);
        // Three passes of events; the window runs from a little before the
        // second pass to a little after it, so the ring-out of the first pass
        // and the look-ahead into the third shape the edges of the second.
        std::vector<std::string> seq;
        for (int r = 0; r < 3; ++r) seq.insert(seq.end(), loop->sections.begin(), loop->sections.end());
        const std::vector<Event> ev = BuildEvents(score, seq);
        // The lead-in is up to 12 s but never longer than one pass, so the window cannot start
        // before zero. It gives the echo and the limiter time to reach the state they would have
        // in mid-performance.
        const int64_t pre = std::min<int64_t>(L, static_cast<int64_t>(12 * SR));
        const int64_t post = std::min<int64_t>(L, static_cast<int64_t>(0.5 * SR));
        std::vector<float> raw = RenderWindow(score, ev, L - pre, pre + L + post);
        double gain = 0.0;
        std::vector<float> mastered = Master(raw, pre, L, score.loudness, &gain);
        RenderedFile lf;
        lf.file = loop->file;
        lf.kind = OutputKind::Loop;
        lf.gain_db = gain;
        // How far the peak would pass the ceiling without the limiter: a raw peak of 0.5 with 10
        // dB of gain would reach about +4 dB, some 6 dB over the ceiling.
        lf.limited_db = std::max(0.0, PeakDb(raw, gain) - 20.0 * std::log10(CEILING));
        lf.audio.samples = Slice(mastered, pre, L);
        if (intro) {
            const int64_t I = SectionFrames(score, intro->sections);
            // The loop's sections follow the intro, so the limiter sees what comes after the
            // intro's end and the render holds the samples that would naturally follow it.
            std::vector<std::string> cseq = intro->sections;
            cseq.insert(cseq.end(), loop->sections.begin(), loop->sections.end());
            const std::vector<Event> cev = BuildEvents(score, cseq);
            const int64_t margin = std::min<int64_t>(L, static_cast<int64_t>(0.5 * SR));
            std::vector<float> c = Apply(RenderWindow(score, cev, 0, I + margin), gain);
            RenderedFile inf;
            inf.file = intro->file;
            inf.kind = OutputKind::Intro;
            inf.gain_db = gain;
            inf.audio.samples = Slice(c, 0, I);
            // The loop file begins with its own end's ring-out rather than the
            // intro's; ease the intro's last milliseconds onto the loop's first
            // sample so the two meet without a step.
            const float* lp = lf.audio.samples.data();
            for (int ch = 0; ch < 2; ++ch) {
                // The offset between the loop's real first sample and the one that would have
                // followed the intro. Moving the intro's last sample by the same amount leaves
                // just the natural step between them.
                const double e = lp[ch] - c[static_cast<size_t>(2 * I + ch)];
                // The same comparison for the slope between the first two samples, since a sudden
                // bend can be heard even where the levels meet.
                const double s = (lp[2 + ch] - lp[ch]) - (c[static_cast<size_t>(2 * I + 2 + ch)] - c[static_cast<size_t>(2 * I + ch)]);
                const int64_t N = std::min<int64_t>(I, 1024);
                for (int64_t k = 0; k < N; ++k) {
                    const double u = static_cast<double>(k + 1) / static_cast<double>(N);
                    // Rises smoothly from near 0 to exactly 1 on the intro's last frame; half way
                    // through the 1024 frames, half of the offset is applied.
                    const double w = 0.5 - 0.5 * std::cos(PI * u);
                    const double back = static_cast<double>(N - 1 - k);
                    // The slope term is zero on the last frame, so it leaves the level set by e
                    // alone. It is strongest 8 frames earlier and then dies out, bending only the
                    // final approach.
                    const double corr = e * w - s * back * std::exp(-back / 8.0);
                    float& v = inf.audio.samples[static_cast<size_t>(2 * (I - N + k) + ch)];
                    // The correction comes after the limiter, so the ceiling has to be enforced
                    // again.
                    v = std::clamp(static_cast<float>(v + corr), -CEILING, CEILING);
                }
            }
            out.push_back(std::move(inf));
        }
        out.push_back(std::move(lf));
    }
    for (const Output& o : score.outputs) {
        if (o.kind != OutputKind::Once) continue;
        const int64_t S = SectionFrames(score, o.sections);
        const int64_t T = static_cast<int64_t>(score.tail * SR);
        const std::vector<Event> ev = BuildEvents(score, o.sections);
        // A single piece starts from silence and needs no lead-in; the window extends past the
        // written end to catch the ring-out.
        std::vector<float> raw = RenderWindow(score, ev, 0, S + T);
        double gain = 0.0;
        std::vector<float> m = Master(raw, 0, S + T, score.loudness, &gain);
        // Trim the silent end of the ring-out and fade the last of it.
        int64_t last = S;
        // Searches backwards for the last frame above 2e-4, about -74 dB, in either channel. It
        // stops at S, so the written length is never trimmed, even if it ends in silence.
        for (int64_t i = S + T - 1; i >= S; --i)
            if (std::fabs(m[static_cast<size_t>(2 * i)]) > 2e-4f || std::fabs(m[static_cast<size_t>(2 * i + 1)]) > 2e-4f) {
                last = i + 1;
                break;
            }
        const int64_t fade = static_cast<int64_t>(0.05 * SR);
        // Keeps 50 ms after the last audible frame for the fade, or less if the render ends
        // sooner.
        const int64_t frames = std::min(S + T, last + fade);
        m.resize(static_cast<size_t>(2 * frames));
        // k counts back from the new end, where the factor is 0, so the file ends on exact
        // silence. The resize has to come first, or the fade would land on frames that are then
        // cut off.
        for (int64_t k = 0; k < fade && k < frames; ++k) {
            const float w = static_cast<float>(k) / static_cast<float>(fade);
            m[static_cast<size_t>(2 * (frames - 1 - k))] *= w;
            m[static_cast<size_t>(2 * (frames - 1 - k) + 1)] *= w;
        }
        RenderedFile f;
        f.file = o.file;
        f.kind = OutputKind::Once;
        f.gain_db = gain;
        f.limited_db = std::max(0.0, PeakDb(raw, gain) - 20.0 * std::log10(CEILING));
        f.audio.samples = std::move(m);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace kwtools::music
