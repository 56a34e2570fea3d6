// The player's settings and the file "options.xml" that keeps them: window or
// full screen, keyboard or gamepad, six key codes, two gamepad buttons and two
// jump options.
#pragma once

#include <string>

namespace kw {

extern int fullscreen_option;   // 0 window, 1 full screen
extern int controller_option;   // 0 keyboard, 1 gamepad
extern int key_up, key_down, key_left, key_right, key_jump, key_start;  // virtual-key codes
extern int pad_jump, pad_start;  // gamepad buttons 0..16
extern int upjumpoption;         // the up button also jumps
extern int controljumpoption;    // releasing jump cuts the rise
extern int first_run;            // "options.xml" did not open at start-up

constexpr const char* OPTIONS_FILE_NAME = "options.xml";
constexpr const char* WINDOW_TITLE = "Kip Wren (V 1.0)";
// The question asked when the options cannot be written (\r as the game
// shows it in the box).
extern const char* const CANNOT_SAVE_OPTIONS_QUESTION;

// Where "options.xml" lives (the game's data folder).
std::string OptionsPath();

// Title font, window title, reading (or first writing) "options.xml", and the
// keyboard fallback when a gamepad is chosen but none is attached.
void InitOptionsUnit();
// 1 when "options.xml" was read and accepted (all twelve settings replaced at
// once), 0 otherwise with nothing changed.
int LoadOptions();
// Writes the twelve settings to "options.xml"; 1 on success, 0 when the
// write failed (the old file then stays as it was).
int SaveOptions();
// Display name of a virtual-key code, or the empty text when the game does
// not name (and so cannot bind) it.
std::string KeyName(int code);
// 1 when the file opens for reading.
int FileReadable(const std::string& path);
// Asks whether to go on without saved settings; Cancel ends the program.
void ConfirmContinueWithoutSaving();

// The twelve settings back to their defaults and first_run cleared (tests).
void ResetOptionsState();

}  // namespace kw
