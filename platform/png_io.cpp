/*
 * Converts between PNG data and premultiplied Pixmaps through libpng's simplified API. Reading a
 * file gathers all its bytes in memory and hands them to the decoder, which premultiplies the
 * pixels after libpng has delivered them straight. Saving runs the other way: pixels are turned
 * back to straight alpha, encoded in memory, and only a complete encoding reaches the disk.
 * Failures come back as false or an empty vector, with a message where the caller passed a string
 * for one.
 */
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_write.h"
#include "platform/raster.h"

namespace plat {

bool DecodePng(const std::uint8_t* data, std::size_t size, Pixmap& out, bool* has_alpha, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        if (error) *error = img.message;
        return false;
    }
    // Must be read before the next line, which replaces the file's own format with the layout
    // wanted for output.
    if (has_alpha) *has_alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_BGRA;  // little-endian bytes B, G, R, A = 0xAARRGGBB words
    // Checked before the pixel buffer is allocated: the largest size let through, 16384 x 16384 at
    // 4 bytes a pixel, already takes 1 GiB.
    if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
        if (error) *error = "unsupported image size";
        png_image_free(&img);
        return false;
    }
    Pixmap pm(int(img.width), int(img.height));
    if (!png_image_finish_read(&img, nullptr, pm.pixels.data(), 0, nullptr)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    for (Pixel& p : pm.pixels) {
        int a = int(p >> 24);
        if (a == 255) continue;
        p = Premultiply(a, int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255));
    }
    // The caller's pixmap changes only here, so a failed decode leaves it as it was, though
    // has_alpha may already be set.
    out = std::move(pm);
    return true;
}

bool LoadPngFile(const std::string& path, Pixmap& out, bool* has_alpha, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return DecodePng(bytes.data(), bytes.size(), out, has_alpha, error);
}

namespace {
std::vector<Pixel> Straight(const Pixmap& image) {
    std::vector<Pixel> px(image.pixels.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        int a, r, g, b;
        Unpremultiply(image.pixels[i], a, r, g, b);
        px[i] = MakePixel(a, r, g, b);
    }
    return px;
}
}  // namespace

std::vector<std::uint8_t> EncodePng(const Pixmap& image) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0) return out;
    std::vector<Pixel> px = Straight(image);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(image.width);
    img.height = png_uint_32(image.height);
    img.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second one writes and sets size
    // to the bytes used.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool SavePngFile(const std::string& path, const Pixmap& image, std::string* error) {
    std::vector<std::uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) {
        if (error) *error = "cannot encode PNG";
        return false;
    }
    // Written beside the target and renamed over it, so that a reader never
    // sees half a picture. Unlike the game's own files, a picture goes only
    // into a folder that is there.
    const auto slash = path.rfind('/');
    struct stat st;
    // WriteFileAtomic would create missing parents, so the folder is tested first. "a.png" and
    // "/a.png" name no folder to test and skip this.
    if (slash != std::string::npos && slash > 0 && ::stat(path.substr(0, slash).c_str(), &st) != 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = WriteFileAtomic(path, bytes.data(), bytes.size());
    if (!ok && error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

}  // namespace plat
