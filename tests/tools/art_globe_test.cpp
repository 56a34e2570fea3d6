// Planets and scaled pictures in kipwren-art scenes, run as the build runs
// the tool: a globe wraps its flat map round the disc and turns with its
// longitude, shades each colour along its own ramp (glowing ramps keep their
// shade), and a scaled picture averages when it shrinks and keeps whole
// pixels when it grows.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/raster.h"
#include "support/temp_dir.h"

namespace {

const std::string kTool = std::string(KW_BINARY_DIR) + "/tools/art/kipwren-art";

class ArtGlobe : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    int Art(const std::string& args, std::string* err = nullptr) const {
        std::string cmd = "cd '" + dir_.path() + "' && '" + kTool + "' " + args + " 2> '" + Path("err.txt") + "'";
        int raw = std::system(cmd.c_str());
        if (err) {
            std::ifstream in(Path("err.txt"));
            std::stringstream ss;
            ss << in.rdbuf();
            *err = ss.str();
        }
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    plat::Pixmap Load(const std::string& name) const {
        plat::Pixmap pm;
        std::string err;
        EXPECT_TRUE(plat::LoadPngFile(Path(name), pm, nullptr, &err)) << err;
        return pm;
    }
    void SetUp() override {
        Write("p.pal",
              "ramp stone #101010 #404040 #808080 #b0b0b0 #e0e0e0\n"
              "ramp sea #000040 #000080 #0000c0 #0000f0\n");
    }
    kwtest::TempDir dir_;
};

plat::Pixel Rgb(int r, int g, int b) { return plat::MakePixel(255, r, g, b); }

TEST_F(ArtGlobe, WrapsTheMapRoundTheDiscAndTurnsWithTheLongitude) {
    // West half stone, east half sea; unshaded, so the map's own colours show.
    const std::string body =
        "  rect 0 0 20 20 stone.2\n"
        "  rect 20 0 20 20 sea.2\n"
        "end\n";
    Write("a.scn", "palette p.pal\nsize 40 40\nframes 1\nglobe 20 20 16 40 20 0 0 flat\n" + body);
    Write("b.scn", "palette p.pal\nsize 40 40\nframes 1\nglobe 20 20 16 40 20 180 0 flat\n" + body);
    ASSERT_EQ(Art("scene a.scn a.png"), 0);
    ASSERT_EQ(Art("scene b.scn b.png"), 0);
    plat::Pixmap a = Load("a.png"), b = Load("b.png");
    EXPECT_EQ(a.At(12, 20), Rgb(0x80, 0x80, 0x80)) << "left of the centre: the west half";
    EXPECT_EQ(a.At(28, 20), Rgb(0, 0, 0xc0)) << "right of the centre: the east half";
    EXPECT_EQ(b.At(12, 20), Rgb(0, 0, 0xc0)) << "turned half round, the east half comes to the left";
    EXPECT_EQ(b.At(28, 20), Rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(a.At(1, 1) >> 24, 0u) << "outside the disc nothing is drawn";
    EXPECT_EQ(a.At(20, 5) >> 24, 255u) << "inside the disc's edge";
}

TEST_F(ArtGlobe, ShadesAlongTheColoursOwnRampAndGlowingRampsKeepTheirShade) {
    const std::string body = "  clear stone.2\nend\n";
    Write("lit.scn", "palette p.pal\nsize 40 40\nframes 1\nglobe 20 20 20 40 20 0 0\n" + body);
    Write("glow.scn", "palette p.pal\nsize 40 40\nframes 1\nglobe 20 20 20 40 20 0 0 glow stone\n" + body);
    ASSERT_EQ(Art("scene lit.scn lit.png"), 0);
    ASSERT_EQ(Art("scene glow.scn glow.png"), 0);
    plat::Pixmap lit = Load("lit.png"), glow = Load("glow.png");
    // Light comes from the top left: that side one shade up the ramp, the
    // far side at the ramp's dark end.
    EXPECT_EQ(lit.At(9, 9), Rgb(0xb0, 0xb0, 0xb0));
    EXPECT_EQ(lit.At(31, 31), Rgb(0x10, 0x10, 0x10));
    EXPECT_EQ(glow.At(9, 9), Rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(glow.At(31, 31), Rgb(0x80, 0x80, 0x80));
}

TEST_F(ArtGlobe, ScaledPicturesAverageWhenTheyShrinkAndKeepWholePixelsWhenTheyGrow) {
    // A 4 x 2 source: a black and white checker on the left, white on the right.
    Write("src.scn",
          "palette p.pal\nsize 4 2\nframes 1\nclear #ffffff\nrect 0 0 1 1 #000000\nrect 1 1 1 1 #000000\n");
    ASSERT_EQ(Art("scene src.scn src.png"), 0);
    Write("s.scn", "palette p.pal\nsize 8 4\nframes 1\nscaled src.png 0 0 0.5\nscaled src.png 0 1 2 2 0 2 1\n");
    std::string err;
    ASSERT_EQ(Art("scene s.scn s.png", &err), 0) << err;
    plat::Pixmap s = Load("s.png");
    EXPECT_EQ(s.At(0, 0), Rgb(128, 128, 128)) << "the checker averages to grey";
    EXPECT_EQ(s.At(1, 0), Rgb(255, 255, 255));
    // The right half of the top row grown twice: whole white pixels.
    EXPECT_EQ(s.At(0, 1), Rgb(255, 255, 255));
    EXPECT_EQ(s.At(3, 2), Rgb(255, 255, 255));
    EXPECT_EQ(s.At(4, 1) >> 24, 0u) << "the grown part is 4 x 2";
}

struct BadGlobe {
    const char* what;
    const char* text;
    const char* message;
};

const BadGlobe kBadGlobes[] = {
    {"radius of zero", "globe 4 4 0 8 4 0 0\nend\n", "radius"},
    {"map too small", "globe 4 4 3 1 4 0 0\nend\n", "map"},
    {"unknown option", "globe 4 4 3 8 4 0 0 sparkle\nend\n", "unknown globe option 'sparkle'"},
    {"glow of a ramp that is not there", "globe 4 4 3 8 4 0 0 glow lava\nend\n", "'lava'"},
    {"globe without end", "globe 4 4 3 8 4 0 0\nrect 0 0 1 1 stone\n", "no 'end'"},
    {"scaled region outside the picture", "scaled p.png 0 0 1 0 0 9 9\n", "region"},
};

TEST_F(ArtGlobe, BadGlobesAndScalesAreRefusedWithTheirLine) {
    Write("one.scn", "palette p.pal\nsize 1 1\nframes 1\nrect 0 0 1 1 stone\n");
    ASSERT_EQ(Art("scene one.scn p.png"), 0);
    for (const BadGlobe& b : kBadGlobes) {
        Write("c.scn", std::string("palette p.pal\nsize 8 8\nframes 1\n") + b.text);
        std::string err;
        EXPECT_EQ(Art("scene c.scn o.png", &err), 1) << b.what;
        EXPECT_NE(err.find("c.scn:4"), std::string::npos) << b.what << ": " << err;
        EXPECT_NE(err.find(b.message), std::string::npos) << b.what << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(Path("o.png"))) << b.what;
    }
}

}  // namespace
