// The file selection (frame 4): the three save slots of "saved.dat", each
// with its player's name and how far they got, or START for an empty one.
// The player loads a slot (on to frame 8), starts a new one after entering a
// name (on to the hub), deletes one, or goes back to the title (frame 7).
#pragma once

#include <memory>
#include <string>

#include "core/gamescreen.h"

namespace kw {

// The line under a slot's name for h worlds cleared ("WORLD 3 - JUNGLE
// WORLD", ..., "*GAME COMPLETED*").
std::string SlotLine(int worlds_cleared);
// The character of cell i (0..68) of the name-entry grid, or 0 for the
// three command cells (delete, OK, CANCEL).
char NameGridCharacter(int cell);

std::unique_ptr<GameScreen> MakeFileSelectionScreen();

}  // namespace kw
