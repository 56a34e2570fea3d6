// The painterly commands of the scene language (curve, light, rim, glow,
// blur, warp) and scene includes, run through the tool as the build runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/raster.h"
#include "support/temp_dir.h"

namespace {

const std::string kTool = std::string(KW_BINARY_DIR) + "/tools/art/kipwren-art";

// The tests here hand over only the body of a scene. Scene wraps it, runs the tool and always
// writes s.png, and Load reads that one file back.
class ArtPaint : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // Runs a scene made of the header and the body; the status, and the
    // tool's error text in err.
    int Scene(const std::string& body, int w, int h, std::string* err = nullptr) const {
        // The header takes exactly three lines, so the first line of the body is s.scn:4, the
        // place the error checks look for. Adding a header line would shift them.
        Write("s.scn", "palette p.pal\nsize " + std::to_string(w) + " " + std::to_string(h) + "\nframes 1\n" + body);
        std::string cmd = "cd '" + dir_.path() + "' && '" + kTool + "' scene s.scn s.png 2> err.txt";
        int raw = std::system(cmd.c_str());
        if (err) {
            std::ifstream in(Path("err.txt"));
            std::stringstream ss;
            ss << in.rdbuf();
            *err = ss.str();
        }
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Reads whatever s.png the last run left, so the status has to be checked before the pixels
    // mean anything, above all in tests that draw twice.
    plat::Pixmap Load() const {
        plat::Pixmap pm;
        std::string e;
        EXPECT_TRUE(plat::LoadPngFile(Path("s.png"), pm, nullptr, &e)) << e;
        return pm;
    }
    static int Alpha(plat::Pixel p) { return int(p >> 24); }
    // Alpha is divided out first, so a faint pixel reports the strength of its own colour: a
    // half-clear hot pixel still reads 0xff.
    static int Red(plat::Pixel p) {
        int a, r, g, b;
        plat::Unpremultiply(p, a, r, g, b);
        return r;
    }
    void SetUp() override {
        // The ramp has five entries, so it has a true middle, grey.2 or #a0a0a0. The light and
        // tonemap tests rely on that.
        Write("p.pal",
              "ramp grey #202020 #606060 #a0a0a0 #e0e0e0 #f8f8f8\n"
              "colour hot #ff8000\n"
              "colour ink #101010\n");
    }
    kwtest::TempDir dir_;
};

TEST_F(ArtPaint, LightShadesASilhouetteLighterTowardTheLightAndKeepsItsShape) {
    // The square covers columns 4 to 27, so the samples lie one pixel inside the left edge, in the
    // middle and one pixel inside the right. Its white is not in the ramp, which shows that light
    // replaces the colour and keeps only the shape.
    ASSERT_EQ(Scene("rect 4 4 24 24 #ffffff\nlight grey -1 0 6\n", 32, 32), 0);
    plat::Pixmap pm = Load();
    const int lit = Red(pm.At(5, 16)), middle = Red(pm.At(16, 16)), shade = Red(pm.At(26, 16));
    EXPECT_EQ(middle, 0xa0) << "a flat middle takes the ramp's middle";
    EXPECT_GT(lit, middle) << "the edge facing the light is lighter";
    EXPECT_LT(shade, middle) << "the edge turned away is darker";
    EXPECT_EQ(Alpha(pm.At(4, 4)), 255);
    EXPECT_EQ(Alpha(pm.At(3, 16)), 0) << "nothing is added outside the ink";
}

TEST_F(ArtPaint, LightBiasMovesTheWholeSurfaceAlongTheRamp) {
    // Without bias the flat middle sits half way along the ramp, at entry 2 of 0 to 4. Adding 0.5
    // brings it to the end, entry 4, #f8f8f8.
    ASSERT_EQ(Scene("rect 0 0 32 32 #ffffff\nlight grey -1 0 4 0.5\n", 32, 32), 0);
    EXPECT_EQ(Red(Load().At(16, 16)), 0xf8);
}

TEST_F(ArtPaint, RimLightsOnlyTheEdgeFacingItsDirection) {
    // Rows count downwards, so the direction 0 -1 points up. The width of 2 takes in rows 4 and 5
    // of a square that spans rows 4 to 11.
    ASSERT_EQ(Scene("rect 4 4 8 8 grey.0\nrim hot 0 -1 2\n", 16, 16), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(Red(pm.At(6, 4)), 0xff) << "top row";
    EXPECT_EQ(Red(pm.At(6, 5)), 0xff) << "second row, within the width";
    EXPECT_EQ(Red(pm.At(6, 6)), 0x20) << "third row untouched";
    EXPECT_EQ(Red(pm.At(6, 11)), 0x20) << "the bottom edge is not lit";
    EXPECT_EQ(Alpha(pm.At(6, 3)), 0);
}

TEST_F(ArtPaint, GlowFadesOutsideTheInkAndStopsAtItsRadius) {
    ASSERT_EQ(Scene("rect 10 10 1 1 grey.0\nglow hot 4 1\n", 21, 21), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(Red(pm.At(10, 10)), 0x20) << "the ink itself is kept";
    // A quarter of 255 is about 64. At distance 1 the same formula gives (3/4)^2, about 143, and
    // at distance 4 it reaches zero.
    EXPECT_NEAR(Alpha(pm.At(12, 10)), 64, 2) << "(1 - 2/4)^2 at distance 2";
    EXPECT_GT(Alpha(pm.At(11, 10)), Alpha(pm.At(12, 10)));
    EXPECT_EQ(Alpha(pm.At(14, 10)), 0) << "nothing at the radius";
    EXPECT_EQ(Red(pm.At(12, 10)), 0xff) << "in the glow's colour";
}

TEST_F(ArtPaint, CurveTapersFromItsStartWidthToItsEndWidth) {
    // All four points lie on row 10, so the curve is straight and only its width changes, from 8
    // to 2. That is 4 pixels to each side at the start and 1 at the end, so a point 3 off the axis
    // is covered at column 5 and clear at column 38.
    ASSERT_EQ(Scene("curve grey.3 8 2 4 10 16 10 28 10 40 10\n", 44, 20), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(Alpha(pm.At(5, 13)), 255) << "3 pixels off the axis near the wide start";
    EXPECT_EQ(Alpha(pm.At(38, 13)), 0) << "but not near the thin end";
    EXPECT_EQ(Alpha(pm.At(38, 10)), 255);
    EXPECT_EQ(Alpha(pm.At(22, 16)), 0);
}

TEST_F(ArtPaint, CurveFollowsItsControlPoints) {
    // A quarter bend: from the left going right, ending straight down.
    ASSERT_EQ(Scene("curve grey.3 3 3 2 2 20 2 30 12 30 30\n", 34, 34), 0);
    // The first two samples lie one pixel in from the ends at (2, 2) and (30, 30), where the curve
    // must pass; the two points between only bend it.
    plat::Pixmap pm = Load();
    EXPECT_EQ(Alpha(pm.At(3, 2)), 255);
    EXPECT_EQ(Alpha(pm.At(30, 29)), 255);
    EXPECT_EQ(Alpha(pm.At(10, 25)), 0) << "the corner inside the bend stays empty";
}

TEST_F(ArtPaint, BlurSpreadsInkAndKeepsItsColour) {
    ASSERT_EQ(Scene("rect 8 8 1 1 hot\nblur 1\n", 17, 17), 0);
    plat::Pixmap pm = Load();
    EXPECT_GT(Alpha(pm.At(9, 8)), 0);
    EXPECT_LT(Alpha(pm.At(8, 8)), 255);
    // Red divides by alpha, so a blur that mixed in the black of empty pixels would show here as a
    // value below 0xff.
    EXPECT_EQ(Red(pm.At(10, 9)), 0xff) << "a thinned pixel keeps its colour, not darkened by the empty ones";
    EXPECT_EQ(Alpha(pm.At(0, 0)), 0);
}

TEST_F(ArtPaint, WarpMovesPixelsNoFartherThanItsAmplitude) {
    ASSERT_EQ(Scene("rect 10 10 12 12 grey.2\nwarp 3 3 4 7 0.5\n", 32, 32), 0);
    plat::Pixmap pm = Load();
    // Counts ink outside the original square. Without it a warp that did nothing would pass the
    // distance check.
    int moved = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool ink = Alpha(pm.At(x, y)) > 0;
            const bool was = x >= 10 && x < 22 && y >= 10 && y < 22;
            if (ink && !was) ++moved;
            if (ink) {
                // The square covers 10 to 21 both ways and the amplitude is 3, so ink may reach
                // from 7 to 24.
                EXPECT_TRUE(x >= 7 && x < 25 && y >= 7 && y < 25) << x << "," << y;
            }
        }
    EXPECT_GT(moved, 0) << "the edge is wavy";
    ASSERT_EQ(Scene("rect 10 10 12 12 grey.2\nwarp 0 0 4 7\n", 32, 32), 0);
    EXPECT_EQ(Alpha(Load().At(10, 10)), 255) << "no amplitude, no change";
}

TEST_F(ArtPaint, DissolveClearsMoreOfThePictureAsItsAmountGrows) {
    // Draws the same square with the same first two numbers each time, so only the amount differs
    // between runs, and returns how many pixels still have ink.
    auto left = [&](const std::string& amount) {
        EXPECT_EQ(Scene("rect 0 0 32 32 grey.2\ndissolve 4 9 " + amount + "\n", 32, 32), 0);
        plat::Pixmap pm = Load();
        int ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ink += Alpha(pm.At(x, y)) > 0;
        return ink;
    };
    const int none = left("0"), some = left("0.45"), all = left("1");
    EXPECT_EQ(none, 32 * 32);
    EXPECT_GT(some, 0);
    EXPECT_LT(some, none);
    EXPECT_EQ(all, 0);
}

TEST_F(ArtPaint, ToneMapKeepsLightAndShadeInTheRampsColours) {
    // The brightness picks the place along the five entries: 0x80 is about half, and half of 4 is
    // entry 2, #a0a0a0.
    ASSERT_EQ(Scene("rect 0 0 2 1 #000000\nrect 2 0 2 1 #808080\nrect 4 0 2 1 #ffffff\ntonemap grey\n", 8, 1), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(Red(pm.At(0, 0)), 0x20) << "black takes the darkest entry";
    EXPECT_EQ(Red(pm.At(2, 0)), 0xa0) << "middle grey the middle one";
    EXPECT_EQ(Red(pm.At(4, 0)), 0xf8) << "white the lightest";
    EXPECT_EQ(Alpha(pm.At(7, 0)), 0) << "empty pixels stay empty";
}

TEST_F(ArtPaint, ScaledDrawsACellSmallerWithAveragedEdges) {
    Write("src.scn", "palette p.pal\nsize 8 8\nframes 2\nrect 0 0 8 8 grey.(f*3)\n");
    // The source strip needs two frames and its own file name, which Scene does not offer, so the
    // tool is run directly.
    std::string cmd = "cd '" + dir_.path() + "' && '" + kTool + "' scene src.scn src.png 2> err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The first line takes frame 1 of the 8 x 8 cells and draws it 4 x 4 from (1, 1), covering 1
    // to 4. The second, without a cell, draws the whole strip 4 x 2 from (6, 1), so column 10 is
    // the first one clear.
    ASSERT_EQ(Scene("scaled src.png 1 1 0.5 8 8 1\nscaled src.png 6 1 0.25\n", 12, 6), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(Red(pm.At(1, 1)), 0xe0) << "frame 1 of the strip";
    EXPECT_EQ(Alpha(pm.At(4, 4)), 255);
    EXPECT_EQ(Alpha(pm.At(5, 5)), 0) << "4 x 4 at half scale";
    EXPECT_EQ(Alpha(pm.At(7, 2)), 255) << "the whole strip (16 x 8) at a quarter";
    EXPECT_EQ(Alpha(pm.At(10, 2)), 0);
}

TEST_F(ArtPaint, MaskCutsTheBlocksDrawingOutWithTheShapeDrawnBefore) {
    // The shape covers columns 2 to 5 and the block is wider on both sides, so the samples at 1
    // and 6 test both cuts.
    ASSERT_EQ(Scene("layer\nrect 2 0 4 1 grey.0\nmask\nrect 0 0 8 1 grey.3\nend\nend\n", 8, 1), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(Alpha(pm.At(1, 0)), 0) << "outside the shape";
    EXPECT_EQ(Red(pm.At(3, 0)), 0xe0) << "the block's colour, not the shape's";
    EXPECT_EQ(Alpha(pm.At(6, 0)), 0);
}

TEST_F(ArtPaint, IncludedLinesDrawWithTheIncludingScenesVariables) {
    Write("part.inc", "rect x0 0 2 1 grey.3\n");
    // The included line reads x0 afresh at each include: the first fills columns 3 and 4, the
    // second 6 and 7, with 5 left empty between.
    ASSERT_EQ(Scene("set x0 3\ninclude part.inc\nset x0 6\ninclude part.inc\n", 10, 1), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(Alpha(pm.At(3, 0)), 255);
    EXPECT_EQ(Alpha(pm.At(5, 0)), 0);
    EXPECT_EQ(Alpha(pm.At(7, 0)), 255);
}

TEST_F(ArtPaint, FaultsInIncludesNameTheirOwnFileAndLine) {
    std::string err;
    Write("bad.inc", "\nrect 0 0 1\n");
    EXPECT_EQ(Scene("include bad.inc\n", 4, 4, &err), 1);
    EXPECT_NE(err.find("bad.inc:2"), std::string::npos) << err;
    // A file that includes itself has to end in an error about nesting instead of running on
    // without end.
    Write("loop.inc", "include loop.inc\n");
    EXPECT_EQ(Scene("include loop.inc\n", 4, 4, &err), 1);
    EXPECT_NE(err.find("nested"), std::string::npos) << err;
    // A file that cannot be found has no line of its own, so the including line is named.
    EXPECT_EQ(Scene("include missing.inc\n", 4, 4, &err), 1);
    EXPECT_NE(err.find("s.scn:4"), std::string::npos) << err;
}

TEST_F(ArtPaint, SizeAndFramesMayDependOnTheCommandLinesValues) {
    // With big=1 the cell is 4 + 1*4 = 8 wide and there are 1 + 1 = 2 frames. The body can then
    // use w and h for the resulting size.
    Write("d.scn", "palette p.pal\nsize 4+big*4 2\nframes 1+big\nrect 0 0 w h grey.1\n");
    std::string cmd = "cd '" + dir_.path() + "' && '" + kTool + "' scene d.scn s.png -D big=1 2> err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    plat::Pixmap pm = Load();
    EXPECT_EQ(pm.width, 16) << "two frames of 8";
    EXPECT_EQ(pm.height, 2);
    // The size is fixed before any frame is drawn, so f has no value there and the scene must be
    // refused.
    Write("d.scn", "palette p.pal\nsize 4+f 2\nframes 1\n");
    cmd = "cd '" + dir_.path() + "' && '" + kTool + "' scene d.scn s.png 2> err.txt";
    EXPECT_NE(std::system(cmd.c_str()), 0) << "the frame is not known yet";
}

TEST_F(ArtPaint, BadPaintCommandsAreRefused) {
    std::string err;
    EXPECT_EQ(Scene("light grey -1 0\n", 4, 4, &err), 1);
    EXPECT_EQ(Scene("blur 100\n", 4, 4, &err), 1);
    EXPECT_EQ(Scene("warp 1 1 0 3\n", 4, 4, &err), 1);
    // The last case gives two widths but only three of the four points a curve needs. Each run
    // replaces err, so the check for the place applies to this case.
    EXPECT_EQ(Scene("curve grey 1 1 0 0 1 1 2 2\n", 4, 4, &err), 1);
    EXPECT_NE(err.find("s.scn:4"), std::string::npos) << err;
}

}  // namespace
