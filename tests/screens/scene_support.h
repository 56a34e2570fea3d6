// Shared by the story and demo tests: the whole game state reset, the null
// back end with a display, the embedded assets, fonts, controls, sound and
// AppHook on every presented picture, as the game runs them; and a way to run
// one screen frame by frame, pressing keys on chosen frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/apphook.h"
#include "app/startup.h"
#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/gamescreen.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/assets.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "platform/system.h"

namespace kwtest {

constexpr int KEY_JUMP = 32, KEY_ESCAPE = 27, KEY_START = 13;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::internal::UseVirtualClock(true);
        plat::ClearFlipHooks();
        plat::SelectBackend(plat::BackendKind::Null);
        plat::InitBackend();
        ASSERT_TRUE(plat::OpenDisplay(640, 480, 0, 60));
        plat::RegisterBuiltInAssets();
        plat::backend::ResetInputState();
        kw::ResetGameState();
        kw::effect_list.Clear();
        kw::CreateSystemKeys();
        kw::SetupControls(0);
        if (!kw::large_font) kw::large_font = kw::StandardFont::Create(kw::StandardFont::LARGE_FONT);
        if (!kw::small_font) kw::small_font = kw::StandardFont::Create(kw::StandardFont::SMALL_FONT);
        plat::AddFlipHook(0, kw::AppHook);
        plat::ResetDrawState();
    }
    void TearDown() override {
        kw::effect_list.Clear();
        plat::backend::ResetInputState();
        kw::ResetGameState();
        plat::ClearFlipHooks();
        plat::CloseDisplay();
        plat::internal::UseVirtualClock(false);
        plat::ResetDrawState();
    }

    // Runs the screen as the dispatcher does, up to `limit` pictures; before
    // picture i (from 0) `before(i)` may press keys (a key pressed there is
    // let go after that picture). Answers the pictures run.
    int Run(kw::GameScreen& screen, int limit, const std::function<void(int)>& before = {},
            const std::function<void(int)>& after = {}) {
        int frames = 0;
        int status = plat::RunProgram([&] {
            screen.Enter();
            while (!kw::frame_done && frames < limit) {
                pressed_ = 0;
                if (before) before(frames);
                screen.Frame();
                if (pressed_) plat::input_feed::KeyRelease(pressed_);
                if (after) after(frames);
                ++frames;
            }
            if (kw::frame_done) screen.Leave();
        });
        EXPECT_EQ(status, 0) << "the screen ended the program";
        return frames;
    }
    // Runs on every presented picture, before the screen is cleared.
    void OnPresent(std::function<void()> f) { plat::AddFlipHook(50, std::move(f)); }

    // A key hit before this picture is drawn: AppHook reads it at the end of
    // the picture, so the screen sees it in the next one.
    void Press(int key) {
        plat::input_feed::KeyPress(key);
        pressed_ = key;
    }

private:
    int pressed_ = 0;
};

}  // namespace kwtest
