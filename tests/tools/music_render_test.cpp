// Rendering and encoding music: exact lengths, seamless loops, an intro that
// runs into its loop without a step, loudness and headroom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/temp_dir.h"
#include "tools/music/analysis.h"
#include "tools/music/ogg_io.h"
#include "tools/music/render.h"
#include "tools/music/score.h"

namespace music = kwtools::music;

namespace {

// 105 beats a minute, four steps a beat: 6300 samples a step, 100800 a bar.
// The loop ends on a long, echoing note whose ring-out crosses the seam, and
// the intro ends on a different one, so a careless cut would show at once.
const char* kScore = R"(tempo 105
echo 3 0.4 0.5
voice lead pulse duty=50 vol=0.6 r=0.25 vib=0.2 echo=0.8
voice pad pad vol=0.3 r=0.6
voice bass triangle vol=0.8 r=0.2
voice kit drums vol=0.6
pattern inmel
  G4:4 B4 D5 F5 | E5:16 |
end
pattern mel
  C5:4 E5 G5 E5 | A5:8 G5:4 E5 | F5:4 D5 B4 G4 | C5:16 |
end
chords prog
  C:16 Am F G7 |
end
pad soft prog oct=4
bass low prog style=fifth
drums beat
  k...s...k.k.s... |
  h.h.h.h.h.h.h.h. |
end
drums later
  ....s...k.k.s... |
  ..h.h.h.h.h.h.h. |
end
section In 2
  lead: inmel
  kit: beat*2
end
section A 4
  lead: mel
  pad: soft
  bass: low
  kit: later beat*2 -
end
intro "tinyI.ogg" = In
loop "tinyL.ogg" = A
once "tinyJ.ogg" = In
)";

class MusicRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        score_ = new music::Score(music::ParseScoreText(kScore, "tiny.kwm"));
        files_ = new std::vector<music::RenderedFile>(music::RenderScore(*score_));
        dir_ = new kwtest::TempDir();
        for (const music::RenderedFile& f : *files_) {
            std::string error;
            ASSERT_TRUE(music::WriteOgg(dir_->path() + "/" + f.file, f.audio, 0.35f, &error)) << error;
        }
    }
    static void TearDownTestSuite() {
        delete files_;
        delete score_;
        delete dir_;
    }
    static const music::RenderedFile& File(const std::string& name) {
        for (const auto& f : *files_)
            if (f.file == name) return f;
        throw std::runtime_error("no " + name);
    }
    static music::Audio Decoded(const std::string& name) {
        music::Audio a;
        std::string error;
        EXPECT_TRUE(music::ReadOgg(dir_->path() + "/" + name, &a, &error)) << error;
        return a;
    }
    static music::Score* score_;
    static std::vector<music::RenderedFile>* files_;
    static kwtest::TempDir* dir_;
};
music::Score* MusicRender::score_ = nullptr;
std::vector<music::RenderedFile>* MusicRender::files_ = nullptr;
kwtest::TempDir* MusicRender::dir_ = nullptr;

TEST_F(MusicRender, LengthsAreWholeBarsAndSurviveTheEncoder) {
    ASSERT_EQ(files_->size(), 3u);
    EXPECT_EQ(File("tinyI.ogg").audio.Frames(), 2 * 100800);
    EXPECT_EQ(File("tinyL.ogg").audio.Frames(), 4 * 100800);
    // Decoded, the files are exactly as long as what was encoded: no priming
    // samples in front, no padding at the end.
    EXPECT_EQ(Decoded("tinyI.ogg").Frames(), 2 * 100800);
    EXPECT_EQ(Decoded("tinyL.ogg").Frames(), 4 * 100800);
    // A piece played once rings out after its last bar and ends in silence.
    const music::Audio j = Decoded("tinyJ.ogg");
    EXPECT_GT(j.Frames(), 2 * 100800);
    EXPECT_LE(j.Frames(), 2 * 100800 + static_cast<int64_t>(score_->tail * music::SAMPLE_RATE));
    EXPECT_LT(std::fabs(j.samples[j.samples.size() - 1]), 0.01f);
    EXPECT_LT(std::fabs(j.samples[j.samples.size() - 2]), 0.01f);
}

TEST_F(MusicRender, LoopRepeatsAsOneContinuousPerformance) {
    // Played three times over, the third pass begins exactly as the second:
    // the ring-out of a pass is the same whichever pass it follows. That is
    // why the loop file is the second pass and not the first, which begins
    // without the ring-out (and so differs).
    const std::vector<std::string> a3 = {"A", "A", "A"};
    const int64_t L = 4 * 100800;
    const std::vector<float> raw = music::RenderSections(*score_, a3, 0, 3 * L);
    double same = 0, first = 0;
    for (int64_t k = 0; k < 4000; ++k)
        for (int c = 0; c < 2; ++c) {
            const size_t i2 = static_cast<size_t>(2 * (L + k) + c), i3 = static_cast<size_t>(2 * (2 * L + k) + c);
            same = std::max(same, static_cast<double>(std::fabs(raw[i3] - raw[i2])));
            first = std::max(first, static_cast<double>(std::fabs(raw[static_cast<size_t>(2 * k + c)] - raw[i2])));
        }
    EXPECT_LT(same, 1e-3);  // below -60 dB: echoes of echoes from two passes back
    EXPECT_GT(first, 0.01);
}

TEST_F(MusicRender, LoopJoinsItsEndToItsStart) {
    // The loop's second pass: wrapping from the last sample to the first is
    // like any other step of the music, in value and in slope.
    const music::Audio& pcm = File("tinyL.ogg").audio;
    const music::Stats ps = music::Measure(pcm);
    const music::Join pj = music::MeasureJoin(pcm, pcm);
    EXPECT_LT(pj.jump, ps.step_p99);
    EXPECT_LT(pj.slope, ps.bend_p99 * 0.5);
    // The start carries the ring-out of the end: the first bar's opening is
    // not silent even though the first notes only begin there.
    double start_energy = 0;
    for (int i = 0; i < 64; ++i) start_energy += std::fabs(pcm.samples[static_cast<size_t>(i)]);
    EXPECT_GT(start_energy, 0.05);

    const music::Audio dec = Decoded("tinyL.ogg");
    const music::Stats ds = music::Measure(dec);
    const music::Join dj = music::MeasureJoin(dec, dec);
    EXPECT_LT(dj.jump, ds.step_p99);
    EXPECT_LT(dj.slope, ds.bend_p99);
    // The decoded end matches the rendered end closely (the encoder does not smear the cut).
    const int64_t n = dec.Frames();
    double err = 0;
    for (int64_t i = n - 32; i < n; ++i) err = std::max(err, std::fabs(static_cast<double>(dec.samples[static_cast<size_t>(2 * i)]) - pcm.samples[static_cast<size_t>(2 * i)]));
    EXPECT_LT(err, 0.08);
}

TEST_F(MusicRender, IntroRunsIntoTheLoopWithoutAStep) {
    const music::Audio& intro = File("tinyI.ogg").audio;
    const music::Audio& loop = File("tinyL.ogg").audio;
    const music::Stats ls = music::Measure(loop);
    const music::Join j = music::MeasureJoin(intro, loop);
    EXPECT_LT(j.jump, ls.step_p99);
    EXPECT_LT(j.slope, ls.bend_p99 * 0.5);
    EXPECT_DOUBLE_EQ(File("tinyI.ogg").gain_db, File("tinyL.ogg").gain_db);

    const music::Audio di = Decoded("tinyI.ogg"), dl = Decoded("tinyL.ogg");
    const music::Join dj = music::MeasureJoin(di, dl);
    EXPECT_LT(dj.jump, music::Measure(dl).step_p99);
    // The intro is not silent at its end: the join is made in the music, not by a fade.
    double tail = 0;
    for (int64_t i = di.Frames() - 512; i < di.Frames(); ++i) tail += std::fabs(di.samples[static_cast<size_t>(2 * i)]);
    EXPECT_GT(tail / 512.0, 0.005);
}

TEST_F(MusicRender, MasteredToTheTargetLoudnessUnderFullScale) {
    for (const char* name : {"tinyI.ogg", "tinyL.ogg", "tinyJ.ogg"}) {
        const music::Stats s = music::Measure(Decoded(name));
        EXPECT_LT(s.peak_db, -0.1) << name;
    }
    EXPECT_NEAR(music::Measure(Decoded("tinyL.ogg")).lufs, -14.0, 1.0);
    EXPECT_NEAR(music::Measure(Decoded("tinyJ.ogg")).lufs, -14.0, 1.5);
}

TEST(MusicMastering, LimiterHoldsPeaksAndLoudnessIsCalibrated) {
    // A full-scale 1 kHz sine in both channels measures 0 LUFS (-3 in one channel).
    std::vector<float> x(2 * 44100 * 3);
    for (size_t i = 0; i < x.size() / 2; ++i) x[2 * i] = x[2 * i + 1] = static_cast<float>(std::sin(2 * 3.14159265358979 * 1000.0 * static_cast<double>(i) / 44100.0));
    EXPECT_NEAR(music::IntegratedLoudness(x.data(), static_cast<int64_t>(x.size() / 2)), 0.0, 0.2);
    // Twice too loud: the limiter brings every peak under its ceiling and keeps the wave's shape.
    for (float& v : x) v *= 2.0f;
    music::Limit(&x, 0.89f);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.89f);
    EXPECT_GT(peak, 0.8f);
    EXPECT_NEAR(x[2 * 44100 + 2 * 11], 0.89f * std::sin(2 * 3.14159265358979 * 1000.0 * (44100 + 11) / 44100.0) , 0.05);
    // Silence stays silence.
    std::vector<float> z(2000, 0.0f);
    music::Limit(&z, 0.89f);
    for (float v : z) EXPECT_EQ(v, 0.0f);
    EXPECT_LT(music::IntegratedLoudness(z.data(), 1000), -100.0);
}

TEST(MusicMastering, TruePeakSeesTheWaveBetweenItsSamples) {
    // A sine at a quarter of the sample rate, sampled 45 degrees off its
    // crests: every sample reads 0.707 of the wave's real height.
    std::vector<float> x(2 * 4096);
    for (size_t i = 0; i < x.size() / 2; ++i)
        x[2 * i] = x[2 * i + 1] = static_cast<float>(0.5 * std::sin(3.14159265358979 * (0.5 * static_cast<double>(i) + 0.25)));
    const int64_t n = static_cast<int64_t>(x.size() / 2);
    float sample_peak = 0;
    for (float v : x) sample_peak = std::max(sample_peak, std::fabs(v));
    EXPECT_NEAR(sample_peak, 0.354f, 0.002f);
    EXPECT_NEAR(music::TruePeak(x.data(), n), 0.5, 0.01);
    // A slow wave has no peak between its samples: the two meters agree.
    for (size_t i = 0; i < x.size() / 2; ++i)
        x[2 * i] = x[2 * i + 1] = static_cast<float>(0.8 * std::sin(2 * 3.14159265358979 * 200.0 * static_cast<double>(i) / 44100.0));
    EXPECT_NEAR(music::TruePeak(x.data(), n), 0.8, 0.003);
    std::vector<float> z(2000, 0.0f);
    EXPECT_EQ(music::TruePeak(z.data(), 1000), 0.0);
}

TEST(MusicMastering, LimiterHoldsTheWaveBetweenItsSamplesUnderTheCeiling) {
    // The same quarter-rate sine, loud: its samples read 0.707 of its crests,
    // so a limiter that looked at the samples alone would let the crests
    // through 3 dB over the ceiling.
    std::vector<float> x(2 * 20000);
    for (size_t i = 0; i < x.size() / 2; ++i)
        x[2 * i] = x[2 * i + 1] = static_cast<float>(1.2 * std::sin(3.14159265358979 * (0.5 * static_cast<double>(i) + 0.25)));
    music::Limit(&x, 0.7f);
    const int64_t n = static_cast<int64_t>(x.size() / 2);
    // away from the ends, where the interpolation has its whole window
    EXPECT_LE(music::TruePeak(x.data() + 2 * 100, n - 200), 0.72);
    EXPECT_GT(music::TruePeak(x.data() + 2 * 100, n - 200), 0.6) << "held, not crushed";
}

}  // namespace

namespace {

// Counts upward zero crossings of the left channel over [from, from + n).
double Frequency(const std::vector<float>& x, int64_t from, int64_t n) {
    int crossings = 0;
    for (int64_t i = from + 1; i < from + n; ++i)
        if (x[static_cast<size_t>(2 * (i - 1))] < 0.0f && x[static_cast<size_t>(2 * i)] >= 0.0f) ++crossings;
    return crossings * static_cast<double>(music::SAMPLE_RATE) / static_cast<double>(n);
}

TEST(MusicSynth, NotesSoundAtTheirPitchesAndTranspose) {
    music::Score s = music::ParseScoreText(R"(tempo 105
voice tri triangle
voice sq pulse duty=25
pattern a
  A4:16 |
end
pattern c
  C5:16 |
end
section T 1
  tri: a
end
section U 1
  tri: a+12
end
section P 1
  sq: c-12
end
loop "x.ogg" = T
)", "pitch.kwm");
    struct Case { const char* section; double hz; } cases[] = {{"T", 440.0}, {"U", 880.0}, {"P", 261.63}};
    for (const auto& c : cases) {
        std::vector<float> x = music::RenderSections(s, {c.section}, 0, 100800);
        EXPECT_NEAR(Frequency(x, 22050, 44100), c.hz, 1.5) << c.section;
    }
}

}  // namespace
