// Palettes: named ramps of colours, dark to light, read from palette files.
//
//   ramp NAME #rrggbb #rrggbb ...          a hand-picked ramp, darkest first
//   ramp NAME auto #rrggbb COUNT [HUE]     a hue-shifted ramp around a middle colour
//   colour NAME #rrggbb                    a single colour (a ramp of one)
//   include PATH                           another palette file (relative to this one)
//   grade SAT MIX #rrggbb RAMP...          ramps made above: saturation times SAT,
//                                          then moved toward the colour by MIX
//
// A colour reference is "NAME" (the ramp's middle, or the colour), "NAME.i"
// (entry i, 0 the darkest; negative counts from the lightest), "#rrggbb",
// or "clear"; any of them may end in "@a" for an opacity 0..1.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "art_common.h"

namespace kwtools::art {

struct Ramp {
    std::string name;
    std::vector<Rgba> colours;
};

class Palette {
public:
    void Load(const std::string& path);
    void LoadFrom(const Line& line, const std::string& path);
    bool Has(const std::string& name) const { return ramps_.count(name) != 0; }
    const Ramp& GetRamp(const Line& line, const std::string& name) const;
    Rgba Colour(const Line& line, const std::string& ref) const;
    // Resolves "NAME.i" to its ramp and index; false for other references.
    bool RampEntry(const std::string& ref, const Ramp*& ramp, int& index) const;
    // Every distinct opaque colour of the palette.
    std::vector<Rgba> AllColours() const;
    void AddRamp(Ramp r) { ramps_[r.name] = std::move(r); }
    const std::map<std::string, Ramp>& Ramps() const { return ramps_; }

private:
    void Parse(const std::vector<Line>& lines, int depth);
    std::map<std::string, Ramp> ramps_;
};

bool ParseHex(const std::string& s, Rgba& out);
// Hue-shifted ramp: shadows cooler and more saturated, highlights warmer.
std::vector<Rgba> AutoRamp(Rgba mid, int count, double hue_shift);

}  // namespace kwtools::art
