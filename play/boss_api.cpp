/*
 * Forwards level play's boss calls to function pointers kept in one shared table.
 * SetBossFightHooks fills the table, and each forwarding function passes its pointer through Hook
 * before calling it. The check is made at the call, so a hook left null goes unnoticed until its
 * function is used, unless BossFightHooksWired is asked first.
 */
#include "play/boss_api.h"

#include <string>

#include "platform/system.h"

namespace kw {

namespace {

BossFightHooks g_hooks;

// The hook, or a runtime error naming it when the boss layer never handed it
// over.
template <typename F>
F Hook(F f, const char* name) {
    if (!f) plat::RuntimeError(std::string("The boss fight's hook ") + name + " is not wired.");
    return f;
}

}  // namespace

// The whole table is replaced, so a pointer left null in a later call also clears the hook that
// was set before.
void SetBossFightHooks(const BossFightHooks& hooks) { g_hooks = hooks; }

bool BossFightHooksWired() {
    const BossFightHooks& h = g_hooks;
    // The hooks are listed by hand: a pointer added to BossFightHooks must be added here too.
    return h.make_boss && h.make_rebuild && h.set_attack_item_wanted && h.set_attack_item_countdown &&
           h.attack_item_set_boss && h.attack_items_destroy && h.attack_item_schedule_step &&
           h.attack_item_attacking_create && h.destroy_attack_item;
}

std::shared_ptr<LevelBoss> MakeLevelBoss() { return Hook(g_hooks.make_boss, "make_boss")(); }
std::shared_ptr<LevelRebuild> MakeLevelRebuild() { return Hook(g_hooks.make_rebuild, "make_rebuild")(); }
void SetAttackItemWanted(int wanted) { Hook(g_hooks.set_attack_item_wanted, "set_attack_item_wanted")(wanted); }
void SetAttackItemCountdown(int countdown) {
    Hook(g_hooks.set_attack_item_countdown, "set_attack_item_countdown")(countdown);
}
void AttackItemAttackingSetBoss(LevelBoss* boss) { Hook(g_hooks.attack_item_set_boss, "attack_item_set_boss")(boss); }
void AttackItemAttackingDestroy() { Hook(g_hooks.attack_items_destroy, "attack_items_destroy")(); }
void AttackItemAppearingUpdateClass() { Hook(g_hooks.attack_item_schedule_step, "attack_item_schedule_step")(); }
int AttackItemAttackingCreate(int x, int y, int attacking) {
    return Hook(g_hooks.attack_item_attacking_create, "attack_item_attacking_create")(x, y, attacking);
}
int DestroyAttackItem(int cx, int cy) { return Hook(g_hooks.destroy_attack_item, "destroy_attack_item")(cx, cy); }

}  // namespace kw
