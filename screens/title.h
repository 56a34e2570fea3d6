// The title screen (frame 0): the title picture with its logo, the press-start
// prompt, the main menu (START GAME, OPTIONS, HELP, BACK, EXIT) with its exit
// question, the option menus with key redefinition, and the help pages. Each
// is one state of MainScreen, and exactly one state runs in every frame, so
// that one press acts once. Left waiting for 2000 frames it starts the demo.
#pragma once

#include <memory>
#include <string>

#include "core/gamescreen.h"
#include "core/menu.h"
#include "platform/image.h"
#include "screens/controlspage.h"

namespace kw {

class MainScreen : public GameScreen {
public:
    // Pending actions.
    static constexpr int ACTION_DEMO = 1;
    static constexpr int ACTION_STARTGAME = 2;
    static constexpr int ACTION_EXITGAME = 3;
    // titlemenuselect: the list, or the exit question over it.
    static constexpr int TITLEMENU_LIST = 0;
    static constexpr int TITLEMENU_EXIT = 1;
    // frame_selection: the states of the screen.
    static constexpr int STATE_PRESS_START = 0;
    static constexpr int STATE_MAIN_MENU = 1;
    static constexpr int STATE_OPTIONS = 2;
    static constexpr int STATE_CONTROL_PREFS = 3;
    static constexpr int STATE_REDEFINE_KEYS = 4;
    static constexpr int STATE_HELP = 5;
    // Frames of waiting before the demo starts; the logo's glow and blink
    // start after this many.
    static constexpr int DEMO_IDLE_FRAMES = 2000;
    static constexpr int GLOW_IDLE_FRAMES = 800;
    // setnewkey.
    static constexpr int KEYS_CHOOSING = 0;
    static constexpr int KEYS_WAIT_KEYBOARD = 1;
    static constexpr int KEYS_WAIT_GAMEPAD = 2;
    // GetNewKey's answers besides a code.
    static constexpr int NEWKEY_NONE = -1;
    static constexpr int NEWKEY_ABORT = -2;

    // Rows of the menus.
    enum MainRow { MAIN_START_GAME, MAIN_OPTIONS, MAIN_HELP, MAIN_BACK, MAIN_EXIT };
    enum ExitRow { EXIT_YES, EXIT_NO };
    enum OptionRow { OPT_RESOLUTION, OPT_CONTROLLER, OPT_CONTROL_PREFS, OPT_ACCEPT_SAVE, OPT_ACCEPT, OPT_CANCEL };
    enum PrefRow { PREF_REDEFINE, PREF_UP_JUMPS, PREF_CONTROLLED_JUMP, PREF_BACK };
    enum KeyRow { KEY_ROW_UP, KEY_ROW_DOWN, KEY_ROW_LEFT, KEY_ROW_RIGHT, KEY_ROW_JUMP, KEY_ROW_START, KEY_ROW_BACK };

    MainScreen();
    void Frame() override;  // Update: one frame of the title

    // The picture behind every state.
    void TitleScreen();
    void TitleMainMenu();
    void OptionMenu();
    void ControlPrefMenu();
    void RefineKeysMenu();
    void HelpMessages();
    // Keeps the twelve settings so that the options menu's CANCEL can put
    // them back.
    void SetPreviousOptions();
    // A key (device 0) or gamepad button (1) pressed now that is not bound
    // to any button yet; NEWKEY_NONE, or NEWKEY_ABORT when Escape was hit.
    int GetNewKey(int device);
    // 1 when the code is already bound: one of the six keys (device 0) or
    // one of the two gamepad buttons.
    static int KeyExist(int code, int device);

    plat::Image title_eyes;
    plat::Image title_image;
    plat::Image title_outline;
    plat::Image mainpicture;
    int transitionRunning = 0;
    int idle_counter = 0;
    int titlemenuselect = TITLEMENU_LIST;
    // 0 main menu, 1 exit question, 2 options, 3 control preferences,
    // 4 redefine keys.
    Menu menucursor[5];
    int acceptselection = 0;
    int frame_selection = STATE_PRESS_START;
    int previous_options[17] = {};
    int setnewkey = KEYS_CHOOSING;
    int newkey = NEWKEY_NONE;
    int saveerror = 0;
    int help_frame = 0;
    const std::string help_title[4] = {"CONTROLS", "CONTROL SPECIFICS", "HOW TO PLAY", "ITEMS"};
    plat::Image pagearrow;
    plat::Image help_items;

private:
    void PressStart();
    void RestorePreviousOptions();
    // The footer lines of the help pages, made once.
    std::string help_left_[4];
    std::string help_right_[4];
    ControlsLines controls_lines_;
    std::string version_line_;
};

std::unique_ptr<GameScreen> MakeTitleScreen();

}  // namespace kw
