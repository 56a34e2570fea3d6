// Small pieces of text the world screens and the hub share: numbers
// right-aligned in eight characters (the last eight characters of eight
// blanks and the number), the headings of the worlds, and a saturating sum of
// scores.
#pragma once

#include <cstdint>
#include <string>

namespace kw {

// The last eight characters of eight blanks followed by the decimal number
// (a number of more than eight digits shows its last eight).
std::string RightAligned8(std::int64_t value);
// Writes the same into `out` without making a new string when `out` already
// has room (the per-frame paths).
void FormatRightAligned8(std::int64_t value, std::string& out);
// "+" and the number, right-aligned the same way.
std::string RightAlignedGain(std::int64_t value);

// A total of scores in 64 bits, held to the range of an int: a world of
// maximal level scores gives the largest int, never a negative total.
int SaturatedTotal(std::int64_t total);

// "WORLD 3 - JUNGLE WORLD"; world 15 is "WORLD 15 - DUVIDUR".
std::string WorldCompleteHeading(int world);

}  // namespace kw
