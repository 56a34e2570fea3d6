// The power guard (the system's low-power, power-off and screen-saver modes
// are off while the game runs and put back at exit) and small helpers shared
// by the blast, the boss, the world screens and the option menus.
#pragma once

#include <span>
#include <string>

namespace kw {

// The three system flags as found before the game changed them.
extern bool saved_low_power_active;
extern bool saved_power_off_active;
extern bool saved_screen_saver_active;
// 1 until the three flags have been saved.
extern int power_settings_pending;

void InitPowerUnit();
// apply non-zero: saves the system's flags on the first such call (and
// registers RestorePowerSaving as an exit handler), then sets the three
// given flags. apply 0: puts the saved flags back. Nothing is set before the
// flags were saved.
void SuppressPowerSaving(int apply, int lowPower, int powerOff, int screenSaver);
// Exit handler: the saved settings back.
void RestorePowerSaving();

// Draws "+" and the gain in green, or "-" and the loss in red, with
// large_font at (x, y); nothing when equal. The colour is white afterwards.
void DrawScoreChange(int old_value, int new_value, int x, int y);
// The second text for choice 0, the first for choice 1, else the empty text.
std::string ChooseString(const std::string& first, const std::string& second, int choice);
// 1 when the offset between the two points lies inside or on the
// axis-aligned ellipse with semi-axes a (horizontal) and b (vertical).
int InEllipse(float x1, float y1, float a, float b, float x2, float y2);
// Shuffles in place: every position is swapped with one drawn over the whole
// array.
void ShuffleInts(std::span<int> values);
// A random index with probability proportional to its weight; -1 when all
// weights are 0 or there are none.
int WeightedPick(std::span<const int> weights);

}  // namespace kw
