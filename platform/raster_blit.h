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
