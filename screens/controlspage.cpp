#include "screens/controlspage.h"

#include "core/effects.h"
#include "core/options.h"
#include "core/screen.h"
#include "platform/draw.h"

namespace kw {

namespace {

constexpr int BOX_FILL = 0x7777FF;
constexpr int BOX_TINT = 0x5B5BFF;

// Where each button's keyboard line stands (the gamepad line is 16 lower),
// in the order of ControlsLines.
constexpr struct {
    int x, y;
} kLinePlaces[6] = {{192, 56}, {368, 56}, {144, 104}, {392, 104}, {168, 152}, {344, 152}};

}  // namespace

void ControlsLines::Refresh() {
    const int now[8] = {key_up, key_start, key_left, key_right, key_jump, key_down, pad_jump, pad_start};
    bool same = true;
    for (int i = 0; i < 8; ++i) same = same && now[i] == made_from[i];
    if (same) return;
    for (int i = 0; i < 8; ++i) made_from[i] = now[i];
    for (int i = 0; i < 6; ++i) keys[i] = "K:" + KeyName(now[i]);
    pads[0] = "G:-Y AXIS";
    pads[1] = "G:BUTTON#" + std::to_string(pad_start + 1);
    pads[2] = "G:-X AXIS";
    pads[3] = "G:+X AXIS";
    pads[4] = "G:BUTTON#" + std::to_string(pad_jump + 1);
    pads[5] = "G:+Y AXIS";
}

void DrawControlsPicture(ControlsLines& lines, const plat::Image& arrow, int dy) {
    const DrawStateScope scope;
    lines.Refresh();
    for (int i = 0; i < 6; ++i) {
        large_font->draw(lines.keys[i], kLinePlaces[i].x, kLinePlaces[i].y + dy);
        large_font->draw(lines.pads[i], kLinePlaces[i].x, kLinePlaces[i].y + 16 + dy);
    }
    // The cross of direction boxes, then the START and JUMP boxes.
    DrawPanel(304, 56 + dy, 32, 32, BOX_FILL, BOX_TINT, 1);
    DrawPanel(256, 104 + dy, 32, 32, BOX_FILL, BOX_TINT, 1);
    DrawPanel(352, 104 + dy, 32, 32, BOX_FILL, BOX_TINT, 1);
    DrawPanel(304, 152 + dy, 32, 32, BOX_FILL, BOX_TINT, 1);
    DrawPanel(480, 56 + dy, 64, 32, BOX_FILL, BOX_TINT, 1);
    large_font->draw("START", 492, 64 + dy);
    DrawPanel(96, 152 + dy, 64, 32, BOX_FILL, BOX_TINT, 1);
    large_font->draw("JUMP", 112, 160 + dy);
    // The arrow points left; turned about its corner it points each way in
    // the middle of its box.
    plat::SetRotation(90);
    DrawImageFrame(arrow, 328, float(64 + dy), 0);
    plat::SetRotation(0);
    DrawImageFrame(arrow, 264, float(112 + dy), 0);
    plat::SetRotation(180);
    DrawImageFrame(arrow, 376, float(128 + dy), 0);
    plat::SetRotation(270);
    DrawImageFrame(arrow, 312, float(176 + dy), 0);
}

}  // namespace kw
