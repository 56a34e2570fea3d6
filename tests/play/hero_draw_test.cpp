// How the hero is drawn: facing by mirroring over the same 16 pixels, the red
// flash of a hurt, the bubble and cyan of protection, and the drawing state
// left as found.
#include "play/effects_support.h"
#include "play/hero_support.h"

namespace {

using kwtest::HeroTest;
using kwtest::ScreenPixel;

class HeroDrawing : public HeroTest {
protected:
    // A strip whose left half has green 100 and right half green 200.
    static plat::Image TwoTone(int frames) {
        auto img = std::make_shared<plat::ImageData>();
        img->width = 16;
        img->height = 16;
        img->flags = 0;
        for (int k = 0; k < frames; ++k) {
            plat::Pixmap p(16, 16, plat::MakePixel(255, 250, 100, 250));
            for (int y = 0; y < 16; ++y)
                for (int x = 8; x < 16; ++x) p.At(x, y) = plat::MakePixel(255, 250, 200, 250);
            img->frames.push_back(p);
        }
        return img;
    }
    std::shared_ptr<kw::player> DrawnHero() {
        auto hero = Hero(200, 200);
        hero->drawing = true;
        hero->kipwren_stand = TwoTone(2);
        hero->kipwren_walk = TwoTone(4);
        hero->kipwren_jump = TwoTone(8);
        hero->kipwren_fall = TwoTone(1);
        hero->kipwren_stun = TwoTone(2);
        hero->bottom_bound = 0;  // standing
        return hero;
    }
};

TEST_F(HeroDrawing, FacingLeftMirrorsThePictureOverTheSameSixteenPixels) {
    auto hero = DrawnHero();
    struct Case {
        int direction;
        int left_green, right_green;
    };
    for (const Case c : {Case{-1, 100, 200}, Case{0, 100, 200}, Case{1, 200, 100}}) {
        SCOPED_TRACE(c.direction);
        kwtest::ClearScreen();
        hero->direction = c.direction;
        hero->Update();
        EXPECT_EQ(ScreenPixel(201, 208).g, c.left_green);
        EXPECT_EQ(ScreenPixel(214, 208).g, c.right_green);
        EXPECT_EQ(ScreenPixel(199, 208).g, 0);
        EXPECT_EQ(ScreenPixel(216, 208).g, 0);
        float sx, sy, ox, oy;
        plat::GetScale(sx, sy);
        plat::GetOrigin(ox, oy);
        EXPECT_EQ(sx, 1);
        EXPECT_EQ(ox, 0);
        int r, g, b;
        plat::GetColor(r, g, b);
        EXPECT_EQ(g, 255);
    }
}

TEST_F(HeroDrawing, HurtFlashesRedAndProtectionShowsABubbleAndCyan) {
    auto hero = DrawnHero();
    hero->direction = -1;
    hero->Hurt(1);
    // The first update turns the phase counter from 0 to 9: no flash.
    kwtest::ClearScreen();
    hero->Update();
    EXPECT_EQ(ScreenPixel(201, 208).g, 100);
    for (int f = 0; f < 4; ++f) hero->Update();  // phase 5
    kwtest::ClearScreen();
    hero->Update();
    EXPECT_EQ(hero->melting_animation_counter, 4);
    EXPECT_EQ(ScreenPixel(201, 208).r, 250);
    EXPECT_EQ(ScreenPixel(201, 208).g, 50);  // green and blue halved
    EXPECT_EQ(ScreenPixel(196, 196).r, 0) << "no bubble while hurt";

    auto shielded = DrawnHero();
    shielded->direction = -1;
    shielded->Protect();
    for (int f = 0; f < 5; ++f) shielded->Update();
    kwtest::ClearScreen();
    shielded->Update();
    EXPECT_EQ(ScreenPixel(201, 208).r, 0);  // cyan keeps no red
    EXPECT_EQ(ScreenPixel(201, 208).g, 100);
    EXPECT_NEAR(ScreenPixel(195, 208).r, 128, 2) << "the half-white bubble around him";
}

TEST_F(HeroDrawing, AHeroWithoutPicturesNeverDraws) {
    auto hero = Hero(200, 200);
    kwtest::ClearScreen();
    for (int f = 0; f < 5; ++f) hero->Update();
    EXPECT_TRUE(kwtest::ScreenIsBlack());
    EXPECT_FALSE(hero->kipwren_stand);
}

}  // namespace
