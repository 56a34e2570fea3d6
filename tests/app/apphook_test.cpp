/*
 * Checks what single calls of kw::AppHook do to the controls, the screen offset, the music and the
 * options, and how kw::SuspendedWait behaves until it ends. The fixture runs on the null backend
 * with a virtual clock and resets the game state around each test, so no real device is needed.
 * Input is fed through plat::input_feed before a call, and its effect is read back afterwards. The
 * lambda given to SuspendedWait runs once per poll and must itself end the suspension or request a
 * close, or the test would hang.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/startup.h"
#include "app/apphook.h"
#include "core/controls.h"
#include "core/options.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "platform/system.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "tests/platform/audio_ogg_fixture.h"

namespace ai = plat::audio_internal;

namespace {

constexpr int SPACE = 32, F2 = 113;

class AppHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Switched on first here and off last in TearDown, so the display is opened and closed
        // under the virtual clock.
        plat::internal::UseVirtualClock(true);
        plat::ClearFlipHooks();
        plat::SelectBackend(plat::BackendKind::Null);
        plat::InitBackend();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // display.
        ASSERT_TRUE(plat::OpenDisplay(640, 480, 0, 60));
        plat::backend::ResetInputState();
        kw::ResetGameState();
        kw::CreateSystemKeys();
        kw::SetupControls(0);
    }
    void TearDown() override {
        plat::backend::ResetInputState();
        kw::ResetGameState();
        plat::CloseDisplay();
        plat::internal::UseVirtualClock(false);
    }
};

TEST_F(AppHookTest, ACloseRequestEndsTheProgramWithStatusZero) {
    // Already pending when AppHook is called. If went_on stays false, AppHook did not return to
    // its caller.
    plat::input_feed::RequestClose();
    bool went_on = false;
    EXPECT_EQ(plat::RunProgram([&] {
                  kw::AppHook();
                  went_on = true;
              }),
              0);
    EXPECT_FALSE(went_on);
}

TEST_F(AppHookTest, AdvancesBothControllersAndTheOffsetsOncePerCall) {
    // Starts away from 0, so the check below proves that the call changed it.
    kw::screen_x_offset = 33;
    plat::input_feed::KeyPress(SPACE);
    plat::input_feed::KeyPress(27);
    kw::AppHook();
    EXPECT_EQ(kw::ControlState(kw::button_jump, 1), 1);
    EXPECT_EQ(kw::EscapePressed(), 1);
    EXPECT_EQ(kw::screen_x_offset, 0);
    kw::AppHook();
    // With no new input the press has turned from hit (state 1) into held (state 0).
    EXPECT_EQ(kw::ControlState(kw::button_jump, 1), 0);
    EXPECT_EQ(kw::ControlState(kw::button_jump, 0), 1);
}

TEST_F(AppHookTest, TheMusicPlayerTakesOneStepPerCall) {
    kw::music->fadingVolume(kw::BGM::FADEIN, 10);
    for (int call = 1; call <= 3; ++call) {
        kw::AppHook();
        // A fade-in of 10 starts at -10 and gains one per call: -9, -8, -7. A second step in the
        // first call would already show -8.
        EXPECT_EQ(kw::music->fadeCounter, -10.0f + float(call)) << call;
    }
}

TEST_F(AppHookTest, TheSuspendedWaitFlushesPausesTheMusicAndReturnsOnResume) {
    plat::input_feed::KeyPress(SPACE);
    // Lets the controls take in the press, so that jump is held when the suspension begins.
    kw::AppHook();
    plat::input_feed::SetSuspended(true);
    int polls = 0;
    bool music_suspended = false;
    kw::SuspendedWait([&] {
        music_suspended = kw::music->suspend == 1;
        // The feed never released the key, so reading it as up shows that the wait flushed the
        // keys.
        EXPECT_FALSE(plat::KeyDown(SPACE));
        // Resuming in the fifth poll must end the wait without a sixth, which the count below
        // checks.
        if (++polls == 5) plat::input_feed::SetSuspended(false);
    });
    EXPECT_EQ(polls, 5);
    EXPECT_TRUE(music_suspended);
    EXPECT_EQ(kw::music->suspend, 0);
    // The key held across the suspension reads as released, then up.
    kw::AppHook();
    EXPECT_EQ(kw::ControlState(kw::button_jump, 2), 1);
    kw::AppHook();
    EXPECT_EQ(kw::ControlState(kw::button_jump, 0), 0);
}

TEST_F(AppHookTest, TheSuspensionSilencesTheEffectsForGoodAndHoldsTheMusic) {
    ASSERT_TRUE(plat::SetAudioDriver("silent"));
    // Static, so the bytes outlive the test; RegisterAsset is given only a pointer and a length.
    static const std::vector<unsigned char> tone = kwtest::MakeOgg(44100);  // 1 s
    plat::RegisterAsset("apphooktest_tone.ogg", tone.data(), tone.size());
    // One effect of our own in the effect list, playing.
    auto fx = std::make_shared<kw::SoundFX>();
    fx->soundContainer = plat::LoadSound("incbin::apphooktest_tone.ogg");
    fx->channel = plat::AllocChannel();
    ASSERT_NE(fx->soundContainer, nullptr);
    kw::sound_list.AddLast(fx);
    kw::SoundFX::Play(1);
    // And a song on the music player.
    kw::music->AddSong(kw::BGM::BGM_INTROLOOPING, "apphooktest_tone.ogg", "");
    kw::music->selection(0, 0);
    kw::AppHook();
    // Moves the song off its start, so that an unchanged position later means paused and not
    // started over.
    plat::AdvanceSilentAudio(0.1);
    ASSERT_TRUE(plat::ChannelPlaying(kw::music->musicChannel));
    const double song_at = ai::ChannelPosition(kw::music->musicChannel);

    plat::input_feed::SetSuspended(true);
    int polls = 0;
    bool effect_paused = false, music_paused = false;
    kw::SuspendedWait([&] {
        effect_paused = ai::ChannelPaused(fx->channel);
        music_paused = ai::ChannelPaused(kw::music->musicChannel);
        // Three polls add 0.3 s. An unpaused song would have moved away from song_at, and the 1 s
        // tone is long enough not to have run out.
        plat::AdvanceSilentAudio(0.1);
        if (++polls == 3) plat::input_feed::SetSuspended(false);
    });
    EXPECT_TRUE(effect_paused);
    EXPECT_TRUE(music_paused);
    EXPECT_EQ(ai::ChannelPosition(kw::music->musicChannel), song_at);

    // After the resume the music goes on where it stood; the effect stays
    // silent.
    kw::AppHook();
    EXPECT_FALSE(ai::ChannelPaused(kw::music->musicChannel));
    EXPECT_EQ(ai::ChannelPosition(kw::music->musicChannel), song_at);
    EXPECT_TRUE(ai::ChannelPaused(fx->channel));
    kw::ResetGameState();
}

TEST_F(AppHookTest, ACloseRequestWhileSuspendedEndsTheWait) {
    plat::input_feed::SetSuspended(true);
    int polls = 0;
    EXPECT_EQ(plat::RunProgram([&] {
                  kw::SuspendedWait([&] {
                      if (++polls == 3) plat::input_feed::RequestClose();
                  });
                  // Reached only if the wait returns normally; a close request has to leave
                  // through RunProgram instead.
                  ADD_FAILURE() << "the wait returned";
              }),
              0);
    EXPECT_EQ(polls, 3);
}

TEST_F(AppHookTest, GamepadModeFallsBackToTheKeyboardWithoutAJoystickOrOnF2) {
    // No joystick: keyboard at the next picture, the file untouched.
    kw::controller_option = 1;
    kw::SetupControls(1);
    kw::AppHook();
    EXPECT_EQ(kw::controller_option, 0);
    // The object's class is checked as well, since the option could change while the gamepad
    // controls stayed in place.
    EXPECT_NE(dynamic_cast<kw::vmkeyboard*>(kw::player_controls.get()), nullptr);

    // A joystick attached: the gamepad stays until F2 is hit.
    plat::input_feed::SetJoystickCount(1);
    kw::controller_option = 1;
    kw::SetupControls(1);
    kw::AppHook();
    EXPECT_EQ(kw::controller_option, 1);
    EXPECT_NE(dynamic_cast<kw::vmjoypad*>(kw::player_controls.get()), nullptr);
    plat::input_feed::KeyPress(F2);
    kw::AppHook();
    EXPECT_EQ(kw::controller_option, 0);
    EXPECT_NE(dynamic_cast<kw::vmkeyboard*>(kw::player_controls.get()), nullptr);
}

TEST_F(AppHookTest, F2IsNotAskedInKeyboardMode) {
    // With a joystick attached, keyboard mode is the only reason left for F2 to go unread.
    plat::input_feed::SetJoystickCount(1);
    plat::input_feed::KeyPress(F2);
    kw::AppHook();
    EXPECT_EQ(plat::KeyHit(F2), 1);  // still waiting for whoever asks
}

}  // namespace
