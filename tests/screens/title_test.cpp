// The title screen: the press-start prompt and the demo timer, the main menu
// and its exit question, one state per frame so that one Escape acts once,
// the option menus with the SAVE ERROR panel, key redefinition, and the help
// pages; with picture comparisons of the panels where the positions and
// colours are the game's own.
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>
#include <utility>

#include "screens/savefile.h"
#include "screens/menus_support.h"
#include "screens/title.h"

namespace {

using kwtest::KEY_DOWN;
using kwtest::KEY_ESCAPE;
using kwtest::KEY_JUMP;
using kwtest::KEY_LEFT;
using kwtest::KEY_RIGHT;
using kwtest::KEY_START;
using kwtest::KEY_UP;
using kwtest::menus::KEY_W;

// Each test gets its own MainScreen and drives it through key presses, so a menu is reached the
// way a player reaches it. The helpers build on one another: ToOptions calls ToMainMenu, which
// calls Open. They count cursor steps from the first row, so they need a screen that has not been
// moved yet.
class Title : public kwtest::menus::ScreenTest {
protected:
    // The screen is constructed only after the base fixture has been set up, and SetUp runs again
    // for every test, so cursors and counters never carry over.
    void SetUp() override {
        ScreenTest::SetUp();
        title = std::make_unique<kw::MainScreen>();
    }
    // Past the opening star iris, as the dispatcher adds it.
    void Open() {
        // The test builds the screen without the dispatcher, so it has to add the opening iris
        // itself before letting it run out.
        kw::polygoninverse::Create(1);
        Settle(*title);
    }
    void ToMainMenu() {
        Open();
        Tap(*title, KEY_JUMP);
        // ASSERT_EQ needs a function returning void and returns from this helper only. The calling
        // test carries on, so look at the first failure reported here before any later ones.
        ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_MAIN_MENU);
    }
    // From the main menu into OPTIONS.
    void ToOptions() {
        ToMainMenu();
        Tap(*title, KEY_DOWN);
        Tap(*title, KEY_JUMP);
        ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_OPTIONS);
    }
    std::unique_ptr<kw::MainScreen> title;
};

TEST_F(Title, TheDemoStartsAfterTwoThousandIdleFramesAndAPressRestartsTheCount) {
    // Open is not called, so no iris runs and the first frame already counts.
    title->idle_counter = 0;
    for (int i = 0; i < 2000; ++i) Frame(*title);
    EXPECT_EQ(title->acceptselection, 0) << "not before the 2001st frame";
    EXPECT_FALSE(kw::TransitionRunning());
    Frame(*title);
    EXPECT_EQ(title->acceptselection, kw::MainScreen::ACTION_DEMO);
    EXPECT_TRUE(kw::TransitionRunning());
    // The choice is made in two stages: acceptselection records it and starts the transition, and
    // frame_done and frame_number are checked only after that has settled and one more frame has
    // run.
    Settle(*title);
    Frame(*title);
    EXPECT_EQ(kw::frame_done, 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_DEMO);

    // A press and a return with BACK count again from 0; the menus do not
    // count at all.
    kw::frame_done = 0;
    // The first screen has already chosen the demo, so the count is tried again on a new one.
    // frame_done is a global that outlives the screen, which is why it is cleared by hand.
    title = std::make_unique<kw::MainScreen>();
    Frames(*title, 500);
    Tap(*title, KEY_START);
    EXPECT_EQ(title->idle_counter, 0);
    Frames(*title, 300);
    EXPECT_EQ(title->idle_counter, 0) << "the main menu does not count";
    for (int i = 0; i < 2; ++i) Tap(*title, KEY_UP);  // round to EXIT, then BACK
    EXPECT_EQ(title->menucursor[0].selection(), kw::MainScreen::MAIN_BACK);
    // The press is a single Frame, so the ten frames after it are the only ones spent at the
    // prompt. They give exactly 10, which also shows that the frame switching the state adds
    // nothing.
    Frame(*title, {KEY_JUMP});
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_PRESS_START);
    Frames(*title, 10);
    EXPECT_EQ(title->idle_counter, 10);
}

// Three presses lead out: the first goes from the prompt to the menu, the second opens the
// question, the third answers it with YES. If two states read the same press, one of these steps
// would be skipped and the checks between them would fail.
TEST_F(Title, OneEscapeActsOnceFromThePromptToTheEndOfTheGame) {
    Open();
    Frame(*title, {KEY_ESCAPE});
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_MAIN_MENU);
    // Frames without the key separate the presses, so the next Escape is a new hit and not the old
    // one still held.
    Frames(*title, 3);
    Frame(*title, {KEY_ESCAPE});
    EXPECT_EQ(title->titlemenuselect, kw::MainScreen::TITLEMENU_EXIT) << "Escape in the menu opens the question";
    EXPECT_EQ(title->acceptselection, 0) << "and does not answer it in the same frame";
    EXPECT_EQ(title->menucursor[0].selection(), kw::MainScreen::MAIN_START_GAME) << "the list's cursor stays";
    EXPECT_EQ(title->menucursor[1].selection(), kw::MainScreen::EXIT_NO);
    Frames(*title, 3);
    Frame(*title, {KEY_ESCAPE});
    EXPECT_EQ(title->acceptselection, kw::MainScreen::ACTION_EXITGAME);
    EXPECT_EQ(title->menucursor[1].selection(), kw::MainScreen::EXIT_YES);
    Settle(*title);
    Frame(*title);
    EXPECT_EQ(kw::frame_number, kw::FRAME_EXIT);
}

TEST_F(Title, TheExitQuestionDoesNotWrapAndNoGoesBackToTheList) {
    ToMainMenu();
    Tap(*title, KEY_UP);
    EXPECT_EQ(title->menucursor[0].selection(), kw::MainScreen::MAIN_EXIT) << "the list wraps";
    Tap(*title, KEY_JUMP);
    ASSERT_EQ(title->titlemenuselect, kw::MainScreen::TITLEMENU_EXIT);
    // The question opens on NO, the lower of its two rows. With wrapping, this Down would land on
    // YES.
    Tap(*title, KEY_DOWN);
    EXPECT_EQ(title->menucursor[1].selection(), kw::MainScreen::EXIT_NO);
    // Two presses are needed: the first reaches YES with or without wrapping, and only the second,
    // which would wrap round to NO, tells the two apart.
    Tap(*title, KEY_UP);
    Tap(*title, KEY_UP);
    EXPECT_EQ(title->menucursor[1].selection(), kw::MainScreen::EXIT_YES);
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_JUMP);
    EXPECT_EQ(title->titlemenuselect, kw::MainScreen::TITLEMENU_LIST);
    EXPECT_EQ(title->acceptselection, 0);
}

TEST_F(Title, TheExitQuestionIsThePanelOfTheGame) {
    ToMainMenu();
    Tap(*title, KEY_ESCAPE, 2);
    // The cursor is copied before the frame is run, so the reference picture starts from the same
    // cursor state as the frame it is compared with.
    const kw::Menu reference = title->menucursor[1];
    Frame(*title);
    // The compared area is the panel less 9 pixels on each side: 220 + 9 = 229, 204 + 9 = 213, 200
    // - 18 = 182 and 72 - 18 = 54.
    const auto want = kwtest::menus::Drawn(
        [&] {
            kw::DrawPanel(220, 204, 200, 72, 0x7777FF, 0x5B5BFF, 1);
            kw::DrawTitleText("EXIT GAME?", 260, 212, 0x007F7F, 0x00FFFF);
            kw::large_font->draw("YES", 316, 236);
            kw::large_font->draw("NO", 316, 252);
            kw::Menu copy = reference;
            copy.Draw();
        },
        229, 213, 182, 54);
    // Inside the panel's frame, whose rounded edges let the picture through.
    EXPECT_TRUE(Shown(229, 213, 182, 54) == want);
}

TEST_F(Title, StartGameFadesTheMusicAndLeavesForTheFileSelection) {
    ToMainMenu();
    Frame(*title, {KEY_JUMP});
    EXPECT_EQ(title->acceptselection, kw::MainScreen::ACTION_STARTGAME);
    EXPECT_TRUE(kw::TransitionRunning());
    Settle(*title);
    Frame(*title);
    EXPECT_EQ(kw::frame_number, kw::FRAME_FILE_SELECT);
}

TEST_F(Title, CancelPutsTheSettingsBackAndAcceptKeepsThem) {
    ToOptions();
    // CONTROL PREFERENCES..., then ALLOW "UP" TO JUMP flipped.
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_JUMP);
    ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_CONTROL_PREFS);
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_JUMP);
    // The flip reaches the global at once, before ACCEPT or CANCEL is chosen. CANCEL therefore has
    // to restore the earlier value, not merely drop a pending one.
    EXPECT_EQ(kw::upjumpoption, 0);
    Tap(*title, KEY_ESCAPE);
    ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_OPTIONS);
    EXPECT_EQ(title->menucursor[3].selection(), 0) << "back on its first row";
    Tap(*title, KEY_ESCAPE);
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_MAIN_MENU);
    EXPECT_EQ(kw::upjumpoption, 1) << "CANCEL (Escape) puts it back";
    EXPECT_EQ(title->menucursor[2].selection(), 0);

    // Again, then ACCEPT: kept, not written.
    Tap(*title, KEY_JUMP);  // OPTIONS (the cursor is still on it)
    ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_OPTIONS);
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_JUMP);
    // The submenu's cursor went back to its first row when it was left, so two steps pass ALLOW
    // "UP" TO JUMP and reach the third row.
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_JUMP);  // CONTROLLED JUMPING
    Tap(*title, KEY_ESCAPE);
    // The OPTIONS cursor still stands on CONTROL PREFERENCES, row 2 counted from 0. ACCEPT AND
    // SAVE is row 3 and ACCEPT row 4, hence two steps.
    for (int i = 0; i < 2; ++i) Tap(*title, KEY_DOWN);  // ACCEPT
    Tap(*title, KEY_JUMP);
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_MAIN_MENU);
    EXPECT_EQ(kw::controljumpoption, 0);
    // ACCEPT changes the values in memory only, so no options file may appear.
    EXPECT_FALSE(std::filesystem::exists(kw::OptionsPath()));
}

TEST_F(Title, AFailedSaveShowsSaveErrorUntilStartAndNothingElseActs) {
    ToOptions();
    kw::upjumpoption = 0;
    // A data folder that cannot be made: its parent is a file.
    std::ofstream(DataPath("plain")) << "x";
    plat::SetDataDir(DataPath("plain") + "/data");
    for (int i = 0; i < 3; ++i) Tap(*title, KEY_DOWN);  // ACCEPT AND SAVE
    Tap(*title, KEY_JUMP, 2);
    ASSERT_EQ(title->saveerror, 1);
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_OPTIONS);
    EXPECT_EQ(kw::upjumpoption, 0) << "the new values stay in force";

    Frame(*title);
    const auto want = kwtest::menus::Drawn([] { kw::DrawSaveError(); }, 205, 221, 230, 38);
    EXPECT_TRUE(Shown(205, 221, 230, 38) == want) << "the SAVE ERROR panel over the menu";

    // Each of these keys would do something if it reached the menu underneath: Jump would save
    // again, Escape would cancel and put upjumpoption back, and Down would move the cursor off
    // ACCEPT AND SAVE.
    Tap(*title, KEY_JUMP);
    Tap(*title, KEY_ESCAPE);
    Tap(*title, KEY_DOWN);
    EXPECT_EQ(title->saveerror, 1);
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_OPTIONS);
    EXPECT_EQ(title->menucursor[2].selection(), kw::MainScreen::OPT_ACCEPT_SAVE);
    Tap(*title, KEY_START);
    EXPECT_EQ(title->saveerror, 0);
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_OPTIONS) << "START only takes the panel away";
}

TEST_F(Title, TheSettingLabelsEndBeforeTheirValues) {
    // The three columns of pixels just left of each value: no pixel of the
    // label's red (or the key rows' yellow) reaches them.
    auto label_reaches = [this](int value_x, int y, bool yellow) {
        // For a value at x 360 this reads columns 357 to 359 over 24 rows, the distance from one
        // setting to the next.
        for (const plat::Pixel p : Shown(value_x - 3, y, 3, 24)) {
            int a, r, g, b;
            plat::Unpremultiply(p, a, r, g, b);
            // Green separates the two label colours: yellow needs it above 150 with little blue,
            // red needs both green and blue below 140. White fails both tests, so white pixels are
            // not taken for a label.
            if (yellow ? (r > 150 && g > 150 && b < 110) : (r > 150 && g < 140 && b < 140)) return true;
        }
        return false;
    };
    ToOptions();
    Frame(*title);
    EXPECT_FALSE(label_reaches(360, 304, false)) << "RESOLUTION: runs into WINDOW";
    EXPECT_FALSE(label_reaches(344, 328, false)) << "CONTROLLER: runs into KEYBOARD";

    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_JUMP);
    ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_CONTROL_PREFS);
    Frame(*title);
    EXPECT_FALSE(label_reaches(444, 352, false)) << "ALLOW \"UP\" TO JUMP: runs into its value";
    EXPECT_FALSE(label_reaches(444, 376, false)) << "CONTROLLED JUMPING: runs into its value";

    Tap(*title, KEY_JUMP);
    ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_REDEFINE_KEYS);
    Frame(*title);
    // The key rows are 24 pixels apart, so the last strip starts at 296 + 24 * 5 = 416.
    for (int row = 0; row < 6; ++row)
        EXPECT_FALSE(label_reaches(328, 296 + 24 * row, true)) << "row " << row << " runs into its key's name";
}

class RedefineKeys : public Title {
protected:
    void ToRedefine() {
        ToOptions();
        Tap(*title, KEY_DOWN);
        Tap(*title, KEY_DOWN);
        // The first Jump opens the control preferences, whose cursor starts on the row for
        // redefining keys, so the second goes straight on.
        Tap(*title, KEY_JUMP);
        Tap(*title, KEY_JUMP);
        ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_REDEFINE_KEYS);
    }
};

TEST_F(RedefineKeys, ANewKeyIsStoredAtOnceAndBoundOrNamelessKeysAreIgnored) {
    ToRedefine();
    Tap(*title, KEY_JUMP, 1);  // UP
    ASSERT_EQ(title->setnewkey, kw::MainScreen::KEYS_WAIT_KEYBOARD);
    Tap(*title, KEY_UP, 2);
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_WAIT_KEYBOARD) << "UP's own key: still waiting";
    Tap(*title, KEY_DOWN, 2);
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_WAIT_KEYBOARD) << "a key bound to another button";
    Tap(*title, 112, 2);  // F1 has no name
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_WAIT_KEYBOARD) << "a key without a name";
    Tap(*title, KEY_W, 2);
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_CHOOSING);
    // The binding is written as soon as the key is taken, without an ACCEPT.
    EXPECT_EQ(kw::key_up, KEY_W);
    // The new key moves the cursor at once.
    Tap(*title, KEY_W);
    // Up from the first row wraps to BACK, which shows that the menu itself already reads the new
    // key.
    EXPECT_EQ(title->menucursor[4].selection(), kw::MainScreen::KEY_ROW_BACK);
}

TEST_F(RedefineKeys, EscapeAbortsTheWaitAndIsNeverBound) {
    ToRedefine();
    Tap(*title, KEY_DOWN);
    Tap(*title, KEY_JUMP, 1);  // DOWN
    ASSERT_NE(title->setnewkey, kw::MainScreen::KEYS_CHOOSING);
    Frame(*title, {KEY_ESCAPE});
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_CHOOSING);
    // Had Escape been taken as the new key, key_down would no longer hold its old value.
    EXPECT_EQ(kw::key_down, KEY_DOWN);
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_REDEFINE_KEYS) << "the same Escape does not leave the menu";
}

TEST_F(RedefineKeys, WithTheGamepadOnlyJumpStartAndBackCanBeChosen) {
    ToRedefine();
    plat::input_feed::SetJoystickCount(1);
    kw::controller_option = 1;
    kw::SetupControls(1);
    // The stick and the first button drive the menu now.
    auto stick = [&](float y) {
        // One frame of deflection followed by a centred stick makes one cursor step; -1 is up and
        // 1 is down.
        plat::input_feed::JoyAxisValue(0, 1, y);
        Frame(*title);
        plat::input_feed::JoyAxisValue(0, 1, 0);
        Frames(*title, 14);
    };
    // The cursor stood on UP. With the gamepad active the four direction rows cannot be chosen, so
    // this frame moves it to JUMP.
    Frame(*title);
    EXPECT_EQ(title->menucursor[4].selection(), kw::MainScreen::KEY_ROW_JUMP) << "off the stick's rows";
    // Only JUMP, START and BACK form the ring now, so going up from JUMP passes over the direction
    // rows and comes round to BACK.
    stick(-1);
    EXPECT_EQ(title->menucursor[4].selection(), kw::MainScreen::KEY_ROW_BACK) << "up from JUMP";
    stick(1);
    EXPECT_EQ(title->menucursor[4].selection(), kw::MainScreen::KEY_ROW_JUMP) << "down from BACK wraps to JUMP";
    plat::input_feed::JoyButton(0, 0, true);
    Frame(*title);
    plat::input_feed::JoyButton(0, 0, false);
    Frames(*title, 2);
    ASSERT_EQ(title->setnewkey, kw::MainScreen::KEYS_WAIT_GAMEPAD);
    // Pulling the only joystick while waiting ends the wait without a change.
    plat::input_feed::SetJoystickCount(0);
    Frame(*title);
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_CHOOSING);
    // Buttons count from 0, so this is still the first button, the one that opened the wait.
    EXPECT_EQ(kw::pad_jump, 0);
}

TEST_F(RedefineKeys, AGamepadButtonNotBoundYetBecomesTheNewJump) {
    ToRedefine();
    plat::input_feed::SetJoystickCount(1);
    kw::controller_option = 1;
    kw::SetupControls(1);
    // This frame puts the cursor on JUMP, so the button press that follows picks that row.
    Frame(*title);
    plat::input_feed::JoyButton(0, 0, true);
    Frame(*title);
    plat::input_feed::JoyButton(0, 0, false);
    Frames(*title, 2);
    ASSERT_EQ(title->setnewkey, kw::MainScreen::KEYS_WAIT_GAMEPAD);
    plat::input_feed::JoyButton(0, 1, true);  // START's button: bound, ignored
    Frames(*title, 2);
    plat::input_feed::JoyButton(0, 1, false);
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_WAIT_GAMEPAD);
    plat::input_feed::JoyButton(0, 15, true);
    Frame(*title);
    plat::input_feed::JoyButton(0, 15, false);
    EXPECT_EQ(title->setnewkey, kw::MainScreen::KEYS_CHOOSING);
    EXPECT_EQ(kw::pad_jump, 15) << "shown as BUTTON #16";
}

class Help : public Title {
protected:
    void ToHelp() {
        ToMainMenu();
        // Two steps from START GAME pass OPTIONS and reach the help entry.
        Tap(*title, KEY_DOWN);
        Tap(*title, KEY_DOWN);
        Tap(*title, KEY_JUMP);
        ASSERT_EQ(title->frame_selection, kw::MainScreen::STATE_HELP);
    }
};

TEST_F(Help, PagesTurnInARingOnHitsAndTheFooterNamesTheNeighbours) {
    ToHelp();
    EXPECT_EQ(title->help_frame, 0);
    Tap(*title, KEY_LEFT, 1);
    EXPECT_EQ(title->help_frame, 3) << "left on CONTROLS shows ITEMS";
    Tap(*title, KEY_RIGHT, 1);
    EXPECT_EQ(title->help_frame, 0) << "right on ITEMS shows CONTROLS";
    // Held for a second: one page.
    plat::input_feed::KeyPress(KEY_RIGHT);
    // Pages turn on a new hit and not while a key is down, so 60 held frames move from page 0 to
    // page 1 and no further.
    for (int i = 0; i < 60; ++i) Frame(*title);
    plat::input_feed::KeyRelease(KEY_RIGHT);
    EXPECT_EQ(title->help_frame, 1);
    Tap(*title, KEY_START, 1);
    EXPECT_EQ(title->frame_selection, kw::MainScreen::STATE_MAIN_MENU);
    // The main menu's cursor was left on the help entry, so a single Jump opens it again.
    Tap(*title, KEY_JUMP);
    EXPECT_EQ(title->help_frame, 1) << "kept for the next visit";
}

TEST_F(Help, TheControlsPageIsThePanelWithTheBindingsAndTheFooter) {
    ToHelp();
    // The binding changes while the page is already open, so the page must look up the key names
    // when it draws for "K:W" to appear.
    kw::key_up = KEY_W;  // followed at once
    Frame(*title);
    const auto want = kwtest::menus::Drawn(
        [&] {
            kw::DrawPanel(88, 296, 464, 160, 0x5555FF, 0x4040FF, 1);
            const struct {
                const char* key;
                const char* pad;
                int x, y;
            } lines[] = {{"K:W", "G:-Y AXIS", 192, 304},         {"K:RETURN", "G:BUTTON#2", 368, 304},
                         {"K:LEFT ARROW", "G:-X AXIS", 144, 352}, {"K:RIGHT ARROW", "G:+X AXIS", 392, 352},
                         {"K:SPACEBAR", "G:BUTTON#1", 168, 400},  {"K:DOWN ARROW", "G:+Y AXIS", 344, 400}};
            for (const auto& l : lines) {
                kw::large_font->draw(l.key, l.x, l.y);
                kw::large_font->draw(l.pad, l.x, l.y + 16);
            }
            // These are the boxes for up, left, right and down, in that order; the wide ones for
            // START and JUMP follow.
            for (auto [x, y] : {std::pair{304, 304}, {256, 352}, {352, 352}, {304, 400}})
                kw::DrawPanel(x, y, 32, 32, 0x7777FF, 0x5B5BFF, 1);
            kw::DrawPanel(480, 304, 64, 32, 0x7777FF, 0x5B5BFF, 1);
            kw::large_font->draw("START", 492, 312);
            kw::DrawPanel(96, 400, 64, 32, 0x7777FF, 0x5B5BFF, 1);
            kw::large_font->draw("JUMP", 112, 408);
            // One left-pointing image serves all four directions. It turns about its drawing
            // position, so the offset into the box changes with the angle: at 0 degrees (256, 352)
            // becomes (264, 360), 8 pixels in, while at 180 degrees (352, 352) becomes (376, 376),
            // 24 pixels in, because the image then extends up and to the left.
            for (auto [deg, x, y] : {std::tuple{90, 328, 312}, {0, 264, 360}, {180, 376, 376}, {270, 312, 424}}) {
                plat::SetRotation(float(deg));
                kw::DrawImageFrame(title->pagearrow, float(x), float(y), 0);
            }
            // Rotation is drawing state that persists, so without this the footer would be drawn
            // turned as well.
            plat::SetRotation(0);
            kw::SetColorRGB(0xFFFF00);
            // The footer of page 0 names its neighbours in the ring: page 3 on the left and page 1
            // on the right.
            kw::large_font->draw("ITEMS", 120, 432);
            kw::large_font->draw("CONTROL SPECIFICS", 384, 432);
            // Back to white, or the arrows would be tinted with the yellow of the footer text.
            plat::SetColor(255, 255, 255);
            kw::DrawImageFrame(title->pagearrow, 96, 432, 0);
            // A scale of -1 mirrors the arrow to point right, and it then extends leftwards from x
            // 544.
            plat::SetScale(-1, 1);
            kw::DrawImageFrame(title->pagearrow, 544, 432, 0);
        },
        97, 305, 446, 142);
    EXPECT_TRUE(Shown(97, 305, 446, 142) == want);
}

}  // namespace
