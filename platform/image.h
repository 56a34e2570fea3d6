// Images: decoded pictures or strips of equal frames, loaded from PNG files
// (usually "incbin::" names). Images keep their own pixels, independent of the
// display, so they survive closing and re-opening it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace plat {

constexpr int MASKEDIMAGE = 1;    // the mask colour is transparent (PNGs without alpha only)
constexpr int FILTEREDIMAGE = 2;  // smooth sampling when scaled or rotated
constexpr int DEFAULT_IMAGE_FLAGS = MASKEDIMAGE | FILTEREDIMAGE;

struct ImageDrawCache;

struct ImageData {
    int width = 0;   // cell width
    int height = 0;  // cell height
    int flags = DEFAULT_IMAGE_FLAGS;
    float handle_x = 0, handle_y = 0;
    std::vector<Pixmap> frames;  // one pixmap per frame, premultiplied
    // What the canvas learnt about the frames at load (which pixels are
    // transparent or opaque), for its fast blits. Rebuilt by itself when a
    // frame is replaced; after editing a frame's pixels in place, reset it.
    std::shared_ptr<ImageDrawCache> draw_cache;
};
using Image = std::shared_ptr<ImageData>;

// The mask colour used by masked loads (the game sets (255, 0, 255)).
void SetMaskColor(int r, int g, int b);

// Loads a whole picture as one frame. flags -1 means the defaults. Returns
// nullptr when the name opens nothing or the file is damaged.
Image LoadImage(const std::string& url, int flags = -1);
// Loads a strip: frames cut left to right, then top to bottom, in cells of
// cell_w x cell_h, starting at frame `first`, `count` frames.
Image LoadAnimImage(const std::string& url, int cell_w, int cell_h, int first, int count, int flags = -1);
// An image made from pixels already in memory (tests, tools, generated pictures).
Image CreateImage(const Pixmap& pixels, int flags = DEFAULT_IMAGE_FLAGS);

void SetImageHandle(const Image& img, float x, float y);
void MidHandleImage(const Image& img);
int ImageWidth(const Image& img);   // 0 for nullptr
int ImageHeight(const Image& img);  // 0 for nullptr
int ImageFrameCount(const Image& img);

}  // namespace plat
