/*
 * Supplies the geometry and shading for figures that are placed through transforms. The outline
 * builders return flat x, y lists, which TransformPoints can carry to the screen. FillBall and
 * FillHalo go the other way: they walk the screen box of the transformed ellipse and take each
 * pixel centre back through the inverse, so a transform that cannot be inverted draws nothing.
 * WrapX copies finished pixels, so anything that should repeat has to be drawn before it.
 */
#include "figure.h"

#include <algorithm>
#include <cmath>

#include "draw.h"

namespace kwtools::art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Turns a brightness into a ramp index, with count at least 1. For p = 0.5 and 4 entries the
// position is 1.5, so with dither half of the pixels in each 4 x 4 tile take entry 2 and the rest
// entry 1.
int DitherPick(double p, int count, int x, int y, bool dither) {
    p = std::clamp(p, 0.0, 1.0) * (count - 1);
    int k = dither ? int(std::floor(p)) + ((p - std::floor(p)) > Bayer4(x, y) ? 1 : 0) : int(std::lround(p));
    return std::clamp(k, 0, count - 1);
}

// The screen box of a local box under t, clipped to the picture.
bool ScreenBox(const Image& img, const Transform& t, double x0, double y0, double x1, double y1, int& ix0, int& iy0,
               int& ix1, int& iy1) {
    // All four corners are needed, since under a turn any of them can become the outermost.
    double xs[4], ys[4];
    t.Apply(x0, y0, xs[0], ys[0]);
    t.Apply(x1, y0, xs[1], ys[1]);
    t.Apply(x0, y1, xs[2], ys[2]);
    t.Apply(x1, y1, xs[3], ys[3]);
    double mnx = *std::min_element(xs, xs + 4), mxx = *std::max_element(xs, xs + 4);
    double mny = *std::min_element(ys, ys + 4), mxy = *std::max_element(ys, ys + 4);
    ix0 = std::max(0, int(std::floor(mnx)) - 1), iy0 = std::max(0, int(std::floor(mny)) - 1);
    ix1 = std::min(img.width, int(std::ceil(mxx)) + 1), iy1 = std::min(img.height, int(std::ceil(mxy)) + 1);
    return ix1 > ix0 && iy1 > iy0;
}

}  // namespace

Transform Transform::Place(double x, double y, double scale, double turn_degrees, bool mirror) {
    double r = turn_degrees * kPi / 180, cs = std::cos(r), sn = std::sin(r);
    double m = mirror ? -1 : 1;
    // Mirror first (local x flips), then scale, then turn clockwise on screen.
    Transform t;
    // The mirror sign touches only a and c, the factors of local x. With scale 2, a turn of 90 and
    // no mirror, local (1, 0) lands 2 pixels below the origin.
    t.a = cs * scale * m;
    t.b = -sn * scale;
    t.c = sn * scale * m;
    t.d = cs * scale;
    t.tx = x;
    t.ty = y;
    return t;
}

Transform Transform::Then(const Transform& in) const {
    Transform o;
    o.a = a * in.a + b * in.c;
    o.b = a * in.b + b * in.d;
    o.c = c * in.a + d * in.c;
    o.d = c * in.b + d * in.d;
    // The inner offset passes through the outer scale and turn before the outer offset is added:
    // scale 2 at tx 10 with an inner tx of 3 gives 16. Swapping the two transforms gives another
    // result.
    o.tx = a * in.tx + b * in.ty + tx;
    o.ty = c * in.tx + d * in.ty + ty;
    return o;
}

void Transform::Apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + b * y + tx;
    oy = c * x + d * y + ty;
}

// On false, o is left untouched. o must not be this same transform, because its fields are written
// while a, b, c, d, tx and ty are still being read.
bool Transform::Inverse(Transform& o) const {
    double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return false;
    o.a = d / det;
    o.b = -b / det;
    o.c = -c / det;
    o.d = a / det;
    o.tx = -(o.a * tx + o.b * ty);
    o.ty = -(o.c * tx + o.d * ty);
    return true;
}

// A mirror makes the determinant negative, hence the fabs. Uneven factors average out: 2 across
// and 8 down give 4.
double Transform::Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }

// Gives a unit vector with y pointing down and z towards the viewer. The default sun, -45 and 40,
// yields about (-0.54, -0.54, 0.64).
void Sun::Direction(double& lx, double& ly, double& lz) const {
    double b = bearing * kPi / 180, e = elevation * kPi / 180;
    lx = std::sin(b) * std::cos(e);
    ly = -std::cos(b) * std::cos(e);
    lz = std::sin(e);
}

std::vector<double> EllipsePoints(double cx, double cy, double rx, double ry) {
    // Aims at a point every 1.5 units of the larger radius's circle: radius 20 gives 83 points.
    // The count uses local units, so enlarging the outline afterwards also lengthens its straight
    // pieces.
    int n = std::clamp(int(2 * kPi * std::max(rx, ry) / 1.5), 16, 512);
    std::vector<double> xy;
    xy.reserve(std::size_t(n) * 2);
    for (int k = 0; k < n; ++k) {
        double a = 2 * kPi * k / n;
        xy.push_back(cx + std::cos(a) * rx);
        xy.push_back(cy + std::sin(a) * ry);
    }
    return xy;
}

std::vector<double> BlobPoints(const std::vector<double>& xy) {
    std::size_t n = xy.size() / 2;
    std::vector<double> out;
    if (n < 3) return xy;
    // Indices wrap to close the curve; callers add n - 1 rather than subtract 1, as i is unsigned
    // and starts at 0.
    auto P = [&](std::size_t i, int k) { return xy[2 * (i % n) + k]; };
    for (std::size_t i = 0; i < n; ++i) {
        double x0 = P(i + n - 1, 0), y0 = P(i + n - 1, 1), x1 = P(i, 0), y1 = P(i, 1);
        double x2 = P(i + 1, 0), y2 = P(i + 1, 1), x3 = P(i + 2, 0), y3 = P(i + 2, 1);
        int steps = std::clamp(int(std::hypot(x2 - x1, y2 - y1) / 2), 4, 64);
        // Stops short of t = 1, because that point is the next segment's first. At t = 0 the
        // formula returns b, so the curve passes through every given point.
        for (int s = 0; s < steps; ++s) {
            double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
            auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back(cr(x0, x1, x2, x3));
            out.push_back(cr(y0, y1, y2, y3));
        }
    }
    return out;
}

// An unpaired last value is not transformed and leaves a 0 in its slot.
std::vector<double> TransformPoints(const Transform& t, const std::vector<double>& xy) {
    std::vector<double> out(xy.size());
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) t.Apply(xy[i], xy[i + 1], out[i], out[i + 1]);
    return out;
}

void FillBall(Image& img, const Transform& t, double cx, double cy, double rx, double ry,
              const std::vector<Rgba>& ramp, const Sun& sun, float opacity) {
    Transform inv;
    if (rx <= 0 || ry <= 0 || ramp.empty() || !t.Inverse(inv)) return;
    int x0, y0, x1, y1;
    if (!ScreenBox(img, t, cx - rx, cy - ry, cx + rx, cy + ry, x0, y0, x1, y1)) return;
    double lx, ly, lz;
    sun.Direction(lx, ly, lz);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            double px, py;
            inv.Apply(x + 0.5, y + 0.5, px, py);
            double u = (px - cx) / rx, v = (py - cy) / ry, r2 = u * u + v * v;
            // Besides cutting the ellipse out, this keeps 1 - r2 positive for the square root
            // below.
            if (r2 >= 1) continue;
            // The normal is turned into screen space, so the light keeps its direction when the
            // figure is turned or mirrored. Resetting its length to the square root of r2 removes
            // the scale and, together with nz, makes a unit vector.
            double nx = t.a * u + t.b * v, ny = t.c * u + t.d * v, len = std::hypot(nx, ny);
            if (len > 0) nx *= std::sqrt(r2) / len, ny *= std::sqrt(r2) / len;
            double nz = std::sqrt(1 - r2);
            double dot = nx * lx + ny * ly + nz * lz;
            // Direct light, and a little light bounced back into the shadow side's edge.
            double i = sun.ambient + sun.diffuse * std::max(0.0, dot) + 0.16 * std::max(0.0, -dot) * r2;
            // The light can exceed 1, with the default sun up to 0.28 + 0.85 = 1.13; DitherPick
            // clamps that to the last ramp entry.
            Rgba c = ramp[std::size_t(DitherPick(i, int(ramp.size()), x, y, true))];
            img.Blend(x, y, Rgba{c.r, c.g, c.b, 255}, opacity * (c.a / 255.0f));
        }
}

void FillHalo(Image& img, const Transform& t, double cx, double cy, double rx, double ry, Rgba colour,
              double power, bool additive) {
    Transform inv;
    if (rx <= 0 || ry <= 0 || !t.Inverse(inv)) return;
    int x0, y0, x1, y1;
    if (!ScreenBox(img, t, cx - rx, cy - ry, cx + rx, cy + ry, x0, y0, x1, y1)) return;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            double px, py;
            inv.Apply(x + 0.5, y + 0.5, px, py);
            double u = (px - cx) / rx, v = (py - cy) / ry, r = std::sqrt(u * u + v * v);
            if (r >= 1) continue;
            // The fade is scaled by the colour's alpha: r = 0.5 with power 2 gives 0.25, halved
            // again at alpha 128. The floor on power keeps the fade falling towards the edge.
            float k = float(std::pow(1 - r, std::max(0.05, power))) * (colour.a / 255.0f);
            Rgba& d = img.At(x, y);
            // Adding leaves the alpha alone, so on a fully clear pixel it would not show; such
            // pixels get the colour laid over them instead.
            if (additive && d.a > 0) {
                d.r = std::uint8_t(std::min(255.0f, d.r + colour.r * k));
                d.g = std::uint8_t(std::min(255.0f, d.g + colour.g * k));
                d.b = std::uint8_t(std::min(255.0f, d.b + colour.b * k));
            } else {
                d = Over(d, Rgba{colour.r, colour.g, colour.b, 255}, k);
            }
        }
}

void WrapX(Image& img, int period) {
    // Also prevents a remainder by zero below. The copy can run in place because its sources lie
    // left of period and are never written: with period 64, column 130 takes column 2.
    if (period < 1) return;
    for (int y = 0; y < img.height; ++y)
        for (int x = period; x < img.width; ++x) img.At(x, y) = img.At(x % period, y);
}

}  // namespace kwtools::art
