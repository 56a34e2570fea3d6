// The boss fight of world 15 level 10 as the rest of the game starts it:
// InstallBossFight hands the boss layer's makers and attack-item calls to level
// play (SetBossFightHooks). Start-up calls it once, before the first frame.
#pragma once

namespace kw {

void InstallBossFight();
// The boss layer's own state (the attack-item schedule and its boss) back to
// its start.
void ResetBossState();

}  // namespace kw
