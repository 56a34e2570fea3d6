// Shared by the tests of the world screens and the hub: the null display
// open, the game state fresh with the default records, the controllers fed
// from scripted key presses and advanced by the real per-flip hook, the data
// folder a fresh temporary one; and helpers to run a screen frame by frame,
// press keys, and look at the last presented picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/apphook.h"
#include "app/startup.h"
#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/gamescreen.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/assets.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "platform/raster.h"
#include "platform/system.h"
#include "play/transitions.h"
#include "support/temp_dir.h"

namespace kwtest {

constexpr int KEY_UP = 38, KEY_DOWN = 40, KEY_LEFT = 37, KEY_RIGHT = 39, KEY_JUMP = 32, KEY_START = 13,
              KEY_ESCAPE = 27;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_data_dir_ = plat::DataDir();
        plat::SetDataDir(data_.path());
        plat::internal::UseVirtualClock(true);
        plat::ClearFlipHooks();
        plat::SelectBackend(plat::BackendKind::Null);
        plat::InitBackend();
        plat::RegisterBuiltInAssets();
        ASSERT_TRUE(plat::OpenDisplay(640, 480, 0, 60));
        plat::backend::ResetInputState();
        plat::ResetDrawState();
        kw::ResetGameState();
        kw::SetDefaultRecords();
        kw::CreateSystemKeys();
        kw::SetupControls(0);
        if (!kw::large_font) kw::large_font = kw::StandardFont::Create(kw::StandardFont::LARGE_FONT);
        if (!kw::small_font) kw::small_font = kw::StandardFont::Create(kw::StandardFont::SMALL_FONT);
        plat::AddFlipHook(0, kw::AppHook);
    }
    void TearDown() override {
        kw::effect_list.Clear();
        plat::ClearFlipHooks();
        plat::backend::ResetInputState();
        kw::ResetGameState();
        plat::CloseDisplay();
        plat::internal::UseVirtualClock(false);
        plat::ResetDrawState();
        plat::SetDataDir(saved_data_dir_);
    }

    // The game state fresh again (records at their defaults), with the
    // controllers a reset takes away.
    static void FreshState() {
        kw::effect_list.Clear();
        kw::ResetGameState();
        kw::SetDefaultRecords();
        kw::CreateSystemKeys();
        kw::SetupControls(0);
        kw::frame_done = 0;
    }
    // Runs `frames` frames of the screen (fewer if it hands over).
    static int Run(kw::GameScreen& screen, int frames) {
        int n = 0;
        while (n < frames && !kw::frame_done) {
            plat::internal::AdvanceVirtualClock(16);
            screen.Frame();
            ++n;
        }
        return n;
    }
    // Runs frames until no transition is left (at most `limit`).
    static void RunWhileTransition(kw::GameScreen& screen, int limit = 200) {
        for (int i = 0; i < limit && kw::TransitionRunning() && !kw::frame_done; ++i) Run(screen, 1);
    }
    // The key goes down during one frame and up during the next, which reads
    // it as a hit (the picture's end samples the controllers, as in the game);
    // one more frame lets the button settle before the next press.
    static void Press(kw::GameScreen& screen, int key) {
        plat::input_feed::KeyPress(key);
        Run(screen, 1);
        plat::input_feed::KeyRelease(key);
        Run(screen, 2);
    }
    // The key held from now on (and let go by Release).
    static void Hold(int key) { plat::input_feed::KeyPress(key); }
    static void Release(int key) { plat::input_feed::KeyRelease(key); }

    // A pixel of the last presented picture as 0xRRGGBB.
    static int Shown(int x, int y) {
        const std::vector<std::uint32_t>* px = plat::LastPresentedPixels();
        if (!px || px->size() < 640u * 480u) return -1;
        int a, r, g, b;
        plat::Unpremultiply((*px)[std::size_t(y) * 640 + x], a, r, g, b);
        return (r << 16) | (g << 8) | b;
    }
    // How many pixels of the box in the last presented picture pass `want`.
    template <class F>
    static int CountShown(int x0, int y0, int w, int h, F want) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const int c = Shown(x, y);
                if (c >= 0 && want((c >> 16) & 255, (c >> 8) & 255, c & 255)) ++n;
            }
        return n;
    }

    kwtest::TempDir data_;
    std::string saved_data_dir_;
};

}  // namespace kwtest
