// The attack items, the only thing that hurts the Vazeveraz: one at a time a
// ring of stars closes in on a random cell of the arena and leaves the item
// "Ia" there; the hero who touches it launches a flying copy that homes in on
// the boss, turns the hazards it passes over into prizes and hurts the boss
// when it reaches it. Each hit or loss of an item schedules the next one. The
// same flying item carries the power items that the boss's destruction fires
// at it (those only flash on arrival).
#pragma once

#include <memory>

#include "platform/image.h"
#include "play/glitter.h"
#include "play/stars.h"

namespace kw {

class LevelBoss;
class Vazeveraz;

// The schedule's state.
extern int attack_item_wanted;     // 1 while a new item is to be placed
extern int attack_item_countdown;  // frames until it is placed; 0: no wait drawn yet
extern int attack_item_hurry;      // 1 when the last item was destroyed: a short wait next
// The boss that new flying items aim at, held weakly: an item whose boss is
// gone is dropped rather than touching it.
extern std::weak_ptr<Vazeveraz> attack_item_boss;

// Back to the start of a fight (tests; level play clears the wanted flag
// itself at every level start).
void ResetAttackItemState();

// The ring of stars closing in on the cell where an item will lie.
class AttackItemAppearing : public spinstars {
public:
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y, int width, int height, int particles);
    // One frame of the item schedule (level play calls it every frame of the
    // fight, right after the boss's own update).
    static int UpdateClass();
    // The cell for a new item: a random arena cell (columns 1..38, rows
    // 4..25) that holds neither wall nor glass. False when there is none.
    static bool FindPlace(int& column, int& row);
};

// A flying item.
class AttackItemAttacking : public eyecandy {
public:
    static constexpr int SPEED = 8;
    static constexpr int HIT_DISTANCE = 32;

    plat::Image image;  // "kipwren_eyecandy_2.png", 10 frames of 16 x 16
    int anim_index = 0;
    int delayer = 0;
    std::weak_ptr<Vazeveraz> boss;
    float bearings = 0;
    int attacking = 0;  // 1 the hero's item; 0 a decorative power item

    int Update(const plat::LinkPtr& link) override;
    // Makes a flying item at pixel centre (x, y) aimed at attack_item_boss;
    // none is made while there is no boss.
    static int Create(int x, int y, int attacking);
    static int SetBoss(LevelBoss* boss);
    // Removes every flying item.
    static int Destroy();
    float GetBearings(float tx, float ty) const;
    int HitsBoss(const Vazeveraz& target) const;
};

// The burst where an item hits the boss: ten stars flying out on a turning
// ring, growing and fading.
class AttackStarImpact : public bigspinstars {
public:
    int speed = 2;
    float scale_speed = 0.02f;
    int max_counter = 50;

    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);
    // A burst outside any list (the defeat sequence keeps its own).
    static std::shared_ptr<AttackStarImpact> Make(int x, int y);
};

// Removes the lying item at grid cell (cx, cy) (the boss flying over it, a
// blast or a fire bomb reaching it): level play reaches it as
// DestroyAttackItem.
int DestroyLyingAttackItem(int cx, int cy);

}  // namespace kw
