// The player's settings and the file "options.xml" that keeps them: window or
// full screen, keyboard or gamepad, six key codes, two gamepad buttons and two
// jump options.
#pragma once

#include <string>

namespace kw {

// The settings in memory, with their defaults written once, here. Each
// field keeps its name through the references below; `options = {}` is the
// defaults.
struct OptionSettings {
    int fullscreen_option = 0;  // 0 window, 1 full screen
    int controller_option = 0;  // 0 keyboard, 1 gamepad
    // Virtual-key codes: the arrows, Space and Enter.
    int key_up = 38, key_down = 40, key_left = 37, key_right = 39, key_jump = 32, key_start = 13;
    int pad_jump = 0, pad_start = 1;  // gamepad buttons 0..16
    int upjumpoption = 1;             // the up button also jumps
    int controljumpoption = 1;        // releasing jump cuts the rise
    int first_run = 0;                // "options.xml" did not open at start-up
};
extern OptionSettings options;

inline int& fullscreen_option = options.fullscreen_option;
inline int& controller_option = options.controller_option;
inline int& key_up = options.key_up;
inline int& key_down = options.key_down;
inline int& key_left = options.key_left;
inline int& key_right = options.key_right;
inline int& key_jump = options.key_jump;
inline int& key_start = options.key_start;
inline int& pad_jump = options.pad_jump;
inline int& pad_start = options.pad_start;
inline int& upjumpoption = options.upjumpoption;
inline int& controljumpoption = options.controljumpoption;
inline int& first_run = options.first_run;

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


}  // namespace kw
