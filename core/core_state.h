// The core layer's state, back to the program's start in one call: frame
// selection, progress, options, controllers, screen offsets and fonts, the
// power guard, the runner's settings, a fresh music player with no effects
// loaded, and an empty effect list.
#pragma once

namespace kw {

void ResetCoreState();

// The parts of it that belong to units with more than a value to reset; only
// ResetCoreState calls them.
void ResetScreenState();     // no fonts or panel pictures, offsets 0
void ResetPowerState();      // the power guard at its start
void ResetRunnerSettings();  // no override, no runner hooks
void ResetSoundState();      // a fresh music player, no effects loaded (no driver change)

}  // namespace kw
