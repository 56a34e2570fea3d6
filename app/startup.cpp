#include "app/startup.h"

#include "app/apphook.h"
#include "core/controls.h"
#include "app/dispatcher.h"
#include "core/core_state.h"
#include "play/play_state.h"
#include "boss/bossfight.h"
#include "classic/retroboxes.h"
#include "core/sound.h"
#include "core/options.h"
#include "core/power.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "platform/assets.h"
#include "platform/display.h"
#include "platform/image.h"
#include "platform/system.h"
#include "core/effects.h"
#include "play/levelgrid.h"
#include "screens/screens_state.h"

namespace kw {

void ProgramEntry() { GameMain(); }

void InstallGameHooks() { InstallBossFight(); }

void ResetGameState() {
    ResetCoreState();
    ResetPlayState();
    ResetClassicState();
    ResetBossState();
    ResetScreensState();
    ResetDispatcherState();
    InstallGameHooks();
}

void GameMain() {
    // The embedded assets first, then the platform's modules.
    plat::RegisterBuiltInAssets();
    plat::InitBackend();
    InitOptionsUnit();
    InitControlsUnit();
    StartSoundUnit();
    InitPowerUnit();
    InstallGameHooks();
    plat::AddFlipHook(0, AppHook);
    plat::SetMaskColor(255, 0, 255);
    SuppressPowerSaving(1, 0, 0, 0);
    plat::SeedRnd(seed_override_set ? seed_override : plat::RealTimeSeed());

    // The shared state: an empty grid and effect list, the record tables at
    // zero (the fresh start gives them their defaults), the Escape key, the
    // two bitmap fonts.
    ClearLevelGrid();
    effect_list.Clear();
    CreateSystemKeys();
    large_font = StandardFont::Create(StandardFont::LARGE_FONT);
    small_font = StandardFont::Create(StandardFont::SMALL_FONT);

    SetupControls(controller_option);
    SetupGraphics();
    ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    ApplyCenteredOrigin(0, 0);

    if (first_run) frame_number = FIRST_RUN_FRAME;
    BeforeDispatcher();
    RunDispatcher();
}

}  // namespace kw
