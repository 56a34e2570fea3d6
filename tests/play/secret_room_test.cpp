// The way into the secret room: the reveal that opens the portal 46 frames
// after the hit, the 470-frame teleport that loads the room once and makes
// the hero at its start, and the dimmer.
#include <fstream>

#include "app/startup.h"
#include "core/runner_settings.h"
#include "play/blocks.h"
#include "play/effects_support.h"
#include "play/hero_support.h"
#include "play/levelfile.h"
#include "play/secret.h"
#include "play/stars.h"
#include "support/temp_dir.h"

namespace {

using kwtest::HeroTest;

class SecretRoom : public HeroTest {
protected:
    // A world file of eleven levels; the secret room (level 11) has its
    // start at (room_col, room_row) and a treasure at (1, 4).
    void WriteWorldFile(int room_col, int room_row) {
        std::string plain(836, '0');
        std::string room(836, '0');
        room[std::size_t((room_row - 4) * 38 + (room_col - 1))] = '3';
        room[0] = 'H';
        plain[std::size_t(21 * 38)] = '3';
        const std::string path = dir_.path() + "/world.kwl";
        std::ofstream out(path, std::ios::binary);
        out << kw::LEVEL_FILE_CHECK_1 << "\r\n" << kw::LEVEL_FILE_CHECK_2 << "\r\n";
        for (int level = 1; level <= 11; ++level) {
            out << (level == 11 ? room : plain) << "\r\n"
                << "0000100120\r\n"
                << (level == 11 ? "SECRET" : "LEVEL") << "\r\n";
        }
        kw::level_file_override = path;
    }
    kwtest::TempDir dir_;
};

TEST_F(SecretRoom, TheHitSecretBlockBecomesThePortalOnThe46thFrame) {
    Put(10, 22, "d");
    auto hero = StandingHero(152);
    Step(*hero, Jump(true), 15);
    EXPECT_EQ(At(10, 22), "0");
    EXPECT_EQ(kw::score, 1000);
    auto reveal = FirstOf<kw::SecretReveal>();
    ASSERT_TRUE(reveal);
    for (int f = 1; f <= 45; ++f) {
        kw::UpdateEffects();
        ASSERT_EQ(At(10, 22), "0") << "frame " << f;
    }
    kw::UpdateEffects();
    EXPECT_EQ(At(10, 22), "dd");
    EXPECT_EQ(CountOf<kw::SecretReveal>(), 0);
}

TEST_F(SecretRoom, TheTeleportLoadsTheRoomOnceAndMakesTheHeroAtItsStartAfter470Frames) {
    WriteWorldFile(20, 10);
    kw::current_level = 4;
    kw::input_blocked = 1;
    kw::TeleportPortal::Create(5 * 16 + 8, 20 * 16 + 8);
    auto teleport = FirstOf<kw::TeleportPortal>();
    int loads = 0;
    int made_at = -1;
    for (int f = 1; f <= 470; ++f) {
        kw::effect_list.Each<kw::TeleportPortal>(
            [](kw::TeleportPortal& t, const plat::LinkPtr& link) { t.Update(link); });
        if (kw::current_level == 11) {
            // What level play does on seeing the room.
            ++loads;
            EXPECT_EQ(f, 200);
            EXPECT_EQ(At(1, 4), "H");
            kw::current_level = 4;
        }
        if (f == 251) {  // counter 250
            // Halfway through the glide.
            EXPECT_EQ(teleport->x, 88 + (328 - 88) / 2);
            EXPECT_EQ(teleport->y, 328 + (168 - 328) / 2);
        }
        if (made_at < 0 && CountOf<kw::player>() > 0) made_at = f;
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(made_at, 470);
    EXPECT_EQ(CountOf<kw::TeleportPortal>(), 0);
    EXPECT_EQ(kw::input_blocked, 0);
    auto hero = FirstOf<kw::player>();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->x, 20 * 16);
    EXPECT_EQ(hero->y, 10 * 16);
    EXPECT_EQ(teleport->x_dist, 20 * 16 + 8 - (5 * 16 + 8));
    EXPECT_EQ(teleport->y_dist, 10 * 16 + 8 - (20 * 16 + 8));
}

TEST_F(SecretRoom, BlocksAndWalkersOfTheLevelLeftNeverWriteIntoTheRoom) {
    // A long chain can still be laying coins when the room is loaded.
    WriteWorldFile(20, 10);
    kw::prizeCoin::Create(5 * 16, 20 * 16, 1);
    kw::emptyBlock::Create(8 * 16, 8 * 16, 0);
    kw::SecretReveal::Create(12 * 16 + 10, 12 * 16 + 10);
    kw::itemstar::Create(100, 100);  // a picture only: it stays
    kw::TeleportPortal::Create(88, 328);
    auto teleport = FirstOf<kw::TeleportPortal>();
    teleport->counter = 199;
    teleport->Step(kw::effect_list.FindLink(teleport.get()));
    EXPECT_EQ(CountOf<kw::prizeAdder>(), 0);
    EXPECT_EQ(CountOf<kw::hitblock>(), 0);
    EXPECT_EQ(CountOf<kw::SecretReveal>(), 0);
    EXPECT_EQ(CountOf<kw::itemstar>(), 1);
    EXPECT_EQ(CountOf<kw::TeleportPortal>(), 1);
    for (int f = 0; f < 100; ++f) kw::UpdateEffects();
    for (int c = 1; c <= 38; ++c)
        for (int r = 4; r <= 25; ++r) EXPECT_EQ(At(c, r), c == 1 && r == 4 ? "H" : "0") << c << "," << r;
}

TEST_F(SecretRoom, TheRoomsSongFadesInAsTheTunnelStartsToClose) {
    WriteWorldFile(20, 10);
    kw::TeleportPortal::Create(88, 328);
    auto teleport = FirstOf<kw::TeleportPortal>();
    // Slot 5 holds the secret room's song; its play type tells it apart.
    kw::music->musicPlayType[5] = kw::BGM::BGM_INTRO_LOOPABLE;
    kw::music->playType = kw::BGM::BGM_INTROONLY;
    teleport->counter = 309;
    teleport->Step(nullptr);
    EXPECT_EQ(kw::music->fading, 0);
    EXPECT_EQ(kw::music->playType, kw::BGM::BGM_INTROONLY);
    teleport->Step(nullptr);
    EXPECT_EQ(kw::music->playType, kw::BGM::BGM_INTRO_LOOPABLE);
    EXPECT_EQ(kw::music->fading, kw::BGM::FADEIN);
    EXPECT_EQ(kw::music->fadeCounter, -100.0f) << "faded in over 100 frames";
}

TEST_F(SecretRoom, TheTunnelOpensAroundThePortalAndFillsTheScreen) {
    WriteWorldFile(20, 10);
    kw::TeleportPortal::Create(320, 240);
    auto teleport = FirstOf<kw::TeleportPortal>();
    kwtest::ClearScreen();
    teleport->Update(nullptr);
    EXPECT_TRUE(kwtest::ScreenIsBlack()) << "the first frame's clip is empty";
    for (int f = 0; f < 20; ++f) teleport->Update(nullptr);  // counter 21: a square of side 168
    EXPECT_FALSE(kwtest::ScreenIsBlack());
    EXPECT_EQ(kwtest::ScreenPixel(5, 5).b, 0) << "outside the opening";
    EXPECT_GT(kwtest::ScreenPixel(320 + 30, 240 + 30).b, 0);
    // The clip is given back.
    int x, y, w, h;
    plat::GetViewport(x, y, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    teleport->counter = 170;
    kwtest::ClearScreen();
    teleport->Update(nullptr);
    EXPECT_GT(kwtest::ScreenPixel(2, 2).b, 0);
    EXPECT_GT(kwtest::ScreenPixel(637, 477).b, 0);
    // Closing: at counter 400 a square of side 1280 - 8 * 90 = 560 around
    // the destination, here the same centre (320, 240).
    teleport->counter = 400;
    kwtest::ClearScreen();
    teleport->Update(nullptr);
    EXPECT_EQ(kwtest::ScreenPixel(38, 240).b, 0);
    EXPECT_GT(kwtest::ScreenPixel(42, 240).b, 0);
    EXPECT_GT(kwtest::ScreenPixel(597, 240).b, 0);
    EXPECT_EQ(kwtest::ScreenPixel(602, 240).b, 0);
}

TEST_F(SecretRoom, AFaderDarkensToAbout076In38FramesAndStays) {
    kw::fader::Create();
    auto veil = FirstOf<kw::fader>();
    for (int f = 0; f < 37; ++f) veil->Update(nullptr);
    EXPECT_LT(veil->alphaCounter, 0.75f);
    veil->Update(nullptr);
    EXPECT_NEAR(veil->alphaCounter, 0.76f, 0.001f);
    for (int f = 0; f < 100; ++f) veil->Update(nullptr);
    EXPECT_NEAR(veil->alphaCounter, 0.76f, 0.001f);
    EXPECT_EQ(CountOf<kw::fader>(), 1);
    // A white screen under the veil keeps about a quarter of its light.
    plat::Screen().Fill(plat::MakePixel(255, 255, 255, 255));
    veil->Update(nullptr);
    EXPECT_NEAR(kwtest::ScreenPixel(100, 100).r, 61, 3);
}

}  // namespace
