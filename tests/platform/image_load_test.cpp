// Loading images: PNGs from embedded names and files, the mask colour for
// pictures without alpha, strips cut into frames.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/image.h"
#include "platform/raster.h"
#include "support/temp_dir.h"

namespace {

using plat::MakePixel;
using plat::Pixel;
using plat::Pixmap;

// MakePixel takes alpha first, so this is opaque red 255, green 0, blue 255, the same colour that
// the fixture restores as the mask.
constexpr Pixel kMagenta = MakePixel(255, 255, 0, 255);

// Registers bytes under a name for "incbin::" loads; the bytes stay alive for
// the whole test program.
std::string Embed(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Inserting into a std::map does not move existing entries, so byte pointers registered
    // earlier stay valid as more names are added.
    static std::map<std::string, std::vector<std::uint8_t>> store;
    auto it = store.find(name);
    if (it == store.end()) it = store.emplace(name, bytes).first;
    // The registry keeps the first bytes given for a name. Different bytes under a used name would
    // be ignored there and the test would load the older picture, so the mismatch is reported
    // here. Repeating a name with equal bytes is fine, as two tests do with the sheet.
    EXPECT_EQ(it->second, bytes) << "one name, one content: " << name;
    plat::RegisterAsset(name, it->second.data(), it->second.size());
    return "incbin::" + name;
}

// An RGB picture without an alpha channel.
std::vector<std::uint8_t> EncodeRgbPng(const Pixmap& p) {
    std::vector<std::uint8_t> rgb;
    for (Pixel q : p.pixels) {
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts cut off the
        // higher bits and alpha is dropped. 0xFFFF00FF becomes the bytes 255, 0, 255.
        rgb.push_back(std::uint8_t(q >> 16));
        rgb.push_back(std::uint8_t(q >> 8));
        rgb.push_back(std::uint8_t(q));
    }
    png_image img;
    // The simplified libpng interface expects a zeroed structure with the version filled in before
    // its first use.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(p.width);
    img.height = png_uint_32(p.height);
    img.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer this call just stores the needed size; the second call does the writing into
    // a buffer of that size. A row stride of 0 means the rows are packed without padding, which is
    // how rgb was filled.
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgb.data(), 0, nullptr));
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, rgb.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// A 3 x 1 picture: red, the mask colour, blue.
Pixmap MaskSample() {
    Pixmap p(3, 1);
    p.At(0, 0) = MakePixel(255, 255, 0, 0);
    p.At(1, 0) = kMagenta;
    p.At(2, 0) = MakePixel(255, 0, 0, 255);
    return p;
}

class Images : public ::testing::Test {
protected:
    // The mask colour is global state in the platform layer, so a test that changes it would
    // otherwise affect the loads of later tests.
    void TearDown() override { plat::SetMaskColor(255, 0, 255); }
};

TEST_F(Images, MaskColourIsTransparentOnlyInPicturesWithoutAlpha) {
    const std::string rgb = Embed("image_test_mask_rgb.png", EncodeRgbPng(MaskSample()));
    const std::string rgba = Embed("image_test_mask_rgba.png", plat::EncodePng(MaskSample()));
    struct Case {
        // These are references, so the two URL strings above must stay alive as long as the table
        // does.
        const std::string& url;
        int flags;
        bool magenta_shows;
    } cases[] = {
        {rgb, -1, false},  // the defaults are masked
        {rgb, plat::MASKEDIMAGE, false},
        {rgb, plat::FILTEREDIMAGE, true},  // not masked
        {rgba, -1, true},                  // has alpha: the mask colour is an ordinary colour
        {rgba, plat::MASKEDIMAGE, true},
    };
    for (const Case& c : cases) {
        plat::Image img = plat::LoadImage(c.url, c.flags);
        ASSERT_TRUE(img) << c.url;
        ASSERT_EQ(img->frames.size(), 1u);
        const Pixmap& f = img->frames[0];
        EXPECT_EQ(f.At(0, 0), MakePixel(255, 255, 0, 0)) << c.url << " " << c.flags;
        // A masked pixel becomes 0 in its colour channels as well as in alpha, as premultiplied
        // storage requires.
        EXPECT_EQ(f.At(1, 0), c.magenta_shows ? kMagenta : 0u) << c.url << " " << c.flags;
        EXPECT_EQ(f.At(2, 0), MakePixel(255, 0, 0, 255)) << c.url << " " << c.flags;
        // A negative flags argument stands for the defaults, and the image records the resolved
        // value rather than -1.
        EXPECT_EQ(img->flags, c.flags < 0 ? plat::DEFAULT_IMAGE_FLAGS : c.flags);
    }
}

TEST_F(Images, TheMaskColourCanBeChangedBeforeLoading) {
    Pixmap p = MaskSample();
    // The blue pixel becomes black, so one picture holds the old and the new mask colour and shows
    // that just the new one is cut out.
    p.At(2, 0) = MakePixel(255, 0, 0, 0);
    const std::string url = Embed("image_test_mask_black.png", EncodeRgbPng(p));
    // The mask has to be set before the load, since it is applied to the pixels at that point.
    plat::SetMaskColor(0, 0, 0);
    plat::Image img = plat::LoadImage(url);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->frames[0].At(1, 0), kMagenta);
    EXPECT_EQ(img->frames[0].At(2, 0), 0u);
    plat::SetMaskColor(-20, 300, 0);  // clamped like a drawing colour: (0, 255, 0)
    Pixmap g(1, 1, MakePixel(255, 0, 255, 0));
    plat::Image green = plat::LoadImage(Embed("image_test_mask_green.png", EncodeRgbPng(g)));
    ASSERT_TRUE(green);
    EXPECT_EQ(green->frames[0].At(0, 0), 0u);
}

TEST_F(Images, PartlyTransparentPixelsArePremultiplied) {
    // Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128. A PNG holds the colour without that
    // scaling, so the loader must multiply again; if it did not, the last check would read 255.
    // Undoing the scaling can be off by one through rounding, hence the tolerance.
    Pixmap p(1, 1, plat::Premultiply(128, 255, 0, 0));
    plat::Image img = plat::LoadImage(Embed("image_test_half.png", plat::EncodePng(p)));
    ASSERT_TRUE(img);
    int a, r, g, b;
    plat::Unpremultiply(img->frames[0].At(0, 0), a, r, g, b);
    EXPECT_EQ(a, 128);
    EXPECT_NEAR(r, 255, 1);
    EXPECT_EQ(int((img->frames[0].At(0, 0) >> 16) & 255), 128);
}

// A 3 x 2 sheet of 2 x 2 cells; cell n is filled with the colour (n, n, n).
Pixmap Sheet(int extra_w = 0) {
    // Grey 200 fills the extra columns. The cell colours stop at 5, so a frame cut from the wrong
    // place stands out.
    Pixmap p(6 + extra_w, 4, MakePixel(255, 200, 200, 200));
    // Cell n lies in column n % 3 and row n / 3: cell 4 starts at x = 2, y = 2.
    for (int n = 0; n < 6; ++n)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) p.At((n % 3) * 2 + x, (n / 3) * 2 + y) = MakePixel(255, n, n, n);
    return p;
}

TEST_F(Images, StripsAreCutLeftToRightThenTopToBottom) {
    const std::string url = Embed("image_test_sheet.png", plat::EncodePng(Sheet()));
    plat::Image all = plat::LoadAnimImage(url, 2, 2, 0, 6);
    ASSERT_TRUE(all);
    EXPECT_EQ(plat::ImageWidth(all), 2);
    EXPECT_EQ(plat::ImageHeight(all), 2);
    ASSERT_EQ(plat::ImageFrameCount(all), 6);
    for (int n = 0; n < 6; ++n) {
        const Pixmap& f = all->frames[std::size_t(n)];
        ASSERT_EQ(f.width, 2);
        ASSERT_EQ(f.height, 2);
        for (Pixel q : f.pixels) EXPECT_EQ(q, MakePixel(255, n, n, n)) << "frame " << n;
    }
    // The last two arguments are the first cell and the number of cells. Cells 2, 3 and 4 cross
    // from the end of the first row into the second.
    plat::Image part = plat::LoadAnimImage(url, 2, 2, 2, 3);
    ASSERT_TRUE(part);
    ASSERT_EQ(plat::ImageFrameCount(part), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(part->frames[std::size_t(k)].At(1, 1), MakePixel(255, 2 + k, 2 + k, 2 + k));
}

TEST_F(Images, FramesBeyondThePictureAreTransparent) {
    // Seven pixels wide: three whole cells a row, the odd column is ignored.
    const std::string url = Embed("image_test_sheet_wide.png", plat::EncodePng(Sheet(1)));
    // Cells 4 to 8 are asked for and the picture has six, so frames 0 and 1 hold cells 4 and 5 and
    // the other three come out empty. The frame count still matches the request.
    plat::Image img = plat::LoadAnimImage(url, 2, 2, 4, 5);
    ASSERT_TRUE(img);
    ASSERT_EQ(plat::ImageFrameCount(img), 5);
    EXPECT_EQ(img->frames[0].At(0, 0), MakePixel(255, 4, 4, 4));
    EXPECT_EQ(img->frames[1].At(0, 0), MakePixel(255, 5, 5, 5));
    for (int k = 2; k < 5; ++k) {
        ASSERT_EQ(img->frames[std::size_t(k)].width, 2);
        for (Pixel q : img->frames[std::size_t(k)].pixels) EXPECT_EQ(q, 0u) << "frame " << k;
    }
    // Cells larger than the picture: what the picture has, transparent beyond.
    plat::Image big = plat::LoadAnimImage(url, 8, 3, 0, 2);
    // No 8 pixel cell fits whole into 7 pixels, yet a row still counts as one cell. Frame 0 covers
    // y 0 to 2 and lacks column 7; frame 1 starts at y = 3, the last pixel row, where cell 3 of
    // the sheet begins.
    ASSERT_TRUE(big);
    EXPECT_EQ(big->frames[0].At(0, 0), MakePixel(255, 0, 0, 0));
    EXPECT_EQ(big->frames[0].At(7, 0), 0u);
    EXPECT_EQ(big->frames[1].At(0, 0), MakePixel(255, 3, 3, 3));  // the next row of cells
    EXPECT_EQ(big->frames[1].At(0, 1), 0u);                       // past the picture's bottom
}

TEST_F(Images, BadNamesBytesAndCellsGiveNoImage) {
    const std::string sheet = Embed("image_test_sheet.png", plat::EncodePng(Sheet()));
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    const std::string bad = Embed("image_test_junk.png", junk);
    // Half of the file still starts with a valid PNG signature, so this load has to fail on the
    // missing data, unlike the junk bytes.
    std::vector<std::uint8_t> cut = plat::EncodePng(Sheet());
    cut.resize(cut.size() / 2);
    const std::string truncated = Embed("image_test_truncated.png", cut);
    EXPECT_FALSE(plat::LoadImage("incbin::image_test_missing.png"));
    EXPECT_FALSE(plat::LoadImage("/nonexistent/folder/picture.png"));
    EXPECT_FALSE(plat::LoadImage(bad));
    EXPECT_FALSE(plat::LoadImage(truncated));
    EXPECT_FALSE(plat::LoadAnimImage(bad, 2, 2, 0, 1));
    // The sheet loads with good arguments in an earlier test, so these failures come from the
    // arguments alone: zero width, negative height, negative first cell and no frames.
    EXPECT_FALSE(plat::LoadAnimImage(sheet, 0, 2, 0, 1));
    EXPECT_FALSE(plat::LoadAnimImage(sheet, 2, -1, 0, 1));
    EXPECT_FALSE(plat::LoadAnimImage(sheet, 2, 2, -1, 1));
    EXPECT_FALSE(plat::LoadAnimImage(sheet, 2, 2, 0, 0));
    EXPECT_FALSE(plat::LoadAnimImage(sheet, 4096, 4096, 0, 1000000));  // absurdly large
    EXPECT_FALSE(plat::CreateImage(Pixmap()));
}

TEST_F(Images, FilesLoadByPath) {
    kwtest::TempDir dir;
    const std::string path = dir.path() + "/sheet.png";
    ASSERT_TRUE(plat::SavePngFile(path, Sheet()));
    // A name without the incbin:: prefix is taken as a path. Cell 5 is the last one, at x = 4, y =
    // 2.
    plat::Image img = plat::LoadAnimImage(path, 2, 2, 5, 1);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->frames[0].At(0, 0), MakePixel(255, 5, 5, 5));
    plat::Image whole = plat::LoadImage(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(plat::ImageWidth(whole), 6);
    EXPECT_EQ(plat::ImageHeight(whole), 4);
}

TEST_F(Images, HandlesStartAtTheCornerAndCentreOnRequest) {
    // The odd width shows that the middle is not rounded: 7 / 2 stays 3.5. Handles may also lie
    // outside the picture, as -1 and 9 do.
    plat::Image img = plat::CreateImage(Pixmap(7, 4, 0));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->handle_x, 0.0f);
    EXPECT_EQ(img->handle_y, 0.0f);
    plat::MidHandleImage(img);
    EXPECT_EQ(img->handle_x, 3.5f);
    EXPECT_EQ(img->handle_y, 2.0f);
    plat::SetImageHandle(img, -1, 9);
    EXPECT_EQ(img->handle_x, -1.0f);
    EXPECT_EQ(img->handle_y, 9.0f);
    // The image keeps its own copy of the pixels.
    Pixmap p(2, 2, 0);
    plat::Image copy = plat::CreateImage(p);
    p.At(0, 0) = 0xFFFFFFFFu;
    EXPECT_EQ(copy->frames[0].At(0, 0), 0u);
}

}  // namespace
