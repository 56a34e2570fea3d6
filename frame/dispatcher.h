// The frame dispatcher: the main loop that runs one screen (a "frame") after
// another. Each screen runs its own per-frame loop until it sets frame_done,
// normally after writing the next frame_number (left unchanged, the same
// frame runs again, as for the next level or a retry).
#pragma once

#include <functional>
#include <memory>

#include "frame/savefile.h"

namespace kw {

extern int frame_number;  // the frame that the next pass runs
extern int frame_done;    // set by a screen to leave its loop
extern int return_frame;  // where the congratulations frame goes back to

constexpr int FIRST_FRAME = 3;   // the logo intro
constexpr int FIRST_RUN_FRAME = 15;  // the controls page, when "options.xml" did not exist

// A screen that is an object (the title screen, the classic game): made anew
// each time its frame is entered, its Update called once per loop iteration.
class ScreenObject {
public:
    virtual ~ScreenObject() = default;
    virtual void Update() = 0;
};

using ScreenFunction = std::function<void()>;

// Every screen the dispatcher runs, by frame.
struct ScreenTable {
    std::function<std::unique_ptr<ScreenObject>()> main_screen;  // 0 title screen (presents its own frames)
    ScreenFunction play_level;                                   // 1
    ScreenFunction demo_play;                                    // 2
    ScreenFunction logo_intro;                                   // 3
    ScreenFunction file_selection;                               // 4
    ScreenFunction world_complete;                               // 5
    ScreenFunction level_select;                                 // 6
    ScreenFunction planet_select;                                // 9
    ScreenFunction intro_scene;                                  // 10
    ScreenFunction boss_scene;                                   // 11
    ScreenFunction ending_scene;                                 // 12
    ScreenFunction check_score_master;                           // the record check after 12
    ScreenFunction congrats;                                     // 13
    // 14 the classic game for set `version` (1 or 2); the dispatcher presents.
    std::function<std::unique_ptr<ScreenObject>(int version)> retro_levels;
    ScreenFunction controls_welcome;                             // 15
};

// The table the dispatcher uses; starts as GameScreens().
extern ScreenTable screen_table;
// The game's own screens (with stand-ins for those still to come).
ScreenTable GameScreens();
// The reader frame 8 loads the save file with (ReadSaveFile).
extern SaveFileReader save_file_reader;

// Runs the table entry of one frame (frame -1 ends the program; an unknown
// frame raises "Frame Number " + n + " does not exist.").
void RunFrame(int frame);
// One pass: alpha blending, the selected frame, frame_done cleared, pending
// system events taken, one collection pass.
void DispatcherPass();
[[noreturn]] void RunDispatcher();

// Frame selection, screen table and reader back to their start (tests).
void ResetDispatcherState();

}  // namespace kw
