/*
 * Draws preview pictures of a TrueType face, a bitmap-font strip and a bordered panel. Each
 * renderer paints at normal size onto an opaque background and passes the result through Zoom
 * last, so the drawing code works in unzoomed pixels. Blend does the mixing for the face and the
 * panel and takes colours that are not premultiplied; Over converts pixmap pixels for it. The
 * strip is copied with a hard alpha threshold instead.
 */
#include "tools/fontgen/sample.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tools/fontgen/glyph_source.h"
#include "tools/fontgen/pictures.h"

namespace kwtools::fontgen {

// Repeats pixels without smoothing: at zoom 3, output columns 0 to 2 all show input column 0.
plat::Pixmap Zoom(const plat::Pixmap& in, int zoom) {
    if (zoom <= 1) return in;
    plat::Pixmap out(in.width * zoom, in.height * zoom);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.At(x, y) = in.At(x / zoom, y / zoom);
    return out;
}

namespace {

// Source over destination for an opaque destination.
void Blend(plat::Pixel& dst, int a, int r, int g, int b) {
    int dr = int((dst >> 16) & 255), dg = int((dst >> 8) & 255), db = int(dst & 255);
    // Moves each channel a/255 of the way to the new colour. From 24 towards 255 with a = 128 it
    // adds 231 * 128 / 255 = 115, giving 139; a = 255 lands exactly on the new colour.
    dr += (r - dr) * a / 255;
    dg += (g - dg) * a / 255;
    db += (b - db) * a / 255;
    dst = plat::MakePixel(255, dr, dg, db);
}

const plat::Pixel BACKGROUND = plat::MakePixel(255, 24, 30, 52);
const plat::Pixel GUIDE = plat::MakePixel(255, 52, 62, 96);

}  // namespace

// Goes through the text twice, first to measure the widest line and then to draw. The face is
// released before the library on each way out, because closing the library destroys its faces too.
plat::Pixmap RenderTrueTypeSample(const std::string& font_path, int size, const std::vector<std::string>& lines,
                                  int zoom, bool shadow) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) throw SourceError("cannot start FreeType");
    FT_Face face = nullptr;
    if (FT_New_Face(lib, font_path.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        throw SourceError(font_path, 0, "FreeType does not take it as a font");
    }
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size))) {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        throw SourceError(font_path, 0, "FreeType cannot set the size");
    }
    // FreeType gives these metrics in 1/64 pixel, so 896 becomes 14.
    const int ascent = int(face->size->metrics.ascender >> 6);
    const int height = int(face->size->metrics.height >> 6);
    const int margin = 8;
    int width = 0;
    for (const std::string& s : lines) {
        int w = 0;
        for (unsigned char c : s)
            if (!FT_Load_Char(face, c, FT_LOAD_DEFAULT)) w += int(face->glyph->advance.x >> 6);
        width = std::max(width, w);
    }
    plat::Pixmap pic(width + 2 * margin, height * int(lines.size()) + 2 * margin, BACKGROUND);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int top = margin + int(i) * height, base = top + ascent;
        for (int x = 0; x < pic.width; ++x) pic.At(x, base) = GUIDE;
        struct Pass {
            int dx, r, g, b;
        };
        // The shadow pass comes first so that the face covers it. Its dx of 2 is also added to the
        // row below, which shifts it right and down.
        const std::vector<Pass> passes =
            shadow ? std::vector<Pass>{{2, 0, 127, 127}, {0, 0, 255, 255}} : std::vector<Pass>{{0, 255, 255, 255}};
        for (const Pass& pass : passes) {
            int pen = margin + pass.dx;
            for (unsigned char c : lines[i]) {
                if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_RENDER)) continue;
                const FT_GlyphSlot g = face->glyph;
                const FT_Bitmap& bm = g->bitmap;
                for (unsigned y = 0; y < bm.rows; ++y)
                    for (unsigned x = 0; x < bm.width; ++x) {
                        // bitmap_top counts upwards from the baseline while rows count downwards,
                        // hence the subtraction: with the baseline at row 20 and a top of 7,
                        // drawing starts at row 13.
                        int px = pen + g->bitmap_left + int(x), py = base + pass.dx - g->bitmap_top + int(y);
                        if (px < 0 || py < 0 || px >= pic.width || py >= pic.height) continue;
                        int a = bm.buffer[y * unsigned(bm.pitch) + x];
                        if (a) Blend(pic.At(px, py), a, pass.r, pass.g, pass.b);
                    }
                pen += int(g->advance.x >> 6);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return Zoom(pic, zoom);
}

// Draws the text twice side by side, plain and tinted yellow. Characters step 8 pixels whatever
// cell_w is, so wider cells overlap. For 10 characters the second copy starts at 4 + 84 = 88 and
// ends at 168, leaving the right margin in a picture 172 wide.
plat::Pixmap RenderStripSample(const plat::Pixmap& strip, int cell_w, int cell_h, const std::vector<std::string>& lines,
                               int zoom) {
    const std::string map = StripCharacterMap();
    const int margin = 4;
    std::size_t longest = 0;
    for (const std::string& s : lines) longest = std::max(longest, s.size());
    const int line_h = std::max(cell_h, 8) + 4;
    plat::Pixmap pic(int(longest) * 8 * 2 + 3 * margin, line_h * int(lines.size()) + 2 * margin,
                     plat::MakePixel(255, 70, 96, 140));
    const int tints[2][3] = {{255, 255, 255}, {255, 224, 64}};
    for (int t = 0; t < 2; ++t) {
        const int ox = margin + t * (int(longest) * 8 + margin);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (std::size_t k = 0; k < lines[i].size(); ++k) {
                std::size_t n = map.find(lines[i][k]);
                // Characters without a cell, such as lower-case letters, are shown as the blank in
                // cell 0.
                if (n == std::string::npos) n = 0;
                for (int y = 0; y < cell_h; ++y)
                    for (int x = 0; x < cell_w; ++x) {
                        int sx = int(n) * cell_w + x;
                        if (sx >= strip.width || y >= strip.height) continue;
                        int a, r, g, b;
                        plat::Unpremultiply(strip.At(sx, y), a, r, g, b);
                        if (a < 128) continue;  // the game draws the strips masked
                        int px = ox + int(k) * 8 + x, py = margin + int(i) * line_h + y;
                        if (px >= pic.width || py >= pic.height) continue;
                        pic.At(px, py) = plat::MakePixel(255, r * tints[t][0] / 255, g * tints[t][1] / 255,
                                                         b * tints[t][2] / 255);
                    }
            }
        }
    }
    return Zoom(pic, zoom);
}

namespace {

void Over(plat::Pixel& dst, plat::Pixel src) {
    int a, r, g, b;
    plat::Unpremultiply(src, a, r, g, b);
    if (a) Blend(dst, a, r, g, b);
}

// Draws frame `frame` (9 x 9) of the border strip with its top-left at
// (px, py), turned by `turn` quarter turns clockwise, its length stretched
// to `length`.
void Piece(plat::Pixmap& pic, const plat::Pixmap& border, int frame, int px, int py, int turn, int length) {
    const int cell = border.height;
    for (int u = 0; u < length; ++u)
        for (int v = 0; v < cell; ++v) {
            // Stretches by repeating columns: with a cell of 9 and a length of 94, u from 0 to 10
            // reads column 0 and u = 11 reads column 1. As u stays below length, the next frame is
            // not reached.
            int sx = frame * cell + u * cell / length;
            plat::Pixel p = border.At(sx, v);
            int x, y;
            // The strip's length runs right, down, left and up for turns 0 to 3. Where a
            // coordinate counts backwards, px or py is the edge just past the piece, hence the -
            // 1.
            switch (turn) {
                case 0: x = px + u, y = py + v; break;
                case 1: x = px - v - 1, y = py + u; break;
                case 2: x = px - u - 1, y = py - v - 1; break;
                default: x = px + v, y = py - u - 1; break;
            }
            if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) Over(pic.At(x, y), p);
        }
}

void Panel(plat::Pixmap& pic, const plat::Pixmap& tile, const plat::Pixmap& border, int x, int y, int w, int h,
           int fill, int tint) {
    auto tinted = [](plat::Pixel p, int rgb) {
        int a, r, g, b;
        plat::Unpremultiply(p, a, r, g, b);
        return plat::Premultiply(a, r * (rgb >> 16) / 255, g * ((rgb >> 8) & 255) / 255, b * (rgb & 255) / 255);
    };
    // The fill loop does not clip, so the caller must keep this area inside the picture.
    const int fx0 = x + 6, fy0 = y + 6, fx1 = x + w - 4, fy1 = y + h - 1;
    for (int j = fy0; j < fy1; ++j)
        for (int i = fx0; i < fx1; ++i) {
            pic.At(i, j) = plat::MakePixel(255, fill >> 16, (fill >> 8) & 255, fill & 255);
            // The tile is indexed by picture position, not from the panel's corner, so its pattern
            // lines up across panels.
            Over(pic.At(i, j), tinted(tile.At(i % tile.width, j % tile.height), tint));
        }
    // Corners (frame 1) take 9 pixels at each end of a side, and the edges (frame 0) are stretched
    // over the w - 18 or h - 18 between them. The border is drawn after the fill so that it lies
    // on top.
    Piece(pic, border, 0, x + 9, y, 0, w - 18);
    Piece(pic, border, 1, x, y, 0, 9);
    Piece(pic, border, 0, x + 6, y + 9, 1, h - 18);
    Piece(pic, border, 1, x + w, y, 1, 9);
    Piece(pic, border, 0, x + w - 9, y + h, 2, w - 18);
    Piece(pic, border, 1, x + w, y + h, 2, 9);
    Piece(pic, border, 0, x + w - 6, y + h - 9, 3, h - 18);
    Piece(pic, border, 1, x, y + h, 3, 9);
}

}  // namespace

plat::Pixmap RenderPanelSample(const plat::Pixmap& tile, const plat::Pixmap& border, int zoom) {
    // Panel uses frames 0 and 1, each as wide as the border is high, so a border 9 high needs at
    // least 18 columns.
    if (tile.width <= 0 || border.height <= 0 || border.width < 2 * border.height)
        throw SourceError("the panel pictures have the wrong sizes");
    // The four panels below reach column 248 and row 120 at most, so they fit this size; a larger
    // or moved one must still fit.
    plat::Pixmap pic(256, 128, plat::MakePixel(255, 40, 60, 110));
    Panel(pic, tile, border, 8, 8, 112, 64, 0x6070C0, 0x8090E0);
    Panel(pic, tile, border, 128, 8, 120, 48, 0x000000, 0xFFFFFF);
    Panel(pic, tile, border, 8, 80, 40, 40, 0x206040, 0x60C080);
    Panel(pic, tile, border, 56, 80, 192, 40, 0x804020, 0xF0A060);
    return Zoom(pic, zoom);
}

}  // namespace kwtools::fontgen
