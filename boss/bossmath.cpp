/*
 * Answers the fight's geometric questions from plain numbers, keeping no state between calls.
 * FindShortestPath walks the four sides, drops those that SideOutOfBounds rejects and measures the
 * way to the FlankPoint of the others, so these two must agree on what a side number means.
 * TouchesBody picks a set of ellipses by status and side and tests the point against each.
 */
#include "boss/bossmath.h"

#include <cmath>
#include <cstdlib>

#include "core/power.h"

namespace kw {

namespace {

constexpr double PI = 3.14159265358979323846;

struct Ellipse {
    float dx, dy, rx, ry;
};

// The body for the contact test, pose by pose (centre offset from the boss's
// centre, half-width, half-height).
constexpr Ellipse FRONT_POSE[] = {{0, 31, 32, 51}, {0, -18, 48, 34}};
constexpr Ellipse FACING_DOWN[] = {{0, -12, 48, 33}, {0, 29, 32, 47}, {0, 71, 16, 18}};
constexpr Ellipse FACING_LEFT[] = {{1, -20, 40, 33}, {0, 29, 31, 49}, {-11, 46, 20, 33}};
constexpr Ellipse FACING_UP[] = {{0, -16, 49, 31}, {0, 37, 33, 44}};
constexpr Ellipse FACING_RIGHT[] = {{-1, -20, 40, 33}, {0, 29, 31, 49}, {11, 46, 20, 33}};

template <int N>
bool InAny(const Ellipse (&pose)[N], float bx, float by, float px, float py) {
    for (const Ellipse& e : pose)
        if (InEllipse(bx + e.dx, by + e.dy, e.rx, e.ry, px, py)) return true;
    return false;
}

}  // namespace

float GetBearings(float x1, float y1, float x2, float y2) {
    const double dx = double(x2) - double(x1), dy = double(y2) - double(y1);
    const double len = std::sqrt(dx * dx + dy * dy);
    // Coinciding points have no direction and would divide by zero; infinite or NaN coordinates
    // also end here.
    if (len == 0 || !std::isfinite(len)) return 0;
    const double ux = dx / len, uy = dy / len;
    // The chord from the upward unit vector (0, -1) to (ux, uy).
    const double c = std::sqrt(ux * ux + (uy + 1) * (uy + 1));
    // Rounding can push half the chord just above 1, where asin returns NaN. For a target straight
    // to the right the chord is the square root of 2, whose half has an arc sine of 45 degrees,
    // giving 90.
    double a = c / 2 > 1 ? 180.0 : 2 * std::asin(c / 2) * 180.0 / PI;
    if (ux < 0) a = -a;
    if (std::isnan(a)) return 0;
    // Straight down from the left side would read -180: the range is
    // (-180, 180].
    if (a <= -180) a = 180;
    return float(a);
}

void FlankPoint(int side, int hero_x, int hero_y, int& x, int& y) {
    x = hero_x;
    y = hero_y;
    switch (side) {
    case 0: y -= INIT_PLAYER_OFFSET; break;
    case 1: x += INIT_PLAYER_OFFSET; break;
    case 2: y += INIT_PLAYER_OFFSET; break;
    case 3: x -= INIT_PLAYER_OFFSET; break;
    default: break;
    }
}

bool SideOutOfBounds(int side, int hero_x, int hero_y) {
    switch (side) {
    case 0: return hero_y - INIT_PLAYER_OFFSET < 16;
    case 1: return hero_x + INIT_PLAYER_OFFSET > 624;
    case 2: return hero_y + INIT_PLAYER_OFFSET > 464;
    case 3: return hero_x - INIT_PLAYER_OFFSET < 16;
    default: return false;
    }
}

int FindShortestPath(float x, float y, int hero_x, int hero_y) {
    int best = -1;
    double best_d = 0;
    for (int s = 0; s < 4; ++s) {
        // With the hero at (320, 100) the point above him would be at y -28 and is skipped; a boss
        // at (320, 300) then gets side 2, whose point (320, 228) is 72 pixels away.
        if (SideOutOfBounds(s, hero_x, hero_y)) continue;
        int fx = 0, fy = 0;
        FlankPoint(s, hero_x, hero_y, fx, fy);
        const double d = std::hypot(double(fx) - x, double(fy) - y);
        if (best < 0 || d < best_d) {
            best = s;
            best_d = d;
        }
    }
    return best;
}

bool TouchesBody(int status, int side, int anim_counter, float bx, float by, float px, float py) {
    // Whole-number division makes the bob move in steps of 50 counts: 3 at count 0, 0 at 150 and 3
    // again at 300.
    const float bob = float(std::abs(anim_counter / 50 - 3));
    by -= bob;
    const bool front = status < 10 || (status >= 20 && status <= 29);
    if (front) return InAny(FRONT_POSE, bx, by, px, py);
    switch (side) {
    // Side is where the boss stands, and it looks at the hero from there: above him it faces down,
    // on his right it faces left.
    case 0: return InAny(FACING_DOWN, bx, by, px, py);
    case 1: return InAny(FACING_LEFT, bx, by, px, py);
    case 2: return InAny(FACING_UP, bx, by, px, py);
    case 3: return InAny(FACING_RIGHT, bx, by, px, py);
    default: return false;
    }
}

}  // namespace kw
