/*
 * Converts colours between straight and premultiplied alpha in rounded integer arithmetic, copies
 * boxes out of pixmaps and inverts affine maps.
 */
#include "platform/raster.h"

namespace plat {

Pixel Premultiply(int a, int r, int g, int b) {
    if (a >= 255) return MakePixel(255, r, g, b);
    if (a <= 0) return 0;
    return MakePixel(a, (r * a + 127) / 255, (g * a + 127) / 255, (b * a + 127) / 255);
}

void Unpremultiply(Pixel p, int& a, int& r, int& g, int& b) {
    a = int(p >> 24);
    r = int((p >> 16) & 255);
    g = int((p >> 8) & 255);
    b = int(p & 255);
    if (a == 255) return;
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    // Adding a / 2 rounds to nearest: a = 128, r = 128 gives (32640 + 64) / 128 = 255. The caps
    // below catch channels larger than alpha.
    r = (r * 255 + a / 2) / a;
    g = (g * 255 + a / 2) / a;
    b = (b * 255 + a / 2) / a;
    if (r > 255) r = 255;
    if (g > 255) g = 255;
    if (b > 255) b = 255;
}

Pixmap Pixmap::Crop(int x, int y, int w, int h) const {
    // Starts out transparent, so positions outside the source can be skipped.
    Pixmap out(w, h);
    for (int j = 0; j < h; ++j) {
        int sy = y + j;
        if (sy < 0 || sy >= height) continue;
        for (int i = 0; i < w; ++i) {
            int sx = x + i;
            if (sx < 0 || sx >= width) continue;
            out.At(i, j) = At(sx, sy);
        }
    }
    return out;
}

// Leaves out untouched when the determinant is 0. Pass a different object as out, because its
// fields are written while this map's are still read.
bool Affine::Invert(Affine& out) const {
    float det = a * d - b * c;
    if (det == 0) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.b * ty);
    out.ty = -(out.c * tx + out.d * ty);
    return true;
}

// FillPolygon, FillRect, FillEllipse, StrokeLine and DrawPixmap: see
// raster_draw.cpp.

}  // namespace plat
