/*
 * Runs the program as an endless chain of passes, each building and running the screen that
 * frame_number selects or doing a short step in place. RunFrame chooses by number; its screen
 * cases go through MakeScreen, which looks the maker up in screen_table on each call, so a changed
 * entry takes effect the next time its frame runs. A screen object lives for one run, and control
 * passes on through the shared frame_number and frame_done.
 */
#include "app/dispatcher.h"

#include <memory>
#include <string>
#include <utility>

#include "classic/classicscreen.h"
#include "core/controls.h"
#include "core/effects.h"
#include "core/progress.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/system.h"
#include "play/levelgrid.h"
#include "play/playlevel.h"
#include "play/records.h"
#include "play/transitions.h"
#include "screens/congrats.h"
#include "screens/fileselect.h"
#include "screens/hub.h"
#include "screens/levelselect.h"
#include "screens/logointro.h"
#include "screens/savefile.h"
#include "screens/demo_play.h"
#include "screens/story_scenes.h"
#include "screens/title.h"
#include "screens/worldcomplete.h"

namespace kw {

namespace {

// Sets frame_done after the callback, so one Frame ends the screen whatever the callback does; an
// empty callback is skipped.
class OneStep : public GameScreen {
public:
    explicit OneStep(std::function<void()> once) : once_(std::move(once)) {}
    void Frame() override {
        if (once_) once_();
        frame_done = 1;
    }

private:
    std::function<void()> once_;
};

}  // namespace

ScreenMaker OneStepScreen(std::function<void()> once) {
    // The maker keeps its own copy of the callback and copies it again into each screen, so it can
    // be called repeatedly.
    return [once] { return std::make_unique<OneStep>(once); };
}

// Which screen runs each frame.
ScreenTable GameScreens() {
    ScreenTable t;
    t[FRAME_TITLE] = MakeTitleScreen;
    t[FRAME_PLAY_LEVEL] = MakeLevelPlayScreen;
    t[FRAME_DEMO] = MakeDemoPlay;
    t[FRAME_LOGO] = MakeLogoIntroScreen;
    t[FRAME_FILE_SELECT] = MakeFileSelectionScreen;
    t[FRAME_WORLD_COMPLETE] = MakeWorldCompleteScreen;
    t[FRAME_LEVEL_SELECT] = MakeLevelSelectScreen;
    t[FRAME_HUB] = MakePlanetSelectScreen;
    t[FRAME_INTRO] = MakeIntroScene;
    t[FRAME_BOSS_SCENE] = MakeBossScene;
    t[FRAME_ENDING] = MakeEndingScene;
    t[FRAME_CONGRATS] = MakeCongratsScreen;
    t[FRAME_CLASSIC] = MakeClassicScreen;
    t[FRAME_CONTROLS] = MakeControlsWelcomeScreen;
    t.check_score_master = [] { CheckScoreMaster(); };
    t.save_file_reader = ReadSaveFile;
    return t;
}

ScreenTable screen_table = GameScreens();

namespace {

// Raises the same error for an empty table entry and for a maker that returns null. The index is
// not range-checked here: callers pass frame constants that RunFrame's switch has matched.
std::unique_ptr<GameScreen> MakeScreen(int frame) {
    std::unique_ptr<GameScreen> screen;
    if (screen_table[frame]) screen = screen_table[frame]();
    if (!screen) plat::RuntimeError("Frame Number " + std::to_string(frame) + " has no screen.");
    return screen;
}

void RunScreenOf(int frame) { RunScreen(*MakeScreen(frame)); }

// The title screen opens with the star iris.
void TitleFrame() {
    // The screen is made first, so a missing one raises its error before the iris is created.
    std::unique_ptr<GameScreen> title = MakeScreen(FRAME_TITLE);
    polygoninverse::Create(1);
    RunScreen(*title);
}

// The classic game works on a fresh grid (the next level load fills it again)
// with its own playlist; afterwards the menu playlist is built, no song
// chosen, and the hub comes next.
void ClassicGameFrame() {
    std::unique_ptr<GameScreen> game = MakeScreen(FRAME_CLASSIC);
    input_blocked = 1;
    ClearLevelGrid();
    if (music) RetroMusic(current_world - 15);
    RunScreen(*game);
    if (music) MenuMusic();
    // Set after the run, so it overrides any frame the screen chose itself.
    frame_number = FRAME_HUB;
}

}  // namespace

void RunFrame(int frame) {
    switch (frame) {
    case FRAME_EXIT: plat::End(0);
    case FRAME_TITLE: TitleFrame(); break;
    case FRAME_WORLD_COMPLETE:
        RunScreenOf(frame);
        // Effects left over from this screen are dropped when it ends; the hub clears before its
        // run instead, whichever frame came first.
        effect_list.Clear();
        break;
    case FRAME_FRESH_START: FreshStart(); break;
    case FRAME_LOAD_SAVE: LoadSaveSlot(screen_table.save_file_reader); break;
    case FRAME_HUB:
        effect_list.Clear();
        RunScreenOf(frame);
        break;
    case FRAME_ENDING:
        RunScreenOf(frame);
        if (screen_table.check_score_master) screen_table.check_score_master();
        break;
    case FRAME_CLASSIC: ClassicGameFrame(); break;
    case FRAME_PLAY_LEVEL:
    case FRAME_DEMO:
    case FRAME_LOGO:
    case FRAME_FILE_SELECT:
    case FRAME_LEVEL_SELECT:
    case FRAME_INTRO:
    case FRAME_BOSS_SCENE:
    case FRAME_CONGRATS:
    case FRAME_CONTROLS: RunScreenOf(frame); break;
    default: plat::RuntimeError("Frame Number " + std::to_string(frame) + " does not exist.");
    }
}

void DispatcherPass() {
    plat::SetBlend(plat::Blend::Alpha);
    RunFrame(frame_number);
    // Cleared once the frame is over, so the next screen does not begin with the flag already set.
    if (frame_done) frame_done = 0;
    plat::PollSystem();
    plat::CollectGarbage();
}

void RunDispatcher() {
    for (;;) DispatcherPass();
}

void ResetDispatcherState() {
    frame_selection = {};
    screen_table = GameScreens();
}

}  // namespace kw
