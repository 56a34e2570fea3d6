// The three story scenes run frame by frame as the dispatcher runs them:
// where each hands over (played out or skipped), how long it lasts and when
// its songs start, the skip rule (a press closes with the star and ends on
// the first frame without a transition; a press during it changes nothing),
// the ending's own rule (a press goes to the credits, only a press on the
// whole credits page ends it), and the night sky's figures and scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/progress.h"
#include "platform/raster.h"
#include "core/sound.h"
#include "play/glitter.h"
#include "play/transitions.h"
#include "screens/night_sky.h"
#include "screens/story_scenes.h"
#include "tests/screens/scene_support.h"

namespace {

using kwtest::KEY_ESCAPE;
using kwtest::KEY_JUMP;
using kwtest::KEY_START;

// The song slots a scene selected, in order, from the player's state.
class SongWatch {
public:
    void Look() {
        if (!kw::music || !kw::music->musiccontainer) return;
        for (int i = 0; i < kw::BGM::MAXCONTAINER; ++i)
            if (kw::music->soundlist[i] == kw::music->musiccontainer && i != last_) {
                songs.push_back(i);
                last_ = i;
            }
    }
    std::vector<int> songs;

private:
    int last_ = -1;
};

class StoryScenes : public kwtest::SceneTest {};

TEST_F(StoryScenes, TheIntroPlaysItsStepsAndSongsInOrderAndLeadsToTheFreshStart) {
    kw::IntroScene intro;
    SongWatch watch;
    std::vector<int> step_at(18, -1);
    int meteor_at = -1;
    bool music_at_meteor = true;
    const int frames = Run(intro, 20000, {}, [&](int i) {
        watch.Look();
        if (step_at[std::size_t(intro.step)] < 0) step_at[std::size_t(intro.step)] = i;
        if (intro.meteor && meteor_at < 0) {
            meteor_at = i;
            music_at_meteor = kw::music->isPlaying() != 0;
        }
    });
    EXPECT_EQ(kw::frame_number, kw::FRAME_FRESH_START);
    for (int s = 1; s < 18; ++s) EXPECT_GT(step_at[std::size_t(s)], step_at[std::size_t(s - 1)]) << "step " << s;
    EXPECT_EQ(watch.songs, (std::vector<int>{0, 1, 2, 3, 4}));
    // The meteor waits for the music faded out at "...UNTIL..." to stop.
    EXPECT_FALSE(music_at_meteor);
    EXPECT_GT(meteor_at, step_at[3] + 80);
    // The first picture's pan (296 pixels) and its holds, the second's
    // descent (260) and its hold, then a caption: at least this long.
    EXPECT_GE(step_at[1], 101 + 100 + 296 + 70);
    EXPECT_GE(step_at[2] - step_at[1], 101 + 260 + 100);
    // Everything after the last caption: the final picture out, nothing more.
    EXPECT_EQ(frames - step_at[17], 353 + 102 + 2) << "the last caption, then the last picture out";
    EXPECT_EQ(intro.pictures[20], nullptr);
}

// A song that cannot be loaded counts as ended: the scenes that wait for
// their music to stop never wait for it.
TEST_F(StoryScenes, ScenesWhoseSongsCannotLoadStillPlayToTheirEnds) {
    kw::IntroScene intro;
    kw::BossScene boss;
    for (kw::StoryScene* scene : {static_cast<kw::StoryScene*>(&intro), static_cast<kw::StoryScene*>(&boss)}) {
        kw::frame_done = 0;
        int frames = 0;
        plat::RunProgram([&] {
            scene->Enter();
            kw::music->Clear();
            for (int i = 0; i < 5; ++i) kw::music->AddSong(kw::BGM::BGM_INTROLOOPING, "no such song.ogg", "");
            while (!kw::frame_done && frames < 20000) {
                scene->Frame();
                ++frames;
            }
        });
        EXPECT_EQ(kw::frame_done, 1) << "it ended by itself";
        EXPECT_LT(frames, 10000);
    }
}

struct Skip {
    int at;   // the picture before which the key goes down
    int key;
};

class IntroSkip : public StoryScenes, public ::testing::WithParamInterface<Skip> {};

TEST_P(IntroSkip, APressFadesTheMusicClosesWithTheStarAndStillLeadsToTheFreshStart) {
    const Skip s = GetParam();
    kw::IntroScene intro;
    int ending_at = -1;
    const int frames = Run(
        intro, 20000,
        [&](int i) {
            if (i == s.at) Press(s.key);
            if (i == s.at + 30) Press(KEY_JUMP);  // during the closing star: nothing
        },
        [&](int i) {
            if (intro.ending && ending_at < 0) {
                ending_at = i;
                EXPECT_EQ(kw::music->fading, kw::BGM::FADEOUT);
                EXPECT_TRUE(kw::TransitionRunning());
            }
        });
    EXPECT_EQ(ending_at, s.at + 1) << "seen in the picture after the key went down";
    // The star grows over 101 pictures; the scene ends on the first one
    // without it.
    EXPECT_EQ(frames, ending_at + 101 + 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_FRESH_START);
}

INSTANTIATE_TEST_SUITE_P(StoryScenes, IntroSkip,
                         ::testing::Values(Skip{0, KEY_JUMP}, Skip{700, KEY_START}, Skip{2500, KEY_ESCAPE},
                                           Skip{8000, KEY_JUMP}));

TEST_F(StoryScenes, TheSkipPromptStaysUntilTheLastPictureHasFadedOut) {
    kw::IntroScene intro;
    int last_with_prompt = -1, presented = 0;
    OnPresent([&] {
        // The prompt's row: the small font's ink at (0..351, 472..479).
        const plat::Pixmap& s = plat::Screen();
        bool ink = false;
        for (int y = 472; y < 480 && !ink; ++y)
            for (int x = 0; x < 352 && !ink; ++x) ink = (s.At(x, y) & 0xffffff) != 0;
        if (ink) last_with_prompt = presented;
        ++presented;
    });
    const int frames = Run(intro, 20000);
    EXPECT_GT(last_with_prompt, frames - 150) << "until picture 20 is gone";
    EXPECT_LT(last_with_prompt, frames - 1);
}

TEST_F(StoryScenes, TheSceneBeforeTheFinalWorldGrowsItsWindowAndLeadsToLevelPlayAsTheCallerSetIt) {
    kw::current_world = 15;
    kw::current_level = 1;
    kw::play_mode = kw::PLAY_REPLAY;
    kw::BossScene scene;
    SongWatch watch;
    bool grew = false;
    Run(scene, 20000, {}, [&](int) {
        watch.Look();
        const kw::SceneImage* p = scene.pictures[4].get();
        if (scene.step == 3 && p && p->height == 274 && !grew) {
            grew = true;
            EXPECT_EQ(p->y, 103);
            EXPECT_EQ(p->imageY, 0) << "the picture stays where it is";
        }
    });
    EXPECT_TRUE(grew);
    EXPECT_EQ(watch.songs, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(kw::frame_number, kw::FRAME_PLAY_LEVEL);
    EXPECT_EQ(kw::current_world, 15);
    EXPECT_EQ(kw::current_level, 1);
    EXPECT_EQ(kw::play_mode, kw::PLAY_REPLAY);
}

TEST_F(StoryScenes, SkippingTheSceneBeforeTheFinalWorldAlsoLeadsToLevelPlay) {
    kw::current_world = 15;
    kw::BossScene scene;
    Run(scene, 20000, [&](int i) {
        if (i == 1200) Press(KEY_ESCAPE);
    });
    EXPECT_EQ(kw::frame_number, kw::FRAME_PLAY_LEVEL);
    EXPECT_EQ(kw::current_world, 15);
}

struct EndingCase {
    int worlds_cleared, play_mode, next;
};

class EndingNext : public StoryScenes, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingNext, ThePressOnTheWholeCreditsPageEndsTheSceneAndLeadsOn) {
    const EndingCase c = GetParam();
    kw::worlds_cleared = c.worlds_cleared;
    kw::play_mode = c.play_mode;
    kw::EndingScene ending;
    int page_at = -1;
    Run(
        ending, 30000,
        [&](int i) {
            // A press during the story goes to the credits...
            if (i == 300) Press(KEY_JUMP);
            // ... presses before the whole page shows do nothing ...
            if (ending.credits && ending.counter == 100) Press(KEY_JUMP);
            if (page_at >= 0 && i == page_at + 20) Press(KEY_START);
        },
        [&](int i) {
            if (ending.counter == 239 && page_at < 0) page_at = i;
        });
    EXPECT_GE(page_at, 0);
    EXPECT_TRUE(ending.done);
    EXPECT_EQ(kw::frame_number, c.next);
}

INSTANTIATE_TEST_SUITE_P(StoryScenes, EndingNext,
                         ::testing::Values(EndingCase{15, kw::PLAY_WORLD_RUN, kw::FRAME_CONGRATS},
                                           EndingCase{15, kw::PLAY_REPLAY, kw::FRAME_CONGRATS},
                                           EndingCase{16, kw::PLAY_REPLAY, kw::FRAME_LEVEL_SELECT},
                                           EndingCase{16, kw::PLAY_WORLD_RUN, kw::FRAME_HUB}));

TEST_F(StoryScenes, AStoryPressFadesToBlackAndStartsTheCreditsOnTheNightSky) {
    kw::EndingScene ending;
    int credits_at = -1, black_at = -1;
    Run(
        ending, 3000,
        [&](int i) {
            if (i == 400) Press(KEY_ESCAPE);
        },
        [&](int i) {
            if (ending.skip && black_at < 0) black_at = i;
            if (ending.credits && credits_at < 0) credits_at = i;
        });
    EXPECT_EQ(black_at, 401);
    EXPECT_EQ(credits_at, black_at + 102) << "the black fade runs its 102 pictures";
    EXPECT_EQ(kw::frame_done, 0) << "the credits cannot be skipped";
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ending.pictures[std::size_t(i)], nullptr) << i;
    ASSERT_NE(ending.pictures[15], nullptr);
    EXPECT_FALSE(ending.pictures[15]->isWaiting()) << "the night sky rises";
}

TEST_F(StoryScenes, TheEndingPlayedOutCrossFadesIntoTheCreditsWithItsSongs) {
    kw::EndingScene ending;
    SongWatch watch;
    int credits_at = -1;
    Run(ending, 13000, {}, [&](int i) {
        watch.Look();
        if (ending.credits && credits_at < 0) credits_at = i;
    });
    EXPECT_GT(credits_at, 4000) << "stuck in step " << ending.step << " at " << ending.counter;
    // The story's two songs, THE END's jingle from the sky, the credits' loop.
    EXPECT_EQ(watch.songs, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ending.counter, 239);
}

// The intro in the real program: a picture shows in its window, pixel for
// pixel, with its caption under it and the prompt at the foot.
TEST(StoryScreens, TheIntroShowsItsThirdPictureInItsWindowWithItsCaptionBelow) {
    const std::string shot = ::testing::TempDir() + "/intro_1300.png";
    const std::string cmd = std::string(KW_BINARY_DIR) + "/tools/run/kipwren-run --null --frame 10 --frames 1300 --shot 1300:" +
                            shot + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    plat::Pixmap screen, picture;
    ASSERT_TRUE(plat::LoadPngFile(shot, screen));
    ASSERT_TRUE(plat::LoadPngFile(std::string(KW_ASSET_DIR) + "/intro3.png", picture));
    ASSERT_EQ(picture.width, 400);
    int differ = 0;
    for (int y = 0; y < 266; ++y)
        for (int x = 0; x < 400; ++x) differ += (screen.At(120 + x, 75 + y) & 0xffffff) != (picture.At(x, y) & 0xffffff);
    EXPECT_EQ(differ, 0) << "the window at (120, 75), 400 x 266";
    for (int y = 75; y < 341; ++y) {
        EXPECT_EQ(screen.At(119, y) & 0xffffff, 0u);
        EXPECT_EQ(screen.At(520, y) & 0xffffff, 0u);
    }
    int caption = 0, elsewhere = 0, prompt = 0;
    for (int y = 341; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool ink = (screen.At(x, y) & 0xffffff) != 0;
            if (y >= 360 && y < 392 && x >= 184) caption += ink;
            else if (y >= 472 && x < 352) prompt += ink;
            else elsewhere += ink;
        }
    EXPECT_GT(caption, 200) << "ONE DAY, KIP WREN WAS RELAXING IN / THE COLD AIR...";
    EXPECT_GT(prompt, 100);
    EXPECT_EQ(elsewhere, 0);
    std::remove(shot.c_str());
}

// ---- the night sky ---------------------------------------------------------------

class NightSky : public kwtest::SceneTest {};

TEST_F(NightSky, AFigureLightsItsPointsInStridesAndWaitsForOneStillSparkling) {
    kw::Constellation sky;
    kw::glitterplot& fig = *sky.stars[3];  // 24 points, stride 7
    std::vector<int> order;
    for (int frame = 0; frame < 400 && order.size() < 30; ++frame) {
        std::vector<int> before;
        for (const auto& p : fig.plots) before.push_back(p[2]);
        fig.Update(1);
        for (std::size_t i = 0; i < fig.plots.size(); ++i)
            if (before[i] == 0 && fig.plots[i][2] != 0) order.push_back(int(i));
    }
    ASSERT_GE(order.size(), 24u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 8), (std::vector<int>{0, 7, 14, 21, 4, 11, 18, 1}));
    EXPECT_EQ(std::set<int>(order.begin(), order.begin() + 24).size(), 24u) << "all 24 before any again";

    // Two points, lit one after the other each turn: the first is still
    // sparkling when its turn comes again, so the lighting waits on it.
    auto two = kw::glitterplot::Create({0, 10}, {0, 0}, 0, 0, 0, 1);
    two->Update(1);
    two->Update(1);
    EXPECT_NE(two->plots[0][2], 0);
    EXPECT_NE(two->plots[1][2], 0);
    const int index = two->index;
    two->Update(1);
    EXPECT_EQ(two->index, index) << "no point is skipped";
}

TEST_F(NightSky, FiguresNamedTwiceAreTheSamePointsAndUnevenArraysAreARuntimeError) {
    kw::Constellation sky;
    EXPECT_EQ(sky.stars[0]->plots, sky.stars[1]->plots);
    EXPECT_NE(sky.stars[0]->x_shift, sky.stars[1]->x_shift);
    testing::internal::CaptureStderr();
    const int status = plat::RunProgram([] { kw::glitterplot::Create({1, 2, 3}, {1, 2}, 1, 0, 0, 1); });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "uneven deminsions\n");
}

TEST_F(NightSky, TheWordsAreWrittenInFortyNineSegmentsThenFramedAndScrollWithTheSky) {
    kw::Constellation sky;
    for (int i = 0; i < 751; ++i) sky.update();
    EXPECT_EQ(sky.theend_stars_index, 49);
    EXPECT_EQ(sky.glitter.size(), 49u);
    EXPECT_EQ(sky.done, 0);
    sky.update();
    EXPECT_EQ(sky.done, 1);
    EXPECT_TRUE(sky.glitter.empty());
    int fields = 0;
    kw::effect_list.Each<kw::glitterNEW>([&](kw::glitterNEW&, const plat::LinkPtr&) { ++fields; });
    EXPECT_EQ(fields, 4);
    for (int i = 0; i < 155; ++i) sky.Shift();
    EXPECT_EQ(sky.y + 203, 48) << "THE END drawn at y 48";
    float top = 1e9f, bottom = -1e9f;
    kw::effect_list.Each<kw::glitterNEW>([&](kw::glitterNEW& g, const plat::LinkPtr&) {
        top = std::min(top, g.y);
        bottom = std::max(bottom, g.y + float((g.height - 1) * g.sparklespace));
    });
    EXPECT_EQ(top, 36.0f);
    EXPECT_EQ(bottom, 117.0f);
}

}  // namespace
