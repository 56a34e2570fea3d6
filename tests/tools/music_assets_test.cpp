// The game's music as built: every file decodes to exactly its bars, loops
// wrap and intros join their loops without a step, all mastered alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tools/music/analysis.h"
#include "tools/music/ogg_io.h"
#include "tools/music/render.h"
#include "tools/music/score.h"

namespace {

// Decodes each built Ogg file a .kwm score in the source tree declares and holds its length,
// loudness, peak and joins against that score. Decoded audio is kept by output kind until the
// score is done, since an intro can only be measured against the loop of the same score. If
// world1L.ogg is absent from the asset folder the test is skipped, not failed.
TEST(MusicAssets, BuiltFilesAreExactSeamlessAndMastered) {
    const std::string src = std::string(KW_SOURCE_DIR) + "/assets/music";
    const std::string built = KW_ASSET_DIR;
    if (!std::filesystem::exists(built + "/world1L.ogg")) GTEST_SKIP() << "the music is not built in " << built;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(src)) {
        if (e.path().extension() != ".kwm") continue;
        const kwm::Score s = kwm::ParseScoreFile(e.path().string());
        std::map<kwm::OutputKind, kwm::Audio> decoded;
        for (const kwm::Output& o : s.outputs) {
            SCOPED_TRACE(o.file);
            kwm::Audio a;
            std::string error;
            ASSERT_TRUE(kwm::ReadOgg(built + "/" + o.file, &a, &error)) << error;
            ++files;
            const kwm::Stats st = kwm::Measure(a);
            const int64_t bars = kwm::SectionFrames(s, o.sections);
            // A piece played once rings out after its last bar, so its bars are only a lower
            // bound.
            if (o.kind == kwm::OutputKind::Once) {
                EXPECT_GE(a.Frames(), bars);
                EXPECT_NEAR(st.lufs, s.loudness, 1.5);
            } else {
                EXPECT_EQ(a.Frames(), bars);
            }
            EXPECT_LT(st.peak_db, -0.1);
            if (o.kind == kwm::OutputKind::Loop) {
                EXPECT_NEAR(st.lufs, s.loudness, 1.0);
                const kwm::Join seam = kwm::MeasureJoin(a, a);
                // The limits come from the same audio's own statistics, not from a fixed number.
                EXPECT_LT(seam.jump, st.step_p99);
                EXPECT_LT(seam.slope, st.bend_p99);
            }
            decoded[o.kind] = std::move(a);
        }
        if (decoded.count(kwm::OutputKind::Intro)) {
            SCOPED_TRACE(e.path().filename().string() + " intro into loop");
            // The parser refuses an intro without a loop, so this lookup does not create an empty
            // entry.
            const kwm::Audio& loop = decoded[kwm::OutputKind::Loop];
            const kwm::Stats ls = kwm::Measure(loop);
            const kwm::Join j = kwm::MeasureJoin(decoded[kwm::OutputKind::Intro], loop);
            EXPECT_LT(j.jump, ls.step_p99);
            EXPECT_LT(j.slope, ls.bend_p99);
        }
    }
    // Also fails when no score was found, which would otherwise pass without checking anything.
    EXPECT_EQ(files, 62);
}

}  // namespace
