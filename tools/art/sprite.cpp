/*
 * Turns a text description of a sprite into a one-row strip of frames. MakeSprite reads the source
 * line by line into a SpriteDoc, where each frame is a grid of key characters, and paints only
 * after the last line. Keeping characters rather than colours lets a frame be copied from an
 * earlier one and edited by operations. Order in the source matters: cell and frames come before
 * the first frame, keys before the grids that use them, and a source frame before its copies.
 * Outlines are added while painting and never enter the grids.
 */
#include "sprite.h"

#include <map>

#include "palette.h"

namespace kwtools::art {
namespace {

using Grid = std::vector<std::string>;

// key_colour is what gets painted; key_ref keeps the text of the reference so that a selective
// outline can find the ramp behind a key. An outline_key of 0 means no outline.
struct SpriteDoc {
    Palette palette;
    int cw = 0, ch = 0, frames = 0;
    std::map<char, std::string> key_ref;  // key -> colour reference text
    std::map<char, Rgba> key_colour;
    char outline_key = 0;
    bool selective = false;
    std::map<int, Grid> grids;
};

// On entry i is the line before the grid, and on return it is the last row read, so the caller's
// own ++i moves to the next command. Empty lines are skipped and indentation is dropped, but each
// row must then be exactly w characters. The indexing after the end check relies on Fail not
// returning.
Grid ReadGrid(const std::vector<Line>& lines, std::size_t& i, int w, int h, const Line& head) {
    Grid g;
    while (int(g.size()) < h) {
        ++i;
        if (i >= lines.size())
            Fail(head.Where(), "the grid ends after " + std::to_string(g.size()) + " of " + std::to_string(h) + " rows");
        const Line& l = lines[i];
        if (l.text.empty()) continue;
        std::string row = l.text.substr(l.text.find_first_not_of(" \t"));
        if (int(row.size()) != w)
            Fail(l.Where(), "a row of the grid has " + std::to_string(row.size()) + " characters; the cell is " +
                                std::to_string(w) + " wide");
        for (char c : row)
            if (c == ' ' || c == '\t') Fail(l.Where(), "blanks inside a grid row");
        g.push_back(row);
    }
    return g;
}

// '.' is an empty cell in any grid, while '_' is accepted only in an overlay, where it erases.
// Painting looks colours up with operator[], which would quietly add an entry for an undefined
// key, so such keys must be stopped here.
void CheckKeys(const SpriteDoc& d, const Grid& g, const Line& head, bool overlay) {
    for (std::size_t r = 0; r < g.size(); ++r)
        for (char c : g[r]) {
            if (c == '.' || (overlay && c == '_')) continue;
            if (!d.key_colour.count(c))
                Fail(head.Where(), "row " + std::to_string(r + 1) + " of the grid uses '" + std::string(1, c) +
                                       "', which no key line defines");
        }
}

}  // namespace

Image MakeSprite(const std::string& path) {
    std::vector<Line> lines = ReadSource(path);
    SpriteDoc d;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.words.empty()) continue;
        const std::string& cmd = l.words[0];
        const auto& w = l.words;
        if (cmd == "palette") {
            if (w.size() != 2) Fail(l.Where(), "palette needs one path");
            d.palette.LoadFrom(l, JoinPath(DirOf(path), w[1]));
        } else if (cmd == "cell") {
            if (w.size() != 3) Fail(l.Where(), "cell WIDTH HEIGHT");
            d.cw = ParseInt(l, w[1]);
            d.ch = ParseInt(l, w[2]);
            if (d.cw < 1 || d.ch < 1 || d.cw > 1024 || d.ch > 1024) Fail(l.Where(), "a cell is 1 to 1024 pixels a side");
        } else if (cmd == "frames") {
            if (w.size() != 2) Fail(l.Where(), "frames COUNT");
            d.frames = ParseInt(l, w[1]);
            if (d.frames < 1 || d.frames > 256) Fail(l.Where(), "a strip has 1 to 256 frames");
        } else if (cmd == "key") {
            if (w.size() != 3 || w[1].size() != 1) Fail(l.Where(), "key CHAR COLOUR");
            char c = w[1][0];
            if (c == '.' || c == '_' || c == '#') Fail(l.Where(), std::string("'") + c + "' is reserved and cannot be a key");
            d.key_ref[c] = w[2];
            // The colour is resolved now, with the palette as loaded so far. Defining a key again
            // replaces its colour in all frames, including those already read, because painting
            // comes last.
            d.key_colour[c] = d.palette.Colour(l, w[2]);
        } else if (cmd == "outline") {
            if (w.size() < 2 || w.size() > 3 || w[1].size() != 1) Fail(l.Where(), "outline CHAR [selective]");
            if (!d.key_colour.count(w[1][0])) Fail(l.Where(), "the outline key must be defined first");
            d.outline_key = w[1][0];
            if (w.size() == 3) {
                if (w[2] != "selective") Fail(l.Where(), "outline CHAR [selective]");
                d.selective = true;
            }
        } else if (cmd == "frame") {
            if (d.cw == 0 || d.frames == 0) Fail(l.Where(), "cell and frames come before the first frame");
            if (w.size() < 2) Fail(l.Where(), "frame INDEX");
            int idx = ParseInt(l, w[1]);
            if (idx < 0 || idx >= d.frames)
                Fail(l.Where(), "frame " + std::to_string(idx) + " is outside the strip of " + std::to_string(d.frames));
            if (d.grids.count(idx)) Fail(l.Where(), "frame " + std::to_string(idx) + " is drawn twice");
            Grid g;
            if (w.size() == 2) {
                g = ReadGrid(lines, i, d.cw, d.ch, l);
                CheckKeys(d, g, l, false);
            } else {
                if (w[2] != "=" || w.size() < 4) Fail(l.Where(), "frame INDEX = SOURCE [operations]");
                int src = ParseInt(l, w[3]);
                // Availability goes by order in the source, not by index: frame 0 may copy frame 3
                // if frame 3 was drawn above it. A frame cannot copy itself, since it is stored
                // only at the end.
                if (!d.grids.count(src)) Fail(l.Where(), "frame " + std::to_string(src) + " is not drawn yet");
                g = d.grids[src];
                const Line head = l;
                const std::vector<std::string> ws = w;
                for (std::size_t k = 4; k < ws.size(); ++k) {
                    const std::string op = ws[k];
                    // Arguments are counted from the operation's own word, so they must be read
                    // before k is advanced past them.
                    auto arg = [&](std::size_t n) -> const std::string& {
                        if (k + n >= ws.size()) Fail(head.Where(), op + " needs more arguments");
                        return ws[k + n];
                    };
                    // Points outside the cell are dropped, so a glint near the edge loses the ends
                    // of its arms.
                    auto put = [&](int px, int py, char c) {
                        if (px >= 0 && py >= 0 && px < d.cw && py < d.ch) g[py][px] = c;
                    };
                    if (op == "mirror") {
                        for (auto& row : g) row = std::string(row.rbegin(), row.rend());
                    } else if (op == "flip") {
                        g = Grid(g.rbegin(), g.rend());
                    } else if (op == "shift") {
                        int dx = ParseInt(head, arg(1)), dy = ParseInt(head, arg(2));
                        k += 2;
                        // Cells that nothing moves into stay empty, and ink pushed over the edge
                        // is lost. A shift of 1 0 turns the row "ab.." into ".ab.".
                        Grid o(d.ch, std::string(d.cw, '.'));
                        for (int y = 0; y < d.ch; ++y)
                            for (int x = 0; x < d.cw; ++x) {
                                int sx = x - dx, sy = y - dy;
                                if (sx >= 0 && sy >= 0 && sx < d.cw && sy < d.ch) o[y][x] = g[sy][sx];
                            }
                        g = o;
                    } else if (op == "recolour" || op == "recolor") {
                        std::map<char, char> m;
                        // The list of pairs ends at the first word that is not two characters
                        // long. This works because no operation name has two characters; a new one
                        // must not either.
                        while (k + 1 < ws.size() && ws[k + 1].size() == 2) {
                            ++k;
                            char a = ws[k][0], b = ws[k][1];
                            if (b != '.' && !d.key_colour.count(b))
                                Fail(head.Where(), std::string("recolour to unknown key '") + b + "'");
                            m[a] = b;
                        }
                        if (m.empty()) Fail(head.Where(), "recolour needs pairs like ab (a becomes b)");
                        // Each cell is looked up once, by its old character, so the pairs "ab ba"
                        // swap two keys instead of merging them.
                        for (auto& row : g)
                            for (char& c : row)
                                if (m.count(c)) c = m[c];
                    } else if (op == "plot") {
                        int x = ParseInt(head, arg(1)), y = ParseInt(head, arg(2));
                        const std::string& c = arg(3);
                        if (c.size() != 1 || (c[0] != '.' && !d.key_colour.count(c[0]))) Fail(head.Where(), "plot X Y KEY");
                        put(x, y, c[0]);
                        k += 3;
                    } else if (op == "glint") {
                        int x = ParseInt(head, arg(1)), y = ParseInt(head, arg(2)), size = ParseInt(head, arg(3));
                        const std::string& c1 = arg(4);
                        const std::string& c2 = arg(5);
                        if (c1.size() != 1 || c2.size() != 1 || !d.key_colour.count(c1[0]) || !d.key_colour.count(c2[0]))
                            Fail(head.Where(), "glint X Y SIZE CENTRE ARM");
                        // Size 2 gives eight arm cells around the centre; size 0 leaves just the
                        // centre.
                        for (int s = 1; s <= size; ++s)
                            put(x + s, y, c2[0]), put(x - s, y, c2[0]), put(x, y + s, c2[0]), put(x, y - s, c2[0]);
                        put(x, y, c1[0]);
                        k += 5;
                    } else if (op == "overlay") {
                        // The overlay's rows follow the frame line and advance i, the outer line
                        // index, while k stays on the operation. Two overlays on one line
                        // therefore read their grids one after the other.
                        Grid o = ReadGrid(lines, i, d.cw, d.ch, head);
                        CheckKeys(d, o, head, true);
                        for (int y = 0; y < d.ch; ++y)
                            for (int x = 0; x < d.cw; ++x) {
                                char c = o[y][x];
                                if (c == '_') g[y][x] = '.';
                                else if (c != '.') g[y][x] = c;
                            }
                    } else {
                        Fail(head.Where(), "unknown frame operation '" + op + "'");
                    }
                }
            }
            d.grids[idx] = g;
        } else {
            Fail(l.Where(), "unknown sprite command '" + cmd + "'");
        }
    }
    if (d.frames == 0 || d.cw == 0) Fail(path, "a sprite needs cell and frames lines");
    // With 64-pixel cells the full 256 frames just fit: 64 * 256 = 16384.
    if (d.cw * d.frames > 16384) Fail(path, "the strip would be wider than 16384 pixels");
    for (int f = 0; f < d.frames; ++f)
        if (!d.grids.count(f)) Fail(path, "frame " + std::to_string(f) + " is never drawn");

    Image out(d.cw * d.frames, d.ch);
    for (int f = 0; f < d.frames; ++f) {
        const Grid& g = d.grids[f];
        for (int y = 0; y < d.ch; ++y)
            for (int x = 0; x < d.cw; ++x) {
                char c = g[y][x];
                if (c != '.') out.At(f * d.cw + x, y) = d.key_colour[c];
            }
        if (!d.outline_key) continue;
        Rgba oc = d.key_colour[d.outline_key];
        // Outside the cell counts as empty, so a neighbouring frame in the strip causes no outline
        // here. The test reads the grid and not the output, which keeps the outline one pixel
        // thick instead of growing from its own pixels.
        auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < d.cw && y < d.ch && g[y][x] != '.'; };
        for (int y = 0; y < d.ch; ++y)
            for (int x = 0; x < d.cw; ++x) {
                if (g[y][x] != '.') continue;
                bool right = ink(x + 1, y), below = ink(x, y + 1), left = ink(x - 1, y), above = ink(x, y - 1);
                // Only the four direct neighbours count; an empty cell that touches ink just at a
                // corner gets no outline.
                if (!(right || below || left || above)) continue;
                Rgba c = oc;
                // On the lit (top and left) side the outline takes the darkest
                // shade of the ink it borders instead of the outline colour.
                if (d.selective && (right || below) && !(left || above)) {
                    // When ink lies both below and to the right, the ink below decides the shade.
                    char n = below ? g[y + 1][x] : g[y][x + 1];
                    const Ramp* ramp = nullptr;
                    int index = 0;
                    // Ink drawn with the outline key itself keeps the plain outline colour, and so
                    // does ink for which RampEntry finds no ramp.
                    if (n != d.outline_key && d.palette.RampEntry(d.key_ref[n], ramp, index)) c = ramp->colours[0];
                }
                out.At(f * d.cw + x, y) = c;
            }
    }
    return out;
}

}  // namespace kwtools::art
