#include "app/apphook.h"

#include "core/controls.h"
#include "core/options.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/input.h"
#include "platform/system.h"

namespace kw {

// While the game has lost the focus nothing runs: no drawing, no music, no
// input. A close request made meanwhile ends the wait and the program.
void SuspendedWait(const std::function<void()>& between_polls) {
    SoundFX::StopAll();
    if (music) {
        music->suspend = 1;
        music->update();
    }
    plat::FlushKeys();
    plat::FlushJoy();
    for (;;) {
        plat::PollSystem();
        if (plat::AppTerminate()) plat::End(0);
        if (!plat::AppSuspended()) break;
        plat::Delay(SUSPEND_POLL_MS);
        if (between_polls) between_polls();
    }
    if (music) music->suspend = 0;
}

void AppHook() {
    if (plat::AppTerminate()) plat::End(0);
    if (plat::AppSuspended()) SuspendedWait();
    // Gamepad mode falls back to the keyboard when the last joystick is gone
    // or F2 is hit (F2 is only asked while a joystick is attached). The file
    // keeps the gamepad setting.
    if (controller_option == 1 && (plat::JoyCount() == 0 || plat::KeyHit(KEY_F2) > 0)) {
        controller_option = 0;
        SetupControls(0);
    }
    UpdateScreenOffsets();
    if (player_controls) player_controls->Update();
    if (system_keys) system_keys->Update();
    if (music) music->update();
}

}  // namespace kw
