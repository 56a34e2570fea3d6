// Straight-alpha pictures in the raster core: the asset tools paint in them,
// so that a colour keeps its exact value at any opacity; a picture becomes
// the core's premultiplied pixels (Pixmap) when it is saved or shown. Shapes
// are covered by the core's own fills (FillRect, FillPolygon, ...) and laid
// on with Blend.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster.h"

namespace plat {

// A colour in straight alpha (r, g, b not multiplied by a).
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

Pixel ToPixel(Rgba c);  // transparent is the zero pixel
Rgba ToRgba(Pixel p);

// src laid over dst, src's opacity scaled by `opacity` (0..1), each channel
// rounded to the nearest step. An opaque source replaces dst exactly; a
// transparent one leaves it.
Rgba OverStraight(Rgba dst, Rgba src, float opacity = 1.0f);

// A picture in straight RGBA, row-major.
struct StraightPixmap {
    int width = 0, height = 0;
    std::vector<Rgba> px;

    StraightPixmap() = default;
    StraightPixmap(int w, int h, Rgba fill = Rgba{}) : width(w), height(h), px(std::size_t(w) * h, fill) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba& At(int x, int y) { return px[std::size_t(y) * width + x]; }
    const Rgba& At(int x, int y) const { return px[std::size_t(y) * width + x]; }
    // Source-over of one pixel with an extra opacity; outside the picture,
    // nothing.
    void Blend(int x, int y, Rgba c, float opacity = 1.0f);
    // The box (sx, sy, sw, sh) of src laid over this picture at (dx, dy); a
    // negative sw or sh means to src's edge.
    void Paste(const StraightPixmap& src, int dx, int dy, int sx = 0, int sy = 0, int sw = -1, int sh = -1);
    // A copy of the box (x, y, w, h); parts outside read as transparent.
    StraightPixmap Crop(int x, int y, int w, int h) const;
};

Pixmap ToPixmap(const StraightPixmap& picture);
StraightPixmap ToStraight(const Pixmap& pixmap);

}  // namespace plat
