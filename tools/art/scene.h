// Scenes: layered drawing commands for larger or procedural pictures and
// strips (effects, mock screens, and later backgrounds and story pictures).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "art_common.h"

namespace kwtools::art {

// search: further folders where image and sprite paths are looked up;
// defines: NAME=NUMBER values that the scene's expressions can read.
Image MakeScene(const std::string& path, const std::vector<std::string>& search,
                const std::vector<std::pair<std::string, double>>& defines = {});

}  // namespace kwtools::art
