// Stand-in for the boss fight until the boss unit lands: the boss opens the
// fight as soon as the hero is in play (so that input is released and the
// level can be left from the pause menu), never attacks, draws nothing and is
// never beaten; no attack item ever comes, and a lying one is simply taken
// off the grid. The boss unit replaces this file.
#include <memory>

#include "boss/bossfight.h"
#include "play/boss_api.h"
#include "play/levelgrid.h"

namespace kw {

namespace {

class StandInBoss : public LevelBoss {
public:
    int SuggestDestination(int, int) override { return 0; }
    int Update() override {
        // The entrance is over at once.
        if (status == BOSS_APPEAR) {
            status = BOSS_ROAM;
            juststarted = 1;
        }
        return 0;
    }
    int Draw() override { return 0; }
    int IsFightOver() override { return 0; }
};

class StandInRebuild : public LevelRebuild {
public:
    int Update() override {
        lvl_point_done = lvl_fade_done = lvl_set_done = 1;
        return 0;
    }
};

int RemoveLyingItem(int cx, int cy) {
    if (GridCode(cx, cy) == "Ia") level_grid[cx][cy][0].assign(1, '0');
    return 0;
}

}  // namespace

void InstallBossFight() {
    BossFightHooks hooks;
    hooks.make_boss = [] { return std::shared_ptr<LevelBoss>(std::make_shared<StandInBoss>()); };
    hooks.make_rebuild = [] { return std::shared_ptr<LevelRebuild>(std::make_shared<StandInRebuild>()); };
    hooks.set_attack_item_wanted = [](int) {};
    hooks.set_attack_item_countdown = [](int) {};
    hooks.attack_item_set_boss = [](LevelBoss*) {};
    hooks.attack_items_destroy = [] {};
    hooks.attack_item_schedule_step = [] {};
    hooks.attack_item_attacking_create = [](int, int, int) { return 0; };
    hooks.destroy_attack_item = RemoveLyingItem;
    SetBossFightHooks(hooks);
}

}  // namespace kw
