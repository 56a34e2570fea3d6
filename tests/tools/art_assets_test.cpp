// The built tile, item and effect pictures: each has the cells and frame
// count the game loads it with, real transparency, and no pure magenta.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster.h"

namespace {

// A picture is a single row of frames: its width must be cell_w * frames and its height cell_h.
// The eyecandy_5 entry, 8 x 8 with 4 frames, therefore needs a 32 x 8 file.
struct Expect {
    std::string name;
    int cell_w, cell_h, frames;
};

// Each entry becomes a test of its own, so a new picture is covered by adding a line here with the
// cell size and frame count it is loaded with.
std::vector<Expect> Pictures() {
    std::vector<Expect> v;
    for (int w = 1; w <= 15; ++w) v.push_back({"blockset_w" + std::to_string(w) + ".png", 16, 16, 47});
    for (const char* n : {"blockset_w15_2.png", "blockset.png", "glassset.png"}) v.push_back({n, 16, 16, 47});
    for (int p = 1; p <= 5; ++p) v.push_back({"lava" + std::to_string(p) + ".png", 16, 16, 47});
    for (int p = 1; p <= 8; ++p) v.push_back({"acid" + std::to_string(p) + ".png", 16, 16, 47});
    for (const char* n : {"coin", "ruby", "amber", "topaz", "emerald", "sapphire", "amethyst", "diamond", "poweritem",
                          "flame", "prizeblock"})
        v.push_back({std::string("kipwren_") + n + ".png", 16, 16, 8});
    for (const char* n : {"spark", "portal", "fakeexits"}) v.push_back({std::string("kipwren_") + n + ".png", 16, 16, 4});
    for (const char* n : {"exit", "spike", "prizeempty", "msgblock"}) v.push_back({std::string("kipwren_") + n + ".png", 16, 16, 1});
    // Three belts times four pieces give twelve strips; the empty piece yields the plain name,
    // such as kipwren_arrow_l.png.
    for (const char* belt : {"arrow_l", "arrow_r", "arrowless"})
        for (const char* piece : {"", "_left", "_right", "_one"})
            v.push_back({std::string("kipwren_") + belt + piece + ".png", 16, 16, 8});
    v.push_back({"kipwren_eyecandy_1.png", 16, 16, 4});
    v.push_back({"kipwren_eyecandy_2.png", 16, 16, 10});
    v.push_back({"kipwren_eyecandy_3.png", 16, 16, 1});
    v.push_back({"kipwren_eyecandy_4.png", 16, 16, 4});
    v.push_back({"kipwren_eyecandy_5.png", 8, 8, 4});
    v.push_back({"kipwren_eyecandy_6.png", 32, 32, 4});
    v.push_back({"kipwren_firecircle.png", 64, 64, 4});
    v.push_back({"kipwren_acidcircle.png", 64, 64, 4});
    v.push_back({"star.png", 16, 16, 1});
    v.push_back({"infinitesymbol.png", 24, 16, 1});
    v.push_back({"cursor.png", 16, 16, 2});
    v.push_back({"cursorletter.png", 24, 24, 2});
    return v;
}

class ArtPicture : public ::testing::TestWithParam<Expect> {};

TEST_P(ArtPicture, HasItsCellsRealTransparencyAndNoMaskColour) {
    const Expect& e = GetParam();
    plat::Pixmap pm;
    bool has_alpha = false;
    std::string err;
    // Asserted rather than expected, because the checks below read the pixels and mean nothing
    // without a loaded picture.
    ASSERT_TRUE(plat::LoadPngFile(std::string(KW_ASSET_DIR) + "/" + e.name, pm, &has_alpha, &err)) << err;
    EXPECT_EQ(pm.width, e.cell_w * e.frames);
    EXPECT_EQ(pm.height, e.cell_h);
    EXPECT_TRUE(has_alpha);
    int magenta = 0;
    // The comparison takes in all four channels, so only fully opaque magenta is counted.
    for (plat::Pixel p : pm.pixels)
        if (p == plat::MakePixel(255, 255, 0, 255)) ++magenta;
    EXPECT_EQ(magenta, 0);
    // Every frame draws something.
    for (int f = 0; f < e.frames; ++f) {
        // Ink is any pixel whose alpha, the top byte, is not zero, whatever its colour. Both loops
        // stop at the first one found. Frame f starts at column f * cell_w, so frame 1 of
        // cursorletter.png covers columns 24 to 47.
        bool ink = false;
        for (int y = 0; y < e.cell_h && !ink; ++y)
            for (int x = 0; x < e.cell_w && !ink; ++x) ink = (pm.At(f * e.cell_w + x, y) >> 24) != 0;
        EXPECT_TRUE(ink) << "frame " << f << " is empty";
    }
}

INSTANTIATE_TEST_SUITE_P(ArtAssets, ArtPicture, ::testing::ValuesIn(Pictures()),
                         [](const ::testing::TestParamInfo<Expect>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name and requires each to be unique, so the four
                             // characters of ".png" are cut off: kipwren_coin.png runs as
                             // kipwren_coin. A file name with another dot or a dash would need
                             // more replacing here.
                             std::string n = info.param.name.substr(0, info.param.name.size() - 4);
                             return n;
                         });

}  // namespace
