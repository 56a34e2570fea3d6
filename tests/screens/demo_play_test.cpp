// The self-playing demo and its recording: records last the frames they say
// (0 and 1 both one), a stunned demo hero holds the recording still, the end
// of the recording goes through one frame of no buttons to the closing iris
// and the intro, a press goes back to the title with its music playing on;
// an odd-length recording is the runtime error "Improper Playback File"; and
// the built recording plays the demo level without a hazard touched, without
// the hero standing still for long, collecting everything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/sound.h"
#include "play/levelgrid.h"
#include "play/transitions.h"
#include "screens/autoplayer.h"
#include "screens/demo_play.h"
#include "tests/screens/scene_support.h"

namespace {

using kwtest::KEY_JUMP;

class Demo : public kwtest::SceneTest {
protected:
    void TearDown() override {
        kw::AutoPlayer::UseEmbeddedRecording();
        kwtest::SceneTest::TearDown();
    }
    static std::vector<std::uint8_t> Embedded() {
        std::vector<unsigned char> raw;
        EXPECT_TRUE(plat::ReadWholeFile("incbin::move.dat", raw));
        return std::vector<std::uint8_t>(raw.begin(), raw.end());
    }
};

TEST_F(Demo, RecordsLastTheirFramesAndTheEndHoldsNoButtonsForAFrameFirst) {
    // right 3 frames, jump 0 (one), left 1 (one), jump-right 2
    kw::AutoPlayer::UseRecording({1, 3, 4, 0, 2, 1, 5, 2});
    auto hero = kw::AutoPlayer::CreateAuto(160, 160, kw::HeroImages::Skip);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        hero->Movement();
        seen.push_back(hero->controlID);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 4, 2, 5, 5, 0}));
    EXPECT_EQ(hero->automoveover, 0);
    hero->Movement();
    EXPECT_EQ(hero->automoveover, 1) << "once the buttons were let go";
}

TEST_F(Demo, AStunnedHeroHoldsTheRecordingStillAndNeitherWalksNorJumps) {
    kw::AutoPlayer::UseRecording({5, 100});
    auto hero = kw::AutoPlayer::CreateAuto(160, 160, kw::HeroImages::Skip);
    hero->Movement();
    hero->stunCounter = 20;
    const int timer = hero->controlTimer, x = hero->x;
    for (int i = 0; i < 10; ++i) hero->Movement();
    EXPECT_EQ(hero->controlTimer, timer) << "no record time passes";
    EXPECT_EQ(hero->x, x);
    EXPECT_GE(hero->gravity_counter, 0) << "any rise is cut";
}

TEST_F(Demo, AnOddLengthRecordingIsARuntimeErrorAtTheSetUp) {
    kw::AutoPlayer::UseRecording({1, 2, 3});
    kw::DemoPlay demo;
    testing::internal::CaptureStderr();
    const int status = plat::RunProgram([&] { demo.Enter(); });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Improper Playback File\n");
}

TEST_F(Demo, TheHeroStandsStillUnderTheOpeningIrisAndTheEndOfTheRecordingLeadsToTheIntro) {
    kw::AutoPlayer::UseRecording({1, 40, 0, 1});
    kw::TitleMusic();
    kw::DemoPlay demo;
    int start_x = -1, moved_at = -1, iris_gone_at = -1;
    const int frames = Run(demo, 2000, {}, [&](int i) {
        if (i == 0) start_x = demo.hero->x;
        if (moved_at < 0 && demo.hero->x != start_x) moved_at = i;
        if (iris_gone_at < 0 && !kw::TransitionRunning()) iris_gone_at = i;
    });
    EXPECT_GT(moved_at, 90) << "the opening iris runs first";
    EXPECT_EQ(moved_at, iris_gone_at + 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_INTRO);
    EXPECT_LT(frames, moved_at + 40 + 2 + 110);
    EXPECT_EQ(kw::music->fading, 0) << "the fade-out has run to its end";
    EXPECT_FALSE(kw::music->isPlaying());
}

TEST_F(Demo, APressGoesBackToTheTitleWithItsMusicPlayingOn) {
    kw::TitleMusic();
    kw::DemoPlay demo;
    Run(demo, 2000, [&](int i) {
        if (i == 300) Press(KEY_JUMP);
    });
    EXPECT_EQ(kw::frame_number, kw::FRAME_TITLE);
    EXPECT_TRUE(kw::music->isPlaying());
    EXPECT_NE(kw::music->fading, kw::BGM::FADEOUT);
}

TEST_F(Demo, ARecordingLongerThanTheLevelIsEndedByTheRecording) {
    // Right into the wall for ever longer, then a jump on the spot held
    // through a hundred landings: the hero stays in the field, the demo ends
    // when the records do.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) bytes.insert(bytes.end(), {1, 255});
    for (int i = 0; i < 8; ++i) bytes.insert(bytes.end(), {4, 255});
    kw::AutoPlayer::UseRecording(bytes);
    kw::DemoPlay demo;
    int min_x = 1 << 20, max_x = -1, max_y = -1;
    Run(demo, 6000, {}, [&](int) {
        min_x = std::min(min_x, demo.hero->x), max_x = std::max(max_x, demo.hero->x);
        max_y = std::max(max_y, demo.hero->y);
    });
    EXPECT_EQ(kw::frame_number, kw::FRAME_INTRO);
    EXPECT_GE(min_x, 16);
    EXPECT_LE(max_x, 39 * 16 - 16 + 2) << "no further into the wall than a step";
    EXPECT_LE(max_y, 25 * 16);
}

TEST_F(Demo, TheDemoChangesNoProgressState) {
    kw::current_world = 3;
    kw::current_level = 4;
    kw::score = 0;
    kw::DemoPlay demo;
    Run(demo, 400);
    EXPECT_EQ(kw::current_world, 3);
    EXPECT_EQ(kw::current_level, 4);
    EXPECT_EQ(kw::score, 0);
}

TEST_F(Demo, TheBuiltRecordingHasItsRecordsFramesAndButtons) {
    std::deque<kw::ControlObject> records;
    ASSERT_TRUE(kw::ParseRecording(Embedded(), records));
    EXPECT_EQ(records.size(), 326u);
    EXPECT_EQ(kw::RecordingFrames(records), 5760);
    std::set<int> values;
    for (const auto& r : records) values.insert(r.id);
    EXPECT_EQ(values, (std::set<int>{0, 1, 2, 4, 5, 6}));
}

int CountCells(const std::string& codes) {
    int n = 0;
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r) {
            const std::string& cell = kw::level_grid[c][r][0];
            n += cell.size() == 1 && codes.find(cell[0]) != std::string::npos;
        }
    return n;
}

TEST_F(Demo, TheBuiltRecordingCollectsEverythingAndTouchesNoHazard) {
    kw::DemoPlay demo;
    int hazards = -1, things = -1;
    const int frames = Run(demo, 7000, {}, [&](int i) {
        if (i == 0) {
            hazards = CountCells("QRSUV");
            things = CountCells("ABCDEFGHI");
        }
    });
    EXPECT_GT(things, 60);
    EXPECT_EQ(CountCells("QRSUV"), hazards) << "no fire, lava, acid, spark or spike was touched";
    EXPECT_EQ(CountCells("ABCDEFGHI"), 0) << "everything was collected, the coins of the prize blocks too";
    EXPECT_EQ(kw::frame_number, kw::FRAME_INTRO);
    EXPECT_GT(frames, 5760);
}

// ---- the recording replayed in the real game -------------------------------------

std::string RunGame(const std::string& args) {
    const std::string cmd = std::string(KW_BINARY_DIR) + "/tools/run/kipwren-run " + args;
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

int Field(const std::string& line, const std::string& name) {
    const auto at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return -1000000;
    return std::atoi(line.c_str() + at + name.size() + 3);
}

TEST(DemoReplay, TheHeroCrossesTheLevelNeverStandingStillForLongAndTheIntroFollows) {
    std::istringstream lines(RunGame("--null --frame 2 --frames 6200 --trace"));
    std::string line;
    int demo_frames = 0, still = 0, longest_still = 0, last_x = -1, last_y = -1, min_x = 1 << 20, max_x = -1,
        min_y = 1 << 20, max_y = -1, next = -1;
    bool iris_over = false;
    while (std::getline(lines, line)) {
        if (line.rfind("{\"frame\":", 0) != 0) continue;
        const int f = Field(line, "frame_number");
        if (f != 2) {
            next = f;
            break;
        }
        ++demo_frames;
        const int x = Field(line, "x"), y = Field(line, "y");
        ASSERT_NE(x, -1000000) << "the demo hero is there: " << line;
        // He moves for the first time when the opening iris is gone.
        if (last_x >= 0 && (x != last_x || y != last_y)) iris_over = true;
        if (iris_over && demo_frames < 5800) {
            still = (x == last_x && y == last_y) ? still + 1 : 0;
            longest_still = std::max(longest_still, still);
        }
        last_x = x, last_y = y;
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    EXPECT_EQ(next, 10) << "the end of the recording leads to the intro";
    EXPECT_GT(demo_frames, 5760);
    EXPECT_LE(longest_still, 24);
    // He gets around: across the field and up its tiers, inside its walls.
    EXPECT_LT(min_x, 64);
    EXPECT_GT(max_x, 560);
    EXPECT_LT(min_y, 100);
    EXPECT_GE(min_x, 16);
    EXPECT_LE(max_y, 25 * 16);
}

}  // namespace
