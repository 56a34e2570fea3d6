// The geometry of the boss fight, free of any drawing or game state: compass
// bearings, the Vazeveraz's body as ellipses for each pose, the flank points
// around the hero and the four sides' bounds.
//
// Bearings are compass bearings in degrees: 0 points up (toward smaller y),
// they grow clockwise (90 right, 180 down, -90 left), and a step of length v
// along bearing a moves by (sin(a) * v, -cos(a) * v).
#pragma once

namespace kw {

// The bearing of (x2, y2) seen from (x1, y1), in (-180, 180]; 0 when the
// points coincide (never a NaN). Computed from the unit vector toward the
// target as twice the arc sine of half its distance to the upward unit
// vector, negated to the left: the same value as atan2(x2 - x1, y1 - y2).
float GetBearings(float x1, float y1, float x2, float y2);

// Truncation toward zero, as every conversion of the fight's floats to
// integers is.
inline int Trunc(double v) { return int(v); }

// The distance from the hero at which the boss flanks him.
inline constexpr int INIT_PLAYER_OFFSET = 128;

// The flank point of side s (0 above the hero, 1 right, 2 below, 3 left):
// the hero's centre moved by 128 pixels. Any other side: the hero's centre.
void FlankPoint(int side, int hero_x, int hero_y, int& x, int& y);

// Whether the flank point of that side lies off the playfield (y 16..464,
// x 16..624); false for a side outside 0..3.
bool SideOutOfBounds(int side, int hero_x, int hero_y);

// The side (0..3) whose flank point is nearest to (x, y) among the sides
// that are not out of bounds, the first in the order 0, 1, 2, 3 winning a
// tie; -1 when every side is out of bounds.
int FindShortestPath(float x, float y, int hero_x, int hero_y);

// The body's pose for the contact test: the front pose (status below 10, or
// 20..29), or a side pose (status 10..19, 30 and above) by side.
// True when the point (px, py) lies inside or on one of the ellipses of the
// body of a boss centred at (bx, by) in that status and side, its centres
// raised like the drawing by bob = |anim_counter div 50 - 3|. A side pose
// with a side outside 0..3 touches nothing.
bool TouchesBody(int status, int side, int anim_counter, float bx, float by, float px, float py);

}  // namespace kw
