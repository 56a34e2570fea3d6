/*
 * Turns the held directions, confirm and Escape into one answer per frame. Poll moves the cursor
 * through Step first and looks at confirm afterwards, so a confirm in the same frame takes the
 * entry just reached. The cursor holds the selection and the repeat delay, while the menu adds
 * which entries are enabled.
 */
#include "core/menu.h"

#include "core/controls.h"
#include "core/sound.h"

namespace kw {

void Menu::Create(int count, bool wrap) {
    // The same lower limit as in Cursor::Create, which keeps enabled_ as long as the cursor's
    // option lists.
    if (count < 1) count = 1;
    cursor.Create(count);
    cursor.selection = 0;
    cursor.warping = wrap ? 1 : 0;
    enabled_.assign(std::size_t(count), true);
}

void Menu::Place(int index, int x, int y) { cursor.Set(x, y, index); }

void Menu::PlaceColumn(int x, int first_y, int spacing) {
    for (int i = 0; i < count(); ++i) cursor.Set(x, first_y + spacing * i, i);
}

void Menu::SetEnabled(int index, bool enabled) {
    if (index >= 0 && index < count()) enabled_[std::size_t(index)] = enabled;
}

bool Menu::Enabled(int index) const { return index >= 0 && index < count() && enabled_[std::size_t(index)]; }

void Menu::Select(int index) {
    if (index >= 0 && index < count()) cursor.selection = index;
}

// One move: the cursor's own step (its sound and repeat delay), then on over
// any disabled entries in the same direction. Where no enabled entry lies that
// way (a menu that does not wrap), the cursor stays where it was.
void Menu::Step(bool forward) {
    const int before = cursor.selection;
    if (forward) cursor.NextSelection(1);
    else cursor.PreviousSelection(1);
    int s = cursor.selection;
    // With four entries, entry 3 disabled and wrapping on, a step forward from 2 lands on 3, runs
    // on to 4 and comes round to 0. Without wrapping the loop breaks at 4, which Enabled rejects,
    // and the cursor returns to 2. The limit on tries ends the search when every entry is
    // disabled.
    for (int tries = 0; tries < count() && !Enabled(s); ++tries) {
        s += forward ? 1 : -1;
        if (s >= 0 && s <= cursor.maxOption) continue;
        if (!cursor.warping) break;
        s = s < 0 ? cursor.maxOption : 0;
    }
    cursor.selection = Enabled(s) ? s : before;
}

int Menu::Choose(int entry) {
    cursor.selection = entry;
    if (choice_sound > 0) SoundFX::Play(choice_sound);
    return entry;
}

int Menu::Poll() {
    const int next = axis == VERTICAL ? DIRECTION_DOWN : DIRECTION_RIGHT;
    const int previous = axis == VERTICAL ? DIRECTION_UP : DIRECTION_LEFT;
    if (DirectionPressed(CONTROL_HELD, next)) Step(true);
    if (DirectionPressed(CONTROL_HELD, previous)) Step(false);

    const bool confirm = ConfirmPressed(CONTROL_HIT) != 0;
    // Confirming on the escape entry falls through to the Escape branch, so both give the same
    // answer. Where escape_entry is MENU_NONE, no entry matches it, and only Escape gets that far.
    if (confirm && cursor.selection != escape_entry) {
        if (Enabled(cursor.selection)) return Choose(cursor.selection);
        if (refused_sound > 0) SoundFX::Play(refused_sound);
        return MENU_NONE;
    }
    if (confirm || EscapePressed()) {
        if (escape_entry != MENU_NONE) return Choose(escape_entry);
        if (cancel_sound > 0) SoundFX::Play(cancel_sound);
        return MENU_CANCEL;
    }
    return MENU_NONE;
}

}  // namespace kw
