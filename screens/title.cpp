/*
 * Runs the title as a small state machine: each frame draws the shared picture, then lets the
 * state in frame_selection draw over it and read input. A choice that leaves the screen only
 * records acceptselection and starts the closing star; Frame carries it out once no transition
 * runs. State changes likewise take effect in the next frame. The menus are set up once in the
 * constructor and keep their cursors between visits.
 */
#include "screens/title.h"

#include <cstdlib>
#include <string>

#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/options.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/transitions.h"

namespace kw {

namespace {

// Colours are packed as 0xRRGGBB.
constexpr int BLUE_SHADOW = 0x0000FF;
constexpr int WHITE = 0xFFFFFF;
constexpr int CYAN = 0x00FFFF;
constexpr int DARK_CYAN = 0x007F7F;
constexpr int PANEL_FILL = 0x7777FF;
constexpr int PANEL_TINT = 0x5B5BFF;

// The title's credit: the two years of the game with their makers.
const std::string CREDIT_LINE = "(C) 2026 WRENLIGHT, 2027 KW TEAM";
const std::string RIGHTS_LINE = "ALL RIGHTS RESERVED";
const std::string PRESS_START = "PRESS START OR JUMP";
constexpr const char* VERSION_TEXT = "1.0";

void FadeMusicOut() {
    // The player may be absent, so the pointer is tested first.
    if (music) music->fadingVolume(1, 100);
}

}  // namespace

MainScreen::MainScreen() {
    title_eyes = plat::LoadAnimImage("incbin::kipwren_titleeyes.png", 32, 30, 0, 3);
    title_image = plat::LoadImage("incbin::kipwren_title.png");
    title_outline = plat::LoadAnimImage("incbin::kipwren_titleoutline.png", 299, 159, 0, 3);
    mainpicture = plat::LoadImage("incbin::titlebackground.png");
    pagearrow = plat::LoadImage("incbin::rubarrow.png");
    help_items = plat::LoadAnimImage("incbin::help_items.png", 16, 16, 0, 10);

    Menu& main = menucursor[0];
    main.Create(5, true);
    // Cursor rows run 316, 340 and so on to 412, each 4 pixels below the text TitleMainMenu draws
    // at 312 + 24 * i; change both together.
    main.PlaceColumn(260, 316, 24);
    main.escape_entry = MAIN_EXIT;
    main.choice_sound = 0;

    Menu& exit = menucursor[1];
    exit.Create(2, false);
    // Rows at 236 and 252 match the YES and NO texts drawn in TitleMainMenu.
    exit.PlaceColumn(300, 236, 16);
    exit.escape_entry = EXIT_YES;
    exit.choice_sound = 0;
    // The question first opens on NO, so confirming without moving the cursor returns to the list.
    exit.Select(EXIT_NO);

    Menu& options = menucursor[2];
    options.Create(6, true);
    // The step from 356 to 396 is wider than the others, which is why these rows are placed singly
    // and not with PlaceColumn.
    const int option_y[6] = {308, 332, 356, 396, 420, 444};
    for (int i = 0; i < 6; ++i) options.Place(i, 200, option_y[i]);
    options.escape_entry = OPT_CANCEL;
    options.choice_sound = 0;

    Menu& prefs = menucursor[3];
    prefs.Create(4, true);
    const int pref_y[4] = {332, 356, 380, 420};
    for (int i = 0; i < 4; ++i) prefs.Place(i, 200, pref_y[i]);
    prefs.escape_entry = PREF_BACK;
    prefs.choice_sound = 0;

    Menu& keys = menucursor[4];
    keys.Create(7, true);
    keys.PlaceColumn(240, 300, 24);
    keys.escape_entry = KEY_ROW_BACK;
    keys.choice_sound = 0;

    // The footer names each page's neighbours in the ring: page 0 gets ITEMS (3) on the left and
    // CONTROL SPECIFICS (1) on the right.
    for (int p = 0; p < 4; ++p) {
        help_left_[p] = help_title[(p + 3) % 4];
        const std::string padded = std::string(12, ' ') + help_title[(p + 1) % 4];
        // Right-aligns the name in 17 characters, the length of CONTROL SPECIFICS. ITEMS has 5, so
        // the 12 spaces make exactly 17; with fewer, size() - 17 would wrap around.
        help_right_[p] = padded.substr(padded.size() - 17);
    }
    version_line_ = std::string("V ") + VERSION_TEXT;
}

void MainScreen::Frame() {
    transitionRunning = TransitionRunning() ? 1 : 0;
    input_blocked = transitionRunning;
    // While the closing star runs, the other branch keeps drawing the title and its state beneath
    // it. Any action other than the demo or the start leads to FRAME_EXIT.
    if (acceptselection != 0 && !transitionRunning) {
        LeaveFrame(acceptselection == ACTION_DEMO ? FRAME_DEMO
                   : acceptselection == ACTION_STARTGAME ? FRAME_FILE_SELECT
                                                         : FRAME_EXIT);
    } else {
        TitleScreen();
        switch (frame_selection) {
        case STATE_PRESS_START: PressStart(); break;
        case STATE_MAIN_MENU: TitleMainMenu(); break;
        case STATE_OPTIONS: OptionMenu(); break;
        case STATE_CONTROL_PREFS: ControlPrefMenu(); break;
        case STATE_REDEFINE_KEYS: RefineKeysMenu(); break;
        case STATE_HELP: HelpMessages(); break;
        default: frame_selection = STATE_PRESS_START; break;
        }
    }
    DrawTransitions();
    PresentScreen();
}

void MainScreen::TitleScreen() {
    DrawImageFrame(mainpicture, 0, 0, 0);
    DrawImageFrame(title_image, 174, 48, 0);
    // PressStart alone advances idle_counter and zeroes it on leaving, so the menus show neither
    // glow nor blink.
    if (idle_counter >= GLOW_IDLE_FRAMES) {
        // The glow: nothing, then its three frames, 8 frames each.
        const int k = (idle_counter / 8) % 4;
        // At 800 the quotient 100 gives k = 0 and no glow; at 808 k is 1 and the first outline
        // frame shows.
        if (k != 0) DrawImageFrame(title_outline, 170, 44, k - 1);
        // Three blinks in the first 48 of every 320 frames.
        const int h = idle_counter / 2;
        // The eye frames run 0, 1, 2, 1, two ticks each, then pause for 8 ticks. The first blink
        // after the glow begins comes at 960, where h is 480.
        if (h % 160 < 24 && h % 8 < 4) DrawImageFrame(title_eyes, 345, 133, 2 - std::abs((h % 4) - 2));
    }
    DrawTitleText(CREDIT_LINE, 160, 224, BLUE_SHADOW, WHITE);
    DrawTitleText(RIGHTS_LINE, 160, 244, BLUE_SHADOW, WHITE);
    small_font->draw(version_line_, 0, 472);
}

void MainScreen::PressStart() {
    // 20 frames bright, then 20 dim.
    if ((idle_counter % 40) / 20 == 0)
        DrawTitleText(PRESS_START, 216, 304, CYAN, WHITE);
    else
        DrawTitleText(PRESS_START, 216, 304, DARK_CYAN, CYAN);
    if (ConfirmPressed(CONTROL_HIT) || EscapePressed()) {
        idle_counter = 0;
        frame_selection = STATE_MAIN_MENU;
        SoundFX::Play(SFX_OPEN_STEP);
        // Returning before the increment leaves the counter at 0, so coming back from the menu
        // starts a full wait.
        return;
    }
    // Equality makes the star start once: the counter keeps climbing while the star runs, and >=
    // would create another every frame.
    if (idle_counter == DEMO_IDLE_FRAMES) {
        polygon::Create(1);
        acceptselection = ACTION_DEMO;
    }
    ++idle_counter;
}

void MainScreen::TitleMainMenu() {
    static const std::string kItems[5] = {"START GAME", "OPTIONS", "HELP", "BACK", "EXIT"};
    Menu& list = menucursor[0];
    for (int i = 0; i < 5; ++i) {
        // Read before Poll, so the highlighted text follows a cursor move one frame later than the
        // cursor itself.
        const bool chosen = list.selection() == i;
        DrawTitleText(kItems[i], 284, 312 + 24 * i, chosen ? CYAN : DARK_CYAN, chosen ? WHITE : CYAN);
    }

    if (titlemenuselect == TITLEMENU_LIST) {
        // Saved because Poll moves the selection to escape_entry on Escape. From HELP, before is 2
        // while the list then stands on EXIT.
        const int before = list.selection();
        const int choice = list.Poll();
        list.Draw();
        switch (choice) {
        case MAIN_START_GAME:
            FadeMusicOut();
            SoundFX::Play(SFX_CHOICE);
            polygon::Create(1);
            acceptselection = ACTION_STARTGAME;
            break;
        case MAIN_OPTIONS:
            frame_selection = STATE_OPTIONS;
            SoundFX::Play(SFX_OPEN_STEP);
            // The settings must be kept on the way in, before the options menu can change them.
            SetPreviousOptions();
            break;
        case MAIN_HELP:
            frame_selection = STATE_HELP;
            SoundFX::Play(SFX_OPEN_STEP);
            SetPreviousOptions();
            break;
        case MAIN_BACK:
            SoundFX::Play(SFX_CANCEL);
            frame_selection = STATE_PRESS_START;
            break;
        case MAIN_EXIT:
            // EXIT, or Escape from anywhere in the list (which leaves the
            // cursor where it stood).
            if (before != MAIN_EXIT && EscapePressed()) list.Select(before);
            SoundFX::Play(SFX_OPEN_STEP);
            titlemenuselect = TITLEMENU_EXIT;
            break;
        default: break;
        }
        // Leaving here means the press that opened the question cannot also answer it; the
        // question is first polled in the next frame.
        return;
    }

    // The exit question over the list.
    DrawPanel(220, 204, 200, 72, PANEL_FILL, PANEL_TINT, 1);
    DrawTitleText("EXIT GAME?", 260, 212, DARK_CYAN, CYAN);
    large_font->draw("YES", 316, 236);
    large_font->draw("NO", 316, 252);
    // The list is neither polled nor drawn while the question is open, so its cursor is hidden and
    // keeps its row.
    Menu& question = menucursor[1];
    const int answer = question.Poll();
    question.Draw();
    if (answer == EXIT_YES) {
        FadeMusicOut();
        SoundFX::Play(SFX_CHOICE);
        polygon::Create(1);
        acceptselection = ACTION_EXITGAME;
    } else if (answer == EXIT_NO) {
        SoundFX::Play(SFX_CANCEL);
        titlemenuselect = TITLEMENU_LIST;
    }
}

std::unique_ptr<GameScreen> MakeTitleScreen() { return std::make_unique<MainScreen>(); }

}  // namespace kw
