/*
 * Lays out the frames of several pictures on one labelled sheet and draws the labels with a
 * built-in bitmap font. MakeSheet first loads the pictures and settles their cell sizes, then
 * computes positions without drawing, and only then allocates the output and paints. The layout
 * has to be complete first because the output size follows from it. Captions and frame numbers
 * both go through DrawTinyText, which keeps no state between calls.
 */
#include "sheet.h"

#include <algorithm>
#include <cctype>

namespace kwtools::art {

namespace {
// 3 x 5 glyphs, rows top to bottom, 3 bits each (left bit first).
struct Glyph {
    char c;
    const char* rows;
};
const Glyph kGlyphs[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001010010010"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
    {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"}, {'J', "001001001101010"},
    {'K', "101101110101101"}, {'L', "100100100100111"}, {'M', "101111111101101"}, {'N', "110101101101101"},
    {'O', "010101101101010"}, {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"}, {'V', "101101101101010"},
    {'W', "101101111111101"}, {'X', "101101010101101"}, {'Y', "101101010010010"}, {'Z', "111001010100111"},
    {'-', "000000111000000"}, {'_', "000000000000111"}, {'.', "000000000000010"}, {':', "000010000010000"},
    {'/', "001001010100100"},
};
}  // namespace

void DrawTinyText(Image& img, int x, int y, const std::string& text, Rgba colour, int scale) {
    // Letters are matched as capitals. A character without a glyph, such as a space, draws nothing
    // but still moves on by 4 * scale: three columns and one of gap. At scale 2 the second
    // character starts 8 pixels to the right.
    for (char raw : text) {
        char c = char(std::toupper(static_cast<unsigned char>(raw)));
        const char* rows = nullptr;
        for (const Glyph& g : kGlyphs)
            if (g.c == c) rows = g.rows;
        if (rows)
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 3; ++i)
                    if (rows[j * 3 + i] == '1')
                        for (int sy = 0; sy < scale; ++sy)
                            for (int sx = 0; sx < scale; ++sx) img.Blend(x + i * scale + sx, y + j * scale + sy, colour);
        x += 4 * scale;
    }
}

Image MakeSheet(const std::vector<SheetEntry>& entries, int scale, int max_width) {
    struct Item {
        std::string name;
        Image img;
        int cw, ch, frames;
    };
    std::vector<Item> items;
    for (const auto& e : entries) {
        Item it;
        it.img = LoadImage(e.path);
        auto slash = e.path.find_last_of('/');
        it.name = slash == std::string::npos ? e.path : e.path.substr(slash + 1);
        it.cw = e.cell_w, it.ch = e.cell_h;
        // The height is settled first because the guessed width depends on it: a 64 x 16 picture
        // becomes four 16 x 16 cells, while 50 x 16 does not divide evenly and stays one frame.
        if (it.ch == 0) it.ch = it.img.height;
        if (it.cw == 0) it.cw = (it.img.width % it.ch == 0) ? it.ch : it.img.width;
        if (it.img.width % it.cw || it.img.height % it.ch) Fail(e.path, "the picture is not a whole number of cells");
        it.frames = (it.img.width / it.cw) * (it.img.height / it.ch);
        items.push_back(std::move(it));
    }
    const int pad = 4 * scale, label = 8 * scale;
    // Lay out: each picture starts a new block of rows.
    struct Place {
        int item, frame, x, y;
    };
    std::vector<Place> places;
    std::vector<std::pair<int, int>> captions;
    int y = pad, width = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        captions.push_back({pad, y});
        y += label;
        int x = pad, row_h = it.ch * scale + label;
        for (int f = 0; f < it.frames; ++f) {
            // The test x > pad lets a cell wider than max_width stand alone on its row, so the
            // sheet can exceed max_width. With scale 2, 16-pixel cells and max_width 100, cells go
            // at x = 8 and 48; a third at 88 would need 128 and wraps.
            if (x + it.cw * scale + pad > max_width && x > pad) {
                x = pad;
                y += row_h + pad / 2;
            }
            places.push_back({int(k), f, x, y});
            x += it.cw * scale + pad;
            width = std::max(width, x);
        }
        y += row_h + pad;
    }
    if (width > 16384 || y > 16384) Fail("", "the sheet would be larger than 16384 pixels a side; use a smaller scale");
    // With no entries this still gives a sheet 64 pixels wide and one pad high.
    Image out(std::max(width, 64), y, Rgba{54, 52, 64, 255});
    for (std::size_t k = 0; k < items.size(); ++k)
        DrawTinyText(out, captions[k].first, captions[k].second, items[k].name, Rgba{240, 232, 200, 255}, scale);
    for (const Place& p : places) {
        const Item& it = items[std::size_t(p.item)];
        int per_row = it.img.width / it.cw;
        // Frames count along the rows of the source: with four cells of 16 x 16 per row, frame 5
        // starts at (16, 16).
        int sx = (p.frame % per_row) * it.cw, sy = (p.frame / per_row) * it.ch;
        for (int j = 0; j < it.ch * scale; ++j)
            for (int i = 0; i < it.cw * scale; ++i) {
                // Each checker square covers 4 x 4 source pixels. It is stored before the frame is
                // blended, so it shows through wherever the frame is transparent.
                bool light = ((i / (4 * scale)) + (j / (4 * scale))) % 2;
                Rgba bg = light ? Rgba{112, 110, 124, 255} : Rgba{92, 90, 104, 255};
                out.At(p.x + i, p.y + j) = bg;
                out.Blend(p.x + i, p.y + j, it.img.At(sx + i / scale, sy + j / scale));
            }
        DrawTinyText(out, p.x, p.y + it.ch * scale + scale, std::to_string(p.frame), Rgba{180, 200, 230, 255}, scale);
    }
    return out;
}

}  // namespace kwtools::art
