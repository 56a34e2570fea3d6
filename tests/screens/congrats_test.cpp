// The congratulations screen: the picture slides in over 162 frames and only
// then may the player go on; the text that fits the save file; and where it
// goes next after the ending, a replay or a level's action.
#include "screens/congrats.h"
#include "screens_support.h"

namespace {

using kw::CongratsScreen;
using kwtest::KEY_ESCAPE;
using kwtest::KEY_START;

class Congrats : public kwtest::ScreenTest {};

TEST_F(Congrats, ItGoesOnToWhereTheGameWasGoing) {
    const struct {
        const char* what;
        int cleared, return_frame, mode, next;
    } cases[] = {
        {"promoted right after the ending, which chose frame 13", 16, 13, 0, 9},
        {"... after the ending of a replay", 16, 13, 1, 6},
        {"promoted after a replay's world complete", 16, 6, 1, 6},
        {"promoted after a level's EXIT WORLD", 16, 9, 0, 9},
        {"a first clearing, after a world run", 15, 13, 0, 9},
        {"a first clearing, after a replay", 15, 13, 1, 6},
    };
    for (const auto& c : cases) {
        kw::worlds_cleared = c.cleared;
        kw::return_frame = c.return_frame;
        kw::play_mode = c.mode;
        EXPECT_EQ(CongratsScreen::NextFrame(), c.next) << c.what;
    }
}

TEST_F(Congrats, InputWaitsUntilThePictureHasSlidIn) {
    kw::worlds_cleared = 15;
    kw::return_frame = 13;
    CongratsScreen s;
    s.Enter();
    RunWhileTransition(s);
    const int start = s.picture_x();
    int frames = 0;
    while (s.picture_x() > 0 && frames < 400) {
        // START tapped every 20 frames while the picture moves: ignored.
        if (frames % 20 == 0) plat::input_feed::KeyPress(KEY_START);
        if (frames % 20 == 1) plat::input_feed::KeyRelease(KEY_START);
        Run(s, 1);
        ++frames;
        EXPECT_FALSE(s.pending()) << "at x " << s.picture_x();
    }
    plat::input_feed::KeyRelease(KEY_START);
    EXPECT_EQ(start, CongratsScreen::PICTURE_START_X);
    EXPECT_EQ(frames, 162) << "2 pixels a frame from x 324";
    Press(s, KEY_ESCAPE);
    EXPECT_TRUE(s.pending());
    for (int i = 0; i < 200 && !kw::frame_done; ++i) Run(s, 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_HUB);
}

TEST_F(Congrats, AScoreMasterReadsTheSurpriseAndAFirstClearingTheChallenge) {
    auto cyan = [](int r, int g, int b) { return r < 60 && g > 200 && b > 200; };
    for (int cleared : {15, 16}) {
        kw::worlds_cleared = cleared;
        CongratsScreen s;
        s.Enter();
        RunWhileTransition(s);
        Run(s, 170);
        // The challenge's "NEW" stands in cyan at the end of its line; the
        // surprise ends in a cyan CONGRATULATIONS! further in.
        EXPECT_EQ(CountShown(580, 216, 24, 16, cyan) > 0, cleared == 15) << cleared;
        EXPECT_EQ(CountShown(420, 344, 128, 16, cyan) > 0, cleared == 16) << cleared;
        EXPECT_NE(Shown(100, 200), 0) << "the picture at the left";
        kw::effect_list.Clear();
    }
}

}  // namespace
