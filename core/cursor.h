// The menu cursor of every menu, and AppearLetters, a picture that fades in
// once and then disappears (the big letters of the world-complete screen).
#pragma once

#include <string>
#include <vector>

#include "core/sound_ids.h"
#include "platform/image.h"
#include "platform/objlist.h"

namespace kw {

// A menu's current choice: option positions, a two-frame picture animated
// over 20 frames, the repeat delay of a held direction, optional wrap-around
// and the move sound. Each frame a menu calls NextSelection or
// PreviousSelection for the directions held, then Update.
class Cursor {
public:
    static constexpr int REPEAT_FRAMES = 12;
    static constexpr int MOVE_SOUND = SFX_CURSOR;

    plat::Image image;  // two frames; "cursor.png" unless the menu sets its own
    int animation_counter = 0;
    int maxOption = 1;  // index of the last option
    int selection = 0;
    std::vector<int> optionX;
    std::vector<int> optionY;
    int pressdowntimer = 0;  // frames until a held direction moves again
    int warping = 1;         // 1: moving past either end wraps around

    Cursor();
    // `count` options (at least one), all placed at (0, 0).
    void Create(int count);
    // Where the cursor is drawn for option `index`.
    void Set(int x, int y, int index);
    // Animation, repeat timer and drawing; once per frame, after the moves.
    void Update();
    void NextSelection(int step);
    void PreviousSelection(int step);
};

class AppearLetters : public plat::Object {
public:
    int x = 0;
    int y = 0;
    float getscalex = 0;
    float getscaley = 0;
    float counter = 0;  // the alpha, rising by 0.05 a frame
    std::string text;
    plat::Image imageHolder;  // the caller's picture

    // Puts a new fading picture at the front of effect_list.
    static int Create(const plat::Image& image, int x, int y);
    // One frame of the fade; 1 in the call that removes the picture, else 0.
    int Update(const plat::LinkPtr& link);
};

}  // namespace kw
