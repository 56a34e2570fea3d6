// The game's music as built: every file decodes to exactly its bars, loops
// wrap and intros join their loops without a step and at about their level,
// all mastered alike with a true peak under -1.5 dBTP.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "tools/music/analysis.h"
#include "tools/music/ogg_io.h"
#include "tools/music/render.h"
#include "tools/music/score.h"

namespace music = kwtools::music;

namespace {

TEST(MusicAssets, BuiltFilesAreExactSeamlessAndMastered) {
    const std::string src = std::string(KW_SOURCE_DIR) + "/assets/music";
    const std::string built = KW_ASSET_DIR;
    if (!std::filesystem::exists(built + "/world1L.ogg")) GTEST_SKIP() << "the music is not built in " << built;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(src)) {
        if (e.path().extension() != ".kwm") continue;
        const music::Score s = music::ParseScoreFile(e.path().string());
        std::map<music::OutputKind, music::Audio> decoded;
        for (const music::Output& o : s.outputs) {
            SCOPED_TRACE(o.file);
            music::Audio a;
            std::string error;
            ASSERT_TRUE(music::ReadOgg(built + "/" + o.file, &a, &error)) << error;
            ++files;
            const music::Stats st = music::Measure(a);
            const int64_t bars = music::SectionFrames(s, o.sections);
            if (o.kind == music::OutputKind::Once) {
                EXPECT_GE(a.Frames(), bars);
                EXPECT_NEAR(st.lufs, s.loudness, 1.5);
            } else {
                EXPECT_EQ(a.Frames(), bars);
            }
            EXPECT_LT(st.peak_db, -0.1);
            // between the samples too, with room for a player's resampling
            EXPECT_LE(20.0 * std::log10(music::TruePeak(a.samples.data(), a.Frames())), -1.5) << "true peak";
            if (o.kind == music::OutputKind::Loop) {
                EXPECT_NEAR(st.lufs, s.loudness, 1.0);
                const music::Join seam = music::MeasureJoin(a, a);
                EXPECT_LT(seam.jump, st.step_p99);
                EXPECT_LT(seam.slope, st.bend_p99);
            }
            decoded[o.kind] = std::move(a);
        }
        if (decoded.count(music::OutputKind::Intro)) {
            SCOPED_TRACE(e.path().filename().string() + " intro into loop");
            const music::Audio& loop = decoded[music::OutputKind::Loop];
            const music::Stats ls = music::Measure(loop);
            const music::Join j = music::MeasureJoin(decoded[music::OutputKind::Intro], loop);
            EXPECT_LT(j.jump, ls.step_p99);
            EXPECT_LT(j.slope, ls.bend_p99);
            // an intro leads into its loop at about its level, not as a quiet prelude
            EXPECT_GE(music::Measure(decoded[music::OutputKind::Intro]).lufs, ls.lufs - 4.0);
        }
    }
    EXPECT_EQ(files, 62);
}

}  // namespace
