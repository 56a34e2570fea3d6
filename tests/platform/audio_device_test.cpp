// The mixer behind a real SDL device (SDL's "dummy" driver: it calls back at
// the real pace and plays nothing): the callback and the stream decoder
// thread move the channels, and a device that stops calling back hands time
// over to the clock so that nothing waits for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "tests/platform/audio_ogg_fixture.h"

namespace ai = plat::audio_internal;

namespace {

// The device runs on its own thread in real time, so these tests poll against a deadline or
// compare positions with wide margins instead of expecting exact frames.
class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the bytes are encoded once and outlive each test; the asset is registered by
        // pointer and size.
        static const std::vector<unsigned char> tone = kwtest::MakeOgg(8820, 440, 0.5, 2);  // 0.2 s
        plat::RegisterAsset("devicetest_tone.ogg", tone.data(), tone.size());
        // A skip in SetUp leaves out the test body, but TearDown still runs and selects the silent
        // driver.
        if (!ai::OpenDeviceForTest("dummy")) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
    }
    void TearDown() override {
        // The threshold outlives a test, so a test that sets it to 0 would otherwise make later
        // loads stream too.
        ai::SetStreamThreshold(ai::DEFAULT_STREAM_THRESHOLD);
        EXPECT_TRUE(plat::SetAudioDriver("silent"));
    }
    // Polls until the channel has ended; false after `seconds` of real time.
    static bool EndsWithin(const plat::Channel& ch, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The channel is asked before the deadline, so one that ends during the last sleep still
        // counts as ended.
        while (plat::ChannelPlaying(ch)) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(AudioDevice, TheDeviceMovesDecodedAndStreamedChannels) {
    EXPECT_EQ(plat::CurrentAudioDriver(), "dummy");
    plat::Sound decoded = plat::LoadSound("incbin::devicetest_tone.ogg");
    // The threshold acts at load time: the sound loaded above stays decoded, the two loaded below
    // are streamed.
    ai::SetStreamThreshold(0);
    plat::Sound streamed = plat::LoadSound("incbin::devicetest_tone.ogg");
    plat::Sound streamed_loop = plat::LoadSound("incbin::devicetest_tone.ogg", plat::SOUND_LOOP);
    ASSERT_TRUE(ai::SoundIsStreamed(streamed));

    plat::Channel a = plat::PlaySound(decoded, nullptr);
    plat::Channel b = plat::PlaySound(streamed, nullptr);
    plat::Channel c = plat::PlaySound(streamed_loop, nullptr);
    // The headless clock does not move a device's channels.
    plat::AdvanceSilentAudio(10.0);
    // Ten seconds would end this 0.2 s sound many times over, so a channel still playing shows
    // that the call left it alone.
    EXPECT_TRUE(plat::ChannelPlaying(a));
    EXPECT_TRUE(EndsWithin(a, 5.0));
    EXPECT_TRUE(EndsWithin(b, 5.0)) << "the stream decoder fed the channel to its end";
    EXPECT_EQ(ai::ChannelPosition(b), 8820.0);
    EXPECT_TRUE(plat::ChannelPlaying(c));
    // A streamed loop's position keeps counting across the seam instead of wrapping. 300 ms is
    // about 13230 frames at 44100 Hz, so asking for 4410 leaves room for uneven callbacks.
    const double before = ai::ChannelPosition(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(ai::ChannelPosition(c), before + 4410) << "the looping stream runs on past its end";
    EXPECT_TRUE(plat::ChannelPlaying(c));
    // Playing again restarts it, also on a device.
    plat::PlaySound(streamed_loop, c);
    // The callback may already have moved the channel again, so the check allows up to 0.1 s of
    // progress rather than expecting 0.
    EXPECT_LT(ai::ChannelPosition(c), 4410.0);
}

TEST_F(AudioDevice, AStreamedLoopFollowsItsIntro) {
    ai::SetStreamThreshold(0);
    plat::Sound intro = plat::LoadSound("incbin::devicetest_tone.ogg");
    plat::Sound loop = plat::LoadSound("incbin::devicetest_tone.ogg", plat::SOUND_LOOP);
    plat::Channel ch = plat::PlaySound(intro, nullptr);
    plat::QueueSound(loop, ch);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The change of sound happens away from this thread, so it is polled for; the assertion after
    // the loop tells a change from a timeout.
    while (ai::ChannelSound(ch) != loop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(ai::ChannelSound(ch), loop);
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    const double at = ai::ChannelPosition(ch);
    // 400 ms is about 17640 frames, twice the 8820 asked for below.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(ai::ChannelPosition(ch), at + 8820) << "the loop plays on past its own length";
}

TEST_F(AudioDevice, ADeviceThatStopsCallingBackHandsTimeToTheClock) {
    plat::Sound s = plat::LoadSound("incbin::devicetest_tone.ogg");
    // Held before the sound starts, so no callback can move the channel and only the clock can end
    // it.
    ai::HoldDeviceForTest(true);
    plat::Channel ch = plat::PlaySound(s, nullptr);
    // A non-fatal check, so that the hold is released below even when it fails.
    EXPECT_TRUE(EndsWithin(ch, 5.0)) << "a waiting screen would hang here";
    ai::HoldDeviceForTest(false);
}

TEST(AudioSilentDriver, OnARealRunTheClockMovesTheChannels) {
    ASSERT_TRUE(plat::SetAudioDriver("silent"));
    static const std::vector<unsigned char> tone = kwtest::MakeOgg(4410);  // 0.1 s
    plat::RegisterAsset("devicetest_short.ogg", tone.data(), tone.size());
    plat::Sound s = plat::LoadSound("incbin::devicetest_short.ogg");
    // From here real time moves the silent driver's channels, with no call to AdvanceSilentAudio.
    ai::UseWallClockForTest(true);
    plat::Channel ch = plat::PlaySound(s, nullptr);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (plat::ChannelPlaying(ch) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(plat::ChannelPlaying(ch)) << "waiting for the end of a piece would hang";
    ai::UseWallClockForTest(false);
    // Back on the headless clock, only AdvanceSilentAudio moves it.
    plat::PlaySound(s, ch);
    // Longer than the 0.1 s sound, so it would have ended if real time still counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    plat::AdvanceSilentAudio(0.1);
    EXPECT_FALSE(plat::ChannelPlaying(ch));
}

}  // namespace
