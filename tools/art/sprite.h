// Sprite strips drawn as ASCII grids; format in README.md.
#pragma once

#include <string>

#include "art_common.h"

namespace kwtools::art {

Image MakeSprite(const std::string& path);

}  // namespace kwtools::art
