// The one menu of the game, used by every menu and panel (pause, death and
// level clear, the title and its option menus, the file selection, the hub's
// questions, the classic game's boxes): a Cursor over the entries, moved by a
// held direction (at once, then every 12 frames while it stays held),
// confirmed by a hit of jump or start, cancelled by Escape.
//
// Each frame a screen calls Poll exactly once, in the one state that owns the
// menu that frame, and acts on its answer; then Draw. Because a screen runs
// one state per frame, one hit of confirm or Escape acts once and never runs
// on into the next state.
#pragma once

#include <vector>

#include "core/cursor.h"
#include "core/sound_ids.h"

namespace kw {

// Poll's answers besides an entry's index.
constexpr int MENU_NONE = -1;    // nothing chosen this frame
constexpr int MENU_CANCEL = -2;  // Escape, in a menu where it chooses no entry

class Menu {
public:
    enum Axis { VERTICAL, HORIZONTAL };

    Cursor cursor;
    Axis axis = VERTICAL;      // up/down move it, or left/right
    int escape_entry = MENU_NONE;  // the entry Escape chooses at once; MENU_NONE: Escape cancels
    int choice_sound = SFX_CHOICE;  // played when an entry is chosen (0: none)
    int cancel_sound = 0;           // played when Escape cancels (0: none)
    int refused_sound = 0;          // played on confirming a disabled entry (0: none)

    // `count` entries (at least one), all enabled, placed at (0, 0); the
    // cursor on entry 0. `wrap`: moving past either end comes round.
    void Create(int count, bool wrap);
    // Where the cursor is drawn for entry `index`.
    void Place(int index, int x, int y);
    // Every entry in a column from (x, first_y), `spacing` pixels apart.
    void PlaceColumn(int x, int first_y, int spacing = 16);
    // A disabled entry is stepped over by the moves and refused on confirm.
    void SetEnabled(int index, bool enabled);
    bool Enabled(int index) const;

    // Reads this frame's moves, confirm and Escape: the chosen entry (the
    // cursor then stands on it), MENU_CANCEL or MENU_NONE.
    int Poll();
    // The cursor's animation, repeat timer and picture; after Poll.
    void Draw() { cursor.Update(); }

    int selection() const { return cursor.selection; }
    void Select(int index);
    int count() const { return int(enabled_.size()); }

private:
    void Step(bool forward);
    int Choose(int entry);

    std::vector<bool> enabled_ = std::vector<bool>(1, true);
};

}  // namespace kw
