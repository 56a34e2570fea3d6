// Shared by the effect, transition, cursor and tile tests: a clean screen and
// effect list, strips whose frames can be told apart by their red channel,
// and pixel reads.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "core/screen.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/raster.h"
#include "platform/system.h"
#include "core/effects.h"

namespace kwtest {

// Frame k (up to 46) of a colour strip is opaque with red 20 + 5 k.
inline int FrameRed(int frame) { return 20 + 5 * frame; }

// `id` (the green channel) tells strips apart.
inline plat::Image ColourStrip(int w, int h, int frames, int id = 7) {
    auto img = std::make_shared<plat::ImageData>();
    img->width = w;
    img->height = h;
    img->flags = 0;  // no smoothing: each pixel keeps its frame's colour
    for (int k = 0; k < frames; ++k) img->frames.emplace_back(w, h, plat::MakePixel(255, FrameRed(k), id, 200));
    return img;
}

// Red, green and blue of a screen pixel.
struct Rgb {
    int r, g, b;
};
inline Rgb ScreenPixel(int x, int y) {
    int a, r, g, b;
    plat::Unpremultiply(plat::Screen().At(x, y), a, r, g, b);
    return {r, g, b};
}
// The frame of a colour strip shown at a pixel, or -1.
inline int FrameAt(int x, int y) {
    const Rgb p = ScreenPixel(x, y);
    if (p.g != 7 || p.b != 200 || p.r < 20 || (p.r - 20) % 5 != 0) return -1;
    return (p.r - 20) / 5;
}
// The strip id and frame shown at a pixel, or (-1, -1).
struct Shown {
    int id, frame;
    bool operator==(const Shown& o) const { return id == o.id && frame == o.frame; }
};
inline Shown ShownAt(int x, int y) {
    const Rgb p = ScreenPixel(x, y);
    if (p.b != 200 || p.r < 20 || (p.r - 20) % 5 != 0) return {-1, -1};
    return {p.g, (p.r - 20) / 5};
}
inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "strip " << s.id << " frame " << s.frame;
}
inline bool ScreenIsBlack() {
    for (plat::Pixel p : plat::Screen().pixels)
        if ((p & 0x00FFFFFFu) != 0) return false;
    return true;
}
inline void ClearScreen() { plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0)); }

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResizeScreen(640, 480);
        plat::ResetDrawState();
        kw::screen_x_offset = 0;
        kw::screen_y_offset = 0;
        kw::effect_list.Clear();
        plat::SeedRnd(7);
        ClearScreen();
    }
    void TearDown() override {
        kw::effect_list.Clear();
        plat::ResetDrawState();
    }
    // The object most recently appended to effect_list.
    template <class T>
    std::shared_ptr<T> Last() {
        std::shared_ptr<T> found;
        kw::effect_list.Walk([&](const plat::ObjectPtr& o, const plat::LinkPtr&) {
            if (auto t = std::dynamic_pointer_cast<T>(o)) found = t;
        });
        return found;
    }
};

}  // namespace kwtest
