/*
 * Wraps a flat map round a sphere and blends it onto a canvas in pixel-art shades. ProjectGlobe
 * walks the square around the disc block by block, turns the block's centre into a latitude and
 * longitude, and reads the map there. GlobeLightStep gives that point a light step, and
 * GlobeShades turns map colour and step into the final colour. GlobeShades holds pointers into the
 * palette it was built from, so the palette must outlive it.
 */
#include "globe.h"

#include <algorithm>
#include <cmath>

#include "draw.h"

namespace kwtools::art {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kDarkest = -3, kLightest = 1;
}  // namespace

GlobeShades::GlobeShades(const Palette& pal) {
    // A single colour has no neighbour to move to, so it is left out here and Shade darkens it by
    // a factor instead. The stable sort keeps the palette's order between ramps of equal length.
    for (const auto& [name, ramp] : pal.Ramps())
        if (ramp.colours.size() >= 2) ramps_.push_back(&ramp);
    std::stable_sort(ramps_.begin(), ramps_.end(),
                     [](const Ramp* a, const Ramp* b) { return a->colours.size() > b->colours.size(); });
}

bool GlobeShades::Find(Rgba c, Entry& e) const {
    for (const Ramp* r : ramps_)
        for (std::size_t i = 0; i < r->colours.size(); ++i) {
            const Rgba& q = r->colours[i];
            if (q.r == c.r && q.g == c.g && q.b == c.b) {
                e = Entry{r, int(i)};
                return true;
            }
        }
    return false;
}

Rgba GlobeShades::Shade(Rgba c, int step) const {
    // A colour of a glowing ramp keeps its shade, even where another ramp
    // holds it too.
    for (const Ramp* r : glow_) {
        for (const Rgba& q : r->colours)
            if (q.r == c.r && q.g == c.g && q.b == c.b) return c;
    }
    Entry e{};
    if (Find(c, e)) {
        int n = int(e.ramp->colours.size());
        // Steps beyond an end stay on the end entry: index 1 with step -3 gives entry 0.
        Rgba out = e.ramp->colours[std::size_t(std::clamp(e.index + step, 0, n - 1))];
        out.a = c.a;
        return out;
    }
    // A colour of no ramp: darker or lighter by a fixed factor per step.
    double f = std::clamp(1.0 + 0.16 * step, 0.2, 1.3);
    // Step -3 gives the factor 0.52, so 100 becomes 52; step 1 gives 1.16, where 240 must stop at
    // 255 rather than wrap.
    auto ch = [&](std::uint8_t v) { return std::uint8_t(std::clamp(std::lround(v * f), 0L, 255L)); };
    Rgba out{ch(c.r), ch(c.g), ch(c.b), c.a};
    if (out.r == 255 && out.g == 0 && out.b == 255) out.g = 1;  // never the mask colour
    return out;
}

int GlobeLightStep(double nx, double ny, double t) {
    double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    // Light from the top left and a little in front.
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    const double len = std::sqrt(lx * lx + ly * ly + lz * lz);
    double d = (nx * lx + ny * ly + nz * lz) / len;
    // At the disc's centre s is about 0.37, so t above about 0.73 gives step 1 and a smaller t
    // gives 0.
    double s = (d - 0.5) * 3;
    int step = int(std::floor(s + 0.2 + 0.6 * t));
    return std::clamp(step, kDarkest, kLightest);
}

void ProjectGlobe(const Image& map, Image& canvas, const GlobeView& v, const GlobeShades& shades, float opacity) {
    if (map.width < 1 || map.height < 1 || v.r <= 0) return;
    const int p = std::max(1, v.pixel);
    const double ct = std::cos(v.tilt * kPi / 180), st = std::sin(v.tilt * kPi / 180);
    // Blocks start at multiples of p on the canvas, not at the disc, so the blocks and their
    // dither pattern stay put when the globe moves.
    const int x0 = std::max(0, int(std::floor((v.cx - v.r) / p)) * p);
    const int y0 = std::max(0, int(std::floor((v.cy - v.r) / p)) * p);
    const int x1 = std::min(canvas.width, int(std::ceil(v.cx + v.r)));
    const int y1 = std::min(canvas.height, int(std::ceil(v.cy + v.r)));
    for (int by = y0; by < y1; by += p)
        for (int bx = x0; bx < x1; bx += p) {
            // One shaded block, sampled at its centre.
            const double nx = (bx + p * 0.5 - v.cx) / v.r, ny = (by + p * 0.5 - v.cy) / v.r;
            const double rr = nx * nx + ny * ny;
            if (rr > 1) continue;
            const double nz = std::sqrt(1 - rr);
            // From the view to the body: undo the tilt about the x axis.
            const double body_y = ny * ct - nz * st, body_z = ny * st + nz * ct;
            const double lat = std::asin(std::clamp(-body_y, -1.0, 1.0)) * 180 / kPi;
            const double lon = std::atan2(nx, body_z) * 180 / kPi + v.lon;
            // Longitude 0 is the map's middle column, and whole turns drop out: 190 degrees gives
            // 1.028, then 0.028.
            double u = lon / 360 + 0.5;
            u -= std::floor(u);
            const int mx = std::clamp(int(u * map.width), 0, map.width - 1);
            const int my = std::clamp(int((0.5 - lat / 180) * map.height), 0, map.height - 1);
            Rgba c = map.At(mx, my);
            if (c.a == 0) continue;
            if (!v.flat) {
                int step = GlobeLightStep(nx, ny, Bayer4(bx / p, by / p));
                // The lift takes -3 to -1, which also keeps rim blocks out of the shadow overlay
                // below.
                if (v.rim && step <= -1 && (1 - std::sqrt(rr)) * v.r < 1.6 * p) step += 2;
                c = shades.Shade(c, step);
                if (v.shadow && step <= -2) c = Over(c, Rgba{v.shadow_colour.r, v.shadow_colour.g, v.shadow_colour.b, 255},
                                                     step == -2 ? 0.3f : 0.55f);
            }
            Rgba solid = c;
            solid.a = 255;
            for (int j = by; j < std::min(by + p, y1); ++j)
                for (int i = bx; i < std::min(bx + p, x1); ++i) {
                    if (p == 1) {
                        canvas.Blend(i, j, solid, c.a / 255.0f * opacity);
                        continue;
                    }
                    // Big pixels keep to the disc's own outline.
                    const double qx = (i + 0.5 - v.cx) / v.r, qy = (j + 0.5 - v.cy) / v.r;
                    if (qx * qx + qy * qy <= 1.0 + 2.0 * p / v.r) canvas.Blend(i, j, solid, c.a / 255.0f * opacity);
                }
        }
}

}  // namespace kwtools::art
