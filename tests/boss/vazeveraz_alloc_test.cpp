// The boss's frame allocates nothing while it flies, steers, beats its wings
// and draws itself and the projectiles already in the air: only a new
// projectile or effect is made when something is launched.
#include "boss/boss_support.h"
#include "boss/projectiles.h"
#include "support/alloc_counter.h"

namespace {

using kwtest::BossTest;

class BossAllocation : public BossTest {};

TEST_F(BossAllocation, FlyingAndDrawingWithProjectilesInTheAirAllocateNothing) {
    LoadArena();
    auto b = MakeBoss();
    b->status = kw::BOSS_FLANK;
    b->side_selector = 1;
    b->SuggestDestination(200, 380);
    // Fireballs out to the left, right and up, and a flood in its row: they
    // fly on while the boss moves.
    for (int d : {-90, 90, 0}) b->projectile_list.push_back(kw::BossFire::Create(320, 240, d));
    b->projectile_list.push_back(kw::BossFloodScreen::Create(320, 240, 10, 0));
    for (int f = 0; f < 5; ++f) {
        b->Update();
        b->Draw();
    }
    const long before = kwtest::AllocationsOnThisThread();
    for (int f = 0; f < 40; ++f) {
        b->SuggestDestination(200 + f, 380);
        b->Update();
        b->Draw();
    }
    EXPECT_EQ(kwtest::AllocationsOnThisThread() - before, 0);
    EXPECT_EQ(b->status, kw::BOSS_FLANK) << "still flying to its flank point";
}

}  // namespace
