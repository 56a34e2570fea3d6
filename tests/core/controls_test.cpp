/*
 * Feeds key, button, axis and hat events into the platform layer and checks what the game's
 * control queries answer after each presented picture. Events change nothing by themselves: a
 * controller's Update() turns them into hit, held and released states, which ControlState,
 * DirectionPressed, ConfirmPressed and EscapePressed then read. Time comes from a virtual clock,
 * so repeat delays are exact. The player's buttons exist only after SetupControls, which builds
 * them from the global key and pad bindings, so tests change bindings first and call it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/controls.h"
#include "core/options.h"
#include "platform/display_backend.h"
#include "platform/input.h"
#include "platform/internal.h"

namespace {

// These codes go to KeyPress as they are. Tests that bind nothing rely on the bindings
// ResetGameState leaves: the arrows, SPACE for jump and RETURN for start.
constexpr int UP = 38, DOWN = 40, LEFT = 37, RIGHT = 39, SPACE = 32, RETURN = 13, ESCAPE = 27;

// The clock is made virtual and old input dropped before any controller exists, so none starts
// with leftovers from another test. Only the system keys are created here; each test calls
// SetupControls itself because device and bindings differ.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        plat::internal::UseVirtualClock(true);
        plat::backend::ResetInputState();
        kw::ResetGameState();
        kw::CreateSystemKeys();
    }
    void TearDown() override {
        kw::ResetGameState();
        plat::backend::ResetInputState();
        plat::internal::UseVirtualClock(false);
    }
    // One presented picture: the controllers advance as AppHook does it.
    static void Update() {
        // Time moves on before the controllers look at it, 16 ms for each picture. player_controls
        // is used without a check, so SetupControls must have run before the first call.
        plat::internal::AdvanceVirtualClock(16);
        kw::player_controls->Update();
        kw::system_keys->Update();
    }
    // Mode 0, 1, 2 of a button as three digits.
    static std::string States(int button) {
        // Mode 0 is down, 1 is hit in this picture, 2 is released in this picture. So "110" is a
        // fresh press, "100" a held button, "001" a release and "000" a button at rest.
        return std::to_string(kw::ControlState(button, 0)) + std::to_string(kw::ControlState(button, 1)) +
               std::to_string(kw::ControlState(button, 2));
    }
};

TEST_F(Controls, AOnePicturePressIsAHitThenAReleaseThenNothing) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(SPACE);
    Update();
    EXPECT_EQ(States(kw::button_jump), "110");
    plat::input_feed::KeyRelease(SPACE);
    Update();
    EXPECT_EQ(States(kw::button_jump), "001");
    Update();
    EXPECT_EQ(States(kw::button_jump), "000");
}

TEST_F(Controls, AFivePictureHoldIsOneHitFiveHeldAndAReleaseOnTheSixth) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(RETURN);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Update();
        seen.push_back(States(kw::button_start));
    }
    plat::input_feed::KeyRelease(RETURN);
    Update();
    seen.push_back(States(kw::button_start));
    EXPECT_EQ(seen, (std::vector<std::string>{"110", "100", "100", "100", "100", "001"}));
}

TEST_F(Controls, ATapBetweenTwoPicturesStillCountsOnce) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(SPACE);
    // Both events arrive before the controller looks. The press must not be lost, so it is
    // reported as a hit first and the release follows one picture later.
    plat::input_feed::KeyRelease(SPACE);
    Update();
    EXPECT_EQ(States(kw::button_jump), "110");
    Update();
    EXPECT_EQ(States(kw::button_jump), "001");
}

TEST_F(Controls, RepeatDelaysFireWhenThePauseRunsOutAndTheLastOneRepeats) {
    kw::vmkeyboard keys;
    // AddButton returns the button's index, which is also its place in inputbuffer. There 1 stands
    // for a hit, 2 for held and 3 for a repeat.
    const int b = keys.AddButton(SPACE, {40, 20});
    plat::input_feed::KeyPress(SPACE);
    std::string seen;
    for (int i = 0; i < 8; ++i) {
        // Steps of 10 ms instead of the fixture's 16 divide both pauses evenly: 40 runs out four
        // updates after the hit, 20 two updates after that.
        plat::internal::AdvanceVirtualClock(10);
        keys.Update();
        seen += std::to_string(keys.inputbuffer[b]);
    }
    // hit (pause 40), held 30, 20, 10, repeat at 0 (next pause 20), held 10,
    // repeat, held.
    EXPECT_EQ(seen, "12223232");
}

TEST_F(Controls, SetupControlsBindsTheSixButtonsInOrder) {
    // All six codes differ, so a swapped pair would show; equal codes would also merge into one
    // button and change the count.
    kw::key_up = 87;
    kw::key_down = 83;
    kw::key_left = 65;
    kw::key_right = 68;
    kw::key_jump = 162;
    kw::key_start = 9;
    kw::pad_jump = 4;
    kw::pad_start = 7;
    plat::input_feed::SetJoystickCount(1);
    struct {
        int device;
        // The keyboard case repeats the bindings set above. On a pad only jump and start come from
        // bindings, 4 and 7; the directions are fixed negative codes.
        std::vector<int> codes;  // up, down, left, right, jump, start
    } cases[] = {{0, {87, 83, 65, 68, 162, 9}},
                 // The stick's Y axis for up and down, X for left and right.
                 {1, {-7, -8, -5, -6, 4, 7}},
                 {2, {-7, -8, -5, -6, 4, 7}}};
    for (const auto& c : cases) {
        kw::SetupControls(c.device);
        // The controller's actual type tells whether a pad or a keyboard was built: device 0 is
        // the keyboard, 1 and 2 are pads.
        const bool pad = dynamic_cast<kw::vmjoypad*>(kw::player_controls.get()) != nullptr;
        EXPECT_EQ(pad, c.device != 0) << c.device;
        std::vector<int> codes;
        for (int b : {kw::button_up, kw::button_down, kw::button_left, kw::button_right, kw::button_jump,
                      kw::button_start})
            codes.push_back(kw::player_controls->inputcode[std::size_t(b)]);
        EXPECT_EQ(codes, c.codes) << c.device;
        EXPECT_EQ(kw::player_controls->ButtonCount(), 6) << c.device;
    }
    // Escape alone on the system keys.
    ASSERT_EQ(kw::system_keys->ButtonCount(), 1);
    EXPECT_EQ(kw::system_keys->inputcode[std::size_t(kw::button_escape)], ESCAPE);
}

TEST_F(Controls, ButtonsWithTheSameCodeShareOneState) {
    kw::pad_jump = 2;
    kw::pad_start = 2;
    plat::input_feed::SetJoystickCount(1);
    kw::SetupControls(1);
    // The second binding returns the index of the first, so five buttons serve six names and one
    // press is a hit for both.
    EXPECT_EQ(kw::button_jump, kw::button_start);
    EXPECT_EQ(kw::player_controls->ButtonCount(), 5);
    plat::input_feed::JoyButton(0, 2, true);
    Update();
    EXPECT_EQ(States(kw::button_jump), "110");
    EXPECT_EQ(States(kw::button_start), "110");
}

// held lists the keys pressed together; the numbers are the expected answers in the order any, up,
// right, down, left.
struct DirectionCase {
    const char* name;
    std::vector<int> held;
    int any, up, right, down, left;
};

// Deriving from Controls gives each case the same clean clock, input and game state as the plain
// tests.
class Directions : public Controls, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(Directions, OppositeDirectionsCancel) {
    const DirectionCase& c = GetParam();
    kw::SetupControls(0);
    for (int key : c.held) plat::input_feed::KeyPress(key);
    Update();
    // The second picture turns the hits into holds. That separates the two modes: mode 0 still
    // answers, while mode 1 below must be 0.
    Update();  // held, no longer a hit
    EXPECT_EQ(kw::DirectionPressed(0, kw::DIRECTION_ANY), c.any);
    EXPECT_EQ(kw::DirectionPressed(0, kw::DIRECTION_UP), c.up);
    EXPECT_EQ(kw::DirectionPressed(0, kw::DIRECTION_RIGHT), c.right);
    EXPECT_EQ(kw::DirectionPressed(0, kw::DIRECTION_DOWN), c.down);
    EXPECT_EQ(kw::DirectionPressed(0, kw::DIRECTION_LEFT), c.left);
    EXPECT_EQ(kw::DirectionPressed(1, kw::DIRECTION_ANY), 0);
    // Direction 5 answers 0 whatever keys are held.
    EXPECT_EQ(kw::DirectionPressed(0, 5), 0);
}

// A pair cancels only itself: with up, down and left held, left remains and "any" is 1, while all
// four together leave nothing. The lambda supplies the test names, which googletest requires to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Directions,
    ::testing::Values(DirectionCase{"Nothing", {}, 0, 0, 0, 0, 0},
                      DirectionCase{"UpAndDown", {UP, DOWN}, 0, 0, 0, 0, 0},
                      DirectionCase{"UpDownAndLeft", {UP, DOWN, LEFT}, 1, 0, 0, 0, 1},
                      DirectionCase{"UpDownLeftAndRight", {UP, DOWN, LEFT, RIGHT}, 0, 0, 0, 0, 0},
                      DirectionCase{"UpAndRight", {UP, RIGHT}, 1, 1, 1, 0, 0},
                      DirectionCase{"DownOnly", {DOWN}, 1, 0, 0, 1, 0}),
    [](const ::testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

TEST_F(Controls, ConfirmIsJumpOrStart) {
    kw::SetupControls(0);
    EXPECT_EQ(kw::ConfirmPressed(1), 0);
    plat::input_feed::KeyPress(RETURN);
    Update();
    // Argument 1 asks for a hit and 0 for a held button. In the first picture both are true; one
    // picture later only the held one is.
    EXPECT_EQ(kw::ConfirmPressed(1), 1);
    EXPECT_EQ(kw::ConfirmPressed(0), 1);
    Update();
    EXPECT_EQ(kw::ConfirmPressed(1), 0);
    EXPECT_EQ(kw::ConfirmPressed(0), 1);
}

TEST_F(Controls, FlushWhileAKeyIsHeldReadsAsReleasedUntilPressedAnew) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(SPACE);
    Update();
    Update();
    kw::FlushControls();
    // No Update comes between the flush and this check: the flush itself turns the held button
    // into a released one.
    EXPECT_EQ(States(kw::button_jump), "001");
    Update();
    EXPECT_EQ(States(kw::button_jump), "000");
    Update();
    EXPECT_EQ(States(kw::button_jump), "000");  // still held on the keyboard, but not seen
    // The key was never let go, yet only this new press event makes the button a hit again.
    plat::input_feed::KeyPress(SPACE);
    Update();
    EXPECT_EQ(States(kw::button_jump), "110");
}

TEST_F(Controls, SetupControlsStartsWithEverythingUp) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(LEFT);
    Update();
    // The binding changes while the old key is still down. The new controller starts at rest, so
    // it reports neither a hold nor a release carried over from the old one.
    kw::key_left = 65;
    kw::SetupControls(0);
    EXPECT_EQ(States(kw::button_left), "000");
    Update();
    EXPECT_EQ(States(kw::button_left), "000");
}

struct AxisCase {
    float x;
    int left, right;
};

TEST_F(Controls, GamepadAxisHalvesCountFromATenth) {
    plat::input_feed::SetJoystickCount(1);
    kw::SetupControls(1);
    // The threshold itself counts: 0.1 is already right and -0.1 left, while 0.0999 is still the
    // middle.
    const AxisCase cases[] = {{0.0f, 0, 0}, {-0.05f, 0, 0}, {0.05f, 0, 0}, {0.1f, 0, 1},
                              {-0.1f, 1, 0}, {1.0f, 0, 1},  {-1.0f, 1, 0}, {0.0999f, 0, 0}};
    for (const AxisCase& c : cases) {
        plat::input_feed::JoyAxisValue(0, 0, c.x);
        Update();
        EXPECT_EQ(kw::ControlState(kw::button_left, 0), c.left) << c.x;
        EXPECT_EQ(kw::ControlState(kw::button_right, 0), c.right) << c.x;
        // Back to the middle before the next value: the first update reports the release and the
        // second clears it, so no case inherits a state from the one before.
        plat::input_feed::JoyAxisValue(0, 0, 0.0f);
        Update();
        Update();
    }
    // The Y axis: minus is up.
    plat::input_feed::JoyAxisValue(0, 1, -0.5f);
    Update();
    EXPECT_EQ(kw::ControlState(kw::button_up, 1), 1);
    EXPECT_EQ(kw::ControlState(kw::button_down, 0), 0);
}

TEST_F(Controls, GamepadHatDiagonalsCountForBothDirections) {
    plat::input_feed::SetJoystickCount(1);
    // The pad stands alone and is updated directly; the fixture's Update() would need
    // player_controls, which this test never sets up.
    kw::vmjoypad pad;
    const int up = pad.AddButton(kw::PAD_HAT_UP), down = pad.AddButton(kw::PAD_HAT_DOWN),
              left = pad.AddButton(kw::PAD_HAT_LEFT), right = pad.AddButton(kw::PAD_HAT_RIGHT);
    struct {
        float hat;
        // The hat value is a fraction of a full turn clockwise from up, and -1 is centred. So
        // 0.125 lies between up and right and gives "1001", and 0.625 lies between down and left
        // and gives "0110".
        const char* pressed;  // up, down, left, right
    } cases[] = {{-1.0f, "0000"}, {0.0f, "1000"},  {0.125f, "1001"}, {0.25f, "0001"}, {0.375f, "0101"},
                 {0.5f, "0100"},  {0.625f, "0110"}, {0.75f, "0010"}, {0.875f, "1010"}};
    for (const auto& c : cases) {
        plat::input_feed::JoyHatValue(0, c.hat);
        pad.Update();
        std::string seen;
        for (int b : {up, down, left, right}) seen += std::to_string(pad.ButtonDown(b));
        EXPECT_EQ(seen, c.pressed) << c.hat;
        plat::input_feed::JoyHatValue(0, -1.0f);
        pad.Update();
        pad.Update();
    }
}

// A gamepad that is really there: its axis is read from the device, not from
// the tables a flush clears.
float g_device_x = 0.0f;
// Stands in for a single pad on port 0: false for another port, g_device_x for axis 0 and the
// middle for the other axes. The signature has no room for context, so the test steers it through
// the global.
bool DeviceAxis(int port, int axis, float& value) {
    if (port != 0) return false;
    value = axis == 0 ? g_device_x : 0.0f;
    return true;
}

TEST_F(Controls, GamepadHeldThroughAFlushStaysDown) {
    plat::input_feed::SetJoystickCount(1);
    plat::backend::JoyDeviceReader reader;
    reader.axis = DeviceAxis;
    plat::backend::SetJoyDeviceReader(reader);
    g_device_x = 0.8f;
    kw::SetupControls(1);
    Update();
    EXPECT_EQ(kw::ControlState(kw::button_right, 0), 1);
    kw::FlushControls();
    // Unlike the key in the earlier flush test, the stick is read from the device again, so the
    // button stays down and no false release appears.
    EXPECT_EQ(kw::ControlState(kw::button_right, 0), 1);
    EXPECT_EQ(kw::ControlState(kw::button_right, 2), 0);
    Update();
    EXPECT_EQ(kw::ControlState(kw::button_right, 0), 1);
    g_device_x = 0.0f;
    Update();
    EXPECT_EQ(kw::ControlState(kw::button_right, 2), 1);
    // The reader outlives this test unless it is replaced, and the fixture does not set one. The
    // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    plat::backend::SetJoyDeviceReader({});
}

TEST_F(Controls, BlockedInputAnswersNoWhileTheMachinesKeepRunning) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(UP);
    plat::input_feed::KeyPress(SPACE);
    plat::input_feed::KeyPress(ESCAPE);
    kw::input_blocked = 1;
    // The hits happen in this update, while the block hides them from every query.
    Update();
    EXPECT_EQ(kw::EscapePressed(), 0);
    EXPECT_EQ(kw::ConfirmPressed(1), 0);
    EXPECT_EQ(kw::ConfirmPressed(0), 0);
    EXPECT_EQ(kw::DirectionPressed(0, 0), 0);
    EXPECT_EQ(kw::ControlState(kw::button_up, 0), 0);
    // The controllers move on to held during the block. Had they stood still, the old presses
    // would show up as hits once the block is lifted.
    Update();
    kw::input_blocked = 0;
    // Held through the block: down, but the hit is gone.
    EXPECT_EQ(kw::ControlState(kw::button_jump, 0), 1);
    EXPECT_EQ(kw::ControlState(kw::button_jump, 1), 0);
    EXPECT_EQ(kw::EscapePressed(), 0);
}

TEST_F(Controls, EscapeIsAHitOnTheSystemKeys) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(ESCAPE);
    Update();
    EXPECT_EQ(kw::EscapePressed(), 1);
    Update();
    EXPECT_EQ(kw::EscapePressed(), 0);
}

TEST_F(Controls, OtherModesAndUnknownButtonsAnswerNo) {
    kw::SetupControls(0);
    plat::input_feed::KeyPress(SPACE);
    Update();
    // Jump is down here, so the 0 comes from the unknown mode and not from a button at rest.
    // Indexes outside the button list, -1 and 99, also answer 0.
    EXPECT_EQ(kw::ControlState(kw::button_jump, 3), 0);
    EXPECT_EQ(kw::ControlState(-1, 0), 0);
    EXPECT_EQ(kw::ControlState(99, 1), 0);
}

}  // namespace
