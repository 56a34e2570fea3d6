/*
 * Turns source files into numbered lines without comments, parses numbers from their words, reads
 * and writes PNG pictures, and derives repeatable pseudo-random values from integers. The lines
 * ReadSource returns carry their place, which the number parsers put into the message for a bad
 * word. Faults leave through Fail, which throws, so code after such a check may rely on it having
 * passed. Nothing here keeps state between calls.
 */
#include "art_common.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/raster.h"

namespace kwtools::art {


void Fail(const std::string& where, const std::string& message) {
    throw SourceError(where.empty() ? message : where + ": " + message);
}

std::vector<std::string> SplitWords(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            if (!cur.empty()) out.push_back(cur), cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::vector<Line> ReadSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot open the file");
    std::vector<Line> lines;
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A comment starts at a '#' that is the first thing on the line or
        // stands alone as a word ("# ..."); any other '#' begins a colour,
        // so that a mistyped colour is reported rather than ignored.
        std::size_t first = raw.find_first_not_of(" \t");
        // For "fill #ff0000 # red" the first '#' is followed by a letter and stays; the second
        // stands alone, so the line is cut there and then trimmed to "fill #ff0000".
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '#') continue;
            bool alone = (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t') &&
                         (i + 1 == raw.size() || raw[i + 1] == ' ' || raw[i + 1] == '\t');
            if (i == first || alone) {
                raw.resize(i);
                break;
            }
        }
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.pop_back();
        Line l;
        l.file = path;
        l.number = n;
        l.text = raw;
        l.words = SplitWords(raw);
        lines.push_back(std::move(l));
    }
    return lines;
}

std::string DirOf(const std::string& path) {
    auto p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string JoinPath(const std::string& dir, const std::string& rel) {
    if (rel.empty() || rel[0] == '/' || dir.empty()) return rel;
    return dir + "/" + rel;
}

int ParseInt(const Line& line, const std::string& word) {
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // An empty word would otherwise pass as 0. The end check refuses "3.5", and strtol clamps
    // overflowing input to the limits of long, which the range test then refuses.
    if (word.empty() || *end != '\0' || v < -1000000 || v > 1000000)
        Fail(line.Where(), "expected a whole number, found '" + word + "'");
    return int(v);
}

double ParseNumber(const Line& line, const std::string& word) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // strtod also accepts "inf" and "nan" and returns infinity on overflow; the finite test
    // refuses these.
    if (word.empty() || *end != '\0' || !std::isfinite(v)) Fail(line.Where(), "expected a number, found '" + word + "'");
    return v;
}

Image LoadImage(const std::string& path) {
    plat::Pixmap pm;
    std::string err;
    if (!plat::LoadPngFile(path, pm, nullptr, &err)) Fail(path, "cannot read the picture (" + err + ")");
    return plat::ToStraight(pm);
}

bool FindMagenta(const Image& img, int& x, int& y) {
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i < img.width; ++i) {
            const Rgba& c = img.At(i, j);
            // Partly transparent magenta counts too; only fully transparent pixels are passed
            // over.
            if (c.a != 0 && c.r == 255 && c.g == 0 && c.b == 255) {
                x = i, y = j;
                return true;
            }
        }
    return false;
}

void SaveImage(const std::string& path, const Image& img) {
    int mx, my;
    // Checked before anything is written, so a refused picture leaves an existing file as it was.
    if (FindMagenta(img, mx, my))
        Fail(path, "refusing to write pure magenta (255, 0, 255), the mask colour, at pixel (" + std::to_string(mx) +
                       ", " + std::to_string(my) + ")");
    const plat::Pixmap pm = plat::ToPixmap(img);
    std::string err;
    if (!plat::SavePngFile(path, pm, &err)) Fail(path, "cannot write the picture (" + err + ")");
}

// Each value is mixed into the state left by the one before, so the order of the arguments
// matters. Changing a constant or a step changes the results for existing seeds, and so whatever
// is drawn from them.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    std::uint32_t h = 0x9e3779b9u ^ a;
    auto mix = [&](std::uint32_t v) {
        h ^= v + 0x7f4a7c15u + (h << 6) + (h >> 2);
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
    };
    mix(b);
    mix(c);
    mix(d);
    mix(a * 0x27d4eb2du);
    return h;
}

double Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The low 24 bits over 2^24 give a value from 0 up to but not including 1; the largest is
    // 16777215 / 16777216.
    return (Hash(a, b, c, d) & 0xffffff) / double(0x1000000);
}

}  // namespace kwtools::art
