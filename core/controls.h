// The controllers: six logical buttons (up, down, left, right, jump, start)
// on one active controller, read from the keyboard or a gamepad, and the
// Escape key on a keyboard controller of its own. Each button runs a small
// state machine (up, hit, held, repeat fired, released) that AppHook advances
// once per presented picture; the rest of the game asks ControlState and its
// companions, which answer 0 while input_blocked is set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kw {

// Button states in inputbuffer.
constexpr int BUTTON_UP_STATE = 0;
constexpr int BUTTON_HIT_STATE = 1;
constexpr int BUTTON_HELD_STATE = 2;
constexpr int BUTTON_REPEAT_STATE = 3;
constexpr int BUTTON_RELEASED_STATE = 4;

class vmcontrol {
public:
    virtual ~vmcontrol() = default;

    int device = 0;  // gamepad port read by vmjoypad
    int combostep = 0;
    // One entry per logical button, in index order.
    std::vector<int> inputcode;
    std::vector<float> inputraw;
    std::vector<int> inputbuffer;
    std::vector<std::int64_t> inputpause;      // ms left until the next repeat
    std::vector<std::int64_t> inputlastcheck;  // clock of the button's last update
    std::vector<std::vector<int>> inputticks;  // repeat delays in ms (at least one)
    std::vector<int> inputtickslot;

    virtual void Update() = 0;
    virtual void SetDevice(int port);
    // The game defines no button combinations; kept as the hook they would use.
    virtual void UpdateCombo();
    // Adds a button (or resets the one that already has this code) and
    // answers its index. An empty delay list means a single delay of 0.
    virtual int AddButton(int code, const std::vector<int>& delays = {});
    // New delays for one button, or for all with index -1.
    virtual void SetTick(const std::vector<int>& delays, int index);
    virtual int ButtonDown(int index) const;
    virtual int ButtonHit(int index) const;
    virtual int ButtonRelease(int index) const;
    virtual float GetButtonRaw(int index) const;

    int ButtonCount() const { return int(inputcode.size()); }

protected:
    // One step of a button's state machine. `went_down` tells whether a
    // press began (the up state), `down` whether it is held (other states).
    void StepButton(int index, bool went_down, bool down, std::int64_t now);
    bool ValidIndex(int index) const { return index >= 0 && index < ButtonCount(); }
};

class vmkeyboard : public vmcontrol {
public:
    void Update() override;
    virtual void UpdateButtonState(int index);
};

class vmjoypad : public vmcontrol {
public:
    void Update() override;
    virtual int GetButton(int index) const;
    virtual void UpdateButtonState(int index, bool pressed);
};

// Gamepad codes below 0: the hat and the two halves of each of six axes.
constexpr int PAD_HAT_UP = -1, PAD_HAT_DOWN = -2, PAD_HAT_LEFT = -3, PAD_HAT_RIGHT = -4;
constexpr int PAD_X_MINUS = -5, PAD_X_PLUS = -6, PAD_Y_MINUS = -7, PAD_Y_PLUS = -8;
// An axis half counts as pressed from this deflection on.
constexpr float PAD_AXIS_THRESHOLD = 0.1f;

std::unique_ptr<vmcontrol> CreateKeyboardControl();
std::unique_ptr<vmcontrol> CreateJoypadControl();

// ---- game-level state -------------------------------------------------------
// The controllers and their button ids, one value struct (`controllers = {}`
// leaves no controller and input unblocked); the fields keep their names
// through the references below.
struct ControllerState {
    std::unique_ptr<vmcontrol> player_controls;
    std::unique_ptr<vmkeyboard> system_keys;
    int button_up = 0, button_down = 0, button_left = 0, button_right = 0, button_jump = 0, button_start = 0;
    int button_escape = 0;
    int input_blocked = 0;  // while set, the game's input questions all answer 0
};
extern ControllerState controllers;

inline std::unique_ptr<vmcontrol>& player_controls = controllers.player_controls;
inline std::unique_ptr<vmkeyboard>& system_keys = controllers.system_keys;
inline int& button_up = controllers.button_up;
inline int& button_down = controllers.button_down;
inline int& button_left = controllers.button_left;
inline int& button_right = controllers.button_right;
inline int& button_jump = controllers.button_jump;
inline int& button_start = controllers.button_start;
inline int& button_escape = controllers.button_escape;
inline int& input_blocked = controllers.input_blocked;

// Directions of DirectionPressed.
constexpr int DIRECTION_ANY = 0, DIRECTION_UP = 1, DIRECTION_RIGHT = 2, DIRECTION_DOWN = 3, DIRECTION_LEFT = 4;
// Modes of ControlState.
constexpr int CONTROL_HELD = 0, CONTROL_HIT = 1, CONTROL_RELEASED = 2;

// The controller classes (nothing to set up beyond the types themselves).
void InitControlsUnit();
// Makes system_keys with its one Escape button.
void CreateSystemKeys();
// Builds player_controls for the keyboard (0) or the gamepad (any other
// value) from the options, then flushes.
void SetupControls(int device);
int ControlState(int button, int mode);
int DirectionPressed(int mode, int direction);
int ConfirmPressed(int mode);
int EscapePressed();
// Clears the platform's keyboard and joystick state and updates
// player_controls once.
void FlushControls();

}  // namespace kw
