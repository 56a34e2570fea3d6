// Stand-ins for the boss fight until the boss unit lands: the boss opens the
// fight as soon as the hero is in play (so that input is released and the
// level can be left from the pause menu), never attacks, draws nothing and is
// never beaten; no attack item ever comes. The boss unit deletes this file.
#include "boss/bosshooks.h"

namespace kw {

namespace {

class StandInBoss : public LevelBoss {
public:
    int SuggestDestination(int, int) override { return 0; }
    int Update() override {
        // The entrance is over at once.
        if (status == 7) {
            status = 0;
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

}  // namespace

std::shared_ptr<LevelBoss> MakeLevelBoss() { return std::make_shared<StandInBoss>(); }
std::shared_ptr<LevelRebuild> MakeLevelRebuild() { return std::make_shared<StandInRebuild>(); }

void SetAttackItemWanted(int) {}
void SetAttackItemCountdown(int) {}
void AttackItemAttackingSetBoss(LevelBoss*) {}
void AttackItemAttackingDestroy() {}
void AttackItemAppearingUpdateClass() {}

}  // namespace kw
