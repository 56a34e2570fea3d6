// Figures for the larger pictures (story, title, boss) drawn from a cast of
// reusable definitions: shapes placed through a transform (translate, scale,
// turn, mirror), balls lit from one sun, soft radial halos, smooth closed
// blobs, and the horizontal wrap that tiling pictures need.
//
// Like the other shapes, everything here is filled at pixel centres without
// anti-aliasing; shading picks ramp entries with a 4 x 4 ordered dither, so
// the result stays pixel art.
#pragma once

#include <vector>

#include "art_common.h"

namespace kwtools::art {

// x' = a x + b y + tx, y' = c x + d y + ty.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform Place(double x, double y, double scale, double turn_degrees, bool mirror);
    // This transform applied after `inner` (inner's coordinates are the local ones).
    Transform Then(const Transform& inner) const;
    void Apply(double x, double y, double& ox, double& oy) const;
    bool Inverse(Transform& out) const;
    bool Identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool AxisAligned() const { return b == 0 && c == 0; }
    double Scale() const;  // the square root of the area factor, for widths
};

// Where the sun comes from: a bearing on the picture (0 up, 90 right,
// -45 the upper left) and an elevation above the picture plane in degrees.
struct Sun {
    double bearing = -45, elevation = 40;
    double ambient = 0.28, diffuse = 0.85;
    void Direction(double& lx, double& ly, double& lz) const;
};

// Points of a closed ellipse outline (enough of them for its size).
std::vector<double> EllipsePoints(double cx, double cy, double rx, double ry);
// Points of a closed smooth curve through the given x, y pairs (Catmull-Rom).
std::vector<double> BlobPoints(const std::vector<double>& xy);
std::vector<double> TransformPoints(const Transform& t, const std::vector<double>& xy);

// An ellipse shaded as a lit ball with the ramp (dark to light).
void FillBall(Image& img, const Transform& t, double cx, double cy, double rx, double ry,
              const std::vector<Rgba>& ramp, const Sun& sun, float opacity);
// A soft radial halo: colour at the centre fading to nothing at the ellipse's
// edge, (1 - r)^power; additive adds the colour instead of laying it over.
void FillHalo(Image& img, const Transform& t, double cx, double cy, double rx, double ry, Rgba colour,
              double power, bool additive);
// Makes the picture repeat every `period` pixels across: column x takes the
// pixels of column x mod period.
void WrapX(Image& img, int period);

}  // namespace kwtools::art
