// A small drawing screen for one test: the screen is resized and cleared to
// black with the drawing state reset, and given back at 640 x 480 afterwards.
#pragma once

#include "platform/draw.h"

namespace kwtest {

class ScratchScreen {
public:
    ScratchScreen(int width, int height) {
        plat::ResizeScreen(width, height);
        Clear();
    }
    ~ScratchScreen() {
        plat::ResizeScreen(640, 480);
        Clear();
    }
    ScratchScreen(const ScratchScreen&) = delete;
    ScratchScreen& operator=(const ScratchScreen&) = delete;

    static void Clear() {
        plat::ResetDrawState();
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
    }
};

}  // namespace kwtest
