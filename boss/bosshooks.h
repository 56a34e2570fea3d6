// Level play's side of the boss fight of world 15 level 10: the boss (the
// Vazeveraz) and the after-boss rebuild as level play sees them, and the
// attack-item schedule it starts, stops and steps.
//
// The boss unit derives its classes from LevelBoss and LevelRebuild and
// defines the calls below; until it does, boss/bosshooks_standin.cpp defines
// them (a boss that only opens the fight, attack items that never come) and
// is deleted when the real ones land.
#pragma once

#include <memory>

namespace kw {

class LevelBoss {
public:
    int status = 6;         // 6 waiting for the hero; 7 makes its entrance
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

}  // namespace kw
