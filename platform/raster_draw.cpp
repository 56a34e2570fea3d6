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
// Processors with AVX2 (most x86-64 ones of the last ten years) take eight
// pixels a step where it pays: the full-screen dimmers. The build itself
// targets plain x86-64, so those routines are compiled for AVX2 on their own
// and chosen when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define KW_RASTER_AVX2 1
#include <immintrin.h>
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

// A whole number as an integer, kept far inside the integer range (no pixel
// is that far away).
long long ToWhole(double v) {
    if (!(v > -1e15)) return (long long)-1e15;  // also NaN
    if (v > 1e15) return (long long)1e15;
    return (long long)v;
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

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

Ink MakeInkImpl(const Paint& p) {
    Ink k;
    k.blend = p.blend;
    k.tr = std::uint32_t(ClampByte(p.r));
    k.tg = std::uint32_t(ClampByte(p.g));
    k.tb = std::uint32_t(ClampByte(p.b));
    float a = p.alpha;
    if (!(a > 0.0f)) a = 0.0f;  // NaN draws nothing
    if (a > 1.0f) a = 1.0f;
    k.a255 = int(a * 255.0f + 0.5f);
    k.white = k.tr == 255 && k.tg == 255 && k.tb == 255;
    k.plain = k.white && k.a255 == 255;
    if (!k.plain) {
        const double unit = double(k.a255) * (65536.0 / 65025.0);
        auto factor = [&](std::uint32_t t) { return std::min<std::uint32_t>(65535u, std::uint32_t(t * unit + 0.5)); };
        k.fa = factor(255);
        k.fr = factor(k.tr);
        k.fg = factor(k.tg);
        k.fb = factor(k.tb);
    }
    k.shape = Premultiply(k.a255, int(k.tr), int(k.tg), int(k.tb));
    k.shape_opaque = MakePixel(255, int(k.tr), int(k.tg), int(k.tb));
    switch (k.blend) {
        case Blend::Solid: k.visible = true; break;
        case Blend::Mask: k.visible = k.a255 >= 128; break;
        default: k.visible = k.a255 > 0; break;
    }
    k.copies_opaque = (k.blend == Blend::Alpha && k.plain) || (k.blend == Blend::Mask && k.white && k.a255 >= 128) ||
                      (k.blend == Blend::Solid && k.white);
    k.hides_under_opaque = (k.blend == Blend::Alpha && k.a255 == 255) || (k.blend == Blend::Mask && k.a255 >= 128) ||
                           k.blend == Blend::Solid;
    return k;
}

inline std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline Pixel Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A channel times a 0.16 factor, rounded; the vector code computes the same.
inline std::uint32_t Scale(std::uint32_t c, std::uint32_t f) { return ((((c << 8) * f) >> 16) + 128) >> 8; }

// Source pixel tinted by the paint colour and scaled by its alpha.
inline Pixel TintScale(Pixel s, const Ink& k) {
    std::uint32_t a = Scale(s >> 24, k.fa);
    std::uint32_t r = Scale((s >> 16) & 255u, k.fr);
    std::uint32_t g = Scale((s >> 8) & 255u, k.fg);
    std::uint32_t b = Scale(s & 255u, k.fb);
    return Pack(a, std::min(r, a), std::min(g, a), std::min(b, a));
}

// Whether a source pixel passes the mask test: alpha * paint alpha >= 1/2.
inline bool MaskPasses(Pixel s, const Ink& k) { return (s >> 24) * std::uint32_t(k.a255) >= 128u * 255u; }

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

#if defined(__SSE2__)
// d * (255 - a) / 255 + s for two pixels in 16-bit lanes (a broadcast per
// pixel in inv), the result packed back later. The division is Div255's:
// for every 16-bit t, (t + (t >> 8)) >> 8 equals (t * 257) >> 16, one
// multiply in place of two shifts and an add.
inline __m128i OverLanes(__m128i d16, __m128i s16, __m128i inv16) {
    const __m128i c128 = _mm_set1_epi16(128), c257 = _mm_set1_epi16(257);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d16, inv16), c128);
    return _mm_add_epi16(_mm_mulhi_epu16(t, c257), s16);
}

// Alpha of each pixel copied into all four of its 16-bit lanes.
inline __m128i AlphaLanes(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

inline void CopyRow(Pixel* d, const Pixel* s, int n) {
    if (n > 32) {
        std::memcpy(d, s, std::size_t(n) * sizeof(Pixel));
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
    for (; i < n; ++i) d[i] = s[i];
}

void FillRow(Pixel* d, int n, Pixel v) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i vv = _mm_set1_epi32(int(v));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), vv);
#endif
    for (; i < n; ++i) d[i] = v;
}

void OverRowPlain(Pixel* d, const Pixel* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i c255 = _mm_set1_epi16(255);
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
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        __m128i lo = OverLanes(_mm_unpacklo_epi8(dv, zero), slo, _mm_sub_epi16(c255, AlphaLanes(slo)));
        __m128i hi = OverLanes(_mm_unpackhi_epi8(dv, zero), shi, _mm_sub_epi16(c255, AlphaLanes(shi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) d[i] = OverPixel(d[i], s[i]);
}

// Tinted and alpha-scaled source over the target.
void OverRowTinted(Pixel* d, const Pixel* s, int n, const Ink& k) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    // Lanes in memory order of a pixel: b, g, r, a.
    const __m128i f = _mm_setr_epi16(short(k.fb), short(k.fg), short(k.fr), short(k.fa), short(k.fb), short(k.fg),
                                     short(k.fr), short(k.fa));
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(sv, amask), zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        sv = _mm_andnot_si128(clear, sv);
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        slo = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(_mm_slli_epi16(slo, 8), f), c128), 8);
        shi = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(_mm_slli_epi16(shi, 8), f), c128), 8);
        __m128i alo = AlphaLanes(slo), ahi = AlphaLanes(shi);
        slo = _mm_min_epi16(slo, alo);
        shi = _mm_min_epi16(shi, ahi);
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = OverLanes(_mm_unpacklo_epi8(dv, zero), slo, _mm_sub_epi16(c255, alo));
        __m128i hi = OverLanes(_mm_unpackhi_epi8(dv, zero), shi, _mm_sub_epi16(c255, ahi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        Pixel p = s[i];
        if ((p >> 24) == 0) continue;
        d[i] = OverPixel(d[i], TintScale(p, k));
    }
}

// Source pixels (step +1 or -1 through s) onto n target pixels.
void CompositeRow(Pixel* d, const Pixel* s, int n, int step, const Ink& k) {
    if (n <= 0) return;
    switch (k.blend) {
        case Blend::Alpha:
            if (step == 1) {
                if (k.plain)
                    OverRowPlain(d, s, n);
                else
                    OverRowTinted(d, s, n, k);
            } else if (k.plain) {
                for (int i = 0; i < n; ++i, s += step) d[i] = OverPixel(d[i], *s);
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
                if (MaskPasses(p, k)) d[i] = OpaqueTinted(p, k);
            }
            break;
        case Blend::Solid:
            for (int i = 0; i < n; ++i, s += step) d[i] = OpaqueTinted(*s, k);
            break;
    }
}

#if defined(KW_RASTER_AVX2)
// Asked once, the first time a routine could use it.
bool CpuHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// OverRowConst eight pixels a step, the same sums in lanes twice as wide:
// answers how many pixels it did (a multiple of eight).
__attribute__((target("avx2"))) int OverRowConstWide(Pixel* d, int n, Pixel s) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(s)), zero);
    const __m256i inv16 = _mm256_set1_epi16(short(255 - (s >> 24)));
    const __m256i c128 = _mm256_set1_epi16(128), c257 = _mm256_set1_epi16(257);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // Unpacking and packing both work within each half: the pixels come
        // back in their order.
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), inv16), c128);
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), inv16), c128);
        lo = _mm256_add_epi16(_mm256_mulhi_epu16(lo, c257), s16);
        hi = _mm256_add_epi16(_mm256_mulhi_epu16(hi, c257), s16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

// The paint colour at alpha below 1 over n target pixels.
void OverRowConst(Pixel* d, int n, Pixel s) {
    const std::uint32_t inv = 255 - (s >> 24);
    int i = 0;
#if defined(KW_RASTER_AVX2)
    if (n >= 8 && CpuHasAvx2()) i = OverRowConstWide(d, n, s);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(s)), zero);
    const __m128i inv16 = _mm_set1_epi16(short(inv));
    for (; i + 4 <= n; i += 4) {
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = OverLanes(_mm_unpacklo_epi8(dv, zero), s16, inv16);
        __m128i hi = OverLanes(_mm_unpackhi_epi8(dv, zero), s16, inv16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    const std::uint32_t sa = s >> 24, sr = (s >> 16) & 255u, sg = (s >> 8) & 255u, sb = s & 255u;
    for (; i < n; ++i) {
        Pixel p = d[i];
        d[i] = Pack(std::min(255u, sa + Div255((p >> 24) * inv)), std::min(255u, sr + Div255(((p >> 16) & 255u) * inv)),
                    std::min(255u, sg + Div255(((p >> 8) & 255u) * inv)), std::min(255u, sb + Div255((p & 255u) * inv)));
    }
}

// n target pixels covered by the paint colour.
void FillSpan(Pixel* d, int n, const Ink& k) {
    if (n <= 0) return;
    switch (k.blend) {
        case Blend::Alpha:
            if (k.a255 == 255)
                FillRow(d, n, k.shape_opaque);
            else if (k.a255 > 0)
                OverRowConst(d, n, k.shape);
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
            if (k.a255 >= 128) FillRow(d, n, k.shape_opaque);
            break;
        case Blend::Solid:
            FillRow(d, n, k.shape_opaque);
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

// Rows of exactly N pixels copied as a block, two rows a step: the
// commonest tile and sprite widths (8, 16 and 32) take no loop over the row.
#if defined(__SSE2__)
inline void Copy4(Pixel* d, const Pixel* s) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}
#endif

template <int N>
inline void CopyRowOf(Pixel* d, const Pixel* s) {
#if defined(__SSE2__)
    static_assert(N == 8 || N == 16 || N == 32);
    Copy4(d, s);
    Copy4(d + 4, s + 4);
    if constexpr (N >= 16) {
        Copy4(d + 8, s + 8);
        Copy4(d + 12, s + 12);
    }
    if constexpr (N == 32) {
        Copy4(d + 16, s + 16);
        Copy4(d + 20, s + 20);
        Copy4(d + 24, s + 24);
        Copy4(d + 28, s + 28);
    }
#else
    std::memcpy(d, s, N * sizeof(Pixel));
#endif
}

template <int N>
void CopyRowsOf(Pixel* d, std::ptrdiff_t ds, const Pixel* s, std::ptrdiff_t ss, int rows) {
    for (; rows >= 2; rows -= 2, d += 2 * ds, s += 2 * ss) {
        CopyRowOf<N>(d, s);
        CopyRowOf<N>(d + ds, s + ss);
    }
    if (rows > 0) CopyRowOf<N>(d, s);
}

void CopyRows(Pixel* d, std::ptrdiff_t ds, const Pixel* s, std::ptrdiff_t ss, int rows, int n) {
    switch (n) {
        case 8: CopyRowsOf<8>(d, ds, s, ss, rows); return;
        case 16: CopyRowsOf<16>(d, ds, s, ss, rows); return;
        case 32: CopyRowsOf<32>(d, ds, s, ss, rows); return;
        default:
            for (int r = 0; r < rows; ++r, d += ds, s += ss) CopyRow(d, s, n);
            return;
    }
}

// Pixel-exact maps: the source box (bx, by, bw, bh) with its target corner
// (the first pixel covered) at (dx0, dy0), optionally mirrored.
void BlitAt(Pixmap& dst, const Box& box, const Pixmap& src, int bx, int by, int bw, int bh, long long dx0,
            long long dy0, bool flip_x, bool flip_y, const Ink& k, const PixmapSpans* spans) {
    const long long x0 = std::max<long long>(dx0, box.x0), x1 = std::min<long long>(dx0 + bw, box.x1);
    const long long y0 = std::max<long long>(dy0, box.y0), y1 = std::min<long long>(dy0 + bh, box.y1);
    if (x0 >= x1 || y0 >= y1) return;
    if (spans && spans->empty && k.blend != Blend::Solid) return;
    // Box columns i (in target order, 0 at dx0) show source column
    // bx + i, or bx + bw - 1 - i when mirrored.
    const int i0 = int(x0 - dx0), i1 = int(x1 - dx0);
    const int step = flip_x ? -1 : 1;
    const std::ptrdiff_t dst_stride = dst.width;
    const std::ptrdiff_t src_stride = flip_y ? -std::ptrdiff_t(src.width) : std::ptrdiff_t(src.width);
    const int j0 = int(y0 - dy0);
    int src_row = by + (flip_y ? bh - 1 - j0 : j0);
    const int row_step = flip_y ? -1 : 1;
    Pixel* drow = dst.Row(int(y0)) + x0;
    const Pixel* srow = src.Row(src_row) + bx + (flip_x ? bw - 1 - i0 : i0);
    const int rows = int(y1 - y0), n = i1 - i0;
    // A fully opaque frame drawn plainly: straight row copies.
    if (spans && spans->opaque && k.copies_opaque && !flip_x) {
        CopyRows(drow, dst_stride, srow, src_stride, rows, n);
        return;
    }
    if (!spans || k.blend == Blend::Solid) {
        for (int r = 0; r < rows; ++r, drow += dst_stride, srow += src_stride) CompositeRow(drow, srow, n, step, k);
        return;
    }
    // Per row: skip the transparent ends, copy opaque rows.
    for (int r = 0; r < rows; ++r, drow += dst_stride, srow += src_stride, src_row += row_step) {
        const RowSpan& rs = spans->rows[std::size_t(src_row)];
        int lo, hi;  // visible box columns in target order
        if (!flip_x) {
            lo = rs.first - bx;
            hi = rs.end - bx;
        } else {
            lo = bx + bw - rs.end;
            hi = bx + bw - rs.first;
        }
        lo = std::max(lo, i0);
        hi = std::min(hi, i1);
        if (lo >= hi) continue;
        Pixel* d = drow + (lo - i0);
        const Pixel* sp = srow + (lo - i0) * step;
        if (rs.opaque && k.copies_opaque) {
            if (!flip_x) {
                CopyRow(d, sp, hi - lo);
            } else {
                for (int q = 0; q < hi - lo; ++q) d[q] = sp[-q];
            }
        } else {
            CompositeRow(d, sp, hi - lo, step, k);
        }
    }
}

// Translation with optional mirroring, at any position: the box lands on
// the pixels whose centres it covers.
void BlitTranslated(Pixmap& dst, const Box& box, const Pixmap& src, int bx, int by, int bw, int bh,
                    const Affine& m, const Ink& k, const PixmapSpans* spans) {
    const bool flip_x = m.a < 0, flip_y = m.d < 0;
    // The target box's corner: the first pixel whose centre is inside.
    const long long dx0 = flip_x ? ToWhole(std::floor(double(m.tx) - 0.5)) - bw + 1
                                 : ToWhole(std::ceil(double(m.tx) - 0.5));
    const long long dy0 = flip_y ? ToWhole(std::floor(double(m.ty) - 0.5)) - bh + 1
                                 : ToWhole(std::ceil(double(m.ty) - 0.5));
    BlitAt(dst, box, src, bx, by, bw, bh, dx0, dy0, flip_x, flip_y, k, spans);
}

// A quarter turn (the axes swapped, either way round) at whole pixels: every
// target pixel centre lands on a source pixel centre, so each target pixel
// is one source pixel, found by its index. tx and ty are whole numbers; the
// map is (u, v) -> (b * v + tx, c * u + ty) with b and c each 1 or -1.
void BlitQuarterTurn(Pixmap& dst, const Box& box, const Pixmap& src, int bx, int by, int bw, int bh, int b, int c,
                     long long tx, long long ty, const Ink& k) {
    // Target columns run along the source rows (v), target rows along the
    // source columns (u).
    const long long x_first = b > 0 ? tx : tx - bh, y_first = c > 0 ? ty : ty - bw;
    const long long x0 = std::max<long long>(x_first, box.x0), x1 = std::min<long long>(x_first + bh, box.x1);
    const long long y0 = std::max<long long>(y_first, box.y0), y1 = std::min<long long>(y_first + bw, box.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const int n_total = int(x1 - x0);
    // Source row of target column x: x - tx, or tx - x - 1 turned the other way.
    const int v0 = int(b > 0 ? x0 - tx : tx - x0 - 1);
    const std::ptrdiff_t v_step = b > 0 ? std::ptrdiff_t(src.width) : -std::ptrdiff_t(src.width);
    constexpr int kChunk = 256;
    Pixel buf[kChunk];
    for (long long y = y0; y < y1; ++y) {
        const int u = int(c > 0 ? y - ty : ty - y - 1);
        const Pixel* column = src.pixels.data() + bx + u;
        std::ptrdiff_t at = std::ptrdiff_t(by + v0) * src.width;
        Pixel* drow = dst.Row(int(y)) + x0;
        for (int done = 0; done < n_total;) {
            const int n = std::min(kChunk, n_total - done);
            for (int q = 0; q < n; ++q, at += v_step) buf[q] = column[at];
            CompositeRow(drow + done, buf, n, 1, k);
            done += n;
        }
    }
}

inline Pixel Lerp(Pixel a, Pixel b, std::uint32_t w) {
    if (w == 0) return a;
    std::uint32_t iw = 256 - w;
    std::uint32_t rb = ((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8;
    std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// Pixels [first, last] whose centres c = px + 0.5 satisfy lo <= base +
// slope * c < hi; empty when first > last.
void CentreRange(double base, double slope, double lo, double hi, long long& first, long long& last) {
    if (slope == 0) {
        if (!(base >= lo && base < hi)) {
            first = 1;
            last = 0;
        }
        return;
    }
    double a = (lo - base) / slope, b = (hi - base) / slope;
    long long f, l;
    if (slope > 0) {
        // a <= c < b
        f = ToWhole(std::ceil(a - 0.5));
        l = ToWhole(std::ceil(b - 0.5)) - 1;
    } else {
        // b < c <= a
        f = ToWhole(std::floor(b - 0.5)) + 1;
        l = ToWhole(std::floor(a - 0.5));
    }
    first = std::max(first, f);
    last = std::min(last, l);
}

// n pixels mixed from a and b by the weight w (1..255 of 256), per channel
// (a * (256 - w) + b * w) / 256 rounded down: the same pixels as Lerp.
void LerpRow(Pixel* out, const Pixel* a, const Pixel* b, int n, std::uint32_t w) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wv = _mm_set1_epi16(short(w)), iwv = _mm_set1_epi16(short(256 - w));
    for (; i + 4 <= n; i += 4) {
        const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Each lane's sum is at most 255 * 256: no lane overflows.
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(av, zero), iwv),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(bv, zero), wv)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(av, zero), iwv),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(bv, zero), wv)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) out[i] = Lerp(a[i], b[i], w);
}

// What a row of an axis-aligned sampling blit takes from its source columns:
// for nearest sampling the column of each target pixel, for bilinear the two
// columns it mixes and the weight of the second (also as four 16-bit lanes a
// pixel, for the vector code).
struct ColumnSamples {
    static constexpr int kChunk = 256;
    int c0[kChunk];
    int c1[kChunk];
    std::uint32_t w[kChunk];
    alignas(16) std::uint16_t w_lanes[kChunk * 4];
};

// One source row mixed across the columns: out[q] = Lerp(s[c0[q]], s[c1[q]], w[q]).
void MixColumns(Pixel* out, const Pixel* s, const ColumnSamples& cols, int n) {
    int q = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16(256);
    const int* c0 = cols.c0;
    const int* c1 = cols.c1;
    for (; q + 4 <= n; q += 4) {
        const __m128i av = _mm_setr_epi32(int(s[c0[q]]), int(s[c0[q + 1]]), int(s[c0[q + 2]]), int(s[c0[q + 3]]));
        const __m128i bv = _mm_setr_epi32(int(s[c1[q]]), int(s[c1[q + 1]]), int(s[c1[q + 2]]), int(s[c1[q + 3]]));
        const __m128i wlo = _mm_load_si128(reinterpret_cast<const __m128i*>(cols.w_lanes + 4 * q));
        const __m128i whi = _mm_load_si128(reinterpret_cast<const __m128i*>(cols.w_lanes + 4 * q + 8));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(av, zero),
                                                                        _mm_sub_epi16(c256, wlo)),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(bv, zero), wlo)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(av, zero),
                                                                        _mm_sub_epi16(c256, whi)),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(bv, zero), whi)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + q), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; q < n; ++q) out[q] = Lerp(s[cols.c0[q]], s[cols.c1[q]], cols.w[q]);
}

// A scaled (or mirrored) map without rotation: every target row samples the
// same source columns with the same weights, and every target column the
// same source rows. The columns are worked out once a chunk of the row, a
// source row mixed across them once and kept for the next target row (a
// picture scaled by about 1 mixes each source row into two target rows),
// and the rows mixed four pixels at a time. The same pixels as the sampling
// loop of BlitTransformed, which the arguments are the set-up of.
void BlitAxisAligned(Pixmap& dst, const Pixmap& src, int bx, int by, int bw, int bh, int y0, int y1, long long first,
                     long long last, double ia, double ic, double id, double u0, double ity, const Ink& k,
                     bool bilinear) {
    const std::int64_t W16 = std::int64_t(bw) << 16, H16 = std::int64_t(bh) << 16;
    const std::int64_t du = std::llround(ia * 65536.0);
    const double c0 = double(first) + 0.5;
    const std::int64_t u_first = std::llround((u0 + ia * c0) * 65536.0);
    constexpr int kChunk = ColumnSamples::kChunk;
    ColumnSamples cols;
    Pixel mixed[2][kChunk];  // source rows mixed across the columns
    Pixel buf[kChunk];
    for (long long x = first; x <= last;) {
        const int n = int(std::min<long long>(kChunk, last - x + 1));
        std::int64_t u = u_first + (x - first) * du;
        for (int q = 0; q < n; ++q, u += du) {
            const std::int64_t cu = std::clamp<std::int64_t>(u, 0, W16 - 1);
            if (!bilinear) {
                cols.c0[q] = int(cu >> 16);
            } else {
                const std::int64_t fu = cu - 32768;
                const int c = int(fu >> 16);  // may be -1
                cols.c0[q] = std::max(c, 0);
                cols.c1[q] = std::min(c + 1, bw - 1);
                cols.w[q] = std::uint32_t((fu >> 8) & 255);
                std::fill_n(cols.w_lanes + 4 * q, 4, std::uint16_t(cols.w[q]));
            }
        }
        int mixed_row[2] = {-1, -1};
        // The source row r mixed across the columns, in a slot other than
        // `keep` unless it is already there.
        auto mix = [&](int r, int keep) -> int {
            for (int slot = 0; slot < 2; ++slot)
                if (mixed_row[slot] == r) return slot;
            const int slot = keep == 0 ? 1 : 0;
            MixColumns(mixed[slot], src.Row(by + r) + bx, cols, n);
            mixed_row[slot] = r;
            return slot;
        };
        int last_row = -1;  // nearest: the source row now in buf
        for (int y = y0; y < y1; ++y) {
            const double yc = y + 0.5;
            const double v0 = id * yc + ity;
            if (!(v0 >= 0 && v0 < bh)) continue;
            const std::int64_t v = std::llround((v0 + ic * c0) * 65536.0);
            const Pixel* row;
            if (!bilinear) {
                const int iv = int(std::clamp<std::int64_t>(v, 0, H16 - 1) >> 16);
                if (iv != last_row) {
                    const Pixel* s = src.Row(by + iv) + bx;
                    for (int q = 0; q < n; ++q) buf[q] = s[cols.c0[q]];
                    last_row = iv;
                }
                row = buf;
            } else {
                const std::int64_t fv = std::clamp<std::int64_t>(v, 0, H16 - 1) - 32768;
                const int rv = int(fv >> 16);  // may be -1
                const std::uint32_t wy = std::uint32_t((fv >> 8) & 255);
                const int r0 = std::max(rv, 0), r1 = std::min(rv + 1, bh - 1);
                // The second row's slot is kept while the first is mixed.
                const int keep = wy ? (mixed_row[0] == r1 ? 0 : (mixed_row[1] == r1 ? 1 : -1)) : -1;
                const int top = mix(r0, keep);
                if (wy) {
                    const int bottom = mix(r1, top);
                    LerpRow(buf, mixed[top], mixed[bottom], n, wy);
                    row = buf;
                } else {
                    row = mixed[top];
                }
            }
            CompositeRow(dst.Row(y) + x, row, n, 1, k);
        }
        x += n;
    }
}

// Any other map: each covered target pixel centre is mapped back into the
// source box and sampled there (nearest, or bilinear clamped to the box).
// Along a row the source position steps in 16.16 fixed point. A map
// without rotation takes BlitAxisAligned unless `axis_aligned_path` is
// false (the reference it is tested against).
void BlitTransformed(Pixmap& dst, const Box& box, const Pixmap& src, int bx, int by, int bw, int bh,
                     const Affine& m, const Ink& k, bool bilinear, bool axis_aligned_path = true) {
    Affine inv;
    if (!m.Invert(inv)) return;
    if (!std::isfinite(inv.a) || !std::isfinite(inv.b) || !std::isfinite(inv.c) || !std::isfinite(inv.d) ||
        !std::isfinite(inv.tx) || !std::isfinite(inv.ty))
        return;
    // Steps of more than a screen's worth of source per pixel are not drawn
    // (the picture would be a few scattered pixels anyway).
    if (std::fabs(inv.a) > 16384 || std::fabs(inv.c) > 16384) return;
    double miny = 1e300, maxy = -1e300;
    const double cx[4] = {0, double(bw), 0, double(bw)}, cy[4] = {0, 0, double(bh), double(bh)};
    for (int i = 0; i < 4; ++i) {
        double Y = double(m.c) * cx[i] + double(m.d) * cy[i] + m.ty;
        miny = std::min(miny, Y);
        maxy = std::max(maxy, Y);
    }
    const int y0 = FirstCentreAtOrAfter(miny, box.y0, box.y1);
    const int y1 = FirstCentreAtOrAfter(maxy, box.y0, box.y1);
    const double ia = inv.a, ib = inv.b, ic = inv.c, id = inv.d, itx = inv.tx, ity = inv.ty;
    const std::int64_t W16 = std::int64_t(bw) << 16, H16 = std::int64_t(bh) << 16;
    const std::int32_t du = std::int32_t(std::llround(ia * 65536.0)), dv = std::int32_t(std::llround(ic * 65536.0));
    if (axis_aligned_path && ib == 0 && ic == 0) {
        // The columns sampled are the same in every row.
        const double u0 = ib * 0.5 + itx;
        long long first = box.x0, last = box.x1 - 1;
        CentreRange(u0, ia, 0, bw, first, last);
        if (first <= last)
            BlitAxisAligned(dst, src, bx, by, bw, bh, y0, y1, first, last, ia, ic, id, u0, ity, k, bilinear);
        return;
    }
    constexpr int kChunk = 256;
    Pixel buf[kChunk];
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        const double u0 = ib * yc + itx, v0 = id * yc + ity;
        long long first = box.x0, last = box.x1 - 1;
        CentreRange(u0, ia, 0, bw, first, last);
        CentreRange(v0, ic, 0, bh, first, last);
        if (first > last) continue;
        Pixel* drow = dst.Row(y);
        const double c0 = double(first) + 0.5;
        std::int64_t u = std::llround((u0 + ia * c0) * 65536.0), v = std::llround((v0 + ic * c0) * 65536.0);
        for (long long x = first; x <= last;) {
            const int n = int(std::min<long long>(kChunk, last - x + 1));
            if (!bilinear) {
                for (int q = 0; q < n; ++q, u += du, v += dv) {
                    // Rounding of the steps may stray a hair past the box:
                    // the edge pixel then repeats.
                    const int iu = int(std::clamp<std::int64_t>(u, 0, W16 - 1) >> 16);
                    const int iv = int(std::clamp<std::int64_t>(v, 0, H16 - 1) >> 16);
                    buf[q] = src.Row(by + iv)[bx + iu];
                }
            } else {
                for (int q = 0; q < n; ++q, u += du, v += dv) {
                    const std::int64_t fu = std::clamp<std::int64_t>(u, 0, W16 - 1) - 32768;
                    const std::int64_t fv = std::clamp<std::int64_t>(v, 0, H16 - 1) - 32768;
                    const int cu = int(fu >> 16), rv = int(fv >> 16);  // may be -1
                    const std::uint32_t wx = std::uint32_t((fu >> 8) & 255), wy = std::uint32_t((fv >> 8) & 255);
                    const int c0i = std::max(cu, 0), c1i = std::min(cu + 1, bw - 1);
                    const int r0 = std::max(rv, 0), r1 = std::min(rv + 1, bh - 1);
                    const Pixel* s0 = src.Row(by + r0) + bx;
                    const Pixel* s1 = src.Row(by + r1) + bx;
                    const Pixel top = Lerp(s0[c0i], s0[c1i], wx);
                    buf[q] = wy ? Lerp(top, Lerp(s1[c0i], s1[c1i], wx), wy) : top;
                }
            }
            CompositeRow(drow + x, buf, n, 1, k);
            x += n;
        }
    }
}

// Rounds values within a hair of a whole number to it (rotations by
// multiples of 90 degrees come out of sine and cosine a little off).
float Snap(float v) {
    if (v == 0.0f || v == 1.0f || v == -1.0f) return v;
    float r = std::round(v);
    return std::fabs(v - r) < 1e-5f ? r : v;
}

bool IsUnit(float v) { return v == 1.0f || v == -1.0f; }

// The rows of a filled ellipse: its box corner and size mapped by m, each
// row's covered pixels found from the row's crossing with the ellipse.
struct EllipseRows {
    Affine inv;
    double rx = 0, ry = 0;
    int x_lo = 0, x_hi = 0;  // the clip box's columns
    int y0 = 0, y1 = 0;      // the rows that may be covered

    bool Prepare(const Box& box, const Affine& m_in, float w, float h) {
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
        if (!(w > 0) || !(h > 0)) return false;
        if (!m.Invert(inv)) return false;
        rx = w * 0.5;
        ry = h * 0.5;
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
        if (!std::isfinite(minx) || !std::isfinite(maxx) || !std::isfinite(miny) || !std::isfinite(maxy)) return false;
        y0 = FirstCentreAtOrAfter(miny, box.y0, box.y1);
        y1 = FirstCentreAtOrAfter(maxy, box.y0, box.y1);
        x_lo = box.x0;
        x_hi = box.x1;
        return true;
    }

    // The covered pixels [a, b) of row y (b <= a: none); false when the row
    // misses the ellipse.
    bool Span(int y, int& a, int& b) const {
        const double yc = y + 0.5;
        // Along the row, the normalised local point is q0 + x * dq.
        const double qx0 = (inv.b * yc + inv.tx - rx) / rx, qdx = inv.a / rx;
        const double qy0 = (inv.d * yc + inv.ty - ry) / ry, qdy = inv.c / ry;
        const double A = qdx * qdx + qdy * qdy, B = 2 * (qx0 * qdx + qy0 * qdy), C = qx0 * qx0 + qy0 * qy0 - 1;
        if (A <= 0) return false;
        const double disc = B * B - 4 * A * C;
        if (disc <= 0) return false;
        const double sq = std::sqrt(disc);
        const double xa = (-B - sq) / (2 * A), xb = (-B + sq) / (2 * A);
        a = FirstCentreAtOrAfter(xa, x_lo, x_hi);
        b = FirstCentreAtOrAfter(xb, x_lo, x_hi);
        return true;
    }
};

constexpr int kMaxStackLayers = 32;

// Where an oval of a stack is: its map and size.
struct EllipseGeometry {
    Affine m;
    float w = 0, h = 0;
    bool operator==(const EllipseGeometry& o) const {
        return m.a == o.m.a && m.b == o.m.b && m.c == o.m.c && m.d == o.m.d && m.tx == o.m.tx && m.ty == o.m.ty &&
               w == o.w && h == o.h;
    }
};

// The spans of every row of a stack of ovals, kept for the next time the
// same ovals are stacked in the same box.
struct StackSpans {
    static constexpr int kLayers = 16, kRows = 256;
    bool valid = false;
    int n = 0, y0 = 0, y1 = 0;
    Box box;
    EllipseGeometry geometry[kLayers];
    std::int16_t from[kRows][kLayers], to[kRows][kLayers];
};

const StackSpans* CachedStackSpans(const Box& box, const EllipseGeometry* geometry, const EllipseRows* rows, int n,
                                   int y0, int y1) {
    static StackSpans cache[2];
    static int next = 0;
    if (n > StackSpans::kLayers || y1 - y0 > StackSpans::kRows || box.x1 > 32767 || box.x0 < -32768) return nullptr;
    for (const StackSpans& c : cache) {
        if (!c.valid || c.n != n || c.y0 != y0 || c.y1 != y1 || c.box.x0 != box.x0 || c.box.x1 != box.x1 ||
            c.box.y0 != box.y0 || c.box.y1 != box.y1)
            continue;
        if (std::equal(geometry, geometry + n, c.geometry)) return &c;
    }
    StackSpans& c = cache[next];
    next = 1 - next;
    c.valid = true;
    c.n = n;
    c.y0 = y0;
    c.y1 = y1;
    c.box = box;
    std::copy(geometry, geometry + n, c.geometry);
    for (int y = y0; y < y1; ++y)
        for (int i = 0; i < n; ++i) {
            int from = 0, to = 0;
            if (y < rows[i].y0 || y >= rows[i].y1 || !rows[i].Span(y, from, to) || from >= to) from = to = 0;
            c.from[y - y0][i] = std::int16_t(from);
            c.to[y - y0][i] = std::int16_t(to);
        }
    return &c;
}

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
        // Facts of a pixmap without all its pixels describe nothing.
        out.opaque = false;
        out.width = -1;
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
    EllipseRows e;
    if (!e.Prepare(box, m_in, w, h)) return;
    for (int y = e.y0; y < e.y1; ++y) {
        int a, b;
        if (e.Span(y, a, b)) FillSpan(dst.Row(y) + a, b - a, k);
    }
}

void FillEllipses(Pixmap& dst, const ClipBox& clip, const EllipseLayer* layers, int count) {
    if (!layers || count <= 0) return;
    Box box = TargetBox(dst, clip);
    if (box.Empty()) return;
    if (count > kMaxStackLayers) {
        for (int i = 0; i < count; ++i) FillEllipse(dst, clip, layers[i].m, layers[i].w, layers[i].h, layers[i].paint);
        return;
    }
    // The layers that draw anything, in drawing order.
    EllipseRows rows[kMaxStackLayers];
    Ink inks[kMaxStackLayers];
    EllipseGeometry geometry[kMaxStackLayers];
    int n = 0, y0 = box.y1, y1 = box.y0;
    for (int i = 0; i < count; ++i) {
        inks[n] = MakeInk(layers[i].paint);
        if (!inks[n].visible || !rows[n].Prepare(box, layers[i].m, layers[i].w, layers[i].h)) continue;
        geometry[n] = EllipseGeometry{layers[i].m, layers[i].w, layers[i].h};
        y0 = std::min(y0, rows[n].y0);
        y1 = std::max(y1, rows[n].y1);
        ++n;
    }
    if (n == 0) return;
    // The rows' spans, from the cache when the same ovals were stacked in the
    // same box before (a glow stays in place from frame to frame).
    const StackSpans* cached = CachedStackSpans(box, geometry, rows, n, y0, y1);
    // Each blend changes a channel by itself, by the channel's own value, so
    // a run of layers over a pixel is one table per channel: the layers drawn
    // over a row whose pixels are (v, v, v, v) for v from 0 to 255. A set's
    // table is its set without its last layer's, with that layer drawn over it.
    // Each set's table is kept whole (to build the next one from) and split
    // into one table per channel, already shifted into place.
    constexpr int kTables = 10;
    struct Table {
        std::uint32_t set;
        Pixel whole[256];
        Pixel channel[4][256];  // a, r, g, b
    };
    Table tables[kTables];
    int table_count = 0, last_table = 0;
    auto find_table = [&](std::uint32_t set) -> int {
        if (last_table < table_count && tables[last_table].set == set) return last_table;
        for (int t = 0; t < table_count; ++t)
            if (tables[t].set == set) return last_table = t;
        return -1;
    };
    auto table_for = [&](std::uint32_t set) -> const Table* {
        if (int t = find_table(set); t >= 0) return &tables[t];
        if (table_count == kTables) return nullptr;
        const int last = 31 - __builtin_clz(set);
        const std::uint32_t rest = set & ~(1u << last);
        Table& table = tables[table_count];
        if (int t = find_table(rest); t >= 0) {
            std::copy(tables[t].whole, tables[t].whole + 256, table.whole);
            FillSpan(table.whole, 256, inks[last]);
        } else {
            for (std::uint32_t v = 0; v < 256; ++v) table.whole[v] = v * 0x01010101u;
            for (std::uint32_t bits = set; bits; bits &= bits - 1) FillSpan(table.whole, 256, inks[__builtin_ctz(bits)]);
        }
        for (int v = 0; v < 256; ++v) {
            table.channel[0][v] = table.whole[v] & 0xFF000000u;
            table.channel[1][v] = table.whole[v] & 0x00FF0000u;
            table.channel[2][v] = table.whole[v] & 0x0000FF00u;
            table.channel[3][v] = table.whole[v] & 0x000000FFu;
        }
        table.set = set;
        last_table = table_count++;
        return &table;
    };
    // Per row: where each layer starts and ends, swept from left to right.
    struct Edge {
        int x;
        int layer;
    };
    Edge edges[2 * kMaxStackLayers];
    int ends[2 * kMaxStackLayers];
    for (int y = y0; y < y1; ++y) {
        int ne = 0, nends = 0;
        // Starts in drawing order, ends the other way round: nested layers
        // come out already sorted.
        for (int i = 0; i < n; ++i) {
            int from, to;
            if (cached) {
                from = cached->from[y - y0][i];
                to = cached->to[y - y0][i];
            } else if (y < rows[i].y0 || y >= rows[i].y1 || !rows[i].Span(y, from, to)) {
                continue;
            }
            if (from >= to) continue;
            edges[ne++] = Edge{from, i};
            ends[nends++] = to;
            ends[nends++] = i;
        }
        if (!ne) continue;
        for (int e = nends - 2; e >= 0; e -= 2) edges[ne++] = Edge{ends[e], ends[e + 1]};
        for (int e = 1; e < ne; ++e) {
            const Edge v = edges[e];
            int f = e - 1;
            while (f >= 0 && edges[f].x > v.x) {
                edges[f + 1] = edges[f];
                --f;
            }
            edges[f + 1] = v;
        }
        Pixel* row = dst.Row(y);
        std::uint32_t set = 0;
        for (int e = 0; e < ne;) {
            const int a = edges[e].x;
            while (e < ne && edges[e].x == a) set ^= 1u << edges[e++].layer;
            if (e == ne || !set) continue;
            const int b = edges[e].x;
            if ((set & (set - 1)) == 0) {
                FillSpan(row + a, b - a, inks[__builtin_ctz(set)]);
            } else if (const Table* t = table_for(set)) {
                const Pixel *ta = t->channel[0], *tr = t->channel[1], *tg = t->channel[2], *tb = t->channel[3];
                for (Pixel* d = row + a; d < row + b; ++d) {
                    const Pixel p = *d;
                    *d = ta[p >> 24] | tr[(p >> 16) & 255u] | tg[(p >> 8) & 255u] | tb[p & 255u];
                }
            } else {
                for (std::uint32_t bits = set; bits; bits &= bits - 1) FillSpan(row + a, b - a, inks[__builtin_ctz(bits)]);
            }
        }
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
            long long a = ToWhole(std::floor(std::max<double>(x0, box.x0 - 1.0)));
            long long b = ToWhole(std::floor(std::min<double>(x1, box.x1 + 1.0)));
            double slope = dx != 0 ? dy / dx : 0;
            for (long long px = a; px <= b; ++px) {
                double xc = std::clamp(px + 0.5, double(x0), double(x1));
                plot(px, ToWhole(std::floor(y0 + (xc - x0) * slope)));
            }
        } else {
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
                dx = -dx;
                dy = -dy;
            }
            long long a = ToWhole(std::floor(std::max<double>(y0, box.y0 - 1.0)));
            long long b = ToWhole(std::floor(std::min<double>(y1, box.y1 + 1.0)));
            double slope = dx / dy;
            for (long long py = a; py <= b; ++py) {
                double yc = std::clamp(py + 0.5, double(y0), double(y1));
                plot(ToWhole(std::floor(x0 + (yc - y0) * slope)), py);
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

Ink MakeInk(const Paint& p) { return MakeInkImpl(p); }

void FillPixels(Pixel* d, int n, Pixel v) {
    if (n > 0) FillRow(d, n, v);
}

void BlitWhole(Pixmap& dst, const ClipBox& clip, const Pixmap& src, const PixmapSpans* spans, int x, int y,
               const Ink& k) {
    if (!k.visible || &src == &dst) return;
    if (src.width <= 0 || src.height <= 0 || src.pixels.size() < std::size_t(src.width) * src.height) return;
    const Box box = TargetBox(dst, clip);
    if (box.Empty()) return;
    if (spans && !spans->Describes(src)) spans = nullptr;
    BlitWholeInside(dst, ClipBox{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0}, src, spans, x, y, k);
}

void BlitWholeInside(Pixmap& dst, const ClipBox& box, const Pixmap& src, const PixmapSpans* spans, int x, int y,
                     const Ink& k) {
    if (!spans) {
        BlitAt(dst, Box{box.x, box.y, box.x + box.w, box.y + box.h}, src, 0, 0, src.width, src.height, x, y, false,
               false, k, nullptr);
        return;
    }
    // The target pixels: the image's box inside the clip box.
    const long long x0 = std::max(x, box.x), y0 = std::max(y, box.y);
    const long long x1 = std::min((long long)x + src.width, (long long)box.x + box.w);
    const long long y1 = std::min((long long)y + src.height, (long long)box.y + box.h);
    if (x0 >= x1 || y0 >= y1) return;
    if (spans->empty && k.blend != Blend::Solid) return;
    const int i0 = int(x0 - x), i1 = int(x1 - x), n = i1 - i0, rows = int(y1 - y0);
    const int src_row = int(y0 - y);
    const std::ptrdiff_t dst_stride = dst.width, src_stride = src.width;
    Pixel* drow = dst.pixels.data() + std::ptrdiff_t(y0) * dst_stride + x0;
    const Pixel* srow = src.pixels.data() + std::ptrdiff_t(src_row) * src_stride + i0;
    if (spans->opaque && k.copies_opaque) {
        CopyRows(drow, dst_stride, srow, src_stride, rows, n);
        return;
    }
    if (k.blend == Blend::Solid) {
        for (int r = 0; r < rows; ++r, drow += dst_stride, srow += src_stride) CompositeRow(drow, srow, n, 1, k);
        return;
    }
    // Per row: skip the transparent ends, copy opaque rows.
    const RowSpan* rs = spans->rows.data() + src_row;
    for (int r = 0; r < rows; ++r, drow += dst_stride, srow += src_stride, ++rs) {
        const int lo = std::max(rs->first, i0), hi = std::min(rs->end, i1);
        if (lo >= hi) continue;
        if (rs->opaque && k.copies_opaque)
            CopyRow(drow + (lo - i0), srow + (lo - i0), hi - lo);
        else
            CompositeRow(drow + (lo - i0), srow + (lo - i0), hi - lo, 1, k);
    }
}

namespace {

void DrawPixmapVia(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                   const Affine& m_in, const Ink& k, bool filtered, const PixmapSpans* spans, bool axis_aligned_path) {
    Box box = TargetBox(dst, clip);
    if (box.Empty()) return;
    if (src.width <= 0 || src.height <= 0 || src.pixels.size() < std::size_t(src.width) * src.height) return;
    if (&src == &dst) return;  // a pixmap is never drawn onto itself
    if (!k.visible) return;
    if (spans && !spans->Describes(src)) spans = nullptr;
    // The commonest case first: the whole source moved by whole pixels.
    if (m_in.IsTranslationOnly() && sx == 0 && sy == 0 && sw == src.width && sh == src.height &&
        m_in.tx > -1e9f && m_in.tx < 1e9f && m_in.ty > -1e9f && m_in.ty < 1e9f) {
        const int ix = int(m_in.tx), iy = int(m_in.ty);
        if (float(ix) == m_in.tx && float(iy) == m_in.ty) {
            BlitWholeInside(dst, ClipBox{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0}, src, spans, ix, iy, k);
            return;
        }
    }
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
    if (m.b == 0 && m.c == 0 && IsUnit(m.a) && IsUnit(m.d)) {
        BlitTranslated(dst, box, src, bx, by, bw, bh, m, k, spans);
        return;
    }
    // Maps that only swap axes at whole pixels land every target centre on
    // a source centre: each target pixel is one source pixel, found by index
    // (bilinear sampling would give the same pixels).
    const bool unit_axes = (m.a == 0 && m.d == 0 && IsUnit(m.b) && IsUnit(m.c));
    const bool whole = std::fabs(m.tx - std::round(m.tx)) < 1e-4f && std::fabs(m.ty - std::round(m.ty)) < 1e-4f;
    if (unit_axes && whole) {
        BlitQuarterTurn(dst, box, src, bx, by, bw, bh, m.b > 0 ? 1 : -1, m.c > 0 ? 1 : -1, ToWhole(std::round(m.tx)),
                        ToWhole(std::round(m.ty)), k);
        return;
    }
    BlitTransformed(dst, box, src, bx, by, bw, bh, m, k, filtered, axis_aligned_path);
}

}  // namespace

void DrawPixmapInk(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                   const Affine& m, const Ink& k, bool filtered, const PixmapSpans* spans) {
    DrawPixmapVia(dst, clip, src, sx, sy, sw, sh, m, k, filtered, spans, true);
}

void DrawPixmapSampling(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                        const Affine& m, const Paint& paint, bool filtered) {
    DrawPixmapVia(dst, clip, src, sx, sy, sw, sh, m, MakeInk(paint), filtered, nullptr, false);
}

void DrawPixmapSpans(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                     const Affine& m, const Paint& paint, bool filtered, const PixmapSpans* spans) {
    DrawPixmapInk(dst, clip, src, sx, sy, sw, sh, m, MakeInk(paint), filtered, spans);
}

void DrawPixmap(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                const Affine& m, const Paint& paint, bool filtered) {
    DrawPixmapSpans(dst, clip, src, sx, sy, sw, sh, m, paint, filtered, nullptr);
}

}  // namespace plat
