/*
 * Keeps the menu cursor's position, repeat delay and picture, and runs the fading letters. The
 * moves read pressdowntimer but never set it; Cursor::Update does that, so it has to follow them
 * in each frame or a held direction would move the cursor every frame. AppearLetters is no
 * eyecandy, so UpdateEffects passes it by and its Update needs a caller of its own.
 */
#include "core/cursor.h"

#include <memory>

#include "core/controls.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "core/effects.h"

namespace kw {

Cursor::Cursor() : image(SharedImage(CURSOR_STRIP)) {}

// Leaves selection as it was; if that lies past a smaller new count, Update draws nothing until it
// is set again.
void Cursor::Create(int count) {
    if (count < 1) count = 1;
    maxOption = count - 1;
    optionX.assign(std::size_t(count), 0);
    optionY.assign(std::size_t(count), 0);
}

void Cursor::Set(int x, int y, int index) {
    if (index < 0 || index >= int(optionX.size())) return;
    optionX[std::size_t(index)] = x;
    optionY[std::size_t(index)] = y;
}

void Cursor::NextSelection(int step) {
    if (pressdowntimer != 0) return;
    if (selection < maxOption) {
        selection += step;
        SoundFX::Play(MOVE_SOUND);
    } else if (warping) {
        selection = 0;
        SoundFX::Play(MOVE_SOUND);
    }
    // A step longer than one may overshoot the end.
    if (selection > maxOption) selection = warping ? selection - maxOption : maxOption;
}

void Cursor::PreviousSelection(int step) {
    if (pressdowntimer != 0) return;
    if (selection > 0) {
        selection -= step;
        SoundFX::Play(MOVE_SOUND);
    } else if (warping) {
        selection = maxOption;
        SoundFX::Play(MOVE_SOUND);
    }
    if (selection < 0) selection = warping ? selection + maxOption : 0;
}

void Cursor::Update() {
    // Counts 0 to 19, so the division by 10 below shows picture 0 for ten frames, then picture 1
    // for ten.
    animation_counter = animation_counter < 19 ? animation_counter + 1 : 0;
    // The frame of the first move ends with the timer at 11, the twelfth held frame brings it to
    // 0, and the thirteenth moves again. Letting go zeroes it, so a new press acts at once.
    if (DirectionPressed(0, 0)) {
        if (pressdowntimer == 0) pressdowntimer = REPEAT_FRAMES;
        if (pressdowntimer > 0) --pressdowntimer;
    } else {
        pressdowntimer = 0;
    }
    if (selection >= 0 && selection < int(optionX.size()))
        DrawImageFrame(image, float(optionX[std::size_t(selection)]), float(optionY[std::size_t(selection)]),
                       animation_counter / 10);
}

int AppearLetters::Create(const plat::Image& image, int x, int y) {
    auto a = std::make_shared<AppearLetters>();
    a->imageHolder = image;
    a->x = x;
    a->y = y;
    effect_list.AddFirst(a);
    return 0;
}

int AppearLetters::Update(const plat::LinkPtr& link) {
    plat::SetAlpha(counter);
    DrawImageFrame(imageHolder, float(x), float(y), 0);
    // Alpha is drawing state shared with whatever is drawn next, so it goes back to opaque.
    plat::SetAlpha(1.0f);
    if (counter >= 1) {
        RemoveThrough(link);
        return 1;
    }
    counter += 0.05f;
    return 0;
}

}  // namespace kw
