// The oscillators of the music and the sound effects: one cycle of each
// wave as a function of its phase (0 .. 1), the square and saw edges
// band-limited so that high notes do not alias.
#pragma once

#include <cmath>

namespace kwtools {

constexpr double PI = 3.14159265358979323846;

// The polyBLEP step correction at phase t of a wave that advances dt per
// sample: added at an upward step, subtracted at a downward one.
inline double PolyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// +1 while the phase is below duty, -1 after (its mean is 2 duty - 1).
inline double PulseWave(double phase, double duty, double dt) {
    double v = phase < duty ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    double fall = phase + 1.0 - duty;
    if (fall >= 1.0) fall -= 1.0;
    v -= PolyBlep(fall, dt);
    return v;
}

// A rising ramp from -1 to +1.
inline double SawWave(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }

// -1 at phase 0, rising to +1 at phase 0.5.
inline double TriangleWave(double phase) { return 1.0 - 4.0 * std::fabs(phase - 0.5); }

inline double SineWave(double phase) { return std::sin(2.0 * PI * phase); }

// Moves a phase on by dt (less than one cycle); true when it wrapped past 1.
inline bool AdvancePhase(double& phase, double dt) {
    phase += dt;
    if (phase < 1.0) return false;
    phase -= 1.0;
    return true;
}

}  // namespace kwtools
