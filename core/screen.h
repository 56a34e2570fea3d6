// The display and the helpers every screen shares: opening the display, the
// centred 640 x 480 area, the end of every picture (PresentScreen), the two
// bitmap fonts, the shadowed heading text and the framed panel.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/font.h"
#include "platform/image.h"

namespace kw {

constexpr int GAME_WIDTH = 640;
constexpr int GAME_HEIGHT = 480;
constexpr int GAME_HZ = 60;

// Top-left corner of the 640 x 480 area in display pixels.
extern int screen_x_offset;
extern int screen_y_offset;

// The heading font ("gravity_.ttf" at 23), loaded by the options unit.
extern plat::Font title_font;

// A fixed-width bitmap font: 69 glyphs for the blank to the grave accent and
// "{", "|", "}", "~"; anything else draws the blank first glyph. Every
// character advances 8 pixels; a line feed moves 16 pixels down.
class StandardFont {
public:
    static constexpr int LARGE_FONT = 0;
    static constexpr int SMALL_FONT = 1;
    static constexpr int GLYPH_COUNT = 69;
    static constexpr int ADVANCE = 8;
    static constexpr int LINE_HEIGHT = 16;

    plat::Image fontCharacters;
    int string_length = 0;
    std::string character_map;
    int charfind = 0;
    int letterIndex = 0;

    // Kind 0 the large 8 x 16 font, 1 the small 8 x 8 font.
    static std::unique_ptr<StandardFont> Create(int kind);
    // Draws the text with its top-left corner at (x, y) in game coordinates,
    // with the current drawing state.
    void draw(const std::string& text, int x, int y);
    // Glyph index of a character (0 for characters without a glyph).
    int GlyphIndex(unsigned char c) const { return glyph_of_[c]; }

private:
    std::array<unsigned char, 256> glyph_of_{};
};

extern std::unique_ptr<StandardFont> large_font;
extern std::unique_ptr<StandardFont> small_font;
// The 69 characters that have glyphs, glyph n being character n.
std::string StandardCharacterMap();

// Opens (or re-opens) the display as fullscreen_option asks, falling back to
// a window with a notice; a display that cannot be opened at all ends the
// program with a runtime error.
void SetupGraphics();
// Recomputes the offsets from the display size.
void UpdateScreenOffsets();
void ApplyCenteredViewport(int x, int y, int w, int h);
void ApplyCenteredOrigin(int x, int y);

// Puts the drawing state back, as the scope ends, to what every drawer leaves
// behind: white, alpha 1, scale 1, rotation 0, handle 0, the centred origin,
// the viewport on the 640 x 480 game area and the line width it found. A
// drawer that tints, fades, turns or clips opens one and draws freely.
class DrawStateScope {
public:
    DrawStateScope();
    ~DrawStateScope();
    DrawStateScope(const DrawStateScope&) = delete;
    DrawStateScope& operator=(const DrawStateScope&) = delete;

private:
    float line_width_;
};
// Ends the picture: black bars around the centred area, present (which runs
// AppHook once), clear, viewport back on the 640 x 480 area; colour white and
// alpha 1 afterwards.
void PresentScreen();

// The four black bars of PresentScreen, relative to the origin at the centred
// corner: left, right, top, bottom.
struct BarRect {
    int x, y, w, h;
};
std::array<BarRect, 4> ScreenBars(int x_offset, int y_offset, int display_w, int display_h);

// Heading text in title_font with a shadow 2 pixels down and right; leaves
// the colour white and the platform's default font selected.
void DrawTitleText(const std::string& text, int x, int y, int shadow_color, int color);
// A filled, textured panel, framed when border is non-zero; w and h are at
// least 19.
void DrawPanel(int x, int y, int w, int h, int fill_color, int tint_color, int border);
// Colour 0xRRGGBB as the drawing colour.
void SetColorRGB(int color);

// The panel pictures, loaded on first use.
extern plat::Image panel_tile_image;
extern plat::Image panel_border_image;

}  // namespace kw
