// The sound unit: start-up, the 54 effects on their own channels, and the
// numbers the game plays them by.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/sound.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "platform/display.h"
#include "platform/system.h"
#include "tests/platform/audio_ogg_fixture.h"

namespace ai = plat::audio_internal;

namespace {

class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override {
        plat::RegisterBuiltInAssets();
        kw::InitSoundUnit();
    }
    void TearDown() override { kw::ResetGameState(); }

    static kw::SoundFX& Fx(int n) {
        auto o = kw::sound_list.ValueAtIndex(n - 1);
        auto* fx = dynamic_cast<kw::SoundFX*>(o.get());
        EXPECT_NE(fx, nullptr) << n;
        return *fx;
    }
    static int PlayingCount() {
        int k = 0;
        for (int n = 1; n <= kw::SoundFX::TOTALSOUNDS; ++n) k += plat::ChannelPlaying(Fx(n).channel) ? 1 : 0;
        return k;
    }
};

TEST_F(SoundEffects, StartUpLoadsAllFiftyFourInOrderWithTheirOwnChannels) {
    EXPECT_EQ(plat::CurrentAudioDriver(), "silent");  // headless: the silent driver
    ASSERT_NE(kw::music, nullptr);
    ASSERT_EQ(kw::sound_list.Count(), kw::SoundFX::TOTALSOUNDS);
    for (int n = 1; n <= kw::SoundFX::TOTALSOUNDS; ++n) {
        kw::SoundFX& fx = Fx(n);
        ASSERT_NE(fx.soundContainer, nullptr) << n;
        ASSERT_NE(fx.channel, nullptr) << n;
        EXPECT_NE(fx.channel, kw::music->musicChannel);
        for (int m = 1; m < n; ++m) ASSERT_NE(Fx(m).channel, fx.channel);
    }
    EXPECT_EQ(PlayingCount(), 0);
    // A second start-up replaces the list instead of growing it.
    kw::InitSoundUnit();
    EXPECT_EQ(kw::sound_list.Count(), kw::SoundFX::TOTALSOUNDS);
}

TEST_F(SoundEffects, LoopingEffectsPlayOnAndOneShotsEnd) {
    for (int n = 1; n <= kw::SoundFX::TOTALSOUNDS; ++n) kw::SoundFX::Play(n);
    EXPECT_EQ(PlayingCount(), kw::SoundFX::TOTALSOUNDS) << "every effect has a channel of its own";
    for (int i = 0; i < 60 * 5; ++i) plat::AdvanceSilentAudio(1.0 / 60);
    for (int n = 1; n <= kw::SoundFX::TOTALSOUNDS; ++n) {
        const bool loops = n == 18 || n == 29 || n == 39 || n == 52;
        EXPECT_EQ(plat::ChannelPlaying(Fx(n).channel), loops) << "effect " << n;
    }
    kw::SoundFX::StopAll();
    for (int n : {18, 29, 39, 52}) {
        EXPECT_TRUE(ai::ChannelPaused(Fx(n).channel)) << n;
    }
    const double held = ai::ChannelPosition(Fx(29).channel);
    plat::AdvanceSilentAudio(0.5);
    EXPECT_EQ(ai::ChannelPosition(Fx(29).channel), held) << "a stopped effect stays silent";
}

TEST_F(SoundEffects, NumbersOutsideTheRangeDoNothing) {
    for (int n : {0, 55, -1, 1000, -2147483647 - 1}) {
        kw::SoundFX::Play(n);
        kw::SoundFX::Cue(n);
        kw::SoundFX::Stop(n);
    }
    EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(SoundEffects, PlayRestartsAndStopThenPlayStartsAfresh) {
    // Effect 6 played twice in a frame: one playing, from its start.
    kw::SoundFX::Play(6);
    plat::AdvanceSilentAudio(0.1);
    kw::SoundFX::Play(6);
    EXPECT_EQ(ai::ChannelPosition(Fx(6).channel), 0.0);
    // Two different effects in one frame are both heard.
    kw::SoundFX::Play(9);
    EXPECT_TRUE(plat::ChannelPlaying(Fx(6).channel));
    EXPECT_TRUE(plat::ChannelPlaying(Fx(9).channel));

    // The count-up loop: stopped, then played again from its beginning.
    kw::SoundFX::Play(18);
    plat::AdvanceSilentAudio(0.25);
    EXPECT_GT(ai::ChannelPosition(Fx(18).channel), 0.0);
    kw::SoundFX::Stop(18);
    EXPECT_TRUE(ai::ChannelPaused(Fx(18).channel));
    plat::AdvanceSilentAudio(0.25);
    kw::SoundFX::Play(18);
    EXPECT_FALSE(ai::ChannelPaused(Fx(18).channel));
    EXPECT_EQ(ai::ChannelPosition(Fx(18).channel), 0.0);
    plat::AdvanceSilentAudio(0.1);
    EXPECT_NEAR(ai::ChannelPosition(Fx(18).channel), 0.1 * 44100, 1.0);

    // Cue leaves the effect waiting at its start.
    kw::SoundFX::Cue(20);
    EXPECT_TRUE(ai::ChannelPaused(Fx(20).channel));
    EXPECT_EQ(ai::ChannelPosition(Fx(20).channel), 0.0);
}

// Only the 54 effects in the asset registry, all of them one short sound
// but `damaged`, whose stream is broken in its middle.
void RegisterEffectsWithOneDamaged(int damaged) {
    plat::ClearAssetRegistry();
    static const std::vector<unsigned char> good = kwtest::MakeOgg(2000);
    static std::vector<unsigned char> bad = [] {
        std::vector<unsigned char> b = good;
        for (std::size_t i = b.size() / 2; i < b.size() / 2 + 64; ++i) b[i] ^= 0xA5;
        return b;
    }();
    for (int n = 1; n <= 54; ++n) {
        const std::string name = "kwsound" + std::to_string(n) + ".ogg";
        plat::RegisterAsset(name, n == damaged ? bad.data() : good.data(), good.size());
    }
}

TEST(SoundEffectsSetup, AMissingOrDamagedEffectIsARuntimeErrorNamingIt) {
    // In a child process: the registry is emptied there only.
    EXPECT_EXIT(
        {
            RegisterEffectsWithOneDamaged(7);
            std::exit(plat::RunProgram([] { kw::InitSoundUnit(); }));
        },
        ::testing::ExitedWithCode(255), "kwsound7\\.ogg");
    EXPECT_EXIT(
        {
            plat::ClearAssetRegistry();
            std::exit(plat::RunProgram([] { kw::InitSoundUnit(); }));
        },
        ::testing::ExitedWithCode(255), "kwsound1\\.ogg");
}

// The game's own start: the effects decode on a worker while start-up goes on.
class SoundEffectsOnAWorker : public ::testing::Test {
protected:
    void SetUp() override { plat::RegisterBuiltInAssets(); }
    void TearDown() override {
        kw::ResetGameState();
        plat::ClearFlipHooks();
    }
};

TEST_F(SoundEffectsOnAWorker, EveryEffectIsThereBeforeAnyPlays) {
    kw::StartSoundUnit();
    ASSERT_EQ(kw::sound_list.Count(), kw::SoundFX::TOTALSOUNDS) << "the objects and channels at once";
    // The first effect played waits for the worker: it plays.
    kw::SoundFX::Play(kw::SFX_COIN);
    auto fx = [](int n) { return dynamic_cast<kw::SoundFX*>(kw::sound_list.ValueAtIndex(n - 1).get()); };
    EXPECT_TRUE(plat::ChannelPlaying(fx(kw::SFX_COIN)->channel));
    for (int n = 1; n <= kw::SoundFX::TOTALSOUNDS; ++n) {
        ASSERT_NE(fx(n)->soundContainer, nullptr) << n;
        ASSERT_NE(fx(n)->channel, nullptr) << n;
        EXPECT_NE(fx(n)->channel, kw::music->musicChannel);
    }
    // Cued and stopped effects wait the same way.
    kw::StartSoundUnit();
    kw::SoundFX::Cue(kw::SFX_JUMP);
    EXPECT_TRUE(ai::ChannelPaused(fx(kw::SFX_JUMP)->channel));
    EXPECT_NE(fx(kw::SFX_JUMP)->soundContainer, nullptr);
}

TEST_F(SoundEffectsOnAWorker, AStartAgainOrAResetLeavesNoWorkerBehind) {
    // Started and dropped at once, many times: nothing is left running or
    // half handed over.
    for (int i = 0; i < 5; ++i) {
        kw::StartSoundUnit();
        if (i % 2) kw::ResetGameState();
    }
    kw::InitSoundUnit();
    ASSERT_EQ(kw::sound_list.Count(), kw::SoundFX::TOTALSOUNDS);
    kw::FinishLoadingSoundEffects();  // nothing on its way: returns at once
    for (int n = 1; n <= kw::SoundFX::TOTALSOUNDS; ++n)
        EXPECT_NE(dynamic_cast<kw::SoundFX*>(kw::sound_list.ValueAtIndex(n - 1).get())->soundContainer, nullptr);
}

TEST(SoundEffectsOnAWorkerSetup, ADamagedEffectStopsTheGameByItsSecondPicture) {
    // The first picture is presented; by the second one the error names the file.
    EXPECT_EXIT(
        {
            RegisterEffectsWithOneDamaged(31);
            std::exit(plat::RunProgram([] {
                kw::StartSoundUnit();
                plat::Flip();
                std::fprintf(stderr, "first picture presented\n");
                plat::Flip();
                std::fprintf(stderr, "second picture presented\n");
            }));
        },
        ::testing::ExitedWithCode(255), "first picture presented\n.*kwsound31\\.ogg");
    // An effect played before then fails the same way.
    EXPECT_EXIT(
        {
            plat::ClearAssetRegistry();
            std::exit(plat::RunProgram([] {
                kw::StartSoundUnit();
                kw::SoundFX::Play(kw::SFX_COIN);
            }));
        },
        ::testing::ExitedWithCode(255), "kwsound1\\.ogg");
}

}  // namespace
