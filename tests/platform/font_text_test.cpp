// Text: the built-in font, TrueType loading and its failures, and how text
// is placed (top-left of the line box at the drawing position).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "support/scratch_screen.h"

namespace {

using plat::MakePixel;
using plat::Pixel;

constexpr Pixel kBlack = 0xFF000000u;

class Text : public ::testing::Test {
protected:
    kwtest::ScratchScreen screen_{64, 48};
    static std::vector<int> Bounds() {
        const plat::Pixmap& s = plat::Screen();
        int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.At(x, y) != kBlack) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
        return {x0, y0, x1, y1};
    }
    // The lit pixels of a row of the screen as '#' and '.'.
    static std::string Row(int y, int x0, int x1) {
        std::string s;
        for (int x = x0; x < x1; ++x) s += plat::Screen().At(x, y) != kBlack ? '#' : '.';
        return s;
    }
};

TEST_F(Text, BuiltInFontMeasuresSixByEightCells) {
    plat::Font f = plat::DefaultFont();
    ASSERT_TRUE(f);
    EXPECT_EQ(plat::DefaultFont(), f);
    EXPECT_EQ(plat::FontHeight(f), 8);
    EXPECT_EQ(plat::FontAscent(f), 7);
    EXPECT_EQ(plat::TextWidth(""), 0);
    EXPECT_EQ(plat::TextWidth("ABC"), 18);
    EXPECT_EQ(plat::TextWidth("A\nBBB"), 18);  // the widest line
    EXPECT_EQ(plat::TextHeight("A"), 8);
    EXPECT_EQ(plat::TextHeight("A\nB"), 16);
    EXPECT_EQ(plat::TextWidth("\xc3\xa9"), 6);  // a character without a glyph still advances
    EXPECT_EQ(plat::FontHeight(nullptr), 0);
}

TEST_F(Text, TextIsDrawnFromTheTopLeftOfItsLineInTheCurrentColour) {
    plat::SetColor(255, 0, 0);
    plat::DrawText("HI", 10, 20);
    EXPECT_EQ(Bounds(), (std::vector<int>{10, 20, 20, 27}));
    EXPECT_EQ(Row(20, 10, 22), "#...#..###..");
    EXPECT_EQ(Row(23, 10, 22), "#####...#...");
    EXPECT_EQ(Row(26, 10, 22), "#...#..###..");
    EXPECT_EQ(plat::Screen().At(10, 20), MakePixel(255, 255, 0, 0));
    // A second line starts one line height further down.
    plat::Cls();
    plat::DrawText("I\nI", 0, 0);
    EXPECT_EQ(Bounds(), (std::vector<int>{1, 0, 4, 15}));
}

TEST_F(Text, TextFollowsHandleScaleAndRotation) {
    plat::SetHandle(3, 2);
    plat::DrawText("I", 10, 10);
    EXPECT_EQ(Bounds(), (std::vector<int>{8, 8, 11, 15}));
    plat::Cls();
    plat::SetHandle(0, 0);
    plat::SetScale(2, 2);
    plat::DrawText("I", 10, 10);
    EXPECT_EQ(Bounds(), (std::vector<int>{12, 10, 18, 24}));
    plat::Cls();
    plat::SetScale(1, 1);
    plat::SetRotation(90);
    plat::DrawText("-", 20, 10);  // the bar of "-" (row 3) turns into a column
    EXPECT_EQ(Bounds(), (std::vector<int>{16, 10, 17, 15}));
    plat::Cls();
    plat::SetRotation(0);
    plat::SetAlpha(0);
    plat::DrawText("ABC", 0, 0);
    EXPECT_EQ(Bounds()[0], 64);  // nothing
}

TEST_F(Text, LoadingAFontFailsCleanlyOnBadInput) {
    static const unsigned char kNotAFont[] = "this is no TrueType file at all";
    plat::RegisterAsset("font_test_not_a_font.ttf", kNotAFont, sizeof kNotAFont - 1);
    EXPECT_FALSE(plat::LoadImageFont("incbin::font_test_not_a_font.ttf", 16));
    EXPECT_FALSE(plat::LoadImageFont("incbin::font_test_missing.ttf", 16));
    EXPECT_FALSE(plat::LoadImageFont("/nonexistent/font.ttf", 16));
    // The current font stays usable after a failed load.
    plat::SetImageFont(nullptr);
    EXPECT_EQ(plat::TextWidth("AB"), 12);
}

// Our own TrueType faces, once the font builder has made them.
std::vector<unsigned char> ReadBuiltFont(const std::string& name) {
    std::ifstream f(std::string(KW_ASSET_DIR) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST_F(Text, TrueTypeFacesMeasureAndDrawInsideTheirLineBox) {
    static std::vector<unsigned char> bytes = ReadBuiltFont("pcsenior.ttf");
    if (bytes.empty()) GTEST_SKIP() << "pcsenior.ttf is not built yet";
    plat::RegisterAsset("font_test_pcsenior.ttf", bytes.data(), bytes.size());
    for (int flags : {plat::SMOOTHFONT, 0}) {
        plat::Font f = plat::LoadImageFont("incbin::font_test_pcsenior.ttf", 16, flags);
        ASSERT_TRUE(f);
        EXPECT_GT(plat::FontHeight(f), 0);
        EXPECT_GE(plat::FontHeight(f), plat::FontAscent(f));
        plat::SetImageFont(f);
        EXPECT_EQ(plat::GetImageFont(), f);
        int w = plat::TextWidth("AB");
        EXPECT_GT(w, 0);
        EXPECT_EQ(plat::TextWidth("ABAB"), 2 * w);
        plat::Cls();
        plat::DrawText("HB", 4, 8);
        std::vector<int> b = Bounds();
        EXPECT_GE(b[0], 4);
        EXPECT_GE(b[1], 8);  // nothing above the line's top
        EXPECT_LE(b[2], 4 + w + 1);
        EXPECT_LE(b[3], 8 + plat::FontHeight(f));
        EXPECT_LT(b[1], b[3]);  // something was drawn
        // Text draws white glyphs tinted by the colour: no other hue shows.
        plat::SetColor(0, 255, 0);
        plat::Cls();
        plat::DrawText("H", 4, 8);
        for (Pixel p : plat::Screen().pixels) EXPECT_EQ(p & 0xFF00FFu, 0u);
        plat::SetColor(255, 255, 255);
    }
    plat::SetImageFont(nullptr);
}

}  // namespace
