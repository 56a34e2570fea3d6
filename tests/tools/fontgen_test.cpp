// kipwren-fontgen and what it makes: the two TrueType faces as FreeType
// renders them, the bitmap-font strips, the panel pictures, and the errors of
// bad sources.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "support/temp_dir.h"

namespace {

// Checks a font and picture generator from two sides: the finished files in the asset directory,
// and small sources written to a temporary directory and run through the tool. Faces are opened
// and rendered with FreeType and compared as pixel coverage, and the font files are also read byte
// by byte for their tables and checksums. Strips and panel pictures are loaded as pixmaps and
// compared pixel by pixel. Bad sources must end with status 1, name the file and, where one
// applies, the line, and leave no output.
const std::string TOOL = std::string(KW_BINARY_DIR) + "/tools/fontgen/kipwren-fontgen";
const std::string ASSETS = KW_ASSET_DIR;

// A file that cannot be opened gives an empty vector and no error; Face treats that as a failed
// load.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary mode keeps line ends as written. The stream closes on return, so the tool started next
// reads the whole text.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct RunResult {
    int status = -1;
    std::string errors;
};

// Runs the tool with the arguments (quoted), capturing standard error.
RunResult RunTool(const kwtest::TempDir& dir, const std::vector<std::string>& args) {
    // Every argument is wrapped in single quotes, so paths with spaces work but an argument must
    // not contain a single quote itself.
    std::string cmd = "'" + TOOL + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    const std::string err = dir.path() + "/stderr.txt";
    cmd += " 2>'" + err + "' >/dev/null";
    int raw = std::system(cmd.c_str());
    RunResult r;
    // The raw value of std::system is a wait status and must be decoded before it can be compared
    // with 0 or 1. A shell that did not exit normally gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<std::uint8_t> e = ReadBytes(err);
    r.errors.assign(e.begin(), e.end());
    return r;
}

// A face opened at a pixel size the way the game opens it.
class Face {
public:
    // Any failure leaves face_ null, so callers test the object before using it. FreeType does not
    // copy the font data handed to it: bytes_ has to stay alive and unchanged as long as the face
    // is open, which is why it is a member and not a local.
    Face(const std::string& path, int size) {
        bytes_ = ReadBytes(path);
        if (FT_Init_FreeType(&lib_)) return;
        if (bytes_.empty() ||
            FT_New_Memory_Face(lib_, bytes_.data(), FT_Long(bytes_.size()), 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        // A width of 0 tells FreeType to use the height for both directions.
        if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size)) != 0) {
            FT_Done_Face(face_);
            face_ = nullptr;
        }
    }
    // The face goes before the library that owns it. The members are destroyed after this body, so
    // the font bytes are still there while the face closes.
    ~Face() {
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    // A copy would release the same FreeType handles a second time.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    FT_Face operator->() const { return face_; }
    FT_Face get() const { return face_; }
    explicit operator bool() const { return face_ != nullptr; }

private:
    std::vector<std::uint8_t> bytes_;
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// What one character renders to: coverage per pixel, x counted from the pen
// position, y in pixel rows above the baseline (the row just above it is 1,
// the row just below it 0).
struct Rendered {
    // Counted in 64ths of a pixel, so an advance of 16 pixels is 1024.
    int advance_64 = 0;  // 26.6
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<int> alpha;  // rows x width
    bool loaded = false;
    // Any position outside the bitmap reads as 0, so tests can probe around a glyph. Bitmap rows
    // run downwards while y runs upwards: with top 14, y 14 is bitmap row 0 and y 1 is row 13.
    int At(int x, int y) const {
        int bx = x - left, by = top - y;
        if (bx < 0 || by < 0 || bx >= width || by >= rows) return 0;
        return alpha[std::size_t(by) * width + bx];
    }
    // Ink box in pen coordinates: x0..x1 columns, y0..y1 rows above baseline.
    bool InkBox(int& x0, int& x1, int& y0, int& y1) const {
        // The box starts inside out, with the minima far above the maxima. If no pixel has ink it
        // stays that way, and the final comparison returns false; the four values are then
        // meaningless.
        x0 = y0 = 1 << 20;
        x1 = y1 = -(1 << 20);
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < width; ++bx)
                if (alpha[std::size_t(by) * width + bx]) {
                    x0 = std::min(x0, left + bx);
                    x1 = std::max(x1, left + bx);
                    y0 = std::min(y0, top - by);
                    y1 = std::max(y1, top - by);
                }
        return x1 >= x0;
    }
    // Coverage must be all or nothing. A glyph without pixels, such as the space, passes as well.
    bool Crisp() const {
        for (int a : alpha)
            if (a != 0 && a != 255) return false;
        return true;
    }
};

// Everything is copied out of the glyph slot because FreeType reuses that slot for the next
// character loaded from the face. When loading fails, the result is empty with loaded false.
Rendered Render(const Face& face, int code) {
    Rendered r;
    if (FT_Load_Char(face.get(), FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return r;
    const FT_GlyphSlot g = face->glyph;
    r.loaded = true;
    r.advance_64 = int(g->advance.x);
    r.left = g->bitmap_left;
    r.top = g->bitmap_top;
    r.width = int(g->bitmap.width);
    r.rows = int(g->bitmap.rows);
    // Bitmap rows lie pitch bytes apart, which can be more than the width. The copy drops that
    // padding, so alpha is indexed by width alone.
    for (int y = 0; y < r.rows; ++y)
        for (int x = 0; x < r.width; ++x) r.alpha.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
    return r;
}

// Reads four bytes, highest first, with no bounds check: the caller has to know that at + 3 is
// still inside the vector.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}
int Be16(const std::vector<std::uint8_t>& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// The TrueType checksum: big-endian 32-bit words added with wraparound, the last one filled up
// with zero bytes. The six bytes 01 02 03 04 05 06 give 0x01020304 + 0x05060000 = 0x06080304.
std::uint32_t Sum32(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t size) {
    std::uint32_t s = 0;
    for (std::size_t i = 0; i < size; i += 4) {
        std::uint32_t w = 0;
        for (std::size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < size ? b[from + i + k] : 0u);
        s += w;
    }
    return s;
}

// Failure is recorded without ending the test, so callers assert the size before they read pixels.
plat::Pixmap LoadPng(const std::string& path) {
    plat::Pixmap p;
    std::string error;
    EXPECT_TRUE(plat::LoadPngFile(path, p, nullptr, &error)) << path << ": " << error;
    return p;
}

// Partly transparent magenta counts too; a fully transparent pixel does not, whatever its colour.
bool IsMagenta(plat::Pixel p) {
    int a, r, g, b;
    plat::Unpremultiply(p, a, r, g, b);
    return a > 0 && r == 255 && g == 0 && b == 255;
}

// ---------------------------------------------------------------- TrueType

TEST(FontgenTrueType, ClassicFaceIsMonospacedSixteenAtSixteen) {
    Face face(ASSETS + "/pcsenior.ttf", 16);
    ASSERT_TRUE(face) << "FreeType refuses pcsenior.ttf";
    EXPECT_STREQ(face->family_name, "Kip Wren Classic");
    EXPECT_TRUE(FT_IS_FIXED_WIDTH(face.get()));
    // Size metrics are in 64ths of a pixel as well: 14 above the baseline and 2 below make the
    // line height of 16.
    EXPECT_EQ(face->size->metrics.ascender, 14 * 64);
    EXPECT_EQ(face->size->metrics.descender, -2 * 64);
    EXPECT_EQ(face->size->metrics.height, 16 * 64);
    for (int c = 32; c <= 126; ++c) {
        SCOPED_TRACE(std::string("char ") + char(c));
        EXPECT_NE(FT_Get_Char_Index(face.get(), FT_ULong(c)), 0u);
        Rendered r = Render(face, c);
        ASSERT_TRUE(r.loaded);
        EXPECT_EQ(r.advance_64, 16 * 64);
        EXPECT_TRUE(r.Crisp()) << "blurred edges";
    }
    // H: two stems and a bar, 7 x 7 design pixels of 2 x 2 on the baseline.
    Rendered h = Render(face, 'H');
    int x0, x1, y0, y1;
    ASSERT_TRUE(h.InkBox(x0, x1, y0, y1));
    // Seven design pixels of 2 make 14 columns, 0 to 13, and 14 rows, 1 to 14 above the baseline.
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 13);
    EXPECT_EQ(y0, 1);
    EXPECT_EQ(y1, 14);
    // Columns 0 and 3 are the outer edges of the left stem, 10 and 13 those of the right one, so
    // both stems are checked over their full height.
    for (int y = 1; y <= 14; ++y) {
        EXPECT_EQ(h.At(0, y), 255);
        EXPECT_EQ(h.At(3, y), 255);
        EXPECT_EQ(h.At(10, y), 255);
        EXPECT_EQ(h.At(13, y), 255);
    }
    EXPECT_EQ(h.At(6, 4), 0);   // counter below the bar
    EXPECT_EQ(h.At(6, 8), 255); // bar
    // Lower case descends one design pixel below the baseline.
    Rendered g = Render(face, 'g');
    ASSERT_TRUE(g.InkBox(x0, x1, y0, y1));
    // One design pixel is two rows, so the descender fills rows 0 and -1.
    EXPECT_EQ(y0, -1);
    // This face draws its own lower case, unlike the heading face, where both cases share a glyph.
    EXPECT_NE(FT_Get_Char_Index(face.get(), 'g'), FT_Get_Char_Index(face.get(), 'G'));
}

TEST(FontgenTrueType, HeadingFaceIsBoldCapitalsWithLowerCaseShared) {
    Face face(ASSETS + "/gravity_.ttf", 23);
    ASSERT_TRUE(face) << "FreeType refuses gravity_.ttf";
    EXPECT_STREQ(face->family_name, "Kip Wren Heading");
    EXPECT_FALSE(FT_IS_FIXED_WIDTH(face.get()));
    for (int c = 32; c <= 126; ++c) {
        SCOPED_TRACE(std::string("char ") + char(c));
        EXPECT_NE(FT_Get_Char_Index(face.get(), FT_ULong(c)), 0u);
        Rendered r = Render(face, c);
        ASSERT_TRUE(r.loaded);
        // A fractional advance would put the next letter between pixels, and its edges would blur
        // however crisp each glyph is by itself.
        EXPECT_EQ(r.advance_64 % 64, 0) << "advance off the pixel grid";
        EXPECT_TRUE(r.Crisp()) << "blurred edges";
        // Sharing is checked by glyph index, so an identical but separate drawing for the
        // lower-case letter would fail.
        if (std::islower(c)) {
            EXPECT_EQ(FT_Get_Char_Index(face.get(), FT_ULong(c)),
                      FT_Get_Char_Index(face.get(), FT_ULong(std::toupper(c))));
        }
    }
    for (int c : {'H', 'E', 'O', 'M', 'W', '0', '8'}) {
        SCOPED_TRACE(std::string("char ") + char(c));
        Rendered r = Render(face, c);
        int x0, x1, y0, y1;
        ASSERT_TRUE(r.InkBox(x0, x1, y0, y1));
        EXPECT_EQ(y0, 1) << "stands on the baseline";
        // Heights and widths are given as ranges, so single letters can be redrawn a little
        // without touching the test.
        EXPECT_GE(y1 - y0 + 1, 18);
        EXPECT_LE(y1 - y0 + 1, 20);
        EXPECT_GE(x1 - x0 + 1, 10);
        EXPECT_LE(x1 - x0 + 1, 13);
    }
    // Proportional: the I is narrow, the M wide.
    EXPECT_LT(Render(face, 'I').advance_64, Render(face, 'H').advance_64);
    EXPECT_GT(Render(face, 'M').advance_64, Render(face, 'H').advance_64);
    Rendered h = Render(face, 'H');
    EXPECT_GE(h.advance_64, 11 * 64);
    EXPECT_LE(h.advance_64, 14 * 64);
}

// Every table's checksum, the whole-file adjustment in head and the tables a
// TrueType file must have.
TEST(FontgenTrueType, ChecksumsAndTableDirectoryAreRight) {
    for (const char* name : {"gravity_.ttf", "pcsenior.ttf"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> f = ReadBytes(ASSETS + "/" + name);
        ASSERT_GE(f.size(), 12u);
        // The sum over the whole file works on complete words, so the last table has to be padded
        // as well.
        ASSERT_EQ(f.size() % 4, 0u);
        EXPECT_EQ(Be32(f, 0), 0x00010000u);
        const int count = Be16(f, 4);
        // Makes sure the whole directory is present before the loop reads its records, since the
        // byte readers do not check.
        ASSERT_GE(f.size(), 12u + 16u * count);
        std::vector<std::string> tags;
        std::size_t head = 0, cmap = 0;
        for (int i = 0; i < count; ++i) {
            // The directory follows a 12-byte header, 16 bytes per table: tag, checksum, offset
            // and length, four bytes each.
            const std::size_t rec = 12 + 16 * std::size_t(i);
            std::string tag(f.begin() + long(rec), f.begin() + long(rec) + 4);
            const std::uint32_t sum = Be32(f, rec + 4), off = Be32(f, rec + 8), len = Be32(f, rec + 12);
            // Guards the reads of Sum32 below. The offset is widened first, so adding the length
            // cannot wrap around in 32 bits and slip past the check.
            ASSERT_LE(std::size_t(off) + len, f.size()) << tag;
            EXPECT_EQ(off % 4, 0u) << tag;
            std::uint32_t want = Sum32(f, off, len);
            if (tag == "head") {
                head = off;
                // That field depends on the sum of the whole file, so the table's own checksum is
                // taken as if it were zero. It fills one aligned word, and subtracting the word
                // from the sum has the same effect as clearing it.
                want -= Be32(f, off + 8);  // the adjustment counts as zero
            }
            if (tag == "cmap") cmap = off;
            EXPECT_EQ(sum, want) << tag;
            if (!tags.empty()) {
                // Strictly ascending by byte value, which also rules out a tag that appears twice.
                // Capitals sort first, so OS/2 comes before cmap.
                EXPECT_LT(tags.back(), tag) << "tables out of order";
            }
            tags.push_back(tag);
        }
        for (const char* t : {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"})
            EXPECT_NE(std::find(tags.begin(), tags.end(), t), tags.end()) << t;
        // Offset 0 is the file header and can never be a table, so 0 serves as "not found" for
        // head and cmap.
        ASSERT_NE(head, 0u);
        // The adjustment in head is chosen to bring the sum of the complete file to this constant,
        // so a change to any single byte shows up here.
        EXPECT_EQ(Sum32(f, 0, f.size()), 0xB1B0AFBAu);
        EXPECT_EQ(Be32(f, head + 12), 0x5F0F3CF5u);
        // A Windows Unicode cmap of format 4.
        ASSERT_NE(cmap, 0u);
        bool format4 = false;
        for (int i = 0; i < Be16(f, cmap + 2); ++i) {
            // Encoding records start 4 bytes into the table and take 8 bytes each: platform,
            // encoding, and an offset counted from the start of cmap, not of the file.
            std::size_t rec = cmap + 4 + 8 * std::size_t(i);
            if (Be16(f, rec) == 3 && Be16(f, rec + 2) == 1) format4 = Be16(f, cmap + Be32(f, rec + 4)) == 4;
        }
        EXPECT_TRUE(format4);
    }
}

// A small face built from a source renders exactly its grids: holes stay
// open, pixels touching at a corner both fill, and advances follow the grid
// width, the spacing or the char's own advance.
TEST(FontgenTrueType, FaceRendersItsGridsPixelForPixel) {
    kwtest::TempDir dir;
    const std::string src = dir.path() + "/tiny.txt";
    // Each grid is a 6 by 6 cell and only q uses the last row, the one below the baseline. O
    // encloses a hole with a lone pixel in it, and the strokes of X meet only at corners.
    const std::vector<std::pair<char, std::vector<std::string>>> grids = {
        {'O', {"......", "#####.", "#...#.", "#.#.#.", "#...#.", "#####."}},
        {'X', {"#...#.", ".#.#..", "..#...", ".#.#..", "#...#.", "......"}},
        {'L', {"##....", "##....", "#.##..", "####..", "#..#..", "......"}},
        {'q', {"......", ".###..", "#..#..", ".###..", "...#..", "...##."}},
    };
    std::string text =
        "family Test Tiny\npixel-size 12\npixel-scale 2\nrows 6\nbaseline 5\nascent 5\ndescent 1\nspacing 1\n"
        "alias o O\n";
    for (const auto& [c, rows] : grids) {
        text += std::string("char ") + c + (c == 'L' ? " advance 9" : "") + "\n";
        for (const std::string& r : rows) text += r + "\n";
    }
    WriteText(src, text);
    const std::string out = dir.path() + "/tiny.ttf";
    RunResult run = RunTool(dir, {"ttf", src, out});
    ASSERT_EQ(run.status, 0) << run.errors;
    Face face(out, 12);
    ASSERT_TRUE(face);
    // At 12 pixels one pixel is exactly 64 font units, so every edge of the grid falls on a whole
    // pixel.
    EXPECT_EQ(face->units_per_EM, 12 * 64);
    EXPECT_EQ(FT_Get_Char_Index(face.get(), 'o'), FT_Get_Char_Index(face.get(), 'O'));
    for (const auto& [c, rows] : grids) {
        SCOPED_TRACE(std::string("char ") + c);
        Rendered r = Render(face, c);
        ASSERT_TRUE(r.loaded);
        // L sets its own advance of 9 design pixels, or 18 real ones. The others take the grid
        // width of 6 plus the spacing of 1, or 14 real pixels.
        EXPECT_EQ(r.advance_64, (c == 'L' ? 9 : 6 + 1) * 2 * 64);
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 6; ++col) {
                const int want = rows[std::size_t(row)][std::size_t(col)] == '#' ? 255 : 0;
                // Row 0 gives up = 5, which covers pixel rows 10 and 9; row 5 gives 0, which
                // covers rows 0 and -1 below the baseline.
                const int up = 5 - row;  // design rows above the baseline, 0 = the one below
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        EXPECT_EQ(r.At(col * 2 + dx, up * 2 - dy), want) << "row " << row << " col " << col;
            }
    }
}

// ------------------------------------------------------------ glyph strips

struct StripCase {
    const char* name;
    int cell_h;
};

TEST(FontgenStrip, StripsHaveSixtyNineOutlinedWhiteCellsAndABlankFirst) {
    // The order of the cells: codes 32 to 96 are 65 characters, and the four after the lower-case
    // letters make 69. Lower case has no cells.
    const std::string map = [] {
        std::string m;
        for (int c = 32; c <= 96; ++c) m += char(c);
        return m + "{|}~";
    }();
    ASSERT_EQ(map.size(), 69u);
    const plat::Pixel white = plat::MakePixel(255, 255, 255, 255), outline = plat::MakePixel(255, 40, 44, 68);
    for (StripCase sc : {StripCase{"kipwren_font.png", 16}, StripCase{"kipwren_smallfont.png", 8}}) {
        SCOPED_TRACE(sc.name);
        plat::Pixmap strip = LoadPng(ASSETS + "/" + sc.name);
        ASSERT_EQ(strip.width, 69 * 8);
        ASSERT_EQ(strip.height, sc.cell_h);
        for (std::size_t n = 0; n < map.size(); ++n) {
            SCOPED_TRACE(std::string("cell of ") + map[n]);
            int ink = 0;
            for (int y = 0; y < sc.cell_h; ++y)
                for (int x = 0; x < 8; ++x) {
                    const plat::Pixel p = strip.At(int(n) * 8 + x, y);
                    // Clear pixels must be zero in every channel, not just in alpha.
                    ASSERT_TRUE(p == 0 || p == white || p == outline) << "stray colour at " << x << "," << y;
                    if (p != white) continue;
                    ++ink;
                    // Must come before the neighbour check: with ink kept off the border, all
                    // eight neighbours lie inside the same cell and the reads cannot leave the
                    // strip.
                    ASSERT_TRUE(x > 0 && y > 0 && x < 7 && y < sc.cell_h - 1) << "ink on the cell border";
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            EXPECT_NE(strip.At(int(n) * 8 + x + dx, y + dy), 0u) << "outline gap";
                }
            if (n == 0) {
                EXPECT_EQ(ink, 0) << "the blank must be fully transparent";
                // Stricter than the ink count, which would still accept a blank cell with outline
                // pixels in it.
                for (int y = 0; y < sc.cell_h; ++y)
                    for (int x = 0; x < 8; ++x) EXPECT_EQ(strip.At(x, y), 0u);
            } else {
                EXPECT_GT(ink, 0) << "no glyph";
            }
        }
        // A is inked in both halves of its cell and is symmetric.
        const int a = int(map.find('A')) * 8;
        for (int y = 0; y < sc.cell_h; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(strip.At(a + x, y), strip.At(a + 7 - x, y));
    }
}

TEST(FontgenStrip, StripFromSourceOutlinesInkAndRefusesMissingOrClippedGlyphs) {
    kwtest::TempDir dir;
    std::string text = "rows 5\nwidth 5\n";
    // The space is left out on purpose: the tool must supply the blank first cell itself, and the
    // strip still has 69 cells. Empty grids are accepted as drawn characters.
    for (int c = 33; c <= 96; ++c) text += std::string("char ") + char(c) + "\n.....\n.....\n.....\n.....\n.....\n";
    for (char c : std::string("{|}~")) text += std::string("char ") + c + "\n.....\n.....\n.....\n.....\n.....\n";
    // A gets one pixel in the middle.
    const std::size_t a = text.find("char A\n") + 7;
    text.replace(a, 24, ".....\n.....\n..#..\n.....\n");
    WriteText(dir.path() + "/s.txt", text);
    RunResult run = RunTool(dir, {"strip", dir.path() + "/s.txt", dir.path() + "/s.png"});
    ASSERT_EQ(run.status, 0) << run.errors;
    plat::Pixmap strip = LoadPng(dir.path() + "/s.png");
    ASSERT_EQ(strip.width, 69 * 5);
    ASSERT_EQ(strip.height, 5);
    // A is cell 33, so its cell starts at column 165.
    const int ax = ('A' - 32) * 5;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            plat::Pixel want = 0;
            // The outline includes the diagonals: one pixel at (2, 2) gets a full ring from (1, 1)
            // to (3, 3).
            if (x >= 1 && x <= 3 && y >= 1 && y <= 3) want = plat::MakePixel(255, 40, 44, 68);
            if (x == 2 && y == 2) want = plat::MakePixel(255, 255, 255, 255);
            EXPECT_EQ(strip.At(ax + x, y), want) << x << "," << y;
        }

    // Ink on the border would lose its outline: refused, naming the row.
    std::string clipped = text;
    const std::size_t b = clipped.find("char B\n") + 7;
    clipped.replace(b, 6, "#....\n");
    WriteText(dir.path() + "/c.txt", clipped);
    // The newlines before the changed row, plus one, give its line number, so the expected line
    // follows the text if the source above is changed.
    const int b_line = int(std::count(clipped.begin(), clipped.begin() + long(b), '\n')) + 1;
    run = RunTool(dir, {"strip", dir.path() + "/c.txt", dir.path() + "/c.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("c.txt:" + std::to_string(b_line) + ":"), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/c.png"));

    // A character of the map that is not drawn.
    std::string missing = text;
    const std::size_t q = missing.find("char Q\n");
    // Removes the char line of 7 characters together with its five rows of 6.
    missing.erase(q, 7 + 30);
    WriteText(dir.path() + "/m.txt", missing);
    run = RunTool(dir, {"strip", dir.path() + "/m.txt", dir.path() + "/m.png"});
    EXPECT_EQ(run.status, 1);
    // No line number here, since a character that is absent has no line to point at.
    EXPECT_NE(run.errors.find("m.txt: the strip has no char Q"), std::string::npos) << run.errors;
}

// ---------------------------------------------------------- glyph sources

struct BadSource {
    const char* what;
    const char* body;  // follows a good header of 5 lines
    int line;
    const char* message;
};

TEST(FontgenSource, BadSourcesAreRefusedNamingFileAndLine) {
    const std::string header = "family Test\npixel-size 8\nrows 2\nbaseline 2\nascent 2\n";  // lines 1-5
    const BadSource cases[] = {
        {"row wider than the ones above", "char A\n##\n###\n", 8, "grid row is 3 wide"},
        {"too few rows", "char A\n##\nchar B\n##\n##\n", 6, "char has 1 grid rows, the face has 2"},
        {"too many rows", "char A\n##\n##\n##\n", 9, "more than 2 grid rows"},
        {"a stray character in a row", "char A\n#x\n##\n", 7, "other than '#' and '.'"},
        {"a row with no char", "##\n", 6, "grid row without a char line"},
        {"a char drawn twice", "char A\n##\n##\nchar A\n##\n##\n", 9, "drawn twice (first at line 6)"},
        {"a char name of two letters", "char AB\n##\n##\n", 6, "not one character"},
        {"an unknown setting", "frobnicate 3\n", 6, "unknown setting 'frobnicate'"},
        {"a setting after the first char", "char A\n##\n##\nspacing 2\n", 9, "belongs in the header"},
        {"a number out of range", "spacing 99\n", 6, "out of range"},
        {"an alias of an undrawn char", "alias a A\nchar B\n##\n##\n", 6, "names a char that is not drawn"},
        {"an alias of an alias", "alias b a\nalias a A\nchar A\n##\n##\n", 6, "itself an alias"},
        {"a grid for an alias", "alias a A\nchar A\n##\n##\nchar a\n##\n##\n", 10, "is an alias"},
        {"nothing drawn", "", 6, "draws no char"},
    };
    kwtest::TempDir dir;
    for (const BadSource& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string src = dir.path() + "/bad.txt", out = dir.path() + "/bad.ttf";
        WriteText(src, header + c.body);
        RunResult run = RunTool(dir, {"ttf", src, out});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("bad.txt:" + std::to_string(c.line) + ": "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // All cases use the same output name, so a file left by one case would also make the
        // following ones fail here.
        EXPECT_FALSE(std::filesystem::exists(out)) << "left an output behind";
    }
    // A file that is not there.
    RunResult run = RunTool(dir, {"ttf", dir.path() + "/none.txt", dir.path() + "/none.ttf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("none.txt: cannot open"), std::string::npos) << run.errors;
}

// ------------------------------------------------------------ panel pictures

TEST(FontgenPicture, PanelTextureIsLightLowContrastAndOpaque) {
    plat::Pixmap tile = LoadPng(ASSETS + "/tile_bg.png");
    ASSERT_EQ(tile.width, 16);
    ASSERT_EQ(tile.height, 16);
    // Start at the wrong ends, so that the first pixel sets both.
    int lo = 255, hi = 0;
    for (plat::Pixel p : tile.pixels) {
        int a, r, g, b;
        plat::Unpremultiply(p, a, r, g, b);
        ASSERT_EQ(a, 255);
        EXPECT_FALSE(IsMagenta(p));
        const int grey = (r + g + b) / 3;
        lo = std::min(lo, grey);
        hi = std::max(hi, grey);
    }
    // The mean of the three channels is what counts, so a slight colour cast is allowed. Since hi
    // - lo is at most 48, a darkest tone of 190 permits a lightest of 238.
    EXPECT_GE(lo, 180) << "light tones, so that the tint shows";
    EXPECT_LE(hi - lo, 48) << "low contrast";
}

TEST(FontgenPicture, FramePiecesMatchWhereTheyMeet) {
    // Two 9 by 9 pieces side by side: the edge in columns 0 to 8 and the corner from column 9 on.
    plat::Pixmap border = LoadPng(ASSETS + "/table_border.png");
    ASSERT_EQ(border.width, 18);
    ASSERT_EQ(border.height, 9);
    for (plat::Pixel p : border.pixels) EXPECT_FALSE(IsMagenta(p));
    // The edge: rows 0-5 opaque, 6-8 clear, every column alike (it is stretched).
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(border.At(x, y) >> 24, y < 6 ? 255u : 0u) << x << "," << y;
            EXPECT_EQ(border.At(x, y), border.At(0, y));
        }
    // The corner continues the top edge on its right column and the left edge
    // (the same band across x) on its bottom row; its outer corner is round.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(border.At(9 + 8, k), border.At(0, k)) << "right column, row " << k;
        // The edge's column is read from outside to inside here: row 0 of the edge must equal the
        // leftmost pixel of the corner's bottom row, so a turned copy of the edge continues it
        // down the left side.
        EXPECT_EQ(border.At(9 + k, 8), border.At(0, k)) << "bottom row, column " << k;
    }
    EXPECT_EQ(border.At(9, 0), 0u);
}

TEST(FontgenPicture, PaletteSourcesRefuseMagentaAndUnknownKeys) {
    kwtest::TempDir dir;
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"size 2 1\ncolour a 255 0 255\npixels\naa\n", 2, "magenta"},
        {"size 2 1\ncolour a 1 2 3\npixels\nab\n", 4, "'b' is not in the palette"},
        {"size 2 2\ncolour a 1 2 3\npixels\naa\n", 5, "the size says 2"},
        {"size 2 1\ncolour a 1 2 3\npixels\naaa\n", 4, "pixel row is 3 wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(dir.path() + "/p.txt", c.text);
        RunResult run = RunTool(dir, {"png", dir.path() + "/p.txt", dir.path() + "/p.png"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("p.txt:" + std::to_string(c.line) + ": "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/p.png"));
    }
    // The counterpart to the refusals: a key can be declared transparent, and a fourth number
    // after the colour sets its alpha.
    WriteText(dir.path() + "/ok.txt", "size 2 1\ncolour . transparent\ncolour a 10 20 30 128\npixels\n.a\n");
    RunResult run = RunTool(dir, {"png", dir.path() + "/ok.txt", dir.path() + "/ok.png"});
    ASSERT_EQ(run.status, 0) << run.errors;
    plat::Pixmap p = LoadPng(dir.path() + "/ok.png");
    ASSERT_EQ(p.width, 2);
    EXPECT_EQ(p.At(0, 0), 0u);
    int a, r, g, b;
    plat::Unpremultiply(p.At(1, 0), a, r, g, b);
    EXPECT_EQ(a, 128);
    // The tolerance is for colour scaled by alpha: at alpha 128 a value of 10 is kept as about 5,
    // and scaling it back can miss by one.
    EXPECT_NEAR(r, 10, 1);
    EXPECT_NEAR(g, 20, 1);
    EXPECT_NEAR(b, 30, 1);
}

}  // namespace
