// Private to the platform: the glyph cache of a font, as the canvas draws it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/font.h"
#include "platform/raster.h"
#include "platform/raster_blit.h"

namespace plat {

// One rendered glyph: white pixels whose alpha is the coverage.
struct Glyph {
    Pixmap pixels;
    PixmapSpans spans;
    int left = 0;     // from the pen to the bitmap's left edge
    int top = 0;      // from the baseline up to the bitmap's top edge
    int advance = 0;  // pen step in pixels
    unsigned index = 0;
    bool ready = false;
};

// The glyph of a character, rendered on first use and kept.
const Glyph& FontGlyph(FontData& font, char32_t c);
// Extra pen step between two glyphs (kerning), in pixels.
int FontKerning(FontData& font, const Glyph& left, const Glyph& right);
// Whether glyph edges are smoothed (then they are drawn filtered).
bool FontIsSmooth(const FontData& font);

// Walks a text's characters (UTF-8; bytes that are not UTF-8 count as
// Latin-1 characters).
class Utf8Reader {
public:
    explicit Utf8Reader(const std::string& text) : s_(text) {}
    bool Next(char32_t& c);

private:
    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace plat
