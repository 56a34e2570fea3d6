// Images: PNG pictures cut into frames, kept as premultiplied pixmaps.
#include "platform/image.h"

#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/raster_blit.h"

namespace plat {

namespace {

// Turns PNG files or ready pixmaps into shared images made of equal frames. The loaders decode the
// whole picture, clear the mask colour, cut the frames and pass them to MakeImage, which also
// builds the span cache used for drawing. The mask colour is global and is applied while loading,
// so it must be set before the images that need it are loaded.
Pixel g_mask_pixel = MakePixel(255, 255, 0, 255);

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Largest picture a strip may ask for, in pixels over all its frames.
constexpr long long kMaxStripPixels = 1LL << 26;

bool DecodeUrl(const std::string& url, Pixmap& out, bool& has_alpha) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(url, bytes) || bytes.empty()) return false;
    has_alpha = false;
    return DecodePng(bytes.data(), bytes.size(), out, &has_alpha, nullptr);
}

// The mask colour becomes transparent, only in pictures without alpha.
void ApplyMask(Pixmap& pm, bool has_alpha, int flags) {
    if (has_alpha || !(flags & MASKEDIMAGE)) return;
    // Only an exact, fully opaque match is cleared; a shade one step away stays visible. Zero is
    // transparent in premultiplied form.
    for (Pixel& p : pm.pixels)
        if (p == g_mask_pixel) p = 0;
}

Image MakeImage(int cell_w, int cell_h, int flags, std::vector<Pixmap> frames) {
    auto img = std::make_shared<ImageData>();
    img->width = cell_w;
    img->height = cell_h;
    img->flags = flags;
    img->frames = std::move(frames);
    // Must follow the move above, since the spans are computed from the frames held by the image.
    BuildDrawCache(*img);
    return img;
}

}  // namespace

// Builds a complete new cache and then swaps it in, one entry per frame in the same order, so
// FrameSpans can use the frame number for both.
void BuildDrawCache(ImageData& img) {
    auto cache = std::make_shared<ImageDrawCache>();
    cache->frames.resize(img.frames.size());
    for (std::size_t i = 0; i < img.frames.size(); ++i) ComputeSpans(img.frames[i], cache->frames[i]);
    img.draw_cache = std::move(cache);
}

// Returns null for a frame number out of range. The pointer belongs to the image's cache, so use
// it at once: a later rebuild may free it.
const PixmapSpans* FrameSpans(ImageData& img, int frame) {
    if (frame < 0 || std::size_t(frame) >= img.frames.size()) return nullptr;
    // The count is compared first so that the index into the cache is valid when Describes is
    // asked.
    if (!img.draw_cache || img.draw_cache->frames.size() != img.frames.size() ||
        !img.draw_cache->frames[std::size_t(frame)].Describes(img.frames[std::size_t(frame)]))
        BuildDrawCache(img);
    return &img.draw_cache->frames[std::size_t(frame)];
}

void SetMaskColor(int r, int g, int b) { g_mask_pixel = MakePixel(255, ClampByte(r), ClampByte(g), ClampByte(b)); }

Image LoadImage(const std::string& url, int flags) {
    if (flags < 0) flags = DEFAULT_IMAGE_FLAGS;
    Pixmap pm;
    bool has_alpha = false;
    if (!DecodeUrl(url, pm, has_alpha)) return nullptr;
    ApplyMask(pm, has_alpha, flags);
    // Read before the pixmap is moved into the frame list.
    int w = pm.width, h = pm.height;
    std::vector<Pixmap> frames;
    frames.push_back(std::move(pm));
    return MakeImage(w, h, flags, std::move(frames));
}

Image LoadAnimImage(const std::string& url, int cell_w, int cell_h, int first, int count, int flags) {
    if (flags < 0) flags = DEFAULT_IMAGE_FLAGS;
    if (cell_w <= 0 || cell_h <= 0 || first < 0 || count <= 0) return nullptr;
    // Checked before the file is read. 64 cells of 1024 x 1024 are exactly the limit; 65 are
    // refused.
    if ((long long)cell_w * cell_h * count > kMaxStripPixels) return nullptr;
    Pixmap pm;
    bool has_alpha = false;
    if (!DecodeUrl(url, pm, has_alpha)) return nullptr;
    ApplyMask(pm, has_alpha, flags);
    // Cells run left to right, then top to bottom; a cell beyond the picture
    // is cut as far as the picture goes and transparent past it.
    long long cols = pm.width / cell_w;
    // A cell wider than the picture would give 0 columns and a division by zero below.
    if (cols < 1) cols = 1;
    std::vector<Pixmap> frames;
    frames.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        long long n = (long long)first + k;
        // With a picture 128 wide and cells of 32 x 32 there are 4 columns, so cell 5 starts at
        // (32, 32).
        long long cx = (n % cols) * cell_w, cy = (n / cols) * cell_h;
        // Blank frames keep the frame count as requested, so frame numbers stay valid for a short
        // picture.
        if (cx >= pm.width || cy >= pm.height) {
            frames.emplace_back(cell_w, cell_h, 0);
        } else {
            frames.push_back(pm.Crop(int(cx), int(cy), cell_w, cell_h));
        }
    }
    return MakeImage(cell_w, cell_h, flags, std::move(frames));
}

// Copies the pixels, so the caller's pixmap can change afterwards. They must already be
// premultiplied, and the mask colour is not applied whatever the flags say.
Image CreateImage(const Pixmap& pixels, int flags) {
    if (flags < 0) flags = DEFAULT_IMAGE_FLAGS;
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.pixels.size() != std::size_t(pixels.width) * std::size_t(pixels.height))
        return nullptr;
    std::vector<Pixmap> frames;
    frames.push_back(pixels);
    return MakeImage(pixels.width, pixels.height, flags, std::move(frames));
}

// The handle belongs to the image, so it applies to all frames and to everyone sharing the
// pointer.
void SetImageHandle(const Image& img, float x, float y) {
    if (!img) return;
    img->handle_x = x;
    img->handle_y = y;
}

void MidHandleImage(const Image& img) {
    if (!img) return;
    // Odd sizes keep the half pixel: a width of 15 gives 7.5.
    img->handle_x = img->width * 0.5f;
    img->handle_y = img->height * 0.5f;
}

int ImageWidth(const Image& img) { return img ? img->width : 0; }
int ImageHeight(const Image& img) { return img ? img->height : 0; }
int ImageFrameCount(const Image& img) { return img ? int(img->frames.size()) : 0; }

}  // namespace plat
