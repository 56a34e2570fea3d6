// The figure part of the scene language, run as the build runs it:
// definitions with parameters, placed and mirrored blocks, clipping, lit
// balls, halos and layer modes, periodic noise and the horizontal wrap that
// tiling pictures rely on, and the faults it refuses.
#include <cctype>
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

// Resolved from a build-folder macro, so the tool must already be built there when these tests
// run.
const std::string kTool = std::string(KW_BINARY_DIR) + "/tools/art/kipwren-art";

struct Rgb {
    int a = 0, r = 0, g = 0, b = 0;
    // Serves as a brightness measure for comparing two pixels; it runs from 0 to 765.
    int Sum() const { return r + g + b; }
};

// GoogleTest makes a new fixture object for each test, so each one starts with its own empty
// folder, holding just the palette that SetUp writes.
class ArtFigure : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // tool starts. It does not create folders: one named in the path has to exist first.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // Runs the tool on a scene; returns its exit status and fills err.
    int Scene(const std::string& name, const std::string& text, std::string* err = nullptr) const {
        Write(name, text);
        // The cd happens in the shell that system() starts, so the test program's own working
        // folder stays put while p.pal, out.png and err.txt resolve in the temporary one. The
        // scene name goes in unquoted and must be a plain word.
        std::string cmd = "cd '" + dir_.path() + "' && '" + kTool + "' scene " + name + " out.png 2> err.txt";
        int raw = std::system(cmd.c_str());
        std::ifstream in(Path("err.txt"));
        std::stringstream ss;
        ss << in.rdbuf();
        if (err) *err = ss.str();
        // system() gives a wait status, not an exit code, so it has to be unpacked. A shell that
        // did not exit normally gives -1, which no test takes for success (0) or refusal (1).
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Reads the result of the latest Scene call, as each run writes the same out.png. EXPECT is
    // used because ASSERT cannot return from a function with a result.
    plat::Pixmap Out() const {
        plat::Pixmap pm;
        std::string err;
        EXPECT_TRUE(plat::LoadPngFile(Path("out.png"), pm, nullptr, &err)) << err;
        return pm;
    }
    // Gives straight colour channels, so sums and single channels can be compared without alpha
    // scaled into them.
    static Rgb At(const plat::Pixmap& pm, int x, int y) {
        Rgb c;
        plat::Unpremultiply(pm.At(x, y), c.a, c.r, c.g, c.b);
        return c;
    }
    void SetUp() override {
        // Ramp shades count from 0 at the dark end: grey.3 is #e0e0e0, and blue.3 is #a0a0ff, the
        // fourth of five.
        Write("p.pal",
              "colour ink #101018\n"
              "colour red #c02020\n"
              "ramp grey #202020 #606060 #a0a0a0 #e0e0e0\n"
              "ramp blue #101060 #3030a0 #6060e0 #a0a0ff #e0e0ff\n");
    }
    kwtest::TempDir dir_;
};

const char* kHead = "palette p.pal\nsize 16 8\nframes 1\n";

TEST_F(ArtFigure, DefinitionsTakeNumbersAndColoursAndKeepTheirVariablesToThemselves) {
    std::string err;
    // The caller's x is 9, so x+1 puts the second box at 10 while the definition's own x is first
    // 1, then 10. The last rect lands in column 9 only if neither call changed the caller's x.
    ASSERT_EQ(Scene("d.scn", std::string(kHead) +
                                 "set x 9\n"
                                 "def box x y col\n"
                                 "  set inner 1\n"
                                 "  rect x y 2 2 $col.3\n"
                                 "end\n"
                                 "call box 1 1 grey\n"
                                 "call box x+1 5 blue\n"
                                 "rect x 0 1 1 red\n",
                    &err),
              0)
        << err;
    plat::Pixmap pm = Out();
    EXPECT_EQ(pm.At(1, 1), plat::MakePixel(255, 0xe0, 0xe0, 0xe0)) << "a colour passed by name";
    EXPECT_EQ(pm.At(10, 5), plat::MakePixel(255, 0xa0, 0xa0, 0xff)) << "an argument worked out by the caller";
    EXPECT_EQ(pm.At(9, 0), plat::MakePixel(255, 0xc0, 0x20, 0x20)) << "the caller's x is its own again";
    EXPECT_EQ(pm.At(5, 3) >> 24, 0u);
}

TEST_F(ArtFigure, IncludedFilesBringTheirDefinitionsAndFindTheirFilesBesideThem) {
    std::filesystem::create_directory(Path("lib"));
    Write("lib/q.pal", "colour green #20c020\n");
    // The palette is named relative to lib/cast.scn. The tool runs one folder up, where there is
    // no q.pal, so green is known only if the name is looked up beside the included file.
    Write("lib/cast.scn", "palette q.pal\ndef dot x y\n  rect x y 1 1 green\nend\n");
    std::string err;
    ASSERT_EQ(Scene("i.scn", std::string(kHead) + "include lib/cast.scn\ncall dot 3 4\n", &err), 0) << err;
    EXPECT_EQ(Out().At(3, 4), plat::MakePixel(255, 0x20, 0xc0, 0x20));
}

TEST_F(ArtFigure, AtPlacesScalesAndMirrorsTheBlock) {
    std::string err;
    ASSERT_EQ(Scene("a.scn", std::string(kHead) +
                                 "at 4 2\n  rect 0 0 2 1 grey.3\nend\n"
                                 "at 10 4 2 0 1\n  rect 0 0 2 1 red\nend\n",
                    &err),
              0)
        << err;
    plat::Pixmap pm = Out();
    EXPECT_EQ(pm.At(4, 2) >> 24, 255u);
    EXPECT_EQ(pm.At(5, 2) >> 24, 255u);
    EXPECT_EQ(pm.At(6, 2) >> 24, 0u);
    // Mirrored and doubled: the box runs to the left of x 10, four wide and two high.
    for (int x = 6; x < 10; ++x) {
        EXPECT_EQ(pm.At(x, 4), plat::MakePixel(255, 0xc0, 0x20, 0x20)) << x;
        EXPECT_EQ(pm.At(x, 5), plat::MakePixel(255, 0xc0, 0x20, 0x20)) << x;
    }
    // The mirror line is the left edge of column 10, so that column stays empty: local 0..2
    // doubles to 0..4 and flips to 6..10.
    EXPECT_EQ(pm.At(10, 4) >> 24, 0u);
    EXPECT_EQ(pm.At(5, 4) >> 24, 0u);
}

TEST_F(ArtFigure, ClipKeepsTheBlocksDrawingInsideItsBox) {
    std::string err;
    ASSERT_EQ(Scene("c.scn", std::string(kHead) + "rect 0 0 16 8 grey.0\nclip 4 2 4 4\n  rect 0 0 16 8 red\nend\n", &err), 0)
        << err;
    plat::Pixmap pm = Out();
    // The clip box covers columns 4 to 7 and rows 2 to 5. Two opposite corners are checked, then a
    // pixel just outside each.
    EXPECT_EQ(pm.At(4, 2), plat::MakePixel(255, 0xc0, 0x20, 0x20));
    EXPECT_EQ(pm.At(7, 5), plat::MakePixel(255, 0xc0, 0x20, 0x20));
    EXPECT_EQ(pm.At(8, 5), plat::MakePixel(255, 0x20, 0x20, 0x20));
    EXPECT_EQ(pm.At(3, 2), plat::MakePixel(255, 0x20, 0x20, 0x20));
}

TEST_F(ArtFigure, BallsAreLitFromTheSunAndTurnWithTheirBlock) {
    std::string err;
    // The sun line affects the balls after it: the first keeps the upper left light. Both
    // comparisons use points seven pixels either way from a ball's centre.
    ASSERT_EQ(Scene("b.scn",
                    "palette p.pal\nsize 64 32\nframes 1\n"
                    "ball 16 16 14 14 blue\n"
                    "sun 135\n"
                    "at 48 16 1 0 1\n  ball 0 0 14 14 blue\nend\n",
                    &err),
              0)
        << err;
    plat::Pixmap pm = Out();
    EXPECT_GT(At(pm, 9, 9).Sum(), At(pm, 23, 23).Sum()) << "the upper left faces the sun";
    EXPECT_EQ(pm.At(1, 1) >> 24, 0u) << "nothing outside the ball";
    EXPECT_GT(At(pm, 55, 23).Sum(), At(pm, 41, 9).Sum()) << "a sun in the lower right lights a mirrored ball there";
}

TEST_F(ArtFigure, HalosFadeOutwardAndLayerModesMixWithWhatIsBelow) {
    std::string err;
    ASSERT_EQ(Scene("g.scn",
                    "palette p.pal\nsize 40 10\nframes 1\n"
                    "rect 0 0 40 10 grey.1\n"
                    "halo 10 5 9 9 #ffffff 1 add\n"
                    "layer 1 multiply\n  rect 24 0 8 10 grey.1\nend\n",
                    &err),
              0)
        << err;
    plat::Pixmap pm = Out();
    EXPECT_GT(At(pm, 10, 5).Sum(), At(pm, 15, 5).Sum());
    EXPECT_GT(At(pm, 15, 5).Sum(), At(pm, 20, 5).Sum()) << "fades toward the edge";
    // The halo's radius of 9 around x 10 ends at 19, so column 20 must keep the exact background.
    EXPECT_EQ(At(pm, 20, 5).r, 0x60) << "nothing beyond it";
    // 0x60 is 96, and 96 * 96 / 255 is about 36; the tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(At(pm, 26, 5).r, 0x60 * 0x60 / 255, 1) << "multiply darkens";
}

TEST_F(ArtFigure, PeriodicNoiseAndWrapMakeAPictureRepeatExactly) {
    std::string err;
    // The noise argument grows by 5, its period, every 21 columns, so the ground repeats by
    // itself. The ellipse spans 16 to 24 and crosses the seam at 21, so it repeats only if wrapx
    // carries it round.
    ASSERT_EQ(Scene("w.scn",
                    "palette p.pal\nsize 70 20\nframes 1\n"
                    "repeat k 70\n"
                    "  set top 4+pnoise(k*5/21,5,3)*12\n"
                    "  rect k top 1 20-top grey.2\n"
                    "end\n"
                    "ellipse 20 10 4 4 red\n"
                    "wrapx 21\n",
                    &err),
              0)
        << err;
    plat::Pixmap pm = Out();
    for (int y = 0; y < 20; ++y)
        for (int x = 21; x < 70; ++x) ASSERT_EQ(pm.At(x, y), pm.At(x - 21, y)) << x << "," << y;
    // The noise itself joins: the column before each period equals the one
    // before the next.
    std::string err2;
    // No wrapx here, so the noise alone must repeat: k/8 with period 4 comes round every 32
    // columns, twice in the width of 64.
    ASSERT_EQ(Scene("n.scn",
                    "palette p.pal\nsize 64 20\nframes 1\n"
                    "repeat k 64\n"
                    "  rect k 2+pnoise(k/8,4,9)*16 1 1 grey.3\n"
                    "end\n",
                    &err2),
              0)
        << err2;
    plat::Pixmap n = Out();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(n.At(x, y), n.At(x + 32, y)) << x << "," << y;
}

struct Bad {
    const char* what;
    const char* body;
    const char* where;
    const char* message;
};

const Bad kBad[] = {
    {"call of nothing", "call nobody 1\n", "b.scn:4", "nothing is defined as 'nobody'"},
    {"call with too few values", "def dot x y\nrect x y 1 1 red\nend\ncall dot 1\n", "b.scn:7", "takes 2 values"},
    {"definition twice", "def dot\nend\ndef dot\nend\n", "b.scn:6", "defined twice"},
    {"parameter not known", "def dot x\nrect $y 0 1 1 red\nend\ncall dot 1\n", "b.scn:5", "'$y' is not a parameter"},
    {"bad layer mode", "layer 1 dodge\nend\n", "b.scn:4", "layer mode"},
    {"wrap of nothing", "wrapx 0\n", "b.scn:4", "period of at least 1"},
    {"at with scale 0", "at 1 1 0\nend\n", "b.scn:4", "scale of 0"},
    {"endless recursion", "def me\ncall me\nend\ncall me\n", "b.scn:5", "too deeply"},
};

// ArtFigure is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ArtFigureBad : public ArtFigure, public ::testing::WithParamInterface<Bad> {};

TEST_P(ArtFigureBad, IsRefusedWithFileAndLineAndWritesNothing) {
    const Bad& b = GetParam();
    std::string err;
    EXPECT_EQ(Scene("b.scn", std::string(kHead) + b.body, &err), 1) << b.what;
    EXPECT_NE(err.find(b.where), std::string::npos) << b.what << ": " << err;
    EXPECT_NE(err.find(b.message), std::string::npos) << b.what << ": " << err;
    // The folder is new for each case, so a picture found here can only come from this run.
    EXPECT_FALSE(std::filesystem::exists(Path("out.png"))) << b.what;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so each `what` has to differ: "call of nothing" becomes "call_of_nothing". The cast matters
// because isalnum is undefined for negative values.
std::string CaseName(const ::testing::TestParamInfo<Bad>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(ArtFigure, ArtFigureBad, ::testing::ValuesIn(kBad), CaseName);

}  // namespace
