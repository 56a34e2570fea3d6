// The boss fight handed over to level play: the makers of the Vazeveraz and of
// the after-boss rebuild, and the attack items' calls.
#include "boss/bossfight.h"

#include <memory>

#include "boss/attackitems.h"
#include "boss/rebuild.h"
#include "boss/vazeveraz.h"
#include "play/boss_api.h"

namespace kw {

void ResetBossState() { ResetAttackItemState(); }

void InstallBossFight() {
    BossFightHooks hooks;
    hooks.make_boss = [] { return std::shared_ptr<LevelBoss>(std::make_shared<Vazeveraz>()); };
    hooks.make_rebuild = [] { return std::shared_ptr<LevelRebuild>(std::make_shared<PostBossLevelSetup>()); };
    hooks.set_attack_item_wanted = [](int wanted) { attack_item_wanted = wanted; };
    hooks.set_attack_item_countdown = [](int countdown) { attack_item_countdown = countdown; };
    hooks.attack_item_set_boss = [](LevelBoss* boss) { AttackItemAttacking::SetBoss(boss); };
    hooks.attack_items_destroy = [] { AttackItemAttacking::Destroy(); };
    hooks.attack_item_schedule_step = [] { AttackItemAppearing::UpdateClass(); };
    hooks.attack_item_attacking_create = [](int x, int y, int attacking) {
        return AttackItemAttacking::Create(x, y, attacking);
    };
    hooks.destroy_attack_item = DestroyLyingAttackItem;
    SetBossFightHooks(hooks);
}

}  // namespace kw
