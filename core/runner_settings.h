// Settings and hooks of the headless runner (kipwren-run). The game itself
// leaves them all at their defaults: no override, no hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kw {

// When not empty, the level reader reads the world's level file from this
// path instead of the embedded one (fixture levels for tests and tools).
extern std::string level_file_override;

// When set, start-up seeds the random generator with this value instead of
// the real clock.
extern bool seed_override_set;
extern std::uint64_t seed_override;

// Level play calls this after a level (or the secret room) has been read
// into level_grid; the runner prints the grid from it.
void OnLevelLoaded();
// Level play calls this when a level is cleared (the level-clear banner);
// counted in levels_cleared.
void OnLevelCleared();
extern int levels_cleared;

// Where the hero is: level play registers a provider that answers false
// while no hero is in play. HeroPosition answers false without a provider.
using HeroPositionProvider = std::function<bool(float& x, float& y)>;
void SetHeroPositionProvider(HeroPositionProvider provider);
bool HeroPosition(float& x, float& y);

// The runner's side: what OnLevelLoaded runs (nothing by default).
void SetLevelLoadedHook(std::function<void()> hook);
// Run by start-up right before the dispatcher loop begins, after the first
// frame was chosen (the runner's --frame and --world start there).
void SetBeforeDispatcherHook(std::function<void()> hook);
void BeforeDispatcher();

}  // namespace kw
