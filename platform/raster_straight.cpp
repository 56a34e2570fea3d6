/*
 * Composites straight-alpha colours and converts them to and from premultiplied pixels. Paste
 * hands its pixels to Blend, which clips to the destination and leaves the mixing to OverStraight.
 * The picture conversions run the single-pixel ones index by index, so both pictures must share
 * one size and layout.
 */
#include "platform/raster_straight.h"

#include <cmath>

namespace plat {

Pixel ToPixel(Rgba c) { return c.a == 0 ? 0 : Premultiply(c.a, c.r, c.g, c.b); }

Rgba ToRgba(Pixel p) {
    int a, r, g, b;
    Unpremultiply(p, a, r, g, b);
    return Rgba{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
}

Rgba OverStraight(Rgba d, Rgba c, float opacity) {
    const float sa = (c.a / 255.0f) * opacity;
    // Leaving here keeps oa above zero, which the division in mix depends on.
    if (sa <= 0) return d;
    if (sa >= 1.0f) {
        c.a = 255;
        return c;
    }
    const float da = d.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto mix = [&](int s, int dd) {
        // Each colour is weighted by its share of the resulting alpha, then divided by that alpha
        // to stay straight. White at opacity 0.5 over opaque black gives sa 0.5, oa 1 and v 127.5,
        // which rounds to 128.
        const float v = (s * sa + dd * da * (1 - sa)) / oa;
        return std::uint8_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
    };
    return Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), std::uint8_t(std::lround(oa * 255))};
}

void StraightPixmap::Blend(int x, int y, Rgba c, float opacity) {
    if (!Inside(x, y)) return;
    Rgba& d = At(x, y);
    d = OverStraight(d, c, opacity);
}

void StraightPixmap::Paste(const StraightPixmap& src, int dx, int dy, int sx, int sy, int sw, int sh) {
    if (sw < 0) sw = src.width;
    if (sh < 0) sh = src.height;
    for (int j = 0; j < sh; ++j)
        for (int i = 0; i < sw; ++i) {
            // At does not check its coordinates, so source pixels outside src are skipped here;
            // Blend does the same for the destination.
            if (!src.Inside(sx + i, sy + j)) continue;
            Blend(dx + i, dy + j, src.At(sx + i, sy + j));
        }
}

StraightPixmap StraightPixmap::Crop(int x, int y, int w, int h) const {
    StraightPixmap out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (Inside(x + i, y + j)) out.At(i, j) = At(x + i, y + j);
    return out;
}

Pixmap ToPixmap(const StraightPixmap& picture) {
    Pixmap pm(picture.width, picture.height);
    for (std::size_t i = 0; i < picture.px.size(); ++i) pm.pixels[i] = ToPixel(picture.px[i]);
    return pm;
}

StraightPixmap ToStraight(const Pixmap& pixmap) {
    StraightPixmap out(pixmap.width, pixmap.height);
    for (std::size_t i = 0; i < pixmap.pixels.size(); ++i) out.px[i] = ToRgba(pixmap.pixels[i]);
    return out;
}

}  // namespace plat
