// TrueType output: every glyph grid becomes outlines of whole source pixels,
// scaled so that at the face's pixel size one source pixel covers exactly
// `pixel_scale` screen pixels, and the face renders crisply there.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/fontgen/glyph_source.h"

namespace kwtools::fontgen {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// One closed contour of corner points. Outer contours run clockwise with y
// pointing up (ink on the right of the travel direction), holes run the other
// way, as TrueType wants.
using Contour = std::vector<Point>;

// The outline of a glyph's ink in source pixels: x from the grid's left edge,
// y up from the baseline. Pixels that touch only at a corner get contours of
// their own.
std::vector<Contour> TraceGlyph(const Glyph& glyph, int baseline);

// Font units per em: 64 units per screen pixel at the face's pixel size.
int UnitsPerEm(const GlyphSource& src);

// The whole font file.
std::vector<std::uint8_t> BuildTrueType(const GlyphSource& src);

// Sum of big-endian 32-bit words, the last one zero-padded.
std::uint32_t TableChecksum(const std::uint8_t* data, std::size_t size);

}  // namespace kwtools::fontgen
