// 2D drawing with one current state, as the whole game shares it: colour,
// alpha, blend, scale, rotation, origin, handle, viewport, line width and
// font. Everything draws into the screen pixmap, which presenting shows.
//
// Transform of a point p given relative to a shape (already minus the
// handle): screen = origin + (x, y) + R(rotation) * S(scale) * p, rotation in
// degrees clockwise on screen. Images use their own handle, all other shapes
// the handle set with SetHandle. A negative scale mirrors about the handle.
#pragma once

#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/image.h"
#include "platform/raster.h"

namespace plat {

// The drawing target. The back end sizes it to the display (640 x 480).
Pixmap& Screen();
void ResizeScreen(int w, int h);

void SetColor(int r, int g, int b);  // each clamped to 0..255
void GetColor(int& r, int& g, int& b);
void SetAlpha(float a);  // clamped to 0..1
float GetAlpha();
void SetBlend(Blend b);
Blend GetBlend();
void SetScale(float sx, float sy);
void GetScale(float& sx, float& sy);
void SetRotation(float degrees);
float GetRotation();
void SetOrigin(float x, float y);
void GetOrigin(float& x, float& y);
void SetHandle(float x, float y);
void GetHandle(float& x, float& y);
// Clip box in screen pixels (not moved by the origin).
void SetViewport(int x, int y, int w, int h);
void GetViewport(int& x, int& y, int& w, int& h);
void SetLineWidth(float w);
float GetLineWidth();
void SetClsColor(int r, int g, int b);
// Clears the viewport to the clear colour.
void Cls();
// White, alpha 1, alpha blend, scale 1, rotation 0, origin 0, handle 0,
// viewport = whole screen, line width 1, default font.
void ResetDrawState();

void Plot(float x, float y);
void DrawRect(float x, float y, float w, float h);
void DrawOval(float x, float y, float w, float h);
// Ovals in the current colour and blend, each with its own alpha: the same
// picture as SetAlpha and DrawOval for each in turn (the alpha is left as
// the last one's), drawn in one pass over the screen's rows.
struct OvalLayer {
    float x = 0, y = 0, w = 0, h = 0;
    float alpha = 1.0f;
};
void DrawOvals(const OvalLayer* ovals, int count);
void DrawLine(float x0, float y0, float x1, float y1);
// Filled polygon; xy holds x, y pairs relative to (x, y) - handle.
void DrawPoly(const std::vector<float>& xy, float x = 0, float y = 0);

void DrawImage(const Image& img, float x, float y, int frame = 0);
// The frame stretched to w x h (the handle scales with it).
void DrawImageRect(const Image& img, float x, float y, float w, float h, int frame = 0);
// The part (sx, sy, sw, sh) of a frame drawn at w x h; (hx, hy) is the
// handle of that part.
void DrawSubImageRect(const Image& img, float x, float y, float w, float h, float sx, float sy, float sw,
                      float sh, float hx = 0, float hy = 0, int frame = 0);
// Copies of the frame over the whole viewport, aligned so that one copy's
// top-left corner (after handle and origin) sits at (x, y).
void TileImage(const Image& img, float x = 0, float y = 0, int frame = 0);

void SetImageFont(const Font& font);  // nullptr: the default font
Font GetImageFont();
void DrawText(const std::string& text, float x, float y);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

}  // namespace plat
