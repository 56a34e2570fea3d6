// The title's option menus: OPTIONS (window or full screen, keyboard or
// gamepad, the way on to the control preferences, and accepting with or
// without saving "options.xml", or cancelling), CONTROL PREFERENCES (the way
// on to the key redefinition and the two jump options) and REDEFINE KEYS.
// Every change takes effect at once; CANCEL puts back what the settings were
// when the main menu's OPTIONS was chosen.
#include "core/controls.h"
#include "core/options.h"
#include "core/power.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "screens/savefile.h"
#include "screens/title.h"

namespace kw {

namespace {

// Draws the title's option menus and carries out the choices made in them, one call per frame.
// Choices write straight into the global option variables and, where the display or the input
// device depends on them, call SetupGraphics or SetupControls in the same step. Moving from one
// menu to another means setting frame_selection. The key redefinition adds a second state,
// setnewkey, which splits it into choosing a row and waiting for an input. SetPreviousOptions has
// to have filled previous_options before CANCEL is chosen, since RestorePreviousOptions copies the
// slots back without asking whether they were set.
constexpr int PANEL_FILL = 0x5555FF;
constexpr int PANEL_TINT = 0x4040FF;
constexpr int HEADING_SHADOW = 0x7F7F00, HEADING = 0xFFFF00;
constexpr int LABEL_SHADOW = 0xC80000, LABEL = 0xFF7F7F;
constexpr int COMMAND_SHADOW = 0x007F7F, COMMAND = 0x00FFFF;
// GetNewKey scans buttons 0 to 15; the value lines show them one higher, as #1 to #16.
constexpr int JOYSTICK_BUTTONS = 16;

// A setting's label drawn squeezed sideways when the title font would run it
// into the value beside it (room: the pixels from x to that value).
void FittedLabel(const std::string& text, int x, int y, int room, int shadow, int color) {
    // The width has to be measured with title_font selected, and the selection is undone right
    // after. Without a title font the width counts as 0, so nothing is squeezed.
    plat::SetImageFont(title_font);
    const int width = title_font ? plat::TextWidth(text) : 0;
    plat::SetImageFont(nullptr);
    const bool squeeze = width > room;
    // Only the width shrinks: a text 160 pixels wide with room for 132 is scaled by 132 / 160 =
    // 0.825. The casts are needed, as the integer division would give 0.
    if (squeeze) plat::SetScale(float(room) / float(width), 1);
    DrawTitleText(text, x, y, shadow, color);
    // The scale stays in force for later draws, so it has to go back to 1 here.
    if (squeeze) plat::SetScale(1, 1);
}

void Value(const char* text, int x, int y, bool chosen) {
    // An unchosen text takes whatever color is current, so the reset to white below keeps a chosen
    // value from tinting the next one.
    if (chosen) SetColorRGB(COMMAND);
    large_font->draw(text, x, y);
    plat::SetColor(255, 255, 255);
}

// The value lines of the key redefinition, made when a binding changes.
struct KeyValueLines {
    // In row order UP, DOWN, LEFT, RIGHT, JUMP, START, the same order as kRows and KeyOption.
    std::string lines[6];
    // The nine values the lines were last built from. The menus set controller_option to 0 or 1,
    // so the -1 in the last place makes the first Refresh build the lines.
    int made_from[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    void Refresh() {
        // The six keys come first and in row order because the keyboard branch below uses now[i]
        // for line i. The other three are there so that a changed button or device also triggers a
        // rebuild.
        const int now[9] = {key_up, key_down, key_left, key_right, key_jump, key_start, pad_jump, pad_start,
                            controller_option};
        bool same = true;
        for (int i = 0; i < 9; ++i) same = same && now[i] == made_from[i];
        if (same) return;
        for (int i = 0; i < 9; ++i) made_from[i] = now[i];
        // A gamepad's directions cannot be redefined and show dashes. Buttons count from 0 inside
        // and from 1 on the screen: pad_jump 2 reads BUTTON #3.
        if (controller_option == 1) {
            for (int i = 0; i < 4; ++i) lines[i] = "--";
            lines[4] = "BUTTON #" + std::to_string(pad_jump + 1);
            lines[5] = "BUTTON #" + std::to_string(pad_start + 1);
        } else {
            for (int i = 0; i < 6; ++i) lines[i] = KeyName(now[i]);
        }
    }
};

KeyValueLines key_value_lines;

// Gives the variable that a menu row redefines, or null for a row outside 0 to 5; the caller tests
// for null before writing.
int* KeyOption(int row) {
    int* const options[6] = {&key_up, &key_down, &key_left, &key_right, &key_jump, &key_start};
    return row >= 0 && row < 6 ? options[row] : nullptr;
}

}  // namespace

// The slot numbers here and in RestorePreviousOptions must agree, so a new setting needs a line in
// both. Slots 8 to 11 hold no setting and are just zeroed.
void MainScreen::SetPreviousOptions() {
    for (int& v : previous_options) v = 0;
    previous_options[0] = fullscreen_option;
    previous_options[1] = controller_option;
    previous_options[2] = key_up;
    previous_options[3] = key_down;
    previous_options[4] = key_left;
    previous_options[5] = key_right;
    previous_options[6] = key_jump;
    previous_options[7] = key_start;
    previous_options[12] = pad_jump;
    previous_options[13] = pad_start;
    previous_options[14] = upjumpoption;
    previous_options[15] = controljumpoption;
}

void MainScreen::RestorePreviousOptions() {
    // The display is re-opened only when the mode really changed.
    if (fullscreen_option != previous_options[0]) {
        // SetupGraphics takes no argument, so the option must hold the restored mode before the
        // call.
        fullscreen_option = previous_options[0];
        SetupGraphics();
    }
    controller_option = previous_options[1];
    key_up = previous_options[2];
    key_down = previous_options[3];
    key_left = previous_options[4];
    key_right = previous_options[5];
    key_jump = previous_options[6];
    key_start = previous_options[7];
    pad_jump = previous_options[12];
    pad_start = previous_options[13];
    upjumpoption = previous_options[14];
    controljumpoption = previous_options[15];
    // Comes last, when all the keys and buttons have their old values back, and runs even if none
    // of them had changed.
    SetupControls(controller_option);
}

void MainScreen::OptionMenu() {
    DrawPanel(192, 296, 304, 176, PANEL_FILL, PANEL_TINT, 1);
    DrawTitleText("OPTIONS", 304, 272, HEADING_SHADOW, HEADING);
    static const std::string kResolution = "RESOLUTION:", kController = "CONTROLLER:";
    // The room is the value's x, less a gap of 4, less the label's x: 360 - 4 - 224 = 132 pixels
    // here and 344 - 4 - 224 = 116 for the controller. Moving a value means changing its label's
    // room too.
    FittedLabel(kResolution, 224, 304, 360 - 4 - 224, LABEL_SHADOW, LABEL);
    FittedLabel(kController, 224, 328, 344 - 4 - 224, LABEL_SHADOW, LABEL);
    static const std::string kPrefsRow = "CONTROL PREFERENCES...";
    DrawTitleText(kPrefsRow, 224, 352, LABEL_SHADOW, LABEL);
    DrawTitleText("ACCEPT AND SAVE", 224, 392, COMMAND_SHADOW, COMMAND);
    DrawTitleText("ACCEPT", 224, 416, COMMAND_SHADOW, COMMAND);
    DrawTitleText("CANCEL", 224, 440, COMMAND_SHADOW, COMMAND);
    Value("WINDOW", 360, 308, fullscreen_option == 0);
    Value("/", 416, 308, false);
    Value("FULL", 432, 308, fullscreen_option == 1);
    Value("KEYBOARD", 344, 332, controller_option == 0);
    Value("/", 416, 332, false);
    Value("GAMEPAD", 432, 332, controller_option == 1);

    // While the save-error panel is up, only the START button acts: it
    // takes the panel away.
    if (saveerror) {
        DrawSaveError();
        if (ControlState(button_start, CONTROL_HIT)) saveerror = 0;
        // Returning before Poll means the START that closes the panel cannot also choose a menu
        // row in this call.
        return;
    }

    Menu& menu = menucursor[2];
    // The cursor is drawn after the poll and so shows this frame's move, while a changed setting
    // shows only in the next call, because the values were drawn above.
    const int choice = menu.Poll();
    menu.Draw();
    switch (choice) {
    case OPT_RESOLUTION:
        SoundFX::Play(SFX_CHOICE);
        fullscreen_option = fullscreen_option == 0 ? 1 : 0;
        SetupGraphics();
        break;
    case OPT_CONTROLLER:
        // Going back to the keyboard needs no check. Going to the gamepad needs a joystick
        // attached; without one the option stays as it is and only the cancel sound plays.
        if (controller_option == 1) {
            SoundFX::Play(SFX_CHOICE);
            controller_option = 0;
            SetupControls(0);
        } else if (plat::JoyCount() > 0) {
            SoundFX::Play(SFX_CHOICE);
            controller_option = 1;
            SetupControls(1);
        } else {
            SoundFX::Play(SFX_CANCEL);
        }
        break;
    case OPT_CONTROL_PREFS:
        // The cursor is left on this row, unlike in the ways out to the main menu, which put it
        // back on the first.
        frame_selection = STATE_CONTROL_PREFS;
        SoundFX::Play(SFX_OPEN_STEP);
        break;
    case OPT_ACCEPT_SAVE:
        // A result of 0 means the file was not written: the menu stays open and the error panel
        // shows from the next call on. The settings stay in force in both cases.
        if (SaveOptions() == 0) {
            saveerror = 1;
            SoundFX::Play(SFX_CANCEL);
        } else {
            frame_selection = STATE_MAIN_MENU;
            SoundFX::Play(SFX_CHOICE);
            menu.Select(0);
        }
        break;
    case OPT_ACCEPT:
        frame_selection = STATE_MAIN_MENU;
        SoundFX::Play(SFX_CHOICE);
        menu.Select(0);
        break;
    case OPT_CANCEL:
        RestorePreviousOptions();
        frame_selection = STATE_MAIN_MENU;
        SoundFX::Play(SFX_CANCEL);
        menu.Select(0);
        break;
    default: break;
    }
}

void MainScreen::ControlPrefMenu() {
    static const std::string kLines[4] = {"CONTROL PREFERENCES", "REDEFINE KEYS...", "ALLOW \"UP\" TO JUMP:",
                                          "CONTROLLED JUMPING:"};
    DrawTitleText(kLines[0], 232, 296, HEADING_SHADOW, HEADING);
    DrawPanel(192, 320, 304, 128, PANEL_FILL, PANEL_TINT, 1);
    DrawTitleText(kLines[1], 224, 328, LABEL_SHADOW, LABEL);
    FittedLabel(kLines[2], 224, 352, 444 - 4 - 224, LABEL_SHADOW, LABEL);
    FittedLabel(kLines[3], 224, 376, 444 - 4 - 224, LABEL_SHADOW, LABEL);
    DrawTitleText("BACK", 224, 416, COMMAND_SHADOW, COMMAND);
    large_font->draw(ChooseString("YES", "N0", upjumpoption), 444, 356);
    large_font->draw(ChooseString("YES", "N0", controljumpoption), 444, 380);

    Menu& menu = menucursor[3];
    const int choice = menu.Poll();
    menu.Draw();
    switch (choice) {
    case PREF_REDEFINE:
        frame_selection = STATE_REDEFINE_KEYS;
        SoundFX::Play(SFX_OPEN_STEP);
        break;
    case PREF_UP_JUMPS:
        // The jump options are only flipped; no SetupControls call follows, unlike after a change
        // of key or device.
        upjumpoption = upjumpoption == 0 ? 1 : 0;
        SoundFX::Play(SFX_CHOICE);
        break;
    case PREF_CONTROLLED_JUMP:
        controljumpoption = controljumpoption == 0 ? 1 : 0;
        SoundFX::Play(SFX_CHOICE);
        break;
    case PREF_BACK:
        frame_selection = STATE_OPTIONS;
        SoundFX::Play(SFX_OPEN_STEP);
        menu.Select(0);
        break;
    default: break;
    }
}

// Tells whether a code is already bound: device 0 asks about the six keys, anything else about the
// two buttons. The row being redefined counts too, so its present key is not taken as a new one.
int MainScreen::KeyExist(int code, int device) {
    if (device == 0)
        return code == key_up || code == key_down || code == key_left || code == key_right || code == key_jump ||
                       code == key_start
                   ? 1
                   : 0;
    return code == pad_jump || code == pad_start ? 1 : 0;
}

// Looks once and does not wait: it returns the lowest usable code that is down, NEWKEY_ABORT for
// Escape, or NEWKEY_NONE. RefineKeysMenu repeats the call frame by frame until something comes.
int MainScreen::GetNewKey(int device) {
    if (device == 0) {
        for (int code = 0; code < 256; ++code) {
            // A key without a name is passed over, as its value line would be blank.
            if (plat::KeyDown(code) && KeyExist(code, 0) == 0 && !KeyName(code).empty()) {
                plat::FlushKeys();
                return code;
            }
            // Asked inside the loop, so a pressed Escape ends the scan right after code 0 and wins
            // over other keys held at the same time.
            if (EscapePressed()) {
                plat::FlushKeys();
                return NEWKEY_ABORT;
            }
        }
        return NEWKEY_NONE;
    }
    for (int button = 0; button < JOYSTICK_BUTTONS; ++button) {
        if (plat::JoyDown(button, 0) && KeyExist(button, 1) == 0) {
            plat::FlushJoy();
            return button;
        }
        // Escape comes from the keyboard even while a button is awaited, so both devices are
        // flushed.
        if (EscapePressed()) {
            plat::FlushKeys();
            plat::FlushJoy();
            return NEWKEY_ABORT;
        }
    }
    return NEWKEY_NONE;
}

// Draws the rows and then, by setnewkey, either polls the menu or shows the prompt and asks
// GetNewKey for the selected row's new binding.
void MainScreen::RefineKeysMenu() {
    static const std::string kRows[6] = {"UP", "DOWN", "LEFT", "RIGHT", "JUMP", "START"};
    const bool gamepad = controller_option == 1;
    DrawTitleText("REDEFINE KEYS:", 200, 264, HEADING_SHADOW, HEADING);
    DrawTitleText(gamepad ? "GAMEPAD" : "KEYBOARD", 360, 264, LABEL_SHADOW, LABEL);
    DrawPanel(232, 288, 200, 184, PANEL_FILL, PANEL_TINT, 1);
    // Rows are 24 pixels apart: JUMP, row 4, stands at 296 + 96 = 392, and BACK at 440 is where a
    // seventh row would be.
    for (int i = 0; i < 6; ++i) FittedLabel(kRows[i], 264, 296 + 24 * i, 328 - 4 - 264, HEADING_SHADOW, HEADING);
    DrawTitleText("BACK", 264, 440, COMMAND_SHADOW, COMMAND);
    key_value_lines.Refresh();
    for (int i = 0; i < 6; ++i) large_font->draw(key_value_lines.lines[i], 328, 300 + 24 * i);

    Menu& menu = menucursor[4];
    if (setnewkey == KEYS_CHOOSING) {
        // The gamepad's directions are its stick: only JUMP, START and BACK.
        for (int row = KEY_ROW_UP; row <= KEY_ROW_RIGHT; ++row) menu.SetEnabled(row, !gamepad);
        // The cursor may still stand on a direction row from keyboard use. JUMP is the first row
        // open to both devices.
        if (!menu.Enabled(menu.selection())) menu.Select(KEY_ROW_JUMP);
        const int choice = menu.Poll();
        menu.Draw();
        if (choice == KEY_ROW_BACK) {
            frame_selection = STATE_CONTROL_PREFS;
            SoundFX::Play(SFX_OPEN_STEP);
            menu.Select(0);
        } else if (choice >= 0) {
            // Without these flushes the very press that chose the row could be taken as its new
            // binding.
            plat::FlushJoy();
            plat::FlushKeys();
            // Relies on the wait states being numbered one above the device: keyboard 0 gives 1,
            // gamepad 1 gives 2. The check below uses the same sum to notice a change of device.
            setnewkey = controller_option + 1;
        }
        return;
    }

    // Waiting for a key or a button. Pulling the joystick, or a change of
    // controller meanwhile, ends the wait.
    if ((setnewkey == KEYS_WAIT_GAMEPAD && plat::JoyCount() == 0) || setnewkey != controller_option + 1) {
        setnewkey = KEYS_CHOOSING;
        return;
    }
    // Poll is not called during the wait, so the selection still names the row that was chosen.
    const int row = menu.selection();
    DrawPanel(176, 208, 296, 64, 0x7777FF, 0x5B5BFF, 1);
    static const std::string kPressNew = "PRESS A NEW KEY FOR";
    static const std::string kAbort = "(TO ABORT, PRESS THE        KEY)";
    large_font->draw(kPressNew, 224, 224);
    SetColorRGB(COMMAND);
    large_font->draw(row >= 0 && row < 6 ? kRows[row] : "", 384, 224);
    SetColorRGB(HEADING);
    large_font->draw(kAbort, 200, 240);
    SetColorRGB(COMMAND);
    // Fills the gap left in kAbort, so its x depends on that text's wording and position.
    large_font->draw("ESCAPE", 368, 240);
    plat::SetColor(255, 255, 255);

    if (setnewkey == KEYS_WAIT_KEYBOARD) {
        newkey = GetNewKey(0);
        // NEWKEY_NONE matches neither branch, so the wait simply goes on in the next frame.
        if (newkey == NEWKEY_ABORT) {
            setnewkey = KEYS_CHOOSING;
            SoundFX::Play(SFX_CANCEL);
            plat::FlushKeys();
        } else if (newkey >= 0) {
            setnewkey = KEYS_CHOOSING;
            if (int* option = KeyOption(row)) *option = newkey;
            // Must follow the write, so that the controls are set up with the new key. The value
            // line needs no call here, since Refresh notices the change.
            SetupControls(0);
            SoundFX::Play(SFX_CHOICE);
            plat::FlushKeys();
        }
    } else {
        newkey = GetNewKey(1);
        if (newkey == NEWKEY_ABORT) {
            setnewkey = KEYS_CHOOSING;
            SoundFX::Play(SFX_CANCEL);
            plat::FlushKeys();
            plat::FlushJoy();
        } else if (newkey >= 0) {
            setnewkey = KEYS_CHOOSING;
            // The direction rows are disabled for the gamepad, which leaves these two as the rows
            // to bind.
            if (row == KEY_ROW_JUMP) pad_jump = newkey;
            if (row == KEY_ROW_START) pad_start = newkey;
            SetupControls(1);
            SoundFX::Play(SFX_CHOICE);
            plat::FlushJoy();
        }
    }
    newkey = NEWKEY_NONE;
}

}  // namespace kw
