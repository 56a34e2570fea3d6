/*
 * Turns the glyph grids of a GlyphSource into the bytes of a TrueType file. Each grid is traced
 * into closed contours in source pixels, scaled to font units, measured and encoded; the per-glyph
 * results then feed every table that needs counts, extremes or advances. The tables gather in a
 * map keyed by tag and are laid out at the end. The order matters: glyph numbers are fixed before
 * the outlines and the character map are made, and the whole-file checksum goes in last, once all
 * other bytes stand. Input that cannot be expressed ends in a SourceError.
 */
#include "tools/fontgen/truetype.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <string>

namespace kwtools::fontgen {

namespace {

// Directions counter-clockwise: east, north, west, south.
constexpr int DX[4] = {1, 0, -1, 0};
// Adding 1 to a direction turns left and adding 3 turns right, modulo 4; TraceGlyph relies on this
// order.
constexpr int DY[4] = {0, 1, 0, -1};

// One pixel side, one unit long, directed so that the ink lies on its right.
struct Edge {
    Point from;
    int dir;
    // Set once a contour has taken the edge, so each edge belongs to exactly one contour.
    bool used = false;
};

// Growing byte buffer that writes numbers most significant byte first, as the TrueType format
// requires whatever the host's byte order.
struct Bytes {
    std::vector<std::uint8_t> b;
    void U8(int v) { b.push_back(std::uint8_t(v)); }
    void U16(int v) {
        U8((v >> 8) & 255);
        U8(v & 255);
    }
    // Masking yields the two's complement form: -2 goes out as FF FE.
    void I16(int v) { U16(v & 0xFFFF); }
    void U32(std::uint32_t v) {
        U16(int(v >> 16));
        U16(int(v & 0xFFFF));
    }
    void I64(long long v) {
        U32(std::uint32_t(std::uint64_t(v) >> 32));
        U32(std::uint32_t(std::uint64_t(v) & 0xFFFFFFFFu));
    }
    // Reads exactly four characters, so a shorter tag must be padded by the caller.
    void Tag(const char* t) {
        for (int i = 0; i < 4; ++i) U8(t[i]);
    }
    // Counts from the start of this buffer, so it aligns file offsets only where the buffer itself
    // starts aligned.
    void Pad4() {
        while (b.size() % 4) U8(0);
    }
    // Overwrites four bytes that must already exist; it never grows the buffer.
    void Put32At(std::size_t at, std::uint32_t v) {
        b[at] = std::uint8_t(v >> 24);
        b[at + 1] = std::uint8_t(v >> 16);
        b[at + 2] = std::uint8_t(v >> 8);
        b[at + 3] = std::uint8_t(v);
    }
};

// Bounding box that starts inside out, so the first point added sets all four sides and x0 > x1
// means that nothing was added.
struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool Empty() const { return x0 > x1; }
    void Add(const Point& p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void Add(const Box& o) {
        // Without this test the INT_MAX and INT_MIN markers of an empty box would be taken as real
        // corners and blow up the result.
        if (o.Empty()) return;
        Add(Point{o.x0, o.y0});
        Add(Point{o.x1, o.y1});
    }
};

// A glyph ready for encoding. A blank one, such as a space, keeps an empty contour list and an
// empty box but still has its advance.
struct OutGlyph {
    std::vector<Contour> contours;  // font units
    int advance = 0;
    Box box;
    int points = 0;
};

// One simple glyph as the glyf table holds it, without padding.
std::vector<std::uint8_t> EncodeGlyph(const OutGlyph& g) {
    Bytes o;
    // A glyph without ink takes no bytes at all; its two neighbouring loca offsets are then equal,
    // which is how the format marks it.
    if (g.contours.empty()) return o.b;
    o.I16(int(g.contours.size()));
    o.I16(g.box.x0);
    o.I16(g.box.y0);
    o.I16(g.box.x1);
    o.I16(g.box.y1);
    // The format stores the index of each contour's last point, counted through the whole glyph:
    // contours of 4 and 4 points give 3 and 7.
    int end = -1;
    for (const Contour& c : g.contours) {
        end += int(c.size());
        o.U16(end);
    }
    o.U16(0);  // no instructions
    std::vector<std::uint8_t> flags, xs, ys;
    // Coordinates are stored as differences from the previous point, and this carries on from one
    // contour to the next; only the first point is relative to the origin.
    Point prev{0, 0};
    for (const Contour& c : g.contours) {
        for (const Point& p : c) {
            int dx = p.x - prev.x, dy = p.y - prev.y;
            std::uint8_t f = 1;  // on the curve
            if (dx == 0) {
                // For x, bit 0x10 without 0x02 means "same as before", so no byte is stored.
                f |= 0x10;
            } else if (dx > -256 && dx < 256) {
                // A short step stores its size in one byte and its sign in bit 0x10: -64 gives
                // flag 0x02 and byte 64, while +64 sets 0x10 as well. A step of 300 takes the
                // two-byte branch, 01 2C, with neither bit set.
                f |= 0x02;
                if (dx > 0) f |= 0x10;
                xs.push_back(std::uint8_t(dx < 0 ? -dx : dx));
            } else {
                xs.push_back(std::uint8_t((dx >> 8) & 255));
                xs.push_back(std::uint8_t(dx & 255));
            }
            // The same scheme for y, with 0x04 as the short bit and 0x20 as the same-or-positive
            // bit.
            if (dy == 0) {
                f |= 0x20;
            } else if (dy > -256 && dy < 256) {
                f |= 0x04;
                if (dy > 0) f |= 0x20;
                ys.push_back(std::uint8_t(dy < 0 ? -dy : dy));
            } else {
                ys.push_back(std::uint8_t((dy >> 8) & 255));
                ys.push_back(std::uint8_t(dy & 255));
            }
            flags.push_back(f);
            prev = p;
        }
    }
    // Runs of equal flags use the repeat bit.
    for (std::size_t i = 0; i < flags.size();) {
        std::size_t j = i + 1;
        while (j < flags.size() && flags[j] == flags[i] && j - i < 256) ++j;
        std::size_t run = j - i;
        if (run >= 2) {
            o.U8(flags[i] | 0x08);
            // The byte counts the further copies, not the total, so five equal flags store 4. A
            // run stops at 256, which makes 255 the largest count and keeps it within a byte.
            o.U8(int(run - 1));
        } else {
            o.U8(flags[i]);
        }
        i = j;
    }
    // All x bytes must come before all y bytes; a reader finds where each list ends only by
    // walking the flags.
    o.b.insert(o.b.end(), xs.begin(), xs.end());
    o.b.insert(o.b.end(), ys.begin(), ys.end());
    return o.b;
}

void PutUtf16(Bytes& o, const std::string& s) {
    // Each byte becomes one 16-bit unit, so the result is exactly twice as long as the string,
    // which the name records count on. The unsigned type keeps byte E9 as 00E9; a signed char
    // would be widened to FFE9.
    for (unsigned char c : s) o.U16(c);
}

std::string PostScriptName(const GlyphSource& src) {
    std::string n;
    // Keeps printable ASCII except spaces and the delimiters PostScript reserves: family "My Face"
    // with style "Bold" gives "MyFace-Bold".
    for (char c : src.family + "-" + src.style)
        if (c > 32 && c < 127 && std::string("[](){}<>/%").find(c) == std::string::npos) n += c;
    return n.substr(0, 63);
}

// Top of the ink of a glyph in source pixels above the baseline, or 0.
int InkTop(const GlyphSource& src, int code) {
    const Glyph* g = src.Find(code);
    if (!g) return 0;
    // Rows run downwards, so the first ink met is the highest. With the baseline at 10 and ink
    // first in row 3 the result is 7, the upper side of that row.
    for (int y = 0; y < src.rows; ++y)
        for (int x = 0; x < g->width; ++x)
            if (g->Ink(x, y)) return src.baseline - y;
    return 0;
}

}  // namespace

std::uint32_t TableChecksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; i += 4) {
        std::uint32_t w = 0;
        // Bytes past the end count as zero, so a table has the same checksum with or without its
        // padding.
        for (std::size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < size ? data[i + k] : 0u);
        // Wraps modulo 2^32, as the format defines the sum.
        sum += w;
    }
    return sum;
}

// Collects every pixel side that parts ink from blank, then links the sides end to end into loops.
// A single pixel standing on the baseline at column 0 gives (0,1), (1,1), (1,0), (0,0), which is
// clockwise.
std::vector<Contour> TraceGlyph(const Glyph& glyph, int baseline) {
    int h = int(glyph.rows.size());
    // Everything outside the grid counts as blank, so ink at the border still gets a side there
    // and every outline closes.
    auto ink = [&](int x, int r) { return x >= 0 && r >= 0 && x < glyph.width && r < h && glyph.Ink(x, r); };
    std::vector<Edge> edges;
    for (int r = 0; r < h; ++r) {
        int top = baseline - r, bottom = top - 1;
        for (int x = 0; x < glyph.width; ++x) {
            if (!ink(x, r)) continue;
            // A side shared by two ink pixels is never added, so only the boundary remains.
            if (!ink(x - 1, r)) edges.push_back({{x, bottom}, 1});      // left side, going up
            if (!ink(x, r - 1)) edges.push_back({{x, top}, 0});         // top, going right
            if (!ink(x + 1, r)) edges.push_back({{x + 1, top}, 3});     // right side, going down
            if (!ink(x, r + 1)) edges.push_back({{x + 1, bottom}, 2});  // bottom, going left
        }
    }
    // Edges by starting point. A point has two of them where two pixels touch only at a corner,
    // and the turn order below decides between them.
    std::map<std::pair<int, int>, std::vector<std::size_t>> starts;
    for (std::size_t i = 0; i < edges.size(); ++i) starts[{edges[i].from.x, edges[i].from.y}].push_back(i);

    std::vector<Contour> out;
    // Each edge still unused begins a new contour, so separate shapes and holes all get their own.
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (edges[first].used) continue;
        Contour c;
        std::size_t e = first;
        while (!edges[e].used) {
            edges[e].used = true;
            const Edge& cur = edges[e];
            Point to{cur.from.x + DX[cur.dir], cur.from.y + DY[cur.dir]};
            const std::vector<std::size_t>& next = starts[{to.x, to.y}];
            // Prefer the right turn, then straight on, then left: pixels
            // touching at a corner stay apart.
            std::size_t pick = SIZE_MAX;
            for (int turn : {3, 0, 1}) {
                int want = (cur.dir + turn) % 4;
                // The first edge is accepted although it is used: coming back to it closes the
                // loop, and lets the corner at the starting point be judged like the others.
                for (std::size_t n : next)
                    if (edges[n].dir == want && (!edges[n].used || n == first)) {
                        pick = n;
                        break;
                    }
                if (pick != SIZE_MAX) break;
            }
            if (pick == SIZE_MAX) break;  // cannot happen on a closed boundary
            // Only a change of direction leaves a point, so a bar three pixels long still has four
            // points.
            if (edges[pick].dir != cur.dir) c.push_back(to);
            e = pick;
        }
        out.push_back(c);
    }
    return out;
}

// With a pixel size of 16 the em is 1024 units, so at that size 64 units cover one screen pixel,
// and a source pixel with scale 2 covers 128 units, or two.
int UnitsPerEm(const GlyphSource& src) { return src.pixel_size * 64; }

std::vector<std::uint8_t> BuildTrueType(const GlyphSource& src) {
    if (src.family.empty()) throw SourceError(src.path, 0, "a TrueType face needs a family in the header");
    if (src.pixel_size <= 0) throw SourceError(src.path, 0, "a TrueType face needs a pixel-size in the header");
    if (src.ascent <= 0) throw SourceError(src.path, 0, "a TrueType face needs an ascent in the header");
    const int upem = UnitsPerEm(src);
    const int unit = src.pixel_scale * 64;  // font units per source pixel
    // These heights end up in signed 16-bit fields. With a pixel-scale of 2 the unit is 128, so
    // 255 source pixels pass (32640) and 256 do not (32768).
    if (std::max({src.ascent, src.descent, src.line_gap, src.rows}) * unit > 32767)
        throw SourceError(src.path, 0, "the face is too large for its pixel-scale");

    // Glyph 0 is .notdef, a hollow box; then every drawn char by code.
    Glyph notdef;
    {
        // Takes the size of 'H' where there is one, so that the box matches the capitals.
        int w = src.fixed_width ? src.fixed_width : std::max(3, src.Find('H') ? src.Find('H')->width : src.rows / 2);
        int top = std::max(0, src.baseline - std::max(2, InkTop(src, 'H') ? InkTop(src, 'H') : src.ascent));
        notdef.width = w;
        notdef.rows.assign(std::size_t(src.rows), std::string(std::size_t(w), '.'));
        // Leaves the last column blank as a gap: a width of 6 draws columns 0 to 4.
        int x1 = std::max(1, w - 2);
        for (int r = top; r < src.baseline; ++r)
            for (int x = 0; x <= x1; ++x)
                if (r == top || r == src.baseline - 1 || x == 0 || x == x1) notdef.rows[std::size_t(r)][std::size_t(x)] = '#';
        notdef.advance = w + src.spacing;
    }
    std::vector<const Glyph*> order{&notdef};
    std::map<int, int> glyph_of_code;
    for (const auto& [code, g] : src.glyphs) {
        glyph_of_code[code] = int(order.size());
        order.push_back(&g);
    }
    // An alias only maps a second code to an existing glyph number and adds no outline. at()
    // throws if the target has no number yet, where operator[] would quietly yield glyph 0.
    for (const auto& [from, to] : src.aliases) glyph_of_code[from] = glyph_of_code.at(to);
    if (order.size() > 0xFFFE) throw SourceError(src.path, 0, "too many glyphs");

    std::vector<OutGlyph> out(order.size());
    Box all;
    int max_points = 0, max_contours = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        OutGlyph& og = out[i];
        og.advance = order[i]->advance * unit;
        // The contours are copies, so they can be scaled to font units in place.
        for (Contour c : TraceGlyph(*order[i], src.baseline)) {
            for (Point& p : c) {
                p.x *= unit;
                p.y *= unit;
                og.box.Add(p);
            }
            og.points += int(c.size());
            og.contours.push_back(std::move(c));
        }
        all.Add(og.box);
        max_points = std::max(max_points, og.points);
        max_contours = std::max(max_contours, int(og.contours.size()));
        if (og.advance > 0xFFFF || (!og.box.Empty() && (og.box.x1 > 32767 || og.box.y1 > 32767 || og.box.y0 < -32768)))
            throw SourceError(src.path, order[i]->line, "glyph is too large");
    }
    // The markers of an empty box must not reach the head and OS/2 tables.
    if (all.Empty()) all = Box{0, 0, 0, 0};

    const int num_glyphs = int(order.size());
    const int ascender = src.ascent * unit, descender = -src.descent * unit, line_gap = src.line_gap * unit;
    // Fixed pitch only when every glyph really advances alike.
    bool fixed = src.fixed_width != 0;
    // Compared with .notdef, whose advance is therefore part of the test.
    for (const OutGlyph& g : out) fixed = fixed && g.advance == out[0].advance;
    const bool bold = src.weight >= 600;

    std::map<std::string, std::vector<std::uint8_t>> tables;

    // glyf and loca (long offsets).
    {
        Bytes glyf, loca;
        for (const OutGlyph& g : out) {
            // Taken before the glyph is appended, so it is the glyph's start. The extra entry
            // after the loop gives the last glyph its end, as lengths are read as differences.
            loca.U32(std::uint32_t(glyf.b.size()));
            std::vector<std::uint8_t> e = EncodeGlyph(g);
            glyf.b.insert(glyf.b.end(), e.begin(), e.end());
            glyf.Pad4();
        }
        loca.U32(std::uint32_t(glyf.b.size()));
        tables["glyf"] = glyf.b;
        tables["loca"] = loca.b;
    }

    // hmtx and the horizontal extremes for hhea.
    int adv_max = 0, min_lsb = INT_MAX, min_rsb = INT_MAX, max_extent = INT_MIN;
    // Wider than int because tens of thousands of advances near 65535 would overflow 32 bits.
    long long adv_sum = 0;
    int adv_count = 0;
    {
        Bytes hmtx;
        for (const OutGlyph& g : out) {
            int lsb = g.box.Empty() ? 0 : g.box.x0;
            hmtx.U16(g.advance);
            hmtx.I16(lsb);
            adv_max = std::max(adv_max, g.advance);
            if (g.advance > 0) {
                adv_sum += g.advance;
                ++adv_count;
            }
            // Blank glyphs have no side bearings, so they stay out of the extremes.
            if (!g.box.Empty()) {
                min_lsb = std::min(min_lsb, lsb);
                min_rsb = std::min(min_rsb, g.advance - g.box.x1);
                max_extent = std::max(max_extent, g.box.x1);
            }
        }
        if (min_lsb == INT_MAX) min_lsb = min_rsb = max_extent = 0;
        tables["hmtx"] = hmtx.b;
    }

    // head (checkSumAdjustment filled in at the end).
    {
        Bytes h;
        h.U32(0x00010000);
        h.U32(0x00010000);  // font revision 1.0
        // Must be zero while the checksums are taken; the real value overwrites it at the very
        // end.
        h.U32(0);           // checkSumAdjustment
        h.U32(0x5F0F3CF5);
        h.U16(0x000B);  // baseline at 0, lsb at 0, integer scaling
        h.U16(upem);
        // Counted in seconds from the start of 1904, the epoch of the format.
        const long long stamp = 3786912000LL;  // 2024-01-01, fixed so that builds repeat
        h.I64(stamp);
        h.I64(stamp);
        h.I16(all.x0);
        h.I16(all.y0);
        h.I16(all.x1);
        h.I16(all.y1);
        // Comes from the same flag as the bold or regular bit in OS/2, so the two tables agree.
        h.U16(bold ? 1 : 0);
        h.U16(std::max(1, src.pixel_size));  // lowestRecPPEM
        h.I16(2);
        // Has to match the 32-bit offsets written to loca.
        h.I16(1);  // long loca
        h.I16(0);
        tables["head"] = h.b;
    }

    // hhea.
    {
        Bytes h;
        h.U32(0x00010000);
        h.I16(ascender);
        h.I16(descender);
        h.I16(line_gap);
        h.U16(adv_max);
        h.I16(min_lsb);
        h.I16(min_rsb);
        h.I16(max_extent);
        h.I16(1);
        h.I16(0);
        h.I16(0);
        for (int i = 0; i < 4; ++i) h.I16(0);
        h.I16(0);
        // Number of full advance and bearing pairs in hmtx. It equals the glyph count because a
        // pair is written for each glyph, even in a fixed-pitch face.
        h.U16(num_glyphs);
        tables["hhea"] = h.b;
    }

    // The control value program turns on dropout control. Having one also
    // tells renderers that the face is hinted as it stands, so no automatic
    // hinter bends its pixel-exact outlines.
    const std::vector<std::uint8_t> prep = {0xB8, 0x01, 0xFF, 0x85,  // PUSHW 511, SCANCTRL
                                            0xB0, 0x04, 0x8D};       // PUSHB 4, SCANTYPE
    tables["prep"] = prep;

    // maxp 1.0.
    {
        Bytes m;
        m.U32(0x00010000);
        m.U16(num_glyphs);
        m.U16(max_points);
        m.U16(max_contours);
        m.U16(0);
        m.U16(0);
        m.U16(2);  // zones
        m.U16(0);  // twilight points
        m.U16(0);  // storage
        m.U16(0);  // function defs
        m.U16(0);  // instruction defs
        m.U16(2);  // stack elements
        m.U16(0);  // size of glyph instructions
        m.U16(0);
        m.U16(0);
        tables["maxp"] = m.b;
    }

    // OS/2 version 4.
    {
        int first = glyph_of_code.empty() ? 0 : glyph_of_code.begin()->first;
        int last = glyph_of_code.empty() ? 0 : glyph_of_code.rbegin()->first;
        Bytes o;
        o.U16(4);
        // Average over the glyphs with a positive advance only.
        o.I16(adv_count ? int(adv_sum / adv_count) : 0);
        o.U16(src.weight);
        o.U16(5);  // medium width
        o.U16(0);  // installable embedding
        int sub = upem * 65 / 100, sub_off = upem * 14 / 100, sup_off = upem * 48 / 100;
        o.I16(sub);
        o.I16(sub);
        o.I16(0);
        o.I16(sub_off);
        o.I16(sub);
        o.I16(sub);
        o.I16(0);
        o.I16(sup_off);
        o.I16(unit);                                      // strikeout size
        // Half the height of 'x', or of 'H' when 'x' has no height: 5 pixels at 64 units give 160.
        o.I16(std::max(1, InkTop(src, 'x') ? InkTop(src, 'x') : InkTop(src, 'H')) * unit / 2);  // strikeout position
        o.I16(0);                                         // family class
        const int panose[10] = {2, 0, bold ? 8 : 5, fixed ? 9 : 0, 0, 0, 0, 0, 0, 0};
        for (int p : panose) o.U8(p);
        o.U32(1);  // Basic Latin
        o.U32(0);
        o.U32(0);
        o.U32(0);
        o.Tag("KWRN");
        o.U16((bold ? 0x20 : 0x40) | 0x80);  // bold or regular; use the typo metrics
        o.U16(first);
        o.U16(std::min(last, 0xFFFF));
        o.I16(ascender);
        o.I16(descender);
        o.I16(line_gap);
        // These two also cover the tallest and deepest ink, since renderers may clip at them. The
        // descent is stored as a positive number here, unlike the typographic one above.
        o.U16(std::max(ascender, all.y1));
        o.U16(std::max(-descender, -all.y0));
        o.U32(1);  // Latin 1
        o.U32(0);
        o.I16(InkTop(src, 'x') * unit);
        o.I16(InkTop(src, 'H') * unit);
        o.U16(0);
        o.U16(32);
        o.U16(1);
        tables["OS/2"] = o.b;
    }

    // cmap: format 4 for Unicode and Windows, one segment per run of codes
    // whose glyph numbers run alongside.
    {
        struct Seg {
            int start, end, delta;
        };
        std::vector<Seg> segs;
        for (const auto& [code, gid] : glyph_of_code) {
            // A run goes on only while code and glyph number rise together. If codes 32 to 126 are
            // glyphs 1 to 95, the delta is -31 throughout and one segment holds them; an alias
            // from 160 to 32 has delta -159 and gets its own.
            if (!segs.empty() && segs.back().end == code - 1 && segs.back().delta == gid - code) {
                segs.back().end = code;
            } else {
                segs.push_back({code, code, gid - code});
            }
        }
        // The format demands a last segment ending at 0xFFFF. Its delta of 1 wraps to 0, so that
        // code maps to .notdef.
        segs.push_back({0xFFFF, 0xFFFF, 1});
        int n = int(segs.size());
        // Largest power of two not above n, for the binary search fields: five segments give 4 and
        // 2, hence a search range of 8, a selector of 2 and a range shift of 2.
        int pow2 = 1, log2 = 0;
        while (pow2 * 2 <= n) {
            pow2 *= 2;
            ++log2;
        }
        Bytes sub;
        sub.U16(4);
        // 16 bytes of fixed fields, counting the pad word between the end and start codes, plus
        // four arrays of 2 bytes per segment.
        sub.U16(16 + 8 * n);
        sub.U16(0);
        sub.U16(2 * n);
        sub.U16(2 * pow2);
        sub.U16(log2);
        sub.U16(2 * n - 2 * pow2);
        for (const Seg& s : segs) sub.U16(s.end);
        sub.U16(0);
        for (const Seg& s : segs) sub.U16(s.start);
        for (const Seg& s : segs) sub.U16(s.delta & 0xFFFF);
        // A range offset of zero tells the reader to find the glyph as code plus delta, so no
        // glyph array follows.
        for (int i = 0; i < n; ++i) sub.U16(0);
        Bytes c;
        c.U16(0);
        c.U16(2);
        c.U16(0);
        c.U16(3);
        // Both encoding records point at the same subtable, which starts after the 4-byte header
        // and two records of 8 bytes.
        c.U32(20);
        c.U16(3);
        c.U16(1);
        c.U32(20);
        c.b.insert(c.b.end(), sub.b.begin(), sub.b.end());
        tables["cmap"] = c.b;
    }

    // name: Windows, Unicode, US English.
    {
        const std::string full = src.style == "Regular" ? src.family : src.family + " " + src.style;
        // Readers expect the records in rising order of id, so an added name must go in its place.
        const std::vector<std::pair<int, std::string>> names = {
            {0, "Drawn for the game Kip Wren."},
            {1, src.family},
            {2, src.style},
            {3, "KipWren: " + full + ": 1.0"},
            {4, full},
            {5, "Version 1.0"},
            {6, PostScriptName(src)},
        };
        Bytes strings;
        Bytes n;
        n.U16(0);
        n.U16(int(names.size()));
        // Where the strings begin: after the 6-byte header and 12 bytes per record. The offsets in
        // the records count from there.
        n.U16(6 + 12 * int(names.size()));
        for (const auto& [id, text] : names) {
            n.U16(3);
            n.U16(1);
            n.U16(0x0409);
            n.U16(id);
            n.U16(int(text.size() * 2));
            n.U16(int(strings.b.size()));
            PutUtf16(strings, text);
        }
        n.b.insert(n.b.end(), strings.b.begin(), strings.b.end());
        tables["name"] = n.b;
    }

    // post 3.0: no glyph names.
    {
        Bytes p;
        p.U32(0x00030000);
        p.U32(0);
        // Underline position, negative because it lies below the baseline: a descent of 3 at 64
        // units gives -96.
        p.I16(-std::max(1, src.descent) * unit / 2);
        p.I16(unit);
        p.U32(fixed ? 1 : 0);
        for (int i = 0; i < 4; ++i) p.U32(0);
        tables["post"] = p.b;
    }

    // The file: offset table, table records sorted by tag, tables 4-aligned.
    Bytes f;
    const int count = int(tables.size());
    // The same search fields as in cmap, in units of 16-byte records: 11 tables give 128, 3 and
    // 48.
    int pow2 = 1, log2 = 0;
    while (pow2 * 2 <= count) {
        pow2 *= 2;
        ++log2;
    }
    f.U32(0x00010000);
    f.U16(count);
    f.U16(pow2 * 16);
    f.U16(log2);
    f.U16(count * 16 - pow2 * 16);
    // The first table follows the 12-byte header and the records. This is a multiple of 4, so the
    // padding below keeps every table aligned.
    std::size_t offset = 12 + 16 * std::size_t(count);
    std::size_t head_at = 0;
    for (const auto& [tag, data] : tables) {  // std::map keeps tags in byte order
        f.Tag(tag.c_str());
        f.U32(TableChecksum(data.data(), data.size()));
        f.U32(std::uint32_t(offset));
        // The true length without padding, while the running offset is rounded up to 4: a table of
        // 7 bytes advances it by 8.
        f.U32(std::uint32_t(data.size()));
        if (tag == "head") head_at = offset;
        offset += (data.size() + 3) & ~std::size_t(3);
    }
    // Must walk the map in the same order and pad the same way as the loop above, or the recorded
    // offsets would miss their tables.
    for (const auto& [tag, data] : tables) {
        f.b.insert(f.b.end(), data.begin(), data.end());
        f.Pad4();
    }
    // The field lies 8 bytes into head and is still zero here, so adding this difference makes the
    // words of the whole file sum to the constant. Any byte changed afterwards would break that
    // sum.
    f.Put32At(head_at + 8, 0xB1B0AFBAu - TableChecksum(f.b.data(), f.b.size()));
    return f.b;
}

}  // namespace kwtools::fontgen
