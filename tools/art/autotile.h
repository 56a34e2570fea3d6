// Block sets: a material description becomes the 47-frame autotile strip.
#pragma once

#include <string>

#include "art_common.h"

namespace kwtools::art {

constexpr int kAutotileFrames = 47;

// Which of a cell's neighbours hold the same code, for one frame of the strip.
// Corners are only ever set together with both edges beside them.
struct NeighbourSet {
    bool n = false, e = false, s = false, w = false;
    bool ne = false, se = false, sw = false, nw = false;
};

// The frame the level grid shows for a neighbourhood (a corner only counts
// when both edges beside it are the same), and back.
int AutotileFrame(bool n, bool ne, bool e, bool se, bool s, bool sw, bool w, bool nw);
NeighbourSet AutotileNeighbours(int frame);

// Renders the strip of one material; phase picks the step of an animated one.
Image MakeAutotile(const std::string& path, int phase);

}  // namespace kwtools::art
