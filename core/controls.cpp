/*
 * Turns raw keyboard and gamepad input into button states and answers the game's questions about
 * them. An Update reads the device and hands the result to StepButton, which moves each button's
 * state on; the question methods only read the stored state, so their answers hold until the next
 * Update. SetupControls must run before the six player button ids mean anything, because AddButton
 * hands them out as indexes into the new controller.
 */
#include "core/controls.h"

#include <cmath>

#include "core/options.h"
#include "platform/input.h"
#include "platform/system.h"

namespace kw {

ControllerState controllers;

// ---- vmcontrol ----------------------------------------------------------------

void vmcontrol::SetDevice(int port) { device = port; }

void vmcontrol::UpdateCombo() {}

// A code already present keeps its index, so two actions bound to the same key share one button
// and one state. The vectors must grow together, since ValidIndex looks at inputcode alone.
int vmcontrol::AddButton(int code, const std::vector<int>& delays) {
    int index = -1;
    for (int i = 0; i < ButtonCount(); ++i) {
        if (inputcode[i] == code) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        index = ButtonCount();
        inputcode.push_back(0);
        inputraw.push_back(0.0f);
        inputbuffer.push_back(0);
        inputpause.push_back(0);
        inputlastcheck.push_back(0);
        inputticks.emplace_back();
        inputtickslot.push_back(0);
    }
    inputcode[index] = code;
    inputraw[index] = 0.0f;
    inputbuffer[index] = BUTTON_UP_STATE;
    inputpause[index] = 0;
    inputlastcheck[index] = plat::Millisecs();
    inputtickslot[index] = 0;
    // StepButton reads ticks[0] unchecked, so the list must not be empty.
    inputticks[index] = delays.empty() ? std::vector<int>{0} : delays;
    return index;
}

// A delay already running is not cut short, as inputpause is left alone. When it ends, StepButton
// moves from slot 0 to slot 1, so a button held during the change skips the first of several new
// delays.
void vmcontrol::SetTick(const std::vector<int>& delays, int index) {
    const std::vector<int> ticks = delays.empty() ? std::vector<int>{0} : delays;
    if (index == -1) {
        for (auto& t : inputticks) t = ticks;
        for (int& s : inputtickslot) s = 0;
        return;
    }
    if (!ValidIndex(index)) return;
    inputticks[index] = ticks;
    inputtickslot[index] = 0;
}

// Answers 1 on the press and on each repeat, but not while a delay runs. With the default delay of
// 0 a held button repeats on every update, so it answers 1 throughout.
int vmcontrol::ButtonDown(int index) const {
    if (!ValidIndex(index)) return 0;
    int s = inputbuffer[index];
    return s == BUTTON_HIT_STATE || s == BUTTON_REPEAT_STATE ? 1 : 0;
}

int vmcontrol::ButtonHit(int index) const {
    return ValidIndex(index) && inputbuffer[index] == BUTTON_HIT_STATE ? 1 : 0;
}

int vmcontrol::ButtonRelease(int index) const {
    return ValidIndex(index) && inputbuffer[index] == BUTTON_RELEASED_STATE ? 1 : 0;
}

float vmcontrol::GetButtonRaw(int index) const { return ValidIndex(index) ? inputraw[index] : 0.0f; }

void vmcontrol::StepButton(int i, bool went_down, bool down, std::int64_t now) {
    const std::int64_t elapsed = now - inputlastcheck[i];
    inputlastcheck[i] = now;
    const std::vector<int>& ticks = inputticks[i];
    switch (inputbuffer[i]) {
    case BUTTON_UP_STATE:
        if (went_down) {
            inputbuffer[i] = BUTTON_HIT_STATE;
            inputtickslot[i] = 0;
            inputpause[i] = ticks[0];
        }
        break;
    case BUTTON_HIT_STATE:
    case BUTTON_HELD_STATE:
    case BUTTON_REPEAT_STATE:
        if (!down) {
            inputbuffer[i] = BUTTON_RELEASED_STATE;
            break;
        }
        if (inputpause[i] > 0) inputpause[i] -= elapsed;
        // With delays {300, 100}, an update 304 ms after the press finds the pause at -4: the slot
        // moves to 1, a repeat fires and the pause becomes 96. After a long stall one repeat fires
        // per update until the pause is positive again.
        if (inputpause[i] <= 0) {
            // The last delay repeats for ever; the overshoot carries over.
            if (inputtickslot[i] < int(ticks.size()) - 1) ++inputtickslot[i];
            inputbuffer[i] = BUTTON_REPEAT_STATE;
            inputpause[i] += ticks[inputtickslot[i]];
        } else {
            inputbuffer[i] = BUTTON_HELD_STATE;
        }
        break;
    default:  // released: the input is not read on this update
        inputbuffer[i] = BUTTON_UP_STATE;
        inputpause[i] = 0;
        break;
    }
}

// ---- keyboard -------------------------------------------------------------------

void vmkeyboard::Update() {
    for (int i = 0; i < ButtonCount(); ++i) UpdateButtonState(i);
    UpdateCombo();
}

void vmkeyboard::UpdateButtonState(int index) {
    if (!ValidIndex(index)) return;
    const int code = inputcode[index];
    const std::int64_t now = plat::Millisecs();
    if (inputbuffer[index] == BUTTON_UP_STATE) {
        // Up: a press counts when the key went down since the last query of
        // its hit count, so a tap between two updates is not lost.
        StepButton(index, plat::KeyHit(code) > 0, false, now);
    } else if (inputbuffer[index] == BUTTON_RELEASED_STATE) {
        StepButton(index, false, false, now);
    } else {
        // A tap that is already over reads as up here, so it still shows as a hit for one update
        // before it is released.
        StepButton(index, false, plat::KeyDown(code), now);
    }
}

// ---- gamepad --------------------------------------------------------------------

namespace {

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Diagonals belong to two directions: 0.125 presses both up and right. A negative hat presses
// nothing.
bool HatPressed(int code, float hat) {
    if (hat < 0) return false;
    switch (code) {
    case PAD_HAT_UP: return Near(hat, 0.0f) || Near(hat, 0.125f) || Near(hat, 0.875f);
    case PAD_HAT_DOWN: return Near(hat, 0.375f) || Near(hat, 0.5f) || Near(hat, 0.625f);
    case PAD_HAT_LEFT: return Near(hat, 0.625f) || Near(hat, 0.75f) || Near(hat, 0.875f);
    case PAD_HAT_RIGHT: return Near(hat, 0.125f) || Near(hat, 0.25f) || Near(hat, 0.375f);
    default: return false;
    }
}

}  // namespace

void vmjoypad::Update() {
    // The hat and each axis are read at most once per update.
    bool hat_read = false;
    float hat = -1.0f;
    bool axis_read[6] = {};
    float axis[6] = {};
    for (int i = 0; i < ButtonCount(); ++i) {
        const int code = inputcode[i];
        bool pressed = false;
        if (code >= 0 || code < -16) {
            pressed = plat::JoyDown(code, device);
        } else if (code >= PAD_HAT_RIGHT) {
            if (!hat_read) {
                hat = plat::JoyHat(device);
                hat_read = true;
            }
            pressed = HatPressed(code, hat);
        } else {
            // PAD_Y_PLUS, -8, gives half 3: axis 1 and, being odd, its positive side. Even halves
            // are the negative sides.
            const int half = -code - 5;  // 0 .. 11
            const int a = half / 2;
            if (!axis_read[a]) {
                axis[a] = plat::JoyAxis(a, device);
                axis_read[a] = true;
            }
            const float v = axis[a];
            pressed = half % 2 == 0 ? (v >= -1.0f && v <= -PAD_AXIS_THRESHOLD) : v >= PAD_AXIS_THRESHOLD;
        }
        UpdateButtonState(i, pressed);
    }
    UpdateCombo();
}

int vmjoypad::GetButton(int) const { return 0; }

// The pad reports only whether a button is down, so `pressed` serves as both flags: a button found
// down in the up state counts as a new press.
void vmjoypad::UpdateButtonState(int index, bool pressed) {
    if (!ValidIndex(index)) return;
    StepButton(index, pressed, pressed, plat::Millisecs());
}

std::unique_ptr<vmcontrol> CreateKeyboardControl() { return std::make_unique<vmkeyboard>(); }
std::unique_ptr<vmcontrol> CreateJoypadControl() { return std::make_unique<vmjoypad>(); }

// ---- game-level operations ----------------------------------------------------

void InitControlsUnit() {}

void CreateSystemKeys() {
    system_keys = std::make_unique<vmkeyboard>();
    button_escape = system_keys->AddButton(27);
}

void SetupControls(int device) {
    std::unique_ptr<vmcontrol> c;
    if (device == 0) {
        c = CreateKeyboardControl();
        button_up = c->AddButton(key_up);
        button_down = c->AddButton(key_down);
        button_left = c->AddButton(key_left);
        button_right = c->AddButton(key_right);
        button_jump = c->AddButton(key_jump);
        button_start = c->AddButton(key_start);
    } else {
        c = CreateJoypadControl();
        button_up = c->AddButton(PAD_Y_MINUS);
        button_down = c->AddButton(PAD_Y_PLUS);
        button_left = c->AddButton(PAD_X_MINUS);
        button_right = c->AddButton(PAD_X_PLUS);
        button_jump = c->AddButton(pad_jump);
        button_start = c->AddButton(pad_start);
    }
    // The previous controller is destroyed here with its button states. The ids set above already
    // index the new one.
    player_controls = std::move(c);
    FlushControls();
}

// Blocking silences the answers only; Update still advances the buttons, so one pressed while
// blocked and held on is no longer a hit at a later update.
int ControlState(int button, int mode) {
    if (input_blocked || !player_controls) return 0;
    switch (mode) {
    case CONTROL_HELD: return player_controls->ButtonDown(button);
    case CONTROL_HIT: return player_controls->ButtonHit(button);
    case CONTROL_RELEASED: return player_controls->ButtonRelease(button);
    default: return 0;
    }
}

// Opposite buttons cancel only within the same mode: with CONTROL_HIT, a left that is merely held
// does not cancel a fresh right. With DIRECTION_ANY, up, down and right together still answer 1
// through right.
int DirectionPressed(int mode, int direction) {
    const bool up = ControlState(button_up, mode) != 0;
    const bool right = ControlState(button_right, mode) != 0;
    const bool down = ControlState(button_down, mode) != 0;
    const bool left = ControlState(button_left, mode) != 0;
    const bool any = direction == DIRECTION_ANY;
    if ((any || direction == DIRECTION_UP) && up && !down) return 1;
    if ((any || direction == DIRECTION_RIGHT) && right && !left) return 1;
    if ((any || direction == DIRECTION_DOWN) && down && !up) return 1;
    if ((any || direction == DIRECTION_LEFT) && left && !right) return 1;
    return 0;
}

int ConfirmPressed(int mode) {
    return ControlState(button_jump, mode) == 1 || ControlState(button_start, mode) == 1 ? 1 : 0;
}

// Asks system_keys, so Escape on the keyboard also works while a gamepad is the player's
// controller.
int EscapePressed() {
    if (input_blocked || !system_keys) return 0;
    return system_keys->ButtonHit(button_escape);
}

// The update must follow the flushes so that it reads the cleared state. It does not touch
// system_keys, whose stored Escape state stands until its own next update.
void FlushControls() {
    plat::FlushKeys();
    plat::FlushJoy();
    if (player_controls) player_controls->Update();
}

}  // namespace kw
