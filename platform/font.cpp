// Fonts: TrueType faces through FreeType, and the small built-in font.
// Glyphs are rendered once into white coverage pixmaps that the canvas tints.
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/raster_font.h"

namespace plat {

// Each face and its cached glyphs live together in one FontData, shared through the Font pointer.
// FontGlyph is the way in: it looks a character up in the cache and, on a miss, has Render draw it
// through FreeType or from the built-in art. A glyph is drawn once and kept as long as the font,
// so size and smooth must be settled before the first one is asked for. Utf8Reader splits text
// into characters, and FontKerning works from the glyph indices the cache stores.
struct FontData {
    std::vector<unsigned char> bytes;  // the face reads from these while it lives
    FT_Face face = nullptr;
    int size = 0;
    bool smooth = true;
    bool builtin = false;
    int ascent = 0;
    int height = 0;
    std::array<Glyph, 128> ascii;
    std::unordered_map<char32_t, Glyph> others;

    FontData() = default;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;
    ~FontData() {
        // The destructor body runs before the members are destroyed, so the face is closed while
        // the bytes it reads are still there.
        if (face) FT_Done_Face(face);
    }
};

namespace {

// FreeType is started on the first call and stays open for the rest of the program, so a font can
// close its face at any time. A failed start is remembered as null and not tried again.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Call this last: the spans describe the pixels as they are now, so a later change to the pixels
// would leave them out of date.
void FinishGlyph(Glyph& g) {
    ComputeSpans(g.pixels, g.spans);
    g.ready = true;
}

void RenderTrueType(FontData& f, char32_t c, Glyph& g) {
    g = Glyph{};
    // Set before anything can fail, so a glyph that cannot be loaded stays cached as an empty one
    // with no advance instead of being tried again at every draw.
    g.ready = true;
    if (!f.face) return;
    FT_UInt index = FT_Get_Char_Index(f.face, FT_ULong(c));
    // A character the face lacks gets index 0, which is the face's own missing-glyph picture.
    // FontKerning relies on 0 having that meaning.
    g.index = index;
    FT_Int32 load = FT_LOAD_RENDER | (f.smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Glyph(f.face, index, load) != 0) return;
    FT_GlyphSlot slot = f.face->glyph;
    // FT_LOAD_RENDER normally leaves a bitmap in the slot already; this covers a slot that still
    // holds another format.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, f.smooth ? FT_RENDER_MODE_NORMAL
                                                                                  : FT_RENDER_MODE_MONO) != 0)
        return;
    // Advances come in 26.6 fixed point, 64 units to the pixel, and adding 32 rounds to the
    // nearest: 470 units (7.34 pixels) give 7, 480 units (7.5) give 8.
    g.advance = int((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    int w = int(bm.width), h = int(bm.rows);
    // A space has an advance but no bitmap, so its pixmap stays empty.
    if (w > 0 && h > 0 && bm.buffer) {
        g.pixels = Pixmap(w, h, 0);
        for (int y = 0; y < h; ++y) {
            // Rows are pitch bytes apart, which can differ from the width: rows may be padded, and
            // a mono row packs eight pixels to a byte.
            const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
            Pixel* out = g.pixels.Row(y);
            for (int x = 0; x < w; ++x) {
                unsigned cov = 0;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // The leftmost pixel is the highest bit. For x = 10 this reads byte 1 with
                    // mask 0x20.
                    cov = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    // Grey levels other than 256 are stretched to 0..255: with 5 levels, a value
                    // of 2 becomes 2 * 255 / 4 = 127. A pixel mode handled by neither branch
                    // leaves the coverage 0.
                    cov = bm.num_grays == 256 ? row[x] : unsigned(row[x]) * 255 / unsigned(bm.num_grays - 1);
                }
                // White at this coverage in premultiplied form has all four channels equal, so
                // half coverage is 128 in alpha, red, green and blue alike.
                out[x] = MakePixel(int(cov), int(cov), int(cov), int(cov));
            }
        }
    }
    FinishGlyph(g);
}

// The built-in font: 5 x 7 glyphs in 6 x 8 cells, characters 32 to 126, one
// glyph a line, rows top to bottom separated by blanks ('#' ink, '.' none).
constexpr int kBuiltinAdvance = 6;
// Seven rows of ink plus one blank row between lines.
constexpr int kBuiltinHeight = 8;
constexpr int kBuiltinAscent = 7;
// Indexed by character code minus 32, so 'A' (65) is entry 33. The order must follow the character
// codes without gaps, and each string must keep its 41 characters, because RenderBuiltin computes
// positions in it without checking.
constexpr const char* kBuiltinGlyphs[95] = {
    "..... ..... ..... ..... ..... ..... .....",  // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",  // !
    ".#.#. .#.#. ..... ..... ..... ..... .....",  // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",  // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",  // $
    "##... ##..# ...#. ..#.. .#... #..## ...##",  // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",  // &
    "..#.. ..#.. ..... ..... ..... ..... .....",  // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",  // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. .....",  // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",  // +
    "..... ..... ..... ..... .##.. ..#.. .#...",  // ,
    "..... ..... ..... ##### ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##..",  // .
    "..... ....# ...#. ..#.. .#... #.... .....",  // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",  // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###.",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",  // 4
    "##### #.... ####. ....# ....# #...# .###.",  // 5
    "..##. .#... #.... ####. #...# #...# .###.",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",  // 7
    ".###. #...# #...# .###. #...# #...# .###.",  // 8
    ".###. #...# #...# .#### ....# ...#. .##..",  // 9
    "..... .##.. .##.. ..... .##.. .##.. .....",  // :
    "..... .##.. .##.. ..... .##.. ..#.. .#...",  // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",  // <
    "..... ..... ##### ..... ##### ..... .....",  // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",  // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",  // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###.",  // @
    ".###. #...# #...# ##### #...# #...# #...#",  // A
    "####. #...# #...# ####. #...# #...# ####.",  // B
    ".###. #...# #.... #.... #.... #...# .###.",  // C
    "###.. #..#. #...# #...# #...# #..#. ###..",  // D
    "##### #.... #.... ####. #.... #.... #####",  // E
    "##### #.... #.... ####. #.... #.... #....",  // F
    ".###. #...# #.... #.### #...# #...# .####",  // G
    "#...# #...# #...# ##### #...# #...# #...#",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",  // K
    "#.... #.... #.... #.... #.... #.... #####",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",  // N
    ".###. #...# #...# #...# #...# #...# .###.",  // O
    "####. #...# #...# ####. #.... #.... #....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",  // R
    ".#### #.... #.... .###. ....# ....# ####.",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // T
    "#...# #...# #...# #...# #...# #...# .###.",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",  // Y
    "##### ....# ...#. ..#.. .#... #.... #####",  // Z
    ".###. .#... .#... .#... .#... .#... .###.",  // [
    "..... #.... .#... ..#.. ...#. ....# .....",  // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",  // ]
    "..#.. .#.#. #...# ..... ..... ..... .....",  // ^
    "..... ..... ..... ..... ..... ..... #####",  // _
    ".#... ..#.. ..... ..... ..... ..... .....",  // `
    "..... ..... .###. ....# .#### #...# .####",  // a
    "#.... #.... #.##. ##..# #...# #...# ####.",  // b
    "..... ..... .###. #.... #.... #...# .###.",  // c
    "....# ....# .##.# #..## #...# #...# .####",  // d
    "..... ..... .###. #...# ##### #.... .###.",  // e
    "..##. .#..# .#... ###.. .#... .#... .#...",  // f
    "..... .#### #...# #...# .#### ....# .###.",  // g
    "#.... #.... #.##. ##..# #...# #...# #...#",  // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",  // i
    "...#. ..... ..##. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#.",  // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // l
    "..... ..... ##.#. #.#.# #.#.# #...# #...#",  // m
    "..... ..... #.##. ##..# #...# #...# #...#",  // n
    "..... ..... .###. #...# #...# #...# .###.",  // o
    "..... ..... ####. #...# ####. #.... #....",  // p
    "..... ..... .##.# #..## .#### ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #....",  // r
    "..... ..... .###. #.... .###. ....# ####.",  // s
    ".#... .#... ###.. .#... .#... .#..# ..##.",  // t
    "..... ..... #...# #...# #...# #..## .##.#",  // u
    "..... ..... #...# #...# #...# .#.#. ..#..",  // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#.",  // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...#",  // x
    "..... ..... #...# #...# .#### ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... #####",  // z
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",  // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // |
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",  // }
    "..... ..... .#... #.#.# ...#. ..... .....",  // ~
};

void RenderBuiltin(char32_t c, Glyph& g) {
    g = Glyph{};
    g.advance = kBuiltinAdvance;
    // The top row sits seven pixels above the baseline, so all the ink, descenders included, stays
    // above it.
    g.top = kBuiltinAscent;
    // Other characters keep the advance but get no pixels, so they show as a blank cell.
    if (c >= 32 && c <= 126) {
        // Each art row takes six characters, five pixels and a separator, so row 2, column 3 is
        // character 2 * 6 + 3 = 15.
        const char* art = kBuiltinGlyphs[c - 32];
        g.pixels = Pixmap(5, 7, 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (art[y * 6 + x] == '#') g.pixels.At(x, y) = 0xFFFFFFFFu;
    }
    FinishGlyph(g);
}

void Render(FontData& f, char32_t c, Glyph& g) {
    if (f.builtin) {
        RenderBuiltin(c, g);
    } else {
        RenderTrueType(f, c, g);
    }
}

}  // namespace

// Returns false only at the end of the text, leaving c unchanged. A byte that does not start a
// valid sequence is returned as a character of its own and only that byte is skipped, so the
// reader always moves forward and Latin-1 text still reads: a lone 0xE9 comes out as U+00E9, the
// same as the UTF-8 pair C3 A9.
bool Utf8Reader::Next(char32_t& c) {
    if (i_ >= s_.size()) return false;
    unsigned char b0 = static_cast<unsigned char>(s_[i_]);
    int extra = 0;
    char32_t v = 0;
    if (b0 < 0x80) {
        c = b0;
        ++i_;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        v = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        v = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        v = b0 & 0x07;
    } else {
        c = b0;
        ++i_;
        return true;
    }
    // The last byte of the sequence is at i_ + extra and must lie inside the text. A sequence cut
    // off by the end falls back to its first byte.
    if (i_ + std::size_t(extra) >= s_.size()) {
        c = b0;
        ++i_;
        return true;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = static_cast<unsigned char>(s_[i_ + std::size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            c = b0;
            ++i_;
            return true;
        }
        // Each following byte adds six bits: C3 A9 starts with 3, then 3 * 64 + 0x29 gives 0xE9.
        v = (v << 6) | (b & 0x3F);
    }
    // Smallest value that needs each number of extra bytes. Anything lower is an overlong form: C0
    // 80 would decode to 0, so it is read as the two characters 0xC0 and 0x80 instead.
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (v < kMin[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        c = b0;
        ++i_;
        return true;
    }
    c = v;
    i_ += std::size_t(extra) + 1;
    return true;
}

// The returned reference stays valid while the font lives, so a caller may hold one glyph while
// fetching the next, as kerning a pair requires.
const Glyph& FontGlyph(FontData& font, char32_t c) {
    if (c < 128) {
        Glyph& g = font.ascii[c];
        if (!g.ready) Render(font, c, g);
        return g;
    }
    auto it = font.others.find(c);
    if (it != font.others.end()) return it->second;
    // References to unordered_map elements survive rehashing, so adding glyphs does not disturb
    // those handed out earlier. Being in the map marks the glyph as rendered, even if it came out
    // empty.
    Glyph& g = font.others[c];
    Render(font, c, g);
    return g;
}

// Returns whole pixels to add between the two glyphs, usually negative: -64 units give (-64 + 32)
// >> 6 = -1. Both glyphs must come from this font, since their indices mean nothing in another
// face.
int FontKerning(FontData& font, const Glyph& left, const Glyph& right) {
    if (font.builtin || !font.face || !FT_HAS_KERNING(font.face) || !left.index || !right.index) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(font.face, left.index, right.index, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return int((delta.x + 32) >> 6);
}

bool FontIsSmooth(const FontData& font) { return font.smooth && !font.builtin; }

Font LoadImageFont(const std::string& url, int size, int flags) {
    if (size <= 0 || size > 1000) return nullptr;
    FT_Library lib = Library();
    if (!lib) return nullptr;
    auto f = std::make_shared<FontData>();
    // The file is read straight into the FontData because FreeType does not copy it. The vector
    // must not be changed once the face is open.
    if (!ReadWholeFile(url, f->bytes) || f->bytes.empty()) return nullptr;
    if (FT_New_Memory_Face(lib, f->bytes.data(), FT_Long(f->bytes.size()), 0, &f->face) != 0) {
        // Keeps the destructor from closing a face that was never opened.
        f->face = nullptr;
        return nullptr;
    }
    // A width of 0 means the same as the height. On failure the shared pointer goes out of scope
    // and its destructor closes the face.
    if (FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(size)) != 0) return nullptr;
    f->size = size;
    // Must come before the glyphs are rendered below, as they are cached in whichever mode is set
    // then.
    f->smooth = (flags & SMOOTHFONT) != 0;
    const FT_Size_Metrics& m = f->face->size->metrics;
    // Both distances round up so no part of a line is lost, and the descender is negative below
    // the baseline. An ascender of 909 units and a descender of -200 give 15 and 4, a line height
    // of 19.
    f->ascent = int((m.ascender + 63) >> 6);
    int descent = int((-m.descender + 63) >> 6);
    // A face without usable vertical metrics gets the requested size as its line height, so lines
    // do not collapse onto each other.
    if (f->ascent <= 0 && descent <= 0) {
        f->ascent = size;
        descent = 0;
    }
    f->height = f->ascent + descent;
    // The printable ASCII glyphs are ready before the first text is drawn.
    for (char32_t c = 32; c < 127; ++c) FontGlyph(*f, c);
    return f;
}

// Built on the first call and then shared, so every caller gets the same font and the same glyph
// cache.
Font DefaultFont() {
    static Font font = [] {
        auto f = std::make_shared<FontData>();
        f->builtin = true;
        f->smooth = false;
        f->size = kBuiltinHeight;
        f->ascent = kBuiltinAscent;
        f->height = kBuiltinHeight;
        for (char32_t c = 32; c < 127; ++c) FontGlyph(*f, c);
        return Font(f);
    }();
    return font;
}

int FontHeight(const Font& font) { return font ? font->height : 0; }
int FontAscent(const Font& font) { return font ? font->ascent : 0; }

}  // namespace plat
