// The raster core: pixel buffers and the drawing routines every picture goes
// through (the game's screen, the asset tools' offscreen pictures and the test
// captures).
//
// Pixels are 32-bit premultiplied ARGB (0xAARRGGBB with r, g, b already
// multiplied by a). An opaque screen simply keeps a = 255 everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace plat {

using Pixel = std::uint32_t;

// Pixel buffers start on a 64-byte boundary (a cache line): a row of 16
// pixels at a multiple of 16 then fills exactly one line, and the screen's
// rows line up with the blits' vector stores.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t ALIGNMENT{64};
    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), ALIGNMENT)); }
    // The unsized form: clang offers sized deallocation only on request, and
    // the fuzz build is made with clang.
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, ALIGNMENT); }
    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const noexcept {
        return true;
    }
};
using PixelBuffer = std::vector<Pixel, CacheLineAllocator<Pixel>>;

constexpr Pixel MakePixel(int a, int r, int g, int b) {
    return (Pixel(a) << 24) | (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
// Premultiplies a straight-alpha colour.
Pixel Premultiply(int a, int r, int g, int b);
// Straight-alpha components of a premultiplied pixel.
void Unpremultiply(Pixel p, int& a, int& r, int& g, int& b);

struct Pixmap {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;  // row-major, width * height, 64-byte aligned

    Pixmap() = default;
    Pixmap(int w, int h, Pixel fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    Pixel* Row(int y) { return pixels.data() + std::size_t(y) * width; }
    const Pixel* Row(int y) const { return pixels.data() + std::size_t(y) * width; }
    Pixel& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    Pixel At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    void Fill(Pixel p) { pixels.assign(pixels.size(), p); }
    // A copy of the box (x, y, w, h); parts outside read as transparent.
    Pixmap Crop(int x, int y, int w, int h) const;
};

// How a source is combined with what is already there.
enum class Blend {
    Mask,   // copy where the source's alpha is at least one half
    Solid,  // copy, alpha ignored
    Alpha,  // source over destination, scaled by the paint's alpha
    Light,  // add the source, scaled by the paint's alpha
    Shade,  // multiply the destination by the source
};

// Integer clip box in target pixels: x, y inclusive; x + w, y + h exclusive.
struct ClipBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Colour and alpha that tint whatever is drawn, and the blend mode.
struct Paint {
    int r = 255, g = 255, b = 255;  // 0..255
    float alpha = 1.0f;             // 0..1
    Blend blend = Blend::Alpha;
};

// A 2D affine map from source space to target space:
// tx' = a * x + b * y + tx, ty' = c * x + d * y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool IsTranslationOnly() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool Invert(Affine& out) const;
};

// Fills the polygon with the paint colour (even-odd rule, pixel centres).
// Points are target-space x, y pairs.
void FillPolygon(Pixmap& dst, const ClipBox& clip, const float* xy, int count, const Paint& paint);
// Axis-aligned filled rectangle from (x0, y0) to (x1, y1) in target space.
void FillRect(Pixmap& dst, const ClipBox& clip, float x0, float y0, float x1, float y1, const Paint& paint);
// Filled ellipse inside the box, mapped through the affine (for rotated ovals).
void FillEllipse(Pixmap& dst, const ClipBox& clip, const Affine& m, float w, float h, const Paint& paint);
// Filled ellipses, each with its own map, size and paint, drawn in order:
// the same pixels as FillEllipse on each in turn, in one pass over the rows.
struct EllipseLayer {
    Affine m;
    float w = 0, h = 0;
    Paint paint;
};
void FillEllipses(Pixmap& dst, const ClipBox& clip, const EllipseLayer* layers, int count);
// A line of the given width (at least one pixel) from (x0, y0) to (x1, y1).
void StrokeLine(Pixmap& dst, const ClipBox& clip, float x0, float y0, float x1, float y1, float width,
                const Paint& paint);

// Draws the source box (sx, sy, sw, sh) of src, mapped by m (source box corner
// (sx, sy) maps from source-box-local (0, 0)), tinted by paint colour and
// alpha. Filtered: bilinear sampling when the map scales or rotates; else
// nearest. An unscaled, unrotated map at whole pixels takes the fast row copy.
void DrawPixmap(Pixmap& dst, const ClipBox& clip, const Pixmap& src, int sx, int sy, int sw, int sh,
                const Affine& m, const Paint& paint, bool filtered);

// PNG files. Load returns false on a damaged file. has_alpha tells whether the
// file had an alpha channel (or a tRNS chunk).
bool DecodePng(const std::uint8_t* data, std::size_t size, Pixmap& out, bool* has_alpha = nullptr,
               std::string* error = nullptr);
bool LoadPngFile(const std::string& path, Pixmap& out, bool* has_alpha = nullptr, std::string* error = nullptr);
bool SavePngFile(const std::string& path, const Pixmap& image, std::string* error = nullptr);
std::vector<std::uint8_t> EncodePng(const Pixmap& image);

}  // namespace plat
