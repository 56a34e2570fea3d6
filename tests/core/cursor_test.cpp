// The menu cursor: moves with and without wrap-around, the repeat of a held
// direction, the animation; and the fading pictures of the world screens.
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/controls.h"
#include "core/sound.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "core/cursor.h"
#include "play/effects_support.h"
#include "play/stars.h"

namespace {

// A controller whose four direction buttons are held as the test says.
class HeldDirections : public kw::vmkeyboard {
public:
    // The positions match the button numbers bound in SetUp, so held[2] is the down button.
    bool held[4] = {false, false, false, false};  // up, right, down, left
    void Update() override {}
    // An index outside the array reads as not held. Jump and start are bound to 9, so they stay
    // released whatever a test does.
    int ButtonDown(int index) const override { return index >= 0 && index < 4 && held[index] ? 1 : 0; }
    int ButtonHit(int) const override { return 0; }
    int ButtonRelease(int) const override { return 0; }
};

// Puts a fake controller in place of the real one and drives a cursor through it one frame at a
// time, so a test decides exactly which directions are held in which frame.
class MenuCursor : public kwtest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // The reset comes before the controller and the bindings, so that what is set below is
        // what the test runs with.
        kw::ResetGameState();
        auto pad = std::make_unique<HeldDirections>();
        // The raw pointer has to be taken before the move. From then on player_controls owns the
        // controller, and pad_ may be used only as long as it does.
        pad_ = pad.get();
        kw::player_controls = std::move(pad);
        kw::button_up = 0;
        kw::button_right = 1;
        kw::button_down = 2;
        kw::button_left = 3;
        kw::button_jump = kw::button_start = 9;
    }
    void TearDown() override {
        kw::ResetGameState();
        EffectTest::TearDown();
    }
    // One frame of a menu that moves down on down and up on up.
    void MenuFrame(kw::Cursor& cursor, int step = 1) {
        // The second argument is a direction code and not a position in held: 3 stands for down
        // and 1 for up, where held uses 2 and 0.
        if (kw::DirectionPressed(0, 3)) cursor.NextSelection(step);
        if (kw::DirectionPressed(0, 1)) cursor.PreviousSelection(step);
        // Called once in every frame, with or without a move; the frame numbers that the tests
        // expect count on that.
        cursor.Update();
    }
    HeldDirections* pad_ = nullptr;
};

TEST_F(MenuCursor, MovesWrapAtTheEndsOrStopThere) {
    struct Case {
        int options, warping, from, step;
        bool next;
        int to;
    };
    // With wrapping, a start on the very last or first option goes to the opposite end, whatever
    // the step: 71 gives 0. From elsewhere the overshoot is counted against the last index, 71,
    // and not the count, 72: 65 + 12 = 77 gives 77 - 71 = 6, and 5 - 12 = -7 gives 71 - 7 = 64.
    // Without wrapping the same moves stop at 71 and 0. Zero options behave like one.
    const Case cases[] = {
        // a five-option menu
        {5, 1, 4, 1, true, 0},
        {5, 1, 0, 1, false, 4},
        {5, 0, 4, 1, true, 4},
        {5, 0, 0, 1, false, 0},
        {5, 1, 2, 1, true, 3},
        {5, 1, 2, 1, false, 1},
        // the 72-cell name grid, rows of 12
        {72, 1, 65, 12, true, 6},
        {72, 1, 71, 12, true, 0},
        {72, 1, 5, 12, false, 64},
        {72, 1, 30, 12, true, 42},
        {72, 0, 65, 12, true, 71},
        {72, 0, 5, 12, false, 0},
        // one option
        {1, 1, 0, 1, true, 0},
        {1, 1, 0, 1, false, 0},
        {0, 1, 0, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.options) + " options from " + std::to_string(c.from) +
                     (c.next ? " next " : " previous ") + std::to_string(c.step) + (c.warping ? " wrapping" : ""));
        // Each case needs a fresh cursor, because a cursor that has just moved holds back its next
        // move for some frames.
        kw::Cursor cursor;
        cursor.Create(c.options);
        cursor.warping = c.warping;
        cursor.selection = c.from;
        if (c.next) cursor.NextSelection(c.step);
        else cursor.PreviousSelection(c.step);
        EXPECT_EQ(cursor.selection, c.to);
    }
}

// Adds the sound effects to the menu fixture, so a test can ask whether the last call started the
// move sound.
class MenuCursorSound : public MenuCursor {
protected:
    void SetUp() override {
        MenuCursor::SetUp();
        plat::RegisterBuiltInAssets();
        kw::InitSoundUnit();
    }
    void TearDown() override {
        kw::ResetGameState();
        MenuCursor::TearDown();
    }
    // MOVE_SOUND counts from 1 and the list from 0, hence the subtraction. A missing entry or one
    // of another type gives a null cast and reads as silence, and so does a paused channel.
    static bool MoveSoundPlaying() {
        auto* fx = dynamic_cast<kw::SoundFX*>(kw::sound_list.ValueAtIndex(kw::Cursor::MOVE_SOUND - 1).get());
        return fx && plat::ChannelPlaying(fx->channel) && !plat::audio_internal::ChannelPaused(fx->channel);
    }
};

TEST_F(MenuCursorSound, EveryMoveSoundsAndOnlyAMove) {
    // With an incomplete sound list the lookup would report silence, and the cases that expect a
    // sound would fail for the wrong reason.
    if (kw::sound_list.Count() != kw::SoundFX::TOTALSOUNDS) GTEST_SKIP() << "the sound effects are not built";
    struct Case {
        const char* what;
        int options, warping, from, timer;
        bool next;
        bool sound;
    };
    // The sound follows the accepted move and not a changed selection: a single option that wraps
    // from 0 to 0 still sounds, while a stop at an end or a running repeat timer is silent.
    const Case cases[] = {
        {"a step down", 5, 1, 2, 0, true, true},
        {"a step up", 5, 1, 2, 0, false, true},
        {"wrapping past the end", 5, 1, 4, 0, true, true},
        {"wrapping past the start", 5, 1, 0, 0, false, true},
        {"stopping at the end", 5, 0, 4, 0, true, false},
        {"stopping at the start", 5, 0, 0, 0, false, false},
        {"one option, wrapping", 1, 1, 0, 0, true, true},
        {"one option, not wrapping", 1, 0, 0, 0, false, false},
        {"waiting for the repeat", 5, 1, 2, 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Silences the previous case, whose sound could still be playing and be taken for this
        // one's.
        kw::SoundFX::StopAll();
        kw::Cursor cursor;
        cursor.Create(c.options);
        cursor.warping = c.warping;
        cursor.selection = c.from;
        cursor.pressdowntimer = c.timer;
        if (c.next) cursor.NextSelection(1);
        else cursor.PreviousSelection(1);
        EXPECT_EQ(MoveSoundPlaying(), c.sound);
        if (c.timer) {
            EXPECT_EQ(cursor.selection, c.from);
        }
    }
}

// maxOption is the last valid index and not the count, so Create(3) gives 2. Create(0) still
// leaves one position, which keeps index 0 valid.
TEST_F(MenuCursor, CreateSizesTheOptionsAndSetPlacesThem) {
    kw::Cursor cursor;
    EXPECT_EQ(cursor.maxOption, 1);
    EXPECT_EQ(cursor.warping, 1);
    cursor.Create(3);
    EXPECT_EQ(cursor.maxOption, 2);
    EXPECT_EQ(cursor.optionX, (std::vector<int>{0, 0, 0}));
    cursor.Set(100, 50, 2);
    cursor.Set(1, 1, 3);  // no such option: ignored
    cursor.Set(1, 1, -1);
    EXPECT_EQ(cursor.optionX, (std::vector<int>{0, 0, 100}));
    EXPECT_EQ(cursor.optionY, (std::vector<int>{0, 0, 50}));
    cursor.Create(0);
    EXPECT_EQ(cursor.maxOption, 0);
    EXPECT_EQ(cursor.optionX.size(), 1u);
}

// The menu has 100 options so that four moves never reach the end, and each move shows as a
// changed selection.
TEST_F(MenuCursor, AHeldDirectionMovesAtOnceThenEveryTwelveFrames) {
    kw::Cursor cursor;
    cursor.Create(100);
    pad_->held[2] = true;
    std::vector<int> moved_on;
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = cursor.selection;
        MenuFrame(cursor);
        if (cursor.selection != before) moved_on.push_back(frame);
    }
    EXPECT_EQ(moved_on, (std::vector<int>{1, 13, 25, 37}));

    // Releasing for one frame makes the next press move at once.
    pad_->held[2] = false;
    MenuFrame(cursor);
    EXPECT_EQ(cursor.pressdowntimer, 0);
    pad_->held[2] = true;
    const int before = cursor.selection;
    MenuFrame(cursor);
    EXPECT_EQ(cursor.selection, before + 1);
}

// At twelve frames apart the moves fall on frames 1, 13 and 25; the next would be frame 37, after
// the loop has ended.
TEST_F(MenuCursor, ThirtyFramesOfUpMoveThreeTimesAndBlockedInputNone) {
    kw::Cursor cursor;
    cursor.Create(5);
    pad_->held[0] = true;
    for (int frame = 0; frame < 30; ++frame) MenuFrame(cursor);
    EXPECT_EQ(cursor.selection, 2);  // 0 -> 4 -> 3 -> 2

    // Up is still held here, so the block alone has to stop the moves, and the repeat timer must
    // run out as if the button had been released.
    kw::input_blocked = 1;
    for (int frame = 0; frame < 30; ++frame) MenuFrame(cursor);
    EXPECT_EQ(cursor.selection, 2);
    EXPECT_EQ(cursor.pressdowntimer, 0);
}

// Both directions must read as not pressed. If each were passed on, the first move would start the
// repeat timer, which is checked to be 0.
TEST_F(MenuCursor, UpAndDownTogetherCancel) {
    kw::Cursor cursor;
    cursor.Create(5);
    pad_->held[0] = pad_->held[2] = true;
    for (int frame = 0; frame < 5; ++frame) MenuFrame(cursor);
    EXPECT_EQ(cursor.selection, 0);
    EXPECT_EQ(cursor.pressdowntimer, 0);
}

// The screen is cleared before each call, so the pixel shows what that call drew: 305,205 lies
// inside the 16 by 16 picture at option 1, and 105,105 inside the place of option 0, which must
// stay empty.
TEST_F(MenuCursor, ThePictureAlternatesEveryTenFramesAtTheChosenOption) {
    kw::Cursor cursor;
    cursor.image = kwtest::ColourStrip(16, 16, 2);
    cursor.Create(2);
    cursor.Set(100, 100, 0);
    cursor.Set(300, 200, 1);
    cursor.selection = 1;
    std::vector<int> frames;
    for (int call = 1; call <= 40; ++call) {
        kwtest::ClearScreen();
        cursor.Update();
        frames.push_back(kwtest::FrameAt(305, 205));
        EXPECT_EQ(kwtest::FrameAt(105, 105), -1);
    }
    std::vector<int> expected;
    // Calls 1 to 9 show picture 0, calls 10 to 19 picture 1, and call 20 starts over with picture
    // 0.
    for (int call = 1; call <= 40; ++call) expected.push_back((call % 20) / 10);
    EXPECT_EQ(frames, expected);

    cursor.selection = 7;  // a menu's own value beyond the options: nothing drawn
    kwtest::ClearScreen();
    cursor.Update();
    EXPECT_TRUE(kwtest::ScreenIsBlack());
}

TEST_F(MenuCursor, AppearingLettersFadeInOverTwentyOneFramesAndFinishOnce) {
    // The star is there first, so finding the letters at the head of the list proves that they
    // were put in front of it.
    kw::itemstar::Create(0, 0);
    plat::Image picture = kwtest::ColourStrip(8, 8, 1);
    kw::AppearLetters::Create(picture, 40, 30);
    auto letters = std::dynamic_pointer_cast<kw::AppearLetters>(kw::effect_list.First()->Value());
    ASSERT_NE(letters, nullptr) << "the letters go to the front of the list";
    int finished = 0, calls = 0;
    float last_red = -1;
    // The limit of 100 calls ends the loop should the letters never finish.
    while (!kw::effect_list.IsEmpty() && calls < 100) {
        kwtest::ClearScreen();
        int done_this_frame = 0;
        // The return values are added up over all calls, so a second report of completion would
        // show in the total.
        kw::effect_list.Each<kw::AppearLetters>(
            [&](kw::AppearLetters& a, const plat::LinkPtr& l) { done_this_frame += a.Update(l); });
        ++calls;
        const float red = float(kwtest::ScreenPixel(42, 32).r);
        EXPECT_GE(red, last_red) << "call " << calls;
        last_red = red;
        finished += done_this_frame;
        // The star is never updated and stays in the list, so the list does not become empty; the
        // loop has to end when the letters are gone.
        if (!kw::effect_list.Any<kw::AppearLetters>()) break;
    }
    EXPECT_EQ(calls, 21);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(last_red, kwtest::FrameRed(0), 1) << "the last frame is drawn fully opaque";
}

}  // namespace
