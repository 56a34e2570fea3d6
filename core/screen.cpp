/*
 * Opens the display, centres the 640 x 480 game area on it and draws the shared text and panels.
 * SetupGraphics comes first, because the offsets are computed from the size of the opened display.
 * The centred viewport and origin helpers add these offsets, so drawers work in game coordinates.
 * Drawing state is global: DrawStateScope and PresentScreen bring it back to known values between
 * drawers and pictures.
 */
#include "core/screen.h"
#include "core/core_state.h"

#include "core/options.h"
#include "platform/assets.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/system.h"

namespace kw {

int screen_x_offset = 0;
int screen_y_offset = 0;
plat::Font title_font;
std::unique_ptr<StandardFont> large_font;
std::unique_ptr<StandardFont> small_font;
plat::Image panel_tile_image;
plat::Image panel_border_image;

namespace {
constexpr const char* ICON_ASSET = "kipwren_icon.png";
// Two 9-pixel corners plus 1, so the edge strips between them are never shorter than one pixel.
constexpr int PANEL_MIN_SIZE = 19;
constexpr int PANEL_PIECE = 9;  // the border pieces are 9 x 9
constexpr int PANEL_BAND = 6;   // the visible band of an edge piece
}  // namespace

// ---- bitmap fonts ---------------------------------------------------------------

std::string StandardCharacterMap() {
    // Codes 32..96 give 65 characters and 123..126 give 4, together GLYPH_COUNT. The position is
    // the glyph number: 'A' (65) is glyph 33 and '{' (123) is glyph 65.
    std::string map;
    for (int c = 32; c <= 96; ++c) map.push_back(char(c));
    for (int c = 123; c <= 126; ++c) map.push_back(char(c));
    return map;
}

std::unique_ptr<StandardFont> StandardFont::Create(int kind) {
    auto font = std::make_unique<StandardFont>();
    font->character_map = StandardCharacterMap();
    // Inverts the map for direct lookup by character code. Codes outside the map keep the array's
    // initial 0, the blank.
    for (int i = 0; i < int(font->character_map.size()); ++i)
        font->glyph_of_[static_cast<unsigned char>(font->character_map[i])] = static_cast<unsigned char>(i);
    if (kind == SMALL_FONT)
        font->fontCharacters = plat::LoadAnimImage("incbin::kipwren_smallfont.png", 8, 8, 0, GLYPH_COUNT);
    else
        font->fontCharacters = plat::LoadAnimImage("incbin::kipwren_font.png", 8, 16, 0, GLYPH_COUNT);
    return font;
}

void StandardFont::draw(const std::string& text, int x, int y) {
    int line_y = y;
    // Index of the current line's first character, from which the column follows: in "AB\nC" the C
    // has i = 3 and letterIndex = 3, so it is drawn at x, 16 pixels lower.
    letterIndex = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        charfind = glyph_of_[c];
        if (c == '\n') {
            line_y += LINE_HEIGHT;
            letterIndex = i + 1;
            continue;
        }
        if (fontCharacters)
            plat::DrawImage(fontCharacters, float(x + ADVANCE * (i - letterIndex)), float(line_y), charfind);
    }
    letterIndex = 0;
}

// ---- display --------------------------------------------------------------------

void UpdateScreenOffsets() {
    // A 1920 x 1080 display gives offsets 640 and 300. An odd remainder is cut off, which
    // ScreenBars makes up for on the right and at the bottom.
    screen_x_offset = (plat::DisplayWidth() - GAME_WIDTH) / 2;
    screen_y_offset = (plat::DisplayHeight() - GAME_HEIGHT) / 2;
}

void SetupGraphics() {
    int depth = 0;
    // Depth 0 opens a window; the desktop's depth asks for full screen.
    if (fullscreen_option != 0) depth = plat::DesktopDepth();
    plat::HideMouse();
    if (plat::DisplayIsOpen()) plat::CloseDisplay();
    bool open = plat::OpenDisplay(GAME_WIDTH, GAME_HEIGHT, depth, GAME_HZ);
    // One more try with the same depth after closing, before falling back to a window.
    if (!open) {
        plat::CloseDisplay();
        open = plat::OpenDisplay(GAME_WIDTH, GAME_HEIGHT, depth, GAME_HZ);
    }
    if (!open) {
        plat::CloseDisplay();
        open = plat::OpenDisplay(GAME_WIDTH, GAME_HEIGHT, 0, GAME_HZ);
        plat::Notify("Cannot display game in fullscreen.", false);
        plat::HideMouse();
        // Not even a window: there is nothing to play on.
        if (!open) plat::RuntimeError("Cannot open the game's window (no display available).");
    }
    if (plat::FindAsset(ICON_ASSET)) plat::SetWindowIconFromAsset(std::string("incbin::") + ICON_ASSET);
    plat::SetBlend(plat::Blend::Alpha);
    // Must follow a successful open, as it reads the size of the new display.
    UpdateScreenOffsets();
}

void ApplyCenteredViewport(int x, int y, int w, int h) {
    plat::SetViewport(x + screen_x_offset, y + screen_y_offset, w, h);
}

void ApplyCenteredOrigin(int x, int y) {
    plat::SetOrigin(float(x + screen_x_offset), float(y + screen_y_offset));
}

// The line width is the only value remembered. The rest returns to fixed defaults, so when an
// inner scope ends, the tint or rotation set under an outer one is gone too.
DrawStateScope::DrawStateScope() : line_width_(plat::GetLineWidth()) {}

DrawStateScope::~DrawStateScope() {
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1.0f);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetHandle(0, 0);
    ApplyCenteredOrigin(0, 0);
    ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    plat::SetLineWidth(line_width_);
}

// Coordinates are relative to the centred corner, so the display's left edge is at -sx. On a
// display 801 wide sx is 80, which leaves 81 pixels on the right, and sx + 1 covers them.
std::array<BarRect, 4> ScreenBars(int sx, int sy, int w, int h) {
    return {{
        {-sx, -sy, sx, h},           // left
        {GAME_WIDTH, -sy, sx + 1, h},  // right, one wider to cover an odd remainder
        {-sx, -sy, w, sy},           // top
        {-sx, GAME_HEIGHT, w, sy + 1},  // bottom
    }};
}

void PresentScreen() {
    // The viewport must span the whole display, or the bars would be clipped to the game area. The
    // origin is not set here: the bars rely on the centred one being in place.
    plat::SetViewport(0, 0, plat::DisplayWidth(), plat::DisplayHeight());
    plat::SetAlpha(1.0f);
    plat::SetColor(0, 0, 0);
    for (const BarRect& r :
         ScreenBars(screen_x_offset, screen_y_offset, plat::DisplayWidth(), plat::DisplayHeight())) {
        // With no offset the left and top bars have no size and are skipped.
        if (r.w > 0 && r.h > 0) plat::DrawRect(float(r.x), float(r.y), float(r.w), float(r.h));
    }
    plat::SetColor(255, 255, 255);
    plat::Flip();
    plat::Cls();
    ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
}

// ---- text and panels --------------------------------------------------------------

void SetColorRGB(int color) { plat::SetColor(color >> 16, (color >> 8) % 256, color % 256); }

void DrawTitleText(const std::string& text, int x, int y, int shadow_color, int color) {
    plat::SetImageFont(title_font);
    // The shadow goes first so that the heading covers it where they overlap.
    SetColorRGB(shadow_color);
    plat::DrawText(text, float(x + 2), float(y + 2));
    SetColorRGB(color);
    plat::DrawText(text, float(x), float(y));
    plat::SetColor(255, 255, 255);
    plat::SetImageFont(nullptr);
}

void DrawPanel(int x, int y, int w, int h, int fill_color, int tint_color, int border) {
    if (!panel_tile_image) panel_tile_image = plat::LoadImage("incbin::tile_bg.png");
    if (border && !panel_border_image)
        panel_border_image = plat::LoadAnimImage("incbin::table_border.png", PANEL_PIECE, PANEL_PIECE, 0, 2);
    if (w < PANEL_MIN_SIZE) w = PANEL_MIN_SIZE;
    if (h < PANEL_MIN_SIZE) h = PANEL_MIN_SIZE;

    SetColorRGB(fill_color);
    if (border) {
        plat::DrawRect(float(x + PANEL_BAND), float(y + PANEL_BAND), float(w - 10), float(h - 7));
        // Clips the tiling that follows to the filled area, inside the frame; the full game
        // viewport is put back right after it.
        ApplyCenteredViewport(x + PANEL_BAND, y + PANEL_BAND, w - 10, h - 7);
    } else {
        plat::DrawRect(float(x), float(y), float(w), float(h));
        ApplyCenteredViewport(x, y, w, h);
    }
    SetColorRGB(tint_color);
    if (panel_tile_image) plat::TileImage(panel_tile_image, 0, 0, 0);
    ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    plat::SetColor(255, 255, 255);
    if (!border || !panel_border_image) return;

    const plat::Image& b = panel_border_image;
    const float len_w = float(w - 2 * PANEL_PIECE), len_h = float(h - 2 * PANEL_PIECE);
    const float piece = float(PANEL_PIECE);
    // Piece 0 is a straight edge and piece 1 a corner; turning them in steps of 90 degrees makes
    // all four sides. With the handle at the piece's top-left, each turn swings it around its
    // anchor, which is why the anchor moves to another corner of the panel every time.
    plat::SetImageHandle(b, 0, 0);
    plat::SetRotation(0);
    plat::DrawImageRect(b, float(x + PANEL_PIECE), float(y), len_w, piece, 0);  // top edge
    plat::DrawImage(b, float(x), float(y), 1);                                   // top-left corner
    plat::SetRotation(90);
    // The upright sides pass len_h as the width, because the strip's length runs vertically once
    // turned.
    plat::DrawImageRect(b, float(x + PANEL_BAND), float(y + PANEL_PIECE), len_h, piece, 0);  // left edge
    plat::DrawImage(b, float(x + w), float(y), 1);                                            // top-right
    plat::SetRotation(180);
    plat::DrawImageRect(b, float(x + w - PANEL_PIECE), float(y + h), len_w, piece, 0);  // bottom edge
    plat::DrawImage(b, float(x + w), float(y + h), 1);                                  // bottom-right
    plat::SetRotation(270);
    plat::DrawImageRect(b, float(x + w - PANEL_BAND), float(y + h - PANEL_PIECE), len_h, piece, 0);  // right
    plat::DrawImage(b, float(x), float(y + h), 1);  // bottom-left corner
    plat::SetRotation(0);
}

// Drops the fonts and pictures and zeroes the offsets. DrawPanel loads its pictures again on next
// use, but the fonts have to be created anew by their owner.
void ResetScreenState() {
    screen_x_offset = screen_y_offset = 0;
    title_font.reset();
    large_font.reset();
    small_font.reset();
    panel_tile_image.reset();
    panel_border_image.reset();
}

}  // namespace kw
