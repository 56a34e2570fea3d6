// A sound-effect patch: global settings and one or more layers, each a
// simple voice (waveform, envelope, pitch movement, filters). The text form
// is described in README.md beside this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kwtools::sfx {

enum class Wave { Square, Saw, Sine, Triangle, Noise };

struct ArpStep {
    double time = 0.0;       // seconds after the layer starts (after each repeat)
    double semitones = 0.0;  // pitch offset from the base frequency from then on
};

struct Layer {
    int line = 0;  // where the layer starts in its file
    Wave wave = Wave::Square;
    double duty = 0.5;        // square: fraction of the period spent high
    double duty_sweep = 0.0;  // change of duty per second
    double attack = 0.0;      // seconds
    double sustain = 0.1;     // seconds
    double punch = 0.0;       // extra level at the start of the sustain, fading over it
    double decay = 0.1;       // seconds
    double curve = 1.5;       // decay shape: 1 linear, higher falls faster
    double freq = 440.0;      // Hz
    double slide = 0.0;       // octaves per second
    double delta_slide = 0.0; // octaves per second, per second
    double min_freq = 20.0;   // the pitch never slides below this
    double vibrato_depth = 0.0;  // semitones
    double vibrato_speed = 0.0;  // Hz
    std::vector<ArpStep> arp;
    double lowpass = 0.0;        // cutoff Hz, 0 = off
    double lowpass_sweep = 0.0;  // octaves per second
    double resonance = 0.0;      // 0..0.95
    double highpass = 0.0;       // cutoff Hz, 0 = off
    double highpass_sweep = 0.0; // octaves per second
    double repeat = 0.0;         // seconds: pitch, arpeggio and duty start over; 0 = never
    double tremolo_depth = 0.0;  // 0..1
    double tremolo_speed = 0.0;  // Hz
    double volume = 1.0;
    double delay = 0.0;          // seconds before the layer starts
};

struct Patch {
    std::string file;
    bool loop = false;
    double length = 0.0;      // seconds; 0 = the longest layer (required for loops)
    double crossfade = 0.05;  // loops: seconds of the end blended into the start
    double level = -15.0;     // loudness target: dB of the loudest 50 ms (RMS)
    double peak = 0.89;       // the peak never exceeds this
    std::uint32_t seed = 1;
    std::vector<Layer> layers;

    // Seconds of sound the patch makes.
    double Duration() const;
};

// Reads a patch. On failure answers false with "FILE:LINE: message" in error.
bool ParsePatch(const std::string& text, const std::string& file, Patch& out, std::string& error);
bool LoadPatch(const std::string& path, Patch& out, std::string& error);

}  // namespace kwtools::sfx
