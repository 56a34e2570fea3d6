// The frame dispatcher: the main loop that runs one screen (a "frame") after
// another. It makes the screen of frame_number, runs it (Enter, one Frame per
// picture until the screen sets frame_done, Leave), does the few steps some
// frames need around their screen, and picks the next screen. A screen that
// leaves frame_number unchanged runs again (the next level, a retry).
#pragma once

#include <array>
#include <functional>

#include "core/frames.h"
#include "core/gamescreen.h"
#include "core/savetables.h"

namespace kw {

// Every screen the dispatcher runs, by frame number. Frames 7 (the fresh
// start) and 8 (loading a save slot) are steps done in place, not screens;
// their entries stay empty.
struct ScreenTable {
    std::array<ScreenMaker, FRAME_COUNT> screens;
    // The record check that follows the ending (frame 12).
    std::function<void()> check_score_master;
    // The reader frame 8 loads the save file with.
    SaveFileReader save_file_reader = nullptr;

    ScreenMaker& operator[](int frame) { return screens[std::size_t(frame)]; }
};

// The table the dispatcher uses; starts as GameScreens().
extern ScreenTable screen_table;
// The game's own screens, every one wired: the only place that knows them all.
ScreenTable GameScreens();

// A screen that runs `once` in its first frame and then hands over (unless
// `once` set frame_done itself, it keeps frame_number as `once` left it).
ScreenMaker OneStepScreen(std::function<void()> once);

// Runs the entry of one frame (frame -1 ends the program; an unknown frame
// raises "Frame Number " + n + " does not exist."; a frame with no screen
// wired raises "Frame Number " + n + " has no screen.").
void RunFrame(int frame);
// One pass: alpha blending, the selected frame, frame_done cleared, pending
// system events taken, one collection pass.
void DispatcherPass();
[[noreturn]] void RunDispatcher();

// Frame selection and the screen table back to their start (tests).
void ResetDispatcherState();

}  // namespace kw
