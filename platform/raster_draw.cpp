// The drawing routines of the raster core: filled shapes, lines and pixmap
// blits into premultiplied ARGB pixmaps.
//
// Coverage is sampled at pixel centres without anti-aliasing: a pixel is
// covered when its centre (px + 0.5, py + 0.5) lies inside the shape, with
// left and top edges inside and right and bottom edges outside. So a box from
// (0, 0) to (16, 16) covers exactly the pixels 0..15 in both directions.
//
// Blend modes, with s the source pixel tinted by the paint colour and scaled
// by the paint alpha (premultiplied) and d the target pixel:
//   Alpha  d = s + d * (1 - s.a)
//   Light  d = min(1, d + s)
//   Shade  d.rgb = d.rgb * (1 - s.a + s.rgb): the target is multiplied by the
//          source colour where the source covers it; d.a stays
//   Mask   where s.a >= 1/2: d = the source's own (straight) tinted colour,
//          opaque; elsewhere nothing
//   Solid  d = the source's straight tinted colour, opaque, whatever its
//          alpha or the paint alpha (transparent source pixels give black)
// Every mode keeps an opaque target opaque.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/raster.h"
#include "platform/raster_blit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

// ---------------------------------------------------------------------------
// Clip boxes

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Box TargetBox(const Pixmap& dst, const ClipBox& c) {
    if (dst.width <= 0 || dst.height <= 0 || dst.pixels.size() < std::size_t(dst.width) * dst.height) return {};
    long long x0 = std::max<long long>(c.x, 0), y0 = std::max<long long>(c.y, 0);
    long long x1 = std::min<long long>((long long)c.x + std::max(c.w, 0), dst.width);
    long long y1 = std::min<long long>((long long)c.y + std::max(c.h, 0), dst.height);
    if (x0 >= x1 || y0 >= y1) return {};
    return Box{int(x0), int(y0), int(x1), int(y1)};
}

// The first pixel whose centre is at or after the coordinate t, limited to
// [lo, hi].
int FirstCentreAtOrAfter(double t, int lo, int hi) {
    double v = std::ceil(t - 0.5);
    if (!(v > lo)) return lo;  // also NaN
    if (v > hi) return hi;
    return int(v);
}

// ---------------------------------------------------------------------------
// Paint

struct Ink {
    Blend blend = Blend::Alpha;
    bool plain = true;      // white, alpha 1: source pixels pass unchanged
    bool white = true;      // tint is white (alpha may be below 1)
    int a255 = 255;         // paint alpha in 0..255
    std::uint32_t ma = 65536, mr = 65536, mg = 65536, mb = 65536;  // alpha and tint*alpha, 16.16
    std::uint32_t tr = 255, tg = 255, tb = 255;                    // tint
    Pixel shape = 0xFFFFFFFFu;         // the paint colour at the paint alpha, premultiplied
    Pixel shape_opaque = 0xFFFFFFFFu;  // the paint colour, opaque
    bool visible = true;               // whether anything can change
};

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

Ink MakeInk(const Paint& p) {
    Ink k;
    k.blend = p.blend;
    k.tr = std::uint32_t(ClampByte(p.r));
    k.tg = std::uint32_t(ClampByte(p.g));
    k.tb = std::uint32_t(ClampByte(p.b));
    float a = p.alpha;
    if (!(a > 0.0f)) a = 0.0f;  // NaN draws nothing
    if (a > 1.0f) a = 1.0f;
    k.a255 = int(a * 255.0f + 0.5f);
    auto mul = [&](std::uint32_t t) {
        return std::uint32_t((std::uint64_t(t) * std::uint64_t(k.a255) * 65536u + 32512u) / 65025u);
    };
    k.ma = mul(255);
    k.mr = mul(k.tr);
    k.mg = mul(k.tg);
    k.mb = mul(k.tb);
    k.white = k.tr == 255 && k.tg == 255 && k.tb == 255;
    k.plain = k.white && k.a255 == 255;
    k.shape = Premultiply(k.a255, int(k.tr), int(k.tg), int(k.tb));
    k.shape_opaque = MakePixel(255, int(k.tr), int(k.tg), int(k.tb));
    switch (k.blend) {
        case Blend::Solid: k.visible = true; break;
        case Blend::Mask: k.visible = k.a255 >= 128; break;
        default: k.visible = k.a255 > 0; break;
    }
    return k;
}

inline std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline Pixel Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source pixel tinted by the paint colour and scaled by its alpha.
inline Pixel TintScale(Pixel s, const Ink& k) {
    std::uint32_t a = ((s >> 24) * k.ma + 32768u) >> 16;
    std::uint32_t r = (((s >> 16) & 255u) * k.mr + 32768u) >> 16;
    std::uint32_t g = (((s >> 8) & 255u) * k.mg + 32768u) >> 16;
    std::uint32_t b = ((s & 255u) * k.mb + 32768u) >> 16;
    return Pack(a, std::min(r, a), std::min(g, a), std::min(b, a));
}

inline Pixel OverPixel(Pixel d, Pixel s) {
    std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    std::uint32_t inv = 255 - a;
    std::uint32_t ra = std::min(255u, a + Div255((d >> 24) * inv));
    std::uint32_t rr = std::min(255u, ((s >> 16) & 255u) + Div255(((d >> 16) & 255u) * inv));
    std::uint32_t rg = std::min(255u, ((s >> 8) & 255u) + Div255(((d >> 8) & 255u) * inv));
    std::uint32_t rb = std::min(255u, (s & 255u) + Div255((d & 255u) * inv));
    return Pack(ra, rr, rg, rb);
}

inline Pixel AddPixel(Pixel d, Pixel s) {
    if (s == 0) return d;
    std::uint32_t ra = std::min(255u, (d >> 24) + (s >> 24));
    std::uint32_t rr = std::min(255u, ((d >> 16) & 255u) + ((s >> 16) & 255u));
    std::uint32_t rg = std::min(255u, ((d >> 8) & 255u) + ((s >> 8) & 255u));
    std::uint32_t rb = std::min(255u, (d & 255u) + (s & 255u));
    return Pack(ra, rr, rg, rb);
}

inline Pixel MultiplyPixel(Pixel d, Pixel s) {
    std::uint32_t a = s >> 24;
    if (a == 0) return d;
    std::uint32_t keep = 255 - a;
    std::uint32_t fr = std::min(255u, keep + ((s >> 16) & 255u));
    std::uint32_t fg = std::min(255u, keep + ((s >> 8) & 255u));
    std::uint32_t fb = std::min(255u, keep + (s & 255u));
    return Pack(d >> 24, Div255(((d >> 16) & 255u) * fr), Div255(((d >> 8) & 255u) * fg), Div255((d & 255u) * fb));
}

// The straight colour of s tinted by the paint colour, made opaque.
inline Pixel OpaqueTinted(Pixel s, const Ink& k) {
    std::uint32_t a = s >> 24;
    if (a == 0) return 0xFF000000u;
    std::uint32_t r = (s >> 16) & 255u, g = (s >> 8) & 255u, b = s & 255u;
    if (a == 255) {
        if (k.white) return s;
        return Pack(255, Div255(r * k.tr), Div255(g * k.tg), Div255(b * k.tb));
    }
    std::uint32_t half = a / 2;
    r = std::min(255u, (r * k.tr + half) / a);
    g = std::min(255u, (g * k.tg + half) / a);
    b = std::min(255u, (b * k.tb + half) / a);
    return Pack(255, r, g, b);
}

// ---------------------------------------------------------------------------
// Rows of source pixels onto target pixels

void OverRowPlain(Pixel* d, const Pixel* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i am = _mm_and_si128(sv, amask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(am, amask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
            continue;
        }
        __m128i clear = _mm_cmpeq_epi32(am, zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        sv = _mm_andnot_si128(clear, sv);  // a pixel without alpha adds nothing
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i a = _mm_srli_epi32(sv, 24);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        __m128i inv = _mm_sub_epi16(c255, a);
        __m128i invlo = _mm_unpacklo_epi32(inv, inv);
        __m128i invhi = _mm_unpackhi_epi32(inv, inv);
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), invlo);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), invhi);
        lo = _mm_add_epi16(lo, c128);
        hi = _mm_add_epi16(hi, c128);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        __m128i res = _mm_adds_epu8(_mm_packus_epi16(lo, hi), sv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), res);
    }
#endif
    for (; i < n; ++i) d[i] = OverPixel(d[i], s[i]);
}

// Source pixels (step +1 or -1 through s) onto n target pixels.
void CompositeRow(Pixel* d, const Pixel* s, int n, int step, const Ink& k) {
    if (n <= 0) return;
    switch (k.blend) {
        case Blend::Alpha:
            if (k.plain) {
                if (step == 1) {
                    OverRowPlain(d, s, n);
                } else {
                    for (int i = 0; i < n; ++i, s += step) d[i] = OverPixel(d[i], *s);
                }
            } else if (k.white) {
                // Alpha only: all channels by the same factor.
                const std::uint32_t ma = k.ma;
                for (int i = 0; i < n; ++i, s += step) {
                    Pixel p = *s;
                    if ((p >> 24) == 0) continue;
                    std::uint32_t rb = (p & 0x00FF00FFu) * (ma >> 8);
                    std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * (ma >> 8);
                    // ma >> 8 is at most 256: 8.8 fixed point, lanes stay in 16 bits.
                    rb = ((rb + 0x00800080u) >> 8) & 0x00FF00FFu;
                    ag = (ag + 0x00800080u) & 0xFF00FF00u;
                    d[i] = OverPixel(d[i], rb | ag);
                }
            } else {
                for (int i = 0; i < n; ++i, s += step) {
                    Pixel p = *s;
                    if ((p >> 24) == 0) continue;
                    d[i] = OverPixel(d[i], TintScale(p, k));
                }
            }
            break;
        case Blend::Light:
            for (int i = 0; i < n; ++i, s += step) {
                Pixel p = *s;
                if ((p >> 24) == 0) continue;
                d[i] = AddPixel(d[i], k.plain ? p : TintScale(p, k));
            }
            break;
        case Blend::Shade:
            for (int i = 0; i < n; ++i, s += step) {
                Pixel p = *s;
                if ((p >> 24) == 0) continue;
                d[i] = MultiplyPixel(d[i], k.plain ? p : TintScale(p, k));
            }
            break;
        case Blend::Mask:
            for (int i = 0; i < n; ++i, s += step) {
                Pixel p = *s;
                std::uint32_t a = ((p >> 24) * k.ma + 32768u) >> 16;
                if (a < 128) continue;
                d[i] = OpaqueTinted(p, k);
            }
            break;
        case Blend::Solid:
            for (int i = 0; i < n; ++i, s += step) d[i] = OpaqueTinted(*s, k);
            break;
    }
}

// n target pixels covered by the paint colour.
void FillSpan(Pixel* d, int n, const Ink& k) {
    if (n <= 0) return;
    switch (k.blend) {
        case Blend::Alpha:
            if (k.a255 == 255) {
                std::fill(d, d + n, k.shape_opaque);
            } else if (k.a255 > 0) {
                const Pixel s = k.shape;
                const std::uint32_t inv = 255 - (s >> 24);
                const std::uint32_t sa = s >> 24, sr = (s >> 16) & 255u, sg = (s >> 8) & 255u, sb = s & 255u;
                for (int i = 0; i < n; ++i) {
                    Pixel p = d[i];
                    d[i] = Pack(sa + Div255((p >> 24) * inv), sr + Div255(((p >> 16) & 255u) * inv),
                                sg + Div255(((p >> 8) & 255u) * inv), sb + Div255((p & 255u) * inv));
                }
            }
            break;
        case Blend::Light:
            if (k.shape != 0)
                for (int i = 0; i < n; ++i) d[i] = AddPixel(d[i], k.shape);
            break;
        case Blend::Shade:
            if (k.a255 > 0)
                for (int i = 0; i < n; ++i) d[i] = MultiplyPixel(d[i], k.shape);
            break;
        case Blend::Mask:
            if (k.a255 >= 128) std::fill(d, d + n, k.shape_opaque);
            break;
        case Blend::Solid:
            std::fill(d, d + n, k.shape_opaque);
            break;
    }
}

// ---------------------------------------------------------------------------
// Polygons

constexpr int kStackCrossings = 64;

bool AllFinite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

void FillPolygonInk(Pixmap& dst, const Box& box, const float* xy, int count, const Ink& k) {
    if (count < 3 || box.Empty() || !k.visible) return;
    if (!AllFinite(xy, count * 2)) return;
    float miny = xy[1], maxy = xy[1];
    for (int i = 1; i < count; ++i) {
        miny = std::min(miny, xy[2 * i + 1]);
        maxy = std::max(maxy, xy[2 * i + 1]);
    }
    int y0 = FirstCentreAtOrAfter(miny, box.y0, box.y1);
    int y1 = FirstCentreAtOrAfter(maxy, box.y0, box.y1);
    if (y0 >= y1) return;
    double stack_x[kStackCrossings];
    std::vector<double> heap_x;
    double* xs = stack_x;
    if (count > kStackCrossings) {
        heap_x.resize(std::size_t(count));
        xs = heap_x.data();
    }
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            int j = (i + 1 == count) ? 0 : i + 1;
            double ya = xy[2 * i + 1], yb = xy[2 * j + 1];
            if ((ya <= yc && yc < yb) || (yb <= yc && yc < ya)) {
                double xa = xy[2 * i], xb = xy[2 * j];
                xs[n++] = xa + (yc - ya) * (xb - xa) / (yb - ya);
            }
        }
        // Insertion sort: few crossings per row.
        for (int i = 1; i < n; ++i) {
            double v = xs[i];
            int j = i - 1;
            while (j >= 0 && xs[j] > v) {
                xs[j + 1] = xs[j];
                --j;
            }
            xs[j + 1] = v;
        }
        Pixel* row = dst.Row(y);
        for (int i = 0; i + 1 < n; i += 2) {
            int a = FirstCentreAtOrAfter(xs[i], box.x0, box.x1);
            int b = FirstCentreAtOrAfter(xs[i + 1], box.x0, box.x1);
            FillSpan(row + a, b - a, k);
        }
    }
}

// ---------------------------------------------------------------------------
// Pixmap blits

// Pixel-exact maps: translation with optional mirroring.
void BlitTranslated(Pixmap& dst, const Box& box, const Pixmap& src, int bx, int by, int bw, int bh,
                    const Affine& m, const Ink& k, const PixmapSpans* spans) {
    // Columns: for a = +1 the pixel px shows source column px - ox; for a = -1
    // it shows column rx - px.
    const bool flip_x = m.a < 0, flip_y = m.d < 0;
    double tx = m.tx, ty = m.ty;
    long long dx0, dy0;  // leftmost/topmost target pixel
    if (!flip_x) {
        dx0 = (long long)std::ceil(tx - 0.5);
    } else {
        dx0 = (long long)std::floor(tx - 0.5) - bw + 1;
    }
    if (!flip_y) {
        dy0 = (long long)std::ceil(ty - 0.5);
    } else {
        dy0 = (long long)std::floor(ty - 0.5) - bh + 1;
    }
    long long x0 = std::max<long long>(dx0, box.x0), x1 = std::min<long long>(dx0 + bw, box.x1);
    long long y0 = std::max<long long>(dy0, box.y0), y1 = std::min<long long>(dy0 + bh, box.y1);
    if (x0 >= x1 || y0 >= y1) return;
    if (spans && spans->empty && k.blend != Blend::Solid) return;
    const bool copy_opaque_rows =
        (k.blend == Blend::Alpha && k.plain) || (k.blend == Blend::Mask && k.white && k.a255 >= 128) ||
        (k.blend == Blend::Solid && k.white);
    for (long long y = y0; y < y1; ++y) {
        int j = int(y - dy0);  // 0..bh-1 from the top of the target box
        int src_row = by + (flip_y ? bh - 1 - j : j);
        const Pixel* srow = src.Row(src_row);
        Pixel* drow = dst.Row(int(y));
        // Target columns [x0, x1) correspond to box columns i = px - dx0.
        int i0 = int(x0 - dx0), i1 = int(x1 - dx0);  // in target order
        // Box column i (target order) shows source column c(i).
        auto source_col = [&](int i) { return bx + (flip_x ? bw - 1 - i : i); };
        if (spans && k.blend != Blend::Solid) {
            const RowSpan& rs = spans->rows[std::size_t(src_row)];
            // Visible source columns [rs.first, rs.end) in target order.
            int lo, hi;
            if (!flip_x) {
                lo = rs.first - bx;
                hi = rs.end - bx;
            } else {
                lo = bx + bw - rs.end;
                hi = bx + bw - rs.first;
            }
            i0 = std::max(i0, lo);
            i1 = std::min(i1, hi);
            if (i0 >= i1) continue;
            if (rs.opaque && copy_opaque_rows) {
                Pixel* d = drow + dx0 + i0;
                int n = i1 - i0;
                if (!flip_x) {
                    std::memcpy(d, srow + source_col(i0), std::size_t(n) * sizeof(Pixel));
                } else {
                    const Pixel* s = srow + source_col(i0);
                    for (int q = 0; q < n; ++q) d[q] = s[-q];
                }
                continue;
            }
        } else if (spans && spans->opaque && k.blend == Blend::Solid && k.white && !flip_x) {
            std::memcpy(drow + dx0 + i0, srow + source_col(i0), std::size_t(i1 - i0) * sizeof(Pixel));
            continue;
        }
        if (i0 >= i1) continue;
        CompositeRow(drow + dx0 + i0, srow + source_col(i0), i1 - i0, flip_x ? -1 : 1, k);
    }
}

inline Pixel Lerp(Pixel a, Pixel b, std::uint32_t w) {
    if (w == 0) return a;
    std::uint32_t iw = 256 - w;
    std::uint32_t rb = ((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8;
    std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// Any other map: each covered target pixel centre is mapped back into the
// source box and sampled there (nearest, or bilinear clamped to the box).
void BlitTransformed(Pixmap& dst, const Box& box, const Pixmap& src, int bx, int by, int bw, int bh,
                     const Affine& m, const Ink& k, bool bilinear) {
    Affine inv;
    if (!m.Invert(inv)) return;
    if (!std::isfinite(inv.a) || !std::isfinite(inv.b) || !std::isfinite(inv.c) || !std::isfinite(inv.d) ||
        !std::isfinite(inv.tx) || !std::isfinite(inv.ty))
        return;
    // Target bounds of the mapped box.
    float cx[4] = {0, float(bw), 0, float(bw)}, cy[4] = {0, 0, float(bh), float(bh)};
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (int i = 0; i < 4; ++i) {
        double X = double(m.a) * cx[i] + double(m.b) * cy[i] + m.tx;
        double Y = double(m.c) * cx[i] + double(m.d) * cy[i] + m.ty;
        minx = std::min(minx, X);
        maxx = std::max(maxx, X);
        miny = std::min(miny, Y);
        maxy = std::max(maxy, Y);
    }
    int y0 = FirstCentreAtOrAfter(miny - 1, box.y0, box.y1);
    int y1 = FirstCentreAtOrAfter(maxy + 1, box.y0, box.y1);
    int xlo = FirstCentreAtOrAfter(minx - 1, box.x0, box.x1);
    int xhi = FirstCentreAtOrAfter(maxx + 1, box.x0, box.x1);
    if (y0 >= y1 || xlo >= xhi) return;
    const double ia = inv.a, ib = inv.b, ic = inv.c, id = inv.d, itx = inv.tx, ity = inv.ty;
    const double W = bw, H = bh;
    constexpr int kChunk = 256;
    Pixel buf[kChunk];
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        const double u0 = ib * yc + itx, v0 = id * yc + ity;
        // Interval of centres xc with 0 <= u < W and 0 <= v < H, widened by a
        // pixel on each side; every pixel is checked exactly below.
        double lo = -1e300, hi = 1e300;
        auto limit = [&](double base, double slope, double top) {
            if (slope == 0) {
                if (!(base >= 0 && base < top)) {
                    lo = 1;
                    hi = 0;
                }
                return;
            }
            double t1 = (0 - base) / slope, t2 = (top - base) / slope;
            lo = std::max(lo, std::min(t1, t2));
            hi = std::min(hi, std::max(t1, t2));
        };
        limit(u0, ia, W);
        limit(v0, ic, H);
        if (!(lo <= hi)) continue;
        int xa = FirstCentreAtOrAfter(lo - 1, xlo, xhi);
        int xb = FirstCentreAtOrAfter(hi + 1, xlo, xhi);
        Pixel* drow = dst.Row(y);
        int run_start = -1, n = 0;
        auto flush = [&]() {
            if (n > 0) CompositeRow(drow + run_start, buf, n, 1, k);
            n = 0;
            run_start = -1;
        };
        for (int x = xa; x < xb; ++x) {
            const double xc = x + 0.5;
            const double u = u0 + ia * xc, v = v0 + ic * xc;
            if (!(u >= 0 && u < W && v >= 0 && v < H)) {
                flush();
                continue;
            }
            Pixel p;
            if (!bilinear) {
                int iu = std::min(int(u), bw - 1), iv = std::min(int(v), bh - 1);
                p = src.Row(by + iv)[bx + iu];
            } else {
                double fu = u - 0.5, fv = v - 0.5;
                double flu = std::floor(fu), flv = std::floor(fv);
                std::uint32_t wx = std::uint32_t((fu - flu) * 256.0 + 0.5);
                std::uint32_t wy = std::uint32_t((fv - flv) * 256.0 + 0.5);
                int c0 = int(flu), r0 = int(flv);
                int c1 = c0 + 1, r1 = r0 + 1;
                if (wx == 256) {
                    c0 = c1;
                    wx = 0;
                }
                if (wy == 256) {
                    r0 = r1;
                    wy = 0;
                }
                c0 = std::clamp(c0, 0, bw - 1);
                c1 = std::clamp(c1, 0, bw - 1);
                r0 = std::clamp(r0, 0, bh - 1);
                r1 = std::clamp(r1, 0, bh - 1);
                const Pixel* s0 = src.Row(by + r0) + bx;
                const Pixel* s1 = src.Row(by + r1) + bx;
                Pixel top = Lerp(s0[c0], s0[c1], wx);
                p = wy ? Lerp(top, Lerp(s1[c0], s1[c1], wx), wy) : top;
            }
            if (run_start < 0) run_start = x;
            buf[n++] = p;
            if (n == kChunk) {
                CompositeRow(drow + run_start, buf, n, 1, k);
                run_start = x + 1;
                n = 0;
            }
        }
        flush();
    }
}

// Rounds values within a hair of a whole number to it (rotations by
// multiples of 90 degrees come out of sine and cosine a little off).
float Snap(float v) {
    float r = std::round(v);
    return std::fabs(v - r) < 1e-5f ? r : v;
}

bool IsUnit(float v) { return v == 1.0f || v == -1.0f; }

}  // namespace

// ---------------------------------------------------------------------------
// Public routines

void ComputeSpans(const Pixmap& src, PixmapSpans& out) {
    out.data = src.pixels.data();
    out.size = src.pixels.size();
    out.width = src.width;
    out.height = src.height;
    out.rows.assign(std::size_t(std::max(src.height, 0)), RowSpan{});
    out.opaque = src.width > 0 && src.height > 0;
    out.empty = true;
    if (src.width <= 0 || src.height <= 0 || src.pixels.size() < std::size_t(src.width) * src.height) {
        out.opaque = false;
        return;
    }
    for (int y = 0; y < src.height; ++y) {
        const Pixel* row = src.Row(y);
        int first = 0, end = src.width;
        while (first < end && (row[first] >> 24) == 0) ++first;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        bool opaque = first < end;
        for (int x = first; x < end && opaque; ++x) opaque = (row[x] >> 24) == 255;
        RowSpan& rs = out.rows[std::size_t(y)];
        rs.first = first;
        rs.end = end;
        rs.opaque = opaque;
        if (first < end) out.empty = false;
        if (!(opaque && first == 0 && end == src.width)) out.opaque = false;
    }
}

void FillPolygon(Pixmap& dst, const ClipBox& clip, const float* xy, int count, const Paint& paint) {
    if (!xy) return;
    FillPolygonInk(dst, TargetBox(dst, clip), xy, count, MakeInk(paint));
}

void FillRect(Pixmap& dst, const ClipBox& clip, float x0, float y0, float x1, float y1, const Paint& paint) {
    Box box = TargetBox(dst, clip);
    Ink k = MakeInk(paint);
    if (box.Empty() || !k.visible) return;
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    int px0 = FirstCentreAtOrAfter(x0, box.x0, box.x1), px1 = FirstCentreAtOrAfter(x1, box.x0, box.x1);
    int py0 = FirstCentreAtOrAfter(y0, box.y0, box.y1), py1 = FirstCentreAtOrAfter(y1, box.y0, box.y1);
    if (px0 >= px1) return;
    for (int y = py0; y < py1; ++y) FillSpan(dst.Row(y) + px0, px1 - px0, k);
}

void FillEllipse(Pixmap& dst, const ClipBox& clip, const Affine& m_in, float w, float h, const Paint& paint) {
    Box box = TargetBox(dst, clip);
    Ink k = MakeInk(paint);
    if (box.Empty() || !k.visible) return;
    Affine m = m_in;
    // A negative size spans the box the other way from its corner.
    if (w < 0) {
        m.tx += m.a * w;
        m.ty += m.c * w;
        w = -w;
    }
    if (h < 0) {
        m.tx += m.b * h;
        m.ty += m.d * h;
        h = -h;
    }
    if (!(w > 0) || !(h > 0)) return;
    Affine inv;
    if (!m.Invert(inv)) return;
    const double rx = w * 0.5, ry = h * 0.5;
    // Bounds: the mapped box.
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    const double cxs[4] = {0, w, 0, w}, cys[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        double X = m.a * cxs[i] + m.b * cys[i] + m.tx, Y = m.c * cxs[i] + m.d * cys[i] + m.ty;
        minx = std::min(minx, X);
        maxx = std::max(maxx, X);
        miny = std::min(miny, Y);
        maxy = std::max(maxy, Y);
    }
    if (!std::isfinite(minx) || !std::isfinite(maxx) || !std::isfinite(miny) || !std::isfinite(maxy)) return;
    int y0 = FirstCentreAtOrAfter(miny, box.y0, box.y1), y1 = FirstCentreAtOrAfter(maxy, box.y0, box.y1);
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        // Along the row, the normalised local point is q0 + x * dq.
        const double qx0 = (inv.b * yc + inv.tx - rx) / rx, qdx = inv.a / rx;
        const double qy0 = (inv.d * yc + inv.ty - ry) / ry, qdy = inv.c / ry;
        const double A = qdx * qdx + qdy * qdy, B = 2 * (qx0 * qdx + qy0 * qdy), C = qx0 * qx0 + qy0 * qy0 - 1;
        if (A <= 0) continue;
        const double disc = B * B - 4 * A * C;
        if (disc <= 0) continue;
        const double sq = std::sqrt(disc);
        const double xa = (-B - sq) / (2 * A), xb = (-B + sq) / (2 * A);
        int a = FirstCentreAtOrAfter(xa, box.x0, box.x1), b = FirstCentreAtOrAfter(xb, box.x0, box.x1);
        FillSpan(dst.Row(y) + a, b - a, k);
    }
}

void StrokeLine(Pixmap& dst, const ClipBox& clip, float x0, float y0, float x1, float y1, float width,
                const Paint& paint) {
    Box box = TargetBox(dst, clip);
    Ink k = MakeInk(paint);
    if (box.Empty() || !k.visible) return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    if (!(width > 1.0f)) {
        // Thin line: one pixel per step along the longer axis, both end
        // points included.
        double dx = double(x1) - x0, dy = double(y1) - y0;
        auto plot = [&](long long px, long long py) {
            if (px < box.x0 || px >= box.x1 || py < box.y0 || py >= box.y1) return;
            FillSpan(dst.Row(int(py)) + px, 1, k);
        };
        if (std::fabs(dx) >= std::fabs(dy)) {
            if (x0 > x1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
                dx = -dx;
                dy = -dy;
            }
            long long a = (long long)std::floor(std::max<double>(x0, box.x0 - 1.0));
            long long b = (long long)std::floor(std::min<double>(x1, box.x1 + 1.0));
            double slope = dx != 0 ? dy / dx : 0;
            for (long long px = a; px <= b; ++px) {
                double xc = std::clamp(px + 0.5, double(x0), double(x1));
                plot(px, (long long)std::floor(y0 + (xc - x0) * slope));
            }
        } else {
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
                dx = -dx;
                dy = -dy;
            }
            long long a = (long long)std::floor(std::max<double>(y0, box.y0 - 1.0));
            long long b = (long long)std::floor(std::min<double>(y1, box.y1 + 1.0));
            double slope = dx / dy;
            for (long long py = a; py <= b; ++py) {
                double yc = std::clamp(py + 0.5, double(y0), double(y1));
                plot((long long)std::floor(x0 + (yc - y0) * slope), py);
            }
        }
        return;
    }
    // Thick line: a box around the segment with square ends.
    double dx = double(x1) - x0, dy = double(y1) - y0;
    double len = std::sqrt(dx * dx + dy * dy);
    double ux = 1, uy = 0;
    if (len > 0) {
        ux = dx / len;
        uy = dy / len;
    }
    double hw = width * 0.5;
    double nx = -uy * hw, ny = ux * hw;
    double ex = ux * hw, ey = uy * hw;
    float quad[8] = {float(x0 - ex + nx), float(y0 - ey + ny), float(x1 + ex + nx), float(y1 + ey + ny),
                     float(x1 + ex - nx), float(y1 + ey - ny), float(x0 - ex - nx), float(y0 - ey - ny)};
    FillPolygonInk(dst, box, quad, 4, k);
}

void DrawPixmapSpans(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                     const Affine& m_in, const Paint& paint, bool filtered, const PixmapSpans* spans) {
    Box box = TargetBox(dst, clip);
    if (box.Empty()) return;
    if (src.width <= 0 || src.height <= 0 || src.pixels.size() < std::size_t(src.width) * src.height) return;
    if (&src == &dst) return;  // a pixmap is never drawn onto itself
    Ink k = MakeInk(paint);
    if (!k.visible) return;
    // Only the part of the box inside the source is read; the map follows
    // the part's corner.
    long long bx0 = std::max<long long>(sx, 0), by0 = std::max<long long>(sy, 0);
    long long bx1 = std::min<long long>((long long)sx + std::max(sw, 0), src.width);
    long long by1 = std::min<long long>((long long)sy + std::max(sh, 0), src.height);
    if (bx0 >= bx1 || by0 >= by1) return;
    Affine m = m_in;
    {
        float ox = float(bx0 - sx), oy = float(by0 - sy);
        m.tx += m.a * ox + m.b * oy;
        m.ty += m.c * ox + m.d * oy;
    }
    m.a = Snap(m.a);
    m.b = Snap(m.b);
    m.c = Snap(m.c);
    m.d = Snap(m.d);
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return;
    int bx = int(bx0), by = int(by0), bw = int(bx1 - bx0), bh = int(by1 - by0);
    if (spans && !spans->Describes(src)) spans = nullptr;
    if (m.b == 0 && m.c == 0 && IsUnit(m.a) && IsUnit(m.d)) {
        BlitTranslated(dst, box, src, bx, by, bw, bh, m, k, spans);
        return;
    }
    // Maps that only swap axes at whole pixels land every target centre on
    // a source centre: bilinear sampling would give the same pixels.
    bool unit_axes = (m.a == 0 && m.d == 0 && IsUnit(m.b) && IsUnit(m.c));
    bool whole = std::fabs(m.tx - std::round(m.tx)) < 1e-4f && std::fabs(m.ty - std::round(m.ty)) < 1e-4f;
    bool bilinear = filtered && !(unit_axes && whole);
    BlitTransformed(dst, box, src, bx, by, bw, bh, m, k, bilinear);
}

void DrawPixmap(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                const Affine& m, const Paint& paint, bool filtered) {
    DrawPixmapSpans(dst, clip, src, sx, sy, sw, sh, m, paint, filtered, nullptr);
}

}  // namespace plat
