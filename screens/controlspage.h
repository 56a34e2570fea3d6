// The picture of the controls that the first-run controls page and the
// help's CONTROLS page share: each button's key ("K:" and its name) and
// gamepad control ("G:"), beside a cross of direction boxes with arrows and
// the START and JUMP boxes.
#pragma once

#include <string>

#include "platform/image.h"

namespace kw {

// The keyboard and gamepad lines of the six buttons, made from the options
// when they change (not in every frame).
struct ControlsLines {
    std::string keys[6];  // UP, START, LEFT, RIGHT, JUMP, DOWN
    std::string pads[6];
    int made_from[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // the options they were made from
    // Remakes the lines when a key or gamepad button changed.
    void Refresh();
};

// Draws the picture with its top row at y 56 + dy (the help page draws it
// 248 pixels lower than the controls page). `arrow` is the page arrow,
// pointing left.
void DrawControlsPicture(ControlsLines& lines, const plat::Image& arrow, int dy);

}  // namespace kw
