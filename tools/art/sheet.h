// Contact sheets: every frame of some pictures on one PNG, scaled up, with
// names and frame numbers, over a checkerboard that shows transparency.
#pragma once

#include <string>
#include <vector>

#include "art_common.h"

namespace kwtools::art {

struct SheetEntry {
    std::string path;
    int cell_w = 0, cell_h = 0;  // 0: guessed from the picture
};

Image MakeSheet(const std::vector<SheetEntry>& entries, int scale, int max_width);
// Writes text in a 3 x 5 pixel font (digits, capitals, - _ . :).
void DrawTinyText(Image& img, int x, int y, const std::string& text, Rgba colour, int scale);

}  // namespace kwtools::art
