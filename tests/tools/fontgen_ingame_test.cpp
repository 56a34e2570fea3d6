// The two TrueType faces as the game itself opens and draws them: embedded,
// at their sizes, with smoothing on, still crisp, and with the line metrics
// the screens place their texts by.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "support/scratch_screen.h"

namespace {

constexpr plat::Pixel kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

class FontgenInGame : public ::testing::Test {
protected:
    kwtest::ScratchScreen screen_{96, 48};
    void SetUp() override {
        plat::RegisterBuiltInAssets();
    }
    // Draws the text in white at (x, y) and gives the box of what was drawn;
    // fails when any pixel is neither background nor full white.
    static void DrawAndMeasure(const plat::Font& font, const std::string& text, int x, int y, int& x0, int& y0,
                               int& x1, int& y1) {
        plat::SetImageFont(font);
        plat::DrawText(text, float(x), float(y));
        plat::SetImageFont(nullptr);
        const plat::Pixmap& s = plat::Screen();
        x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
        for (int j = 0; j < s.height; ++j)
            for (int i = 0; i < s.width; ++i) {
                const plat::Pixel p = s.At(i, j);
                ASSERT_TRUE(p == kBlack || p == kWhite) << "blurred pixel at " << i << "," << j;
                if (p != kWhite) continue;
                x0 = std::min(x0, i);
                y0 = std::min(y0, j);
                x1 = std::max(x1, i);
                y1 = std::max(y1, j);
            }
    }
};

TEST_F(FontgenInGame, ClassicFaceDrawsSixteenPixelCellsCrisply) {
    plat::Font font = plat::LoadImageFont("incbin::pcsenior.ttf", 16, plat::SMOOTHFONT);
    ASSERT_TRUE(font);
    EXPECT_EQ(plat::FontHeight(font), 16);
    EXPECT_EQ(plat::FontAscent(font), 14);
    plat::SetImageFont(font);
    EXPECT_EQ(plat::TextWidth("SCORE"), 5 * 16);
    EXPECT_EQ(plat::TextWidth("iiii"), 4 * 16);
    plat::SetImageFont(nullptr);
    int x0, y0, x1, y1;
    DrawAndMeasure(font, "HH", 10, 5, x0, y0, x1, y1);
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(x1, 10 + 16 + 13);
    EXPECT_EQ(y0, 5);        // capitals fill the line box from its top ...
    EXPECT_EQ(y1, 5 + 13);   // ... down to the baseline, 14 pixels
}

TEST_F(FontgenInGame, HeadingFaceDrawsNineteenPixelCapitalsCrisply) {
    plat::Font font = plat::LoadImageFont("incbin::gravity_.ttf", 23, plat::SMOOTHFONT);
    ASSERT_TRUE(font);
    EXPECT_EQ(plat::FontAscent(font), 21);
    EXPECT_EQ(plat::FontHeight(font), 26);
    plat::SetImageFont(font);
    EXPECT_EQ(plat::TextWidth("HI"), 13 + 5);
    EXPECT_EQ(plat::TextWidth("hi"), plat::TextWidth("HI"));
    plat::SetImageFont(nullptr);
    int x0, y0, x1, y1;
    DrawAndMeasure(font, "HI", 4, 3, x0, y0, x1, y1);
    EXPECT_EQ(x0, 4);
    EXPECT_EQ(x1, 4 + 13 + 2);
    EXPECT_EQ(y0, 3 + 2);
    EXPECT_EQ(y1, 3 + 20);
}

}  // namespace
