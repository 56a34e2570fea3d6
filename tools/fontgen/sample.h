// Looking at the faces: sample texts rendered through FreeType, as the game
// renders them, and sample texts set from a bitmap-font strip.
#pragma once

#include <string>
#include <vector>

#include "platform/raster.h"

namespace kwtools::fontgen {

// Each line set in the TrueType face at the pixel size, white on a dark
// blue background, one line per font height, then scaled up by zoom. A faint
// line marks each baseline. With shadow the text is set as the game sets its
// headings: a dark teal copy 2 pixels down and right, then the text in cyan.
// Throws SourceError when FreeType refuses the file.
plat::Pixmap RenderTrueTypeSample(const std::string& font_path, int size, const std::vector<std::string>& lines,
                                  int zoom, bool shadow = false);

// Each line set from the strip's cells (8 pixels a character, a line every
// cell height), once in white and once tinted yellow, on a grey-blue
// background, then scaled up by zoom.
plat::Pixmap RenderStripSample(const plat::Pixmap& strip, int cell_w, int cell_h, const std::vector<std::string>& lines,
                               int zoom);

// Panels laid out as the game draws them: a tinted fill tiled from (0, 0),
// framed by the edge piece (frame 0 of the border strip, stretched along its
// length) and the corner piece (frame 1), both turned by quarter turns for
// the other sides. Three panels of different sizes and tints, scaled by zoom.
plat::Pixmap RenderPanelSample(const plat::Pixmap& tile, const plat::Pixmap& border, int zoom);

// Nearest-neighbour enlargement.
plat::Pixmap Zoom(const plat::Pixmap& in, int zoom);

}  // namespace kwtools::fontgen
