/*
 * Runs the program as an endless series of frames, each one a screen or a short job such as
 * loading a save. DispatcherPass hands frame_number to RunFrame, which calls the matching
 * screen_table entry or a helper, and the screen reports back through two globals: frame_number
 * for what comes next and frame_done to leave its loop. Since screens are reached through a table,
 * an entry can be swapped without touching the dispatch.
 */
#include "frame/dispatcher.h"

#include <string>

#include "frame/controls.h"
#include "frame/frame_calls.h"
#include "frame/progress.h"
#include "frame/screen.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/system.h"
#include "play/effects.h"
#include "play/levelgrid.h"
#include "play/playlevel.h"
#include "play/records.h"
#include "screens/standin.h"

namespace kw {

int frame_number = FIRST_FRAME;
int frame_done = 0;
int return_frame = 0;

// When a screen's own unit lands, its entry here changes from the stand-in to
// the real screen.
ScreenTable GameScreens() {
    ScreenTable t;
    t.main_screen = [] { return standin::CreateTitleScreen(); };
    t.play_level = [] { PlayLevel(); };
    t.demo_play = [] { standin::PassThrough(0); };
    t.logo_intro = [] { standin::PassThrough(10); };
    t.file_selection = [] { standin::PassThrough(9); };
    t.world_complete = [] { standin::PassThrough(9); };
    t.level_select = [] { standin::PassThrough(9); };
    t.planet_select = [] { standin::PassThrough(0); };
    t.intro_scene = [] { standin::PassThrough(7); };
    t.boss_scene = [] { standin::PassThrough(1); };
    t.ending_scene = [] { standin::PassThrough(9); };
    t.check_score_master = CheckScoreMaster;
    t.congrats = [] { standin::PassThrough(9); };
    t.retro_levels = [](int version) { return standin::CreateClassicGame(version); };
    t.controls_welcome = [] { standin::PassThrough(3); };
    return t;
}

ScreenTable screen_table = GameScreens();
SaveFileReader save_file_reader = ReadSaveFile;

namespace {

// An empty entry is skipped and frame_number stays as it was, so the next pass selects the same
// frame again.
void Call(const ScreenFunction& screen) {
    if (screen) screen();
}

void TitleScreenFrame() {
    std::unique_ptr<ScreenObject> title = screen_table.main_screen ? screen_table.main_screen() : nullptr;
    frame_calls::OpenTitleTransition();
    while (!frame_done) {
        if (title) {
            title->Update();
        } else {
            // No title screen at all: end rather than spin.
            frame_number = -1;
            frame_done = 1;
        }
    }
}

void ClassicGameFrame() {
    // Worlds 16 and 17 give versions 1 and 2, the two sets of the classic game.
    const int version = current_world - 15;
    std::unique_ptr<ScreenObject> game = screen_table.retro_levels ? screen_table.retro_levels(version) : nullptr;
    input_blocked = 1;
    // The classic game works on a fresh grid; the next level load fills it again.
    ClearLevelGrid();
    frame_calls::BuildRetroMusic(version);
    while (!frame_done) {
        if (game)
            game->Update();
        else
            frame_done = 1;
        // Presenting also runs AppHook, which keeps the controllers, the music and the suspension
        // check going during this loop.
        PresentScreen();
    }
    frame_calls::BuildMenuMusic();
    // Written after the loop, so it replaces any frame number the game set itself: the classic
    // game leads back to the planet selection.
    frame_number = 9;
}

}  // namespace

void RunFrame(int frame) {
    switch (frame) {
    case -1: plat::End(0);
    case 0: TitleScreenFrame(); break;
    case 1: Call(screen_table.play_level); break;
    case 2: Call(screen_table.demo_play); break;
    case 3: Call(screen_table.logo_intro); break;
    case 4: Call(screen_table.file_selection); break;
    case 5:
        Call(screen_table.world_complete);
        // effect_list is shared and outlives the screen, so effects still on it are dropped before
        // another frame can pick them up.
        effect_list.Clear();
        break;
    case 6: Call(screen_table.level_select); break;
    case 7: FreshStart(); break;
    case 8: LoadSaveSlot(save_file_reader); break;
    case 9:
        // Here the list is emptied before the screen runs, whatever frame came before it, so the
        // planet selection starts without old effects.
        effect_list.Clear();
        Call(screen_table.planet_select);
        break;
    case 10: Call(screen_table.intro_scene); break;
    case 11: Call(screen_table.boss_scene); break;
    case 12:
        Call(screen_table.ending_scene);
        Call(screen_table.check_score_master);
        break;
    case 13: Call(screen_table.congrats); break;
    case 14: ClassicGameFrame(); break;
    case 15: Call(screen_table.controls_welcome); break;
    default: plat::RuntimeError("Frame Number " + std::to_string(frame) + " does not exist.");
    }
}

void DispatcherPass() {
    plat::SetBlend(plat::Blend::Alpha);
    RunFrame(frame_number);
    // Cleared only once the screen has returned. A flag left at 1 would make the next title or
    // classic game loop end before its first Update.
    if (frame_done) frame_done = 0;
    plat::PollSystem();
    plat::CollectGarbage();
}

void RunDispatcher() {
    for (;;) DispatcherPass();
}

void ResetDispatcherState() {
    frame_number = FIRST_FRAME;
    frame_done = 0;
    return_frame = 0;
    screen_table = GameScreens();
    save_file_reader = ReadSaveFile;
}

}  // namespace kw
