// The story scenes' engine: pictures and captions fade with exact 32-bit
// frame counts and answer where they stand; a picture is clipped to its
// window (also one that starts above the screen); pictures sharing a window
// lay the later slot over the earlier.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/screen.h"
#include "platform/draw.h"
#include "platform/raster.h"
#include "screens/story_scene.h"
#include "support/scratch_screen.h"
#include "tests/screens/scene_support.h"

namespace {

using kw::SceneImage;
using kw::SceneText;

// Frames until a fade up reaches 1 and then until the fade down reaches 0.
std::pair<int, int> FadeFrames(float speed) {
    auto p = SceneImage::Create(nullptr, 0, 0, 1, 1, 0, 0);
    p->FadeUp(speed);
    int up = 0;
    while (p->isFadingUp()) {
        p->Draw();
        ++up;
    }
    p->FadeDown(speed, 0);
    int down = 0;
    while (!p->IsOver()) {
        p->Draw();
        ++down;
    }
    return {up, down};
}

TEST(SceneImage, FadesTakeTheirFloat32FrameCounts) {
    EXPECT_EQ(FadeFrames(SceneImage::NORMAL_FADE_SPEED), std::make_pair(101, 102));
    EXPECT_EQ(FadeFrames(SceneImage::FAST_FADE_SPEED), std::make_pair(5, 6));
    EXPECT_EQ(FadeFrames(SceneImage::SLOW_FADE_SPEED), std::make_pair(201, 202));
}

TEST(SceneImage, AWaitingPictureIsNeitherDrawnNorOverAndAFadeDownLeavesItWaiting) {
    auto p = SceneImage::Create(nullptr, 0, 0, 1, 1, 0, 0);
    for (int i = 0; i < 300; ++i) p->Draw();
    EXPECT_EQ(p->alpha, 0.0f);
    EXPECT_TRUE(p->isWaiting());
    EXPECT_FALSE(p->IsOver());
    p->FadeDown(SceneImage::NORMAL_FADE_SPEED, 1);
    p->Draw();
    EXPECT_TRUE(p->isWaiting());
    EXPECT_FALSE(p->IsOver()) << "never over without having been shown";
    // A fade up during the fall makes it rise again.
    p->FadeUp(0.2f);
    p->Draw();
    p->FadeDown(0.2f, 0);
    p->Draw();
    p->FadeUp(0.2f);
    EXPECT_TRUE(p->isFadingUp());
}

TEST(SceneText, ACaptionRisesHoldsAndFallsInAboutThreeHundredAndFiftyThreeFramesWhateverAppearSays) {
    auto t = SceneText::Create("X");
    t->Draw();
    EXPECT_TRUE(t->isWaiting());
    t->Appear();
    int frames = 0, rising = 0, holding = 0;
    while (!t->IsOver()) {
        t->Draw();
        t->Appear();  // later calls change nothing
        ++frames;
        if (t->countdown == 0 && t->idleCounter == 0) ++rising;
        if (t->idleCounter > 0 && t->countdown == 0) ++holding;
        ASSERT_LT(frames, 1000);
    }
    EXPECT_EQ(rising, 51) << "it reaches 1.02 on its 51st frame";
    EXPECT_EQ(holding, SceneText::IDLE_TIME - 1);
    EXPECT_EQ(frames, 51 + 250 + 52);
}

class SceneDrawing : public kwtest::SceneTest {};

// A striped 20 x 40 picture: row r is grey level 5 r.
plat::Image Stripes() {
    plat::Pixmap pm(20, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) pm.At(x, y) = plat::MakePixel(255, 5 * y, 5 * y, 5 * y + 1);
    return plat::CreateImage(pm);
}

TEST_F(SceneDrawing, APictureIsClippedToItsWindowAlsoAboveTheScreen) {
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    // The window starts 16 rows above the screen, as the intro's sixteenth
    // picture does; the picture is shown from its row 16 at the top.
    auto p = SceneImage::Create(Stripes(), 100, -16, 10, 30, -4, 0);
    p->FadeUp(1.0f);
    p->Draw();
    const plat::Pixmap& s = plat::Screen();
    int a, r, g, b;
    plat::Unpremultiply(s.At(100, 0), a, r, g, b);
    EXPECT_EQ(r, 5 * 16) << "the screen's top row shows the picture's row 16";
    plat::Unpremultiply(s.At(109, 13), a, r, g, b);
    EXPECT_EQ(r, 5 * 29);
    EXPECT_EQ(s.At(100, 14) & 0xffffff, 0u) << "nothing below the window";
    EXPECT_EQ(s.At(110, 5) & 0xffffff, 0u) << "nothing right of it";
    EXPECT_EQ(s.At(99, 5) & 0xffffff, 0u) << "nothing left of it";
    int vx, vy, vw, vh;
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vw, 640);
    EXPECT_EQ(vh, 480);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
}

TEST_F(SceneDrawing, TheLaterSlotIsLaidOverTheEarlierAndABlackBackgroundGoesUnderAFall) {
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    plat::SetColor(255, 0, 0);
    plat::DrawRect(0, 0, 640, 480);
    plat::SetColor(255, 255, 255);
    auto under = SceneImage::Create(Stripes(), 10, 10, 20, 40, 0, 0);
    under->FadeUp(1.0f);
    under->Draw();
    auto falling = SceneImage::Create(Stripes(), 50, 10, 20, 40, 0, 0);
    falling->FadeUp(1.0f);
    falling->Draw();
    falling->FadeDown(0.5f, 1);
    falling->Draw();  // alpha 0.5 over black, not over the red
    int a, r, g, b;
    plat::Unpremultiply(plat::Screen().At(50, 10 + 20), a, r, g, b);
    EXPECT_NEAR(r, 50, 2) << "half of row 20's grey over black";
    EXPECT_NEAR(g, 50, 2);
    plat::Unpremultiply(plat::Screen().At(10, 30), a, r, g, b);
    EXPECT_EQ(r, 100);
}

TEST_F(SceneDrawing, ACaptionIsWrittenUnderThePicturesFromItsCornerLineByLine) {
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    auto t = SceneText::Create("AB\nC");
    t->Appear();
    for (int i = 0; i < 60; ++i) t->Draw();
    ASSERT_GE(t->alpha, 1.0f);
    // Ink only in the caption's box: two glyphs of 8 x 16 on the first
    // line from (184, 360), one on the line 16 pixels lower.
    const plat::Pixmap& s = plat::Screen();
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (s.At(x, y) & 0xffffff) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    EXPECT_GE(x0, SceneText::X);
    EXPECT_LT(x1, SceneText::X + 16);
    EXPECT_GE(y0, SceneText::Y);
    EXPECT_LT(y1, SceneText::Y + 32);
    EXPECT_GE(y1, SceneText::Y + 16) << "the second line";
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
}

}  // namespace
