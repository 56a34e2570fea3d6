// Start-up and the frame dispatcher.
#pragma once

namespace kw {

// The program's entry: the runtime's initialisation, then GameMain. Runs
// inside plat::RunProgram, which turns End and runtime errors into the exit
// status.
void ProgramEntry();
// Start-up in its fixed order, then the dispatcher loop; never returns.
void GameMain();
// Wires the hooks that the layers above level play hand down to it (the boss
// fight's). Start-up does it first; a program that runs game code without
// GameMain (the test program) does it once before any test.
void InstallGameHooks();
// The whole game's state back to what the program starts with, layer by
// layer, with the hooks wired: every test starts from it.
void ResetGameState();

}  // namespace kw
