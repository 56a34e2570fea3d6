/*
 * Loads built pictures and checks a strip of frames for its size, the magenta mask colour, full
 * cover where required, and something drawn in each frame.
 */
#include "tests/support/built_pictures.h"

#include <cctype>

namespace kwtest {

plat::Pixmap LoadBuiltPicture(const std::string& name) {
    plat::Pixmap pm;
    std::string err;
    // A failed load is reported but still returns the pixmap; the size checks in
    // ExpectCellsNoMaskAndInk then stop that test.
    EXPECT_TRUE(plat::LoadPngFile(std::string(KW_ASSET_DIR) + "/" + name, pm, nullptr, &err)) << name << ": " << err;
    return pm;
}

bool IsMaskColour(plat::Pixel p) {
    int a, r, g, b;
    // Premultiplied magenta at half alpha holds about 128, not 255, so the colour is restored
    // before comparing.
    plat::Unpremultiply(p, a, r, g, b);
    return a > 0 && r == 255 && g == 0 && b == 255;
}

void ExpectCellsNoMaskAndInk(const PictureShape& e) {
    const plat::Pixmap pm = LoadBuiltPicture(e.name);
    ASSERT_EQ(pm.width, e.cell_w * e.frames) << e.name;
    ASSERT_EQ(pm.height, e.cell_h) << e.name;
    int magenta = 0, clear = 0;
    for (plat::Pixel p : pm.pixels) {
        magenta += IsMaskColour(p);
        clear += Alpha(p) < 255;
    }
    EXPECT_EQ(magenta, 0) << e.name << " holds the mask colour";
    if (e.opaque) {
        EXPECT_EQ(clear, 0) << e.name << " is drawn over nothing: it must cover its whole box";
    }
    for (int f = 0; f < e.frames; ++f) {
        int ink = 0;
        for (int y = 0; y < e.cell_h; ++y)
            for (int x = 0; x < e.cell_w; ++x) ink += Alpha(pm.At(f * e.cell_w + x, y)) != 0;
        EXPECT_GT(ink, 0) << e.name << " frame " << f << " is empty";
    }
}

// Test names allow no dots or dashes: "big-a.png" becomes "big_a".
std::string PictureCaseName(const ::testing::TestParamInfo<PictureShape>& info) {
    std::string n = info.param.name.substr(0, info.param.name.rfind('.'));
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

}  // namespace kwtest
