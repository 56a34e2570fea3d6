// The display and the back ends. The back end is chosen once at start-up by
// the program (the game: SDL; the runner: SDL or null).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {

enum class BackendKind { Sdl, Null };

// Options of the headless back end.
struct NullOptions {
    // Buttons held per presented frame (bit mask of the Script* values below),
    // index 0 = before the first presented frame. Frames past the end: none.
    // Entry i is held while the game makes presented picture i + 1: it is
    // applied at the end of Flip i (entry 0 as the first Flip begins), so the
    // flip hooks of presented frame n (from 1) see entry n - 1.
    std::vector<std::uint8_t> script;
    // Presented frame number (from 1) -> PNG path to capture.
    std::map<long, std::string> shots;
    // Stop (End(0)) after this many presented frames; 0 = never.
    long frame_limit = 0;
    // The answer of Confirm; Notify and Confirm are logged to stderr.
    bool confirm_answer = true;
    int joysticks = 0;
    // Whether every presented picture is kept for LastPresentedPixels. Off,
    // only the pictures of `shots` are copied (a run that asks for none
    // presents without copying the screen at all).
    bool keep_presented = true;
};
// Script buttons, fed as key events of the default bindings.
constexpr std::uint8_t ScriptUp = 1, ScriptDown = 2, ScriptLeft = 4, ScriptRight = 8, ScriptJump = 16,
                       ScriptStart = 32, ScriptEscape = 64;
// Parses the runner's script format: lines "COUNT BUTTONS" (COUNT 0 or more;
// BUTTONS the letters U D L R J S E in any order, upper case, or "-" for
// none), "#" starts a comment to the end of the line, blank lines are
// ignored. false with a message naming the line number on a bad line (out is
// then left as it was). Each line adds COUNT entries, one per presented
// frame: entry i (from 0) is what the keyboard holds while the game makes
// presented picture i + 1, fed as key events of the default bindings (U 38,
// D 40, L 37, R 39, J 32, S 13, E 27): a button that becomes set is a key-down
// (one hit), one that becomes clear a key-up. Like a real keyboard, a key
// flushed while held counts again only after the script releases it and
// presses it anew.
bool ParseInputScript(const std::string& text, std::vector<std::uint8_t>& out, std::string* error);

void SelectBackend(BackendKind kind, const NullOptions& options = {});
BackendKind CurrentBackend();

// Starts the back end's modules (video, events, joystick); called once by
// start-up before anything opens.
void InitBackend();

void SetAppTitle(const std::string& title);
// Opens a 640 x 480 display: depth 0 a window, otherwise full screen.
bool OpenDisplay(int width, int height, int depth, int hz);
void CloseDisplay();
bool DisplayIsOpen();
int DisplayWidth();
int DisplayHeight();
int DesktopDepth();
void HideMouse();
void ShowMouse();
// Sets the window icon from an embedded PNG (no effect headless).
void SetWindowIconFromAsset(const std::string& url);

// Per-flip hooks, run in priority order by Flip before the picture is shown.
void AddFlipHook(int priority, std::function<void()> hook);
void ClearFlipHooks();
// Presents the screen: runs the flip hooks, shows the picture (scaled with
// black bars in a window), paces to 60 Hz (never headless).
void Flip();
// Number of pictures presented so far.
long PresentedFrames();

// Update-and-draw cost of each presented frame: microseconds from the end of
// one Flip to the start of the next (presenting and pacing excluded).
void SetFrameCostRecorder(std::function<void(double us)> recorder);

// Inhibits the screen saver while set (SDL back end).
void SetScreenSaverInhibited(bool inhibited);

// Headless only: the captured picture of the last Flip.
const std::vector<std::uint32_t>* LastPresentedPixels();

}  // namespace plat
