// Shape filling on art images through the raster core's routines: pixel-
// centre sampling, no anti-aliasing, so small pictures stay crisp. Colours
// carry their own opacity.
#pragma once

#include <vector>

#include "art_common.h"

namespace kwtools::art {

void FillRect(Image& img, double x, double y, double w, double h, Rgba c);
// Even-odd polygon; xy holds x, y pairs.
void FillPolygon(Image& img, const std::vector<double>& xy, Rgba c);
void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Rgba c);
// The band between two ellipses of the same centre.
void FillRing(Image& img, double cx, double cy, double rx, double ry, double thickness, Rgba c);
void StrokeLine(Image& img, double x0, double y0, double x1, double y1, double width, Rgba c);
// A cubic Bezier stroke through p = x0 y0 x1 y1 x2 y2 x3 y3 (round ends),
// its width running from w0 at the start to w1 at the end.
void StrokeCurve(Image& img, const double* p, double w0, double w1, Rgba c);
// A star polygon with `points` tips, outer and inner radius, turned by rot degrees.
std::vector<double> StarPoints(double cx, double cy, double r_out, double r_in, int points, double rot);
// 4 x 4 ordered dither threshold in (0, 1).
double Bayer4(int x, int y);

}  // namespace kwtools::art
