// The readable score format of Kip Wren's music (assets/music/README.md) and
// its parser. A score names its voices (synth patches), its patterns of notes,
// drum grooves and chord progressions, generators that turn a progression into
// an arpeggio, a bass line or a pad, and sections that lay patterns out bar by
// bar; its output lines say which files are made from which sections.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/common/source_error.h"

namespace kwtools::music {

constexpr int SAMPLE_RATE = 44100;

// A fault in a score throws kwtools::SourceError, naming the file and line.

enum class Wave { Pulse, Triangle, Saw, Pad, Drums };

enum class DrumKind { Kick, Snare, Hat, OpenHat, Crash, TomLow, TomMid, TomHigh, Clap, Rim, Count };

struct Voice {
    std::string name;
    Wave wave = Wave::Pulse;
    float duty = 0.5f;        // pulse width, 0.125 / 0.25 / 0.5
    float volume = 0.5f;
    float pan = 0.0f;         // -1 left .. 1 right
    float attack = 0.004f;    // seconds
    float decay = 0.12f;      // seconds (time constant)
    float sustain = 0.75f;    // 0..1
    float release = 0.08f;    // seconds (time constant)
    float vib_depth = 0.0f;   // semitones
    float vib_rate = 5.5f;    // Hz
    float vib_delay = 0.18f;  // seconds before the vibrato sets in
    float echo = 0.0f;        // send to the stereo delay, 0..1
    float detune = 0.0f;      // cents, for the pad and saw
    float cutoff = 2400.0f;   // Hz, low-pass of the pad and saw
    float gate = 1.0f;        // fraction of the written length that is held
    float sweep = 0.0f;       // semitones of pitch drop at the attack (a chip "blip")
    int bits = 0;             // triangle steps (0 smooth, 16 for the old stepped sound)
    float tone = 1.0f;        // drums: pitch scale
    bool mono = true;         // a new note cuts the previous one
};

// One note (or drum hit, or chord) of a pattern, in steps from the pattern start.
struct PatNote {
    int start = 0;
    int length = 0;
    std::vector<float> pitches;  // MIDI note numbers; empty for a drum hit
    DrumKind drum = DrumKind::Kick;
    bool is_drum = false;
    float velocity = 1.0f;
};

struct Pattern {
    std::string name;
    int length = 0;  // steps
    std::vector<PatNote> notes;
    int line = 0;
    std::string progression;  // the chords a generated pattern follows
};

struct Chord {
    int start = 0;
    int length = 0;
    bool rest = false;
    int root = 0;               // pitch class 0..11
    int bass = 0;               // pitch class of the bass (slash chords)
    std::vector<int> tones;     // intervals above the root, ascending, root (0) first
};

struct Progression {
    std::string name;
    int length = 0;
    std::vector<Chord> chords;
};

// One entry of a section's voice line: a pattern, moved and repeated.
struct Item {
    std::string pattern;  // empty: a bar of rest
    int transpose = 0;
    int repeat = 1;
    int bars = 0;  // only the first bars of the pattern (0: all of it)
    int line = 0;
};

struct Section {
    std::string name;
    int bars = 0;
    std::map<std::string, std::vector<Item>> lines;  // voice name -> items
    int line = 0;
};

enum class OutputKind { Intro, Loop, Once };

struct Output {
    OutputKind kind = OutputKind::Loop;
    std::string file;
    std::vector<std::string> sections;  // in order, repeats expanded
    int line = 0;
};

struct Score {
    std::string file;
    double tempo = 120.0;
    int meter = 4;  // beats per bar
    int steps = 4;  // steps per beat
    float swing = 0.0f;
    float loudness = -14.0f;
    float echo_steps = 3.0f;
    float echo_feedback = 0.32f;
    float echo_level = 0.35f;
    float tail = 2.5f;  // seconds of ring-out after a piece played once
    std::vector<Voice> voices;
    std::map<std::string, Pattern> patterns;
    std::map<std::string, Progression> progressions;
    std::map<std::string, Section> sections;
    std::vector<Output> outputs;
    std::vector<std::string> includes;  // files read through `include`

    int BarSteps() const { return meter * steps; }
    // Samples per step are whole, so that every bar line falls on a sample.
    int SamplesPerStep() const;
    int VoiceIndex(const std::string& name) const;
    int SectionSteps(const std::string& name) const;
};

// Parses a score file (and the files it includes). Throws SourceError.
Score ParseScoreFile(const std::string& path);
// Parses score text as if read from `file` (includes are looked up beside it).
Score ParseScoreText(const std::string& text, const std::string& file);

// Note names: "C4" is MIDI 60, "A4" 69; sharps "#", flats "b". Returns false
// when the text is not a note name.
bool ParseNoteName(const std::string& text, int* midi);

}  // namespace kwtools::music
