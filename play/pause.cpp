#include "play/pause.h"

#include <cstdio>
#include <string>

#include "frame/controls.h"
#include "frame/progress.h"
#include "frame/screen.h"
#include "frame/sound.h"
#include "platform/draw.h"
#include "play/bars.h"
#include "play/records.h"
#include "play/transitions.h"

namespace kw {

namespace {

constexpr int CHOICE_SOUND = 2;
constexpr int PANEL_FILL = 0x7777FF, PANEL_TINT = 0x5B5BFF;
constexpr int CYAN_SHADOW = 0x007F7F, CYAN = 0x00FFFF;

void Text(const char* text, int x, int y) {
    if (large_font) large_font->draw(std::string(text), x, y);
}

void Continue(LevelPlayState& state) {
    state.paused = 0;
    if (music) music->pause = 0;
}

// A choice that leaves the level: the star closes first.
void Leave(LevelPlayState& state, int action) {
    SoundFX::Play(CHOICE_SOUND);
    polygon::Create(1);
    input_blocked = 1;
    state.pending_action = action;
}

void WorldRunMenu(Cursor& cursor, LevelPlayState& state) {
    const bool greyed = PauseRetryGreyed();
    DrawPanel(248, 204, 144, 88, PANEL_FILL, PANEL_TINT, 1);
    DrawTitleText("PAUSE", 288, 212, CYAN_SHADOW, CYAN);
    Text("CONTINUE", 296, 236);
    Text("EXIT WORLD", 296, 268);
    if (greyed) plat::SetColor(127, 127, 127);
    Text("RETRY", 296, 252);
    plat::SetColor(255, 255, 255);

    if (DirectionPressed(CONTROL_HELD, DIRECTION_DOWN)) {
        cursor.NextSelection(1);
        if (cursor.selection == 1 && greyed) cursor.selection = 2;
    }
    if (DirectionPressed(CONTROL_HELD, DIRECTION_UP)) {
        cursor.PreviousSelection(1);
        if (cursor.selection == 1 && greyed) cursor.selection = 0;
    }
    const bool confirm = ConfirmPressed(CONTROL_HIT) != 0;
    if (confirm && cursor.selection != 2) {
        if (cursor.selection == 0) Continue(state);
        else if (cursor.selection == 1 && retries > 0) Leave(state, PAUSE_RETRY);
    } else if ((confirm && cursor.selection == 2) || EscapePressed()) {
        cursor.selection = 2;
        Leave(state, PAUSE_EXIT_WORLD);
    }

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
    cursor.Update();
}

void ReplayOrSingleMenu(Cursor& cursor, LevelPlayState& state) {
    const int top = play_mode == 1 ? 218 : 220;
    DrawPanel(248, 188, 144, 104, PANEL_FILL, PANEL_TINT, 1);
    DrawTitleText("PAUSE", 288, play_mode == 1 ? 194 : 196, CYAN_SHADOW, CYAN);
    Text("CONTINUE", 280, top);
    Text("RETRY", 280, top + 16);
    Text("LEVEL SELECT", 280, top + 32);
    Text("EXIT WORLD", 280, top + 48);

    if (DirectionPressed(CONTROL_HELD, DIRECTION_DOWN)) cursor.NextSelection(1);
    if (DirectionPressed(CONTROL_HELD, DIRECTION_UP)) cursor.PreviousSelection(1);
    const bool confirm = ConfirmPressed(CONTROL_HIT) != 0;
    if (confirm && cursor.selection != 3) {
        if (cursor.selection == 0) Continue(state);
        else if (cursor.selection == 1) Leave(state, PAUSE_RETRY);
        else if (cursor.selection == 2) Leave(state, PAUSE_LEVEL_SELECT);
    } else if ((confirm && cursor.selection == 3) || EscapePressed()) {
        cursor.selection = 3;
        Leave(state, PAUSE_EXIT_WORLD);
    }
    cursor.Update();
}

}  // namespace

bool PauseRetryGreyed() { return retries == 0 && current_level > 1; }

void MakePauseCursor(Cursor& cursor) {
    cursor.selection = 0;
    cursor.warping = 0;
    if (play_mode == 0) {
        cursor.Create(3);
        for (int i = 0; i < 3; ++i) cursor.Set(280, 236 + 16 * i, i);
    } else {
        const int top = play_mode == 1 ? 218 : 220;
        cursor.Create(4);
        for (int i = 0; i < 4; ++i) cursor.Set(264, top + 16 * i, i);
    }
}

void PauseMenuFrame(Cursor& cursor, LevelPlayState& state) {
    if (play_mode == 0) WorldRunMenu(cursor, state);
    else ReplayOrSingleMenu(cursor, state);
}

}  // namespace kw
