// The polled input tables: held keys and hit counts by virtual-key code, the
// typed-character queue, joystick ports and the application's focus and close
// state. The back ends feed them through input_feed; the game reads them.
#include "platform/input.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/display_backend.h"

namespace plat {

namespace {

using backend::JOY_AXES;
using backend::JOY_BUTTONS;
using backend::JOY_PORTS;

constexpr int KEY_CODES = 256;
// Typed characters wait here until GetChar takes them; when nobody reads
// them the oldest are kept and later ones dropped, so the queue never grows.
constexpr int CHAR_QUEUE = 256;

bool g_key_down[KEY_CODES];
int g_key_hits[KEY_CODES];

int g_chars[CHAR_QUEUE];
int g_char_head = 0;
int g_char_count = 0;

struct JoyPort {
    bool down[JOY_BUTTONS] = {};
    int hits[JOY_BUTTONS] = {};
    float axes[JOY_AXES] = {};
    float hat = -1.0f;  // centred
};
JoyPort g_joy[JOY_PORTS];
int g_joy_count = 0;

bool g_suspended = false;
bool g_close_requested = false;

backend::JoyDeviceReader g_reader;

bool ValidKey(int vk) { return vk >= 0 && vk < KEY_CODES; }
bool ValidPort(int port) { return port >= 0 && port < JOY_PORTS; }
bool ValidButton(int button) { return button >= 0 && button < JOY_BUTTONS; }

void ClearJoyPort(JoyPort& p) {
    std::fill(std::begin(p.down), std::end(p.down), false);
    std::fill(std::begin(p.hits), std::end(p.hits), 0);
    std::fill(std::begin(p.axes), std::end(p.axes), 0.0f);
    p.hat = -1.0f;
}

}  // namespace

// ---- keyboard ---------------------------------------------------------------

bool KeyDown(int vk) { return ValidKey(vk) && g_key_down[vk]; }

int KeyHit(int vk) {
    if (!ValidKey(vk)) return 0;
    int n = g_key_hits[vk];
    g_key_hits[vk] = 0;
    return n;
}

int GetChar() {
    if (g_char_count == 0) return 0;
    int c = g_chars[g_char_head];
    g_char_head = (g_char_head + 1) % CHAR_QUEUE;
    --g_char_count;
    return c;
}

void FlushKeys() {
    std::fill(std::begin(g_key_down), std::end(g_key_down), false);
    std::fill(std::begin(g_key_hits), std::end(g_key_hits), 0);
    g_char_head = 0;
    g_char_count = 0;
}

// ---- joysticks ----------------------------------------------------------------

int JoyCount() { return g_joy_count; }

bool JoyDown(int button, int port) {
    if (!ValidPort(port) || !ValidButton(button)) return false;
    bool down = false;
    if (g_reader.button && g_reader.button(port, button, down)) return down;
    return g_joy[port].down[button];
}

int JoyHits(int button, int port) {
    if (!ValidPort(port) || !ValidButton(button)) return 0;
    int n = g_joy[port].hits[button];
    g_joy[port].hits[button] = 0;
    return n;
}

float JoyAxis(int axis, int port) {
    if (!ValidPort(port) || axis < 0 || axis >= JOY_AXES) return 0.0f;
    float value = 0.0f;
    if (g_reader.axis && g_reader.axis(port, axis, value)) return value;
    return g_joy[port].axes[axis];
}

float JoyHat(int port) {
    if (!ValidPort(port)) return -1.0f;
    float value = -1.0f;
    if (g_reader.hat && g_reader.hat(port, value)) return value;
    return g_joy[port].hat;
}

void FlushJoy() {
    for (auto& p : g_joy) ClearJoyPort(p);
}

// ---- application state --------------------------------------------------------

// Both let the back end take its pending events first, so that a loop waiting
// for the focus to come back (or for a close) sees it without further help.
bool AppSuspended() {
    PollSystem();
    return g_suspended;
}

bool AppTerminate() {
    PollSystem();
    return g_close_requested;
}

// ---- what the back ends feed in -----------------------------------------------

namespace input_feed {

void KeyPress(int vk) {
    if (!ValidKey(vk)) return;
    g_key_down[vk] = true;
    if (g_key_hits[vk] < 1000000) ++g_key_hits[vk];
}

void KeyRelease(int vk) {
    if (!ValidKey(vk)) return;
    g_key_down[vk] = false;
}

void Char(int c) {
    if (c <= 0 || g_char_count == CHAR_QUEUE) return;
    g_chars[(g_char_head + g_char_count) % CHAR_QUEUE] = c;
    ++g_char_count;
}

void SetJoystickCount(int n) { g_joy_count = std::max(0, n); }

void JoyButton(int port, int button, bool down) {
    if (!ValidPort(port) || !ValidButton(button)) return;
    JoyPort& p = g_joy[port];
    if (down && p.hits[button] < 1000000) ++p.hits[button];
    p.down[button] = down;
}

void JoyAxisValue(int port, int axis, float value) {
    if (!ValidPort(port) || axis < 0 || axis >= JOY_AXES) return;
    g_joy[port].axes[axis] = std::clamp(value, -1.0f, 1.0f);
}

void JoyHatValue(int port, float value) {
    if (!ValidPort(port)) return;
    g_joy[port].hat = value;
}

void SetSuspended(bool suspended) { g_suspended = suspended; }
void RequestClose() { g_close_requested = true; }
void ClearClose() { g_close_requested = false; }

}  // namespace input_feed

namespace backend {

void SetJoyDeviceReader(const JoyDeviceReader& reader) { g_reader = reader; }

void ResetInputState() {
    FlushKeys();
    FlushJoy();
    g_joy_count = 0;
    g_suspended = false;
    g_close_requested = false;
}

}  // namespace backend

}  // namespace plat
