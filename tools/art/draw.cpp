/*
 * Draws filled shapes and strokes on an art image in two passes. MakeScratch sets up a scratch
 * picture cut to the part of the shape's box that lies on the image, the raster core inks the
 * shape there, and Lay then puts the colour down once per covered pixel. Callers work in image
 * pixels, and each function subtracts the scratch's ox and oy before it calls the raster core.
 * Shapes with no size, or with a box wholly off the image, leave the image as it was.
 */
#include "draw.h"

#include "platform/raster.h"

#include <algorithm>
#include <cmath>

namespace kwtools::art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// The colour goes in opaque and its alpha travels as the blend's opacity, so the alpha is handed
// over once: 128 becomes about 0.5.
void Put(Image& img, int x, int y, Rgba c) {
    Rgba solid = c;
    solid.a = 255;
    img.Blend(x, y, solid, c.a / 255.0f);
}
}  // namespace

// Shapes are filled by the raster core (the same coverage rules as the
// game's canvas: pixel centres, no anti-aliasing) into a scratch coverage
// picture the size of the shape's box, which is then laid onto the image in
// the shape's colour.
namespace {

struct Scratch {
    plat::Pixmap px;
    int ox = 0, oy = 0;  // image position of the scratch's (0, 0)
    plat::ClipBox clip;
};

// The box gets a margin of one pixel per side before it is clipped. On an image 32 wide, x from
// -3.5 to 4.2 gives columns 0 up to but not including 6. False means nothing is left to draw, and
// s is then untouched.
bool MakeScratch(const Image& img, double x0, double y0, double x1, double y1, Scratch& s) {
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(img.width, int(std::ceil(x1)) + 1), iy1 = std::min(img.height, int(std::ceil(y1)) + 1);
    if (ix1 <= ix0 || iy1 <= iy0) return false;
    s.ox = ix0, s.oy = iy0;
    s.px = plat::Pixmap(ix1 - ix0, iy1 - iy0);
    s.clip = plat::ClipBox{0, 0, s.px.width, s.px.height};
    return true;
}

plat::Paint Ink() {
    plat::Paint p;
    p.blend = plat::Blend::Alpha;
    return p;
}

// Lays colour c where the scratch is covered (and, with cut, not covered by cut).
void Lay(Image& img, const Scratch& s, Rgba c, const plat::Pixmap* cut = nullptr) {
    for (int j = 0; j < s.px.height; ++j)
        for (int i = 0; i < s.px.width; ++i) {
            // Only the top byte, the alpha, is read, so the ink's colour has no effect. Coverage
            // becomes a yes or no at 128, which keeps edges hard.
            if ((s.px.At(i, j) >> 24) < 128) continue;
            if (cut && (cut->At(i, j) >> 24) >= 128) continue;
            Put(img, s.ox + i, s.oy + j, c);
        }
}

}  // namespace

void FillRect(Image& img, double x, double y, double w, double h, Rgba c) {
    Scratch s;
    // The size has to be tested apart from the box: because of the margin, a rectangle of width 0
    // would still get a scratch.
    if (w <= 0 || h <= 0 || !MakeScratch(img, x, y, x + w, y + h, s)) return;
    plat::FillRect(s.px, s.clip, float(x - s.ox), float(y - s.oy), float(x + w - s.ox), float(y + h - s.oy), Ink());
    Lay(img, s, c);
}

void FillPolygon(Image& img, const std::vector<double>& xy, Rgba c) {
    // An odd value at the end of xy is dropped by the division.
    std::size_t n = xy.size() / 2;
    if (n < 3) return;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (std::size_t i = 0; i < n; ++i) {
        x0 = std::min(x0, xy[2 * i]), x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]), y1 = std::max(y1, xy[2 * i + 1]);
    }
    Scratch s;
    if (!MakeScratch(img, x0, y0, x1, y1, s)) return;
    std::vector<float> pts;
    for (std::size_t i = 0; i < n; ++i) {
        pts.push_back(float(xy[2 * i] - s.ox));
        pts.push_back(float(xy[2 * i + 1] - s.oy));
    }
    plat::FillPolygon(s.px, s.clip, pts.data(), int(n), Ink());
    Lay(img, s, c);
}

// Adds one ellipse to whatever ink the scratch already holds; the offset places the top left
// corner of its box, not its centre.
static void EllipseInto(Scratch& s, double cx, double cy, double rx, double ry) {
    plat::Affine m;
    m.tx = float(cx - rx - s.ox);
    m.ty = float(cy - ry - s.oy);
    plat::FillEllipse(s.px, s.clip, m, float(2 * rx), float(2 * ry), Ink());
}

void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Rgba c) {
    Scratch s;
    if (rx <= 0 || ry <= 0 || !MakeScratch(img, cx - rx, cy - ry, cx + rx, cy + ry, s)) return;
    EllipseInto(s, cx, cy, rx, ry);
    Lay(img, s, c);
}

void FillRing(Image& img, double cx, double cy, double rx, double ry, double thickness, Rgba c) {
    Scratch s;
    if (rx <= 0 || ry <= 0 || !MakeScratch(img, cx - rx, cy - ry, cx + rx, cy + ry, s)) return;
    EllipseInto(s, cx, cy, rx, ry);
    // The copy keeps the size and offset of the outer scratch, because Lay compares both at the
    // same i, j. Its ink is cleared before the hole is drawn.
    Scratch inner = s;
    inner.px.Fill(0);
    // Once the thickness reaches either radius there is no hole: rx 10, ry 4 and thickness 4 give
    // a full ellipse.
    if (rx - thickness > 0 && ry - thickness > 0) EllipseInto(inner, cx, cy, rx - thickness, ry - thickness);
    Lay(img, s, c, &inner.px);
}

void StrokeLine(Image& img, double x0, double y0, double x1, double y1, double width, Rgba c) {
    double w = std::max(1.0, width);
    Scratch s;
    if (!MakeScratch(img, std::min(x0, x1) - w, std::min(y0, y1) - w, std::max(x0, x1) + w, std::max(y0, y1) + w, s))
        return;
    plat::StrokeLine(s.px, s.clip, float(x0 - s.ox), float(y0 - s.oy), float(x1 - s.ox), float(y1 - s.oy), float(w), Ink());
    Lay(img, s, c);
}

void StrokeCurve(Image& img, const double* p, double w0, double w1, Rgba c) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i = 0; i < 4; ++i) {
        x0 = std::min(x0, p[2 * i]), x1 = std::max(x1, p[2 * i]);
        y0 = std::min(y0, p[2 * i + 1]), y1 = std::max(y1, p[2 * i + 1]);
    }
    // A Bezier curve stays within the hull of its control points, so their box plus the largest
    // radius and a spare pixel holds the whole stroke.
    const double wmax = std::max({w0, w1, 0.0}) / 2 + 1;
    Scratch s;
    if (!MakeScratch(img, x0 - wmax, y0 - wmax, x1 + wmax, y1 + wmax, s)) return;
    auto at = [&](double t, int k) {
        const double u = 1 - t;
        return u * u * u * p[k] + 3 * u * u * t * p[2 + k] + 3 * u * t * t * p[4 + k] + t * t * t * p[6 + k];
    };
    // The control polygon bounds the curve's length: enough discs that
    // neighbours overlap by at least half a pixel.
    double len = 0;
    for (int i = 0; i < 3; ++i) len += std::hypot(p[2 * i + 2] - p[2 * i], p[2 * i + 3] - p[2 * i + 1]);
    const int steps = std::max(2, int(std::ceil(len * 2)));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        // The radius never drops below half a pixel, so a tapered end still leaves ink: from w0 =
        // 6 to w1 = 0 it is 1.5 halfway and 0.5 at the end.
        const double r = std::max(0.5, (w0 + (w1 - w0) * t) / 2);
        EllipseInto(s, at(t, 0), at(t, 1), r, r);
    }
    // All discs share one scratch and are laid together; laying them one by one would darken a
    // translucent colour where they overlap.
    Lay(img, s, c);
}

// Even k are tips and odd k the notches between them. With 5 points the step is 36 degrees, and
// rot 0 puts the first tip straight up, since y grows downwards.
std::vector<double> StarPoints(double cx, double cy, double r_out, double r_in, int points, double rot) {
    std::vector<double> xy;
    for (int k = 0; k < points * 2; ++k) {
        double a = (rot + k * 180.0 / points) * kPi / 180;
        double r = (k % 2) ? r_in : r_out;
        xy.push_back(cx + std::sin(a) * r);
        xy.push_back(cy - std::cos(a) * r);
    }
    return xy;
}

double Bayer4(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The added half keeps thresholds off both ends, from 0.03125 to 0.96875; the masks repeat the
    // table every 4 pixels.
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

}  // namespace kwtools::art
