// The game's 54 effects as the build made them: each decodes, is short,
// has headroom and no DC, is levelled with the rest, and the four loops join
// their end to their start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/sfx/audio_file.h"
#include "tools/sfx/patch.h"
#include "tools/sfx/synth.h"

namespace sfx = kwtools::sfx;

namespace {

// The same four numbers are listed again in the loop test below, and each patch's own loop setting
// is checked against them. A change to the set has to be made in all these places.
bool IsLoop(int n) { return n == 18 || n == 29 || n == 39 || n == 52; }

// A failed decode is recorded but does not stop the caller, which still receives whatever samples
// there are. Callers therefore check the size before they index.
std::vector<float> Heard(int n) {
    std::ifstream f(std::string(KW_ASSET_DIR) + "/kwsound" + std::to_string(n) + ".ogg", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> s;
    int rate = 0;
    EXPECT_TRUE(sfx::DecodeOgg(bytes, s, rate)) << "kwsound" << n;
    EXPECT_EQ(rate, 44100) << "kwsound" << n;
    return s;
}

TEST(SfxEffects, EveryEffectIsShortLevelledAndClean) {
    int under_a_second = 0;
    for (int n = 1; n <= 54; ++n) {
        SCOPED_TRACE("kwsound" + std::to_string(n));
        sfx::Patch patch;
        std::string error;
        ASSERT_TRUE(sfx::LoadPatch(std::string(KW_SOURCE_DIR) + "/assets/sound/kwsound" + std::to_string(n) + ".sfx",
                                   patch, error))
            << error;
        EXPECT_EQ(patch.loop, IsLoop(n));
        std::vector<float> s = Heard(n);
        ASSERT_FALSE(s.empty());
        sfx::Stats st = sfx::Measure(s);
        // Encoding may not change the length by more than one sample.
        EXPECT_NEAR(st.seconds, patch.Duration(), 1.0 / 44100);
        EXPECT_LE(st.seconds, IsLoop(n) ? 4.0 : 2.0);
        // The comparison adds 1 when true, so this counts the effects shorter than a second.
        under_a_second += st.seconds < 1.0;
        EXPECT_LT(st.peak, 0.95) << "headroom after decoding";
        EXPECT_LT(std::fabs(st.dc), 0.005);
        EXPECT_GT(st.loudest_db, -24.0) << "audible";
        EXPECT_LT(st.loudest_db, -10.0) << "not louder than the rest";
        // A loop is in full sound at both ends, so only one-shots have to begin and end near zero.
        if (!IsLoop(n)) {
            EXPECT_LT(st.edge_start, 0.02) << "starts at silence";
            EXPECT_LT(st.edge_end, 0.02) << "ends at silence";
        }
    }
    EXPECT_GE(under_a_second, 36) << "most effects are short";
}

TEST(SfxEffects, LoopsJoinWithoutAClick) {
    for (int n : {18, 29, 39, 52}) {
        SCOPED_TRACE("kwsound" + std::to_string(n));
        std::vector<float> s = Heard(n);
        // A tenth of a second at 44100 Hz. It also keeps size() - 441 below from wrapping round,
        // since sizes are unsigned.
        ASSERT_GT(s.size(), 4410u);
        // Each step looks back one sample, so the range must not start at 0.
        auto max_step = [&](std::size_t from, std::size_t to) {
            double m = 0;
            for (std::size_t i = from; i < to; ++i) m = std::max(m, double(std::fabs(s[i] - s[i - 1])));
            return m;
        };
        // 441 samples are 10 ms. The jump at the seam is measured against the sound's own movement
        // nearby, so a harsh loop may have a larger one than a smooth loop.
        const double around = std::max(max_step(1, 441), max_step(s.size() - 441, s.size()));
        const double seam = std::fabs(double(s.back()) - double(s.front()));
        EXPECT_LE(seam, 2.0 * around) << "seam " << seam << ", nearby steps up to " << around;
        // Played round, the level runs on through the seam: the 10 ms on each
        // side are alike in loudness.
        auto rms = [&](std::size_t from, std::size_t to) {
            double q = 0;
            for (std::size_t i = from; i < to; ++i) q += double(s[i]) * s[i];
            return std::sqrt(q / double(to - from));
        };
        const double head = rms(0, 441), tail = rms(s.size() - 441, s.size());
        // 6 dB is about a factor of two: 0.10 against 0.15 differs by 3.5 dB and passes. Silence
        // on either side gives an infinite or undefined result, which fails the comparison.
        EXPECT_LT(std::fabs(20 * std::log10(head / tail)), 6.0) << head << " " << tail;
    }
}

}  // namespace
