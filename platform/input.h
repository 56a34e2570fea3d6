// Polled keyboard and joystick input. Keys are Windows virtual-key codes (the
// codes "options.xml" stores): Escape 27, F2 113, arrows 37-40, Space 32,
// Enter 13, letters 65-90, digits 48-57.
#pragma once

#include <string>

namespace plat {

// Held now (set by a key-down, cleared by a key-up or a flush).
bool KeyDown(int vk);
// Key-down events since the last query of this key; the query clears it.
int KeyHit(int vk);
// Next character typed (0 when none).
int GetChar();
// Clears held keys, hit counts and the character queue.
void FlushKeys();

int JoyCount();
bool JoyDown(int button, int port = 0);
int JoyHits(int button, int port = 0);
// Axes -1..1: 0 X, 1 Y, 2 Z, 3 R, 4 U, 5 V.
float JoyAxis(int axis, int port = 0);
// Fraction of a turn clockwise from up, -1 when centred.
float JoyHat(int port = 0);
void FlushJoy();

// Whether the application lost the focus, and whether it was asked to close.
bool AppSuspended();
bool AppTerminate();
// Lets the back end take pending system events (the event queue).
void PollSystem();

// Back-end side: what the back ends feed in.
namespace input_feed {
void KeyPress(int vk);
void KeyRelease(int vk);
void Char(int c);
void SetJoystickCount(int n);
void JoyButton(int port, int button, bool down);
void JoyAxisValue(int port, int axis, float value);
void JoyHatValue(int port, float value);
void SetSuspended(bool suspended);
void RequestClose();
void ClearClose();
}  // namespace input_feed

}  // namespace plat
