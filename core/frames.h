// Frame selection: the screen ("frame") that the dispatcher runs next, by its
// number, and the flag a screen sets to hand over.
#pragma once

namespace kw {

// Every frame the dispatcher knows, by number. frame_number holds one of these;
// a screen hands over by writing the next one and setting frame_done.
enum Frame : int {
    FRAME_EXIT = -1,           // ends the program
    FRAME_TITLE = 0,           // title screen and main menu
    FRAME_PLAY_LEVEL = 1,      // level play
    FRAME_DEMO = 2,            // the self-playing demo
    FRAME_LOGO = 3,            // logo intro
    FRAME_FILE_SELECT = 4,     // file selection and name entry
    FRAME_WORLD_COMPLETE = 5,  // world complete
    FRAME_LEVEL_SELECT = 6,    // world records and level select
    FRAME_FRESH_START = 7,     // fresh start, then the title
    FRAME_LOAD_SAVE = 8,       // loads the chosen save slot
    FRAME_HUB = 9,             // the planet hub
    FRAME_INTRO = 10,          // intro cut-scene
    FRAME_BOSS_SCENE = 11,     // cut-scene before the final world
    FRAME_ENDING = 12,         // ending and credits
    FRAME_CONGRATS = 13,       // congratulations
    FRAME_CLASSIC = 14,        // the classic mini-game
    FRAME_CONTROLS = 15,       // first-run controls page
};
constexpr int FRAME_COUNT = 16;  // frames 0..15

constexpr int FIRST_FRAME = FRAME_LOGO;          // where the game starts
constexpr int FIRST_RUN_FRAME = FRAME_CONTROLS;  // ... when "options.xml" did not exist

// Frame selection, one value struct; its fields keep their names through the
// references below.
struct FrameSelection {
    int frame_number = FIRST_FRAME;  // the frame that the next pass runs
    int frame_done = 0;              // set by a screen to leave its frame
    int return_frame = 0;            // where the congratulations frame goes back to
};
extern FrameSelection frame_selection;
inline int& frame_number = frame_selection.frame_number;
inline int& frame_done = frame_selection.frame_done;
inline int& return_frame = frame_selection.return_frame;

// Hands over to `next`: writes frame_number and sets frame_done.
inline void LeaveFrame(int next) {
    frame_number = next;
    frame_done = 1;
}

}  // namespace kw
