// A level of every world read from the built level files and drawn with the
// built tile pictures: chosen cells of the screen must hold exactly the
// frames of the block sets and item strips that their codes name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "core/textint.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"
#include "play/tiles.h"

namespace {

// The largest difference of a colour channel between the screen's cell and
// the frame drawn over black.
int CellDifference(int column, int row, const plat::Image& image, int frame) {
    const plat::Pixmap& src = image->frames[std::size_t(frame)];
    int worst = 0;
    for (int y = 0; y < 16 && y < src.height; ++y) {
        for (int x = 0; x < 16 && x < src.width; ++x) {
            const plat::Pixel s = src.At(x, y);  // premultiplied: over black it shows as it is
            const plat::Pixel d = plat::Screen().At(16 * column + x, 16 * row + y);
            for (int shift : {0, 8, 16}) {
                const int diff = std::abs(int((s >> shift) & 255) - int((d >> shift) & 255));
                if (diff > worst) worst = diff;
            }
        }
    }
    return worst;
}

class TileScenario : public ::testing::Test {
protected:
    void SetUp() override {
        kw::ResetGameState();
        plat::RegisterBuiltInAssets();
        plat::ResizeScreen(640, 480);
        plat::ResetDrawState();
        kw::screen_x_offset = kw::screen_y_offset = 0;
    }
    void TearDown() override {
        kw::ResetGameState();
        kw::ClearLevelGrid();
        plat::ResetDrawState();
    }
};

TEST_F(TileScenario, ALevelOfEveryWorldShowsTheFramesOfItsCells) {
    if (!plat::FindAsset("world1.kwl")) GTEST_SKIP() << "the level files are not built into this test program";
    kw::TileImages images;
    kw::LoadTileImages(images);
    for (int world = 1; world <= 15; ++world) {
        SCOPED_TRACE("world " + std::to_string(world));
        const plat::Image wall = kw::LoadWallStrip(world);
        if (!wall) GTEST_SKIP() << "blockset_w" << world << ".png is not built yet";
        ASSERT_EQ(plat::ImageFrameCount(wall), 47);
        kw::current_world = world;
        kw::current_level = 1;
        kw::score = 0;
        kw::ClearLevelGrid();
        int c = 0, r = 0, t = 0;
        kw::ReadLevelFile(c, r, t);

        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        const int counter = 0;
        kw::DrawTiles(images, wall, counter);

        // Every wall, glass, lava, acid, coin and fake-wall cell of the level.
        int checked = 0;
        for (int row = 0; row < kw::GRID_ROWS; ++row) {
            for (int column = 0; column < kw::GRID_COLUMNS; ++column) {
                const std::string& code = kw::level_grid[column][row][0];
                const int l1 = kw::TextToInt(kw::level_grid[column][row][1]);
                plat::Image expected;
                int frame = 0;
                if (code == "1" || code == "11") expected = wall, frame = l1;
                else if (code == "2") expected = images.glass, frame = l1;
                else if (code == "R") expected = images.lava[kw::SlowPhase(counter)], frame = l1;
                else if (code == "S") expected = images.acid[kw::SlowPhase(counter)], frame = l1;
                else if (code == "A") expected = images.items[0], frame = kw::SlowPhase(counter);
                else continue;
                if (!expected) continue;  // that picture is not built yet
                SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row) + " code " + code +
                             " frame " + std::to_string(frame));
                ASSERT_GE(frame, 0);
                ASSERT_LT(frame, plat::ImageFrameCount(expected));
                EXPECT_LE(CellDifference(column, row, expected, frame), 1);
                ++checked;
            }
        }
        EXPECT_GT(checked, 100);
        // The border's corners close toward the outside: the top-left one
        // joins only east and south, the bottom-right one north and west.
        const std::string top_left = kw::level_grid[0][3][1], bottom_right = kw::level_grid[39][26][1];
        EXPECT_TRUE(top_left == "17" || top_left == "29") << top_left;
        EXPECT_TRUE(bottom_right == "19" || bottom_right == "31") << bottom_right;
    }
}

TEST_F(TileScenario, TheLavaPicturesSwellAndEbb) {
    kw::TileImages images;
    kw::LoadTileImages(images);
    if (!images.lava[0] || !images.acid[7]) GTEST_SKIP() << "the lava and acid pictures are not built yet";
    EXPECT_EQ(images.lava[1], images.lava[7]);  // phase 2
    EXPECT_EQ(images.lava[2], images.lava[6]);  // phase 3
    EXPECT_EQ(images.lava[3], images.lava[5]);  // phase 4
    EXPECT_NE(images.lava[0], images.lava[4]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(plat::ImageFrameCount(images.acid[i]), 47);
}

}  // namespace
