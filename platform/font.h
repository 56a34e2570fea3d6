// TrueType fonts, rendered through FreeType into cached glyph images.
#pragma once

#include <memory>
#include <string>

namespace plat {

struct FontData;
using Font = std::shared_ptr<FontData>;

constexpr int SMOOTHFONT = 1;

// Loads a TrueType font at a pixel size (the em height). Returns nullptr when
// the name opens nothing or is not a font.
Font LoadImageFont(const std::string& url, int size, int flags = SMOOTHFONT);
// The platform's small built-in font (the game draws no text with it).
Font DefaultFont();

int FontHeight(const Font& font);  // line height in pixels
int FontAscent(const Font& font);

}  // namespace plat
