/*
 * Puts the globals that level play's files share back to their defaults.
 */
#include "play/play_state.h"

#include "play/levelgrid.h"
#include "play/playlevel.h"
#include "play/tiles.h"
#include "play/transitions.h"

namespace kw {

void ResetPlayState() {
    ClearLevelGrid();
    // entry_level stays 0 until EnterLevel sets it.
    level_play = {};
    ResetTileAnimation();
    levelblackout_action_hook = nullptr;
}

}  // namespace kw
