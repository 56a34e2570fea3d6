#include "play/pause.h"

#include <cstdio>
#include <string>

#include "core/controls.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/bars.h"
#include "play/records.h"
#include "play/transitions.h"

namespace kw {

namespace {

constexpr int PANEL_FILL = 0x7777FF, PANEL_TINT = 0x5B5BFF;
constexpr int CYAN_SHADOW = 0x007F7F, CYAN = 0x00FFFF;

// The entries: CONTINUE, RETRY, EXIT WORLD in a world run; CONTINUE, RETRY,
// LEVEL SELECT, EXIT WORLD otherwise. Escape chooses EXIT WORLD at once.
constexpr int PAUSE_ENTRY_CONTINUE = 0;
constexpr int PAUSE_ENTRY_RETRY = 1;
constexpr int WORLD_RUN_EXIT_ENTRY = 2;
constexpr int REPLAY_LEVEL_SELECT_ENTRY = 2;
constexpr int REPLAY_EXIT_ENTRY = 3;

int ReplayMenuTop() { return play_mode == PLAY_REPLAY ? 218 : 220; }

void Text(const char* text, int x, int y) {
    if (large_font) large_font->draw(std::string(text), x, y);
}

void Continue(LevelPlayState& state) {
    state.paused = 0;
    if (music) music->pause = 0;
}

// A choice that leaves the level: the star closes first.
void Leave(LevelPlayState& state, int action) {
    SoundFX::Play(SFX_CHOICE);
    polygon::Create(1);
    input_blocked = 1;
    state.pending_action = action;
}

void WorldRunMenu(Menu& menu, LevelPlayState& state) {
    const bool greyed = PauseRetryGreyed();
    DrawPanel(248, 204, 144, 88, PANEL_FILL, PANEL_TINT, 1);
    DrawTitleText("PAUSE", 288, 212, CYAN_SHADOW, CYAN);
    Text("CONTINUE", 296, 236);
    Text("EXIT WORLD", 296, 268);
    if (greyed) plat::SetColor(127, 127, 127);
    Text("RETRY", 296, 252);
    plat::SetColor(255, 255, 255);

    // RETRY is stepped over while it is grey; at level 1 it stays in reach
    // but only acts with a retry left.
    menu.SetEnabled(PAUSE_ENTRY_RETRY, !greyed);
    const int chosen = menu.Poll();
    if (chosen == PAUSE_ENTRY_CONTINUE) Continue(state);
    else if (chosen == PAUSE_ENTRY_RETRY && retries > 0) Leave(state, PAUSE_RETRY);
    else if (chosen == WORLD_RUN_EXIT_ENTRY) Leave(state, PAUSE_EXIT_WORLD);

    if (retries > 0 && current_level > 1) {
        char buf[16];
        DrawPanel(220, 292, 200, 64, PANEL_FILL, PANEL_TINT, 1);
        plat::SetColor(255, 255, 0);
        Text("RETRIES LEFT:", 260, 300);
        plat::SetColor(0, 255, 255);
        Text("STARTING SCORE:", 228, 316);
        Text("SCORE AT RETRY:", 228, 332);
        plat::SetColor(255, 255, 255);
        std::snprintf(buf, sizeof buf, "%d", retries);
        Text(buf, 372, 300);
        Text(RightAligned(start_score, 7, buf), 356, 316);
        Text(RightAligned(RetryScore(), 7, buf), 356, 332);
    }
    menu.Draw();
}

void ReplayOrSingleMenu(Menu& menu, LevelPlayState& state) {
    const int top = ReplayMenuTop();
    DrawPanel(248, 188, 144, 104, PANEL_FILL, PANEL_TINT, 1);
    DrawTitleText("PAUSE", 288, play_mode == PLAY_REPLAY ? 194 : 196, CYAN_SHADOW, CYAN);
    Text("CONTINUE", 280, top);
    Text("RETRY", 280, top + 16);
    Text("LEVEL SELECT", 280, top + 32);
    Text("EXIT WORLD", 280, top + 48);

    const int chosen = menu.Poll();
    if (chosen == PAUSE_ENTRY_CONTINUE) Continue(state);
    else if (chosen == PAUSE_ENTRY_RETRY) Leave(state, PAUSE_RETRY);
    else if (chosen == REPLAY_LEVEL_SELECT_ENTRY) Leave(state, PAUSE_LEVEL_SELECT);
    else if (chosen == REPLAY_EXIT_ENTRY) Leave(state, PAUSE_EXIT_WORLD);
    menu.Draw();
}

}  // namespace

bool PauseRetryGreyed() { return retries == 0 && current_level > 1; }

void MakePauseMenu(Menu& menu) {
    // The menu's own sound is not used: CONTINUE is silent, the others sound
    // as they start the closing star.
    menu.choice_sound = 0;
    if (play_mode == PLAY_WORLD_RUN) {
        menu.Create(3, false);
        menu.PlaceColumn(280, 236);
        menu.escape_entry = WORLD_RUN_EXIT_ENTRY;
    } else {
        menu.Create(4, false);
        menu.PlaceColumn(264, ReplayMenuTop());
        menu.escape_entry = REPLAY_EXIT_ENTRY;
    }
}

void PauseMenuFrame(Menu& menu, LevelPlayState& state) {
    if (play_mode == PLAY_WORLD_RUN) WorldRunMenu(menu, state);
    else ReplayOrSingleMenu(menu, state);
}

}  // namespace kw
