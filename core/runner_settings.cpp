/*
 * Keeps the runner's overrides, its cleared-level counter and three replaceable callbacks, and
 * forwards the game's calls to whichever callback is set. An empty callback is tested before each
 * call, since calling an empty std::function throws.
 */
#include "core/runner_settings.h"
#include "core/core_state.h"

namespace kw {

std::string level_file_override;
bool seed_override_set = false;
std::uint64_t seed_override = 0;
int levels_cleared = 0;

namespace {
HeroPositionProvider g_hero_provider;
std::function<void()> g_level_loaded_hook;
std::function<void()> g_before_dispatcher_hook;
}  // namespace

void OnLevelLoaded() {
    if (g_level_loaded_hook) g_level_loaded_hook();
}

void OnLevelCleared() { ++levels_cleared; }

void SetHeroPositionProvider(HeroPositionProvider provider) { g_hero_provider = std::move(provider); }

// Without a provider the test stops early, so x and y stay unwritten; use them only after a true
// answer.
bool HeroPosition(float& x, float& y) { return g_hero_provider && g_hero_provider(x, y); }

void SetLevelLoadedHook(std::function<void()> hook) { g_level_loaded_hook = std::move(hook); }

void SetBeforeDispatcherHook(std::function<void()> hook) { g_before_dispatcher_hook = std::move(hook); }

void BeforeDispatcher() {
    if (g_before_dispatcher_hook) g_before_dispatcher_hook();
}

void ResetRunnerSettings() {
    level_file_override.clear();
    seed_override_set = false;
    seed_override = 0;
    levels_cleared = 0;
    // Assigning nullptr empties the callback and releases whatever it had captured.
    g_hero_provider = nullptr;
    g_level_loaded_hook = nullptr;
    g_before_dispatcher_hook = nullptr;
}

}  // namespace kw
