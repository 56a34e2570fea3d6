/*
 * Paints over whole pictures in place: shading, rim, glow, blur, recolouring, scaled copying,
 * warping and dissolving. LightInk and GlowInk both start from InkDistance, which builds its exact
 * distance field by running Edt1D down the columns and then along the rows. WarpImage and
 * DissolveImage both draw on ValueNoise, so equal seeds repeat the same pattern. Colours are
 * weighted by alpha wherever pixels are averaged, so clear pixels do not tint their neighbours.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace kwtools::art {

namespace {

bool IsInk(const Image& img, int x, int y) { return img.Inside(x, y) && img.At(x, y).a >= 128; }

// One-dimensional squared distance transform (the lower envelope of
// parabolas); "far" stands for no target on the line.
constexpr double kFar = 1e12;

// Each entry q stands for a parabola of height f[q] + (x - q)^2, and d takes the lowest one at
// each position. v holds the positions of the parabolas on the envelope and z the points where
// each takes over, so z needs n + 1 entries. A new parabola that crosses before the last one's
// start hides it, and that one is popped; z[0] is so low that the first is never popped. For f =
// {far, 0, far} the result is {1, 0, 1}.
void Edt1D(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z, int n) {
    int k = 0;
    v[0] = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    // The heights have to be finite: with infinity for far, two such entries would subtract to
    // NaN.
    auto cross = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
    for (int q = 1; q < n; ++q) {
        double s = cross(q, v[k]);
        while (s <= z[k]) {
            --k;
            s = cross(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < double(q)) ++k;
        const double dq = double(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

}  // namespace

// The column pass leaves the squared vertical distance, and the row pass adds the horizontal
// square to it and takes the minimum. A target 3 across and 4 down gives 16, then 25, so the
// distance is 5. The border lets a picture that is ink throughout still have an edge.
std::vector<float> InkDistance(const Image& img, bool outside) {
    // One pixel of border around the picture, which is never ink.
    const int w = img.width + 2, h = img.height + 2;
    std::vector<double> grid(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool ink = IsInk(img, x - 1, y - 1);
            // The targets are the pixels whose distance is 0.
            const bool target = outside ? ink : !ink;
            grid[std::size_t(y) * w + x] = target ? 0.0 : kFar;
        }
    const int n = std::max(w, h);
    // The work arrays are shared by both passes and so are sized for the longer side.
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[std::size_t(y) * w + x];
        Edt1D(f, d, v, z, h);
        for (int y = 0; y < h; ++y) grid[std::size_t(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[std::size_t(y) * w + x];
        Edt1D(f, d, v, z, w);
        for (int x = 0; x < w; ++x) grid[std::size_t(y) * w + x] = d[x];
    }
    std::vector<float> out(std::size_t(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double sq = grid[std::size_t(y + 1) * w + (x + 1)];
            // With no target anywhere the squares stay near kFar, and the pixel gets a plain large
            // distance instead.
            out[std::size_t(y) * img.width + x] = sq >= kFar / 2 ? 1e6f : float(std::sqrt(sq));
        }
    return out;
}

// Turns distance into height, height into slopes, and slopes into a place on the ramp. The heights
// are finished before the first pixel is recoloured. Partly clear pixels are recoloured too, so a
// soft outline keeps none of its old colours.
void LightInk(Image& img, const LightSettings& s) {
    if (s.ramp.empty() || img.width == 0) return;
    const std::vector<float> dist = InkDistance(img, false);
    const double r = std::max(0.5, s.radius);
    // The height of the surface above each pixel, smoothed a little so that
    // the steps of the distance field do not show as streaks.
    const int w = img.width, h = img.height;
    std::vector<double> hf(std::size_t(w) * h), tmp(hf.size());
    for (std::size_t i = 0; i < hf.size(); ++i) {
        // The profile is a quarter circle, steep at the edge and level from r inward: with r = 8,
        // a distance of 4 gives a height of about 6.9, and 8 or more gives 8.
        const double t = std::min(1.0, dist[i] / r);
        hf[i] = r * std::sqrt(std::max(0.0, 1 - (1 - t) * (1 - t)));
    }
    // One horizontal and one vertical average, each followed by a swap, so hf holds the result.
    // Places beyond the picture count as height 0, so ink cut off by the border still falls away
    // there.
    const int sr = std::max(1, int(r / 5));
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                int cnt = 0;
                for (int k = -sr; k <= sr; ++k) {
                    const int xx = pass == 0 ? x + k : x, yy = pass == 0 ? y : y + k;
                    sum += (xx >= 0 && yy >= 0 && xx < w && yy < h) ? hf[std::size_t(yy) * w + xx] : 0.0;
                    ++cnt;
                }
                tmp[std::size_t(y) * w + x] = sum / cnt;
            }
        hf.swap(tmp);
    }
    auto height = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return hf[std::size_t(y) * w + x];
    };
    double lx = s.lx, ly = s.ly, lz = 1.0;
    const double len = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= len, ly /= len, lz /= len;
    const double flat = lz;
    const int n = int(s.ramp.size());
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Rgba& p = img.At(x, y);
            if (p.a == 0) continue;
            const double hx = (height(x + 1, y) - height(x - 1, y)) / 2;
            const double hy = (height(x, y + 1) - height(x, y - 1)) / 2;
            double nx = -hx, ny = -hy, nz = 1.0;
            const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl, ny /= nl, nz /= nl;
            const double v = nx * lx + ny * ly + nz * lz;
            // A level surface gives v equal to flat and thus u = 0. The two sides are scaled apart
            // so that u reaches 1 facing the light and -1 facing away from it. With five colours,
            // no bias and contrast 1, u = 0.5 gives t = 0.75 and entry 3.
            const double u = v >= flat ? (v - flat) / std::max(1e-9, 1 - flat) : (v - flat) / (flat + 1);
            const double t = std::clamp(0.5 + s.bias + s.contrast * 0.5 * u, 0.0, 1.0);
            const double pos = t * (n - 1);
            int k = int(std::lround(pos));
            if (s.dither) {
                static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
                // Thresholds run from 1/32 to 31/32, so a position exactly on an entry is never
                // dithered.
                const double th = (m[y & 3][x & 3] + 0.5) / 16.0;
                k = int(std::floor(pos)) + ((pos - std::floor(pos)) > th ? 1 : 0);
            }
            Rgba c = s.ramp[std::size_t(std::clamp(k, 0, n - 1))];
            c.a = p.a;
            p = c;
        }
}

// From each ink pixel it steps toward (dx, dy) and marks the pixel once a step lands off the ink.
// Holes inside the shape and the picture's border count as edges too.
void RimInk(Image& img, double dx, double dy, double width, Rgba c) {
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0 || width <= 0) return;
    dx /= len, dy /= len;
    const Image src = img;
    const int steps = int(std::ceil(width));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!IsInk(src, x, y)) continue;
            bool edge = false;
            for (int k = 1; k <= steps && !edge; ++k) {
                // The last step is cut to the exact width: 2.5 tests distances 1, 2 and 2.5.
                const double d = std::min(double(k), width);
                if (!IsInk(src, int(std::lround(x + dx * d)), int(std::lround(y + dy * d)))) edge = true;
            }
            if (!edge) continue;
            Rgba solid = c;
            solid.a = 255;
            const std::uint8_t keep = img.At(x, y).a;
            img.At(x, y) = Over(img.At(x, y), solid, c.a / 255.0f);
            img.At(x, y).a = keep;
        }
}

// Opacity falls with the square of the remaining distance: at full strength and radius 8, a pixel
// 4 away gets alpha 64. Soft edge pixels below the ink threshold have a distance above 0, so the
// halo shows through them and leaves no gap.
void GlowInk(Image& img, Rgba c, double radius, double strength) {
    if (radius <= 0 || strength <= 0) return;
    const std::vector<float> dist = InkDistance(img, true);
    const double s = std::clamp(strength, 0.0, 1.0) * (c.a / 255.0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double d = dist[std::size_t(y) * img.width + x];
            if (d <= 0 || d >= radius) continue;
            const double f = 1 - d / radius;
            Rgba g{c.r, c.g, c.b, std::uint8_t(std::lround(255 * s * f * f))};
            if (g.a == 0) continue;
            Rgba& p = img.At(x, y);
            // The halo is the base here and the old pixel goes on top of it.
            p = Over(g, p);
        }
}

// Repeating the box blur three times comes close to a Gaussian. Places outside the picture count
// as clear, so the picture fades toward its border.
void BlurImage(Image& img, int radius) {
    if (radius <= 0 || img.width == 0 || img.height == 0) return;
    const int w = img.width, h = img.height;
    // Premultiplied channels as floats.
    std::vector<float> ch[4];
    for (auto& c : ch) c.assign(std::size_t(w) * h, 0.0f);
    for (std::size_t i = 0; i < img.px.size(); ++i) {
        const Rgba& p = img.px[i];
        const float a = p.a / 255.0f;
        ch[0][i] = p.r * a, ch[1][i] = p.g * a, ch[2][i] = p.b * a, ch[3][i] = a;
    }
    std::vector<float> line(std::max(w, h)), out(std::max(w, h));
    auto pass = [&](std::vector<float>& c, bool horizontal) {
        const int len = horizontal ? w : h, count = horizontal ? h : w;
        for (int j = 0; j < count; ++j) {
            for (int i = 0; i < len; ++i) line[i] = c[horizontal ? std::size_t(j) * w + i : std::size_t(i) * w + j];
            double sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < len) ? line[i] : 0;
            // The window sum slides: after writing entry i it takes in i + radius + 1 and drops i
            // - radius, so the cost per pixel does not grow with the radius. Reading from line
            // keeps values already written out of the sum.
            for (int i = 0; i < len; ++i) {
                out[i] = float(sum / (2 * radius + 1));
                const int add = i + radius + 1, drop = i - radius;
                if (add < len) sum += line[add];
                if (drop >= 0) sum -= line[drop];
            }
            for (int i = 0; i < len; ++i) c[horizontal ? std::size_t(j) * w + i : std::size_t(i) * w + j] = out[i];
        }
    };
    for (auto& c : ch)
        for (int k = 0; k < 3; ++k) {
            pass(c, true);
            pass(c, false);
        }
    for (std::size_t i = 0; i < img.px.size(); ++i) {
        const float a = ch[3][i];
        // Such an alpha would round to 0, and dividing by it would blow up the colour.
        if (a <= 0.5f / 255) {
            img.px[i] = kClear;
            continue;
        }
        auto v = [&](float x) { return std::uint8_t(std::lround(std::clamp(x / a, 0.0f, 255.0f))); };
        img.px[i] = Rgba{v(ch[0][i]), v(ch[1][i]), v(ch[2][i]), std::uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255))};
    }
}

void ToneMap(Image& img, const std::vector<Rgba>& ramp, double lo, double hi, bool dither) {
    if (ramp.empty()) return;
    const int n = int(ramp.size());
    // The lower limit avoids dividing by zero when lo equals hi; the ramp then becomes a hard
    // threshold at lo.
    const double span = std::max(1e-6, hi - lo);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Rgba& p = img.At(x, y);
            if (p.a == 0) continue;
            const double lum = (0.3 * p.r + 0.59 * p.g + 0.11 * p.b) / 255.0;
            const double pos = std::clamp((lum - lo) / span, 0.0, 1.0) * (n - 1);
            int k = int(std::lround(pos));
            if (dither) {
                static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
                k = int(std::floor(pos)) + ((pos - std::floor(pos)) > (m[y & 3][x & 3] + 0.5) / 16.0 ? 1 : 0);
            }
            Rgba c = ramp[std::size_t(std::clamp(k, 0, n - 1))];
            c.a = p.a;
            p = c;
        }
}

// Works backward from each destination pixel to the source. Samples outside the cell add nothing
// but still count among the 16, so neighbouring cells do not bleed in and a half-covered edge
// pixel of an opaque source gets alpha 128.
void DrawScaled(Image& img, const Image& src, int sx, int sy, int sw, int sh, double dx, double dy, double s, float opacity) {
    if (s <= 0 || sw <= 0 || sh <= 0) return;
    const int x0 = int(std::floor(dx)), y0 = int(std::floor(dy));
    const int x1 = int(std::ceil(dx + sw * s)), y1 = int(std::ceil(dy + sh * s));
    constexpr int kSub = 4;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < kSub; ++j)
                for (int i = 0; i < kSub; ++i) {
                    const double u = (x + (i + 0.5) / kSub - dx) / s, v = (y + (j + 0.5) / kSub - dy) / s;
                    const int px = int(std::floor(u)), py = int(std::floor(v));
                    if (px < 0 || py < 0 || px >= sw || py >= sh || !src.Inside(sx + px, sy + py)) continue;
                    const Rgba& c = src.At(sx + px, sy + py);
                    const double ca = c.a / 255.0;
                    r += c.r * ca, g += c.g * ca, b += c.b * ca, a += ca;
                }
            if (a <= 0) continue;
            const Rgba c{std::uint8_t(std::lround(r / a)), std::uint8_t(std::lround(g / a)), std::uint8_t(std::lround(b / a)),
                         std::uint8_t(std::lround(255 * a / (kSub * kSub)))};
            img.Blend(x, y, c, opacity);
        }
}

double ValueNoise(double x, double y, unsigned seed) {
    auto L = [&](int a, int b) { return Hash01(std::uint32_t(a + 100000), std::uint32_t(b + 100000), seed); };
    auto V = [&](double px, double py) {
        const int a = int(std::floor(px)), b = int(std::floor(py));
        double fx = px - a, fy = py - b;
        // This easing has zero slope at both ends, so lattice cells join without visible creases;
        // 0.25 becomes about 0.156.
        fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
        const double t0 = L(a, b) + (L(a + 1, b) - L(a, b)) * fx, t1 = L(a, b + 1) + (L(a + 1, b + 1) - L(a, b + 1)) * fx;
        return t0 + (t1 - t0) * fy;
    };
    // The weights sum to 1, so the result stays within the range of the lattice values.
    return V(x, y) * 0.7 + V(x * 2.3 + 17, y * 2.3 + 5) * 0.3;
}

// Each pixel fetches its colour from a displaced place, which leaves no holes; places outside give
// clear. It reads from a copy because the source may already have been overwritten. Raising phase
// by 0.5 with cells of 8 moves the noise up 4 pixels.
void WarpImage(Image& img, double ax, double ay, double cell, unsigned seed, double phase) {
    if (cell <= 0) return;
    const Image src = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double u = x / cell, v = y / cell + phase;
            const double mx = (ValueNoise(u, v, seed) * 2 - 1) * ax;
            // The offset and second seed keep the two axes from moving in step.
            const double my = (ValueNoise(u + 31.7, v + 17.3, seed + 1) * 2 - 1) * ay;
            const int sx = int(std::lround(x + mx)), sy = int(std::lround(y + my));
            img.At(x, y) = src.Inside(sx, sy) ? src.At(sx, sy) : kClear;
        }
}

// The noise at a pixel depends only on place, cell and seed. With those fixed, a rising amount
// clears more and more, and a pixel once gone stays gone.
void DissolveImage(Image& img, double cell, unsigned seed, double amount) {
    if (cell <= 0 || amount <= 0) return;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (ValueNoise(x / cell, y / cell, seed) < amount) img.At(x, y) = kClear;
}

}  // namespace kwtools::art
