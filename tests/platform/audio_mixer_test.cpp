// The mixer on the headless clock: channel states, timing, rate, volume,
// looping, streaming and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "support/temp_dir.h"
#include "tests/platform/audio_ogg_fixture.h"

namespace ai = plat::audio_internal;

namespace {

constexpr long kShortFrames = 22050;  // half a second

// With the silent driver nothing moves by itself: a test either passes time with
// AdvanceSilentAudio or pulls samples with Mix, and both move a channel's position. That makes
// exact frame counts and sample comparisons possible.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::SetAudioDriver("silent"));
        // Set before each test as well as after, so a sound loads decoded unless the test lowers
        // the threshold itself.
        ai::SetStreamThreshold(ai::DEFAULT_STREAM_THRESHOLD);
        static const std::vector<unsigned char> short_tone = kwtest::MakeOgg(kShortFrames, 441.0, 0.5);
        static const std::vector<unsigned char> stereo = kwtest::MakeOgg(8000, 300.0, 0.4, 2);
        // 11025 frames at 22050 Hz last half a second, as long as the short tone but with half its
        // frames.
        static const std::vector<unsigned char> slow = kwtest::MakeOgg(11025, 441.0, 0.5, 1, 22050);
        // A copy that tests can write to disk or damage while the registered bytes stay as they
        // are.
        short_tone_ = short_tone;
        plat::RegisterAsset("mixertest_short.ogg", short_tone.data(), short_tone.size());
        plat::RegisterAsset("mixertest_stereo.ogg", stereo.data(), stereo.size());
        plat::RegisterAsset("mixertest_22k.ogg", slow.data(), slow.size());
    }
    void TearDown() override { ai::SetStreamThreshold(ai::DEFAULT_STREAM_THRESHOLD); }

    // Returns interleaved stereo, two floats per frame, whatever the sound's own channel count.
    // The call also moves the channel on, so successive calls give successive stretches of the
    // sound.
    std::vector<float> Mix(const plat::Channel& ch, int frames) {
        std::vector<float> out(std::size_t(frames) * 2);
        ai::MixChannelFrames(ch, out.data(), frames);
        return out;
    }
    // The largest absolute sample; 0 means complete silence.
    static double Peak(const std::vector<float>& v) {
        double p = 0;
        for (float x : v) p = std::max(p, double(std::fabs(x)));
        return p;
    }

    std::vector<unsigned char> short_tone_;
};

TEST_F(Mixer, LoadsDecodedSoundsWithTheirLengthAndRejectsWhatDoesNotOpen) {
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(ai::SoundIsStreamed(s));
    EXPECT_EQ(ai::SoundFrames(s), kShortFrames);
    EXPECT_DOUBLE_EQ(plat::SoundLength(s), 0.5);
    // The upper-case prefix is deliberate: it must be recognised like the lower-case one.
    plat::Sound st = plat::LoadSound("INCBIN::mixertest_stereo.ogg", plat::SOUND_LOOP);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(ai::SoundFrames(st), 8000);

    EXPECT_EQ(plat::LoadSound("incbin::no-such-sound.ogg"), nullptr);
    EXPECT_EQ(plat::LoadSound("/no/such/file.ogg"), nullptr);
    EXPECT_EQ(plat::SoundLength(nullptr), 0.0);

    kwtest::TempDir dir;
    const std::string path = dir.path() + "/tone.ogg";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before LoadSound opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(short_tone_.data()),
                                                std::streamsize(short_tone_.size()));
    plat::Sound from_file = plat::LoadSound(path);
    ASSERT_NE(from_file, nullptr);
    EXPECT_EQ(ai::SoundFrames(from_file), kShortFrames);
}

TEST_F(Mixer, DamagedOggGivesNoSound) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> flipped = short_tone_;
    // XOR with a non-zero mask changes each of the 40 bytes for certain, whatever it held.
    for (std::size_t i = flipped.size() / 2; i < flipped.size() / 2 + 40; ++i) flipped[i] ^= 0x5A;
    std::vector<unsigned char> headers_only(short_tone_.begin(), short_tone_.begin() + 60);
    std::vector<unsigned char> text = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
    std::vector<Case> cases = {{"bytes flipped in the middle", flipped},
                               {"cut inside the headers", headers_only},
                               {"not an Ogg file", text}};
    for (const Case& c : cases) {
        // Keeps the registered bytes alive after the test. When the outer vector grows, the inner
        // vectors are moved and their buffers stay where they are, so pointers registered earlier
        // remain valid.
        static std::vector<std::vector<unsigned char>> keep;
        keep.push_back(c.bytes);
        // The count after the push gives each case its own asset name, so no case loads the bytes
        // of another.
        std::string name = std::string("mixertest_damaged_") + std::to_string(keep.size()) + ".ogg";
        plat::RegisterAsset(name, keep.back().data(), keep.back().size());
        EXPECT_EQ(plat::LoadSound("incbin::" + name), nullptr) << c.what;
        // Streaming must reject the same damage at load time, not first when the sound plays.
        ai::SetStreamThreshold(0);
        EXPECT_EQ(plat::LoadSound("incbin::" + name), nullptr) << c.what << " (streamed)";
        ai::SetStreamThreshold(ai::DEFAULT_STREAM_THRESHOLD);
    }
}

TEST_F(Mixer, OneShotEndsAfterItsLengthOfSilentTime) {
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg");
    plat::Channel ch = plat::AllocChannel();
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    plat::PlaySound(s, ch);
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    // Each step is 735 frames at 44100 Hz: 29 steps make 21315, short of 22050, and the thirtieth
    // lands on the length, which already counts as ended.
    for (int i = 0; i < 29; ++i) plat::AdvanceSilentAudio(1.0 / 60);  // 0.483 s
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    plat::AdvanceSilentAudio(1.0 / 60);  // 0.5 s
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    // Once ended, it stays ended.
    plat::AdvanceSilentAudio(1.0);
    EXPECT_FALSE(plat::ChannelPlaying(ch));
}

TEST_F(Mixer, PlayingAgainRestartsFromTheBeginningAlsoWhenPaused) {
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg");
    // Given no channel, PlaySound picks one and returns it; given one, it returns that same
    // channel, as checked further down.
    plat::Channel ch = plat::PlaySound(s, nullptr);
    ASSERT_NE(ch, nullptr);
    plat::AdvanceSilentAudio(0.3);
    EXPECT_NEAR(ai::ChannelPosition(ch), 0.3 * 44100, 1.0);
    EXPECT_EQ(plat::PlaySound(s, ch), ch);
    EXPECT_EQ(ai::ChannelPosition(ch), 0.0);
    // A restart gives the full length again.
    plat::AdvanceSilentAudio(0.45);
    // Without the restart the total would be 0.75 s, past the end of the half-second sound.
    EXPECT_TRUE(plat::ChannelPlaying(ch));

    plat::PauseChannel(ch);
    EXPECT_TRUE(plat::ChannelPlaying(ch)) << "a paused channel counts as playing";
    plat::AdvanceSilentAudio(1.0);
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    EXPECT_NEAR(ai::ChannelPosition(ch), 0.45 * 44100, 1.0) << "paused time does not count";
    plat::PlaySound(s, ch);
    EXPECT_EQ(ai::ChannelPosition(ch), 0.0);
    EXPECT_FALSE(Peak(Mix(ch, 256)) == 0.0) << "the restart is not left paused";
}

TEST_F(Mixer, PauseHoldsResumeContinuesStopEnds) {
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg");
    plat::Channel ch = plat::PlaySound(s, plat::AllocChannel());
    plat::AdvanceSilentAudio(0.2);
    plat::PauseChannel(ch);
    EXPECT_EQ(Peak(Mix(ch, 512)), 0.0) << "a paused channel is silent";
    plat::ResumeChannel(ch);
    // 0.2 s and 0.29 s make 0.49 s, just short of the end; the next 0.02 s passes it. The mix made
    // while paused must not have used up any of that time.
    plat::AdvanceSilentAudio(0.29);
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    plat::AdvanceSilentAudio(0.02);
    EXPECT_FALSE(plat::ChannelPlaying(ch));

    plat::PlaySound(s, ch);
    // Stopping differs from pausing: the channel no longer counts as playing, and resuming it has
    // no effect.
    plat::StopChannel(ch);
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    plat::ResumeChannel(ch);
    EXPECT_FALSE(plat::ChannelPlaying(ch)) << "resume does not bring back a stopped sound";
    EXPECT_EQ(Peak(Mix(ch, 512)), 0.0);

    // Cue prepares the sound paused.
    plat::CueSound(s, ch);
    // A cued sound counts as playing although its position stays at 0 until ResumeChannel.
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    plat::AdvanceSilentAudio(1.0);
    EXPECT_EQ(ai::ChannelPosition(ch), 0.0);
    plat::ResumeChannel(ch);
    plat::AdvanceSilentAudio(0.1);
    EXPECT_NEAR(ai::ChannelPosition(ch), 0.1 * 44100, 1.0);
}

TEST_F(Mixer, LoopingSoundStaysPlayingAndRateScalesTime) {
    plat::Sound loop = plat::LoadSound("incbin::mixertest_short.ogg", plat::SOUND_LOOP);
    plat::Channel ch = plat::PlaySound(loop, nullptr);
    // Ten seconds, or twenty passes through the sound. A decoded loop's position wraps, so it
    // stays below the sound's length.
    for (int i = 0; i < 600; ++i) plat::AdvanceSilentAudio(1.0 / 60);
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    EXPECT_LT(ai::ChannelPosition(ch), double(kShortFrames));

    // Half rate: the half-second sound lasts a second.
    plat::Sound once = plat::LoadSound("incbin::mixertest_short.ogg");
    plat::Channel slow = plat::AllocChannel();
    // The rate belongs to the channel and is set before the sound starts, so PlaySound must keep
    // it.
    plat::SetChannelRate(slow, 0.5f);
    plat::PlaySound(once, slow);
    // At half rate 0.98 s uses 0.49 s of the sound; the further 0.03 s brings it to 0.505 s, past
    // the end.
    plat::AdvanceSilentAudio(0.98);
    EXPECT_TRUE(plat::ChannelPlaying(slow));
    plat::AdvanceSilentAudio(0.03);
    EXPECT_FALSE(plat::ChannelPlaying(slow));

    // A file at 22.05 kHz plays at its own speed: 11025 frames last half a second.
    plat::Sound low = plat::LoadSound("incbin::mixertest_22k.ogg");
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(ai::SoundRate(low), 22050);
    plat::Channel lch = plat::PlaySound(low, nullptr);
    // If the frames were counted at 44100 Hz, the sound would already be over after 0.25 s.
    plat::AdvanceSilentAudio(0.49);
    EXPECT_TRUE(plat::ChannelPlaying(lch));
    plat::AdvanceSilentAudio(0.02);
    EXPECT_FALSE(plat::ChannelPlaying(lch));
}

TEST_F(Mixer, VolumeScalesTheMixedSamples) {
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg");
    plat::Channel full = plat::PlaySound(s, nullptr);
    plat::Channel half = plat::AllocChannel();
    // Volume, like rate, is set on an idle channel and must survive the PlaySound that follows.
    plat::SetChannelVolume(half, 0.5f);
    plat::PlaySound(s, half);
    plat::Channel mute = plat::AllocChannel();
    plat::SetChannelVolume(mute, -3.0f);  // clamped to 0
    plat::PlaySound(s, mute);
    // Each channel starts at frame 0 and is mixed alone, so equal indexes in the three buffers
    // refer to the same moment of the sound.
    auto a = Mix(full, 2000);
    auto b = Mix(half, 2000);
    auto c = Mix(mute, 2000);
    EXPECT_GT(Peak(a), 0.3);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_FLOAT_EQ(b[i], a[i] * 0.5f) << i;
        ASSERT_EQ(c[i], 0.0f);
    }
    // Mono sounds reach both sides alike.
    for (std::size_t i = 0; i < a.size(); i += 2) ASSERT_EQ(a[i], a[i + 1]);
    // Mixing moves the channel on like time does.
    EXPECT_DOUBLE_EQ(ai::ChannelPosition(full), 2000.0);
}

TEST_F(Mixer, HalfRateInterpolatesBetweenSamples) {
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg");
    plat::Channel normal = plat::PlaySound(s, nullptr);
    plat::Channel slow = plat::AllocChannel();
    plat::SetChannelRate(slow, 0.5f);
    plat::PlaySound(s, slow);
    auto a = Mix(normal, 1000);
    auto b = Mix(slow, 2000);
    // Output frame 2i falls on source frame i, and frame 2i + 1 halfway to the next. For i = 1,
    // b[4] equals a[2] and b[6] is the mean of a[2] and a[4]. The bound keeps a[2 * i + 2] inside
    // the buffer.
    for (int i = 0; i + 1 < 1000; ++i) {
        ASSERT_FLOAT_EQ(b[4 * i], a[2 * i]) << i;
        ASSERT_NEAR(b[4 * i + 2], 0.5f * (a[2 * i] + a[2 * i + 2]), 1e-6) << i;
    }
    // 2000 output frames at half rate use up 1000 source frames.
    EXPECT_DOUBLE_EQ(ai::ChannelPosition(slow), 1000.0);
}

TEST_F(Mixer, DecodedLoopJoinsItsEndToItsStartSampleExactly) {
    plat::Sound once = plat::LoadSound("incbin::mixertest_stereo.ogg");
    plat::Sound loop = plat::LoadSound("incbin::mixertest_stereo.ogg", plat::SOUND_LOOP);
    // One full pass of the one-shot sound is the reference for every pass of the loop.
    auto one = Mix(plat::PlaySound(once, nullptr), 8000);
    plat::Channel ch = plat::PlaySound(loop, nullptr);
    std::vector<float> got;
    // The chunks add up to 36100 frames, about four and a half passes. The first seven give 7777
    // frames, so the eighth, of 1259, runs across the seam at 8000.
    for (int k = 0; k < 25; ++k) {  // odd chunk sizes cross the seam mid-buffer
        auto part = Mix(ch, 1000 + 37 * k);
        got.insert(got.end(), part.begin(), part.end());
    }
    // Guards the comparison below: it must cover more than three passes to mean anything.
    ASSERT_GT(got.size(), 2u * 8000 * 3);
    for (std::size_t f = 0; f < got.size() / 2; ++f) {
        std::size_t src = f % 8000;
        ASSERT_EQ(got[2 * f], one[2 * src]) << f;
        ASSERT_EQ(got[2 * f + 1], one[2 * src + 1]) << f;
    }
    EXPECT_TRUE(plat::ChannelPlaying(ch));
}

TEST_F(Mixer, StreamedSoundsPlayTheSameSamplesAndLoopSeamlessly) {
    plat::Sound decoded = plat::LoadSound("incbin::mixertest_stereo.ogg");
    // Only loading looks at the threshold, so it can go back to its default straight after the two
    // loads while both sounds stay streamed.
    ai::SetStreamThreshold(0);
    plat::Sound streamed = plat::LoadSound("incbin::mixertest_stereo.ogg", plat::SOUND_LOOP);
    plat::Sound streamed_once = plat::LoadSound("incbin::mixertest_stereo.ogg");
    ai::SetStreamThreshold(ai::DEFAULT_STREAM_THRESHOLD);
    ASSERT_TRUE(ai::SoundIsStreamed(streamed));
    EXPECT_EQ(ai::SoundFrames(streamed), 8000);
    auto one = Mix(plat::PlaySound(decoded, nullptr), 8000);

    plat::Channel ch = plat::PlaySound(streamed, nullptr);
    // Before its decoder has run, a stream waits at its start instead of skipping.
    EXPECT_EQ(Peak(Mix(ch, 500)), 0.0);
    // Had the position moved during the silence, the first 500 frames would be lost and the
    // comparison below would be out of step.
    EXPECT_EQ(ai::ChannelPosition(ch), 0.0);
    std::vector<float> got;
    for (int k = 0; k < 40; ++k) {
        // No decoder thread is relied on here: the test decodes by hand before each mix. A mix
        // that ran short would put silence into the output and break the match.
        ai::PumpStreams();
        auto part = Mix(ch, 997);
        got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_GT(got.size(), 2u * 8000 * 4);
    // 40 chunks of 997 frames make 39880, nearly five passes, and frame f must equal frame f %
    // 8000 of the decoded sound.
    for (std::size_t f = 0; f < got.size() / 2; ++f) {
        std::size_t src = f % 8000;
        ASSERT_EQ(got[2 * f], one[2 * src]) << f;
        ASSERT_EQ(got[2 * f + 1], one[2 * src + 1]) << f;
    }

    // Playing again restarts the stream at its beginning.
    plat::PlaySound(streamed, ch);
    // The restart needs fresh decoding, and nothing decoded before it may be heard: the first 100
    // frames must be those of the beginning.
    ai::PumpStreams();
    auto again = Mix(ch, 100);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(again[i], one[i]) << i;

    // A one-shot stream ends at its length.
    plat::Channel oc = plat::PlaySound(streamed_once, nullptr);
    // Eight rounds of 1000 frames reach the end. The limit of ten turns a stream that never ends
    // into a failed check instead of a hang.
    for (int k = 0; k < 10 && plat::ChannelPlaying(oc); ++k) {
        ai::PumpStreams();
        Mix(oc, 1000);
    }
    EXPECT_FALSE(plat::ChannelPlaying(oc));
    EXPECT_EQ(ai::ChannelPosition(oc), 8000.0);

    // On the silent clock a stream ends by time like any sound.
    plat::Channel sc = plat::PlaySound(streamed_once, nullptr);
    // One frame short of the 8000; the next two frames pass the end. PumpStreams is not called, so
    // the time counts even with nothing decoded.
    plat::AdvanceSilentAudio(7999.0 / 44100);
    EXPECT_TRUE(plat::ChannelPlaying(sc));
    plat::AdvanceSilentAudio(2.0 / 44100);
    EXPECT_FALSE(plat::ChannelPlaying(sc));
}

TEST_F(Mixer, ALinedUpSoundFollowsOnTheSampleTheFirstEnds) {
    plat::Sound intro = plat::LoadSound("incbin::mixertest_short.ogg");  // 22050 frames, mono
    plat::Sound loop = plat::LoadSound("incbin::mixertest_stereo.ogg", plat::SOUND_LOOP);  // 8000 frames
    // Each sound mixed alone gives the samples that the joined output must repeat.
    auto a = Mix(plat::PlaySound(intro, nullptr), 22050);
    auto b = Mix(plat::PlaySound(loop, nullptr), 8000);

    // The decoded and the streamed pair must both join exactly, and both are held against the same
    // decoded references.
    for (bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "decoded");
        plat::Sound i = intro, l = loop;
        if (streamed) {
            ai::SetStreamThreshold(0);
            i = plat::LoadSound("incbin::mixertest_short.ogg");
            l = plat::LoadSound("incbin::mixertest_stereo.ogg", plat::SOUND_LOOP);
            ai::SetStreamThreshold(ai::DEFAULT_STREAM_THRESHOLD);
            ASSERT_TRUE(ai::SoundIsStreamed(i));
        }
        plat::Channel ch = plat::PlaySound(i, nullptr);
        plat::QueueSound(l, ch);
        std::vector<float> got;
        // Runs until the intro and at least three passes of the loop are mixed. After 19 chunks of
        // 1111 frames the position is 21109, so the twentieth contains the join at 22050.
        while (got.size() < 2u * (22050 + 3 * 8000)) {
            // Pumped before each mix, so decoded samples of the follower are ready when the intro
            // runs out inside a chunk.
            if (streamed) ai::PumpStreams();
            auto part = Mix(ch, 1111);
            got.insert(got.end(), part.begin(), part.end());
        }
        // The left side is enough for the intro, since a mono sound is the same on both sides.
        for (std::size_t f = 0; f < 22050; ++f) ASSERT_EQ(got[2 * f], a[2 * f]) << f;
        for (std::size_t f = 22050; f < got.size() / 2; ++f) {
            // Frame 22050 maps to frame 0 of the loop, so a single lost or added frame at the join
            // would fail.
            std::size_t src = (f - 22050) % 8000;
            ASSERT_EQ(got[2 * f], b[2 * src]) << f;
            ASSERT_EQ(got[2 * f + 1], b[2 * src + 1]) << f;
        }
        EXPECT_EQ(ai::ChannelSound(ch), l);
        EXPECT_TRUE(plat::ChannelPlaying(ch));
    }

    // On the silent clock the follower takes the time left over.
    plat::Channel ch = plat::PlaySound(intro, nullptr);
    plat::QueueSound(loop, ch);
    // 22150 frames pass: the intro takes 22050 and the loop gets the remaining 100.
    plat::AdvanceSilentAudio(22150.0 / 44100);
    EXPECT_EQ(ai::ChannelSound(ch), loop);
    EXPECT_NEAR(ai::ChannelPosition(ch), 100.0, 1e-6);
    // Playing, cueing or stopping drops what was lined up.
    plat::PlaySound(intro, ch);
    plat::QueueSound(loop, ch);
    // 0.6 s is longer than the intro. Had the loop stayed lined up, it would have taken over and
    // the channel would still be playing.
    plat::PlaySound(intro, ch);
    plat::AdvanceSilentAudio(0.6);
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    plat::PlaySound(intro, ch);
    plat::QueueSound(loop, ch);
    plat::StopChannel(ch);
    // Neither the stopped intro nor the loop lined up behind it may come back on resume.
    plat::ResumeChannel(ch);
    plat::AdvanceSilentAudio(0.6);
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    // With nothing playing, a lined-up sound starts at once.
    plat::QueueSound(intro, ch);
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    EXPECT_EQ(ai::ChannelSound(ch), intro);
}

TEST_F(Mixer, MissingSoundsAndChannelsDoNothing) {
    plat::Channel ch = plat::AllocChannel();
    // Even without a sound, the caller gets its own channel back, still idle.
    EXPECT_EQ(plat::PlaySound(nullptr, ch), ch);
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    plat::CueSound(nullptr, ch);
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    // A default-constructed Channel stands for having no channel, and each call below must accept
    // it.
    plat::Channel none;
    plat::PauseChannel(none);
    plat::ResumeChannel(none);
    plat::StopChannel(none);
    plat::SetChannelVolume(none, 0.5f);
    plat::SetChannelRate(none, 2.0f);
    EXPECT_FALSE(plat::ChannelPlaying(none));
    // A NaN taken as the rate would spread into the position, and the comparison at the end would
    // then fail.
    plat::SetChannelVolume(ch, std::nanf(""));
    plat::SetChannelRate(ch, std::nanf(""));
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg");
    plat::PlaySound(s, ch);
    plat::AdvanceSilentAudio(0.25);
    EXPECT_NEAR(ai::ChannelPosition(ch), 0.25 * 44100, 1.0) << "NaN rate was ignored";
}

TEST_F(Mixer, ManyChannelsPlayAtOnceAndFreedChannelsAreReused) {
    plat::Sound s = plat::LoadSound("incbin::mixertest_short.ogg", plat::SOUND_LOOP);
    // Other channels may already be in use, so the test compares with this count rather than with
    // 0.
    const int before = ai::ChannelsInUse();
    {
        // The vector holds the handles; leaving the block destroys them, and their channels must
        // then no longer count as in use.
        std::vector<plat::Channel> chans;
        for (int i = 0; i < 100; ++i) chans.push_back(plat::PlaySound(s, nullptr));
        EXPECT_EQ(ai::ChannelsInUse(), before + 100);
        // Two seconds are four passes of the loop, so no channel ends and all remain at the same
        // position.
        plat::AdvanceSilentAudio(2.0);
        for (auto& c : chans) ASSERT_TRUE(plat::ChannelPlaying(c));
        std::vector<float> out(2 * 256);
        // MixFrames sums all channels. A hundred equal tones in step, each peaking above 0.3,
        // would add up to far more than 1 without the clamp.
        ai::MixFrames(out.data(), 256);
        for (float x : out) ASSERT_LE(std::fabs(x), 1.0f) << "the sum is clamped";
    }
    EXPECT_EQ(ai::ChannelsInUse(), before);
}

TEST_F(Mixer, DriverListEndsWithSilentWhichAlwaysStarts) {
    auto drivers = plat::AudioDrivers();
    ASSERT_FALSE(drivers.empty());
    EXPECT_EQ(drivers.back(), "silent");
    // SDL's disk driver writes to a file and its dummy driver plays nothing, so neither belongs in
    // a list of outputs to choose from.
    for (const auto& d : drivers) {
        EXPECT_NE(d, "disk");
        EXPECT_NE(d, "dummy");
    }
    // An unknown name is refused with false, and the silent driver must still start afterwards.
    EXPECT_FALSE(plat::SetAudioDriver("no-such-driver"));
    EXPECT_TRUE(plat::SetAudioDriver("silent"));
    EXPECT_EQ(plat::CurrentAudioDriver(), "silent");
}

}  // namespace
