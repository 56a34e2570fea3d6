// Shared by the tests of the title, the menus, the file selection and the
// opening screens (kwtest::menus): the level-play test's clean state (screen, controls,
// progress) plus the heading font, a data folder of the test's own, and
// frames run with keys held or tapped as the real loop runs them (the
// controllers advance, then the screen draws and presents).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/frames.h"
#include "core/gamescreen.h"
#include "core/options.h"
#include "platform/display.h"
#include "play/playlevel_support.h"

namespace kwtest::menus {

constexpr int KEY_W = 87;

class ScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        old_dir_ = plat::DataDir();
        plat::SetDataDir(data_.path());
        if (!kw::title_font) kw::title_font = plat::LoadImageFont("incbin::gravity_.ttf", 23, plat::SMOOTHFONT);
        kw::effect_list.Clear();
        kw::frame_number = 0;
        kw::frame_done = 0;
        // The picture as it is presented (the present clears the screen).
        plat::AddFlipHook(100, [this] { shown = plat::Screen().pixels; });
    }
    void TearDown() override {
        plat::ClearFlipHooks();
        plat::SetDataDir(old_dir_);
        PlayTest::TearDown();
    }
    // The pixels of a box of the last presented picture.
    std::vector<plat::Pixel> Shown(int x, int y, int w, int h) const {
        std::vector<plat::Pixel> out;
        const int width = plat::Screen().width;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                out.push_back(shown.empty() ? 0 : shown[std::size_t(j) * std::size_t(width) + std::size_t(i)]);
        return out;
    }
    plat::PixelBuffer shown;
    // One picture of the screen with these keys held during it (pressed
    // before it unless already held, let go after unless held on).
    void Frame(kw::GameScreen& s, std::initializer_list<int> keys = {}) {
        for (int k : keys) plat::input_feed::KeyPress(k);
        Present();
        s.Frame();
        for (int k : keys) plat::input_feed::KeyRelease(k);
    }
    void Frames(kw::GameScreen& s, int n) {
        for (int i = 0; i < n && !kw::frame_done; ++i) Frame(s);
    }
    // A key tapped, then quiet frames for the cursor's repeat to pass.
    void Tap(kw::GameScreen& s, int key, int quiet = 14) {
        Frame(s, {key});
        Frames(s, quiet);
    }
    // Runs until every transition is over.
    void Settle(kw::GameScreen& s) {
        for (int i = 0; i < 400 && kw::TransitionRunning() && !kw::frame_done; ++i) Frame(s);
    }
    std::string DataPath(const std::string& name) const { return data_.path() + "/" + name; }

    TempDir data_;
    std::string old_dir_;
};

// The pixels of a box of the screen.
inline std::vector<plat::Pixel> Box(int x, int y, int w, int h) {
    std::vector<plat::Pixel> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) out.push_back(plat::Screen().At(i, j));
    return out;
}

// Draws `want` onto a black screen and gives back the box's pixels.
inline std::vector<plat::Pixel> Drawn(const std::function<void()>& want, int x, int y, int w, int h) {
    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    want();
    plat::ResetDrawState();
    return Box(x, y, w, h);
}

}  // namespace kwtest::menus
