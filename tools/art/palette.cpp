/*
 * Reads palette files into named ramps and answers colour references against them. Parse runs the
 * commands in order, so a later ramp of the same name replaces an earlier one and a grade changes
 * only what exists by then. AutoRamp builds a whole ramp from one colour by moving it through HSL.
 * Pure magenta is the mask colour: written values are refused, and computed ones are nudged to a
 * green of 1.
 */
#include "palette.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kwtools::art {

bool ParseHex(const std::string& s, Rgba& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    // The digits are checked first because strtoul would also take a sign, spaces or a 0x prefix.
    // On failure out is left alone.
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    unsigned v = unsigned(std::strtoul(s.c_str() + 1, nullptr, 16));
    out = Rgba{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255};
    return true;
}

static void ToHsl(Rgba c, double& h, double& s, double& l) {
    double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    l = (mx + mn) / 2;
    // Greys have no hue, and the formulas below would divide by d = 0.
    if (mx == mn) {
        h = s = 0;
        return;
    }
    double d = mx - mn;
    s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    // The 6 keeps reds that lean to blue from going negative: (255, 0, 51) gives 5.8 and so 348
    // degrees.
    if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h *= 60;
}

static Rgba FromHsl(double h, double s, double l) {
    // One formula serves all three channels, with n choosing the channel. For h = 0, s = 1, l =
    // 0.5 it gives 1 for n = 0 and 0 for 8 and 4, which is red.
    auto f = [&](double n) {
        double k = std::fmod(n + h / 30, 12);
        double a = s * std::min(l, 1 - l);
        double v = l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
        return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return Rgba{f(0), f(8), f(4), 255};
}

// Moves hue h toward target by at most amount degrees along the short way.
static double HueToward(double h, double target, double amount) {
    // d lies from -180 up to 180, and adding 540 keeps the operand of fmod positive. From 350
    // toward 55, d is 65, and an amount of 20 lands on 10.
    double d = std::fmod(target - h + 540, 360) - 180;
    double step = std::clamp(d, -amount, amount);
    return std::fmod(h + step + 360, 360);
}

// Lightness comes mostly from the place in the ramp and partly from mid, so mid itself need not
// appear in the result. With a lightness of 0.5 and three colours it runs about 0.15, 0.51, 0.72.
// The dark end turns by hue_shift toward blue and gains saturation, the light end turns toward
// yellow and loses some, and the centre keeps its hue. A grey stays grey, since its saturation is
// 0.
std::vector<Rgba> AutoRamp(Rgba mid, int count, double hue_shift) {
    double h, s, l;
    ToHsl(mid, h, s, l);
    std::vector<Rgba> out;
    for (int i = 0; i < count; ++i) {
        double t = count == 1 ? 0.5 : double(i) / (count - 1);  // 0 dark .. 1 light
        double li = 0.10 + 0.82 * t;
        li = li * 0.7 + l * 0.3 * (1 - std::fabs(t - 0.5));
        double hi = t < 0.5 ? HueToward(h, 250, hue_shift * (0.5 - t) * 2) : HueToward(h, 55, hue_shift * (t - 0.5) * 2);
        double si = std::clamp(s * (t < 0.5 ? 1.0 + 0.25 * (0.5 - t) : 1.0 - 0.5 * (t - 0.5)), 0.0, 1.0);
        Rgba c = FromHsl(hi, si, li);
        if (c.r == 255 && c.g == 0 && c.b == 255) c.g = 1;
        out.push_back(c);
    }
    return out;
}

void Palette::Load(const std::string& path) { Parse(ReadSource(path), 0); }

void Palette::LoadFrom(const Line& line, const std::string& path) {
    try {
        Parse(ReadSource(path), 0);
    } catch (const SourceError& e) {
        // The error is reported at the line that asked for the palette, with the inner message
        // kept.
        Fail(line.Where(), std::string("in the palette: ") + e.what());
    }
}

// Depth counts nested includes, so a file that includes itself ends in an error rather than
// endless recursion. Ramps made before a failing line stay in the palette.
void Palette::Parse(const std::vector<Line>& lines, int depth) {
    if (depth > 8) Fail(lines.empty() ? "" : lines[0].Where(), "palette files include each other too deeply");
    for (const Line& l : lines) {
        if (l.words.empty()) continue;
        const std::string& cmd = l.words[0];
        if (cmd == "include") {
            if (l.words.size() != 2) Fail(l.Where(), "include needs one path");
            // The path is taken relative to the file holding the include, not to the top palette.
            Parse(ReadSource(JoinPath(DirOf(l.file), l.words[1])), depth + 1);
        } else if (cmd == "ramp" || cmd == "colour" || cmd == "color") {
            if (l.words.size() < 3) Fail(l.Where(), cmd + " needs a name and colours");
            Ramp r;
            r.name = l.words[1];
            // This keeps '.', '@' and '#' out of names, which references use as marks for the
            // entry, the opacity and a direct colour.
            for (char ch : r.name)
                if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-'))
                    Fail(l.Where(), "a ramp name holds letters, digits, '_' and '-' only: '" + r.name + "'");
            if (cmd == "ramp" && l.words[2] == "auto") {
                Rgba mid;
                if (l.words.size() < 5 || !ParseHex(l.words[3], mid))
                    Fail(l.Where(), "ramp NAME auto #rrggbb COUNT [HUE]");
                int n = ParseInt(l, l.words[4]);
                if (n < 2 || n > 8) Fail(l.Where(), "a ramp has 2 to 8 colours");
                double hue = l.words.size() > 5 ? ParseNumber(l, l.words[5]) : 20;
                r.colours = AutoRamp(mid, n, hue);
            } else {
                for (std::size_t i = 2; i < l.words.size(); ++i) {
                    Rgba c;
                    if (!ParseHex(l.words[i], c)) Fail(l.Where(), "expected a colour #rrggbb, found '" + l.words[i] + "'");
                    if (c.r == 255 && c.g == 0 && c.b == 255)
                        Fail(l.Where(), "pure magenta (255, 0, 255) is the mask colour and may not be used");
                    r.colours.push_back(c);
                }
                if (cmd != "ramp" && r.colours.size() != 1) Fail(l.Where(), "a colour has exactly one value");
                if (r.colours.size() > 8) Fail(l.Where(), "a ramp has at most 8 colours");
            }
            ramps_[r.name] = std::move(r);
        } else if (cmd == "grade") {
            // grade SAT MIX #rrggbb RAMP...: ramps already made lose saturation
            // (HSL saturation times SAT) and then move toward a colour by MIX,
            // the aerial perspective of far layers, or a dimmer, greyer ground.
            if (l.words.size() < 5) Fail(l.Where(), "grade SAT MIX #rrggbb RAMP...");
            const double sat = ParseNumber(l, l.words[1]);
            const double mix = ParseNumber(l, l.words[2]);
            Rgba to;
            if (!ParseHex(l.words[3], to)) Fail(l.Where(), "expected a colour #rrggbb, found '" + l.words[3] + "'");
            if (sat < 0 || sat > 2 || mix < 0 || mix > 1) Fail(l.Where(), "grade takes SAT 0..2 and MIX 0..1");
            for (std::size_t i = 4; i < l.words.size(); ++i) {
                auto it = ramps_.find(l.words[i]);
                if (it == ramps_.end()) Fail(l.Where(), "no ramp '" + l.words[i] + "' to grade (grade comes after it)");
                // The ramp is changed in place, so grading it again adds to the first grade. With
                // MIX 0.25, a channel of 100 moves toward 200 as far as 125.
                for (Rgba& c : it->second.colours) {
                    double h, sa, li;
                    ToHsl(c, h, sa, li);
                    Rgba g = FromHsl(h, std::clamp(sa * sat, 0.0, 1.0), li);
                    auto m = [&](std::uint8_t a, std::uint8_t b) {
                        return std::uint8_t(std::lround(a + (double(b) - a) * mix));
                    };
                    c = Rgba{m(g.r, to.r), m(g.g, to.g), m(g.b, to.b), 255};
                    if (c.r == 255 && c.g == 0 && c.b == 255) c.g = 1;
                }
            }
        } else {
            Fail(l.Where(), "unknown palette command '" + cmd + "'");
        }
    }
}

const Ramp& Palette::GetRamp(const Line& line, const std::string& name) const {
    auto it = ramps_.find(name);
    if (it == ramps_.end()) Fail(line.Where(), "no ramp or colour named '" + name + "' in the palette");
    return it->second;
}

bool Palette::RampEntry(const std::string& ref, const Ramp*& ramp, int& index) const {
    std::string r = ref.substr(0, ref.find('@'));
    auto dot = r.rfind('.');
    if (dot == std::string::npos) return false;
    auto it = ramps_.find(r.substr(0, dot));
    if (it == ramps_.end()) return false;
    char* end = nullptr;
    long i = std::strtol(r.c_str() + dot + 1, &end, 10);
    // With nothing after the dot, strtol also stops at the terminator, so that case needs its own
    // test.
    if (*end != '\0' || dot + 1 == r.size()) return false;
    int n = int(it->second.colours.size());
    // Negative entries count from the end: -1 in a ramp of five is entry 4.
    if (i < 0) i += n;
    if (i < 0 || i >= n) return false;
    ramp = &it->second;
    index = int(i);
    return true;
}

Rgba Palette::Colour(const Line& line, const std::string& ref) const {
    std::string r = ref;
    float alpha = 1.0f;
    auto at = r.find('@');
    if (at != std::string::npos) {
        alpha = float(ParseNumber(line, r.substr(at + 1)));
        if (alpha < 0 || alpha > 1) Fail(line.Where(), "an opacity lies between 0 and 1: '" + ref + "'");
        r = r.substr(0, at);
    }
    Rgba c;
    if (r.empty()) Fail(line.Where(), "an empty colour");
    // An opacity after "clear" is still checked but has no effect.
    if (r == "clear") return kClear;
    if (r[0] == '#') {
        if (!ParseHex(r, c)) Fail(line.Where(), "expected a colour #rrggbb, found '" + r + "'");
        if (c.r == 255 && c.g == 0 && c.b == 255) Fail(line.Where(), "pure magenta (255, 0, 255) is the mask colour and may not be used");
    } else {
        auto dot = r.rfind('.');
        std::string name = dot == std::string::npos ? r : r.substr(0, dot);
        const Ramp& ramp = GetRamp(line, name);
        int n = int(ramp.colours.size());
        // A name without an entry means the middle of the ramp: entry 2 for both four and five
        // colours.
        int i = n / 2;
        if (dot != std::string::npos) {
            i = ParseInt(line, r.substr(dot + 1));
            if (i < 0) i += n;
            if (i < 0 || i >= n)
                Fail(line.Where(), "ramp '" + name + "' has " + std::to_string(n) + " colours; no entry in '" + ref + "'");
        }
        c = ramp.colours[std::size_t(i)];
    }
    c.a = std::uint8_t(std::lround(alpha * 255));
    return c;
}

// A colour shared by several ramps is listed once, where it first turns up.
std::vector<Rgba> Palette::AllColours() const {
    std::vector<Rgba> out;
    for (const auto& [name, r] : ramps_)
        for (Rgba c : r.colours)
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

}  // namespace kwtools::art
