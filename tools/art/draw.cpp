#include "draw.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

void Put(Image& img, int x, int y, Rgba c) {
    Rgba solid = c;
    solid.a = 255;
    img.Blend(x, y, solid, c.a / 255.0f);
}
}  // namespace

void FillRect(Image& img, double x, double y, double w, double h, Rgba c) {
    int x0 = int(std::ceil(x - 0.5)), x1 = int(std::ceil(x + w - 0.5));
    int y0 = int(std::ceil(y - 0.5)), y1 = int(std::ceil(y + h - 0.5));
    for (int j = std::max(0, y0); j < std::min(img.height, y1); ++j)
        for (int i = std::max(0, x0); i < std::min(img.width, x1); ++i) Put(img, i, j, c);
}

void FillPolygon(Image& img, const std::vector<double>& xy, Rgba c) {
    std::size_t n = xy.size() / 2;
    if (n < 3) return;
    double ymin = 1e9, ymax = -1e9;
    for (std::size_t i = 0; i < n; ++i) ymin = std::min(ymin, xy[2 * i + 1]), ymax = std::max(ymax, xy[2 * i + 1]);
    int j0 = std::max(0, int(std::floor(ymin))), j1 = std::min(img.height - 1, int(std::ceil(ymax)));
    std::vector<double> xs;
    for (int j = j0; j <= j1; ++j) {
        double sy = j + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < n; ++i) {
            double ax = xy[2 * i], ay = xy[2 * i + 1];
            double bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            int i0 = std::max(0, int(std::ceil(xs[k] - 0.5))), i1 = std::min(img.width, int(std::ceil(xs[k + 1] - 0.5)));
            for (int i = i0; i < i1; ++i) Put(img, i, j, c);
        }
    }
}

void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    for (int j = std::max(0, int(cy - ry - 1)); j <= std::min(img.height - 1, int(cy + ry + 1)); ++j)
        for (int i = std::max(0, int(cx - rx - 1)); i <= std::min(img.width - 1, int(cx + rx + 1)); ++i) {
            double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Put(img, i, j, c);
        }
}

void FillRing(Image& img, double cx, double cy, double rx, double ry, double thickness, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    double irx = rx - thickness, iry = ry - thickness;
    for (int j = std::max(0, int(cy - ry - 1)); j <= std::min(img.height - 1, int(cy + ry + 1)); ++j)
        for (int i = std::max(0, int(cx - rx - 1)); i <= std::min(img.width - 1, int(cx + rx + 1)); ++i) {
            double px = i + 0.5 - cx, py = j + 0.5 - cy;
            double o = (px / rx) * (px / rx) + (py / ry) * (py / ry);
            bool inner = irx > 0 && iry > 0 && (px / irx) * (px / irx) + (py / iry) * (py / iry) < 1.0;
            if (o <= 1.0 && !inner) Put(img, i, j, c);
        }
}

void StrokeLine(Image& img, double x0, double y0, double x1, double y1, double width, Rgba c) {
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::sqrt(dx * dx + dy * dy);
    double w = std::max(1.0, width) / 2;
    if (len < 1e-9) {
        FillRect(img, x0 - w, y0 - w, 2 * w, 2 * w, c);
        return;
    }
    int i0 = std::max(0, int(std::floor(std::min(x0, x1) - w - 1))), i1 = std::min(img.width - 1, int(std::ceil(std::max(x0, x1) + w + 1)));
    int j0 = std::max(0, int(std::floor(std::min(y0, y1) - w - 1))), j1 = std::min(img.height - 1, int(std::ceil(std::max(y0, y1) + w + 1)));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            double px = i + 0.5 - x0, py = j + 0.5 - y0;
            double t = std::clamp((px * dx + py * dy) / (len * len), 0.0, 1.0);
            double ex = px - t * dx, ey = py - t * dy;
            // A thin line keeps its pixel steps (Chebyshev distance), a thick one is round.
            double d = width <= 1.5 ? std::max(std::fabs(ex), std::fabs(ey)) : std::sqrt(ex * ex + ey * ey);
            if (d <= w) Put(img, i, j, c);
        }
}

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
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

}  // namespace art
