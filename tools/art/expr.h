// Numeric expressions in scene commands: numbers, variables (f the frame,
// n the frame count, t = f / n, w and h the size, loop variables), + - * / %
// ^, comparisons < > <= >= == != (1 or 0), parentheses and the functions sin cos (degrees), abs, floor, round,
// sqrt, min, max, clamp, rnd(a[, b]) (a seeded number 0..1) and pingpong(x)
// (0..1..0 as x runs 0..1). Expressions are single words: no blanks inside.
#pragma once

#include <map>
#include <string>

#include "art_common.h"

namespace kwtools::art {

using Vars = std::map<std::string, double>;

double Eval(const Line& line, const std::string& text, const Vars& vars);

}  // namespace kwtools::art
