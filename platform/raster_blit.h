// Private to the platform: what the fast image blits know about a picture in
// advance (which pixels of each row are transparent, which rows are fully
// opaque), and the blit that uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster.h"

namespace plat {

// One row of a picture: pixels before `first` and from `end` on are fully
// transparent; when `opaque` is set every pixel in [first, end) is opaque.
struct RowSpan {
    int first = 0;
    int end = 0;
    bool opaque = false;
};

// Opacity facts of one pixmap, taken at load. They describe the pixel buffer
// they were taken from (its address and size are kept to tell when the
// pixmap was replaced); editing pixels in place needs a fresh ComputeSpans.
struct PixmapSpans {
    const Pixel* data = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel has alpha 255
    bool empty = true;    // every pixel has alpha 0
    std::vector<RowSpan> rows;

    bool Describes(const Pixmap& p) const {
        return p.pixels.data() == data && p.pixels.size() == size && p.width == width && p.height == height;
    }
};

void ComputeSpans(const Pixmap& src, PixmapSpans& out);

// A paint made ready for drawing: its tint and alpha as the blends use them.
// Making one costs a few divisions; the canvas keeps the one of its current
// paint until the paint changes.
struct Ink {
    Blend blend = Blend::Alpha;
    bool plain = true;  // white, alpha 1: source pixels pass unchanged
    bool white = true;  // tint is white (alpha may be below 1)
    int a255 = 255;     // paint alpha in 0..255
    // Channel factors tint * alpha (alpha alone for fa) in 0.16 fixed point,
    // at most 65535.
    std::uint32_t fa = 65535, fr = 65535, fg = 65535, fb = 65535;
    std::uint32_t tr = 255, tg = 255, tb = 255;  // tint
    Pixel shape = 0xFFFFFFFFu;                   // the paint colour at the paint alpha, premultiplied
    Pixel shape_opaque = 0xFFFFFFFFu;            // the paint colour, opaque
    bool visible = true;                         // whether anything can change
    // Whether an opaque source pixel lands unchanged, whatever is under it.
    bool copies_opaque = true;
    // Whether an opaque source pixel hides what is under it (tinted or not).
    bool hides_under_opaque = true;
};

Ink MakeInk(const Paint& p);

// The whole of src, unscaled and unrotated, with its top-left corner on the
// target pixel (x, y): the blit of most tiles, sprites and backgrounds. The
// same pixels as DrawPixmap with a translation by (x, y), without its
// general set-up. The facts, if given, must describe src.
void BlitWhole(Pixmap& dst, const ClipBox& clip, const Pixmap& src, const PixmapSpans* spans, int x, int y,
               const Ink& ink);

// BlitWhole for a clip box already inside dst and facts known to describe
// src (or nullptr).
void BlitWholeInside(Pixmap& dst, const ClipBox& box, const Pixmap& src, const PixmapSpans* spans, int x, int y,
                     const Ink& ink);

// n pixels set to v (nothing when n <= 0).
void FillPixels(Pixel* d, int n, Pixel v);

// DrawPixmapSpans with a ready ink.
void DrawPixmapInk(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                   const Affine& m, const Ink& ink, bool filtered, const PixmapSpans* spans);

// DrawPixmap with every scaled map sampled pixel by pixel, as maps with a
// rotation are: the reference that the scaled blit's shortcut is tested
// against.
void DrawPixmapSampling(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                        const Affine& m, const Paint& paint, bool filtered);

// DrawPixmap with the opacity facts of src (nullptr: none; then every pixel
// is looked at). The facts must describe src.
void DrawPixmapSpans(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                     const Affine& m, const Paint& paint, bool filtered, const PixmapSpans* spans);

}  // namespace plat

namespace plat {
// The canvas's own precomputed facts about an image's frames (see image.h).
struct ImageDrawCache {
    std::vector<PixmapSpans> frames;
};
}  // namespace plat

namespace plat {
struct ImageData;
// Takes the opacity facts of every frame into img.draw_cache.
void BuildDrawCache(ImageData& img);
// The facts of one frame (nullptr for a frame index outside the image);
// taken afresh first when the frames were replaced since.
const PixmapSpans* FrameSpans(ImageData& img, int frame);
}  // namespace plat
