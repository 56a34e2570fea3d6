/*
 * Resets by assigning a freshly built value wherever a unit is just one struct, so frame_number is
 * FIRST_FRAME again and references into frame_selection stay valid.
 */
#include "core/core_state.h"

#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/options.h"
#include "core/power.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "core/sound.h"

namespace kw {

void ResetCoreState() {
    effect_list.Clear();
    frame_selection = {};
    progress = {};
    options = {};
    controllers = {};
    ResetScreenState();
    ResetPowerState();
    ResetRunnerSettings();
    ResetSoundState();
}

}  // namespace kw
