// Level play's side of the boss fight of world 15 level 10: the boss (the
// Vazeveraz) and the after-boss rebuild as level play sees them, and the
// attack items that the hero, the blasts and the fire bombs touch.
//
// The boss layer sits above level play. At start-up it hands its makers and
// calls over with SetBossFightHooks (the app layer does this before the first
// frame); a call made before that is a runtime error that names the missing
// hook, never a silent do-nothing.
#pragma once

#include <memory>

namespace kw {

// What the boss is doing (LevelBoss::status).
enum BossStatus : int {
    BOSS_ROAM = 0,
    BOSS_FLANK = 1,
    BOSS_CENTRE = 2,
    BOSS_SCREECH = 3,
    BOSS_EDGE = 4,
    BOSS_TOP_OR_BOTTOM = 5,
    BOSS_WAIT = 6,    // waiting for the hero; not drawn
    BOSS_APPEAR = 7,  // its entrance, started by level play
    BOSS_ROAR = 8,
    BOSS_FLANK_ATTACKS = 10,   // 10..14
    BOSS_CENTRE_ATTACKS = 20,  // 20..24
    BOSS_METEOR_ATTACK = 30,
    BOSS_FLOOD_ATTACK = 31,
};

class LevelBoss {
public:
    int status = BOSS_WAIT;
    int juststarted = 0;    // 1 after the entrance, until level play opens the fight
    int player_damage = 0;  // damage kind for the hero this frame: 0 none, 1..3
    int shake_screen = 0;   // shake this frame: > 0 adds frames, -1 stops it
    int defeated = 0;       // 1 once the destruction sequence has ended

    virtual ~LevelBoss() = default;
    // The hero's centre this frame.
    virtual int SuggestDestination(int x, int y) = 0;
    virtual int Update() = 0;
    virtual int Draw() = 0;
    // True from the twentieth hit on.
    virtual int IsFightOver() = 0;
};

class LevelRebuild {
public:
    int lvl_point_done = 0;  // the arena is cleared: the second look fades in
    int lvl_fader = 0;       // frames of that fade
    int lvl_fade_done = 0;   // the fade is over: the second look stays
    int lvl_set_done = 0;    // the new level is set up: the hero is released
    int score_diff = 0;      // points still to be given back

    virtual ~LevelRebuild() = default;
    virtual int Update() = 0;
};

// The boss layer's side, handed over once at start-up.
struct BossFightHooks {
    std::shared_ptr<LevelBoss> (*make_boss)() = nullptr;
    std::shared_ptr<LevelRebuild> (*make_rebuild)() = nullptr;
    void (*set_attack_item_wanted)(int wanted) = nullptr;
    void (*set_attack_item_countdown)(int countdown) = nullptr;
    void (*attack_item_set_boss)(LevelBoss* boss) = nullptr;
    void (*attack_items_destroy)() = nullptr;
    void (*attack_item_schedule_step)() = nullptr;
    int (*attack_item_attacking_create)(int x, int y, int attacking) = nullptr;
    int (*destroy_attack_item)(int cx, int cy) = nullptr;
};
void SetBossFightHooks(const BossFightHooks& hooks);
// Whether every hook has been handed over.
bool BossFightHooksWired();

// Level play's calls, each through its hook.
// A new boss for the level.
std::shared_ptr<LevelBoss> MakeLevelBoss();
// A new after-boss rebuild.
std::shared_ptr<LevelRebuild> MakeLevelRebuild();
// The attack-item state.
void SetAttackItemWanted(int wanted);
void SetAttackItemCountdown(int countdown);
// The boss that flying attack items aim at (nullptr: none).
void AttackItemAttackingSetBoss(LevelBoss* boss);
// Removes the flying attack items, their rings and shines.
void AttackItemAttackingDestroy();
// One frame of the attack-item schedule.
void AttackItemAppearingUpdateClass();
// A flying attack item from pixel centre (x, y); attacking 1 hurts the boss.
int AttackItemAttackingCreate(int x, int y, int attacking);
// Removes the lying attack item "Ia" at grid cell (cx, cy).
int DestroyAttackItem(int cx, int cy);

}  // namespace kw
