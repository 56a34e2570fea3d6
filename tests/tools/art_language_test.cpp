// The picture language of kipwren-art, run as the build runs it: good
// sources make strips of the right size, bad ones are refused with the file
// and line at fault and write nothing, and no picture ever holds the mask
// colour.
#include <cctype>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "support/temp_dir.h"

namespace {

// The tool is started after a cd into the test's own directory, so KW_BINARY_DIR has to be an
// absolute path; a relative one would be looked up below the temporary directory.
const std::string kTool = std::string(KW_BINARY_DIR) + "/tools/art/kipwren-art";

// The outcome of one run. A status of -1 stands for a run with no exit code, so it can match
// neither the 0 of success nor the 1 of a refusal.
struct ArtRun {
    int status = -1;
    std::string err;
};

// Each test gets its own fixture object and so its own directory. The usual path is: SetUp leaves
// the palette there, the test writes a source beside it, Art runs the tool inside that directory,
// and Load reads the strip back for pixel checks.
class ArtLanguage : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // Runs the tool from within dir_, so bare names in args, and those inside the sources such as
    // "palette p.pal", resolve there. The args go to the shell unquoted, which lets one string
    // carry several words and options. Each call overwrites err.txt, so err holds the text of that
    // run alone.
    ArtRun Art(const std::string& args) const {
        std::string cmd = "cd '" + dir_.path() + "' && '" + kTool + "' " + args + " 2> '" + Path("err.txt") + "'";
        int raw = std::system(cmd.c_str());
        ArtRun r;
        // std::system gives a wait status, not the exit code, so the code has to be taken out
        // before it is compared with 0 or 1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(Path("err.txt"));
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }
    plat::Pixmap Load(const std::string& name) const {
        plat::Pixmap pm;
        std::string err;
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns a Pixmap. After a failed load the caller still goes on
        // with pm.
        EXPECT_TRUE(plat::LoadPngFile(Path(name), pm, nullptr, &err)) << err;
        return pm;
    }
    void SetUp() override {
        // Ramp entries count from 0, so grey.1 is #606060 and grey.3 is #e0e0e0. The pixel checks
        // below spell these colours out as numbers, and a change here has to be made there too.
        Write("p.pal",
              "colour ink #101018\n"
              "ramp grey #202020 #606060 #a0a0a0 #e0e0e0\n"
              "ramp warm auto #c06030 5 25\n");
    }
    kwtest::TempDir dir_;
};

// The ink of frame 0 is "ab" in columns 1 and 2 of the middle row. Mirroring a cell 4 wide sends
// column x to 3 - x, so frame 1 reads ".ba.". Frame 2 moves frame 0 right by one, "..ab", and then
// swaps the two keys, "..ba"; the swap happens at once, or both would end as the same letter.
const char* kSprite =
    "palette p.pal\n"
    "cell 4 3\n"
    "frames 3\n"
    "key o ink\n"
    "key a grey.1\n"
    "key b grey.3\n"
    "frame 0\n"
    "....\n"
    ".ab.\n"
    "....\n"
    "frame 1 = 0 mirror\n"
    "frame 2 = 0 shift 1 0 recolour ab ba\n";

TEST_F(ArtLanguage, SpriteStripHasOneCellPerFrameAndAppliesItsOperations) {
    Write("s.spr", kSprite);
    ArtRun r = Art("sprite s.spr s.png");
    ASSERT_EQ(r.status, 0) << r.err;
    plat::Pixmap pm = Load("s.png");
    // Three frames of 4 columns make 12. The size is asserted first so that the test stops before
    // it reads columns up to 11 of a strip that is too narrow.
    ASSERT_EQ(pm.width, 12);
    ASSERT_EQ(pm.height, 3);
    const plat::Pixel a = plat::MakePixel(255, 0x60, 0x60, 0x60), b = plat::MakePixel(255, 0xe0, 0xe0, 0xe0);
    EXPECT_EQ(pm.At(1, 1), a);
    EXPECT_EQ(pm.At(2, 1), b);
    // Frame n starts at column 4n, so each sum is the frame's start plus the column inside its
    // cell.
    EXPECT_EQ(pm.At(4 + 1, 1), b) << "mirrored";
    EXPECT_EQ(pm.At(4 + 2, 1), a);
    EXPECT_EQ(pm.At(8 + 2, 1), b) << "shifted right and recoloured";
    EXPECT_EQ(pm.At(8 + 3, 1), a);
    EXPECT_EQ(pm.At(0, 0) >> 24, 0u) << "'.' stays transparent";
}

// One pixel of grey.2 at (2, 2) gets four neighbours. With "selective" the upper and left ones
// take grey.0, the dark end of the inked pixel's own ramp, while the right and lower ones keep the
// outline key's ink.
TEST_F(ArtLanguage, OutlinePassRingsTheInkAndUsesTheDarkShadeOnTheLitSide) {
    Write("s.spr",
          "palette p.pal\ncell 5 5\nframes 1\nkey o ink\nkey a grey.2\noutline o selective\n"
          "frame 0\n.....\n.....\n..a..\n.....\n.....\n");
    ASSERT_EQ(Art("sprite s.spr s.png").status, 0);
    plat::Pixmap pm = Load("s.png");
    const plat::Pixel ink = plat::MakePixel(255, 0x10, 0x10, 0x18), dark = plat::MakePixel(255, 0x20, 0x20, 0x20);
    EXPECT_EQ(pm.At(2, 1), dark) << "above the ink: lit side";
    EXPECT_EQ(pm.At(1, 2), dark) << "left of the ink: lit side";
    EXPECT_EQ(pm.At(3, 2), ink);
    EXPECT_EQ(pm.At(2, 3), ink);
    EXPECT_EQ(pm.At(1, 1) >> 24, 0u) << "the outline is 4-connected";
}

TEST_F(ArtLanguage, AutotileStripHasFortySevenCellsAndEveryPhase) {
    Write("m.mat",
          "palette p.pal\nramp grey\noutline ink\nfill noise 3 5 1 2\nphases 3 loop\ndrift 1 0\n"
          "top out hi\nleft out hi\nbottom out sh\nright out sh\n");
    // Each phase writes the same m.png, so a picture has to be checked before the next run
    // replaces it.
    for (int phase = 0; phase < 3; ++phase) {
        ArtRun r = Art("autotile m.mat m.png --phase " + std::to_string(phase));
        ASSERT_EQ(r.status, 0) << r.err;
        plat::Pixmap pm = Load("m.png");
        EXPECT_EQ(pm.width, 47 * 16);
        EXPECT_EQ(pm.height, 16);
    }
    // "phases 3" allows 0, 1 and 2, so 3 is the first number out of range. The test doesn't look
    // for a missing file here, as m.png is still there from phase 2.
    ArtRun r = Art("autotile m.mat m.png --phase 3");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("phase 3"), std::string::npos) << r.err;
}

// The frame number f counts from 0 and is worked out anew for each frame. In frame 2 the rectangle
// starts at 2*2 = 4 in grey.3, which is column 16 + 4 of the strip.
TEST_F(ArtLanguage, SceneDrawsEveryFrameWithItsOwnValues) {
    Write("c.scn", "palette p.pal\nsize 8 4\nframes 3\nrect f*2 0 2 4 grey.(f+1)\n");
    ASSERT_EQ(Art("scene c.scn c.png").status, 0);
    plat::Pixmap pm = Load("c.png");
    ASSERT_EQ(pm.width, 24);
    EXPECT_EQ(pm.At(0, 0), plat::MakePixel(255, 0x60, 0x60, 0x60));
    EXPECT_EQ(pm.At(8 + 2, 0), plat::MakePixel(255, 0xa0, 0xa0, 0xa0));
    EXPECT_EQ(pm.At(16 + 4, 3), plat::MakePixel(255, 0xe0, 0xe0, 0xe0));
    // Frame 2 is empty at its left edge, where frame 0 had ink: drawing does not carry over from
    // one frame to the next.
    EXPECT_EQ(pm.At(16 + 0, 0) >> 24, 0u);
}

// The scene never sets width itself; the name exists only through -D. With 2, columns 0 and 1 are
// filled and column 2 is the first empty one.
TEST_F(ArtLanguage, SceneReadsDefinesFromTheCommandLine) {
    Write("c.scn", "palette p.pal\nsize 4 1\nframes 1\nrect 0 0 width 1 grey.3\n");
    ASSERT_EQ(Art("scene c.scn c.png -D width=2").status, 0);
    plat::Pixmap pm = Load("c.png");
    EXPECT_EQ(pm.At(1, 0) >> 24, 255u);
    EXPECT_EQ(pm.At(2, 0) >> 24, 0u);
}

TEST_F(ArtLanguage, GradeTakesSaturationAndMovesRampsTowardAColour) {
    Write("g.pal",
          "ramp red #c02020 #ff4040\nramp keep #c02020\n"
          "grade 0 0.5 #000000 red\n");
    // Before grading, keep and red.0 are the same #c02020, so the different results show that the
    // grade goes by the ramp's name and not by the colour.
    Write("c.scn", "palette g.pal\nsize 3 1\nframes 1\nrect 0 0 1 1 red.0\nrect 1 0 1 1 red.1\nrect 2 0 1 1 keep\n");
    ASSERT_EQ(Art("scene c.scn c.png").status, 0);
    plat::Pixmap pm = Load("c.png");
    // #c02020 without saturation is the grey of its lightness (#707070), half way to black #383838.
    EXPECT_EQ(pm.At(0, 0), plat::MakePixel(255, 0x38, 0x38, 0x38));
    // The lightness of #ff4040 is the mean of its largest and smallest channel, (255 + 64) / 2,
    // about 160, and half way to black is 80, or 0x50.
    EXPECT_EQ(pm.At(1, 0), plat::MakePixel(255, 0x50, 0x50, 0x50));
    EXPECT_EQ(pm.At(2, 0), plat::MakePixel(255, 0xc0, 0x20, 0x20)) << "ramps not named stay as they are";
}

TEST_F(ArtLanguage, LiquidsShowTheirSurfaceOnTopAndNoRim) {
    // The surface numbers set how far down the crest lies in each column: it is 1 in column 0,
    // leaving row 0 clear there, and 0 in column 5, where the crest is in the top row.
    Write("m.mat", "palette p.pal\nramp grey\nfill flat 1\nliquid 0\ntop light hi\nsurface 1 1 0 0 0 0 0 0 0 0 0 0 0 0 1\n");
    ASSERT_EQ(Art("autotile m.mat m.png").status, 0);
    plat::Pixmap pm = Load("m.png");
    const plat::Pixel body = plat::MakePixel(255, 0x60, 0x60, 0x60), crest = plat::MakePixel(255, 0xe0, 0xe0, 0xe0);
    // Frame 45 stands alone: clear above the wave, the crest, then the body
    // right to its sides and bottom.
    EXPECT_EQ(pm.At(45 * 16 + 0, 0) >> 24, 0u);
    EXPECT_EQ(pm.At(45 * 16 + 0, 1), crest);
    EXPECT_EQ(pm.At(45 * 16 + 5, 0), crest);
    EXPECT_EQ(pm.At(45 * 16 + 0, 12), body);
    EXPECT_EQ(pm.At(45 * 16 + 15, 12), body);
    EXPECT_EQ(pm.At(45 * 16 + 7, 15), body);
    // Frame 0, liquid on every side, is the body throughout.
    EXPECT_EQ(pm.At(5, 0), body);
}

// One faulty source and the command that reads it. The texts in where and message are searched for
// as parts of the error output, so where may be a bare file name when the fault belongs to no
// single line.
struct BadSource {
    const char* what;
    const char* file;
    const char* text;
    const char* command;
    const char* where;    // expected "file:line"
    const char* message;  // part of the message
};

const BadSource kBad[] = {
    {"short grid row", "s.spr", "palette p.pal\ncell 4 2\nframes 1\nkey a grey.1\nframe 0\n....\n.a.\n", "sprite s.spr o.png",
     "s.spr:7", "3 characters"},
    {"undefined key", "s.spr", "palette p.pal\ncell 2 1\nframes 1\nframe 0\nzz\n", "sprite s.spr o.png", "s.spr:4", "'z'"},
    {"frame never drawn", "s.spr", "palette p.pal\ncell 2 1\nframes 2\nkey a grey.1\nframe 0\naa\n", "sprite s.spr o.png",
     "s.spr", "frame 1 is never drawn"},
    {"ramp entry out of range", "s.spr", "palette p.pal\ncell 1 1\nframes 1\nkey a grey.9\n", "sprite s.spr o.png",
     "s.spr:4", "no entry"},
    {"unknown material command", "m.mat", "palette p.pal\nramp grey\nglitter 3\n", "autotile m.mat o.png", "m.mat:3",
     "unknown material command"},
    {"material without bands", "m.mat", "palette p.pal\nramp grey\n", "autotile m.mat o.png", "m.mat",
     "'top' band"},
    {"bands that cannot meet at an inner corner", "m.mat",
     "palette p.pal\nramp grey\ntop out hi\nleft hi\nbottom out\nright out\n", "autotile m.mat o.png", "m.mat",
     "same role"},
    {"motif that would not join", "m.mat",
     "palette p.pal\nramp grey\nmotif\n"
     "1...............\n................\n................\n................\n................\n"
     "................\n................\n................\n................\n................\n"
     "................\n................\n................\n................\n................\n"
     "1...............\n",
     "autotile m.mat o.png", "m.mat:3", "last column must repeat the first"},
    {"liquid without a surface", "m.mat", "palette p.pal\nramp grey\nliquid 1\nleft fill\n", "autotile m.mat o.png",
     "m.mat", "liquid needs a 'top' band"},
    {"grade of a ramp not yet made", "q.pal", "grade 0.5 0.2 #000000 sky\n", "scene c.scn o.png", "q.pal:1",
     "no ramp 'sky'"},
    {"bad expression", "c.scn", "palette p.pal\nsize 4 4\nframes 1\nrect 0 0 4*(2 4 grey\n", "scene c.scn o.png",
     "c.scn:4", "missing ')'"},
    {"unknown name in expression", "c.scn", "palette p.pal\nsize 4 4\nframes 1\nrect 0 0 size 4 grey\n",
     "scene c.scn o.png", "c.scn:4", "unknown name 'size'"},
    {"unclosed block", "c.scn", "palette p.pal\nsize 4 4\nframes 1\nrepeat k 3\nrect k 0 1 1 grey\n", "scene c.scn o.png",
     "c.scn:4", "no 'end'"},
    {"bad palette colour", "q.pal", "ramp x #12345\n", "scene c.scn o.png", "q.pal:1", "#rrggbb"},
    {"magenta in a palette", "q.pal", "ramp x #000000 #ff00ff\n", "scene c.scn o.png", "q.pal:1", "magenta"},
};

// ArtLanguage is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ArtLanguageBad : public ArtLanguage, public ::testing::WithParamInterface<BadSource> {};

TEST_P(ArtLanguageBad, IsRefusedWithFileAndLineAndWritesNothing) {
    const BadSource& b = GetParam();
    Write(b.file, b.text);
    // In the palette cases the faulty text is q.pal itself, while the command names c.scn, so a
    // sound scene that loads the palette is needed to reach the fault.
    if (std::string(b.file) == "q.pal") Write("c.scn", "palette q.pal\nsize 2 2\nframes 1\n");
    ArtRun r = Art(b.command);
    EXPECT_EQ(r.status, 1) << b.what;
    EXPECT_NE(r.err.find(b.where), std::string::npos) << b.what << ": " << r.err;
    EXPECT_NE(r.err.find(b.message), std::string::npos) << b.what << ": " << r.err;
    // Every command in the table writes to o.png, and each case starts in a new directory, so the
    // file can only come from this run.
    EXPECT_FALSE(std::filesystem::exists(Path("o.png"))) << b.what;
}

// Each case is named after what it shows, so a failure reads in words.
std::string CaseName(const ::testing::TestParamInfo<BadSource>& info) {
    // gtest accepts only letters, digits and underscores in these names and wants them unique, so
    // two cases must still differ after the replacement. "short grid row" becomes
    // "short_grid_row".
    std::string name;
    // The cast matters because std::isalnum is undefined for a negative char.
    for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(ArtLanguage, ArtLanguageBad, ::testing::ValuesIn(kBad), CaseName);

TEST_F(ArtLanguage, RefusesToWriteTheMaskColourEvenFromAnImportedPicture) {
    // The picture is saved directly through the raster library, as the tool itself would refuse to
    // write it. One pixel of the four is magenta.
    plat::Pixmap m(2, 2, plat::MakePixel(255, 10, 20, 30));
    m.At(1, 1) = plat::MakePixel(255, 255, 0, 255);
    ASSERT_TRUE(plat::SavePngFile(Path("m.png"), m));
    Write("c.scn", "palette p.pal\nsize 2 2\nframes 1\nimage m.png 0 0\n");
    ArtRun r = Art("scene c.scn o.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("magenta"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Path("o.png")));
    // A contact sheet of that picture is refused too.
    r = Art("sheet o.png m.png:2x2");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("o.png")));
}

TEST_F(ArtLanguage, ContactSheetShowsEveryFrameScaledUp) {
    Write("s.spr", kSprite);
    ASSERT_EQ(Art("sprite s.spr s.png").status, 0);
    ArtRun r = Art("sheet sheet.png --scale 3 s.png:4x3");
    ASSERT_EQ(r.status, 0) << r.err;
    plat::Pixmap pm = Load("sheet.png");
    // Three frames of 4 at scale 3 need 36 columns. The checks ask only for more than that, which
    // leaves the sheet's margins free to change.
    EXPECT_GT(pm.width, 3 * 12);
    EXPECT_GT(pm.height, 3 * 3);
}

}  // namespace

namespace {

// Length of the bar of opaque pixels along the top row of a cell.
int BarLength(const plat::Pixmap& pm, int x0, int y0) {
    // Counts from the cell's left edge and stops at 16, so a full bar does not run on into the
    // next cell. An empty row gives 0.
    int n = 0;
    while (n < 16 && (pm.At(x0 + n, y0) >> 24) != 0) ++n;
    return n;
}

TEST_F(ArtLanguage, MapsAutotileWallsAndJoinBeltPieces) {
    // A strip whose frame f shows bars of f mod 16 + 1 and f div 16 + 1
    // pixels on its first two rows, so the drawn frame can be read back.
    Write("bars.scn", "palette p.pal\nsize 16 16\nframes 47\nrect 0 0 f%16+1 1 grey.3\nrect 0 1 floor(f/16)+1 1 grey.3\n");
    ASSERT_EQ(Art("scene bars.scn bars.png").status, 0);
    // Each belt piece gets a bar of its own length: 2 for the middle, 4 for the left end, 6 for
    // the right end and 8 for a single cell. The length found in the map then tells which file was
    // drawn.
    for (const char* piece : {"", "_left", "_right", "_one"}) {
        int len = std::string(piece).empty() ? 2 : std::string(piece) == "_left" ? 4 : std::string(piece) == "_right" ? 6 : 8;
        Write("belt.scn", "palette p.pal\nsize 16 16\nframes 8\nrect 0 0 " + std::to_string(len) + " 1 grey.3\n");
        ASSERT_EQ(Art(std::string("scene belt.scn belt") + piece + ".png").status, 0);
    }
    Write("map.scn",
          "palette p.pal\nsize 80 32\nframes 1\n"
          "tile 1 bars.png auto\ntile J belt belt\n"
          "map 0 0\n"
          "11JJJ\n"
          "1...J\n"
          "endmap\n");
    ArtRun r = Art("scene map.scn map.png");
    ASSERT_EQ(r.status, 0) << r.err;
    plat::Pixmap pm = Load("map.png");
    // Undoes the bars: frame 29 is 1*16 + 13, drawn as bars of 14 and 2. As each bar is at least
    // one pixel long, a cell that was not drawn gives -17 and cannot pass for frame 0.
    auto frame = [&](int x, int y) { return (BarLength(pm, x, y + 1) - 1) * 16 + BarLength(pm, x, y) - 1; };
    EXPECT_EQ(frame(0, 0), 29) << "same east and south, south-east open";
    EXPECT_EQ(frame(16, 0), 38) << "same west only";
    EXPECT_EQ(frame(0, 16), 39) << "same north only";
    EXPECT_EQ(BarLength(pm, 32, 0), 4) << "left end";
    EXPECT_EQ(BarLength(pm, 48, 0), 2) << "middle";
    EXPECT_EQ(BarLength(pm, 64, 0), 6) << "right end";
    // This belt cell has another J right above it and still counts as alone, so belts join only
    // along their row.
    EXPECT_EQ(BarLength(pm, 64, 16), 8) << "a belt of one cell";
}

}  // namespace

namespace {

TEST_F(ArtLanguage, WithinKeepsDrawingInsideTheInkAndLayersBlendAtTheirOpacity) {
    // The two parts use separate rows. In row 0 the block after "within" covers the whole picture
    // but may only land on the 4 columns already inked; in row 1 a half-opaque layer lies partly
    // over ink and partly over nothing.
    Write("w.scn",
          "palette p.pal\nsize 8 2\nframes 1\n"
          "rect 0 0 4 1 grey.0\n"
          "within\nrect 0 0 8 2 grey.3\nend\n"
          "rect 0 1 2 1 grey.0\n"
          "layer 0.5\nrect 0 1 8 1 #ffffff\nend\n");
    ArtRun r = Art("scene w.scn w.png");
    ASSERT_EQ(r.status, 0) << r.err;
    plat::Pixmap pm = Load("w.png");
    EXPECT_EQ(pm.At(0, 0), plat::MakePixel(255, 0xe0, 0xe0, 0xe0)) << "shaded inside the silhouette";
    EXPECT_EQ(pm.At(5, 0) >> 24, 0u) << "nothing outside it";
    int a, red, g, b;
    // Pixels hold their colour multiplied by alpha, so the channels are divided out before they
    // are compared. The tolerance of 2 takes up the rounding.
    plat::Unpremultiply(pm.At(0, 1), a, red, g, b);
    EXPECT_EQ(a, 255);
    EXPECT_NEAR(red, (0x20 + 0xff) / 2, 2) << "half-opaque white over dark grey";
    plat::Unpremultiply(pm.At(5, 1), a, red, g, b);
    EXPECT_NEAR(a, 128, 2) << "the layer alone, at half opacity";
}

}  // namespace
