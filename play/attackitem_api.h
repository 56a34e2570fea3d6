// The boss fight's attack items, as the hero and the blast use them. The
// attack-item unit defines both calls:
//   AttackItemAttackingCreate(x, y, attacking) -> AttackItemAttacking::Create(x, y, attacking)
//   DestroyAttackItem(cx, cy)                  the lying item's removal
// Until it does, stand-ins are linked: the flying item is not made, and a
// lying item's cell is simply emptied.
#pragma once

namespace kw {

// A flying attack item from pixel centre (x, y); attacking 1 hurts the boss.
int AttackItemAttackingCreate(int x, int y, int attacking);
// Removes the lying attack item "Ia" at grid cell (cx, cy).
int DestroyAttackItem(int cx, int cy);

}  // namespace kw
