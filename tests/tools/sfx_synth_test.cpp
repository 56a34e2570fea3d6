// The sound-effect synthesizer: patches, rendering, loops and the tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/sfx/audio_file.h"
#include "tools/sfx/patch.h"
#include "tools/sfx/synth.h"

namespace sfx = kwtools::sfx;

namespace {

// A parse error is recorded as a failure, but the patch is returned all the same, so the calling
// test goes on.
sfx::Patch Parse(const std::string& text) {
    sfx::Patch p;
    std::string error;
    EXPECT_TRUE(sfx::ParsePatch(text, "test.sfx", p, error)) << error;
    return p;
}

// Start and end are clamped because each step reads the sample before it and callers may pass a
// range that reaches past the data. An empty range gives 0.
double MaxStepNear(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double m = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i)
        m = std::max(m, double(std::fabs(s[i] - s[i - 1])));
    return m;
}

// The step a loop takes from its last sample back to its first, against the
// largest step within 10 ms on either side of the seam.
void ExpectSeamless(const std::vector<float>& s, double slack, const std::string& what) {
    // Guards the unsigned size() - 441 below. A failed assertion leaves only this helper; the
    // calling test carries on.
    ASSERT_GT(s.size(), 2000u);
    const double seam = std::fabs(double(s.back()) - double(s.front()));
    const double around = std::max(MaxStepNear(s, 1, 441), MaxStepNear(s, s.size() - 441, s.size()));
    // The small constant lets a nearly flat stretch through, where the largest nearby step is
    // close to zero and no multiple of it would leave any room.
    EXPECT_LE(seam, around * slack + 1e-4) << what << ": seam " << seam << ", nearby steps up to " << around;
}

TEST(SfxPatch, ReadsSettingsLayersAndArpeggios) {
    // The text also exercises what a reader must tolerate: a whole-line comment, one after a
    // value, a blank line and a carriage return before a newline.
    sfx::Patch p = Parse(
        "# a comment\n"
        "level -18   # quieter\n"
        "\n"
        "layer\n"
        "wave square\n"
        "duty 0.25\n"
        "freq 880\n"
        "sustain 0.05\r\n"
        "decay 0.1\n"
        "arp 0.02 7\n"
        "arp 0.04 12\n"
        "layer\n"
        "wave noise\n"
        "delay 0.1\n"
        "sustain 0.2\n"
        "decay 0\n"
        "lowpass 1200\n");
    EXPECT_EQ(p.level, -18.0);
    EXPECT_FALSE(p.loop);
    ASSERT_EQ(p.layers.size(), 2u);
    EXPECT_EQ(p.layers[0].wave, sfx::Wave::Square);
    EXPECT_EQ(p.layers[0].duty, 0.25);
    EXPECT_EQ(p.layers[0].freq, 880.0);
    ASSERT_EQ(p.layers[0].arp.size(), 2u);
    EXPECT_EQ(p.layers[0].arp[1].semitones, 12.0);
    EXPECT_EQ(p.layers[0].line, 4);
    EXPECT_EQ(p.layers[1].wave, sfx::Wave::Noise);
    EXPECT_EQ(p.layers[1].lowpass, 1200.0);
    // The first layer ends at 0.05 + 0.1 = 0.15 s and the second at 0.1 + 0.2 + 0 = 0.3 s. The
    // duration is the later end, not the sum of the layers.
    EXPECT_NEAR(p.Duration(), 0.3, 1e-12);  // the delayed layer ends last
}

TEST(SfxPatch, BadPatchesAreReportedWithFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Faults of one line carry its number; those that only show once the whole patch is read, such
    // as a missing layer, carry the file name alone. Settings before the first layer belong to the
    // patch, which is why "freq" is unknown there. The crossfade case has 0.08 s in a length of
    // 0.1 s, where at most 0.05 s fits.
    const Case cases[] = {
        {"layer\nwave sqare\n", "test.sfx:2: unknown wave \"sqare\""},
        {"layer\nfreq 30000\n", "test.sfx:2: \"freq\" must be between 1 and 20000"},
        {"layer\nfreq loud\n", "test.sfx:2: \"loud\" is not a number"},
        {"layer\nfreq\n", "test.sfx:2: \"freq\" takes 1 value"},
        {"layer\nsustain 0.1\nwobble 3\n", "test.sfx:3: unknown layer setting \"wobble\""},
        {"freq 440\nlayer\n", "test.sfx:1: unknown setting \"freq\""},
        {"layer\narp 0.1\n", "test.sfx:2: \"arp\" takes 2 values"},
        {"layer\narp 0.2 3\narp 0.1 5\n", "test.sfx:3: arpeggio steps go in order of time"},
        {"loop maybe\nlayer\n", "test.sfx:1: \"loop\" is yes or no"},
        {"layer 2\n", "test.sfx:1: \"layer\" takes nothing"},
        {"level -12\n", "test.sfx: the patch has no layer"},
        {"loop yes\nlayer\nsustain 2\n", "test.sfx: a looping patch needs a \"length\""},
        {"loop yes\nlength 0.1\ncrossfade 0.08\nlayer\n", "test.sfx: the crossfade must be at most half"},
        {"layer\nsustain 0\ndecay 0\n", "test.sfx: the sound is empty"},
    };
    for (const Case& c : cases) {
        sfx::Patch p;
        std::string error;
        EXPECT_FALSE(sfx::ParsePatch(c.text, "test.sfx", p, error)) << c.text;
        // Only the beginning has to match, so a message may go on with further detail.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
    sfx::Patch p;
    std::string error;
    EXPECT_FALSE(sfx::LoadPatch("/no/such/patch.sfx", p, error));
    EXPECT_NE(error.find("/no/such/patch.sfx"), std::string::npos);
}

TEST(SfxRender, LengthLevelAndPeakStayWithinTheirLimits) {
    struct Case {
        const char* what;
        std::string text;
        double seconds;
    };
    // The expected seconds follow from the text: the delayed layer ends at 0.2 + 0.1 + 0.1 = 0.4
    // s, and a fixed length of 0.25 s cuts off a sustain of 1 s.
    const Case cases[] = {
        {"blip", "layer\nwave square\nfreq 1000\nsustain 0.05\ndecay 0.05\n", 0.1},
        {"delayed layer", "layer\nwave sine\nsustain 0.1\ndecay 0\nlayer\nwave triangle\ndelay 0.2\nsustain 0.1\ndecay 0.1\n", 0.4},
        {"fixed length", "length 0.25\nlayer\nwave saw\nsustain 1\ndecay 0\n", 0.25},
        // Loud layers piled up: the level would ask for more than the peak allows.
        {"peak-limited", "level 0\nlayer\nwave square\nvolume 4\nsustain 0.2\ndecay 0\nlayer\nwave square\nfreq 441\nvolume 4\nsustain 0.2\ndecay 0\n", 0.2},
        {"noise burst", "level -12\nlayer\nwave noise\nfreq 3000\nsustain 0.02\ndecay 0.3\nlowpass 3000\nlowpass_sweep -2\n", 0.32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sfx::Patch p = Parse(c.text);
        std::vector<float> s = sfx::Render(p);
        sfx::Stats st = sfx::Measure(s);
        // Rounded, not truncated: a product such as 0.1 * 44100 may land just below a whole number
        // and would lose a sample.
        EXPECT_EQ(s.size(), std::size_t(std::lround(c.seconds * sfx::RATE)));
        EXPECT_LE(st.peak, p.peak + 1e-6);
        // The level is an upper limit here and not a target, because the peak limit wins where the
        // two disagree and leaves the sound quieter.
        EXPECT_LE(st.loudest_db, p.level + 0.01);
        EXPECT_LT(std::fabs(st.dc), 1e-3);
        EXPECT_LT(st.edge_start, 1e-3) << "one-shots start at silence";
        EXPECT_LT(st.edge_end, 1e-3) << "one-shots end at silence";
    }
    // Loudness is levelled: a quiet sine and a harsh square reach the same level.
    sfx::Stats a = sfx::Measure(sfx::Render(Parse("level -16\nlayer\nwave sine\nvolume 0.1\nsustain 0.3\ndecay 0\n")));
    // The square has full volume and the sine above a tenth of it, yet both must come out at -16
    // dB: the levelling follows the finished sound, so the volume of a lone layer does not decide
    // its loudness.
    sfx::Stats b = sfx::Measure(sfx::Render(Parse("level -16\nlayer\nwave square\nsustain 0.3\ndecay 0\n")));
    EXPECT_NEAR(a.loudest_db, -16.0, 0.05);
    EXPECT_NEAR(b.loudest_db, -16.0, 0.05);
    // The same patch always gives the same samples; another seed other noise.
    const std::string noisy = "layer\nwave noise\nsustain 0.1\ndecay 0\n";
    EXPECT_EQ(sfx::Render(Parse(noisy)), sfx::Render(Parse(noisy)));
    // The seed is put in front because it is a setting of the patch and has to come before the
    // first layer.
    EXPECT_NE(sfx::Render(Parse(noisy)), sfx::Render(Parse("seed 9\n" + noisy)));
}

TEST(SfxRender, PitchMovesAsThePatchSays) {
    // Count zero crossings of a sine: 440 Hz for 0.5 s crosses upward 220 times;
    // an arpeggio of +12 at 0.25 s doubles the second half.
    auto ups = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
        // Only crossings from below zero to zero or above count, so each period counts once. The
        // scan starts one past the beginning because it looks back a sample.
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
        return n;
    };
    std::vector<float> plain = sfx::Render(Parse("layer\nwave sine\nfreq 440\nsustain 0.5\ndecay 0\n"));
    // The margin of 2 allows for periods cut off at the ends of the range.
    EXPECT_NEAR(ups(plain, 0, plain.size()), 220, 2);
    std::vector<float> arp = sfx::Render(Parse("layer\nwave sine\nfreq 440\nsustain 0.5\ndecay 0\narp 0.25 12\n"));
    EXPECT_NEAR(ups(arp, 0, arp.size() / 2), 110, 2);
    // Twelve semitones double 440 Hz to 880 Hz, and 0.25 s of that holds 220 periods, against 110
    // in the first half.
    EXPECT_NEAR(ups(arp, arp.size() / 2, arp.size()), 220, 2);
    // The number of periods is the frequency summed over time, 220 / (2 ln 2) * (4^t2 - 4^t1). Up
    // to 0.25 s that is 158.7 * 0.414 = 65.7, and from there to 0.5 s it is 158.7 * 0.586 = 93.0.
    std::vector<float> up = sfx::Render(Parse("layer\nwave sine\nfreq 220\nslide 2\nsustain 0.5\ndecay 0\n"));
    // Two octaves a second from 220 Hz: about 66 periods, then 93.
    EXPECT_NEAR(ups(up, 0, up.size() / 2), 66, 2) << "a rising slide";
    EXPECT_NEAR(ups(up, up.size() / 2, up.size()), 93, 2) << "a rising slide";
}

TEST(SfxRender, LoopsJoinTheirEndToTheirStart) {
    const char* loops[] = {
        // Noise rumble: unrelated material, blended by power.
        "loop yes\nlength 1\ncrossfade 0.2\nlayer\nwave noise\nfreq 50\nlowpass 400\nsustain 2\ndecay 0\n",
        // A tone that does not fit whole periods into the length.
        "loop yes\nlength 0.5\ncrossfade 0.05\nlayer\nwave sine\nfreq 333.3\nsustain 2\ndecay 0\n",
        // A pulsing square.
        "loop yes\nlength 0.4\ncrossfade 0.01\nlayer\nwave square\nfreq 1500\nsustain 1\ndecay 0\ntremolo_depth 0.9\ntremolo_speed 40\n",
    };
    for (const char* text : loops) {
        sfx::Patch p = Parse(text);
        std::vector<float> s = sfx::Render(p);
        // The length setting decides the size, although each layer sustains for longer; the
        // crossfade must not add to it or take from it. The last patch gives 0.4 * 44100 = 17640
        // samples.
        EXPECT_EQ(s.size(), std::size_t(std::lround(p.length * sfx::RATE)));
        // The samples as rendered may exceed the steps nearby by only 5 percent. The encoded copy
        // gets a factor of 2, because lossy coding shifts individual samples.
        ExpectSeamless(s, 1.05, text);
        EXPECT_LT(std::fabs(sfx::Measure(s).dc), 1e-6);
        // Encoded, the loop keeps its exact length and its seam.
        std::vector<float> heard;
        int rate = 0;
        ASSERT_TRUE(sfx::DecodeOgg(sfx::EncodeOgg(s, sfx::RATE, 0.8f, &s), heard, rate));
        EXPECT_EQ(rate, sfx::RATE);
        // Even one sample of padding or loss would move the seam, so the length has to survive
        // encoding exactly.
        ASSERT_EQ(heard.size(), s.size());
        ExpectSeamless(heard, 2.0, std::string("encoded: ") + text);
    }
    // Without the blend the same tone would jump at the seam.
    sfx::Patch p = Parse(loops[1]);
    // Set after parsing, so the same tone is rendered with nothing but the blend taken away. At
    // 333.3 Hz, half a second holds 166.65 periods, so the end is 0.65 of a period away from the
    // start and the wave has to jump there.
    p.crossfade = 0;
    std::vector<float> raw = sfx::Render(p);
    const double seam = std::fabs(double(raw.back()) - double(raw.front()));
    EXPECT_GT(seam, 3 * MaxStepNear(raw, 1, 441)) << "the check above would see a click";
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// The arguments are pasted in as they are, so callers quote their paths. The folder goes into the
// redirections without quotes and so must not contain spaces. Each run overwrites the two output
// files of the one before.
ToolRun RunTool(const std::string& args, const std::string& dir) {
    const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    const std::string cmd = std::string("'") + KW_BINARY_DIR + "/tools/sfx/kipwren-sfx' " + args + " >" + out + " 2>" + err;
    ToolRun r;
    int s = std::system(cmd.c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    std::ifstream o(out), e(err);
    std::stringstream so, se;
    so << o.rdbuf();
    se << e.rdbuf();
    r.out = so.str();
    r.err = se.str();
    return r;
}

TEST(SfxTool, WritesTheEffectOrReportsTheBadLine) {
    kwtest::TempDir dir;
    const std::string good = dir.path() + "/good.sfx";
    std::ofstream(good) << "layer\nwave square\nfreq 600\nsustain 0.1\ndecay 0.1\n";
    ToolRun r = RunTool("'" + good + "' '" + dir.path() + "/good.ogg' --wav '" + dir.path() + "/good.wav' --stats",
                        dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"seconds\":0.2000"), std::string::npos) << r.out;
    std::ifstream ogg(dir.path() + "/good.ogg", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(ogg)), std::istreambuf_iterator<char>());
    std::vector<float> heard;
    int rate = 0;
    ASSERT_TRUE(sfx::DecodeOgg(bytes, heard, rate));
    // 0.1 s of sustain and 0.1 s of decay at 44100 Hz make 8820 samples.
    EXPECT_EQ(heard.size(), 8820u);
    std::ifstream wav(dir.path() + "/good.wav", std::ios::binary | std::ios::ate);
    // The file was opened at its end, so the position is its size: a 44-byte header and two bytes
    // for each of the 8820 samples of one channel.
    EXPECT_EQ(long(wav.tellg()), 44 + 2 * 8820);

    const std::string bad = dir.path() + "/bad.sfx";
    std::ofstream(bad) << "layer\nwave square\nduty 2\n";
    r = RunTool("'" + bad + "' '" + dir.path() + "/bad.ogg'", dir.path());
    EXPECT_EQ(r.status, 1);
    // The bad value is on the third line, and the message begins with the path exactly as it was
    // given on the command line.
    EXPECT_NE(r.err.find(bad + ":3: \"duty\" must be between 0 and 1"), std::string::npos) << r.err;
    // The stream is good only if the file can be opened, so this fails as soon as any output
    // exists, even an empty file.
    EXPECT_FALSE(std::ifstream(dir.path() + "/bad.ogg").good()) << "nothing is written for a bad patch";

    r = RunTool("", dir.path());
    // A call without arguments gives 2, apart from the 1 of a bad patch, so a build script can
    // tell a wrong command from a wrong sound.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage"), std::string::npos);
}

}  // namespace
