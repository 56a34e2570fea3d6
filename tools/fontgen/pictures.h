// Pictures made from readable sources: the game's bitmap-font strips and small
// palette pictures (panel texture and frame pieces).
#pragma once

#include <string>

#include "platform/raster.h"
#include "tools/fontgen/glyph_source.h"

namespace kwtools::fontgen {

// The characters that have cells in a bitmap-font strip, cell n being
// character n: the codes 32 to 96, then 123 to 126.
std::string StripCharacterMap();

// Colours of the strips: the glyph is white and framed by a 1-pixel outline.
constexpr int OUTLINE_R = 40, OUTLINE_G = 44, OUTLINE_B = 68;

// One cell per character of the map in a single row, each `width` x `rows` of
// the source. Ink becomes white, its eight neighbours that are not ink the
// outline colour, the rest stays transparent. Glyph 0 (the blank) must be
// empty; ink on a cell's border (where the outline would be cut) is refused.
plat::Pixmap RenderStrip(const GlyphSource& src);

// A palette picture:
//   size 16 16
//   colour . transparent
//   colour a 200 202 208        (r g b, opaque)
//   colour b 200 202 208 128    (r g b a)
//   pixels
//   aaaaaaaaaaaaaaaa            (one line per row, one key per pixel)
// Pure magenta is refused: the game keeps it for the mask colour.
plat::Pixmap ParsePalettePicture(const std::string& text, const std::string& path);

}  // namespace kwtools::fontgen
