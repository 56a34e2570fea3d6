/*
 * Reads the text of a sound patch into a Patch and refuses one that could not be rendered
 * sensibly. LoadPatch fetches the file and ParsePatch goes through it line by line: settings
 * before the first "layer" line belong to the whole sound, and later ones to the latest layer.
 * Most layer settings are plain numbers, handled through a table of names, ranges and fields.
 * Checks that involve several settings wait until the last line has been read, and the caller's
 * Patch is replaced only when all of them pass.
 */
#include "tools/sfx/patch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kwtools::sfx {

// A set length wins, even over longer layers. Otherwise the layer that ends last decides: one with
// delay 0.2, sustain 0.1 and decay 0.3 ends at 0.6, so a default layer of 0.2 beside it changes
// nothing.
double Patch::Duration() const {
    if (length > 0) return length;
    double d = 0;
    for (const Layer& l : layers) d = std::max(d, l.delay + l.attack + l.sustain + l.decay);
    return d;
}

namespace {

// The member pointer says which double of a Layer the setting fills, so one piece of code can
// store them all.
struct NumberKey {
    const char* name;
    double lo, hi;
    double Layer::*field;
};

// A new numeric layer setting needs only a row here and its field in Layer. The limits are
// inclusive, and the defaults in Layer do not pass through them.
const NumberKey kLayerNumbers[] = {
    {"duty", 0.0, 1.0, &Layer::duty},
    {"duty_sweep", -20.0, 20.0, &Layer::duty_sweep},
    {"attack", 0.0, 10.0, &Layer::attack},
    {"sustain", 0.0, 30.0, &Layer::sustain},
    {"punch", 0.0, 4.0, &Layer::punch},
    {"decay", 0.0, 10.0, &Layer::decay},
    {"curve", 0.25, 8.0, &Layer::curve},
    {"freq", 1.0, 20000.0, &Layer::freq},
    {"slide", -40.0, 40.0, &Layer::slide},
    {"delta_slide", -400.0, 400.0, &Layer::delta_slide},
    {"min_freq", 1.0, 20000.0, &Layer::min_freq},
    {"vibrato_depth", 0.0, 24.0, &Layer::vibrato_depth},
    {"vibrato_speed", 0.0, 200.0, &Layer::vibrato_speed},
    {"lowpass", 0.0, 20000.0, &Layer::lowpass},
    {"lowpass_sweep", -40.0, 40.0, &Layer::lowpass_sweep},
    {"resonance", 0.0, 0.95, &Layer::resonance},
    {"highpass", 0.0, 20000.0, &Layer::highpass},
    {"highpass_sweep", -40.0, 40.0, &Layer::highpass_sweep},
    {"repeat", 0.0, 10.0, &Layer::repeat},
    {"tremolo_depth", 0.0, 1.0, &Layer::tremolo_depth},
    {"tremolo_speed", 0.0, 200.0, &Layer::tremolo_speed},
    {"volume", 0.0, 4.0, &Layer::volume},
    {"delay", 0.0, 10.0, &Layer::delay},
};

std::vector<std::string> Words(const std::string& line) {
    // Without a '#', find answers npos and substr keeps the whole line. "freq 440 # base" gives
    // two words; a line with only a comment gives none and is skipped.
    std::string s = line.substr(0, line.find('#'));
    std::istringstream in(s);
    std::vector<std::string> w;
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The number must fill the whole word, so "3dB" fails. strtod also reads "inf" and "nan",
    // which would slip through or upset the range checks, hence isfinite.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

bool ParsePatch(const std::string& text, const std::string& file, Patch& out, std::string& error) {
    Patch p;
    p.file = file;
    bool have_length = false;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // Null until the first "layer" line, which is how the loop tells the two kinds of settings
    // apart.
    Layer* layer = nullptr;
    // Always answers false, so callers can set the message and leave in one statement.
    auto fail = [&](const std::string& msg) {
        error = file + ":" + std::to_string(n) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (key == "layer") {
            if (w.size() != 1) return fail("\"layer\" takes nothing after it");
            p.layers.emplace_back();
            // Adding a layer may move the earlier ones in memory, so the pointer is taken afresh
            // each time. Nothing else adds to the list while it is in use.
            layer = &p.layers.back();
            layer->line = n;
            continue;
        }
        // Stores into dst only after the range check, and names the limits in the message.
        auto number = [&](std::size_t i, double lo, double hi, double& dst) {
            double v;
            if (i >= w.size()) return fail("\"" + key + "\" needs a number");
            if (!ToNumber(w[i], v)) return fail("\"" + w[i] + "\" is not a number");
            if (v < lo || v > hi) {
                std::ostringstream r;
                r << "\"" << key << "\" must be between " << lo << " and " << hi << ", not " << w[i];
                return fail(r.str());
            }
            dst = v;
            return true;
        };
        const std::size_t want_words = key == "arp" ? 3 : 2;
        // From here on w[1] exists, and w[2] too for "arp", so the branches below read them
        // without checking.
        if (w.size() != want_words)
            return fail("\"" + key + "\" takes " + std::to_string(want_words - 1) + " value" +
                        (want_words > 2 ? "s" : ""));
        if (!layer) {
            // Settings of the whole sound.
            if (key == "loop") {
                if (w[1] == "yes") p.loop = true;
                else if (w[1] == "no") p.loop = false;
                else return fail("\"loop\" is yes or no, not " + w[1]);
            } else if (key == "length") {
                if (!number(1, 0.01, 30.0, p.length)) return false;
                have_length = true;
            } else if (key == "crossfade") {
                if (!number(1, 0.0, 2.0, p.crossfade)) return false;
            } else if (key == "level") {
                if (!number(1, -40.0, 0.0, p.level)) return false;
            } else if (key == "peak") {
                if (!number(1, 0.05, 0.89, p.peak)) return false;
            } else if (key == "seed") {
                double v;
                // The upper limit is the largest 32-bit value, so the cast below cannot overflow.
                if (!number(1, 0.0, 4294967295.0, v)) return false;
                if (v != std::floor(v)) return fail("\"seed\" is a whole number");
                p.seed = std::uint32_t(v);
            } else {
                return fail("unknown setting \"" + key + "\" (layer settings follow a \"layer\" line)");
            }
            continue;
        }
        if (key == "wave") {
            const std::string& v = w[1];
            if (v == "square") layer->wave = Wave::Square;
            else if (v == "saw") layer->wave = Wave::Saw;
            else if (v == "sine") layer->wave = Wave::Sine;
            else if (v == "triangle") layer->wave = Wave::Triangle;
            else if (v == "noise") layer->wave = Wave::Noise;
            else return fail("unknown wave \"" + v + "\" (square, saw, sine, triangle or noise)");
            continue;
        }
        if (key == "arp") {
            ArpStep a;
            if (!number(1, 0.0, 30.0, a.time) || !number(2, -48.0, 48.0, a.semitones)) return false;
            // Equal times are accepted; only a step back in time is refused.
            if (!layer->arp.empty() && a.time < layer->arp.back().time)
                return fail("arpeggio steps go in order of time");
            layer->arp.push_back(a);
            continue;
        }
        const NumberKey* k = nullptr;
        for (const NumberKey& c : kLayerNumbers)
            if (key == c.name) k = &c;
        if (!k) return fail("unknown layer setting \"" + key + "\"");
        // Looks up the field in the current layer through the table's member pointer and fills it
        // directly.
        if (!number(1, k->lo, k->hi, layer->*(k->field))) return false;
    }
    // Faults of the patch as a whole belong to no single line, so these messages carry the file
    // name alone.
    if (p.layers.empty()) {
        error = file + ": the patch has no layer";
        return false;
    }
    if (p.loop && !have_length) {
        error = file + ": a looping patch needs a \"length\"";
        return false;
    }
    // The default crossfade counts too: a loop of length 0.08 that sets none has 0.05 * 2 = 0.1
    // and is refused.
    if (p.loop && p.crossfade * 2 > p.length) {
        error = file + ": the crossfade must be at most half the length";
        return false;
    }
    if (p.Duration() <= 0.001) {
        error = file + ": the sound is empty (give its layers a sustain or decay)";
        return false;
    }
    // Needed although each setting has its own limit: delay, attack, sustain and decay could add
    // up to 10 + 10 + 30 + 10 = 60 seconds.
    if (p.Duration() > 30.0) {
        error = file + ": the sound lasts over 30 seconds";
        return false;
    }
    out = std::move(p);
    return true;
}

bool LoadPatch(const std::string& path, Patch& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot open the patch";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // The path doubles as the name in messages, so parse errors point at the file that was opened.
    return ParsePatch(ss.str(), path, out, error);
}

}  // namespace kwtools::sfx
