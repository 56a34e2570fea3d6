/*
 * Sets the system's power-saving flags for the game and puts them back afterwards, beside
 * stand-alone helpers for score text, an ellipse test and random choices. The first applying call
 * records the flags it finds and registers the exit handler. power_settings_pending tells whether
 * that has happened, and a restore does nothing until it has. The helpers do not touch this state.
 */
#include "core/power.h"
#include "core/core_state.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/screen.h"
#include "platform/draw.h"
#include "platform/system.h"

namespace kw {

bool saved_low_power_active = true;
bool saved_power_off_active = true;
bool saved_screen_saver_active = true;
int power_settings_pending = 1;

void InitPowerUnit() {}

void SuppressPowerSaving(int apply, int lowPower, int powerOff, int screenSaver) {
    if (apply != 0) {
        // Done once only: a second save would record the game's own flags as the system's, and the
        // exit handler would be registered again.
        if (power_settings_pending) {
            const plat::PowerFlags found = plat::GetPowerFlags();
            saved_low_power_active = found.low_power_active;
            saved_power_off_active = found.power_off_active;
            saved_screen_saver_active = found.screen_saver_active;
            plat::OnEnd(RestorePowerSaving);
            power_settings_pending = 0;
        }
        plat::PowerFlags flags;
        flags.low_power_active = lowPower != 0;
        flags.power_off_active = powerOff != 0;
        flags.screen_saver_active = screenSaver != 0;
        plat::SetPowerFlags(flags);
        return;
    }
    // Without a save the saved flags hold just their initial values, which may differ from the
    // system's real ones.
    if (power_settings_pending) return;
    plat::PowerFlags flags;
    flags.low_power_active = saved_low_power_active;
    flags.power_off_active = saved_power_off_active;
    flags.screen_saver_active = saved_screen_saver_active;
    plat::SetPowerFlags(flags);
}

void RestorePowerSaving() { SuppressPowerSaving(0, 0, 0, 0); }

void DrawScoreChange(int old_value, int new_value, int x, int y) {
    // Widened before subtracting: 2000000000 - (-2000000000) is 4000000000, too large for 32 bits.
    const std::int64_t diff = std::int64_t(new_value) - old_value;
    DrawStateScope restore;
    if (diff > 0) {
        plat::SetColor(0, 255, 0);
        if (large_font) large_font->draw("+" + std::to_string(diff), x, y);
    } else if (diff < 0) {
        plat::SetColor(255, 0, 0);
        if (large_font) large_font->draw("-" + std::to_string(-diff), x, y);
    }
}

std::string ChooseString(const std::string& first, const std::string& second, int choice) {
    if (choice == 0) return second;
    if (choice == 1) return first;
    return {};
}

int InEllipse(float x1, float y1, float a, float b, float x2, float y2) {
    const double da = a, db = b;
    const double dx = double(x1) - double(x2), dy = double(y1) - double(y2);
    // A zero semi-axis flattens the ellipse to a segment (or a point): no
    // division by it.
    if (da == 0 || db == 0) return std::fabs(dx) <= da && std::fabs(dy) <= db ? 1 : 0;
    // Stretches the shorter axis to the longer so that a circle test is enough: with a 4, b 2 and
    // offset (0, 2), 4 / 2 * 2 gives 4, and 16 <= 16 counts as on the edge.
    if (da >= db) {
        const double d = std::pow(da / db * dy, 2.0) + std::pow(dx, 2.0);
        return d <= std::pow(da, 2.0) ? 1 : 0;
    }
    const double d = std::pow(db / da * dx, 2.0) + std::pow(dy, 2.0);
    return d <= std::pow(db, 2.0) ? 1 : 0;
}

void ShuffleInts(std::span<int> values) {
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        // An empty span never gets here, so the upper bound is at least 0.
        const int j = plat::Rand(0, n - 1);
        std::swap(values[i], values[j]);
    }
}

int WeightedPick(std::span<const int> weights) {
    std::int64_t total = 0;
    for (int w : weights) total += w;
    // The generator takes 32-bit bounds.
    if (total > INT_MAX) total = INT_MAX;
    if (total < INT_MIN) total = INT_MIN;
    const std::int64_t r = plat::Rand(1, int(total));
    std::int64_t s = 0;
    for (int i = 0; i < int(weights.size()); ++i) {
        // Index i owns the draws from s + 1 to s + weight: weights {2, 0, 3} give 1..2 to index 0
        // and 3..5 to index 2. A zero weight owns none.
        if (s < r && r <= s + weights[i]) return i;
        s += weights[i];
    }
    return -1;
}

void ResetPowerState() {
    saved_low_power_active = saved_power_off_active = saved_screen_saver_active = true;
    power_settings_pending = 1;
}

}  // namespace kw
