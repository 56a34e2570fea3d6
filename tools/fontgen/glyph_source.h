// Readable glyph sources of our fonts: a small header of face settings and,
// per character, an ASCII-art grid ('#' ink, '.' empty).
//
//   ; a comment (';' starts a comment line)
//   family Kip Wren Classic
//   pixel-size 16        the size the game opens the face at (em height, px)
//   pixel-scale 2        screen pixels per source pixel at that size
//   rows 8               every grid has this many rows
//   baseline 7           rows above the baseline (the rows after lie below it)
//   ascent 7             line metrics, in source pixels
//   descent 1
//   width 8              every grid is this wide (a fixed-pitch face)
//   spacing 0            advance = grid width + spacing, unless a char says
//   alias a-z A-Z        these codes share the glyphs of those
//
//   char A               a character: one printable character, "space",
//   ..##....             "hash", "semicolon" or U+XXXX; "char x advance 9"
//   .####...             sets the advance in source pixels
//   ...
//
// Errors name the file and the line: "gravity.txt:12: grid row is 9 wide".
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/common/source_error.h"

namespace kwtools::fontgen {

// A parse or build failure throws kwtools::SourceError, naming the file and
// line where there is one.

struct Glyph {
    int code = 0;
    int width = 0;                  // grid columns
    int advance = 0;                // source pixels
    std::vector<std::string> rows;  // '#' ink, '.' empty, all `width` long
    int line = 0;                   // where the char line stood
    std::vector<int> row_lines;     // where each grid row stood
    bool Ink(int x, int y) const { return rows[std::size_t(y)][std::size_t(x)] == '#'; }
    bool Empty() const;
};

struct GlyphSource {
    std::string path;
    std::string family;
    std::string style = "Regular";
    int weight = 400;
    int pixel_size = 0;
    int pixel_scale = 1;
    int rows = 0;
    int baseline = 0;
    int ascent = 0;
    int descent = 0;
    int line_gap = 0;
    int fixed_width = 0;  // 0: proportional
    int spacing = 0;
    std::map<int, Glyph> glyphs;  // by character code
    std::map<int, int> aliases;   // code -> code whose glyph it shares

    const Glyph* Find(int code) const;  // follows an alias
};

// Parses the text of a source; path names it in messages.
GlyphSource ParseGlyphSource(const std::string& text, const std::string& path);
// Reads and parses a file.
GlyphSource LoadGlyphSource(const std::string& path);

// Reads a whole file, or throws a SourceError naming it.
std::string ReadTextFile(const std::string& path);

}  // namespace kwtools::fontgen
