/*
 * Builds two kinds of picture from text: a font strip out of an already parsed GlyphSource, and a
 * palette picture parsed here line by line. StripCharacterMap fixes the order of the strip's
 * cells, and code that reads a strip has to use the same order. Both builders throw SourceError on
 * the first thing they refuse, so a caller gets a whole picture or none.
 */
#include "tools/fontgen/pictures.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace kwtools::fontgen {

// The place of a character in the string is its cell number: 'A', code 65, is cell 33. Codes 97 to
// 122 are skipped, so '{' comes right after '`' as cell 65.
std::string StripCharacterMap() {
    std::string m;
    for (int c = 32; c <= 96; ++c) m += char(c);
    for (int c = 123; c <= 126; ++c) m += char(c);
    return m;
}

namespace {
std::string Name(int code) { return code == ' ' ? "space" : std::string(1, char(code)); }
}  // namespace

// Relies on the parser having held every grid to fixed_width by rows; that is what keeps the Ink
// calls in range.
plat::Pixmap RenderStrip(const GlyphSource& src) {
    if (!src.fixed_width) throw SourceError(src.path, 0, "a strip needs a fixed width in the header");
    const int w = src.fixed_width, h = src.rows;
    const std::string map = StripCharacterMap();
    plat::Pixmap out(w * int(map.size()), h);
    const plat::Pixel white = plat::MakePixel(255, 255, 255, 255);
    const plat::Pixel outline = plat::MakePixel(255, OUTLINE_R, OUTLINE_G, OUTLINE_B);
    for (std::size_t n = 0; n < map.size(); ++n) {
        const int code = static_cast<unsigned char>(map[n]);
        const Glyph* g = src.Find(code);
        if (!g) {
            // Only the space may be missing from the source, and its cell is then left untouched.
            if (code == ' ') continue;
            throw SourceError(src.path, 0, "the strip has no char " + Name(code));
        }
        if (n == 0 && !g->Empty()) throw SourceError(src.path, g->line, "the blank must be empty");
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (g->Ink(x, y) && (x == 0 || y == 0 || x == w - 1 || y == h - 1))
                    throw SourceError(src.path, g->row_lines[std::size_t(y)], "char " + Name(code) +
                                      " has ink on the cell border, where its outline would be cut");
        const int ox = int(n) * w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (g->Ink(x, y)) {
                    out.At(ox + x, y) = white;
                    continue;
                }
                // Looks at the 3 by 3 block around the pixel and stops at the first ink. The
                // centre is known to hold none here, and the bounds test keeps the search inside
                // this glyph.
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < w && ny < h && g->Ink(nx, ny);
                    }
                if (near) out.At(ox + x, y) = outline;
            }
    }
    return out;
}

// Reads settings until the "pixels" line, then takes each remaining line as a row, apart from
// blank lines and those starting with ';'.
plat::Pixmap ParsePalettePicture(const std::string& text, const std::string& path) {
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& msg) -> void {
        throw SourceError(path, line_no, msg);
    };
    int width = 0, height = 0;
    std::array<bool, 256> known{};
    std::array<plat::Pixel, 256> colour{};
    bool in_pixels = false;
    std::vector<std::string> rows;
    auto number = [&](const std::string& word, int lo, int hi) {
        char* end = nullptr;
        long v = std::strtol(word.c_str(), &end, 10);
        // On overflow strtol returns the largest or smallest long, which the range test refuses,
        // so errno is not needed.
        if (word.empty() || *end != 0 || v < lo || v > hi)
            fail("'" + word + "' is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return int(v);
    };
    while (std::getline(in, line)) {
        ++line_no;
        // Trimming the line end cannot cut off pixels, because a blank is not allowed as a colour
        // key.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (in_pixels) {
            if (int(line.size()) != width)
                fail("pixel row is " + std::to_string(line.size()) + " wide, the picture is " + std::to_string(width));
            for (unsigned char c : line)
                if (!known[c]) fail(std::string("'") + char(c) + "' is not in the palette");
            if (int(rows.size()) == height) fail("more pixel rows than the size says");
            rows.push_back(line);
            continue;
        }
        std::istringstream ws(line);
        std::vector<std::string> w;
        std::string t;
        while (ws >> t) w.push_back(t);
        if (w[0] == "size") {
            if (w.size() != 3) fail("write: size WIDTH HEIGHT");
            width = number(w[1], 1, 4096);
            height = number(w[2], 1, 4096);
        } else if (w[0] == "colour") {
            if (w.size() < 3 || w[1].size() != 1) fail("write: colour KEY R G B [A]  or  colour KEY transparent");
            unsigned char key = static_cast<unsigned char>(w[1][0]);
            if (key <= 32 || key >= 127) fail("a colour key is one printable character");
            if (known[key]) fail(std::string("colour '") + char(key) + "' is given twice");
            plat::Pixel p = 0;
            if (w.size() == 3 && w[2] == "transparent") {
                p = 0;
            } else if (w.size() == 5 || w.size() == 6) {
                int r = number(w[2], 0, 255), g = number(w[3], 0, 255), b = number(w[4], 0, 255);
                int a = w.size() == 6 ? number(w[5], 0, 255) : 255;
                // Magenta is let through when its alpha is 0.
                if (r == 255 && g == 0 && b == 255 && a > 0) fail("pure magenta is the game's mask colour");
                p = plat::Premultiply(a, r, g, b);
            } else {
                fail("write: colour KEY R G B [A]  or  colour KEY transparent");
            }
            known[key] = true;
            colour[key] = p;
        } else if (w[0] == "pixels") {
            // A size below 1 is refused above, so a width of 0 means that no size line has been
            // read.
            if (width == 0) fail("pixels before the size");
            in_pixels = true;
        } else {
            fail("unknown setting '" + w[0] + "'");
        }
    }
    ++line_no;
    if (!in_pixels) fail("the picture has no pixels");
    // Surplus rows were refused as they came, so only a shortfall can show here. Together with the
    // width check on each row this keeps rows[y][x] in range below.
    if (int(rows.size()) != height)
        fail("the picture has " + std::to_string(rows.size()) + " pixel rows, the size says " + std::to_string(height));
    plat::Pixmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.At(x, y) = colour[static_cast<unsigned char>(rows[y][x])];
    return out;
}

}  // namespace kwtools::fontgen
